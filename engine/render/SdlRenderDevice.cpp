/*
 * Draws sprites, shapes, text and a light map through an SDL_Renderer that the caller owns. A
 * frame runs BeginFrame, world drawing, BeginLightMap, AddLight calls, EndLightMap, anything that
 * should stay unlit, then FinishFrame. BeginFrame picks the size and target that the other methods
 * draw to, either the output itself or a smaller texture that FinishFrame scales up. Textures,
 * fonts, text lines and light pictures are made on first use and cached; frame_ stamps the text
 * and sized light entries so that stale ones can be dropped. Textures are shared between draws, so
 * each draw sets its tint again.
 */
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Clamps first, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and anything above 1
// gives 255.
Uint8 U8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Rect Snap(const Rect& r) {
    // Both edges rounded, so neighbouring tiles meet without gaps or overlaps.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Appends at least one line, even for empty text, and the height sums in MeasureText and DrawText
// count on that. "a\r\nb" gives "a" and "b"; a trailing "\n" adds an empty last line; a '\r'
// without '\n' after it stays in the line.
void SplitLines(const std::string& text, std::vector<std::string>& out) {
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') { out.push_back(cur); cur.clear(); continue; }
        cur += text[i];
    }
    // The last line has no break after it, so it is added here.
    out.push_back(cur);
}
}  // namespace

// A NABBER_FONT that isn't a regular file is passed over and the system paths are tried in order.
// The error_code overload keeps a failed file check from throwing.
std::string DefaultFontPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("NABBER_FONT"); env && fs::is_regular_file(env, ec)) return env;
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                          "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (fs::is_regular_file(p, ec)) return p;
    return "";
}

// Runs BeginFrame at once so that width() and height() hold the output's size before the first
// real frame.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) TTF_Init();
    BeginFrame();
}

// Must run while the renderer still exists, because the textures belong to it. The renderer itself
// is left to the caller.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto* t : textures_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : cones_) SDL_DestroyTexture(t);
    for (auto& [k, e] : sizedLights_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    for (auto& [k, e] : textCache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
}

// Example with a limit of 2: density 3 gives ceil(1.499) = 2, so the frame has 1.5 pixels per
// point; density 2 or less gives 1. A limit below 1 or NaN counts as 1, and the result stops at
// 16.
int DrawDivisor(float density, float maxDensity) {
    if (!(maxDensity >= 1)) maxDensity = 1;
    if (!(density > maxDensity)) return 1;  // NaN too
    // A hair of slack: 4.0001 pixels to the point is still a density of 4.
    return std::clamp(static_cast<int>(std::ceil(density / maxDensity - 1e-3f)), 1, 16);
}

// Takes effect at the next BeginFrame. A 0 on either axis turns the smaller frame off.
void SdlRenderDevice::SetPointSize(int w, int h) {
    pointW_ = std::max(0, w);
    pointH_ = std::max(0, h);
}

// Chooses the frame's size and target together, so width_, height_ and downscale_ always describe
// what is being drawn into. It also advances frame_, which ages the caches.
void SdlRenderDevice::BeginFrame() {
    ++frame_;
    // With the frame's texture as the target SDL reports that texture's size.
    if (frameTarget_) SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    // Without a usable output size the last frame's size stays, so its target has to be bound
    // again to match.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
        return;
    }
    int k = 1;
    // The denser axis decides. A 3840x2160 output for a 1280x720 window has density 3, so k is 2
    // and the frame is 1920x1080.
    if (pointW_ > 0 && pointH_ > 0)
        k = DrawDivisor(std::max(static_cast<float>(w) / pointW_, static_cast<float>(h) / pointH_));
    // Rounded up: the scaled copy covers the whole output, its last pixels cut.
    const int fw = (w + k - 1) / k, fh = (h + k - 1) / k;
    int tw = 0, th = 0;
    // The texture lives on from frame to frame while its size still fits; it goes when the factor
    // returns to 1 or the size changes.
    if (frameTarget_ && (k == 1 || SDL_QueryTexture(frameTarget_, nullptr, nullptr, &tw, &th) != 0 || tw != fw || th != fh)) {
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
    }
    if (k > 1 && !frameTarget_) {
        frameTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fw, fh);
        if (frameTarget_) {
            // The copy in FinishFrame has to replace the output's pixels, whatever alpha the
            // frame's texture holds.
            SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
            // Nearest sampling turns each drawn pixel into an even k by k block.
            SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeNearest);
        } else if (!frameTargetFailLogged_) {
            // Drawn at the output's full size instead: slower, not wrong.
            frameTargetFailLogged_ = true;
            Log::Warning(std::string("renderer: cannot draw frames smaller than the display: ") + SDL_GetError());
        }
    }
    if (frameTarget_ && SDL_SetRenderTarget(renderer_, frameTarget_) == 0) {
        downscale_ = k;
        width_ = fw;
        height_ = fh;
    } else {
        // Reached when no smaller frame is wanted, or when it could not be made or bound. The
        // output is then the target, and downscale_ must be 1 to agree with it.
        if (frameTarget_) SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
        downscale_ = 1;
        width_ = w;
        height_ = h;
    }
}

