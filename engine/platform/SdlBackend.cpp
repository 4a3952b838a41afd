#include "engine/platform/SdlBackend.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/WindowState.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

namespace {
// Taken when the engine library loads: close enough to the start of the process.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
// Uses the steady clock, so changing the system time cannot make it jump. Window mode installs it
// as Time::realClock.
double SecondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

constexpr unsigned kNoticeMilliseconds = 3000;

// The game's icon (assets/art/icon.art) on the window, four times its pixels.
void SetWindowIcon(SDL_Window* window) {
    SpritePtr icon = SpriteLibrary::Get("icon/small");
    const TextureStore::Image* img = icon ? TextureStore::Get(icon->texture) : nullptr;
    // The icon is optional: without a usable picture the window keeps its default one.
    if (!img || img->w <= 0 || img->h <= 0) return;
    constexpr int k = 4;
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, img->w * k, img->h * k, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!pic) return;
    for (int y = 0; y < pic->h; ++y) {
        // Rows are found by pitch, in bytes, because SDL may pad them beyond the width.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic->pixels) + y * pic->pitch);
        // Integer division repeats each source pixel in a 4 by 4 block: in a picture 16 wide, x 5
        // and y 9 read index 2 * 16 + 1 = 33.
        for (int x = 0; x < pic->w; ++x) row[x] = img->rgba[static_cast<size_t>((y / k) * img->w + x / k)];
    }
    SDL_SetWindowIcon(window, pic);
    // SDL has made its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(pic);
}

// Whether a window at x, y keeps its title bar on some display (one may have
// been unplugged since the last run).
bool OnSomeDisplay(int x, int y, int w) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(d, &b) != 0 && SDL_GetDisplayBounds(d, &b) != 0) continue;
        SDL_Rect bar{x, y, w, 32}, hit;
        if (SDL_IntersectRect(&bar, &b, &hit) && hit.w >= 64 && hit.h >= 16) return true;
    }
    return false;
}

#if defined(__EMSCRIPTEN__)
// The canvas fills the page (its style) and the browser scales its picture
// up to the screen's pixels; the picture itself has the page's size at no
// more than `maxDensity` pixels to the CSS pixel, so that scale is a whole
// factor (pixelated in the style keeps it crisp). With WebGL a 3x phone's
// page is drawn at 1.5x and doubled, not at its full 3x; SDL's software
// renderer (no WebGL) pays for every pixel and draws one to the CSS pixel.
// SDL's own high-DPI handling would size the canvas at the full density (and
// its software renderer would fill only a corner of it), so the window is
// neither high-DPI nor resizable and follows the page here.
void FitCanvasToPage(SDL_Window* window, float maxDensity) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1) return;
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    // Never coarser than the page's own pixels (a 1.5x screen at most 1: 1x, not 0.75x).
    const double density = std::max(std::min(ratio, 1.0), ratio / DrawDivisor(static_cast<float>(ratio), maxDensity));
    const int w = std::clamp(static_cast<int>(std::lround(cssW * density)), 16, 8192);
    const int h = std::clamp(static_cast<int>(std::lround(cssH * density)), 16, 8192);
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(window, &now_w, &now_h);
    if (now_w != w || now_h != h) SDL_SetWindowSize(window, w, h);
}
#endif

// Shown on screen: the home folder as "~".
std::string ShortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    // GCC 12 reports memcpy overlap inside std::string when text is put before
    // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
    NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
    if (!h.empty() && path.rfind(h + "/", 0) == 0) return "~" + path.substr(h.size());
    NABBER_GCC_IGNORE_END
    return path;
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
#if defined(__EMSCRIPTEN__)
        const Uint32 windowFlags = 0;  // the page sizes the canvas (FitCanvasToPage)
#else
        const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        window_ = SDL_CreateWindow(AppInfo::ProductName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, windowFlags);
        if (!window_) {
            error_ = std::string("cannot open a window: ") + SDL_GetError();
            return;
        }
        SetWindowIcon(window_);
#if defined(__EMSCRIPTEN__)
        FitCanvasToPage(window_, 1.0f);
#endif
        RememberWindowedPlace();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error_ = std::string("cannot make a renderer: ") + SDL_GetError();
            return;
        }
        // Making the renderer hides and shows the window again (SDL recreates
        // it): that is no minimise and restore for the game to pause on.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) softwareRenderer_ = true;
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
    FollowWindowSize();
    Screen::SetSize(device_->width(), device_->height());
    if (window_)
        Screen::InstallFullScreenSwitch([this](bool on) { return SetFullscreen(on); },
                                        [this] {
#if defined(__EMSCRIPTEN__)
                                            // The page goes full screen by itself (a phone's first tap, the browser's own key).
                                            if (EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; })) return true;
