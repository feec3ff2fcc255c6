#pragma once
// Start-up: a short routine in the first scene that opens the main menu.
#include "engine/core/Component.h"

class Preloader : public Component {
public:
    void OnStart() override;

private:
    Routine StartUp();
};
