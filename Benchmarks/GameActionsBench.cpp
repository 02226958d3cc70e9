// The game action frame's costs. Receiving 10,000 "PktAnnounce" packets
// (router dispatch, the table's handler, the rebuilt action and its apply)
// against building the same actions from the same fields and executing them
// local-only (expected within 2x). The message walk over the direct children
// of 384 actors against a plain loop calling the same handler on the same
// components (expected within 1.5x).
#include "Client/App/GamePackets.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Each benchmark builds its own GameActionField, a client world with actors, two probe components
// under each, and the announcements held both as framed bytes and as plain values. The first two
// benchmarks replay those two forms, and both are counted by onAnnouncement through the event bus.
// The other two reach onProbe, either through the actors or straight from the probe list. Two
// global sums collect what the handlers saw and go to DoNotOptimize after the loop, so the
// handlers' work has a visible result.
constexpr int kPackets = 10000;
constexpr int kActors = 384;
constexpr uint32_t kWalkMessage = 0x7e570002u;

class CBenchProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t CBenchProbe::sTypeIndex = 0;

uint64_t gProbeSum = 0;

void onProbe(Component*, uint32_t messageHash, ...)
{
    va_list arguments;
    va_start(arguments, messageHash);
    // va_arg reads 64 bits, so senders must pass a uint64_t. A plain 1 would travel as an int and
    // make this read undefined, hence uint64_t(1) at both call sites.
    gProbeSum += va_arg(arguments, uint64_t);
    va_end(arguments);
}

// The game's component types, then the probe.
void registerWithProbe(ComponentRegistry& registry)
{
    registerComponentTypes(registry);
    // Two probes for each of 384 actors need 768 places; the capacity of 784 leaves 16 spare.
    registerGameComponent<CBenchProbe>(registry, "CBenchProbe", 2 * kActors + 16);
    registry.addMessageHandler(kWalkMessage, &onProbe);
}

uint64_t gAnnouncements = 0;

void onAnnouncement(void*, uint32_t id, CActor* a, CActor*, int8_t, uint32_t, uint32_t, uint32_t, uint8_t)
{
    // Adding the id makes the sum depend on the decoded fields, and the extra 1 shows that the
    // actor reference resolved. With ids 0 to 9999 and every actor found, one pass adds 49,995,000
    // + 10,000.
    gAnnouncements += id + (a ? 1 : 0);
}

struct AnnounceValues {
    uint32_t id;
    uint64_t a;
    uint64_t b;
    int8_t p;
    uint32_t q, r, s;
    uint8_t t;
};

// A client's world (the packets arrive from a server) of the game's types
// and the probe; no session.
Kiv::Testing::RoleWorldOptions clientWithProbe()
{
    Kiv::Testing::RoleWorldOptions options = Kiv::Bench::worldOptions(nullptr, 24u << 20, false);
    options.mpComponentTypes = &registerWithProbe;
    return options;
}

class GameActionField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{GameRole::kClient, clientWithProbe()};

