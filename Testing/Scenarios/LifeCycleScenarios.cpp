// The hero and actor life-cycle content on a host with one remote peer, on
// the fake clock: the hero spawns with the empty tool and its default-tool
// marker and is revived by an intercepted death ("herolife"); a boss takes
// and deals filtered damage and a standard enemy flinches from a qualifying
// hit and is pushed out of a blocker ("bossfight"). Every packet the peer
// gets is traced in hex; after each frame the actors' buffs are listed with
// their stacks and the presentation that ran. The replays feed the frames
// into a client world: the same buffs appear and nothing is sent back.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;

// Host runs and replays both step by this amount, and the replays also hand it to
// feedWithHostClock. A replay stepping by a different amount would print other frame times than
// its host run.
constexpr float kDelta = 0.1f;

// An id the engine table has no name for is printed as "?", so the %s in the trace never gets a
// null pointer.
const char* packetName(uint16_t id)
{
    const char* name = enginePacketName(id);
    return name ? name : "?";
}

// The observer holds the trace by reference, so the trace has to outlive the connection. Install
// it before the first frame whose packets should appear in the text.
void traceFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        // The id is the first two bytes, low byte first: 0x34 0x12 reads as 0x1234. A packet too
        // short to hold an id is looked up as id 0 and does not read past its end.
        const uint16_t id = packet.bytes.size() >= 2 ? uint16_t(packet.bytes[0] | packet.bytes[1] << 8) : 0;
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), packetName(id),
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

// The actor's buffs in their set's order, with stacks and time left.
void listBuffs(ScenarioTrace& trace, CActor* actor)
{
    // Null covers two cases, no actor at all or an actor without a buff set. Both print "is gone",
    // the first under the plain word "actor".
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    if (!set) {
        trace.line("  -- %s is gone", actor ? trace.nameOf(actor).c_str() : "actor");
        return;
    }
    std::string names;
    for (CBuff* buff : set->listBuffs()) {
        // The set can still list buffs that are not active. They are skipped, so an actor whose
        // buffs are all inactive is printed as bearing nothing.
        if (!buff->isActive())
            continue;
        char entry[160];
        std::snprintf(entry, sizeof entry, " %s x%u", buff->getName() ? buff->getName() : "?",
                      unsigned(buff->getStackCount()));
        names += entry;
    }
    trace.line("  -- %s bears%s", trace.nameOf(actor).c_str(), names.empty() ? " nothing" : names.c_str());
}

// The presentation that ran since the last call.
void listShown(ScenarioTrace& trace)
{
    for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
        trace.line("  -- shows %s %s", shown.mKind.c_str(), shown.mDetail.c_str());
    // The record is shared, not owned by a scene. Emptying it here makes the next call print just
    // what was shown in between, so an extra call in the middle of a frame would split that
    // frame's output.
    Kiv::Solvane::Testing::shown().clear();
}

// ---- herolife

TestActor heroDefinition()
{
    // Both life-cycle abilities get 100 charges and may run while the hero is disabled. The name
    // strings have to match those handed to LifeCycleWorld::play in runHeroLife.
    TestActor hero;
    hero.name = "LifeHero";
    for (const char* name : {"Hero_Spawn", "Hero_DeathIntercept"}) {
        TestAbility ability(name);
        ability.maxCharges = 100.0f;
        ability.usableWhileDisabled = true;
        hero.abilities.push_back(ability);
    }
    // The empty tool names its slot in the second argument and keeps the defaults for charges and
    // for use while disabled.
    hero.abilities.push_back(TestAbility("Ability_Common_000_Empty", "tool"));
    return hero;
}

// Steps the world first and prints afterwards, so the time and the buffs on each line are those
// after the step. The host calls it with a run of frames, the replay with one frame per clock
// step.
void frames(ScenarioTrace& trace, LifeCycleWorld& world, CActor* actor, int count)
{
    for (int i = 0; i < count; ++i) {
        world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        listShown(trace);
        listBuffs(trace, actor);
    }
}

// The actor is its own source as well as target. The -1 sits where applyFor passes its seconds, so
// no length is given here.
void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    trace.line("  -- apply %s to %s", buff, trace.nameOf(target).c_str());
    ActionApplyBuff action(target, target, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    // The source's world id is filled in by hand, and this has to happen before execute, which
    // works from the action's fields.
    action.mSourceActorGuid = getWorldId(target);
    action.execute(false);
}

