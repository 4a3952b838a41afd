// nabber: the game's executable.
#include <algorithm>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "FrameTimes.h"
#include "LayoutCheck.h"
#include "Options.h"
#include "WebSounds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Backend.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/SdlBackend.h"
#include "engine/platform/Storage.h"
#include "engine/platform/TextEntry.h"
#include "engine/platform/WindowState.h"
#include "services/ServicesChoice.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace {
// The browser calls the frame from its own frame callback; main returns
// straight away and the game lives on in this state.
struct WebLoop {
    // Takes over main's backend, which would otherwise be destroyed when main returns, before the
    // first browser frame could use it.
    std::unique_ptr<engine::Backend> backend;
};

void WebFrame(void* arg) {
    auto* loop = static_cast<WebLoop*>(arg);
    auto& rt = engine::Runtime::Get();
    if (!loop->backend->PumpEvents() || rt.quitRequested()) {
        // A page is never quit; the game goes on showing its last frame.
        rt.SendApplicationQuit();
        emscripten_cancel_main_loop();
        return;
    }
    rt.Tick(loop->backend->FrameSeconds());
    loop->backend->Render();
}
}  // namespace

// The page calls this while its "turn your phone sideways" notice shows or hides.
extern "C" EMSCRIPTEN_KEEPALIVE void nabber_covered(int covered) { engine::Input::SetCovered(covered != 0); }
// The page's text box over a text field: its value changed (0), Enter (1), focus taken (2) or lost (3).
extern "C" EMSCRIPTEN_KEEPALIVE void nabber_text_entry(const char* text, int event) {
    if (event < 0 || event > 3) return;
    engine::TextEntry::FromPage(text ? text : "", static_cast<engine::TextEntry::PageEvent>(event));
}
// A phone or tablet (a coarse pointer): its on-screen buttons and words from the start.
extern "C" EMSCRIPTEN_KEEPALIVE void nabber_handheld(int handheld) {
    engine::Input::SetHandheld(handheld != 0);
    if (handheld) engine::Input::SetTouchInUse(true);
}
#endif

