// Cost of the UI each frame: laying out and drawing a canvas of windows full of
// buttons (into a device that draws nothing), and hit testing a pointer press.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace {
using namespace engine;

// Stands in for a screen so that only the canvas's own work is timed. It counts sprites, fills and
// texts; outlines and lines are left out of the count.
class NullDevice : public RenderDevice {
public:
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void DrawSprite(const Sprite&, const Rect&, Color, bool, bool, float) override { ++calls; }
    void DrawSpritePart(const Sprite&, const Rect&, float, float, float, float, Color) override { ++calls; }
    void FillRect(const Rect&, Color) override { ++calls; }
    void DrawRectOutline(const Rect&, Color) override {}
    void DrawLine(Vec2, Vec2, Color) override {}
    void DrawText(const std::string&, int, Color, const Rect&, TextAlign) override { ++calls; }
    // Any text measures zero by zero, so no font work enters the timing.
    Vec2 MeasureText(const std::string&, int) override { return {}; }
    long calls = 0;
};

// Makes a child object with a placed and sized UIRect. The parent must not be null, since its
// transform is read at once.
GameObject* Rect_(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* go = NewObject(name, parent->transform());
    auto* r = go->AddComponent<UIRect>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return go;
}

// windows x 20 buttons, each button an image with a text label.
Canvas* BuildMenu(int windows) {
    // Clears whatever an earlier run left. The returned canvas belongs to the runtime, so it is
    // good only until the next Reset.
    Runtime::Get().Reset();
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    GameObject* root = NewObject("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    for (int w = 0; w < windows; ++w) {
        // Each window sits 10 units right of the one before, so the 600-wide windows overlap
        // almost entirely.
        GameObject* win = Rect_("Window" + std::to_string(w), root, {w * 10.0f, 0}, {600, 500});
        win->AddComponent<Image>();
        for (int b = 0; b < 20; ++b) {
            // Rows run from 200 down to -180, and a height of 18 at a spacing of 20 leaves a gap
            // of 2 between buttons.
            GameObject* button = Rect_("Button" + std::to_string(b), win, {0, 200 - b * 20.0f}, {200, 18});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            GameObject* label = NewObject("Label", button->transform());
            label->AddComponent<Text>()->text = "Button";
        }
    }
    return canvas;
}

void BM_DrawCanvas(benchmark::State& state) {
    Log::SetConsole(false);
    Canvas* canvas = BuildMenu(static_cast<int>(state.range(0)));
    NullDevice dev;
    for (auto _ : state) canvas->DrawScreen(dev);
    // The device counts over the whole run, so dividing by the iterations gives the calls for one
    // frame.
    state.counters["graphics"] = static_cast<double>(dev.calls) / static_cast<double>(state.iterations());
    Runtime::Get().Reset();
}
// One window holds 21 images and 20 texts, 41 graphics in all; five windows hold 205.
BENCHMARK(BM_DrawCanvas)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Log::SetConsole(false);
    BuildMenu(static_cast<int>(state.range(0)));
    // The point is the middle of the 1280 by 720 screen that BuildMenu sets. The canvas is not
    // passed in, as RaycastAll is static.
    for (auto _ : state) benchmark::DoNotOptimize(Canvas::RaycastAll({640, 360}));
    Runtime::Get().Reset();
}
BENCHMARK(BM_Raycast)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