public:
    GameActionField()
    {
        registerGamePackets(mRouter);
        // The field's own address is the subscription key, and the destructor passes the same
        // address to remove it. The handler ignores that pointer and works on the global sum.
        Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onAnnouncement);
        for (int i = 0; i < kActors; ++i) {
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                break;
            mActors.push_back(actor);
            for (int child = 0; child < 2; ++child)
                if (Component* probe = createComponent(actor, CBenchProbe::sTypeIndex))
                    mProbes.push_back(probe);
        }
        for (int i = 0; i < kPackets; ++i) {
            // Announcements cycle through the actors, so number 385 names actor 1 again. The
            // int8_t field wraps: 200 is stored as -56. The second actor's id stays 0.
            const AnnounceValues values{uint32_t(i), getWorldId(mActors[size_t(i) % mActors.size()]), 0, int8_t(i),
                                        uint32_t(i), 2, 3, 4};
            mValues.push_back(values);
            // The fields are packed without padding: a 2-byte packet id, then values at offsets 2,
            // 6, 14, 22, 23, 27, 31 and 35, which makes 36 bytes. These offsets must agree with
            // what the packet's handler reads.
            uint8_t packet[ActionAnnounce::kPacketSize] = {};
            Kiv::Base::writeU16(packet, ActionAnnounce::kPacketId);
            Kiv::Base::writeU32(packet + 2, values.id);
            Kiv::Base::writeU64(packet + 6, values.a);
            Kiv::Base::writeU64(packet + 14, values.b);
            packet[22] = uint8_t(values.p);
            Kiv::Base::writeU32(packet + 23, values.q);
            Kiv::Base::writeU32(packet + 27, values.r);
            Kiv::Base::writeU32(packet + 31, values.s);
            packet[35] = values.t;
            uint8_t frame[64];
            uint32_t total = 0;
            // encode reports the framed length in total, and just that many bytes are appended, so
            // mFrames becomes one unbroken stream of frames.
            mRouter.codec().encode(packet, sizeof(packet), frame, total);
            mFrames.insert(mFrames.end(), frame, frame + total);
        }
    }
    ~GameActionField()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }

    PacketRouter mRouter;
    std::vector<CActor*> mActors;
    std::vector<Component*> mProbes;
    std::vector<uint8_t> mFrames;
    std::vector<AnnounceValues> mValues;
};

void BM_ReceiveAnnounce(benchmark::State& state)
{
    GameActionField f;
    for (auto _ : state) {
        uint32_t at = 0;
        // receive returns the bytes it consumed, which moves at to the start of the next frame
        // until the stream is used up.
        while (at < f.mFrames.size())
            at += f.mRouter.receive(0, f.mFrames.data() + at, uint32_t(f.mFrames.size() - at));
        // Flushing inside the timed loop charges queued work to the pass that caused it and keeps
        // the queue from growing across passes. The local benchmark does the same, so the two stay
        // comparable.
        ActionQueue::flush();
    }
    benchmark::DoNotOptimize(gAnnouncements);
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_ReceiveAnnounce);

void BM_ExecuteAnnounceLocal(benchmark::State& state)
{
    GameActionField f;
    for (auto _ : state) {
        for (const AnnounceValues& v : f.mValues)
            ActionAnnounce(v.id, ActorRef::fromGuid(v.a), ActorRef::fromGuid(v.b), v.p, v.q, v.r, v.s, v.t)
                .execute(true);
        ActionQueue::flush();
    }
    benchmark::DoNotOptimize(gAnnouncements);
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_ExecuteAnnounceLocal);

void BM_MessageWalkDirectChildren(benchmark::State& state)
{
    GameActionField f;
    for (auto _ : state) {
        for (CActor* actor : f.mActors)
            sendActorMessage(actor, 1, kWalkMessage, uint64_t(1));
    }
    benchmark::DoNotOptimize(gProbeSum);
    // Items are handler calls, not actors, which gives this walk and the plain loop the same unit.
    state.SetItemsProcessed(state.iterations() * int64_t(f.mProbes.size()));
}
BENCHMARK(BM_MessageWalkDirectChildren);

// The handler is reached through its pointer, as every sender reaches it.
void BM_PlainHandlerLoop(benchmark::State& state)
{
    GameActionField f;
    MessageHandler handler = &onProbe;
    // Hiding the pointer's value from the optimiser keeps the call indirect; otherwise onProbe
    // could be inlined and the loop folded into one addition.
    benchmark::DoNotOptimize(handler);
    for (auto _ : state) {
        for (Component* probe : f.mProbes)
            handler(probe, kWalkMessage, uint64_t(1));
    }
    benchmark::DoNotOptimize(gProbeSum);
    state.SetItemsProcessed(state.iterations() * int64_t(f.mProbes.size()));
}
BENCHMARK(BM_PlainHandlerLoop);

} // namespace
