/*
 * Draws with SDL's software renderer into a memory surface, so tests can check colours without a
 * window. SetUp builds the surface, renderer, device and camera; a test then adds objects, calls
 * Render and reads the copied picture through At. EXPECT_RGB allows a small difference for
 * rounding.
 */
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/WorldRenderer.h"

// An off-screen 160x120 picture and a camera that maps one world unit to
// 16 pixels with the world origin at pixel (80, 60).
class RenderTest : public testsupport::EngineTest {
protected:
    static constexpr int W = 160, H = 120;
    void SetUp() override {
        EngineTest::SetUp();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        device_ = std::make_unique<engine::SdlRenderDevice>(renderer_);
        engine::Screen::SetSize(W, H);
        auto* camObj = engine::NewObject("Camera");
        camera_ = camObj->AddComponent<engine::Camera>();
        // Half the view's height in units: 120 / 32 is 3.75, so 7.5 units fill 120 pixels at 16
        // each.
        camera_->orthographicSize = H / 32.0f;
        camera_->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        // Teardown runs against the order of creation: the device was given the renderer, which
        // draws into the surface, so each goes before what it uses.
        engine::Runtime::Get().Reset();
        device_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        EngineTest::TearDown();
    }
    engine::WorldRenderer::Stats Render() {
        auto st = engine::WorldRenderer::RenderFrame(*device_);
        device_->ReadPixels(pixels_);
        return st;
    }
    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int y) const {
        // The picture is empty until the first Render, and at throws then. Keep x below W, or the
        // index lands in the next row.
        uint32_t p = pixels_.at(static_cast<size_t>(y) * W + x);
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    static int Luma(Rgb c) { return (c.r + c.g + c.b) / 3; }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlRenderDevice> device_;
    engine::Camera* camera_ = nullptr;
    std::vector<uint32_t> pixels_;
};

inline bool Near(int a, int b, int tol = 3) { return a >= b - tol && a <= b + tol; }
#define EXPECT_RGB(c, R, G, B)                                                                             \
    EXPECT_TRUE(Near((c).r, R) && Near((c).g, G) && Near((c).b, B))                                        \
        << "got (" << (c).r << ", " << (c).g << ", " << (c).b << ") expected (" << R << ", " << G << ", " << B << ")"
