// One actor casting on a host, frame by frame on the fake clock: abilities A
// and B share a named charge of two, ability C has a private charge that
// comes back gradually. The trace shows every ability and charge message,
// the activate event, each state and count change and each packet two
// recording connections receive; the first play and the first charge change
// are checked against the packets' layouts byte by byte. The replay runs in
// a second process as the client would: the recorded frames go through the
// router into the client's packet handlers, so the client plays each ability
// (forced: it does not simulate the caster) and follows the server's
// charges, sending nothing back.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

constexpr float kDelta = 0.25f;
const char* const kStateNames[] = {"Created", "Ready", "Running", "Blocked", "Stopping", "Unavailable"};

// Each ability waits for a while; C is the quicker one.
void appendWait(CAbility* ability, float seconds)
{
    ValueSource duration;
    duration.setValue(makeFloatValue(seconds));
    ability->mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &duration));
}
void buildLongCast(CAbility* ability) { appendWait(ability, 0.5f); }
void buildShortCast(CAbility* ability) { appendWait(ability, 0.25f); }

// The builders, linked once into the ability list and folded into the table.
void registerBuilders()
{
    static AbilityDefinitionRecord records[] = {
        {"CastA", &buildLongCast, nullptr},
        {"CastB", &buildLongCast, nullptr},
        {"CastC", &buildShortCast, nullptr},
    };
    static bool linked = false;
    if (!linked) {
        for (AbilityDefinitionRecord& record : records)
            linkAbilityDefinition(&record);
        linked = true;
    }
    foldAbilityDefinitions();
    registerTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &createTimeElement);
}

TestActor casterDefinition()
{
    TestAbility a("CastA", "Primary");
    a.charge = "Shared";
    a.maxCharges = 2.0f;
    TestAbility b("CastB", "Secondary");
    b.charge = "Shared";
    b.maxCharges = 2.0f;
    TestAbility c("CastC", "Special");
    c.maxCharges = 1.0f;
    c.rechargeDuration = 1.0f;
    TestActor actor;
    actor.name = "Caster";
    actor.abilities = {a, b, c};
    return actor;
}

// What the checkpoints compare with: the last traced state and count of each
// ability and the number of packets already traced.
struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr; // null: no packets traced
    std::vector<CAbility*> mAbilities;
    std::vector<uint32_t> mStates;
    std::vector<float> mCounts;
    size_t mPackets = 0;
};
Watched gWatched;

void checkpoint()
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    for (size_t i = 0; i < gWatched.mAbilities.size(); ++i) {
        CAbility* ability = gWatched.mAbilities[i];
        const uint32_t state = ability->getStateId();
        if (state != gWatched.mStates[i]) {
            trace.line("  %s state %s %s", ScenarioWatch::phase(), trace.nameOf(ability).c_str(), kStateNames[state]);
            gWatched.mStates[i] = state;
        }
        const float count = ability->getCharges();
        if (count != gWatched.mCounts[i]) {
            trace.line("  %s charges %s %g of %g", ScenarioWatch::phase(), trace.nameOf(ability).c_str(), count,
                       ability->getMaxCharges());
            gWatched.mCounts[i] = count;
        }
    }
    if (!gWatched.mpConnection)
        return;
    const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i)
        trace.line("  %s connection %d received packet %s: %s", ScenarioWatch::phase(),
                   int(gWatched.mpConnection->id()), packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str());
    gWatched.mPackets = packets.size();
}

void onAbilityActivate(void*, CActor* actor, CAbility* ability)
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    trace.line("  %s gameEvent_onAbilityActivate %s %s", ScenarioWatch::phase(),
               actor ? trace.nameOf(actor).c_str() : "-", trace.nameOf(ability).c_str());
}

