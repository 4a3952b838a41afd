// Cost of one frame of the object runtime: 20,000 objects of which 1,000 carry
// a component that updates every frame.
#include <benchmark/benchmark.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {
// Overrides nothing, so it shows what a component costs merely by being there.
struct Idle : engine::Component {};
struct Mover : engine::Component {
    float v = 1;
    void Update() override { transform()->SetLocalPosition(transform()->localPosition() + engine::Vec2(v * 0.001f, 0)); }
    // Flipping the sign makes the object step back and forth by 0.001 instead of drifting ever
    // further during a long run.
    void FixedUpdate() override { v = -v; }
};

void BM_Frame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    auto& rt = engine::Runtime::Get();
    rt.Reset();
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        // GCC 12 reports memcpy overlap inside std::string when text is put before
        // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
        NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
        engine::GameObject* go = engine::NewObject("o" + std::to_string(i));
        NABBER_GCC_IGNORE_END
        go->AddComponent<Idle>();
        if (i % 20 == 0) go->AddComponent<Mover>();
    }
    rt.Tick(1.0f / 60);
    for (auto _ : state) rt.Tick(1.0f / 60);
    state.counters["objects"] = objects;
    rt.Reset();
}
BENCHMARK(BM_Frame)->Arg(20000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