// Leaves the output bound as the target, so later drawing lands on top of the scaled frame until
// BeginFrame binds the texture again.
void SdlRenderDevice::FinishFrame() {
    if (!frameTarget_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    // May reach past the output by up to downscale_ - 1 pixels: an output 1001 wide at factor 2
    // has a 501 wide frame, copied to 1002.
    SDL_Rect dst{0, 0, width_ * downscale_, height_ * downscale_};
    SDL_RenderCopy(renderer_, frameTarget_, nullptr, &dst);
}

// The colour's alpha is ignored; the target is cleared opaque.
void SdlRenderDevice::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, U8(c.r), U8(c.g), U8(c.b), 255);
    SDL_RenderClear(renderer_);
}

// Uploads a picture on its first use and returns the same texture from then on, so later changes
// to the stored image don't show. A failed upload isn't remembered and is tried again at the next
// draw.
SDL_Texture* SdlRenderDevice::TextureFor(int handle) {
    if (handle < 0) return nullptr;
    if (handle >= static_cast<int>(textures_.size())) textures_.resize(handle + 1, nullptr);
    if (textures_[handle]) return textures_[handle];
    const TextureStore::Image* img = TextureStore::Get(handle);
    if (!img || img->w <= 0 || img->h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, img->w, img->h);
    if (!t) {
        Log::Error(std::string("renderer: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img->rgba.data(), img->w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // crisp pixel art
    if (handle >= static_cast<int>(opaque_.size())) opaque_.resize(handle + 1, false);
    // Alpha is the low byte of an RGBA8888 pixel. This is worked out once, at upload, and set
    // before textures_[handle], so a handle with a texture also has its opaque_ entry.
    opaque_[handle] = std::all_of(img->rgba.begin(), img->rgba.end(), [](uint32_t p) { return (p & 0xFFu) == 0xFFu; });
    textures_[handle] = t;
    return t;
}

// The common path of DrawSprite and DrawSpritePart. src is in texture pixels and dst in screen
// pixels.
void SdlRenderDevice::DrawSpriteSource(const Sprite& s, const Rect& src, const Rect& dst, Color color, bool flipX, bool flipY,
                                       float angleDegrees) {
    SDL_Texture* t = TextureFor(s.texture);
    if (!t || color.a <= 0) return;
    SDL_SetTextureColorMod(t, U8(color.r), U8(color.g), U8(color.b));
    SDL_SetTextureAlphaMod(t, U8(color.a));
    // An opaque picture drawn opaque is copied: the same pixels, and a software
    // renderer copies them without blending each one.
    const bool copy = U8(color.a) == 255 && opaque_[static_cast<size_t>(s.texture)];
    // Set for each draw, because the same texture may be drawn opaque now and faded next.
    SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect srect{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)), static_cast<int>(std::lround(src.w)),
                   static_cast<int>(std::lround(src.h))};
    // A source strip under half a pixel rounds to 0 and draws nothing.
    if (srect.w <= 0 || srect.h <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // Upright sprites snap to whole pixels so that tiles meet. Turned ones keep their fractions,
    // which avoids jitter as they move or rotate.
    if (angleDegrees == 0) {
        SDL_Rect d = Snap(dst);
        if (d.w <= 0 || d.h <= 0) return;
        if (flip) SDL_RenderCopyEx(renderer_, t, &srect, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else SDL_RenderCopy(renderer_, t, &srect, &d);
    } else {
        SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
        // With no centre given, SDL turns the sprite about the middle of dst, clockwise for
        // positive angles.
        SDL_RenderCopyExF(renderer_, t, &srect, &d, angleDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderDevice::DrawSprite(const Sprite& s, const Rect& dst, Color color, bool flipX, bool flipY, float angleDegrees) {
    DrawSpriteSource(s, s.source, dst, color, flipX, flipY, angleDegrees);
}

// Only the source is cut, dst is filled as given: u 0 to 0.5 of a 32 pixel wide sprite takes 16
// pixels and stretches them over dst. For a fill bar the caller shortens dst by the same share.
void SdlRenderDevice::DrawSpritePart(const Sprite& s, const Rect& dst, float u0, float v0, float u1, float v1, Color color) {
    u0 = std::clamp(u0, 0.0f, 1.0f), u1 = std::clamp(u1, 0.0f, 1.0f);
    v0 = std::clamp(v0, 0.0f, 1.0f), v1 = std::clamp(v1, 0.0f, 1.0f);
    // An empty or reversed range draws nothing.
    if (u1 <= u0 || v1 <= v0) return;
    Rect src{s.source.x + u0 * s.source.w, s.source.y + v0 * s.source.h, (u1 - u0) * s.source.w, (v1 - v0) * s.source.h};
    DrawSpriteSource(s, src, dst, color, false, false, 0);
}

void SdlRenderDevice::FillRect(const Rect& dst, Color c) {
    if (c.a <= 0) return;
    // Set on each call, since BeginLightMap leaves the renderer's draw blend mode at NONE and
    // translucent fills would then overwrite.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, U8(c.r), U8(c.g), U8(c.b), U8(c.a));
    SDL_Rect d = Snap(dst);
    SDL_RenderFillRect(renderer_, &d);
}

// The outline is one pixel thick and lies inside the snapped rectangle.
void SdlRenderDevice::DrawRectOutline(const Rect& dst, Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, U8(c.r), U8(c.g), U8(c.b), U8(c.a));
    SDL_Rect d = Snap(dst);
    SDL_RenderDrawRect(renderer_, &d);
}

// The end points keep their fractions; they aren't snapped as rectangles are.
void SdlRenderDevice::DrawLine(Vec2 a, Vec2 b, Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, U8(c.r), U8(c.g), U8(c.b), U8(c.a));
    SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

// Opens one font per pixel size, held to 4..512, and keeps it until the device is destroyed.
TTF_Font* SdlRenderDevice::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    std::string path = DefaultFontPath();
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        Log::Error("renderer: no font (install fonts-dejavu-core or set NABBER_FONT); texts are not drawn");
    }
    // A failure is stored as null too, so a missing font isn't searched for again at this size on
    // every text.
    fonts_[pixelSize] = f;
    return f;
}

// Returns the cached picture of one line, or null without a font. Lines are rendered white, so one
// texture serves every colour through the colour mod. The pointer holds until a later call drops
// the entry.
SdlRenderDevice::TextEntry* SdlRenderDevice::TextLine(const std::string& line, int pixelSize) {
    // The size comes first and ends at the first '|', so a '|' in the text can't make two keys
    // alike.
    std::string key = std::to_string(pixelSize) + "|" + line;
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        it->second.lastUse = frame_;
        return &it->second;
    }
    TTF_Font* f = Font(pixelSize);
    if (!f) return nullptr;
    if (textCache_.size() > 512) {
        // Texts that change every frame (timers) would otherwise pile up.
        for (auto it = textCache_.begin(); it != textCache_.end();) {
            // In frame 10 an entry last used in frame 7 goes and one from frame 8 stays. The cache
            // can therefore pass 512 while more lines than that are in use.
            if (it->second.lastUse + 2 < frame_) {
                SDL_DestroyTexture(it->second.texture);
                it = textCache_.erase(it);
            } else ++it;
        }
    }
    TextEntry e;
    e.lastUse = frame_;
    if (!line.empty()) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (surf) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surf);
            e.w = surf->w;
            e.h = surf->h;
            SDL_FreeSurface(surf);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    } else {
        // An empty line has a height but no texture, and DrawText skips it.
        e.h = TTF_FontHeight(f);
    }
    return &(textCache_[key] = e);
}

