/*
 * Checks how the render device copes with displays that have many pixels to the point: it draws a
 * smaller frame and enlarges it by a whole factor onto the output. The first test covers the
 * choice of the factor alone. The others open a software renderer on a memory surface, set a
 * window size in points, run frames and read the surface back pixel by pixel. The point size takes
 * effect at BeginFrame, and the enlarged picture is on the surface after FinishFrame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/render/SdlRenderDevice.h"

using namespace engine;

TEST(DrawDivisor, BringsTheDensityToAtMostTwoByAWholeFactor) {
    struct Case {
        float density;
        int divisor;
    };
    // The divisor is the smallest whole number that brings the density to 2 or less: 4.5 / 2 is
    // still 2.25, so it takes 3. Zero, negative and NaN densities give 1, and 2.0005 counts as 2,
    // so a tiny excess does not halve the picture.
    for (const Case& c : {Case{0, 1}, Case{std::nanf(""), 1}, Case{-3, 1}, Case{1, 1}, Case{1.5f, 1}, Case{2, 1},
                          Case{2.0005f, 1}, Case{2.625f, 2}, Case{3, 2}, Case{4, 2}, Case{4.5f, 3}, Case{6, 3}})
        EXPECT_EQ(DrawDivisor(c.density), c.divisor) << "density " << c.density;
    // At most one pixel to the point (a software renderer in the browser).
    for (const Case& c : {Case{1, 1}, Case{1.5f, 2}, Case{2, 2}, Case{3, 3}, Case{2.625f, 3}})
        EXPECT_EQ(DrawDivisor(c.density, 1), c.divisor) << "density " << c.density << " at most 1";
    EXPECT_EQ(DrawDivisor(3, 0), 3) << "a cap below one pixel to the point is one";
}

namespace {
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// A software renderer on an output of w x h pixels, as a dense display's window.
class DenseDisplay : public testsupport::EngineTest {
protected:
    void Open(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        device_ = std::make_unique<SdlRenderDevice>(renderer_);
    }
    void TearDown() override {
        // Torn down in reverse of Open: the device uses the renderer, and the renderer draws into
        // the surface. The null checks cover an Open that stopped halfway.
        device_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        EngineTest::TearDown();
    }
    uint32_t Output(int x, int y) const {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
        // pixels.
        return reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch)[x];
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
};
}  // namespace

TEST_F(DenseDisplay, FourPixelsToThePointDrawHalfSizeAndDoubleEachPixel) {
    Open(320, 240);
    // 320 pixels over 80 points is 4 to the point. Halved, that is 2, with a frame of 160 x 120.
    device_->SetPointSize(80, 60);
    device_->BeginFrame();
    ASSERT_EQ(device_->downscale(), 2);
    EXPECT_EQ(device_->width(), 160);
    EXPECT_EQ(device_->height(), 120);
    device_->Clear({0, 0, 0, 1});
    device_->FillRect({10, 10, 1, 1}, {1, 0, 0, 1});
    // Drawing goes on into the frame after a light map.
    device_->BeginLightMap({1, 1, 1, 1});
    device_->EndLightMap();
    device_->FillRect({20, 10, 1, 1}, {0, 0, 1, 1});
    std::vector<uint32_t> drawn;
    ASSERT_TRUE(device_->ReadPixels(drawn));
    ASSERT_EQ(drawn.size(), 160u * 120u);
    EXPECT_EQ(drawn[10 * 160 + 10], kRed);
    device_->FinishFrame();
    // Frame pixel (10, 10) covers output 20 to 21 both ways, and (20, 10) covers 40 to 41 across.
    // The neighbours at 19 and 22 must stay black, so nothing is blurred.
    for (auto [x, y] : {std::pair{20, 20}, {21, 20}, {20, 21}, {21, 21}}) EXPECT_EQ(Output(x, y), kRed) << x << "," << y;
    for (auto [x, y] : {std::pair{40, 20}, {41, 21}}) EXPECT_EQ(Output(x, y), kBlue) << x << "," << y;
    for (auto [x, y] : {std::pair{19, 20}, {22, 20}, {20, 22}, {319, 239}}) EXPECT_EQ(Output(x, y), kBlack) << x << "," << y;
    // After the frame is on the output a screenshot still reads the frame as drawn.
    ASSERT_TRUE(device_->ReadPixels(drawn));
    EXPECT_EQ(drawn[10 * 160 + 20], kBlue);
}

TEST_F(DenseDisplay, AnOddSizedOutputIsCoveredToItsLastPixel) {
    Open(321, 241);
    device_->SetPointSize(160, 120);
    device_->BeginFrame();
    ASSERT_EQ(device_->downscale(), 2);
    // 321 / 2 is rounded up to 161, which doubles to 322 and covers the last column. Rounded down,
    // 160 would reach just 320 and leave it undrawn.
    EXPECT_EQ(device_->width(), 161);
    EXPECT_EQ(device_->height(), 121);
    device_->Clear({0, 0, 1, 1});
    device_->FinishFrame();
    EXPECT_EQ(Output(320, 240), kBlue);
}

TEST_F(DenseDisplay, TwoPixelsToThePointOrNoWindowDrawAtFullSize) {
    Open(320, 240);
    // 320 over 160 points is exactly 2, still within the limit. A size of 0 x 0 gives no density
    // at all and must not lead to a division by zero.
    for (auto [w, h] : {std::pair{160, 120}, {0, 0}}) {
        device_->SetPointSize(w, h);
        device_->BeginFrame();
        EXPECT_EQ(device_->downscale(), 1);
        EXPECT_EQ(device_->width(), 320);
        device_->Clear({0, 0, 0, 1});
        device_->FillRect({300, 230, 1, 1}, {1, 0, 0, 1});
        device_->FinishFrame();
        EXPECT_EQ(Output(300, 230), kRed);
        EXPECT_EQ(Output(301, 230), kBlack);
    }
    // Back from a dense display to a plain one.
    device_->SetPointSize(80, 60);
    // This frame sets up half-size drawing, so the next BeginFrame has something to undo.
    device_->BeginFrame();
    device_->SetPointSize(320, 240);
    device_->BeginFrame();
    EXPECT_EQ(device_->downscale(), 1);
    EXPECT_EQ(device_->width(), 320);
}