#endif
                                            return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                                        });
}

SdlBackend::~SdlBackend() {
    // Comes first because it still reads the position and flags of the live window.
    SaveWindowState();
    if (window_) Screen::InstallFullScreenSwitch(nullptr, nullptr);
    // Cleared only while it is still ours, so a clock installed by someone else stays.
    if (Time::realClock == &SecondsSinceProcessStart) Time::realClock = nullptr;
    // The device draws through renderer_, and the renderer through the surface or window, so they
    // are released in that order.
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
    SetFullscreen(!IsFullscreen());
}

bool SdlBackend::IsFullscreen() const {
    if (!window_) return false;
#if defined(__EMSCRIPTEN__)
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
#else
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
#endif
}

bool SdlBackend::SetFullscreen(bool on) {
    if (!window_) return false;
#if defined(__EMSCRIPTEN__)
    // The page goes full screen, as at a phone's first tap; SDL's way would
    // size the canvas itself, past FitCanvasToPage. The browser allows it
    // shortly after a tap; a refusal is only logged.
    return EM_ASM_INT({
        var d = document;
        if (!!d.fullscreenElement === !!$0) return 1;
        var go = $0 ? (d.documentElement.requestFullscreen ? d.documentElement.requestFullscreen({ navigationUI: 'hide' }) : null)
                    : (d.exitFullscreen ? d.exitFullscreen() : null);
        if (!go) return 0;
        if (go.catch) go.catch(function (e) { console.warn('nabber: full screen switch refused: ' + e); });
        return 1;
    }, on ? 1 : 0) != 0;
#endif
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
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) screenshotWanted_ = true;  // of the frame about to be drawn
                break;
            case SDL_WINDOWEVENT:
                // Focus, minimising and restoring reach the components through
                // Input, which keeps the window's state; closing is ours, and
                // where the window stands, for the next run.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RememberWindowedPlace();
                break;
            default: break;
        }
    }
    // Minimised, the game keeps running but is not heard.
    if (window_) AudioSystem::SetMuted(Input::minimized());
    if (device_) {
        FollowWindowSize();
        Screen::SetSize(device_->width(), device_->height());
        // The phone layout follows the screen's size in points, not pixels.
        int pw = 0, ph = 0;
        if (window_) SDL_GetWindowSize(window_, &pw, &ph);
        Input::SetPixelsPerPoint(ph > 0 && device_->height() > 0 ? static_cast<float>(device_->height()) / static_cast<float>(ph) : 1.0f);
    }
    return !quit_;
}

float SdlBackend::FrameSeconds() {
    // A fixed step makes off-screen runs independent of how fast the machine is.
    if (mode_ == Mode::Offscreen) return 1.0f / 60.0f;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
#ifndef __EMSCRIPTEN__  // the browser paces its own frames
    // Zero means no earlier frame to measure from: the first call does not wait and reports 1/60
    // s.
    if (lastCounter_ != 0) {
        const double elapsed = static_cast<double>(now - lastCounter_) / frequency;
        if (elapsed < Time::minimumDeltaTime) {
            // The sleep is cut to whole milliseconds and the loop below spins for the rest: with
            // 6.7 ms left it asks for 6 and spins away what remains. The loop also refreshes now,
            // so the wait counts in the frame time.
            const auto ms = static_cast<Uint32>((Time::minimumDeltaTime - elapsed) * 1000.0);
            if (ms > 0) SDL_Delay(ms);
            while (static_cast<double>((now = SDL_GetPerformanceCounter()) - lastCounter_) / frequency < Time::minimumDeltaTime) {
            }
        }
    }
#endif
    float dt = 1.0f / 60.0f;
    if (lastCounter_ != 0) dt = static_cast<float>(static_cast<double>(now - lastCounter_) / frequency);
    lastCounter_ = now;
    // After a long stall the game advances by at most maximumDeltaTime instead of one huge step.
    return std::clamp(dt, 0.0f, Time::maximumDeltaTime);
}

void SdlBackend::Render() {
    if (!device_) return;
    WorldRenderer::RenderFrame(*device_);
    if (screenshotWanted_) {
        screenshotWanted_ = false;
        SaveUserScreenshot();  // before the notice is drawn over the frame
    }
    DrawNotice();
    device_->FinishFrame();
    if (window_) SDL_RenderPresent(renderer_);
}