int main(int argc, char** argv) {
    // Before anything asks: the data folder and the device id depend on it.
    engine::AppInfo::SetIdentity({"Nabber Ned", "NabberNed", "com.oxlumen.nabberned"});
    std::string error;
    auto opts = ParseOptions(argc, argv, error);
    if (!opts) {
        std::fprintf(stderr, "nabber: %s\nTry 'nabber --help'.\n", error.c_str());
        return 2;
    }
    if (opts->help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (opts->version) {
        std::printf("Nabber Ned %s\n", engine::AppInfo::Version().c_str());
        return 0;
    }


    engine::Assets::Init(argv[0]);
    // The layout check opens every scene: it keeps their saves away from the player's.
    std::string scratch;
    if (!opts->layoutSizes.empty() && opts->dataDir.empty()) {
        char tmpl[] = "/tmp/nabber-layout-XXXXXX";
        if (const char* d = mkdtemp(tmpl)) opts->dataDir = scratch = d;
    }
    if (!opts->dataDir.empty()) engine::Storage::SetDataFolder(opts->dataDir);
    std::string err;
    if (!engine::Storage::EnsureDataFolder(&err)) {
        std::fprintf(stderr, "nabber: %s\n", err.c_str());
        return 1;
    }
    engine::Log::OpenFile(engine::Storage::Join(engine::Storage::DataFolder(), "nabber.log"));
    engine::Log::Info("Nabber Ned " + engine::AppInfo::Version() + " starting; data folder " +
                      engine::Storage::DataFolder());
    for (const auto& name : engine::Storage::RemoveStaleTemporaryFiles())
        engine::Log::Info("removed " + name + ", left by a save that was cut off");

    if (!opts->layoutSizes.empty()) {
        int rc = RunLayoutCheck(*opts);
        engine::Log::CloseFile();
        std::error_code ec;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
        return rc;
    }
    if (!opts->command.empty()) {
        int rc = engine::CommandLine::CommandFor(opts->command)();
        engine::Runtime::Get().Reset();
        if (!FinishFrameTimes()) rc = std::max(rc, 1);
        rc = std::max(rc, engine::Runtime::Get().TakeExitCode());
        engine::Log::CloseFile();
        return rc;
    }
    // A picture that cannot be written is known before the run, not after it.
    if (!opts->screenshot.empty() && !engine::OutputFile::CheckPath(opts->screenshot, &err)) {
        engine::Log::Error("cannot save the screenshot: " + err);
        engine::Log::CloseFile();
        return 1;
    }

    // Before the bootstrap scene signs in: the provider it signs in with.
    Oxlumen::Gaming::ServicesChoice::Apply(opts->servicesUrl);

    // Headless runs draw only when a picture is wanted; they never open a window.
    std::unique_ptr<engine::Backend> backend;
    if (opts->headless && opts->screenshot.empty()) {
        backend = std::make_unique<engine::HeadlessBackend>();
    } else {
        int width = opts->windowWidth > 0 ? opts->windowWidth : 1280;
        int height = opts->windowHeight > 0 ? opts->windowHeight : 720;
#if defined(__EMSCRIPTEN__)
        // The page's canvas fills the browser's window.
        width = EM_ASM_INT({ return window.innerWidth; });
        height = EM_ASM_INT({ return window.innerHeight; });
#endif
        auto sdl = std::make_unique<engine::SdlBackend>(
            opts->headless ? engine::SdlBackend::Mode::Offscreen : engine::SdlBackend::Mode::Window, width, height);
        if (!sdl->ok()) {
            engine::Log::Error("cannot start the display: " + sdl->error() + " (try --headless)");
            engine::Log::CloseFile();
            return 1;
        }
        // A size asked for on the command line wins over the one kept from the last run.
        if (!opts->headless && opts->windowWidth == 0) sdl->KeepWindowState(engine::WindowState::FilePath());
        backend = std::move(sdl);
    }
#if defined(__EMSCRIPTEN__)
    for (const std::string& root : engine::Assets::Roots()) {
        const int made = SynthesiseMissingSounds(root + "/audio");
        if (made > 0) engine::Log::Info("synthesised " + std::to_string(made) + " sounds in " + root + "/audio");
    }
#endif
    // Without a device (or with --headless) the silent mixer keeps clips and lengths.
    engine::AudioSystem::Open(opts->headless);

    auto& rt = engine::Runtime::Get();
    // Every start goes through the bootstrap scene, which loads the player's
    // record; a scene started without it would later save a fresh record over
    // the player's file. --scene then takes the place of the main menu that
    // the bootstrap asks for, at the end of the first frame.
    const bool named = opts->scene != "Bootstrap";
    if (!rt.LoadSceneNow("Bootstrap")) {
        engine::Log::Error("cannot start: the scene \"Bootstrap\" did not load");
        engine::AudioSystem::Close();
        return 1;
    }
    if (named) rt.LoadScene(opts->scene);
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.nabberStarted) Module.nabberStarted();
    });
    emscripten_set_main_loop_arg(WebFrame, new WebLoop{std::move(backend)}, 0, false);
    return 0;
#endif
    int frame = 0;
    while (opts->frames < 0 || frame < opts->frames) {
        if (!backend->PumpEvents() || rt.quitRequested()) break;
        rt.Tick(backend->FrameSeconds());
        if (frame == 0 && named && rt.activeSceneName() != opts->scene) {
            engine::Log::Error("cannot start: the scene \"" + opts->scene + "\" did not load");
            rt.Reset();
            engine::AudioSystem::Close();
            engine::Log::CloseFile();
            return 1;
        }
        backend->Render();
        ++frame;
    }
    int rc = 0;
    if (!opts->screenshot.empty() && !backend->SaveScreenshot(opts->screenshot)) {
        engine::Log::Error("could not save the screenshot " + opts->screenshot);
        rc = 1;
    }
    // A submission whose answer is lost is sent again on the next start; a
    // short wait for the answers under way spares the server the repeat.
    if (engine::Http::Pending() > 0 && !engine::Http::Wait(2.0))
        engine::Log::Warning("web requests still under way at the end; what was not answered is sent next time");
    rt.SendApplicationQuit();
    rt.Reset();
    if (!FinishFrameTimes()) rc = 1;
    rc = std::max(rc, rt.TakeExitCode());
    engine::AudioSystem::Close();
    engine::Log::CloseFile();
    return rc;
}
