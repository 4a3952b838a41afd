// What the server's score check costs: the cap of a total over levels 1..N
// plans every one of those buildings once, then is kept.
#include <benchmark/benchmark.h>

#include "ScoreCap.h"
#include "engine/core/Assets.h"

namespace {

void BM_FirstTotalCap(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    int64_t points = 0;
    for (auto _ : state) {
        server::ScoreCap caps;
        points = caps.MaxTotal(level, 3).value_or(-1);
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FirstTotalCap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeptTotalCap(benchmark::State& state) {
    server::ScoreCap caps;
    caps.MaxTotal(1000, 3);
    for (auto _ : state) benchmark::DoNotOptimize(caps.MaxTotal(1000, 3));
}
BENCHMARK(BM_KeptTotalCap)->Unit(benchmark::kMicrosecond);

void BM_LevelCap(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    server::ScoreCap warm;
    warm.MaxScore(1, 3);  // the floor files and items read once
    for (auto _ : state) {
        server::ScoreCap caps;
        benchmark::DoNotOptimize(caps.MaxScore(level, 3));
    }
}
BENCHMARK(BM_LevelCap)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Assets::Init(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
