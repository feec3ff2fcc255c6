/*
 * Logs the link and reports success without opening anything.
 */
#include "engine/services/HeadlessUrlOpener.h"

#include "engine/core/Log.h"

bool HeadlessUrlOpener::Launch(const std::string& url) {
    Log::Info("Opened " + url + " (headless: nothing is shown)");
    return true;
}
