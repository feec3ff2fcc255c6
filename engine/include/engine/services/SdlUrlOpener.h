#pragma once
#include "engine/services/UrlOpener.h"

// The desktop's: SDL hands the link to the system (never a shell).
class SdlUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;

protected:
    bool Launch(const std::string& url) override;
};
