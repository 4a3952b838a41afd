// How the hero's movement plays at 30, 60 and 144 frames a second: the apex
// and length of a running jump from open ground (the hero's own frame-by-frame
// arc) and the time of a fall of one and of two floors. The figures are the
// counters; the time is only the cost of working them out.
//   build/bin/bench_hero_rates
#include <benchmark/benchmark.h>

#include <algorithm>

#include "player/MovementData.h"
#include "player/PlayerController.h"

namespace {

// Seconds to fall `height` from rest, moved as the hero is each frame.
double FallSeconds(const MovementData& md, float dt, float height) {
    float y = 0, vy = 0;
    int frames = 0;
    while (y > -height && frames < 100000) {
        vy += md.gravity * dt;
        y += vy * dt;
        ++frames;
    }
    return frames * static_cast<double>(dt);
}

void BM_HeroRules(benchmark::State& state) {
    const float dt = 1.0f / static_cast<float>(state.range(0));
    MovementData md;
    std::vector<engine::Vec2> arc;
    for (auto _ : state) {
        arc = PlayerController::JumpArc(md, dt);
        benchmark::DoNotOptimize(arc.data());
    }
    float apex = 0;
    for (auto p : arc) apex = std::max(apex, p.y);
    state.counters["apex"] = apex;
    state.counters["jumpLength"] = arc.empty() ? 0 : arc.back().x;
    state.counters["jumpSeconds"] = static_cast<double>(arc.size()) * dt;
    state.counters["fall5s"] = FallSeconds(md, dt, 5);
    state.counters["fall10s"] = FallSeconds(md, dt, 10);
}
BENCHMARK(BM_HeroRules)->Arg(10)->Arg(30)->Arg(60)->Arg(144)->Arg(240);

}  // namespace

BENCHMARK_MAIN();
