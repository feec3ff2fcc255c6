#include "engine/services/UrlOpener.h"

#include "engine/core/Log.h"

bool UrlOpener::Open(const std::string& url) {
    std::string reason;
    if (!m_Policy.Allows(url, &reason)) {
        // The link itself is left out of the line: it may hold anything.
        Log::Warning("Refused to open a link: " + reason);
        return false;
    }
    if (!Launch(url)) return false;
    m_Opened.push_back(url);
    return true;
}
