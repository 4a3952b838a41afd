// One 60 Hz frame of a level in play (LevelFrameScenario: level 95 with every
// kind of guard, hazard and flying platform, the hero running and jumping),
// at 50 floors against 500. The frame's cost must follow what is near the
// camera and the hero, not the building's height. The 500-floor case also
// reports the process's peak memory (getrusage), the running level's own
// figure when run alone:
//   build/bin/bench_level --benchmark_filter=BM_LevelFrame/500
// scripts/web.sh bench times the same frames in the browser build.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "scenarios/LevelFrameScenario.h"

namespace {

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LevelFrame(benchmark::State& state) {
    LevelFrameScenario level;
    std::string error = level.Start(static_cast<int>(state.range(0)));
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) level.Frame();
    state.counters["floors"] = level.floors();
    state.counters["objects"] = static_cast<double>(level.objects());
    state.counters["heroFloor"] = level.heroFloor();
    state.counters["platforms"] = static_cast<double>(level.platforms());
    if (!level.InLevel()) state.SkipWithError("the level ended during the measurement");
    state.counters["peakMB"] = PeakMegabytes();
    level.Stop();
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
