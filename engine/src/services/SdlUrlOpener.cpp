/*
 * Hands a link to the system through SDL; true means the request was accepted, not that a page
 * appeared.
 */
#include "engine/services/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

bool SdlUrlOpener::Launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning(std::string("The link could not be opened: ") + SDL_GetError());
        return false;
    }
    Log::Info("Opened " + url);
    return true;
}
