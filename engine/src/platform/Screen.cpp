/*
 * Keeps the sleep timeout and the screen size in shared static values and passes the timeout on to
 * SDL's screen saver.
 */
#include "engine/platform/Screen.h"

#include <SDL2/SDL.h>

void Screen::SetSleepTimeout(int timeout) {
    s_SleepTimeout = timeout;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (timeout == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Screen::SetSize(int w, int h, float density) {
    // Sizes stay at 1 or more, so dividing by them is defined.
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    pixelDensity = density > 0.0f ? density : 1.0f;
}
