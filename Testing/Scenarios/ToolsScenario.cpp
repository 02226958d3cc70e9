// The common tools on a host with one remote peer, on the fake clock, with
// the game's own tuning rows ("tools"): a marker rebinds the tool slot and
// its end restores it; the shuriken throws its fan (12, 0.1 and -12
// degrees, a tenth of a second apart) at the nearer of two enemies, and with
// two stacks of quick hands five throws (24, 12, 0.1, -12, -24), each star
// dealing the plain star's 20 of the tool's first level; the hook
// on a miniboss 5 ahead deals 60, keeps the target marker, dashes the hero
// 3 ahead (2 short of the miniboss) and shields it for 0.3 s, and the hero
// steps back; the taunt marks the grunt behind and the miniboss ahead (both
// within its 8), and the grunt's trigger deals its bonus of 80 and stuns it
// once; the heckle runs its 5 s and charges the special; a salvo of three
// mines lands on the ring of 3, one counts down on an enemy and explodes for
// 100, the other two expire. The cast holds 1000 health, so that each of
// the game's damage values shows whole. Every packet the peer gets is
// traced in hex; after each frame the shots thrown, the cast's positions,
// health and buffs, the mines' buffs and the presentation that ran are
// listed. The prowler is created as the game creates an actor mid-run, so
// the peer gets it. The replay feeds the frames into a client world whose
// clock runs with the host's: the same actors and buffs appear and nothing
// is sent back.
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ToolsStage.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Stage = Kiv::Solvane::Testing::ToolsStage;

constexpr float kDelta = 0.1f;
// The heckle's 5 s at level 1 and its last tick.
constexpr int kHeckleFrames = 52;
// Until the two mines nobody came near have expired.
constexpr int kMineFrames = 92;
// The health of each of the cast.
constexpr float kHealth = 1000.0f;
using Stage::kQuickHands;

void traceToolPackets(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        const char* name = enginePacketName(packet.bytes);
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), name ? name : "?",
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

std::string buffsOf(CActor* actor)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    std::string names;
    if (!set)
        return names;
    for (CBuff* buff : set->listBuffs()) {
        if (!buff->isActive())
            continue;
        char entry[200];
        std::snprintf(entry, sizeof entry, " %s x%u", buff->getName() ? buff->getName() : "?",
                      unsigned(buff->getStackCount()));
        names += entry;
    }
    return names;
}

TestActor toolActor(const char* name, std::vector<TestAbility> abilities = {})
{
    TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    return actor;
}

// The hero's special starts empty, so that the heckle's charge shows.
TestAbility emptySpecial()
{
    TestAbility special("Ability_Common_000_Empty", "special");
    special.maxCharges = 3.0f;
    special.startsEmpty = true;
    return special;
}

std::vector<TestActor> toolActors()
{
    return {toolActor("Hero", {TestAbility("Ability_Common_000_Empty", "tool"), emptySpecial(),
                               TestAbility("Ability_Common_001_Shuriken", "tool_common_1"),
                               TestAbility("Ability_Common_002_Hook", "tool_common_2"),
                               TestAbility("Ability_Common_004_Taunt", "tool_common_4"),
                               TestAbility("Ability_Common_005_Heckle", "tool_common_5"),
                               TestAbility("Ability_Common_006_Landmines", "tool_common_6")}),
            toolActor("Boss"), toolActor("Grunt"), toolActor("Prowler")};
}

struct Cast {
    Stage::ShotWatch* mpShots = nullptr;
    CActor* mpHero = nullptr;
    uint64_t mBoss = 0;
    uint64_t mGrunt = 0;
    uint64_t mProwler = 0;
    bool ready() const { return mpHero && mBoss && mGrunt; }
};

uint64_t guidOf(CActor* actor)
{
    ActorReference reference{actor};
    return actor ? actorGuidOf(reference) : 0;
}

