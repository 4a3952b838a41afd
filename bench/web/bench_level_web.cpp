// The level frame of bench_level (LevelFrameScenario) timed in the browser
// build, where Google Benchmark is not built: a warm-up, then batches of
// frames, each batch timed as a whole (the page's clock is coarse), and the
// median batch reported per frame. No drawing, like the native benchmark.
// The browser compiles the code first fast, then optimised in the background,
// so a throwaway level plays for a while of real time before anything counts.
// scripts/web.sh bench opens the page in headless Chromium and reads these lines.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Assets.h"
#include "scenarios/LevelFrameScenario.h"

namespace {

constexpr double kTierUpMs = 2000;
constexpr int kWarmUpFrames = 1000;
constexpr int kBatches = 9;
constexpr int kFramesPerBatch = 1000;

bool Measure(int floors) {
    LevelFrameScenario level;
    double loadStart = emscripten_get_now();
    std::string error = level.Start(floors);
    double loadMs = emscripten_get_now() - loadStart;
    if (!error.empty()) {
        std::printf("bench-error BM_LevelFrame/%d: %s\n", floors, error.c_str());
        return false;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) level.Frame();
    std::vector<double> perFrame;
    for (int b = 0; b < kBatches; ++b) {
        double t0 = emscripten_get_now();
        for (int i = 0; i < kFramesPerBatch; ++i) level.Frame();
        perFrame.push_back((emscripten_get_now() - t0) / kFramesPerBatch);
    }
    bool inLevel = level.InLevel();
    std::printf("bench-result BM_LevelFrame/%d median_ms=%.4f min_ms=%.4f max_ms=%.4f batches=%d frames=%d "
                "load_ms=%.0f floors=%d objects=%zu heroFloor=%d platforms=%zu heapMB=%.0f\n",
                floors, [&] {
                    std::vector<double> s = perFrame;
                    std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
                    return s[s.size() / 2];
                }(),
                *std::min_element(perFrame.begin(), perFrame.end()),
                *std::max_element(perFrame.begin(), perFrame.end()), kBatches, kFramesPerBatch, loadMs,
                level.floors(), level.objects(), level.heroFloor(), level.platforms(),
                __builtin_wasm_memory_size(0) * 65536.0 / (1024 * 1024));
    if (!inLevel) std::printf("bench-error BM_LevelFrame/%d: the level ended during the measurement\n", floors);
    level.Stop();
    return inLevel;
}

// Plays until the optimised code has had time to replace the first one.
void TierUp() {
    LevelFrameScenario level;
    if (!level.Start(50).empty()) return;  // Measure says why
    double start = emscripten_get_now();
    int frames = 0;
    while (emscripten_get_now() - start < kTierUpMs) {
        for (int i = 0; i < 100; ++i) level.Frame();
        frames += 100;
    }
    std::printf("bench-warmup frames=%d ms=%.0f\n", frames, kTierUpMs);
    level.Stop();
}

}  // namespace

int main() {
    // The page's data is preloaded at /assets.
    engine::Assets::AddRoot("/assets");
    TierUp();
    bool ok = Measure(50);
    ok = Measure(500) && ok;
    std::printf("bench-done %s\n", ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