Vec2 SdlRenderDevice::MeasureText(const std::string& text, int pixelSize) {
    std::vector<std::string> lines;
    SplitLines(text, lines);
    TTF_Font* f = Font(pixelSize);
    // Without a font this is an estimate of 0.55 of the size per byte: "Score" at 20 measures 55
    // by 20.
    if (!f) return {pixelSize * 0.55f * static_cast<float>(text.size()), static_cast<float>(pixelSize * lines.size())};
    float w = 0;
    for (auto& l : lines) {
        int lw = 0, lh = 0;
        if (!l.empty()) TTF_SizeUTF8(f, l.c_str(), &lw, &lh);
        w = std::max(w, static_cast<float>(lw));
    }
    int skip = TTF_FontLineSkip(f);
    // A full line skip for all lines but the last, which counts its font height: three lines with
    // skip 24 and height 23 are 71 tall.
    return {w, static_cast<float>(skip * (lines.size() - 1) + TTF_FontHeight(f))};
}

void SdlRenderDevice::DrawText(const std::string& text, int pixelSize, Color color, const Rect& box, TextAlign align) {
    if (text.empty() || color.a <= 0) return;
    TTF_Font* f = Font(pixelSize);
    if (!f) return;
    std::vector<std::string> lines;
    SplitLines(text, lines);
    int skip = TTF_FontLineSkip(f);
    float total = static_cast<float>(skip * (lines.size() - 1) + TTF_FontHeight(f));
    int a = static_cast<int>(align);
    // Relies on the order of TextAlign, three columns to a row: MiddleRight is 5, so col is 2 and
    // row is 1.
    int col = a % 3, row = a / 3;
    // The whole block is placed in the box by its total height. Nothing is clipped, so a block
    // taller than the box runs over its edges.
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - total) / 2 : box.y + box.h - total;
    for (auto& l : lines) {
        TextEntry* e = TextLine(l, pixelSize);
        if (e && e->texture) {
            // Each line is aligned by its own width, not by that of the widest line.
            float x = col == 0 ? box.x : col == 1 ? box.x + (box.w - e->w) / 2 : box.x + box.w - e->w;
            SDL_SetTextureColorMod(e->texture, U8(color.r), U8(color.g), U8(color.b));
            SDL_SetTextureAlphaMod(e->texture, U8(color.a));
            // Only the position is rounded; the size is the texture's own, so glyphs are copied
            // unscaled.
            SDL_Rect d{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e->w, e->h};
            SDL_RenderCopy(renderer_, e->texture, nullptr, &d);
        }
        // Also done for lines without a texture, so empty lines keep their space.
        y += skip;
    }
}