// The hero at the origin (along its spawn facing: the boss 5 ahead, the
// grunt 2 behind); the prowler comes later.
Cast castOf(LifeCycleWorld& world, ScenarioTrace& trace)
{
    Cast cast;
    if (!world.ready() || !Stage::prepareWorld() || !Stage::loadShippedTuning())
        return cast;
    cast.mpHero = world.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
    if (!cast.mpHero || !Stage::makeMovable(cast.mpHero)) {
        cast.mpHero = nullptr;
        return cast;
    }
    const Kiv::Math::Vector3 f = cast.mpHero->getForward();
    CActor* boss = world.spawn("Boss", {f.x * 5.0f, 0.0f, f.z * 5.0f}, 2);
    CActor* grunt = world.spawn("Grunt", {-f.x * 2.0f, 0.0f, -f.z * 2.0f}, 2);
    for (CActor* actor : {cast.mpHero, boss, grunt})
        Stage::makeTargetable(actor, kHealth);
    // The grunt has a fighter's body, which the stars strike.
    if (auto* body = grunt ? static_cast<CPhysicsSimActor*>(createComponent(grunt, CPhysicsSimActor::sTypeIndex))
                           : nullptr)
        body->init(0.5f, 1.0f);
    trace.setName(cast.mpHero, "Hero");
    trace.setName(boss, "Boss");
    trace.setName(grunt, "Grunt");
    cast.mBoss = guidOf(boss);
    cast.mGrunt = guidOf(grunt);
    return cast;
}

void listShown(ScenarioTrace& trace)
{
    for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
        trace.line("  -- shows %s %s", shown.mKind.c_str(), shown.mDetail.c_str());
    Kiv::Solvane::Testing::shown().clear();
}

const char* nameOf(const Cast& cast, uint64_t target)
{
    if (target == 0)
        return "nobody";
    if (cast.mpHero && target == getWorldId(cast.mpHero))
        return "Hero";
    const CActor* boss = findActorByGuid(cast.mBoss);
    const CActor* grunt = findActorByGuid(cast.mGrunt);
    if (boss && target == getWorldId(boss))
        return "Boss";
    if (grunt && target == getWorldId(grunt))
        return "Grunt";
    return "another";
}

float healthOf(CActor* actor)
{
    const auto* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
    return attributes ? attributes->getValue(0) : -1.0f;
}

// The shots thrown since the last listing, then the cast by name, then every
// other actor bearing a buff, by position.
void listAll(ScenarioTrace& trace, const Cast& cast)
{
    listShown(trace);
    if (cast.mpShots)
        for (const Stage::ThrownShot& shot : cast.mpShots->fresh())
            trace.line("  -- a shot at %s turned %.1f degrees, heading (%.2f, %.2f)", nameOf(cast, shot.mTarget),
                       double(shot.mAngle), double(shot.mDirection.x), double(shot.mDirection.z));
    const struct {
        const char* mpName;
        CActor* mpActor;
    } named[] = {{"Hero", cast.mpHero},
                 {"Boss", findActorByGuid(cast.mBoss)},
                 {"Grunt", findActorByGuid(cast.mGrunt)},
                 {"Prowler", findActorByGuid(cast.mProwler)}};
    for (const auto& entry : named) {
        if (entry.mpName == std::string("Prowler") && !cast.mProwler)
            continue;
        if (!entry.mpActor) {
            trace.line("  -- %s is gone", entry.mpName);
            continue;
        }
        const std::string names = buffsOf(entry.mpActor);
        const Kiv::Math::Vector3 at = entry.mpActor->getPosition();
        trace.line("  -- %s at (%.2f, %.2f) health %.1f bears%s", entry.mpName, double(at.x), double(at.z),
                   double(healthOf(entry.mpActor)), names.empty() ? " nothing" : names.c_str());
    }
    Component* all[96];
    const uint32_t count = enumerateComponents(all, 96, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = static_cast<CActor*>(all[i]);
        if (actor == named[0].mpActor || actor == named[1].mpActor || actor == named[2].mpActor ||
            actor == named[3].mpActor)
            continue;
        const std::string names = buffsOf(actor);
        if (names.empty())
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        trace.line("  -- actor of team %d at (%.2f, %.2f) bears%s", int(actor->getTeam()), double(at.x), double(at.z),
                   names.c_str());
    }
}