// Returns the path written, or an empty string on failure; either way the player sees a notice.
std::string SdlBackend::SaveUserScreenshot() {
    std::string why;
    std::string folder = UserFolders::Pictures(&why);
    std::string path = folder.empty() ? "" : UserFolders::NewScreenshotPath(folder);
    if (path.empty() || !SaveScreenshot(path)) {
        // With no folder, why already holds the reason from UserFolders and is kept.
        if (!folder.empty()) why = "cannot write " + path;
        Log::Error("screenshot not saved: " + why);
        notice_ = "Screenshot not saved: " + why;
        path.clear();
    } else {
        notice_ = "Screenshot saved to " + ShortPath(path);
    }
    noticeUntil_ = SDL_GetTicks() + kNoticeMilliseconds;
    return path;
}

std::string SdlBackend::notice() const {
    // SDL_TICKS_PASSED compares by signed difference, so the notice still ends on time when the
    // 32-bit millisecond counter wraps. A notice set at 1000 shows until just before 4000.
    return notice_.empty() || SDL_TICKS_PASSED(SDL_GetTicks(), noticeUntil_) ? std::string() : notice_;
}

void SdlBackend::DrawNotice() {
    std::string text = notice();
    if (text.empty() || !device_) return;
    // The bar is 5% of the height but at least 24: at 1080 it is 54 high with text size 29 and its
    // top at 999. The text gets half a bar height of room on each side until the width reaches the
    // device's.
    const float h = std::max(24.0f, device_->height() * 0.05f);
    const int px = static_cast<int>(h * 0.55f);
    Vec2 size = device_->MeasureText(text, px);
    const float w = std::min(static_cast<float>(device_->width()), size.x + h);
    Rect box{(device_->width() - w) / 2, device_->height() - h * 1.5f, w, h};
    device_->FillRect(box, Color(0, 0, 0, 0.85f));
    device_->DrawText(text, px, Color::White(), box, TextAlign::MiddleCenter);
}

void SdlBackend::FollowWindowSize() {
    if (window_) {
#if defined(__EMSCRIPTEN__)
        FitCanvasToPage(window_, softwareRenderer_ ? 1.0f : kMaxDrawDensity);
#endif
        // A dense display (more pixels than points) gets frames drawn smaller.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        device_->SetPointSize(w, h);
    }
    device_->BeginFrame();
}

void SdlBackend::RememberWindowedPlace() {
    if (!window_) return;
    Uint32 flags = SDL_GetWindowFlags(window_);
    // Skipping these states keeps the last ordinary position and size, which is what leaving
    // fullscreen on the next run should return to.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
}

void SdlBackend::KeepWindowState(const std::string& path) {
    if (!window_) return;
    // Stored before loading, so a first run without a file still saves its placement at the end.
    windowStatePath_ = path;
    auto st = WindowState::Load(path);
    if (!st) return;
    SDL_SetWindowSize(window_, st->width, st->height);
    if (OnSomeDisplay(st->x, st->y, st->width)) SDL_SetWindowPosition(window_, st->x, st->y);
    else SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // Recorded before going fullscreen, after which the windowed place can no longer be read.
    RememberWindowedPlace();
    if (st->fullscreen && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) ToggleFullscreen();
    if (device_) Screen::SetSize(device_->width(), device_->height());
}

void SdlBackend::SaveWindowState() {
    if (!window_ || windowStatePath_.empty()) return;
    // In fullscreen, maximised or minimised this changes nothing, and the last windowed place is
    // what gets saved.
    RememberWindowedPlace();
    WindowState st;
    st.x = windowedX_;
    st.y = windowedY_;
    st.width = windowedW_;
    st.height = windowedH_;
    st.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    st.Save(windowStatePath_);
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    if (!device_) return false;
    std::vector<uint8_t> png;
    std::string err;
    bool ok;
    if (surface_) {
        ok = OutputFile::EncodePng(surface_, png, &err);
    } else {
        std::vector<uint32_t> px;
        if (!device_->ReadPixels(px)) {
            Log::Error(std::string("screenshot: cannot read the picture: ") + SDL_GetError());
            return false;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), device_->width(), device_->height(), 32, device_->width() * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        ok = OutputFile::EncodePng(s, png, &err);
        SDL_FreeSurface(s);
    }
    if (!ok || !OutputFile::Write(path, png, &err)) {
        Log::Error("screenshot: " + err);
        return false;
    }
    Log::Info("screenshot saved to " + path);
    return true;
}

}  // namespace engine