namespace {
// The light's strength (0..255) at a pixel (dx, dy) from its centre, in a
// picture of radius half; cones point up turned clockwise by turn degrees.
uint32_t LightAlpha(float dx, float dy, float half, int coneKey, float turn) {
    // Distance as a share of the radius: 0 at the centre, 1 at the rim. Halfway out, f is 0.5 and
    // the result 128; at a quarter f is 0.75, smoothed to about 0.84, which gives 215.
    float d = std::sqrt(dx * dx + dy * dy) / half;
    float f = std::clamp(1.0f - d, 0.0f, 1.0f);
    f = f * f * (3 - 2 * f);  // soft towards the rim
    if (coneKey < 360 && d > 0 && f > 0) {
        // Its edge fades over 6 degrees.
        float ang = std::atan2(dx, -dy) * 180.0f / 3.14159265f - turn;
        // Brings the difference into -180..180, so cones work across the top: a pixel at 10
        // degrees and a turn of 350 differ by -340, which becomes 20.
        ang = std::remainder(ang, 360.0f);
        // Degrees outside the cone. For a 60 degree cone a pixel 33 degrees off its axis is 3
        // over, so it keeps half its strength.
        float over = std::abs(ang) - coneKey / 2.0f;
        float m = std::clamp(1.0f - over / 6.0f, 0.0f, 1.0f);
        if (over <= 0) m = 1;
        f *= m;
    }
    return static_cast<uint32_t>(f * 255.0f + 0.5f);
}

// An n by n picture measured at pixel centres, so it is symmetric for odd and even n. The colour
// is white and the strength sits in the alpha byte, which lets the colour mod supply the light's
// colour.
std::vector<uint32_t> LightPixels(int n, int coneKey, float turn) {
    std::vector<uint32_t> px(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[static_cast<size_t>(y) * n + x] =
                0xFFFFFF00u | LightAlpha((x + 0.5f) - n / 2.0f, (y + 0.5f) - n / 2.0f, n / 2.0f, coneKey, turn);
    return px;
}

// pitchPixels is the row length of the source and may be more than w, so part of a larger picture
// can be uploaded without copying it out first. The caller owns the texture.
SDL_Texture* LightTexture(SDL_Renderer* r, const uint32_t* px, int pitchPixels, int w, int h, SDL_ScaleMode mode) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px, pitchPixels * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(t, mode);
    return t;
}

// Lights larger than this are scaled from the shared picture: few, and big
// pictures cost memory.
constexpr int kMaxSizedDiameter = 1024;
// New sized pictures per frame; a zooming camera falls back to scaling.
constexpr int kSizedPerFrame = 4;
// When this many are kept and all were used lately, a new size gets no picture of its own and is
// scaled instead.
constexpr size_t kMaxSizedLights = 64;
}  // namespace

