// The plaque room of PlaqueRoom.h on its own, against its baseline.
#include "Benchmarks/PlaqueRoom.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlaqueRoom(benchmark::State& state) { Kiv::Bench::PlaqueRoom::runRoom(state, true); }
void BM_PlaqueRoomBaseline(benchmark::State& state) { Kiv::Bench::PlaqueRoom::runRoom(state, false); }
BENCHMARK(BM_PlaqueRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlaqueRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