// The prowler's world id, given at its creation on the host.
constexpr uint64_t kProwlerGuid = 0x7a0001;

// Once the prowler is in the world: readied as the cast was, named, listed.
void meetProwler(ScenarioTrace& trace, Cast& cast)
{
    CActor* prowler = cast.mProwler ? nullptr : findActorByGuid(kProwlerGuid);
    if (!prowler)
        return;
    Stage::makeTargetable(prowler, kHealth);
    trace.setName(prowler, "Prowler");
    cast.mProwler = kProwlerGuid;
}

void removeActor(ScenarioTrace& trace, uint64_t guid, const char* name)
{
    if (CActor* actor = findActorByGuid(guid)) {
        trace.line("  -- %s leaves", name);
        ActionActorDestroy gone(getWorldId(actor), false);
        gone.execute(false);
    }
}

void frames(ScenarioTrace& trace, LifeCycleWorld& world, const Cast& cast, int count)
{
    for (int i = 0; i < count; ++i) {
        world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        listAll(trace, cast);
    }
}

void applyTo(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(target, target, hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    action.mSourceActorGuid = getWorldId(target);
    action.execute(false);
}

void cancelOn(CActor* target, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(target, true, getWorldId(target));
}

void play(ScenarioTrace& trace, CActor* hero, const char* ability)
{
    trace.line("  -- Hero plays %s: %s", ability, LifeCycleWorld::play(hero, ability) ? "started" : "refused");
}

void traceToolSlot(ScenarioTrace& trace, CActor* hero)
{
    CAbilitySet* set = LifeCycleWorld::abilitiesOf(hero);
    CAbility* tool = set ? set->findOwnAbility(hashFnv1a("tool")) : nullptr;
    trace.line("  -- the tool slot plays %s",
               tool && tool->mpDefinition && tool->mpDefinition->mpName ? tool->mpDefinition->mpName : "nothing");
}

} // namespace

