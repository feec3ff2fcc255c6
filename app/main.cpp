// hatheist: the game. A window when a display is there; --headless runs
// without one. Every run is scriptable (scene, frames, input, summary).
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "RunSummary.h"
#include "WebRun.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/tools/Autopilot.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

const char* GameName();
const char* GameVersion();

namespace {
#ifdef __EMSCRIPTEN__
// The same program runs in a page and under node (the headless tests).
bool UnderNode() {
    return EM_ASM_INT({ return typeof process === 'object' && !!(process.versions && process.versions.node); }) != 0;
}
#endif

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return !UnderNode();  // a page always has its canvas
#else
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

// What a run keeps from frame to frame. On the web the browser calls each
// frame (the page must get control back between frames), so none of it may
// live on main's stack there.
struct Run {
    std::unique_ptr<Engine> engine;
    long long frames = -1;
    long long frame = 0;
    float fixedDt = 1.0f / 60.0f;
    bool fixedFrames = false;
    bool headless = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::string recordPath, screenshotPath, summaryPath;
    Autopilot pilot;  // an input poller holds it by reference
    bool autopilot = false;
    const AutopilotReport* Report() const { return autopilot ? &pilot.Report() : nullptr; }
};

// One frame; false once the run is over (frame count reached or quit asked).
bool StepFrame(Run& run) {
    if ((run.frames >= 0 && run.frame >= run.frames) || run.engine->QuitRequested()) return false;
    float dt = run.fixedDt;
    if (!run.fixedFrames) {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - run.last).count();
        run.last = now;
        dt = std::min(std::max(dt, 0.0f), 0.1f);
    }
    run.engine->Tick(dt);
    ++run.frame;
    return true;
}

int FinishRun(Run& run) {
    if (!run.recordPath.empty()) {
        std::ofstream out(run.recordPath);
        out << "# recorded by " << GameName() << " " << GameVersion() << "\n";
        for (auto& line : Input::StopRecording()) out << line << "\n";
    }
    AnalyticsSdk::Instance().Join();
    if (!run.screenshotPath.empty()) {
        auto* renderer = run.engine->GetSystem<RenderSystem>();
        if (!renderer || !renderer->WritePendingScreenshot())
            Log::Error("No screenshot was written to " + run.screenshotPath);
    }
    if (!run.summaryPath.empty()) WriteRunSummary(run.summaryPath, *run.engine, run.frame, run.Report());
    return 0;
}

#ifdef __EMSCRIPTEN__
Run* g_WebRun = nullptr;

