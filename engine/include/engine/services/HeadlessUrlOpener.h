#pragma once
#include "engine/services/UrlOpener.h"

// Without a display: the link is noted (and logged) and nothing opens.
class HeadlessUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;

protected:
    bool Launch(const std::string& url) override;
};
