// One actor casting on a host, frame by frame on the fake clock: abilities A
// and B share a named charge of two, ability C has a private charge that
// comes back gradually. The trace shows every ability and charge message,
// the activate event, each state and count change and each packet sent.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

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
    RecordingPacketSink* mpSink = nullptr;
    std::vector<CAbility*> mAbilities;
    std::vector<uint32_t> mStates;
    std::vector<float> mCounts;
    size_t mPackets = 0;
};
Watched gWatched;

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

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
    const std::vector<SentPacket> packets = gWatched.mpSink->packets();
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i)
        trace.line("  %s packet %s %s", ScenarioWatch::phase(), packets[i].name.c_str(), hexOf(packets[i].bytes).c_str());
    gWatched.mPackets = packets.size();
}

void onAbilityActivate(void*, CActor* actor, CAbility* ability)
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    trace.line("  %s gameEvent_onAbilityActivate %s %s", ScenarioWatch::phase(),
               actor ? trace.nameOf(actor).c_str() : "-", trace.nameOf(ability).c_str());
}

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
    ActorScene scene({casterDefinition()}, &registerScenarioComponents);
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    registerBuilders();
    // A host: client and server in one process.
    setServer(true);
    setClient(true);
    RecordingPacketSink sink;
    ScenarioWatch watch(trace);
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);

    trace.line("setup");
    CActor* caster = scene.spawnStandard("Caster");
    CAbilitySet* set = caster ? findChild<CAbilitySet>(caster) : nullptr;
    if (!set) {
        trace.line("spawn failed");
        return;
    }
    trace.setName(caster, "caster");
    createComponent(caster, CScenarioProbe::sTypeIndex);
    gWatched = Watched{&trace, &sink, {}, {}, {}, 0};
    for (const char* name : {"CastA", "CastB", "CastC"}) {
        CAbility* ability = set->findChildAbility(Kiv::Base::hashFnv1a(name));
        if (!ability) {
            trace.line("no ability %s", name);
            return;
        }
        trace.setName(ability, std::string("ability ") + name[4]);
        trace.setName(ability->getCharge(), name[4] == 'C' ? "charge of C" : "charge Shared");
        gWatched.mAbilities.push_back(ability);
        gWatched.mStates.push_back(~0u);
        gWatched.mCounts.push_back(-1.0f);
    }
    checkpoint();
    ScenarioWatch::setCheckpoint(&checkpoint);

    CAbility* a = gWatched.mAbilities[0];
    CAbility* b = gWatched.mAbilities[1];
    CAbility* c = gWatched.mAbilities[2];
    uint32_t frame = 1;
    play(trace, caster, a, false);
    for (; frame <= 3; ++frame)
        watch.runFrame(scene, frame, kDelta);
    // B waits for its turn: blocked, it is refused unless forced.
    play(trace, caster, b, false);
    play(trace, caster, c, false);
    for (; frame <= 9; ++frame)
        watch.runFrame(scene, frame, kDelta);
    play(trace, caster, b, true);
    for (; frame <= 12; ++frame)
        watch.runFrame(scene, frame, kDelta);
    trace.line("end");

    ScenarioWatch::setCheckpoint(nullptr);
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    clearAbilityDefinitions();
    clearTimelineElementFactories();
    gWatched = Watched{};
}

} // namespace Kiv::Testing
