// 10,000 stage-start records of ActionArenaAnalyticsStageStart, its apply
// (the game event) plus its replicate (the 78-byte packet), against the same
// by hand: publishing the same event with the same arguments on the game
// bus, writing the same 78 bytes with memcpy and handing them to one
// sendPacket call (the aim: within 2x); and the same records executed
// through the action queue, whose lock and dispatch come on top. All send
// into a sink that only counts the bytes.
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/ArenaEvents.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace Kiv::Gameplay;

namespace {

constexpr int kRecords = 10000;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kDelta = 1.0f / 60.0f;

class CountingSink : public PacketSink {
public:
    void send(int32_t, int32_t, const uint8_t* packet, uint32_t length, const char*) override
    {
        mBytes += length;
        mLast = length ? packet[length - 1] : 0;
    }
    uint64_t mBytes = 0;
    uint8_t mLast = 0;
};

class RecordWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

public:
    RecordWorld()
    {
        beginWorldFrame(16, 16, 1, kDelta, kDelta);
        setPacketSink(&mSink);
    }
    ~RecordWorld() { setPacketSink(nullptr); }
    RecordWorld(const RecordWorld&) = delete;
    RecordWorld& operator=(const RecordWorld&) = delete;

    CountingSink mSink;
};

void BM_StageStartThroughAction(benchmark::State& state)
{
    RecordWorld world;
    Kiv::Solvane::ActionArenaAnalyticsStageStart action(4242, 3, 12, "Combat_Docks_North");
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            action.mStageIndex = uint32_t(i);
            action.execute(false);
        }
        benchmark::DoNotOptimize(world.mSink.mBytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StageStartThroughAction);

void BM_StageStartApplyAndReplicate(benchmark::State& state)
{
    RecordWorld world;
    Kiv::Solvane::ActionArenaAnalyticsStageStart action(4242, 3, 12, "Combat_Docks_North");
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            action.mStageIndex = uint32_t(i);
            action.apply();
            action.replicate();
        }
        benchmark::DoNotOptimize(world.mSink.mBytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StageStartApplyAndReplicate);

void BM_StageStartMemcpyAndSend(benchmark::State& state)
{
    RecordWorld world;
    const uint32_t challenge = 4242;
    const uint32_t level = 12;
    const std::string room = "Combat_Docks_North";
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            uint8_t packet[78] = {};
            const uint16_t id = 234;
            const auto stage = uint32_t(i);
            Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kEventArenaStageStart, challenge, stage, room.c_str(),
                                             level);
            std::memcpy(packet, &id, 2);
            std::memcpy(packet + 2, &challenge, 4);
            std::memcpy(packet + 6, &stage, 4);
            std::memcpy(packet + 10, &level, 4);
            std::memcpy(packet + 14, room.data(), room.size());
            sendPacket(-1, packet, sizeof packet, "PktArenaAnalyticsStageStart");
        }
        benchmark::DoNotOptimize(world.mSink.mBytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StageStartMemcpyAndSend);

} // namespace