// The fallback picture, 256 pixels square with its cone pointing up, smoothed because AddLight
// scales and turns it. There is one per whole degree, at most 360, kept until the device is
// destroyed.
SDL_Texture* SdlRenderDevice::ConeTexture(float coneDegrees) {
    int key = std::clamp(static_cast<int>(std::lround(coneDegrees)), 1, 360);
    if (auto it = cones_.find(key); it != cones_.end()) return it->second;
    constexpr int N = 256;
    std::vector<uint32_t> px = LightPixels(N, key, 0);
    SDL_Texture* t = LightTexture(renderer_, px.data(), N, N, N, SDL_ScaleModeLinear);
    if (t) cones_[key] = t;
    return t;
}

// Null means "use the scaled picture instead": the size is out of range, this frame's budget is
// spent, the cache is full or the texture failed. An entry without a texture means the light has
// no lit pixel.
const SdlRenderDevice::SizedEntry* SdlRenderDevice::SizedLight(int coneKey, int turnDegrees, int diameter) {
    if (diameter < 1 || diameter > kMaxSizedDiameter) return nullptr;
    // The fields can't overlap: the diameter is at most 1024 and the turn below 360, both well
    // under 20 bits.
    const uint64_t key = (static_cast<uint64_t>(coneKey) << 40) | (static_cast<uint64_t>(turnDegrees) << 20) |
                         static_cast<uint64_t>(diameter);
    if (auto it = sizedLights_.find(key); it != sizedLights_.end()) {
        it->second.lastUse = frame_;
        return &it->second;
    }
    // The first new picture of a frame resets the budget.
    if (sizedMadeFrame_ != frame_) {
        sizedMadeFrame_ = frame_;
        sizedMadeThisFrame_ = 0;
    }
    if (sizedMadeThisFrame_ >= kSizedPerFrame) return nullptr;
    ++sizedMadeThisFrame_;
    if (sizedLights_.size() >= kMaxSizedLights) {
        // Sizes no longer drawn go first (the screen's size or zoom changed).
        for (auto it = sizedLights_.begin(); it != sizedLights_.end();) {
            // Entries from the previous frame stay, because their lights may simply not have been
            // drawn yet in this one. In frame 10, last use 8 goes and 9 stays.
            if (it->second.lastUse + 1 < frame_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = sizedLights_.erase(it);
            } else {
                ++it;
            }
        }
        if (sizedLights_.size() >= kMaxSizedLights) return nullptr;
    }
    std::vector<uint32_t> px = LightPixels(diameter, coneKey, static_cast<float>(turnDegrees));
    // Only the lit part is kept: a narrow cone lights a small share of its
    // square, and the blit costs every pixel, dark or not.
    int x0 = diameter, y0 = diameter, x1 = -1, y1 = -1;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x)
            if (px[static_cast<size_t>(y) * diameter + x] & 0xFFu) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    SizedEntry e;
    e.lastUse = frame_;
    // x1 is still -1 if no pixel was lit. The empty entry is stored all the same, so the picture
    // isn't worked out again each frame.
    if (x1 >= x0) {
        e.x = x0;
        e.y = y0;
        e.w = x1 - x0 + 1;
        e.h = y1 - y0 + 1;
        // Starts at the first lit row and column, while the pitch stays the full diameter so that
        // each row is found in the uncut picture.
        e.texture = LightTexture(renderer_, px.data() + static_cast<size_t>(y0) * diameter + x0, diameter, e.w, e.h,
                                 SDL_ScaleModeNearest);
        if (!e.texture) return nullptr;
    }
    return &(sizedLights_[key] = e);
}

