// The client's "PktMoveTo" receiver rebuilding and posting 10,000 move
// actions, against constructing and posting the same actions directly from
// the same values (expected within 2x: the receiver only adds the reads of
// the fixed fields and the half widening).
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr int kPackets = 10000;
constexpr uint32_t kSize = Packets::kMoveTo.mSize;

struct MoveValues {
    Kiv::Math::Vector3 destination;
    Kiv::Math::Vector3 direction;
    int32_t value;
};

// A client world (no session) with one bare actor, the client's table (the
// client role's, registered with the world) and the packets.
class MoveToField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kClient,
                                   Kiv::Bench::worldOptions(nullptr, 24u << 20, false)};

public:
    MoveToField()
    {
        mpActor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        mActorId = mpActor ? mpActor->worldId() & Wire::kActorIdMask : 0;
        mpHandler = PacketRouter::instance().handlerFor(Packets::kMoveTo.mId);
        for (int i = 0; i < kPackets; ++i) {
            uint8_t packet[kSize] = {};
            Kiv::Base::writeU16(packet, Packets::kMoveTo.mId);
            Wire::writeActor(packet + 2, mActorId);
            Wire::writeHalf3(packet + 10, {float(i % 97), 0.0f, float(i % 89)});
            Wire::writeHalf3(packet + 16, {0.0f, 0.0f, 1.0f});
            Kiv::Base::writeU32(packet + 22, uint32_t(i));
            mPackets.insert(mPackets.end(), packet, packet + kSize);
            mValues.push_back({Wire::readHalf3(packet + 10), Wire::readHalf3(packet + 16), i});
        }
    }

    CActor* mpActor = nullptr;
    uint64_t mActorId = 0;
    PacketHandler mpHandler = nullptr;
    std::vector<uint8_t> mPackets;
    std::vector<MoveValues> mValues;
};

void BM_MoveToThroughReceiver(benchmark::State& state)
{
    MoveToField f;
    if (!f.mpHandler) {
        state.SkipWithError("no receiver");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i)
            f.mpHandler(0, f.mPackets.data() + size_t(i) * kSize, kSize);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

void BM_MoveToPostedDirectly(benchmark::State& state)
{
    MoveToField f;
    for (auto _ : state) {
        for (const MoveValues& v : f.mValues) {
            ActionMoveTo action(ActorReference::fromGuid(f.mActorId), v.destination, v.direction, v.value);
            action.post(true, true);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

} // namespace

BENCHMARK(BM_MoveToThroughReceiver);
BENCHMARK(BM_MoveToPostedDirectly);
