#include "engine/platform/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

namespace {
// Taken when the engine library loads: close enough to the start of the process.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
double SecondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}
}  // namespace

SdlBackend::SdlBackend(Mode mode, int width, int height) : mode_(mode) {
    if (mode == Mode::Window) Time::realClock = &SecondsSinceProcessStart;
    width = std::clamp(width, 16, 8192);
    height = std::clamp(height, 16, 8192);
    Uint32 systems = mode == Mode::Window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(systems) != 0) {
        error_ = std::string("SDL could not start: ") + SDL_GetError();
        return;
    }
    sdlInitialised_ = true;
    if (mode == Mode::Window) {
        // Game controllers are optional: the game plays without them.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        window_ = SDL_CreateWindow("Nabber Ned", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error_ = std::string("cannot open a window: ") + SDL_GetError();
            return;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error_ = std::string("cannot make a renderer: ") + SDL_GetError();
            return;
        }
    } else {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error_ = std::string("cannot make an off-screen surface: ") + SDL_GetError();
            return;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
            return;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    device_ = std::make_unique<SdlRenderDevice>(renderer_);
    Screen::SetSize(device_->width(), device_->height());
    if (window_)
        Screen::InstallFullScreenSwitch([this](bool on) { return SetFullscreen(on); },
                                        [this] { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; });
}

SdlBackend::~SdlBackend() {
    if (window_) Screen::InstallFullScreenSwitch(nullptr, nullptr);
    if (Time::realClock == &SecondsSinceProcessStart) Time::realClock = nullptr;
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlInitialised_) {
        if (mode_ == Mode::Window) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

void SdlBackend::ToggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SetFullscreen(!full);
}

bool SdlBackend::SetFullscreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlBackend::PumpEvents() {
    Input::NewFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Input::HandleEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F3) PhysicsDebug::enabled = !PhysicsDebug::enabled;
                break;
            case SDL_WINDOWEVENT:
                // Focus, minimising and restoring reach the components through
                // Input, which keeps the window's state; only closing is ours.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                break;
            default: break;
        }
    }
    if (device_) {
        device_->BeginFrame();
        Screen::SetSize(device_->width(), device_->height());
    }
    return !quit_;
}

float SdlBackend::FrameSeconds() {
    if (mode_ == Mode::Offscreen) return 1.0f / 60.0f;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60.0f;
    if (lastCounter_ != 0) dt = static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    return std::clamp(dt, 0.0f, Time::maximumDeltaTime);
}

void SdlBackend::Render() {
    if (!device_) return;
    WorldRenderer::RenderFrame(*device_);
    if (window_) SDL_RenderPresent(renderer_);
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    if (!device_) return false;
    int ok;
    if (surface_) {
        ok = IMG_SavePNG(surface_, path.c_str());
    } else {
        std::vector<uint32_t> px;
        if (!device_->ReadPixels(px)) {
            Log::Error(std::string("screenshot: cannot read the picture: ") + SDL_GetError());
            return false;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), device_->width(), device_->height(), 32, device_->width() * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        ok = IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
    if (ok != 0) {
        Log::Error("screenshot: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    Log::Info("screenshot saved to " + path);
    return true;
}

}  // namespace engine