// Makes the light map the target until EndLightMap, so anything drawn in between lands in the map.
// If the map can't be made, AddLight and EndLightMap do nothing and the frame stays unlit.
void SdlRenderDevice::BeginLightMap(Color ambient) {
    if (!lightMap_ || lightMapW_ != width_ || lightMapH_ != height_) {
        if (lightMap_) SDL_DestroyTexture(lightMap_);
        lightMap_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        lightMapW_ = width_;
        lightMapH_ = height_;
        if (!lightMap_) {
            Log::Error(std::string("renderer: no light map: ") + SDL_GetError());
            return;
        }
        // Multiplying means white leaves the picture as drawn and black hides it. Sums stop at
        // 255, so lights can't brighten the picture beyond its own colours.
        SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
    }
    SDL_SetRenderTarget(renderer_, lightMap_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, U8(ambient.r), U8(ambient.g), U8(ambient.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::AddLight(Vec2 c, float r, Color color, float coneDegrees, float directionDegrees) {
    if (!lightMap_ || r <= 0) return;
    const int coneKey = coneDegrees >= 360 ? 360 : std::clamp(static_cast<int>(std::lround(coneDegrees)), 1, 360);
    // Turns a counter-clockwise angle from the right into a clockwise turn from up: 0 (right)
    // gives 90, 90 (up) gives 0, 180 (left) gives -90.
    double angle = coneKey >= 360 ? 0.0 : 90.0 - directionDegrees;
    const int diameter = static_cast<int>(std::lround(2 * r));
    // Off the light map: nothing to add.
    if (c.x + r < 0 || c.y + r < 0 || c.x - r > lightMapW_ || c.y - r > lightMapH_) return;
    // Brings the turn into 0..359: -90 becomes 270. The last remainder is for values such as
    // 359.6, which round to 360 and must share the key of 0.
    const int turn = coneKey >= 360 ? 0 : static_cast<int>(std::lround(angle - 360.0 * std::floor(angle / 360.0))) % 360;
    if (const SizedEntry* e = SizedLight(coneKey, turn, diameter)) {
        if (!e->texture) return;  // too small to light a pixel
        SDL_SetTextureColorMod(e->texture, U8(color.r), U8(color.g), U8(color.b));
        SDL_SetTextureAlphaMod(e->texture, U8(color.a));
        // The square's corner is rounded first and the cut-off margin added after: centre 100,
        // diameter 64 and e->x 20 give 68 + 20 = 88.
        SDL_Rect d{static_cast<int>(std::lround(c.x - diameter / 2.0f)) + e->x,
                   static_cast<int>(std::lround(c.y - diameter / 2.0f)) + e->y, e->w, e->h};
        SDL_RenderCopy(renderer_, e->texture, nullptr, &d);
        return;
    }
    SDL_Texture* t = ConeTexture(static_cast<float>(coneKey));
    if (!t) return;
    SDL_SetTextureColorMod(t, U8(color.r), U8(color.g), U8(color.b));
    SDL_SetTextureAlphaMod(t, U8(color.a));
    SDL_FRect d{c.x - r, c.y - r, 2 * r, 2 * r};
    // The shared picture points up, so the unrounded angle is applied here, in the same clockwise
    // sense as the turn of the sized pictures.
    SDL_RenderCopyExF(renderer_, t, nullptr, &d, angle, nullptr, SDL_FLIP_NONE);
}

// Returns to the frame's target, the output when frameTarget_ is null, and multiplies the map over
// it. Whatever should not be darkened has to be drawn after this.
void SdlRenderDevice::EndLightMap() {
    if (!lightMap_) return;
    SDL_SetRenderTarget(renderer_, frameTarget_);
    SDL_RenderCopy(renderer_, lightMap_, nullptr, nullptr);
}

// Fills out with width_ * height_ pixels, row by row from the top. That is the size of the drawn
// frame, which is smaller than the output when downscale_ is above 1.
bool SdlRenderDevice::ReadPixels(std::vector<uint32_t>& out) {
    out.assign(static_cast<size_t>(width_) * height_, 0);
    // The frame as drawn, also once FinishFrame has scaled it onto the output.
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    if (was != frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width_ * 4) == 0;
    // Puts the caller's target back, so a read in the middle of a light map or after FinishFrame
    // doesn't redirect later drawing.
    if (was != frameTarget_) SDL_SetRenderTarget(renderer_, was);
    return ok;
}

}  // namespace engine
