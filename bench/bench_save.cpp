// Save file speed: writing and reading the progress record with 300 results
// in each score list and 20 achievements, against the platform's own binary
// serializer (the C# test peer run with Mono) on the same record in the same
// run. The goal is at least 50 times the platform's speed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "../tests/game/progress/PeerSupport.h"
#include "../tests/game/progress/SampleRecords.h"
#include "engine/platform/Storage.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfoCodec.h"

namespace {

namespace fs = std::filesystem;

const samples::Case& BenchCase() {
    for (const auto& c : samples::Cases())
        if (std::string(c.name) == "lists300") return c;
    std::abort();
}

// The figure compared with the peer: the record to bytes and back, in memory,
// as the peer does it.
void BM_SaveAndLoadInMemory(benchmark::State& state) {
    auto record = samples::Build(BenchCase());
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = progress::EncodeSettings(*record);
        auto back = progress::DecodeSettings(encoded);
        bytes = encoded.size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndLoadInMemory)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    auto record = samples::Build(BenchCase());
    for (auto _ : state) benchmark::DoNotOptimize(progress::EncodeSettings(*record));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    auto encoded = progress::EncodeSettings(*samples::Build(BenchCase()));
    for (auto _ : state) benchmark::DoNotOptimize(progress::DecodeSettings(encoded));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// With the file: the atomic replace (temporary file, flush to disk, rename)
// and the read back; the flush dominates and depends on the disk.
void BM_SaveAndLoadFile(benchmark::State& state) {
    auto record = samples::Build(BenchCase());
    fs::path dir = fs::temp_directory_path() / ("nabber-bench-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "settings.1.0.8.dat").string();
    for (auto _ : state) {
        if (!engine::Storage::WriteAtomic(path, progress::EncodeSettings(*record))) {
            state.SkipWithError("cannot write the save file");
            break;
        }
        benchmark::DoNotOptimize(progress::ReadSettingsFile(path, nullptr));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveAndLoadFile)->Unit(benchmark::kMicrosecond);

// Keeps the console output and remembers the in-memory figure.
class Reporter : public benchmark::ConsoleReporter {
public:
    double oursNs = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_name.function_name == "BM_SaveAndLoadInMemory" && r.run_type == Run::RT_Iteration && !r.error_occurred)
                oursNs = r.GetAdjustedRealTime() * 1000.0;  // reported in microseconds
        ConsoleReporter::ReportRuns(runs);
    }
};

// The peer's serialize-and-deserialize of the same record, in nanoseconds.
double PeerNs(std::string* why) {
    fs::path sources = fs::path(__FILE__).parent_path() / ".." / "tests" / "game" / "progress" / "peer";
    std::string exe = peer::Executable(sources, why);
    if (exe.empty()) return 0;
    std::string out;
    int rc = peer::Run("mono '" + exe + "' bench 300", &out);
    fs::remove_all(fs::path(exe).parent_path());
    auto at = out.find("ns_per_roundtrip ");
    if (rc != 0 || at == std::string::npos) {
        *why = "the peer's benchmark failed: " + out;
        return 0;
    }
    return std::stod(out.substr(at + 17));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.oursNs <= 0) return 0;  // filtered out

    std::string why;
    double peerNs = PeerNs(&why);
    std::cout << "\nsave and load of the record (300 results per list, 20 achievements):\n";
    std::cout << "  ours:                 " << reporter.oursNs / 1000.0 << " us\n";
    if (peerNs <= 0) {
        std::cout << "  platform serializer:  not measured (" << why << ")\n";
        return 0;
    }
    std::cout << "  platform serializer:  " << peerNs / 1000.0 << " us (Mono BinaryFormatter)\n";
    std::cout << "  ratio:                " << peerNs / reporter.oursNs << " times faster (goal: 50)\n";
    return 0;
}
