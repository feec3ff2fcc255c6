// What the page can ask of the running game (the browser build only). The
// page offers these to scripts only with ?debug in its address: the web tests
// read the run's state through them and store progress the way the game does.
#include <emscripten.h>

#include <string>

#include "RunSummary.h"
#include "WebRun.h"
#include "engine/core/Json.h"
#include "game/progress/ProgressManager.h"

namespace {
const char* Keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}
}  // namespace

// The --summary report of the run as it stands now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hatheist_summary() {
    Engine* engine = WebRunEngine();
    return Keep(engine ? RunSummaryText(*engine, WebRunFrame(), WebRunAutopilot()) : "{}");
}

// The saved progress as the game reads it: coins and each level's stars.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hatheist_progress() {
    if (!WebRunEngine()) return "{}";
    OrderedJson j;
    j["coins"] = ProgressManager::GetCoinCount();
    OrderedJson stars = OrderedJson::array();
    for (int i = 0; i < 10; ++i) stars.push_back(ProgressManager::GetStarCount(i));
    j["stars"] = stars;
    return Keep(j.dump());
}

// Adds coins to the wallet, which the game saves at once, as a collected coin would.
extern "C" EMSCRIPTEN_KEEPALIVE int hatheist_add_coins(int coins) {
    if (!WebRunEngine()) return 0;
    ProgressManager::AddCoins(coins);
    return ProgressManager::GetCoinCount();
}