// Feeds recorded frames into a client world the scene has built, listing
// the scene after each frame.
template <typename Scene>
void replayInto(Scene& scene, ScenarioTrace& trace, const std::string& recorded)
{
    // The switch to the client role comes before spawn, so the actors are already created in a
    // client world. Scene has to offer spawn(trace), list(trace) and a world member. No ability is
    // played and no buff applied here: what changes the actors comes from the recorded frames.
    becomeReplayClient();
    if (scene.spawn(trace)) {
        scene.world.frame(kDelta);
        trace.line("client world");
        RecordingConnection own;
        traceFrames(trace, own);
        // The client's clock runs with the host's between the frames.
        own.feedWithHostClock(
            trace, recorded, kDelta,
            [&] {
                // The first callback moves the world on by one step and lists it. The second lists
                // without stepping, so it shows what a received frame changed by itself.
                scene.world.frame(kDelta);
                trace.line("frame at %.1f s", double(getWorldTime()));
                scene.list(trace);
            },
            [&]() { scene.list(trace); });
        // Actions still queued after the last recorded frame run here, before the count is read,
        // so a packet they sent would be counted too.
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    // Runs whether or not the scene could be spawned. The router is a single shared instance, so
    // what was registered with it would otherwise outlive this replay and reach the next scenario.
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace

void runHeroLife(ScenarioTrace& trace)
{
    LifeCycleWorld world({heroDefinition()});
    // A world that is not ready and a failed spawn both end as a null hero, so one test covers
    // both before anything uses the pointer.
    CActor* hero = world.ready() ? world.spawn("LifeHero") : nullptr;
    if (!hero) {
        trace.line("world not loaded");
        return;
    }
    trace.setName(hero, "Hero");
    RecordingConnection connection;
    // Recorder and observer are attached before the first world frame, so packets sent during that
    // frame are in the recording as well as in the text.
    connection.recordFramesOf(trace, "herolife");
    traceFrames(trace, connection);
    world.frame(kDelta);
    trace.line("host world; Hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));

    // Both buffs are on the hero before the spawn ability plays, and before the death is
    // intercepted later on.
    apply(trace, hero, "Buff_Zevrakin_LifetimeBuff");
    apply(trace, hero, "Buff_InHomeLair");
    trace.line("Hero spawns with the empty tool in its slot");
    LifeCycleWorld::play(hero, "Hero_Spawn");
    // Listed once before any frame has passed, which separates what the ability does at once from
    // what comes in the 10 frames after it (10 x 0.1 s = 1.0 s).
    listShown(trace);
    listBuffs(trace, hero);
    frames(trace, world, hero, 10);

    trace.line("Hero's death is intercepted");
    LifeCycleWorld::play(hero, "Hero_DeathIntercept");
    listShown(trace);
    listBuffs(trace, hero);
    // 16 frames are 1.6 s of the fake clock. A longer effect would still be on the hero when the
    // trace ends.
    frames(trace, world, hero, 16);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayHeroLife(ScenarioTrace& trace, const std::string& recorded)
{
    // The false makes this a client world, as BossScene's host argument does. The hero is built
    // from the same definition as on the host, and both runs print its world id so that the two
    // can be compared.
    LifeCycleWorld world({heroDefinition()}, {}, false);
    becomeReplayClient();
    CActor* hero = world.ready() ? world.spawn("LifeHero") : nullptr;
    if (hero) {
        trace.setName(hero, "Hero");
        world.frame(kDelta);
        trace.line("client world; Hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));
        RecordingConnection own;
        traceFrames(trace, own);
        // The client's clock runs with the host's between the frames.
        own.feedWithHostClock(trace, recorded, kDelta, [&] { frames(trace, world, hero, 1); }, [&]() {
            // This callback only lists. Time moves in the other one, through a call of frames with
            // a count of 1.
            listShown(trace);
            listBuffs(trace, hero);
        });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

// ---- bossfight

namespace {

// The three fighters share one shape, so each has both abilities, although the scenario aims its
// hits and the blocker event at the grunt.
TestActor fighter(const char* name)
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Standard_HitReaction", "Standard_BlockerEjection"}) {
        TestAbility entry(ability);
        entry.maxCharges = 100.0f;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// These names are the keys BossScene::spawn looks its actors up by. Renaming one here alone makes
// that spawn fail and the run end with "world not loaded".
std::vector<TestActor> fighters() { return {fighter("Boss"), fighter("Grunt"), fighter("Hero")}; }

// Shared by the host run and the replay, so both hold the same actors, spawned in the same order
// and at the same places. The pointers stay null until spawn has succeeded in making them.
struct BossScene {
    explicit BossScene(bool host) : world(fighters(), {}, host) {}

    bool spawn(ScenarioTrace& trace)
    {
        if (!world.ready())
            return false;
        boss = world.spawn("Boss", {0.0f, 0.0f, 0.0f}, 3);
        grunt = world.spawn("Grunt", {4.0f, 0.0f, 0.0f}, 2);
        hero = world.spawn("Hero", {-4.0f, 0.0f, 0.0f}, 1);
        // Checked before the grunt's attributes and the trace names are set, since those steps use
        // the actors.
        if (!boss || !grunt || !hero)
            return false;
        // The grunt is worn down to 50 health.
        giveAttributes(grunt, {{Kiv::Solvane::kAttributeHealth, 50.0f}});
        trace.setName(boss, "Boss");
        trace.setName(grunt, "Grunt");
        trace.setName(hero, "Hero");
        return true;
    }
    void list(ScenarioTrace& trace)
    {
        // Drains the presentation record before listing the buffs, in the fixed order boss, grunt,
        // hero, so two traces can be compared line by line.
        listShown(trace);
        for (CActor* actor : {boss, grunt, hero})
            listBuffs(trace, actor);
    }

    LifeCycleWorld world;
    CActor* boss = nullptr;
    CActor* grunt = nullptr;
    CActor* hero = nullptr;
};

// Asks what a blow would amount to: it sends a local record through the two amount stages and
// executes no action for it. The result is lane A; lane B is filled but not returned.
float damage(CActor* source, CActor* target, float amount)
{
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(target);
    record.mBaseAmount[0] = amount;
    // Source, target and base amount have to be in the record before this stage, and the stage has
    // to run before resolveAmounts works out the lanes.
    prepareStage(record);
    float laneA = 0.0f;
    float laneB = 0.0f;
    resolveAmounts(record, laneA, laneB);
    return laneA;
}

// Goes straight to the step after damage was received. The amount stages are skipped, so base and
// result are both written as 10 by hand, and the flags are what differs between the scenario's
// hits.
void hit(ScenarioTrace& trace, CActor* source, CActor* victim, uint64_t flags)
{
    trace.line("  -- %s hits %s, flags %08llx", trace.nameOf(source).c_str(), trace.nameOf(victim).c_str(),
               static_cast<unsigned long long>(flags));
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(victim);
    record.mFlags = flags;
    record.mBaseAmount[0] = 10.0f;
    record.mResult[0] = 10.0f;
    record.mSourceGuid = getWorldId(source);
    ActionPostReceiveDamage(record).execute(false);
}

} // namespace

void runBossFight(ScenarioTrace& trace)
{
    BossScene scene(true);
    if (!scene.spawn(trace)) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "bossfight");
    traceFrames(trace, connection);
    scene.world.frame(kDelta);
    trace.line("host world");

    // Both buffs have to be in place first: the boss's before its damage is worked out below, the
    // grunt's before the hits it is to react to.
    apply(trace, scene.boss, "Buff_Boss");
    apply(trace, scene.grunt, "Buff_Standard_HitReaction");
    scene.list(trace);
    trace.line("damage: Grunt hits Boss for 100: %.2f; Hero hits Boss for 100: %.2f",
               double(damage(scene.grunt, scene.boss, 100.0f)), double(damage(scene.hero, scene.boss, 100.0f)));
    trace.line("damage: Boss hits Grunt for 10: %.2f; Boss hits Hero for 10: %.2f",
               double(damage(scene.boss, scene.grunt, 10.0f)), double(damage(scene.boss, scene.hero, 10.0f)));

    // The first word lacks bit 0, the second has bits 0 and 31, the third bit 0 alone. The casts
    // give the list one element type, without which the loop would not compile. No frame runs
    // between the hits, so a reaction queued by one hit can still be reported as queued after the
    // next; changing the order can change the answers.
    for (uint64_t flags : {uint64_t(0x2), uint64_t(0x80000001), uint64_t(0x1)}) {
        hit(trace, scene.hero, scene.grunt, flags);
        trace.line("  -- Grunt queued its hit reaction: %s",
                   CQueuedAbility::isQueuedOrRunning(scene.grunt, int32_t(hashFnv1a("Standard_HitReaction"))) ? "yes"
                                                                                                             : "no");
        scene.list(trace);
    }
    trace.line("a blocker is raised over Grunt");
    // No blocker is built; its event is raised directly on the buff. If the grunt no longer has
    // the buff nothing is raised, and the line below reports whether an ejection is queued.
    if (CBuff* reaction = LifeCycleWorld::buffOf(scene.grunt, "Buff_Standard_HitReaction"))
        reaction->raiseEvent(Kiv::Solvane::HitReactions::kBlockerEjectionEvent, 0, true);
    trace.line("  -- Grunt queued its ejection: %s",
               CQueuedAbility::isQueuedOrRunning(scene.grunt, int32_t(hashFnv1a("Standard_BlockerEjection"))) ? "yes"
                                                                                                            : "no");
    // The abilities queued above get 0.3 s of frames to run and show their effects.
    for (int i = 0; i < 3; ++i) {
        scene.world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        scene.list(trace);
    }
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayBossFight(ScenarioTrace& trace, const std::string& recorded)
{
    // The scene outlives the whole replay, as replayInto's callbacks refer to it.
    BossScene scene(false);
    replayInto(scene, trace, recorded);
}

} // namespace Kiv::Testing

// ---- actorlife

namespace Kiv::Testing {

namespace {

// The draws of the scenario: the standard death's wait is 2.3 + 0.4 x 0.25.
int quarterDraw() { return 0x20000000; }

// Holds the fixed draw for as long as it lives. 0x20000000 is a quarter of 0x80000000, hence the
// 0.25 above and a wait of 2.4 s. The end sets null and does not restore an earlier source, so two
// such scopes must not overlap.
class ScopedDraw {
public:
    ScopedDraw() { Kiv::Base::setRandomSource(&quarterDraw); }
    ~ScopedDraw() { Kiv::Base::setRandomSource(nullptr); }
};

// The four actors get the same two abilities, usable while disabled, though the scenario plays
// them on the enemy alone.
TestActor dying(const char* name)
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Standard_Death", "Actor_PlayIdle"}) {
        TestAbility entry(ability);
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

std::vector<TestActor> lifeActors() { return {dying("Enemy"), dying("Spot"), dying("Traveller"), dying("Mortar")}; }

// Member order matters: draw stands before world, so the fixed draw is installed before the world
// is built and stays until the world has been torn down.
struct LifeScene {
    explicit LifeScene(bool host) : world(lifeActors(), {}, host) {}

    bool spawn(ScenarioTrace& trace)
    {
        if (!world.ready())
            return false;
        enemy = world.spawn("Enemy", {0.0f, 0.0f, 0.0f}, 2);
        spot = world.spawn("Spot", {3.0f, 0.0f, 0.0f}, 2);
        traveller = world.spawn("Traveller", {6.0f, 0.0f, 0.0f}, 2);
        mortar = world.spawn("Mortar", {9.0f, 0.0f, 0.0f}, 2);
        if (!enemy || !spot || !traveller || !mortar)
            return false;
        trace.setName(enemy, "Enemy");
        trace.setName(spot, "Spot");
        trace.setName(traveller, "Traveller");
        trace.setName(mortar, "Mortar");
        // The order has to match the names array in list, which pairs id and name by index.
        ids = {getWorldId(enemy), getWorldId(spot), getWorldId(traveller), getWorldId(mortar)};
        return true;
    }
    void list(ScenarioTrace& trace)
    {
        listShown(trace);
        const char* names[] = {"Enemy", "Spot", "Traveller", "Mortar"};
        for (size_t i = 0; i < ids.size(); ++i) {
            // Actors can disappear while the scenario runs, so each is looked up again by its id.
            // The pointers kept from spawn may be stale by then and are not used for listing.
            CActor* actor = findActorByGuid(ids[i]);
            if (actor)
                listBuffs(trace, actor);
            else
                trace.line("  -- %s is gone", names[i]);
        }
    }

    ScopedDraw draw;
    LifeCycleWorld world;
    CActor* enemy = nullptr;
    CActor* spot = nullptr;
    CActor* traveller = nullptr;
    CActor* mortar = nullptr;
    std::vector<uint64_t> ids;
};

// Does what apply does, with a length in seconds and one integer for the buff to read; that
// integer is 0 unless the caller gives one.
void applyFor(ScenarioTrace& trace, CActor* target, const char* buff, float duration, int32_t int1 = 0)
{
    trace.line("  -- apply %s to %s for %.2f s", buff, trace.nameOf(target).c_str(), double(duration));
    ActionApplyBuff action(target, target, hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, int1, 0);
    action.mSourceActorGuid = getWorldId(target);
    action.execute(false);
}

} // namespace

void runActorLife(ScenarioTrace& trace)
{
    LifeScene scene(true);
    if (!scene.spawn(trace)) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "actorlife");
    traceFrames(trace, connection);
    scene.world.frame(kDelta);
    trace.line("host world");
    trace.line("Enemy idles, then dies");
    LifeCycleWorld::play(scene.enemy, "Actor_PlayIdle");
    // Played right after the idle with no frame between them, so the death starts on an enemy that
    // has just been told to idle.
    LifeCycleWorld::play(scene.enemy, "Standard_Death");
    applyFor(trace, scene.spot, "Buff_Spawn_Thorn_Warning", 0.4f, 2);
    CBuff* teleported = nullptr;
    applyFor(trace, scene.traveller, "Buff_Portal_ActorTeleported", -1.0f);
    // Looked up right after the buff is applied, while it is known to be the one just added. Null
    // means it did not take, and the early removal below is then left out.
    teleported = LifeCycleWorld::buffOf(scene.traveller, "Buff_Portal_ActorTeleported");
    applyFor(trace, scene.mortar, "Buff_MortarMarker", 1.0f);
    scene.list(trace);
    // 60 frames are 6.0 s: enough for the 0.4 s warning, the 1.0 s marker and the 2.4 s wait of
    // the death, with time left for what follows it.
    for (int frame = 0; frame < 60; ++frame) {
        scene.world.frame(kDelta);
        // Frame 2 is the third step of this loop, 0.3 s after the buff was applied. The pointer is
        // read again here, so the buff has to last at least that long. The cancel comes after the
        // step and before the listing, so this frame's lines already show its result.
        if (frame == 2 && teleported) {
            trace.line("  -- the teleport effect is removed early");
            ActionCancelBuff(scene.traveller, getWorldId(teleported)).execute(false);
        }
        trace.line("frame at %.1f s", double(getWorldTime()));
        scene.list(trace);
    }
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayActorLife(ScenarioTrace& trace, const std::string& recorded)
{
    LifeScene scene(false);
    replayInto(scene, trace, recorded);
}

} // namespace Kiv::Testing

// ---- teleports

namespace Kiv::Testing {

namespace {

// The smoke bomb's two draws: x + 1.0 (u = 0.75) and z - 1.0 (u = 0.25).
int gTeleportDraw = 0;
// Even draws give 0x60000000 of 0x80000000, which is 0.75, and odd draws give 0.25. The pairing
// rests on the count: one extra draw from anywhere else would swap the x and z offsets.
int teleportDraw() { return (gTeleportDraw++ % 2) == 0 ? 0x60000000 : 0x20000000; }

// Camera and hero get all three teleports, so either could play any of them.
TestActor jumper(const char* name)
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Camera_QuietTeleport", "Hero_SmokeBombTeleport", "Hero_TutorialTeleport"}) {
        TestAbility entry(ability);
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// Its address is registered with the event bus, so a scene has to stay where it was built until
// its destructor has unsubscribed it.
struct TeleportScene {
    TeleportScene(ScenarioTrace& trace, bool host)
        : world({jumper("Camera"), jumper("Hero")}, {}, host), mTrace(trace)
    {
        // The counter is global and survives a scene. Starting it at 0 makes the host run and the
        // replay both begin with the x draw.
        gTeleportDraw = 0;
        Kiv::Base::setRandomSource(&teleportDraw);
        Kiv::Base::gGameEventBus.subscribe(this, ActionTeleport::kEventOnActorTeleport, &onTeleport);
    }
    ~TeleportScene()
    {
        // The destructor's body runs before the members go, so the bus lets go of the scene and
        // the navigation is destroyed while the world still exists.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        Kiv::Base::setRandomSource(nullptr);
        if (navigation)
            NavigationManager::destroy();
    }

    bool spawn(ScenarioTrace& trace)
    {
        if (!world.ready())
            return false;
        // The level has to exist before setSpread is called, as the spread is kept in the live
        // level's memory.
        spawnComponent(CLevel::sTypeIndex, nullptr);
        camera = world.spawn("Camera", {1.0f, 0.0f, 1.0f}, 1);
        hero = world.spawn("Hero", {-4.0f, 0.0f, 6.0f}, 1);
        if (!camera || !hero)
            return false;
        trace.setName(camera, "Camera");
        trace.setName(hero, "Hero");
        navigation = NavigationManager::create();
        NavMeshBuilder builder;
        // The floor reaches from -20 to 20 on both axes, which takes in the hero's start at (-4,
        // 6) and both of the hero's targets.
        builder.addFloor(-20.0f, -20.0f, 20.0f, 20.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        // addNavMesh answers 0 on success, so any other value ends the spawn. The destructor still
        // destroys the navigation in that case, because the pointer is already set.
        if (!navigation || navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())) != 0)
            return false;
        auto* controller =
            static_cast<MovementController*>(createComponent(hero, CMovementControllerAuthoritative::sTypeIndex));
        if (!controller)
            return false;
        // The slot has to be the one filled by addNavMesh above; with another number the hero
        // would not be tied to this floor.
        controller->setNavMeshSlot(0);
        return true;
    }
    // Where each teleport lands, and the facing it gives.
    static void onTeleport(void* self, CActor* actor, const Kiv::Math::Vector3* position,
                           const Kiv::Math::Vector3*, double)
    {
        // The bus hands back the pointer given to subscribe. The landing point comes from the
        // event, while the facing is read from the actor at the moment of the call.
        auto* scene = static_cast<TeleportScene*>(self);
        const Kiv::Math::Vector3 f = actor->getForward();
        scene->mTrace.line("  -- %s lands at (%.2f, %.2f) facing (%.3f, %.3f)", scene->mTrace.nameOf(actor).c_str(),
                           double(position->x), double(position->z), double(f.x), double(f.z));
    }
    void list(ScenarioTrace& trace)
    {
        listShown(trace);
        for (CActor* actor : {camera, hero})
            listBuffs(trace, actor);
    }
    void playAt(ScenarioTrace& trace, CActor* actor, const char* ability, const Kiv::Math::Vector3& target)
    {
        trace.line("%s plays %s at (%.1f, %.1f)", trace.nameOf(actor).c_str(), ability, double(target.x),
                   double(target.z));
        // An actor without an ability set has its line printed but plays nothing.
        if (CAbilitySet* set = LifeCycleWorld::abilitiesOf(actor))
            set->playAtPosition(hashFnv1a(ability), target, true, 0, 0.0f);
    }

    LifeCycleWorld world;
    ScenarioTrace& mTrace;
    NavigationManager* navigation = nullptr;
    CActor* camera = nullptr;
    CActor* hero = nullptr;
};

// Copies the float's bytes into the level memory slot the ability's spread is kept in. With no
// live level, or no slot, the call does nothing.
void setSpread(float value)
{
    if (BehaviorMemory* memory = CLevel::findLiveMemory())
        if (void* slot = memory->find(Kiv::Solvane::CommonAbilities::kSpreadValue, true))
            std::memcpy(slot, &value, sizeof value);
}

} // namespace

void runTeleports(ScenarioTrace& trace)
{
    TeleportScene scene(trace, true);
    if (!scene.spawn(trace)) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "teleports");
    traceFrames(trace, connection);
    scene.world.frame(kDelta);
    trace.line("host world");
    namespace AH = ActorHelpers;
    // Set after the early return above, so that path has nothing to undo. The normal path clears
    // it again before the end, since the registration does not belong to the scene.
    AH::setLocalPlayerActor(scene.hero, 0, AH::kNoPlayerIndex);
    // Both passes aim at the same point and the camera is not put back between them, so the second
    // teleport starts from where the first one left it.
    for (float spread : {5.0f, 15.0f}) {
        setSpread(spread);
        trace.line("the spread is %.1f", double(spread));
        scene.playAt(trace, scene.camera, "Camera_QuietTeleport", {10.0f, 0.0f, 20.0f});
        scene.world.frame(kDelta);
        scene.list(trace);
    }
    // By the two fixed draws, (5, 5) becomes (6, 4), provided an even number of draws was made
    // before this one.
    scene.playAt(trace, scene.hero, "Hero_SmokeBombTeleport", {5.0f, 0.0f, 5.0f});
    for (int i = 0; i < 4; ++i) {
        scene.world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        scene.list(trace);
    }
    scene.playAt(trace, scene.hero, "Hero_TutorialTeleport", {-2.0f, 0.0f, -2.0f});
    for (int i = 0; i < 3; ++i) {
        scene.world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        scene.list(trace);
    }
    AH::clearLocalPlayers();
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayTeleports(ScenarioTrace& trace, const std::string& recorded)
{
    // Builds the same level, floor and controller as the host, but sets neither the spread nor a
    // local player. Where the actors land has to come from the recorded frames.
    TeleportScene scene(trace, false);
    replayInto(scene, trace, recorded);
}

} // namespace Kiv::Testing
