// Cost of one publish on the message bus, by number of handlers.
#include <benchmark/benchmark.h>

#include "foundation/MessageBus.h"

namespace {

struct Receiver {
    int hits = 0;
    void On(const MSG_FloorUpdate& m) { hits += m.floorAdjustment; }
};

void BM_Publish(benchmark::State& state) {
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Clear();
    // Sized once and never grown afterwards: the bus is given the address of each element, and a
    // reallocation would leave those pointers dangling.
    std::vector<Receiver> receivers(static_cast<size_t>(state.range(0)));
    for (auto& r : receivers) bus.Subscribe<MSG_FloorUpdate>(&r, &Receiver::On);
    // Each publish adds 1 to the hits of every receiver.
    for (auto _ : state) bus.Publish(MSG_FloorUpdate{1});
    benchmark::DoNotOptimize(receivers.front().hits);
    // The bus is a shared instance that outlives this function, so the handlers must go before the
    // receivers do.
    bus.Clear();
}
BENCHMARK(BM_Publish)->Arg(1)->Arg(3)->Arg(10);

void BM_PublishWithoutSubscribers(benchmark::State& state) {
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Clear();
    for (auto _ : state) bus.Publish(MSG_GameOver{});
}
BENCHMARK(BM_PublishWithoutSubscribers);

}  // namespace

BENCHMARK_MAIN();