void runTools(ScenarioTrace& trace)
{
    LifeCycleWorld world(toolActors(), Stage::buffNames(), true, Stage::descriptors());
    Stage::ShotWatch shots;
    Cast cast = castOf(world, trace);
    cast.mpShots = &shots;
    if (!cast.ready()) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "tools");
    traceToolPackets(trace, connection);
    world.frame(kDelta);
    Kiv::Solvane::Testing::shown().clear();
    trace.line("host world; Hero %012llx", static_cast<unsigned long long>(getWorldId(cast.mpHero)));

    trace.line("a shuriken marker for 0.3 s rebinds the tool slot");
    traceToolSlot(trace, cast.mpHero);
    applyTo(trace, cast.mpHero, "BuffMarker_Ability_Common_001_Shuriken", 0.3f);
    frames(trace, world, cast, 1);
    traceToolSlot(trace, cast.mpHero);
    frames(trace, world, cast, 3);
    traceToolSlot(trace, cast.mpHero);

    trace.line("the shuriken with the grunt 2 behind and the boss 5 ahead: the nearer is aimed at");
    play(trace, cast.mpHero, "Ability_Common_001_Shuriken");
    frames(trace, world, cast, 7);
    trace.line("the shuriken with two stacks of quick hands");
    applyTo(trace, cast.mpHero, kQuickHands, -1.0f);
    applyTo(trace, cast.mpHero, kQuickHands, -1.0f);
    play(trace, cast.mpHero, "Ability_Common_001_Shuriken");
    frames(trace, world, cast, 9);
    cancelOn(cast.mpHero, kQuickHands);

    trace.line("the hook on a miniboss 5 ahead");
    applyTo(trace, findActorByGuid(cast.mBoss), "Buff_Miniboss", -1.0f);
    applyTo(trace, cast.mpHero, "BuffMarker_Ability_Common_002_Hook", -1.0f);
    play(trace, cast.mpHero, "Ability_Common_002_Hook");
    const Kiv::Math::Vector3 facing = cast.mpHero->getForward();
    frames(trace, world, cast, 10);
    trace.line("  -- Hero steps back to the origin");
    ActionTeleport back(ActorReference(cast.mpHero), {0.0f, 0.0f, 0.0f}, facing, -1, 0.0f);
    back.execute(false);

    trace.line("the taunt on the grunt behind and the miniboss ahead, then the grunt's trigger");
    applyTo(trace, cast.mpHero, "BuffMarker_Ability_Common_004_Taunt", -1.0f);
    play(trace, cast.mpHero, "Ability_Common_004_Taunt");
    frames(trace, world, cast, 3);
    trace.line("  -- the grunt is hit: its taunt goes off");
    ActionSignalBuffEvent hit(ActorReference(findActorByGuid(cast.mGrunt)), hashFnv1a("Taunt_Payload_Triggered"), 0, 0,
                              0, 0);
    hit.execute(false);
    frames(trace, world, cast, 17);

    trace.line("the heckle at level 1");
    applyTo(trace, cast.mpHero, "BuffMarker_Ability_Common_005_Heckle", -1.0f);
    play(trace, cast.mpHero, "Ability_Common_005_Heckle");
    frames(trace, world, cast, kHeckleFrames);

    trace.line("three landmines on the ring; a prowler comes up to the first mine");
    removeActor(trace, cast.mBoss, "Boss");
    removeActor(trace, cast.mGrunt, "Grunt");
    frames(trace, world, cast, 1);
    play(trace, cast.mpHero, "Ability_Common_006_Landmines");
    frames(trace, world, cast, 6);
    {
        // Created as the game creates an actor mid-run, so the peer gets it.
        const Kiv::Math::Vector3 f = cast.mpHero->getForward();
        ActionActorCreate create(StandardActorArchetype, hashFnv1a("Prowler"), 0, kProwlerGuid,
                                 {f.x * 2.0f + 1.0f, 0.0f, f.z * 2.0f + 1.0f}, f, 1);
        create.execute(false);
        // Its team as the game gives a spawned actor one, so the peer gets
        // it too.
        ActionSetTeam team(create.mActor, 2);
        team.execute(false);
        meetProwler(trace, cast);
        trace.line("  -- Prowler comes up next to the first mine");
    }
    frames(trace, world, cast, kMineFrames);
    trace.line("connection received %zu packets", connection.count());
    Stage::clearStage();
    trace.line("end");
}

void replayTools(ScenarioTrace& trace, const std::string& recorded)
{
    LifeCycleWorld world(toolActors(), Stage::buffNames(), false, Stage::descriptors());
    becomeReplayClient();
    Stage::ShotWatch shots;
    Cast cast = castOf(world, trace);
    cast.mpShots = &shots;
    if (cast.ready()) {
        world.frame(kDelta);
        Kiv::Solvane::Testing::shown().clear();
        trace.line("client world; Hero %012llx", static_cast<unsigned long long>(getWorldId(cast.mpHero)));
        RecordingConnection own;
        traceToolPackets(trace, own);
        // The client's clock runs with the host's between the frames, so
        // that its timed buffs end when the host's do.
        own.feedWithHostClock(
            trace, recorded, kDelta,
            [&] {
                world.frame(kDelta);
                trace.line("frame at %.1f s", double(getWorldTime()));
                meetProwler(trace, cast);
                listAll(trace, cast);
            },
            [&] {
                ActionQueue::flush();
                meetProwler(trace, cast);
                listAll(trace, cast);
            });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    Stage::clearStage();
    trace.line("end");
}

} // namespace Kiv::Testing
