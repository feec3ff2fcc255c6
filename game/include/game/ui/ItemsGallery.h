#pragma once
// The gallery scene's dresser: every model in the list wears the hat and
// glasses given for it, in place of the stored ones, so one picture shows
// many items worn. It changes only the models, never the saved progress.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerAppearance;

class ItemsGallery : public Component {
public:
    std::vector<Ref<PlayerAppearance>> m_Models;
    std::vector<int> m_Hats;     // item id per model; -1 or missing: bare-headed
    std::vector<int> m_Glasses;  // item id per model; -1 or missing: none

    void OnStart() override;

private:
    Routine Dress();
};