void WebFrame() {
    Run& run = *g_WebRun;
    // Headless runs (the tests) go as fast as they can, not at the display's rate.
    if (run.frame == 0 && run.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    if (StepFrame(run)) return;
    emscripten_cancel_main_loop();
    int code = FinishRun(run);
    if (UnderNode()) {
        run.engine.reset();
        emscripten_force_exit(code);  // ends node, whatever timers are left
    }
    // The page keeps the last picture and its files; it is told the run ended.
    EM_ASM({ if (Module.hatheistFinished) Module.hatheistFinished($0); }, code);
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
Engine* WebRunEngine() { return g_WebRun ? g_WebRun->engine.get() : nullptr; }
long long WebRunFrame() { return g_WebRun ? g_WebRun->frame : 0; }
const AutopilotReport* WebRunAutopilot() { return g_WebRun ? g_WebRun->Report() : nullptr; }
#endif

int main(int argc, char** argv) {
    CLI::App cli{std::string(GameName()) + " " + GameVersion()};
    bool headless = false;
    std::string scene = "Preloader";
    long long frames = -1;
    double fixedDt = 1.0 / 60.0;
    std::string dataDir, summaryPath, inputPath, recordPath, screenshotPath, contentDir;
    std::uint64_t seed = 1;
    bool version = false;
    cli.add_flag("--headless", headless, "Run without a window or sound card");
    cli.add_option("--scene", scene, "Start directly in this scene");
    cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-dt", fixedDt, "Frame time of a headless run, in seconds")
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--data-dir", dataDir, "Folder for settings and logs (overrides the default)");
    cli.add_option("--content-dir", contentDir,
                   "Folder of the game's content (default: found from where the program is installed)");
    cli.add_option("--summary", summaryPath, "Write a JSON report of the run to this file at exit");
    cli.add_option("--input", inputPath, "Play an input script or recorded replay")->check(CLI::ExistingFile);
    bool autopilot = false;
    cli.add_flag("--autopilot", autopilot,
                 "Play the active level along its route with the stick and the jump button (for tests); "
                 "an --input script still drives everything else, such as taps in menus and dialogs");
    cli.add_option("--record", recordPath, "Record live input to this file, as an input script");
    cli.add_option("--screenshot", screenshotPath, "Write a PNG of the last frame");
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    int width = 1280, height = 720;
    cli.add_option("--width", width, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "Window height in pixels")->check(CLI::Range(64, 8192));
    bool gizmos = false;
    cli.add_flag("--gizmos", gizmos, "Draw the debug lines, spheres and labels of components");
    std::string adFill, remoteConfig;
    cli.add_option("--ads", adFill,
                   "What the ads stand-in does: fill, nofill (nothing loads) or fail (fails to show)")
        ->check(CLI::IsMember({"fill", "nofill", "fail"}));
    cli.add_option("--remote-config", remoteConfig,
                   "Source of the remote configuration: a file, or an https address (not in headless runs)");
    cli.add_flag("--version", version, "Print the version and exit");
    CLI11_PARSE(cli, argc, argv);
    std::atexit(SDL_Quit);
    if (version) {
        std::cout << GameName() << " " << GameVersion() << "\n";
        return 0;
    }

    // No display: behave as a headless run of 300 frames.
    if (!headless && !DisplayAvailable()) {
        headless = true;
        if (frames < 0) frames = 300;
    }
    if (headless && frames < 0) frames = 300;

    StandardConfig systems;
    systems.headless = headless;
    systems.width = width;
    systems.height = height;
    systems.screenshotPath = screenshotPath;
    systems.gizmos = gizmos;
    systems.adFill = adFill;
    systems.remoteConfigSource = remoteConfig;

    // The content folder: as given, or found from where the program runs.
    // Without it nothing can start, so say where we looked.
    if (contentDir.empty()) contentDir = Assets::DefaultContentDir();
    if (std::error_code e; !std::filesystem::is_directory(std::filesystem::path(contentDir) / "scenes", e)) {
        Log::Error("No game content in " + contentDir +
                   (cli.count("--content-dir")
                        ? std::string()
                        : " (looked beside the program and under its install prefix)") +
                   "; --content-dir names the folder");
        return 1;
    }

    EngineConfig config;
    config.systems = StandardSystems(systems);
    config.headless = headless;
    config.dataDir = dataDir.empty() ? Settings::DefaultDataDir() : dataDir;
    config.contentDir = contentDir;
    config.seed = seed;
    auto run = std::make_unique<Run>();
    run->engine = std::make_unique<Engine>(config);
    Engine& engine = *run->engine;

    std::optional<InputScript> script;
    if (!inputPath.empty()) {
        std::string error;
        script = InputScript::Load(inputPath, error);
        if (!script) {
            Log::Error("Input script: " + error);
            return 2;
        }
        if (auto* input = engine.GetSystem<InputSystem>()) input->SetScript(std::move(*script));
    }
    if (!recordPath.empty()) Input::StartRecording();
    // The autopilot is one more device: it decides before each frame's input is built.
    run->autopilot = autopilot;
    if (autopilot)
        if (auto* input = engine.GetSystem<InputSystem>())
            input->AddPoller([&pilot = run->pilot] { pilot.Poll(); });

    if (!engine.LoadSceneNow(scene)) {
        Log::Error("The start scene '" + scene + "' could not be opened");
        if (!summaryPath.empty())
            WriteRunSummary(summaryPath, engine, 0, run->Report());
        return 1;
    }

    // Windowed play follows the clock, unless a fixed frame time was asked
    // for (repeatable screenshots and replays).
    run->frames = frames;
    run->fixedDt = static_cast<float>(fixedDt);
    run->fixedFrames = headless || cli.count("--fixed-dt") > 0;
    run->headless = headless;
    run->recordPath = recordPath;
    run->screenshotPath = screenshotPath;
    run->summaryPath = summaryPath;
    run->last = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
    g_WebRun = run.release();  // lives as long as the page
    emscripten_set_main_loop(WebFrame, 0, 1);
#else
    while (StepFrame(*run)) {
    }
    return FinishRun(*run);
#endif
}