// The packets as their layouts describe them, written byte by byte.
void putLittle(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

std::array<uint8_t, 40> playPayload(uint64_t caster, uint32_t abilityId, int8_t type)
{
    std::array<uint8_t, 40> bytes{};
    putLittle(&bytes[0], 40, 2);
    putLittle(&bytes[2], caster, 8);
    // 10: no target; 18: the position (0, 0, 0) as halves.
    putLittle(&bytes[24], abilityId, 4);
    bytes[28] = uint8_t(type);
    // 29 position flag, 30 extra flag, 31 issued here, 32 source actor: all 0.
    return bytes;
}

std::array<uint8_t, 27> chargePayload(uint64_t actor, uint8_t mode, uint32_t chargeId, uint16_t halfAmount)
{
    std::array<uint8_t, 27> bytes{};
    putLittle(&bytes[0], 41, 2);
    putLittle(&bytes[2], actor, 8);
    bytes[10] = mode;
    bytes[11] = 0xff; // no charge-gained slot
    putLittle(&bytes[12], chargeId, 4);
    putLittle(&bytes[16], halfAmount, 2);
    // 18 notify, 19 source actor: 0.
    return bytes;
}

template <size_t N>
void checkLayout(ScenarioTrace& trace, const RecordingConnection& connection, size_t index,
                 const std::array<uint8_t, N>& expected)
{
    const std::vector<SentPacket> packets = connection.packets();
    const bool same = index < packets.size() && packets[index].bytes.size() == N &&
                      std::memcmp(packets[index].bytes.data(), expected.data(), N) == 0;
    trace.line("  packet %zu %s its layout", index + 1, same ? "matches" : "DIFFERS FROM");
}

// The scene both processes build: the same actor, so the same world ids.
struct CastScene {
    ActorScene scene{{casterDefinition()}, Kiv::Testing::SceneRole{&registerScenarioProbe}};
    CActor* caster = nullptr;
    CAbilitySet* set = nullptr;

    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        registerBuilders();
        caster = scene.spawnStandard("Caster");
        set = caster ? findChild<CAbilitySet>(caster) : nullptr;
        if (!set) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(caster, "caster");
        createComponent(caster, CScenarioProbe::sTypeIndex);
        for (const char* name : {"CastA", "CastB", "CastC"}) {
            CAbility* ability = set->findChildAbility(Kiv::Base::hashFnv1a(name));
            if (!ability) {
                trace.line("no ability %s", name);
                return false;
            }
            trace.setName(ability, std::string("ability ") + name[4]);
            trace.setName(ability->getCharge(), name[4] == 'C' ? "charge of C" : "charge Shared");
            gWatched.mAbilities.push_back(ability);
            gWatched.mStates.push_back(~0u);
            gWatched.mCounts.push_back(-1.0f);
        }
        trace.line("caster %012llx", static_cast<unsigned long long>(getWorldId(caster)));
        return true;
    }
    ~CastScene()
    {
        ScenarioWatch::setCheckpoint(nullptr);
        clearAbilityDefinitions();
        clearTimelineElementFactories();
        gWatched = Watched{};
    }
};

ActorScene& scene(CastScene& world) { return world.scene; }

void play(ScenarioTrace& trace, CActor* caster, CAbility* ability, bool force)
{
    trace.line("play %s%s", trace.nameOf(ability).c_str(), force ? " forced" : "");
    ActionPlayAbility action(caster, static_cast<int32_t>(ability->getId()));
    action.mbForce = force ? 1 : 0;
    action.execute(false);
    trace.line("  -- played %u", action.mbPlayed);
    checkpoint();
}

} // namespace

void runCast(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    CastScene world;
    // A host: client and server in one process.
    setServer(true);
    setClient(true);
    RecordingConnection first;
    RecordingConnection second;
    first.recordFramesOf(trace, "cast");
    ScenarioWatch watch(trace);
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);

    trace.line("setup");
    if (!world.build(trace)) {
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
        return;
    }
    gWatched.mpConnection = &first;
    checkpoint();
    ScenarioWatch::setCheckpoint(&checkpoint);

    CAbility* a = gWatched.mAbilities[0];
    CAbility* b = gWatched.mAbilities[1];
    CAbility* c = gWatched.mAbilities[2];
    CActor* caster = world.caster;
    const uint64_t casterId = getWorldId(caster);
    uint32_t frame = 1;
    play(trace, caster, a, false);
    checkLayout(trace, first, 0, playPayload(casterId, a->getId(), ActionPlayAbility::kNoTarget));
    for (; frame <= 3; ++frame)
        watch.runFrame(scene(world), frame, kDelta);
    // The use of A: one charge less, as a half -1.0.
    checkLayout(trace, first, 1, chargePayload(casterId, 1, a->getChargeId(), 0xbc00));
    // B waits for its turn: blocked, it is refused unless forced.
    play(trace, caster, b, false);
    play(trace, caster, c, false);
    for (; frame <= 9; ++frame)
        watch.runFrame(scene(world), frame, kDelta);
    play(trace, caster, b, true);
    for (; frame <= 12; ++frame)
        watch.runFrame(scene(world), frame, kDelta);
    trace.line("connection 0 received %zu packets, connection 1 %zu", first.count(), second.count());
    trace.line("end");
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
}

void replayCast(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        CastScene world;
        becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        int subscriber = 0;
        Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);
        trace.line("client world");
        if (world.build(trace)) {
            gWatched.mpConnection = &own;
            checkpoint();
            // The client's clock runs with the host's between the frames.
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(scene(world), ++frame, kDelta); },
                                  checkpoint);
            ActionQueue::flush();
            checkpoint();
            trace.line("own connection received %zu packets", own.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
