/*
 * Turns draw calls into plain records that a test can read back. The recording overrides start
 * from Call, which fills in what all records share, add any details of their own and append to one
 * public list, so list order is draw order. Text is measured by arithmetic alone, so sizes don't
 * depend on a font.
 */
#pragma once
// Records what the UI draws, in order, without any renderer.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace uitest {

struct DrawCall {
    enum Kind { Sprite, SpritePart, Fill, Text, Outline } kind = Fill;
    engine::Rect rect;
    engine::Color color;
    // A copy, so the record stays readable after the sprite is gone.
    std::string sprite;  // sprite name
    // Only DrawSpritePart sets these; other records keep 0 to 1.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    std::string text;
    int pixelSize = 0;
    engine::TextAlign align = engine::TextAlign::UpperLeft;
};

class FakeRenderDevice : public engine::RenderDevice {
public:
    FakeRenderDevice(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    // The two flags and the last number are dropped, so calls differing only in them leave equal
    // records.
    void DrawSprite(const engine::Sprite& s, const engine::Rect& dst, engine::Color c, bool, bool, float) override {
        DrawCall d = Call(DrawCall::Sprite, dst, c);
        d.sprite = s.name;
        calls.push_back(d);
    }
    void DrawSpritePart(const engine::Sprite& s, const engine::Rect& dst, float u0, float v0, float u1, float v1,
                        engine::Color c) override {
        DrawCall d = Call(DrawCall::SpritePart, dst, c);
        d.sprite = s.name;
        d.u0 = u0, d.v0 = v0, d.u1 = u1, d.v1 = v1;
        calls.push_back(d);
    }
    void FillRect(const engine::Rect& dst, engine::Color c) override { calls.push_back(Call(DrawCall::Fill, dst, c)); }
    void DrawRectOutline(const engine::Rect& dst, engine::Color c) override { calls.push_back(Call(DrawCall::Outline, dst, c)); }
    // Leaves no record, so a test can't see lines through calls.
    void DrawLine(engine::Vec2, engine::Vec2, engine::Color) override {}
    void DrawText(const std::string& text, int px, engine::Color c, const engine::Rect& box, engine::TextAlign a) override {
        DrawCall d = Call(DrawCall::Text, box, c);
        d.text = text;
        d.pixelSize = px;
        d.align = a;
        calls.push_back(d);
    }
    // Every character half the size wide, every line the size high.
    engine::Vec2 MeasureText(const std::string& text, int px) override {
        // Starts at one line, so empty text measures 0 wide and px high. Counts bytes: a two-byte
        // UTF-8 character is as wide as two letters.
        size_t longest = 0, cur = 0, lines = 1;
        for (char ch : text) {
            if (ch == '\r') continue;
            if (ch == '\n') {
                ++lines;
                cur = 0;
                continue;
            }
            longest = std::max(longest, ++cur);
        }
        // "ab\ncde" at 20 gives 3 * 20 / 2 = 30 wide and 2 * 20 = 40 high. The cast comes before
        // the halving, so odd products keep their half.
        return {static_cast<float>(longest * px) / 2, static_cast<float>(lines * px)};
    }

    // Grows across frames, as no method here empties it.
    std::vector<DrawCall> calls;

private:
    static DrawCall Call(DrawCall::Kind k, const engine::Rect& r, engine::Color c) {
        DrawCall d;
        d.kind = k;
        d.rect = r;
        d.color = c;
        return d;
    }
    int w_, h_;
};

}  // namespace uitest
