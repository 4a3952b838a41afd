#pragma once
#include <memory>
#include <string>

#include "engine/platform/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlRenderDevice;

// The SDL2 platform: a resizable, high-DPI aware window with vsync (in the
// browser the page's canvas, sized by the page; on a dense display frames
// are drawn at no more than two pixels to the point and scaled up) (F11
// toggles fullscreen, F3 collider outlines, F12 saves a screenshot into the
// pictures folder; minimised it is muted), or an off-screen software
// surface for headless runs that still draw (screenshots, tests). Both draw
// through the same renderer path.
class SdlBackend : public Backend {
public:
    enum class Mode { Window, Offscreen };
    SdlBackend(Mode mode, int width = 1280, int height = 720);
    ~SdlBackend() override;

    // False when the window or renderer could not be made (see error()).
    bool ok() const { return device_ != nullptr; }
    const std::string& error() const { return error_; }

    bool PumpEvents() override;
    float FrameSeconds() override;
    void Render() override;
    bool SaveScreenshot(const std::string& path) override;
    bool headless() const override { return mode_ == Mode::Offscreen; }

    SdlRenderDevice* device() const { return device_.get(); }
    void ToggleFullscreen();
    // Puts the window where window-state file `path` says (when it still fits
    // on a display) and writes its place there when the backend closes.
    void KeepWindowState(const std::string& path);
    // Saves this frame into the user's pictures folder (F12 asks for it at
    // the next Render) and says where in the log and on screen. The path, or
    // empty when it failed.
    std::string SaveUserScreenshot();
    // The on-screen notice of the last F12, empty once it has faded.
    std::string notice() const;
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;

private:
    Mode mode_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
    // The picture's size for this frame: the window's (in the browser the
    // page's, see FitCanvasToPage), drawn smaller on a dense display.
    void FollowWindowSize();
    void RememberWindowedPlace();
    void SaveWindowState();
    void DrawNotice();
    bool quit_ = false;
    bool screenshotWanted_ = false;
    std::string notice_;
    unsigned noticeUntil_ = 0;  // SDL ticks
    std::string windowStatePath_;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    unsigned long long lastCounter_ = 0;
    bool sdlInitialised_ = false;
    bool softwareRenderer_ = false;  // a window's renderer without graphics hardware
};

}  // namespace engine
