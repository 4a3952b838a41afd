#pragma once
#include <list>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// RenderDevice on an SDL_Renderer: a window's renderer or a software
// renderer drawing into an SDL_Surface (headless pictures).
class SdlRenderDevice : public RenderDevice {
public:
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The output's size in points (a window's size; 0 for none). Where the
    // output has more than two pixels to the point (a dense display), frames
    // are drawn into a texture a whole factor smaller and scaled up to the
    // output at FinishFrame: pixel art needs no more, and each pixel costs.
    void SetPointSize(int w, int h);
    // Reads the renderer's output size; call once a frame before drawing.
    void BeginFrame();
    // Puts the frame on the output (scaled up when drawn smaller); before present.
    void FinishFrame();
    // Output pixels per drawn pixel on each axis (1 unless scaled up).
    int downscale() const { return downscale_; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void DrawSprite(const Sprite& s, const Rect& dst, Color color, bool flipX = false, bool flipY = false,
                    float angleDegrees = 0) override;
    void DrawSpritePart(const Sprite& s, const Rect& dst, float u0, float v0, float u1, float v1, Color color) override;
    void FillRect(const Rect& dst, Color color) override;
    void DrawRectOutline(const Rect& dst, Color color) override;
    void DrawLine(Vec2 a, Vec2 b, Color color) override;
    void DrawText(const std::string& text, int pixelSize, Color color, const Rect& box, TextAlign align) override;
    Vec2 MeasureText(const std::string& text, int pixelSize) override;

    void Clear(Color color);
    // A source rectangle in texture pixels (tiled sprites cut their last tile).
    void DrawSpriteSource(const Sprite& s, const Rect& src, const Rect& dst, Color color, bool flipX, bool flipY, float angleDegrees);

    // The light map: begin clears it to the ambient colour, lights add to
    // it, end multiplies it over what was drawn.
    void BeginLightMap(Color ambient);
    // A radial blob at a screen point; a spot (coneDegrees < 360) points
    // along directionDegrees (0 = right, counter-clockwise, screen y up).
    void AddLight(Vec2 center, float radiusPixels, Color color, float coneDegrees, float directionDegrees);
    void EndLightMap();

    // Reads the pixels drawn so far (0xAARRGGBB per pixel).
    bool ReadPixels(std::vector<uint32_t>& out);

private:
    SDL_Texture* TextureFor(int handle);
    SDL_Texture* ConeTexture(float coneDegrees);
    // A light drawn at its size and turn, so the frame copies it unscaled and
    // unturned (scaling and turning are the software renderer's slow paths).
    struct SizedEntry {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // the lit part of the light's square
        unsigned lastUse = 0;
    };
    const SizedEntry* SizedLight(int coneKey, int turnDegrees, int diameter);
    TTF_Font* Font(int pixelSize);
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        unsigned lastUse = 0;
    };
    TextEntry* TextLine(const std::string& line, int pixelSize);

    SDL_Renderer* renderer_;
    int width_ = 0, height_ = 0;
    int pointW_ = 0, pointH_ = 0;
    int downscale_ = 1;
    SDL_Texture* frameTarget_ = nullptr;  // the frame drawn smaller, or none
    bool frameTargetFailLogged_ = false;
    std::vector<SDL_Texture*> textures_;
    std::vector<bool> opaque_;  // by handle: every pixel of the picture opaque
    std::map<int, SDL_Texture*> cones_;  // by cone angle in whole degrees
    std::map<uint64_t, SizedEntry> sizedLights_;  // by cone, turn and diameter
    unsigned sizedMadeFrame_ = 0;
    int sizedMadeThisFrame_ = 0;
    SDL_Texture* lightMap_ = nullptr;
    int lightMapW_ = 0, lightMapH_ = 0;
    std::map<int, TTF_Font*> fonts_;
    bool fontMissingLogged_ = false;
    std::unordered_map<std::string, TextEntry> textCache_;
    unsigned frame_ = 0;
};

// The most pixels per point the game draws at.
constexpr float kMaxDrawDensity = 2.0f;
// By how much (a whole number, at least 1) a frame is drawn smaller than an
// output of `density` pixels per point so that it has at most `maxDensity`
// (at least 1): scaling up by a whole factor keeps every pixel the same size.
int DrawDivisor(float density, float maxDensity = kMaxDrawDensity);

// The font every text uses (DejaVu Sans from the system's fonts, or
// $NABBER_FONT). Empty when none is installed.
std::string DefaultFontPath();

}  // namespace engine
