// The GlintCrown, the GrimVelk arrival and exit, the training dummy and the
// feral rat on a host with one remote peer, frame by frame on the fake
// clock (0.05 s frames) with seeded draws. Positions, health, attributes,
// buffs, the presentation lines and every frame the peer receives are
// printed. The replays feed those frames to the peer's client world and
// send nothing back.
#include "Common/Behaviors/SharedBuffs/BeamShieldBuffs.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;

// Seconds per frame. A step count in the runs below turns into time by this factor: 20 frames are
// 1.0 s, 12 frames are 0.6 s. Another value would move the step lists off the moments their trace
// lines name.
constexpr float kDelta = 0.05f;
// Used by the run and by its replay. runScene hands it to SeededDraws and the replay passes it to
// replayStage, so the two have to stay on the same constant.
constexpr uint32_t kGlintSeed = 0x6c17;
constexpr uint32_t kFamiliesSeed = 0x9f11;
// Frames the Scene destructor adds after a body has finished, 40 x 0.05 = 2.0 s. The replays get
// the same number, so both sides agree on the length of the tail.
constexpr uint32_t kRunOnFrames = 40;

// Both the run and the replay call this function, so the host's stage and the peer's are set up
// from one list. The abilities the run plays are all named here; one played by a name missing from
// the list would not be among those the stage was told to build.
StageOptions glintOptions()
{
    StageOptions options;
    options.mAbilities = {"GC_DualSword_Spawn",          "GC_DualSword_Death",
                          "GC_DualSword_Reboot",         "GC_Attack_Barrage",
                          "GC_DualSword_Attack_Swipe",   "GC_DualSword_Attack_DashAttack"};
    options.mBuffs = {"GC_DualSword_RebootWatch", "GC_DualSword_Rebooting", "Buff_Engaged", "Buff_IncreaseStance",
                      "Buff_Thornkeep_ExplosiveMarker", "Buff_Immovable"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The second elite's birth scale is part of the setup and not a later call, because the run
// compares it with a fighter whose scale is changed by setScale after its abilities exist.
StageOptions familiesOptions()
{
    StageOptions options;
    options.mAbilities = {"GrimVelk_Spawn_Standard_Normal",
                          "GrimVelk_Spawn_Standard_Powerful",
                          "GracefulDespawn_Frog",
                          "Dummy_Hit_Reaction",
                          "FeralRat_Attack_Melee",
                          "FeralRat_Attack_Headbutt_Pursue",
                          "FeralRat_Attack_Headbutt_Lunge"};
    // The spawn's buffs, then the dummy's and the rat's and the protections
    // they hold.
    options.mBuffs = {"Buff_HideMesh",           "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration",
                      "Buff_Intangibility",      "Buff_HidePlaque",             "Buff_Spawn_GrimVelk_Warning",
                      "Buff_Engaged",            "Buff_Dummy_Hit_Reaction",     "Buff_Immovable",
                      "Buff_Undying",            "Buff_Undying_Internal",       "Buff_Feral_Headbutt_Pursuer"};
    // The second elite is a GrimVelk born large, as the mini-boss frogs are.
    options.mBodyScales[kElite2] = 1.4f;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

constexpr uint32_t kRatSeed = 0x2a75;
constexpr uint32_t kNibbotSeed = 0x1b07;

// The three bites are the tiers that runRatBasics compares, and the attack-speed buff is the one
// it stacks four times to shorten a bite.
StageOptions ratOptions()
{
    StageOptions options;
    options.mAbilities = {"Rat_Spawn", "GracefulDespawn_Rat", "Rat_Death", "Rat_Attack_Melee_Feral",
                          "Rat_Attack_Melee_Rabid", "Rat_Attack_Melee_Carrier"};
    options.mBuffs = {"Buff_Intangibility", "Buff_HidePlaque", "Buff_Engaged", "Buff_Increase_AttackSpeed"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

StageOptions nibbotOptions()
{
    StageOptions options;
    options.mAbilities = {"Nibbots_Spawn",          "Nibbots_Spawn_Shielded",       "Nibbots_Spawn_Artillery",
                          "Nibbots_Spawn_MiniMine", "Nibbots_Spawn_MegaMine",       "GracefulDespawn_Nibbot",
                          "Nibbots_Attack_Default", "Nibbots_Death",                "Nibbot_SelfDestruct_NotReally",
                          "Nibbot_SelfDestruct_MiniMine"};
    options.mBuffs = {"Buff_IncreaseStance",         "Buff_Intangibility",       "Buff_HidePlaque",
                      "Buff_Quellsyn_ShieldForward", "Buff_Quellsyn_Artillery",  "Buff_Quellsyn_Mine",
                      "Buff_Engaged",                "Buff_Quellsyn_SelfDestructWarning", "Buff_Immovable",
                      "Buff_AOE_Quellsyn_SelfDestruct_Default"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The self-destructs' blast zones are the shipped area records, found
    // when their abilities are built.
    options.mShippedDocuments = {"build://Definitions/Effects/Lightning.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

constexpr uint32_t kAxeSeed = 0x4a8e;
constexpr uint32_t kSoldierSeed = 0x55c1;

StageOptions axeOptions()
{
    StageOptions options;
    options.mAbilities = {"Axe_Boomeraxe"};
    options.mBuffs = {"Buff_Increase_AttackSpeed"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // A wall across the throw's line, 6 ahead of the second row.
    options.mWalls = {{-20.0f, 10.0f, 20.0f, 10.0f}};
    return options;
}

StageOptions soldierOptions()
{
    StageOptions options;
    options.mAbilities = {"Quellsyn_Spawn_SuperSoldier", "GracefulDespawn_SuperSoldier"};
    options.mBuffs = {"Buff_HideMesh",   "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration",
                      "Buff_Intangibility", "Buff_HidePlaque",          "Buff_Spawn_Quellsyn_Warning"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The scale the fixture writes to the fighters' tuning row. The arrival reads it when it is
    // built, so the run rebuilds that ability before it plays it.
    options.mTuningScale = 1.3f;
    return options;
}

// A null actor is printed at (0.00 0.00) with scale 0.00, so a fighter that is gone still gets its
// line. Height is left out; traceFloorPlace prints it for the raised floor.
void tracePlace(ScenarioTrace& trace, const char* label, CActor* actor)
{
    const Kiv::Math::Vector3 p = actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    trace.line("  %s at (%.2f %.2f) scale %.2f", label, double(p.x), double(p.z), double(actor ? actor->mScale : 0.0f));
}

// Puts the x component of each listed attribute on one line, in the order of the list. A null
// actor reads as 0.00, the same as a value of zero, so the runs that destroy an enemy also test
// what stage.enemy() returns.
void traceAttributes(ScenarioTrace& trace, const char* label, CActor* actor, std::initializer_list<uint32_t> indices)
{
    std::string line = std::string("  ") + label + " attributes";
    for (uint32_t index : indices) {
        // 48 bytes hold an index of ten digits and an ordinary attribute value. snprintf cuts a
        // longer text at the buffer's end and still terminates it.
        char part[48];
        std::snprintf(part, sizeof part, " %u=%.2f", index, double(actor ? getAttributeVector(actor, index).x : 0.0f));
        line += part;
    }
    trace.line("%s", line.c_str());
}

// frame refers to the scene's own counter and rises before it is used, so the first frame of a
// scene is 1 and the numbers go on across calls: one frame and then twenty leave it at 21.
void runFrames(Stage& stage, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
    }
}

// Writes the base value through an action that is executed before the function returns. By the
// runs' own trace lines, index 0 is health and 1 its maximum, 18 is barrier and 19 its maximum, 24
// is attack, 26 special attack, 28 area and 29 special area.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(actor, ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// Applies the buff once, named by its hash, with an empty first reference and the actor as the
// second. Stacks come from repeated calls: a loop of three gives the three attack-speed stacks a
// trace line speaks of. ActionCancelBuff with the same hash is how the runs take a buff off again.
void applyLasting(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

// The owner lobs the shot at the point through the game's fire action,
// handing it the height value its flight lasts.
void lob(CActor* owner, const char* shot, const Kiv::Math::Vector3& at, float flight)
{
    // The last argument is what sets this apart from fireAt, which passes 0.0f there. For these
    // arcs it is the time to the target: 1.2 makes a flight of 24 frames whatever the distance.
    ActionFireProjectile fire(getWorldId(owner), getWorldId(owner), hashFnv1a(shot), 0, 0, 0, nullptr, 0, 0.0f,
                              flight);
    fire.setTargetLocation(at);
    fire.execute(false);
}

void traceShotOf(ScenarioTrace& trace, CActor* owner)
{
    // Stops at the first live shot whose owner is this actor. With several in flight the others
    // stay unseen; traceShots lists them all.
    CShot* shot = findLiveInstance<CShot>([owner](CShot& candidate) { return candidate.getOwner() == owner; });
    if (!shot) {
        trace.line("  no shot in flight");
        return;
    }
    const Kiv::Math::Vector3 p = shot->getPosition();
    trace.line("  shot at (%.2f %.2f %.2f)", double(p.x), double(p.y), double(p.z));
}

// Deals a blow without an ability, so a case can place it between two chosen frames. The line
// shows the amount asked for beside the amount in the outcome's record, which makes any change on
// the way visible, and then whether the hit was dispatched.
void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  hit for %.2f: dealt %.2f, dispatched %d", double(amount), double(outcome.mRecord.amount()),
               int(outcome.mbDispatched));
}

// The scene's frame: host world, its peer, the frame counter.
struct Scene {
    // The order counts. A stage that is not ready ends the constructor with presentation and watch
    // still null, and runScene then skips the body. The peer is attached before the tiers are
    // applied and before the first frame, so it is there for both. After run(1) the body starts
    // with frame at 1.
    Scene(ScenarioTrace& trace, const StageOptions& options, const char* name) : stage(options), mTrace(trace)
    {
        trace.line("host world");
        if (!stage.ready()) {
            trace.line("stage could not be built");
            return;
        }
        stage.nameActors(trace);
        presentation = std::make_unique<Stage::PresentationTrace>(trace);
        watch = std::make_unique<ScenarioWatch>(trace);
        watchPeer(trace, remote, name, stage.hero());
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        run(1);
    }
    // Runs before any member is destroyed, so the stage, the watch and the remote are still there
    // for the closing frames. The test mirrors the constructor's: without a ready stage the watch
    // is null and run() would go through it.
    ~Scene()
    {
        if (!stage.ready())
            return;
        mTrace.line("the clock runs on");
        // Lets shots, zones and buffs that the body left behind play on for 2.0 s before the final
        // state is printed.
        run(kRunOnFrames);
        mTrace.line("host state");
        traceState(mTrace, stage);
        mTrace.line("connection %d received %zu packets", int(remote.id()), remote.count());
        // Removes the peers while remote still exists; that member is destroyed when this body has
        // ended.
        PeerInfoManager::removeAll();
    }
    void run(uint32_t frames) { runFrames(stage, *watch, frame, frames); }
    // Starts an ability and runs its frames in one go, for cases with nothing to look at in
    // between. Where moments on the way matter, the runs call Stage::play and then step
    // themselves. A null target is passed on as it is, which is how the bad-input cases are made.
    void play(CActor* enemy, const char* name, CActor* target, uint32_t frames)
    {
        Stage::play(enemy, name, target);
        run(frames);
    }

    // Members are destroyed in reverse order: the remote goes before the watch and the
    // presentation trace, and the stage goes last. Declared below them, the stage would be gone
    // while they still exist.
    Stage stage;
    std::unique_ptr<Stage::PresentationTrace> presentation;
    std::unique_ptr<ScenarioWatch> watch;
    RecordingConnection remote;
    // Counts from the start of the scene, not of an ability. The time within a case follows from
    // its step list, not from the number printed after "at frame".
    uint32_t frame = 0;

private:
    ScenarioTrace& mTrace;
};

// The common frame of the runs. The clock, the type registration, both roles and the seeded draws
// are in place before the Scene is made, because the stage and its abilities are built in the
// Scene's constructor. The body gets the scene by reference and may assume that the stage is
// ready.
template <class Body>
void runScene(ScenarioTrace& trace, const StageOptions& options, const char* name, uint32_t seed, Body body)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    SeededDraws draws(seed);
    {
        // The inner block ends the scene before the roles are taken back. Its destructor still
        // runs 40 frames, and these must run as the host and on the seeded draws like the rest.
        Scene scene(trace, options, name);
        if (scene.stage.ready())
            body(scene);
    }
    // Comes after the stage is gone. The players and the two roles are state outside the scene, so
    // a scenario that left them set would hand them to the next one.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
}

} // namespace

void runGlintCrown(ScenarioTrace& trace)
{
    runScene(trace, glintOptions(), "glintcrown", kGlintSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* robot = stage.enemy(kPlain);
        // The timelines are printed before an attribute is set or an ability played, so the
        // listing shows them as the stage built them.
        for (const char* name : {"GC_DualSword_Spawn", "GC_DualSword_Death", "GC_DualSword_Reboot",
                                 "GC_DualSword_Attack_Swipe", "GC_DualSword_Attack_DashAttack", "GC_Attack_Barrage"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(robot, name));
        }
        trace.line("the robot's attributes: barrier 20 of 50, attack 7, special 5, area 2.5, special area 3");
        // The maximum of 50 goes in before the current 20. The values all differ, so a figure in
        // the trace can be led back to its attribute: the dash attack's strike for 7 is the attack
        // value.
        setBase(robot, 19, 50.0f);
        setBase(robot, 18, 20.0f);
        setBase(robot, 24, 7.0f);
        setBase(robot, 26, 5.0f);
        setBase(robot, 28, 2.5f);
        setBase(robot, 29, 3.0f);
        // Goes on with the barrier at 20. The first hit of 5 therefore leaves 15, and emptying the
        // barrier is a separate, later case.
        applyLasting(robot, "GC_DualSword_RebootWatch");
        scene.run(1);
        traceAttributes(trace, "robot", robot, {18, 19, 24, 26, 28, 29});

        trace.line("a hit leaving barrier: nothing");
        hit(trace, hero, robot, 5.0f);
        scene.run(2);
        traceAttributes(trace, "robot", robot, {0, 18});
        traceState(trace, stage);
        trace.line("the robot swipes; a hit empties the barrier mid-swipe");
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(robot, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(robot, "GC_DualSword_Attack_Swipe", hero, 6);
        // A barrier of 3 and a hit for 3 meet at exactly 0, with no excess left for health. The
        // swipe is 6 frames or 0.3 s old at this moment, so the barrier empties while it is under
        // way.
        setBase(robot, 18, 3.0f);
        hit(trace, hero, robot, 3.0f);
        scene.run(2);
        traceAttributes(trace, "robot", robot, {0, 18});
        traceState(trace, stage);
        trace.line("a hit during the reboot queues nothing");
        hit(trace, hero, robot, 2.0f);
        // Looks after 40, 40 and 12 frames follow the barrier for 4.6 s, through the reboot and
        // past it, after a hit that came in the middle of it.
        scene.run(40);
        traceState(trace, stage);
        scene.run(40);
        traceAttributes(trace, "robot", robot, {18});
        scene.run(12);
        traceAttributes(trace, "robot", robot, {18});
        traceState(trace, stage);

        trace.line("the swipe at the hero 1.5 ahead");
        scene.play(robot, "GC_DualSword_Attack_Swipe", hero, 34);
        traceState(trace, stage);

        // The robot dashes from 12 down z at 1.5 s and ends at 3.0; the
        // shot rides with it until 1.8 s, and the strike at 1.7 s, mid-dash
        // with the robot at 7.0, takes a circle of radius 2.5 centred 1.5
        // ahead of it (at 5.5).
        const auto dashAt = [&](const Kiv::Math::Vector3& heroAt, CActor* target) {
            // Health and places are set anew, so the two calls do not affect each other. The robot
            // starts at z 12 in both. A hero at z 9 is in the shot's path, while the strike
            // centred at 5.5 with radius 2.5 ends at z 8.0 and misses him, which leaves the shot's
            // 12 alone.
            setBase(hero, 0, 100.0f);
            Stage::place(hero, heroAt, {0.0f, 0.0f, 1.0f});
            Stage::place(robot, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
            scene.play(robot, "GC_DualSword_Attack_DashAttack", target, 29);
            // One frame at a time through the part that matters: 30 x 0.05 is 1.50 s, the start of
            // the dash; 34 gives 1.70 s, the strike; 36 gives 1.80 s, the end of the shot's ride.
            for (uint32_t i = 30; i <= 36; ++i) {
                scene.run(1);
                trace.line("  at %.2f s robot at z %.2f, hero health %.2f", double(i) * double(kDelta),
                           double(robot->getPosition().z), double(getAttributeVector(hero, 0).x));
            }
            scene.run(10);
            trace.line("  at 2.35 s");
            tracePlace(trace, "robot", robot);
            traceState(trace, stage);
        };
        trace.line("the dash attack: the shot riding with the dash hits the hero in its path, once, for 12");
        dashAt({0.0f, 0.0f, 9.0f}, hero);
        trace.line("the dash attack at the first elite at the origin: the strike 0.2 s into the dash hits the hero");
        trace.line("  2.0 beside the path for 7, and the shot passes it by");
        CActor* mark = stage.enemy(kElite1);
        Stage::place(mark, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The hero stands 2.0 to the side of the strike's centre at z 5.5, inside its radius of
        // 2.5 but off the shot's line. The loss of 7 here is the strike's alone.
        dashAt({2.0f, 0.0f, 5.5f}, mark);
        Stage::place(mark, {0.75f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

        trace.line("the barrage at the hero 6 away");
        Stage::place(robot, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(robot, "GC_Attack_Barrage", hero, 80);
        traceState(trace, stage);

        trace.line("a robot at the stage's default attributes (area 0.0) swipes the hero beside it: radius 0.0 hits nothing");
        // This fighter keeps the attributes the stage gave it, while the plain robot had its area
        // set to 2.5. It stands just as close to the hero, so the radius and not the distance
        // decides the result.
        CActor* bare = stage.enemy(kNonElite);
        Stage::place(bare, {0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.0f});
        scene.play(bare, "GC_DualSword_Attack_Swipe", hero, 34);
        traceState(trace, stage);

        trace.line("bad input: a dash attack and a barrage without a target");
        scene.play(stage.enemy(kElite1), "GC_DualSword_Attack_DashAttack", nullptr, 50);
        scene.play(stage.enemy(kElite2), "GC_Attack_Barrage", nullptr, 60);
        traceState(trace, stage);

        trace.line("the robot's death");
        scene.play(stage.enemy(kElite2), "GC_DualSword_Death", nullptr, 2);
        // Asks the stage again instead of keeping a pointer from before the death. A null answer
        // means the actor is gone, which an old pointer could not tell.
        trace.line("  second elite %s", stage.enemy(kElite2) ? "stays" : "is gone");
    });
}

void replayGlintCrown(ScenarioTrace& trace, const std::string& frames)
{
    // The options, seed, frame length and number of closing frames have to be those of
    // runGlintCrown, or the peer's world would be built or timed differently from the host that
    // recorded the frames.
    replayStage(trace, frames, glintOptions(), kGlintSeed, kDelta, kRunOnFrames);
}

void runGrimVelkDummyRat(ScenarioTrace& trace)
{
    runScene(trace, familiesOptions(), "grimvelk-dummy-rat", kFamiliesSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* frog = stage.enemy(kPlain);
        for (const char* name : {"GrimVelk_Spawn_Standard_Normal", "GracefulDespawn_Frog", "Dummy_Hit_Reaction",
                                 "FeralRat_Attack_Melee", "FeralRat_Attack_Headbutt_Pursue",
                                 "FeralRat_Attack_Headbutt_Lunge"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(frog, name));
        }

        trace.line("the GrimVelk spawn");
        Stage::play(frog, "GrimVelk_Spawn_Standard_Normal", nullptr);
        // The steps add up to 1, 21, 29, 37 and 39 frames, so the looks fall at 0.05, 1.05, 1.45,
        // 1.85 and 1.95 s of the spawn.
        for (uint32_t frames : {1u, 20u, 8u, 8u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "frog", frog);
            traceState(trace, stage);
        }
        trace.line("a GrimVelk born at scale 1.4 grows back to 1.4");
        CActor* born = stage.enemy(kElite2);
        tracePlace(trace, "big frog", born);
        // Two frames, a look and then 38 more make 2.0 s. This fighter had its scale of 1.4 from
        // familiesOptions, before its abilities were built.
        scene.play(born, "GrimVelk_Spawn_Standard_Powerful", nullptr, 2);
        tracePlace(trace, "big frog", born);
        scene.run(38);
        tracePlace(trace, "big frog", born);
        trace.line("a fighter rescaled after its birth: the spawn keeps the scale it was built with");
        CActor* big = stage.enemy(kNonElite);
        // Here the scale changes after the stage has built the spawn. It is the same ability and
        // again 40 frames, so the final scale can be compared directly with that of the fighter
        // born large.
        big->setScale(1.4f);
        scene.play(big, "GrimVelk_Spawn_Standard_Powerful", nullptr, 40);
        tracePlace(trace, "rescaled frog", big);

        trace.line("the graceful despawn");
        CActor* leaver = stage.enemy(kElite2);
        scene.play(leaver, "GracefulDespawn_Frog", nullptr, 60);
        traceState(trace, stage);
        trace.line("  second elite %s", stage.enemy(kElite2) ? "stays" : "is gone");
        // The first look comes at 60 frames or 3.0 s, this one at 89 frames or 4.45 s. The elite
        // is looked up both times, so the trace shows whether it was removed in between.
        scene.run(29);
        trace.line("  second elite %s", stage.enemy(kElite2) ? "stays" : "is gone");

        trace.line("ooze lobbed 6 ahead with a 1.0 s flight: the high arc, then the low one");
        const Kiv::Math::Vector3 splash = Kiv::Math::Vector3{-2.25f, 0.0f, 8.5f};
        for (const char* ooze : {"GrimVelks_Ooze_Shot", "GrimVelks_Ooze_Shot_Low"}) {
            trace.line("  %s", ooze);
            // A flight of 1.0 s is 20 frames. Four looks 5 frames apart see the ooze at 0.25, 0.5,
            // 0.75 and 1.0 s, and the one after 4 more frames is at 1.2 s, past the end of the
            // flight.
            lob(frog, ooze, splash, 1.0f);
            for (uint32_t step = 0; step < 4; ++step) {
                scene.run(5);
                traceShotOf(trace, frog);
            }
            scene.run(4);
            traceShotOf(trace, frog);
        }
        trace.line("an ooze whose 4.0 s flight outlasts its 3.0 s life ends without landing");
        lob(frog, "GrimVelks_Ooze_Shot", splash, 4.0f);
        // 59 frames are 2.95 s, just before the shot's 3.0 s life runs out, and 3 more make 3.1 s,
        // just after. The flight of 4.0 s is not finished by then, so the shot ends in the air.
        scene.run(59);
        traceShotOf(trace, frog);
        scene.run(3);
        traceShotOf(trace, frog);

        trace.line("the training dummy");
        CActor* dummy = stage.enemy(kElite1);
        // Stays on through all the dummy's cases, from the refill to the killing blow, until it is
        // cancelled by name at their end.
        applyLasting(dummy, "Buff_Dummy_Hit_Reaction");
        scene.run(1);
        traceState(trace, stage);
        hit(trace, hero, dummy, 5.0f);
        // The second hit of the same size comes 4 frames or 0.2 s after the first, so the trace
        // shows how a reaction that has just begun takes another blow.
        scene.run(4);
        hit(trace, hero, dummy, 5.0f);
        scene.run(2);
        traceState(trace, stage);
        trace.line("  health 40 of 100 is back to full at the next tick");
        // The maximum is fixed at 100 before health is set to 40, which gives "full" a known
        // value. The 21 frames that follow are 1.05 s.
        setBase(dummy, 1, 100.0f);
        setBase(dummy, 0, 40.0f);
        traceAttributes(trace, "dummy", dummy, {0, 1});
        scene.run(21);
        traceAttributes(trace, "dummy", dummy, {0, 1});
        trace.line("  a killing blow leaves it standing at 1.0");
        // 500 is five times the dummy's maximum of 100, so no part of the outcome is due to a weak
        // blow: what keeps it at 1.0 is the protection it holds.
        hit(trace, hero, dummy, 500.0f);
        scene.run(2);
        traceAttributes(trace, "dummy", dummy, {0, 1});
        traceState(trace, stage);
        trace.line("  a hit on the dummy at health 0.0 plays no sound and queues no reaction");
        // Written directly, because a hit would not get it there: the killing blow of the case
        // before left 1.0.
        setBase(dummy, 0, 0.0f);
        hit(trace, hero, dummy, 5.0f);
        scene.run(2);
        traceAttributes(trace, "dummy", dummy, {0, 1});
        traceState(trace, stage);
        trace.line("  the next tick refills it");
        scene.run(20);
        traceAttributes(trace, "dummy", dummy, {0, 1});
        trace.line("  the buff applied again adds no second stack");
        // traceState prints the buffs, so a second stack would show in the state that follows.
        applyLasting(dummy, "Buff_Dummy_Hit_Reaction");
        scene.run(1);
        traceState(trace, stage);
        trace.line("  removed, it takes the immovable and undying buffs with it");
        // Names the reaction buff alone. That the two protecting buffs are missing from the state
        // one frame later shows that they leave together with it.
        ActionCancelBuff(ActorReference(dummy), hashFnv1a("Buff_Dummy_Hit_Reaction")).execute(false);
        scene.run(1);
        traceState(trace, stage);

        trace.line("the feral rat bites the hero 1.2 away");
        CActor* rat = stage.enemy(kNonElite);
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(rat, {0.0f, 0.0f, 1.2f}, {0.0f, 0.0f, -1.0f});
        scene.play(rat, "FeralRat_Attack_Melee", hero, 20);
        tracePlace(trace, "rat", rat);
        traceState(trace, stage);

        trace.line("the rat pursues the hero 10 away, then headbutts");
        Stage::place(rat, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(rat, "FeralRat_Attack_Headbutt_Pursue", hero);
        // The steps add up to 27, 37, 47, 52, 57 and 77 frames. From 2.35 s to 2.85 s the looks
        // are 0.25 s apart, closer than before and after, to follow the rat from the chase into
        // the headbutt.
        for (uint32_t frames : {27u, 10u, 10u, 5u, 5u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "rat", rat);
            traceState(trace, stage);
        }

        trace.line("a hit on the rat chasing the hero drops its pursuer at once");
        Stage::place(rat, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(rat, "FeralRat_Attack_Headbutt_Pursue", hero, 28);
        traceState(trace, stage);
        // The state is printed directly before and after this hit with no frame between. The
        // pursuer's end therefore comes from the hit itself and not from a later update.
        hit(trace, hero, rat, 1.0f);
        traceState(trace, stage);
        scene.run(40);

        trace.line("bad input: a pursuit without a target");
        scene.play(rat, "FeralRat_Attack_Headbutt_Pursue", nullptr, 60);
        traceState(trace, stage);

        trace.line("bad input: the first elite, pursued, is gone mid-chase; the rat lunges where it was aimed");
        CActor* quarry = stage.enemy(kElite1);
        Stage::place(quarry, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(rat, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        // The quarry is destroyed 32 frames or 1.6 s into the chase. Its world id is read while it
        // still exists, and the pointer is not used after that.
        scene.play(rat, "FeralRat_Attack_Headbutt_Pursue", quarry, 32);
        tracePlace(trace, "rat", rat);
        ActionActorDestroy(getWorldId(quarry), true).execute(false);
        scene.run(40);
        tracePlace(trace, "rat", rat);
        traceState(trace, stage);
    });
}

void replayGrimVelkDummyRat(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, familiesOptions(), kFamiliesSeed, kDelta, kRunOnFrames);
}

void runRatBasics(ScenarioTrace& trace)
{
    runScene(trace, ratOptions(), "rat-basics", kRatSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* rat = stage.enemy(kPlain);
        for (const char* name : {"Rat_Spawn", "GracefulDespawn_Rat", "Rat_Death", "Rat_Attack_Melee_Feral"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(rat, name), true);
        }

        trace.line("the spawn: locked, then free after 1.0 s");
        Stage::play(rat, "Rat_Spawn", nullptr);
        // Looks at 1, 19 and 21 frames. 0.95 s and 1.05 s lie on either side of the release at 1.0
        // s, so the state is seen both locked and free.
        for (uint32_t frames : {1u, 18u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceState(trace, stage);
        }

        // Each tier hops its distance and bites its damage in a 60-degree
        // cone of its range; a fighter of the rat's own team in the cone is
        // never hit.
        const struct {
            const char* mpBite;
            // The hero's distance from where the rat starts, not the bite's own range: the rat
            // hops forward before it bites, so the feral rat's 2.2 is measured from a place it has
            // left by then.
            float mReach;
        } bites[] = {{"Rat_Attack_Melee_Feral", 2.2f}, {"Rat_Attack_Melee_Rabid", 3.2f},
                     {"Rat_Attack_Melee_Carrier", 4.2f}};
        CActor* friendOfRat = stage.enemy(kElite2);
        for (const auto& bite : bites) {
            trace.line("%s at the hero %.1f ahead (just inside its reach after the hop), a fellow rat beside it",
                       bite.mpBite, double(bite.mReach));
            // Both possible victims are back at 100 before each bite, so a loss in the trace
            // belongs to that bite alone.
            setBase(hero, 0, 100.0f);
            setBase(friendOfRat, 0, 100.0f);
            Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(hero, {0.0f, 0.0f, bite.mReach}, {0.0f, 0.0f, -1.0f});
            // 0.3 aside and 1.0 ahead is about 17 degrees off the line as seen from the rat's
            // start, inside the 30 degrees to each side that a 60-degree cone covers. Its health
            // stays the same because of its team, not its place.
            Stage::place(friendOfRat, {0.3f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
            // 17 frames are 0.85 s and one more is 0.90 s. Health is printed after both, so the
            // loss is pinned to the single frame in which the bite lands.
            scene.play(rat, bite.mpBite, hero, 17);
            tracePlace(trace, "rat", rat);
            traceAttributes(trace, "hero", hero, {0});
            scene.run(1);
            traceAttributes(trace, "hero", hero, {0});
            traceAttributes(trace, "fellow rat", friendOfRat, {0});
            scene.run(12);
            tracePlace(trace, "rat", rat);
        }
        trace.line("the feral bite at a hero 4.0 ahead: out of reach, no damage");
        setBase(hero, 0, 100.0f);
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(rat, "Rat_Attack_Melee_Feral", hero, 30);
        traceAttributes(trace, "hero", hero, {0});

        // Sets a level variable by the hash of its name. The value outlives the case that sets it,
        // so each variable raised to 1 in this run is set back to 0 when its case is over.
        const auto setRun = [](const char* name, int32_t value) {
            Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value);
        };
        trace.line("four attack-speed stacks under Pacing (scale 0.48): the rabid bite lands 0.432 s in, during the "
                   "0.625 s hop");
        // By the figures in the trace lines a stack takes 0.1 off the time scale and Pacing
        // multiplies it by 0.8: 0.6 x 0.8 = 0.48. A bite that otherwise lands at 0.9 s then comes
        // at 0.9 x 0.48 = 0.432 s.
        for (int i = 0; i < 4; ++i)
            applyLasting(rat, "Buff_Increase_AttackSpeed");
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        scene.run(1);
        setBase(hero, 0, 100.0f);
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 3.2f}, {0.0f, 0.0f, -1.0f});
        Stage::play(rat, "Rat_Attack_Melee_Rabid", hero);
        // The looks end at 8, 9, 10, 14, 18 and 22 frames. The bite at 0.432 s falls between 0.40
        // and 0.45 s, and the hop's end at 0.625 s between 0.50 and 0.70 s, so the rat is seen to
        // move on after it has bitten.
        for (uint32_t frames : {8u, 1u, 1u, 4u, 4u, 4u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "rat", rat);
            traceAttributes(trace, "hero", hero, {0});
        }
        // Gives the attack another second to finish under the settings it began with, before
        // Pacing and the stacks are taken away.
        scene.run(20);
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 0);
        ActionCancelBuff(ActorReference(rat), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(1);

        trace.line("the feral bite at the hero 3.8 ahead: out of its 2.2 reach, inside it under Projection (2.86)");
        // Everything is placed alike both times, so Projection is the one difference. It stretches
        // the reach to 2.2 x 1.3 = 2.86, which takes in the hero at 3.8 once the rat has hopped.
        for (int32_t projection : {0, 1}) {
            setRun("kRogueVar_HasActivated_Shimmering_Projection", projection);
            setBase(hero, 0, 100.0f);
            Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(hero, {0.0f, 0.0f, 3.8f}, {0.0f, 0.0f, -1.0f});
            scene.play(rat, "Rat_Attack_Melee_Feral", hero, 30);
            trace.line("  Projection %d", int(projection));
            traceAttributes(trace, "hero", hero, {0});
        }
        setRun("kRogueVar_HasActivated_Shimmering_Projection", 0);

        trace.line("all four Power variables: the rabid bite deals 4 x 1.6");
        for (const char* power : {"kRogueVar_HasActivated_Shimmering_Power1", "kRogueVar_HasActivated_Shimmering_Power2",
                                  "kRogueVar_HasActivated_Shimmering_Power3", "kRogueVar_HasActivated_Shimmering_Power4"})
            setRun(power, 1);
        // Starting from 100, a bite of 4 x 1.6 = 6.4 leaves the hero at 93.6.
        setBase(hero, 0, 100.0f);
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(rat, "Rat_Attack_Melee_Rabid", hero, 30);
        traceAttributes(trace, "hero", hero, {0});
        for (const char* power : {"kRogueVar_HasActivated_Shimmering_Power1", "kRogueVar_HasActivated_Shimmering_Power2",
                                  "kRogueVar_HasActivated_Shimmering_Power3", "kRogueVar_HasActivated_Shimmering_Power4"})
            setRun(power, 0);
        scene.run(1);

        trace.line("the despawn: the rat's buffs hear it, the rat is destroyed at 1.65 s");
        CActor* leaver = stage.enemy(kNonElite);
        Stage::play(leaver, "GracefulDespawn_Rat", nullptr);
        // 1, 32 and 34 frames are 0.05, 1.60 and 1.70 s, so the removal at 1.65 s lies between the
        // last two looks. The tier is looked up again each time because the pointer cannot be used
        // after it.
        for (uint32_t frames : {1u, 31u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u: non-elite %s", scene.frame, stage.enemy(kNonElite) ? "stays" : "is gone");
        }

        trace.line("the death: intangible, lying, sinking, then destroyed");
        CActor* dying = stage.enemy(kElite1);
        Stage::play(dying, "Rat_Death", nullptr);
        scene.run(1);
        traceState(trace, stage);
        // With the first frame these steps make 121 frames or 6.05 s. The elite is looked up after
        // each step, so the line that first says "is gone" bounds the removal to within a second.
        for (uint32_t frames : {40u, 20u, 20u, 20u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u: first elite %s", scene.frame, stage.enemy(kElite1) ? "stays" : "is gone");
        }

        trace.line("bad input: a bite without a target");
        scene.play(rat, "Rat_Attack_Melee_Rabid", nullptr, 30);
        traceState(trace, stage);
    });
}

void replayRatBasics(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, ratOptions(), kRatSeed, kDelta, kRunOnFrames);
}

void runNibbotBasics(ScenarioTrace& trace)
{
    runScene(trace, nibbotOptions(), "nibbot-basics", kNibbotSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* nibbot = stage.enemy(kPlain);
        for (const char* name : {"Nibbots_Spawn", "GracefulDespawn_Nibbot", "Nibbots_Attack_Default", "Nibbots_Death"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(nibbot, name), true);
        }

        trace.line("the burrow: its three buffs go at release, 1.3 s in");
        Stage::play(nibbot, "Nibbots_Spawn", nullptr);
        // 25 frames are 1.25 s and 27 are 1.35 s, one look on each side of the release at 1.3 s.
        for (uint32_t frames : {1u, 24u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceState(trace, stage);
        }
        trace.line("the shielded burrow of the enemy team keeps the forward shield");
        // The three special burrows go to three different tiers, and the cases below rely on who
        // got which: the first elite leaves as the artillery Nibbot, the non-elite plays the
        // harmless self-destruct and the second elite the mini mine's blast.
        scene.play(stage.enemy(kNonElite), "Nibbots_Spawn_Shielded", nullptr, 30);
        traceState(trace, stage);
        trace.line("the artillery burrow ends at 1.8 s with the artillery buff");
        // 38 frames are 1.9 s, just past the end at 1.8 s, so the state shows what the burrow
        // leaves behind.
        scene.play(stage.enemy(kElite1), "Nibbots_Spawn_Artillery", nullptr, 38);
        traceState(trace, stage);
        trace.line("the mini mine's burrow");
        scene.play(stage.enemy(kElite2), "Nibbots_Spawn_MiniMine", nullptr, 32);
        traceState(trace, stage);

        trace.line("the hop: attack 4, hitbox radius 0.6; the hero 5 ahead on the hop's line");
        // Attack and area serve the hop, special attack and special area the death further down, 5
        // damage within 2.5. All four are set once here and hold for both cases, so a change to
        // one of them may show in a later part of the trace.
        setBase(nibbot, 24, 4.0f);
        setBase(nibbot, 28, 0.6f);
        setBase(nibbot, 26, 5.0f);
        setBase(nibbot, 29, 2.5f);
        setBase(hero, 0, 100.0f);
        Stage::place(nibbot, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(nibbot, "Nibbots_Attack_Default", hero);
        // After 0.5 s there is a look every 0.1 s up to 1.1 s, then at 1.3 s and 1.8 s. The
        // Nibbot's place and the hero's health are printed together, which shows how far along the
        // hop the hit comes.
        for (uint32_t frames : {10u, 2u, 2u, 2u, 2u, 2u, 2u, 4u, 10u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "nibbot", nibbot);
            traceAttributes(trace, "hero", hero, {0});
        }
        traceState(trace, stage);

        trace.line("the artillery Nibbot burrows away: its buff goes first, it is destroyed at 2.65 s");
        Stage::play(stage.enemy(kElite1), "GracefulDespawn_Nibbot", nullptr);
        // The steps add up to 1, 29, 31, 53 and 55 frames. 53 frames are 2.65 s, the moment of the
        // removal, and 55 are 2.75 s, when it is certainly past.
        for (uint32_t frames : {1u, 28u, 2u, 22u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u: first elite %s", scene.frame, stage.enemy(kElite1) ? "stays" : "is gone");
        }

        trace.line("the death: special attack 5 within 2.5; the hero 1.5 away");
        setBase(hero, 0, 100.0f);
        Stage::place(nibbot, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.0f});
        // The death ability is played by hand on a living Nibbot and without a target. The hero at
        // 1.5 is well within the special area of 2.5, so the blast has to show in his health.
        Stage::play(nibbot, "Nibbots_Death", nullptr);
        for (uint32_t frames : {1u, 20u, 8u, 4u, 4u, 6u}) {
            scene.run(frames);
            trace.line("  at frame %u: plain %s", scene.frame, stage.enemy(kPlain) ? "stays" : "is gone");
            traceAttributes(trace, "hero", hero, {0});
        }

        trace.line("the harmless self-destruct without the Mice portal");
        CActor* shielded = stage.enemy(kNonElite);
        setBase(hero, 0, 100.0f);
        // The hero is not moved and still stands 1.5 ahead of the origin from the death case. He
        // is close enough for a blast like the one before to hurt him, so health that stays at 100
        // means something.
        Stage::place(shielded, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(shielded, "Nibbot_SelfDestruct_NotReally", nullptr);
        for (uint32_t frames : {1u, 16u, 2u, 6u}) {
            scene.run(frames);
            trace.line("  at frame %u: non-elite %s", scene.frame, stage.enemy(kNonElite) ? "stays" : "is gone");
            traceAttributes(trace, "hero", hero, {0});
        }

        // The mini mine explodes whatever the portals: it warns for 0.6 to
        // 0.9 s, lays its area at the end of the warning, is hidden then and
        // goes 0.3 s later; the hero stands 1.0 away, inside the blast.
        trace.line("the mini mine's blast, the hero 1.0 away");
        CActor* mine = stage.enemy(kElite2);
        setBase(hero, 0, 100.0f);
        Stage::place(mine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(mine, "Nibbot_SelfDestruct_MiniMine", nullptr);
        // The looks at 12, 14, 16 and 18 frames cover 0.6 to 0.9 s, the span in which the warning
        // may end. 24 frames are 1.2 s, the latest moment at which the mine can go: 0.9 s of
        // warning and 0.3 s hidden.
        for (uint32_t frames : {1u, 11u, 2u, 2u, 2u, 2u, 4u, 10u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u: mini mine %s", scene.frame, stage.enemy(kElite2) ? "stays" : "is gone");
            traceAttributes(trace, "hero", hero, {0});
        }
    });
}

void replayNibbotBasics(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, nibbotOptions(), kNibbotSeed, kDelta, kRunOnFrames);
}

namespace {

void traceShots(ScenarioTrace& trace)
{
    // Every live shot, in pool order.
    findLiveInstance<CShot>([&](const CShot& shot) {
        const Kiv::Math::Vector3 p = shot.getPosition();
        trace.line("  shot %08x at (%.2f %.2f) radius %.2f", getSlotTag(&shot), double(p.x), double(p.z),
                   double(shot.getRadius()));
        // False tells the search to go on, so the callable sees each live shot. True would end it
        // at the first.
        return false;
    });
}

// The owner fires the bolt toward the point through the game's fire action.
void fireAt(CActor* owner, const char* shot, const Kiv::Math::Vector3& at)
{
    ActionFireProjectile fire(getWorldId(owner), getWorldId(owner), hashFnv1a(shot), 0, 0, 0, nullptr, 0, 0.0f, 0.0f);
    fire.setTargetLocation(at);
    fire.execute(false);
}

} // namespace

void runGrimVelkAxeBolts(ScenarioTrace& trace)
{
    runScene(trace, axeOptions(), "grimvelk-axe-bolts", kAxeSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* fighter = stage.enemy(kPlain);
        trace.line("Axe_Boomeraxe as built");
        Stage::traceTimeline(trace, Stage::ability(fighter, "Axe_Boomeraxe"), true);

        trace.line("two axes at the hero 5 ahead on their line: out 10, back at 22, each hits it going and coming");
        setBase(hero, 0, 100.0f);
        Stage::place(fighter, {0.0f, 0.0f, -12.0f}, {-1.0f, 0.0f, 0.0f});
        Stage::place(hero, {-5.0f, 0.0f, -12.0f}, {1.0f, 0.0f, 0.0f});
        Stage::play(fighter, "Axe_Boomeraxe", hero);
        // The first 16 frames are 0.8 s, the full wind-up. From 0.9 s on there is a look each 0.25
        // s up to 2.9 s, so the two losses of health can be matched with the way out and the way
        // back.
        for (uint32_t frames : {16u, 2u, 5u, 5u, 5u, 5u, 5u, 5u, 5u, 5u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
            traceAttributes(trace, "hero", hero, {0});
        }

        trace.line("an axe thrown at the wall 4 ahead turns at its next update");
        // The wall from axeOptions runs along z 10 from x -20 to 20. From z 6 it is 4 ahead, well
        // before the 10 that a free axe flies out. The hero is moved away first, so that nothing
        // but the wall is in the line.
        Stage::place(fighter, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {-8.0f, 0.0f, -12.0f}, {1.0f, 0.0f, 0.0f});
        Stage::play(fighter, "Axe_Boomeraxe", nullptr);
        for (uint32_t frames : {17u, 2u, 2u, 2u, 4u, 4u, 4u, 5u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
        }
        scene.run(40);

        trace.line("the fighter killed mid-flight: its axes detonate where they turn");
        CActor* doomed = stage.enemy(kNonElite);
        Stage::place(doomed, {0.0f, 0.0f, -4.0f}, {-1.0f, 0.0f, 0.0f});
        Stage::play(doomed, "Axe_Boomeraxe", nullptr);
        // 20 frames are 1.0 s, 0.2 s after the wind-up, so the axes are in the air when their
        // owner goes. doomed is not used after the destroy action has read its id.
        scene.run(20);
        traceShots(trace);
        ActionActorDestroy(getWorldId(doomed), true).execute(false);
        for (uint32_t frames : {5u, 5u, 5u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
        }

        trace.line("three attack-speed stacks: the wind-up lasts 0.56 s");
        CActor* quick = stage.enemy(kElite1);
        for (int i = 0; i < 3; ++i)
            ActionApplyBuff(ActorReference(), ActorReference(quick), hashFnv1a("Buff_Increase_AttackSpeed"), 0, 0, 0,
                            0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        Stage::place(quick, {0.0f, 0.0f, -8.0f}, {-1.0f, 0.0f, 0.0f});
        Stage::play(quick, "Axe_Boomeraxe", nullptr);
        // Looks at 0.50, 0.55, 0.60 and 0.65 s. Three stacks make the wind-up 0.8 x 0.7 = 0.56 s,
        // so the axes are missing from the second list and present in the third.
        for (uint32_t frames : {10u, 1u, 1u, 1u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
        }
        // 90 frames or 4.5 s let these axes come back and end before the bolts are fired, as
        // traceShots lists the shots of all owners.
        scene.run(90);

        // Bolts fired by name toward a point far ahead: each hits the first
        // actor of another team it touches, or ends by its lifetime or its
        // reach.
        trace.line("the nine bolts, each fired at the hero 6 ahead");
        CActor* archer = stage.enemy(kElite2);
        Stage::place(archer, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        for (const char* bolt :
             {"Crossbow_AimedShot_Shot_Common", "Crossbow_AimedShot_Shot_Veteran", "Crossbow_AimedShot_Shot_Champion",
              "Crossbow_SplitShot_Shot_Common", "Crossbow_SplitShot_Shot_Veteran", "Crossbow_SplitShot_Shot_Champion",
              "Crossbow_RapidFire_Shot_Common", "Crossbow_RapidFire_Shot_Veteran",
              "Crossbow_RapidFire_Shot_Champion"}) {
            // Reset for each bolt, so the health printed at the end of the round gives the damage
            // of that bolt alone.
            setBase(hero, 0, 100.0f);
            trace.line("  %s", bolt);
            fireAt(archer, bolt, {0.0f, 0.0f, 6.0f});
            scene.run(1);
            traceShots(trace);
            scene.run(5);
            traceShots(trace);
            traceAttributes(trace, "hero", hero, {0});
        }
        trace.line("two bolts touching the hero in one tick both deal their damage");
        setBase(hero, 0, 100.0f);
        // No frame runs between the two shots, so they fly side by side and touch the hero in the
        // same tick. Were the second one dropped, the loss would equal that of a single bolt.
        fireAt(archer, "Crossbow_AimedShot_Shot_Common", {0.0f, 0.0f, 6.0f});
        fireAt(archer, "Crossbow_AimedShot_Shot_Common", {0.0f, 0.0f, 6.0f});
        scene.run(6);
        traceAttributes(trace, "hero", hero, {0});
        trace.line("missed bolts: speed 35 ends by its lifetime after 70, speed 45 at its 75 reach");
        // The hero is moved off the new line of fire, which runs along z -20, so the bolts meet
        // nobody and end by their own limits.
        Stage::place(hero, {-8.0f, 0.0f, -12.0f}, {1.0f, 0.0f, 0.0f});
        Stage::place(archer, {0.0f, 0.0f, -20.0f}, {1.0f, 0.0f, 0.0f});
        for (const char* bolt : {"Crossbow_SplitShot_Shot_Common", "Crossbow_AimedShot_Shot_Common"}) {
            trace.line("  %s", bolt);
            fireAt(archer, bolt, {10.0f, 0.0f, -20.0f});
            // 70 at speed 35 is 2.0 s or 40 frames; 75 at speed 45 is 1.67 s, just short of 34
            // frames. The looks at 21, 34, 38, 40 and 42 frames therefore fall on both sides of
            // each end.
            for (uint32_t frames : {1u, 20u, 13u, 4u, 2u, 2u}) {
                scene.run(frames);
                trace.line("  at frame %u", scene.frame);
                traceShots(trace);
            }
        }
    });
}

void replayGrimVelkAxeBolts(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, axeOptions(), kAxeSeed, kDelta, kRunOnFrames);
}

void runSuperSoldierArrival(ScenarioTrace& trace)
{
    runScene(trace, soldierOptions(), "supersoldier-arrival", kSoldierSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* soldier = stage.enemy(kPlain);
        // The arrival reads its full scale when it builds: anew, now that
        // the fighters' tuning row is the fixture's.
        Stage::rebuild(soldier, "Quellsyn_Spawn_SuperSoldier");
        for (const char* name : {"Quellsyn_Spawn_SuperSoldier", "GracefulDespawn_SuperSoldier"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(soldier, name), true);
        }
        trace.line("the arrival: scale 0, the row's 1.3 at 1.0 s, hidden until 1.2 s, intangible until 2.6 s, free at "
                   "3.0 s; the marker warns until 3.2 s");
        Stage::play(soldier, "Quellsyn_Spawn_SuperSoldier", nullptr);
        // The steps add up to 1, 20, 22, 25, 52, 54, 61, 63 and 66 frames. That puts looks at 1.0
        // s for the full scale, at 1.1 and 1.25 s around the end of hiding, at 2.6 and 2.7 s for
        // the intangibility, at 3.05 s for the release, and at 3.15 and 3.3 s around the marker's
        // end.
        for (uint32_t frames : {1u, 19u, 2u, 3u, 27u, 2u, 7u, 2u, 3u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "soldier", soldier);
            traceState(trace, stage);
        }
        trace.line("the departure: hidden from 5.0 s, destroyed at 8.0 s");
        Stage::play(soldier, "GracefulDespawn_SuperSoldier", nullptr);
        // The sums are 1, 100, 102, 158, 160 and 162 frames: 5.0 and 5.1 s for the hiding, 7.9,
        // 8.0 and 8.1 s for the removal.
        for (uint32_t frames : {1u, 99u, 2u, 56u, 2u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u: plain %s", scene.frame, stage.enemy(kPlain) ? "stays" : "is gone");
            // The soldier is looked up again for each line, since the pointer from the start of
            // the run is of no use once he is destroyed.
            if (stage.enemy(kPlain))
                trace.line("%s", Stage::actorLine("  soldier", stage.enemy(kPlain)).c_str());
        }
    });
}

void replaySuperSoldierArrival(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, soldierOptions(), kSoldierSeed, kDelta, kRunOnFrames);
}


namespace {

// Shared by the melee, beam and artillery runs and their replays. A new value touches the recorded
// traces of all three.
constexpr uint32_t kArsenalSeed = 0x2b60;

// Serves the melee and beam runs directly and the artillery run through artilleryOptions. An
// ability or buff added for one of them is therefore set up on the stage of the others too.
StageOptions arsenalOptions()
{
    StageOptions options;
    options.mAbilities = {"Nibbot_Nibble",
                          "Nibbot_Bite",
                          "Nibbot_Jawbreaker",
                          "Nibbot_Lunge",
                          "Nibbot_Dash_Headbutt",
                          "Nibbot_Leap_Lateral",
                          "Nibbot_LeapHeavy",
                          "Nibbot_Pulse",
                          "Nibbot_PulseHeavy",
                          "Nibbot_Beam",
                          "Nibbot_UberBeam",
                          "Nibbot_UberBeam_Supreme",
                          "Nibbot_SuppressionBeam",
                          "Nibbot_SuppressionBeam_Supremer",
                          "Nibbot_FlowerBeam",
                          "Nibbots_Spawn_ShieldGenerator",
                          "Nibbot_HitReaction_ShieldGenerator",
                          "Nibbot_Death_ShieldGenerator",
                          "Nibbot_ArtilleryPulseLight",
                          "Nibbot_ArtilleryPulse",
                          "Nibbot_ArtilleryPulseHeavy",
                          "Nibbot_ArtilleryPulseHeavy_Miniboss"};
    // The two buffs that mAreas names further down are on this list as well. An area that is given
    // another buff needs the change in both places.
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Engaged",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_BeamStandard",
                      "Buff_BeamStandard_OriginFX",
                      "Buff_BeamStandard_OriginFX_Warning",
                      "Buff_Nibbot_ShieldGenerator_BlockingWall",
                      "Buff_Nibbot_ShieldGenerator_Indestructible",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Quellsyn_Strike_Default",
                      "Buff_AOE_Quellsyn_Mortar_Zone",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_Immovable"};
    // A wall of the level away from the other fights: across x 40 to 44 at
    // z 2, seen by the beams' casts.
    options.mWalls = {{40.0f, 2.0f, 44.0f, 2.0f, 4}};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The artillery's zones, as records loaded before the abilities build
    // (the pulses give their own amounts).
    options.mAreas = {{"*AOE_Quellsyn_Strike_Default*", "Buff_AOE_Quellsyn_Strike_Default"},
                      {"*AOE_Quellsyn_Nibbot_Artillery_Zone*", "Buff_AOE_Quellsyn_Mortar_Zone"}};
    return options;
}

// Two rows: a second plain Nibbot for the generator killed in its spawn.
StageOptions artilleryOptions()
{
    // Takes the arsenal's setup whole and changes one number. Two per tier make stage.enemy(tier,
    // 1) available, which the run also uses for the gunner with ten stacks and the one cast under
    // Pacing.
    StageOptions options = arsenalOptions();
    options.mEnemiesPerTier = 2;
    return options;
}

// Every beam the actor bears: damage per second, length, style, and its
// angle from the facing now.
void traceBeams(ScenarioTrace& trace, CActor* actor)
{
    // An actor that is null or has no buff set gives the loop a null start, so the function goes
    // straight to its last line and reports 0 beams.
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    uint32_t n = 0;
    for (CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext) {
        // The null check on the name has to come before the std::string is made from it. The
        // comparison takes the whole name, so a relative such as Buff_BeamStandard_OriginFX is not
        // counted as a beam.
        if (!buff->isActive() || !buff->getName() || std::string(buff->getName()) != "Buff_BeamStandard")
            continue;
        // The angle is worked out here from the style, the sweep's two parameters, the elapsed
        // time and the duration. It holds for the frame just run; the same beam gives another
        // angle at a later look if its style sweeps.
        const float angle = Kiv::Solvane::BeamShieldBuffs::sweepAngle(
            buff->getIntParam1(), float(buff->getIntParam2()), buff->getFloatParam3(), buff->getElapsed(),
            buff->getDuration());
        trace.line("  beam damage %.2f length %.2f style %d angle %.2f", double(buff->getFloatParam1()),
                   double(buff->getFloatParam2()), int(buff->getIntParam1()), double(angle));
        ++n;
    }
    trace.line("  %u beams", n);
}

// The live locator actors ("*GenericEffectsLocator*") with their buffs.
void traceLocators(ScenarioTrace& trace)
{
    uint32_t n = 0;
    findLiveInstance<CActor>([&](CActor& actor) {
        // The definition id is the hash of the definition's name, which is what tells a locator
        // from a fighter: both are live CActor instances.
        if (actor.mDefinitionId == hashFnv1a("*GenericEffectsLocator*")) {
            const Kiv::Math::Vector3 p = actor.getPosition();
            trace.line("%s at (%.2f %.2f)", Stage::actorLine("  locator", &actor).c_str(), double(p.x), double(p.z));
            ++n;
        }
        return false;
    });
    trace.line("  %u locators", n);
}

// The steps are differences, not times. {1, 10, 1} looks at 1, 11 and 12 frames after the call, or
// 0.05, 0.55 and 0.60 s of an ability started right before it. What is printed is the state at the
// end of each step; an event inside a long step shows up only there.
void watchFrames(ScenarioTrace& trace, Scene& scene, CActor* attacker, CActor* hero,
                 std::initializer_list<uint32_t> steps, bool shots)
{
    for (uint32_t frames : steps) {
        scene.run(frames);
        trace.line("  at frame %u", scene.frame);
        tracePlace(trace, "attacker", attacker);
        traceAttributes(trace, "hero", hero, {0});
        if (shots)
            traceShots(trace);
    }
}

// The value stays until it is set again, through later cases and frames. The runs that follow set
// each variable back to 0 themselves.
void setRun(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

// Puts the attacker at the origin looking along +z and the hero straight ahead, looking back, with
// 100 health. The distance in a trace line is then simply the hero's z, and a loss does not carry
// over between cases. Several runs move the attacker away afterwards, because the next one is put
// on the same spot.
void face(CActor* attacker, CActor* hero, float distance)
{
    Stage::place(attacker, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(hero, {0.0f, 0.0f, distance}, {0.0f, 0.0f, -1.0f});
    setBase(hero, 0, 100.0f);
}

} // namespace

void runNibbotMelee(ScenarioTrace& trace)
{
    runScene(trace, arsenalOptions(), "nibbot-melee", kArsenalSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* nibbot = stage.enemy(kPlain);
        for (const char* name : {"Nibbot_Nibble", "Nibbot_Lunge", "Nibbot_Leap_Lateral"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(nibbot, name), true);
        }
        const struct {
            const char* name;
            float distance;
            // The close looks of the three lists end at 12 and 13 frames for the nibble, 14 and 15
            // for the bite and 20 and 21 for the jawbreaker, so each has two neighbouring frames
            // in which to find the loss. The last step runs the ability out.
            std::initializer_list<uint32_t> steps;
        } bites[] = {{"Nibbot_Nibble", 2.0f, {1u, 10u, 1u, 1u, 15u}},
                     {"Nibbot_Bite", 3.4f, {1u, 12u, 1u, 1u, 32u}},
                     {"Nibbot_Jawbreaker", 4.2f, {1u, 18u, 1u, 1u, 50u}}};
        for (const auto& bite : bites) {
            trace.line("%s at the hero %.1f ahead: the cone warns until the bite", bite.name, double(bite.distance));
            face(nibbot, hero, bite.distance);
            Stage::play(nibbot, bite.name, hero);
            watchFrames(trace, scene, nibbot, hero, bite.steps, false);
            traceState(trace, stage);
        }
        trace.line("three attack-speed stacks: the nibble lands at 0.42 s and ends at 0.98 s");
        for (int i = 0; i < 3; ++i)
            applyLasting(nibbot, "Buff_Increase_AttackSpeed");
        face(nibbot, hero, 2.0f);
        Stage::play(nibbot, "Nibbot_Nibble", hero);
        // Three stacks scale by 0.7: the landing moves from 0.6 to 0.42 s and the end from 1.4 to
        // 0.98 s. The looks at 8 and 9 frames, 0.40 and 0.45 s, enclose the first, and the list's
        // end at 20 frames or 1.0 s lies just past the second.
        watchFrames(trace, scene, nibbot, hero, {1u, 7u, 1u, 1u, 10u}, false);
        ActionCancelBuff(ActorReference(nibbot), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);
        traceState(trace, stage);

        trace.line("the lunge: 9.5 units in 0.7 s after 0.5 s; the hitbox hits the hero 5 ahead once for 4");
        face(nibbot, hero, 5.0f);
        Stage::play(nibbot, "Nibbot_Lunge", hero);
        // The charge lasts from 0.5 to 1.2 s. The sums 10, 11, 14, 18, 22, 24 and 30 put looks at
        // its start, at its end and on the way, with the hitbox listed among the shots. The hero
        // at 5 stands about halfway along the 9.5 units.
        watchFrames(trace, scene, nibbot, hero, {1u, 9u, 1u, 3u, 4u, 4u, 2u, 6u}, true);
        trace.line("the headbutt: 11 units at 36.67 after 0.7 s; 14 to the hero 6 ahead");
        face(nibbot, hero, 6.0f);
        Stage::play(nibbot, "Nibbot_Dash_Headbutt", hero);
        // 11 units at 36.67 per second take 0.3 s, so the dash runs from 0.7 to 1.0 s. The looks
        // at 14, 15, 17 and 20 frames cover it from start to finish, and the last step adds 1.5 s
        // for the recovery.
        watchFrames(trace, scene, nibbot, hero, {1u, 13u, 1u, 2u, 3u, 30u}, true);
        trace.line("the leaps: 1.5 s and 2.4 s; in target mode 0 without one selected actor in place");
        for (const char* leap : {"Nibbot_Leap_Lateral", "Nibbot_LeapHeavy"}) {
            face(nibbot, hero, 6.0f);
            Stage::play(nibbot, leap, hero);
            // 51 frames are 2.55 s, enough for the longer leap of 2.4 s, so one list does for
            // both.
            watchFrames(trace, scene, nibbot, hero, {1u, 12u, 8u, 10u, 20u}, false);
        }
        trace.line("bad input: a bite and a lunge without a target");
        scene.play(nibbot, "Nibbot_Bite", nullptr, 50);
        scene.play(nibbot, "Nibbot_Lunge", nullptr, 30);
        traceState(trace, stage);
        trace.line("a lunge whose Nibbot dies mid-charge: the hitbox ends with its rider");
        CActor* doomed = stage.enemy(kElite2);
        face(doomed, hero, 5.0f);
        Stage::play(doomed, "Nibbot_Lunge", hero);
        // 11 frames are 0.55 s, one frame into the charge that starts at 0.5 s. The hitbox is out
        // when its Nibbot is destroyed, and the shots are listed before that and again 0.1 s
        // later.
        scene.run(11);
        traceShots(trace);
        ActionActorDestroy(getWorldId(doomed), true).execute(false);
        scene.run(2);
        traceShots(trace);
    });
}

void replayNibbotMelee(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, arsenalOptions(), kArsenalSeed, kDelta, kRunOnFrames);
}

void runNibbotBeams(ScenarioTrace& trace)
{
    runScene(trace, arsenalOptions(), "nibbot-beams", kArsenalSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* nibbot = stage.enemy(kPlain);
        trace.line("Nibbot_Beam as built");
        Stage::traceTimeline(trace, Stage::ability(nibbot, "Nibbot_Beam"), true);

        trace.line("the pulse: the orb leaves at 0.7 s; the hero inside it takes 1.6 every 0.2 s");
        face(nibbot, hero, 1.0f);
        Stage::play(nibbot, "Nibbot_Pulse", hero);
        // 14 frames are 0.7 s, when the orb leaves. After one more frame the steps are 4 frames or
        // 0.2 s long, the orb's own interval, so each of those looks should be one loss of 1.6
        // apart while the hero is inside it.
        watchFrames(trace, scene, nibbot, hero, {1u, 13u, 1u, 4u, 4u, 4u, 4u, 20u}, true);
        trace.line("the heavy orb flies 19.2 units in its 8 s, the hero away");
        face(nibbot, hero, 30.0f);
        Stage::play(nibbot, "Nibbot_PulseHeavy", hero);
        // 19.2 units in 8 s is 2.4 per second, so a hero 30 ahead is out of the orb's reach and it
        // lives to its end. The looks come at 1.05, 5.05, 9.0 and 9.1 s.
        watchFrames(trace, scene, nibbot, hero, {21u, 80u, 79u, 2u}, true);

        trace.line("the standard beam, the hero 3 ahead: warning 0.6 s, 4 s at 10 per second, recovery 0.5 s");
        face(nibbot, hero, 3.0f);
        Stage::play(nibbot, "Nibbot_Beam", hero);
        // The phases end at 0.6, 4.6 and 5.1 s. The looks at 11 and 13 frames enclose the change
        // from warning to damage, those at 73 and 93 frames the end of the damage, and the last
        // two, at 5.15 and 5.25 s, come after the recovery.
        for (uint32_t frames : {1u, 10u, 2u, 20u, 40u, 20u, 10u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceBeams(trace, nibbot);
            tracePlace(trace, "attacker", nibbot);
            traceAttributes(trace, "hero", hero, {0});
            traceState(trace, stage);
        }
        trace.line("the standard beam before a wall 2 ahead, the hero 3 ahead behind it: neither beam reaches him");
        // The wall from arsenalOptions crosses x 40 to 44 at z 2. A Nibbot at (42, 0) facing +z
        // has it 2 ahead, with the hero right behind it at z 3, where the beam reached him in the
        // open.
        Stage::place(nibbot, {42.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {42.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        setBase(hero, 0, 100.0f);
        Stage::play(nibbot, "Nibbot_Beam", hero);
        for (uint32_t frames : {1u, 10u, 2u, 40u, 40u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceBeams(trace, nibbot);
            traceAttributes(trace, "hero", hero, {0});
        }
        const struct {
            const char* name;
            // Each list adds up to 92 or 93 frames, about 4.6 s of the cast. They differ in where
            // the middle looks fall, to catch the beams at different points of their turn.
            std::initializer_list<uint32_t> steps;
        } beams[] = {{"Nibbot_SuppressionBeam", {1u, 11u, 40u, 41u}},
                     {"Nibbot_SuppressionBeam_Supremer", {1u, 11u, 40u, 39u, 2u}},
                     {"Nibbot_FlowerBeam", {1u, 11u, 20u, 59u, 2u}},
                     {"Nibbot_UberBeam_Supreme", {1u, 12u, 40u, 39u}},
                     {"Nibbot_UberBeam", {1u, 12u, 40u, 39u}}};
        for (const auto& beam : beams) {
            trace.line("%s: the beams' angles", beam.name);
            face(nibbot, hero, 6.0f);
            Stage::play(nibbot, beam.name, hero);
            for (uint32_t frames : beam.steps) {
                scene.run(frames);
                trace.line("  at frame %u", scene.frame);
                traceBeams(trace, nibbot);
                tracePlace(trace, "attacker", nibbot);
                traceAttributes(trace, "hero", hero, {0});
            }
            // One more second before the next beam, as all five are cast by the same Nibbot.
            scene.run(20);
        }
        trace.line("three stacks under Pacing: warning 0.336 s, the damaging beam still 4 s, recovery 0.28 s");
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        for (int i = 0; i < 3; ++i)
            applyLasting(nibbot, "Buff_Increase_AttackSpeed");
        face(nibbot, hero, 6.0f);
        Stage::play(nibbot, "Nibbot_Beam", hero);
        // 0.7 for the stacks and 0.8 for Pacing give 0.56: the warning is 0.6 x 0.56 = 0.336 s and
        // the recovery 0.5 x 0.56 = 0.28 s. The beam keeps its 4 s and ends at 4.336 s, between
        // the looks at 81 frames (4.05 s) and 87 frames (4.35 s).
        for (uint32_t frames : {1u, 6u, 1u, 73u, 6u, 1u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceBeams(trace, nibbot);
            traceState(trace, stage);
        }
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 0);
        ActionCancelBuff(ActorReference(nibbot), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        trace.line("an orb whose Nibbot is gone flies and burns on");
        CActor* shooter = stage.enemy(kElite2);
        face(shooter, hero, 2.0f);
        Stage::play(shooter, "Nibbot_Pulse", hero);
        // 16 frames are 0.8 s, 0.1 s after the orb has left. The Nibbot is then destroyed, and the
        // three looks that follow show what the orb does without an owner.
        scene.run(16);
        ActionActorDestroy(getWorldId(shooter), true).execute(false);
        for (uint32_t frames : {2u, 8u, 30u}) {
            scene.run(frames);
            traceShots(trace);
            traceAttributes(trace, "hero", hero, {0});
        }
        trace.line("a beam cut short by its Nibbot's death: its beams go with it");
        CActor* cut = stage.enemy(kElite1);
        face(cut, hero, 6.0f);
        Stage::play(cut, "Nibbot_Beam", hero);
        // 30 frames are 1.5 s, well into the 4 s of damage after the 0.6 s warning, so the beams
        // are listed at work before their Nibbot goes.
        scene.run(30);
        traceBeams(trace, cut);
        ActionActorDestroy(getWorldId(cut), true).execute(false);
        scene.run(2);
        traceState(trace, stage);
    });
}

void replayNibbotBeams(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, arsenalOptions(), kArsenalSeed, kDelta, kRunOnFrames);
}

void runNibbotArtillery(ScenarioTrace& trace)
{
    runScene(trace, artilleryOptions(), "nibbot-artillery", kArsenalSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        trace.line("Nibbot_ArtilleryPulseLight as built");
        Stage::traceTimeline(trace, Stage::ability(stage.enemy(kPlain), "Nibbot_ArtilleryPulseLight"), true);

        trace.line("the shield generator with the indestructible buff, then one without");
        CActor* generator = stage.enemy(kElite1);
        CActor* breakable = stage.enemy(kNonElite);
        // Applied before the spawn is played, so the generator has the buff from the first frame
        // of its arrival. The other one gets the same spawn without it, and the state lines show
        // the two side by side.
        applyLasting(generator, "Buff_Nibbot_ShieldGenerator_Indestructible");
        Stage::place(generator, {-6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(breakable, {6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(generator, "Nibbots_Spawn_ShieldGenerator", nullptr);
        Stage::play(breakable, "Nibbots_Spawn_ShieldGenerator", nullptr);
        for (uint32_t frames : {1u, 20u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceState(trace, stage);
        }
        traceBeams(trace, generator);
        trace.line("a hero 3 ahead of the generator stands in its centre beam: 10 per second");
        // The generator stands at x -6 and faces +z, so z 3 on the same x is straight ahead of it.
        // At 10 per second the 10 frames between two looks cost the hero 5 health.
        Stage::place(hero, {-6.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        setBase(hero, 0, 100.0f);
        for (uint32_t frames : {1u, 10u, 10u}) {
            scene.run(frames);
            traceAttributes(trace, "hero", hero, {0});
        }
        Stage::place(hero, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
        trace.line("the hit reaction holds it 0.5 s");
        Stage::play(breakable, "Nibbot_HitReaction_ShieldGenerator", nullptr);
        // 10 frames are the whole 0.5 s and 12 are 0.6 s, so the state is seen at the end of the
        // hold and after it.
        for (uint32_t frames : {1u, 9u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceState(trace, stage);
        }
        trace.line("the death: the wall goes first, the beams end, the body lies 30 s, sinks, is destroyed at 38 s");
        hit(trace, hero, breakable, 1000.0f);
        // The hit of 1000 comes first and the death ability is started by hand right after it,
        // with no frame between. What follows is that ability's timeline from its first frame.
        Stage::play(breakable, "Nibbot_Death_ShieldGenerator", nullptr);
        scene.run(1);
        traceState(trace, stage);
        // With the frame before, the sums are 3, 600, 602, 759 and 763. That is 30.0 and 30.1 s
        // around the start of the sinking, then 37.95 and 38.15 s around the removal at 38 s.
        for (uint32_t frames : {2u, 597u, 2u, 157u, 4u}) {
            scene.run(frames);
            trace.line("  at frame %u: non-elite %s", scene.frame, stage.enemy(kNonElite) ? "stays" : "is gone");
            // The state and the beams are printed while the generator is still there; after its
            // removal the lookup gives null.
            if (stage.enemy(kNonElite)) {
                traceState(trace, stage);
                traceBeams(trace, stage.enemy(kNonElite));
            }
        }
        trace.line("killed during its spawn, a generator still loses its wall");
        CActor* early = stage.enemy(kPlain, 1);
        Stage::play(early, "Nibbots_Spawn_ShieldGenerator", nullptr);
        scene.run(10);
        // Health goes to 0 without a hit, 10 frames or 0.5 s into the spawn. No damage is dealt in
        // this case, so the loss of the wall is the death ability's doing.
        setBase(early, 0, 0.0f);
        Stage::play(early, "Nibbot_Death_ShieldGenerator", nullptr);
        for (uint32_t frames : {1u, 20u}) {
            scene.run(frames);
            traceState(trace, stage);
        }
        trace.line("the indestructible generator's beams end when it dies");
        // No death ability is played for this one. Health at 0.0 and two frames are all that
        // happens before its beams are counted.
        setBase(generator, 0, 0.0f);
        scene.run(2);
        traceState(trace, stage);
        traceBeams(trace, generator);

        const struct {
            const char* name;
            uint32_t tier;
            const char* what;
        } casts[] = {{"Nibbot_ArtilleryPulseLight", kPlain, "light, Common: one light shell lands 1.4 s after the launch"},
                     {"Nibbot_ArtilleryPulseHeavy", kElite2, "heavy, Champion: six shells in one tick at 2.0 and 4.0"},
                     {"Nibbot_ArtilleryPulse", kElite2, "normal, Champion: the lingering zone, impact at 95 %"},
                     {"Nibbot_ArtilleryPulseHeavy_Miniboss", kPlain, "the miniboss: the triple on ring 2.2"}};
        for (const auto& cast : casts) {
            trace.line("%s", cast.what);
            CActor* gunner = stage.enemy(cast.tier);
            // A fighter that is gone leaves null for its tier, and its cast is then left out.
            if (!gunner)
                continue;
            Stage::place(gunner, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(hero, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
            setBase(hero, 0, 100.0f);
            Stage::play(gunner, cast.name, hero);
            // The sums are 1, 12, 13, 14, 26, 32, 36, 40 and 80 frames. The short steps follow the
            // launch and the landings, the last ones the zones. With the 100 frames after the loop
            // each cast has 9.0 s, so that little of it is left when the next gunner takes the
            // same place.
            for (uint32_t frames : {1u, 11u, 1u, 1u, 12u, 6u, 4u, 4u, 40u}) {
                scene.run(frames);
                trace.line("  at frame %u", scene.frame);
                traceShots(trace);
                traceLocators(trace);
                traceAttributes(trace, "hero", hero, {0});
            }
            scene.run(100);
            traceLocators(trace);
        }
        trace.line("ten attack-speed stacks: both waits end at once, the flight stays 1.4 s");
        CActor* quick = stage.enemy(kElite1, 1);
        // At 0.1 a stack, ten of them bring the time scale down to 0, so a scaled wait has no
        // length at all. The flight is not scaled: 1.4 s is 28 frames, exactly the first three
        // steps below, and the fourth looks 0.1 s after that.
        for (int i = 0; i < 10; ++i)
            applyLasting(quick, "Buff_Increase_AttackSpeed");
        Stage::place(quick, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(quick, "Nibbot_ArtilleryPulse", hero);
        for (uint32_t frames : {1u, 1u, 26u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
            trace.line("%s", Stage::actorLine("  gunner", quick).c_str());
        }
        scene.run(60);
        trace.line("Pacing when the light pulse is built and cast: warning 0.96 s, flight 1.16 s, wind-up 0.48 s");
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        CActor* paced = stage.enemy(kElite2, 1);
        // Must come after Pacing is set, because part of the pulse's timing is taken when it is
        // built. Wind-up and flight then make 0.48 + 1.16 = 1.64 s, between the looks at 11 frames
        // (0.55 s) and 33 frames (1.65 s).
        Stage::rebuild(paced, "Nibbot_ArtilleryPulseLight");
        ActionCancelBuff(ActorReference(paced), hashFnv1a("Buff_ActorScaling_Elite2")).execute(false);
        Stage::place(paced, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(paced, "Nibbot_ArtilleryPulseLight", hero);
        for (uint32_t frames : {1u, 9u, 1u, 22u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
            traceLocators(trace);
        }
        setRun("kRogueVar_HasActivated_Shimmering_Pacing", 0);
        scene.run(60);
        trace.line("a cast interrupted in its wind-up fires nothing");
        CActor* gunner = stage.enemy(kPlain);
        Stage::play(gunner, "Nibbot_ArtilleryPulseLight", hero);
        // 5 frames are 0.25 s, inside the wind-up of 0.6 s. The gunner goes before the launch, and
        // 40 more frames leave time for a shell to show up if one had been fired.
        scene.run(5);
        ActionActorDestroy(getWorldId(gunner), true).execute(false);
        scene.run(40);
        traceShots(trace);
        traceLocators(trace);
    });
}

void replayNibbotArtillery(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, artilleryOptions(), kArsenalSeed, kDelta, kRunOnFrames);
}


namespace {

constexpr uint32_t kCrossbowSeed = 0x3c0b;

// The jump's nova is a shipped area, so the document that holds it is named here and loaded first,
// before the abilities are built.
StageOptions crossbowOptions()
{
    StageOptions options;
    options.mAbilities = {"Crossbow_AimedShot", "Crossbow_SplitShot", "Crossbow_RapidFire", "Crossbow_Jump"};
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Ooze_Nova"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

} // namespace

void runCrossbowVolleys(ScenarioTrace& trace)
{
    runScene(trace, crossbowOptions(), "crossbow-volleys", kCrossbowSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        const struct {
            // Used to pick the fighter, while label is what the trace calls it. The plain fighter
            // is printed as "Common".
            uint32_t tier;
            const char* label;
        } tiers[] = {{kPlain, "Common"}, {kElite1, "Veteran"}, {kElite2, "Champion"}};
        for (const char* name : {"Crossbow_AimedShot", "Crossbow_SplitShot", "Crossbow_RapidFire", "Crossbow_Jump"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(stage.enemy(kPlain), name), true);
        }
        for (const auto& tier : tiers) {
            CActor* fighter = stage.enemy(tier.tier);
            trace.line("aimed shot, %s, the hero 12 ahead: the warning from 0.5 s, the bolts at 2.6 s", tier.label);
            face(fighter, hero, 12.0f);
            Stage::play(fighter, "Crossbow_AimedShot", hero);
            // The sums 11, 51, 52 and 53 give looks at 0.55 s, soon after the warning starts, and
            // at 2.55, 2.60 and 2.65 s around the bolts. Two steps of 0.2 s then follow the bolts
            // on their 12 units.
            watchFrames(trace, scene, fighter, hero, {1u, 10u, 40u, 1u, 1u, 4u, 4u, 20u}, true);
            traceState(trace, stage);
        }
        trace.line("aimed shot under three attack-speed stacks: 2.44 s, the warning 1.54 s");
        CActor* quick = stage.enemy(kPlain);
        for (int i = 0; i < 3; ++i)
            applyLasting(quick, "Buff_Increase_AttackSpeed");
        face(quick, hero, 12.0f);
        Stage::play(quick, "Crossbow_AimedShot", hero);
        // The looks come at 8, 38, 40, 41 and 51 frames, or 0.40, 1.90, 2.00, 2.05 and 2.55 s, so
        // the last lies past the shortened end at 2.44 s.
        watchFrames(trace, scene, quick, hero, {1u, 7u, 30u, 2u, 1u, 10u}, true);
        ActionCancelBuff(ActorReference(quick), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);
        for (const auto& tier : tiers) {
            CActor* fighter = stage.enemy(tier.tier);
            trace.line("split shot, %s: every bolt of the fan in one tick at 0.7 s", tier.label);
            face(fighter, hero, 10.0f);
            Stage::play(fighter, "Crossbow_SplitShot", hero);
            // 13 frames are 0.65 s and 14 are 0.70 s. With one look on each side of the release, a
            // fan that left over several ticks would show as a growing number of shots.
            watchFrames(trace, scene, fighter, hero, {1u, 12u, 1u, 1u, 4u, 20u}, true);
        }
        for (const auto& tier : tiers) {
            CActor* fighter = stage.enemy(tier.tier);
            trace.line("rapid fire, %s: a salvo every 0.3 s after 0.5 s", tier.label);
            face(fighter, hero, 10.0f);
            Stage::play(fighter, "Crossbow_RapidFire", hero);
            // After 0.7 s the steps are 6 frames or 0.3 s long, the time between two salvos, so
            // the hero's health is read once per salvo. The last steps run on to 5.1 s.
            watchFrames(trace, scene, fighter, hero, {1u, 13u, 6u, 6u, 6u, 30u, 40u}, false);
            traceState(trace, stage);
        }
        for (const auto& tier : tiers) {
            // The bursts and novas before may leave the hero dead; a dead
            // actor stands outside every area's reach, so it comes back.
            if ((Kiv::Gameplay::getWorldFlags(hero) & Kiv::Gameplay::ActorQuery::kStateFlag11) != 0) {
                trace.line("the hero is revived");
                // Done before face(), which then sets his health to 100. That write alone would
                // not clear the state tested above.
                ActionActorRevive(ActorReference(hero), 0).execute(false);
            }
            CActor* fighter = stage.enemy(tier.tier);
            trace.line("jump, %s: 0.8 s to the point 15 away, the nova on landing", tier.label);
            face(fighter, hero, 15.0f);
            Stage::play(fighter, "Crossbow_Jump", hero);
            // The sums are 1, 5, 13, 21, 22, 23 and 43 frames. Single frames around 1.05 to 1.15 s
            // look for the landing and its nova, and one more second shows what the nova leaves.
            watchFrames(trace, scene, fighter, hero, {1u, 4u, 8u, 8u, 1u, 1u, 20u}, false);
            traceState(trace, stage);
        }
        trace.line("bad input: each ability without a target");
        for (const char* name : {"Crossbow_AimedShot", "Crossbow_SplitShot", "Crossbow_RapidFire", "Crossbow_Jump"})
            scene.play(stage.enemy(kPlain), name, nullptr, 80);
        traceState(trace, stage);
    });
}

void replayCrossbowVolleys(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, crossbowOptions(), kCrossbowSeed, kDelta, kRunOnFrames);
}

namespace {

constexpr uint32_t kSoldierArsenalSeed = 0x5a17;

StageOptions soldierArsenalOptions()
{
    StageOptions options;
    options.mAbilities = {"SuperSoldier_Slam",        "SuperSoldier_Stomp",       "SuperSoldier_Jump",
                          "SuperSoldier_Leap",        "SuperSoldier_LeapDischarge", "SuperSoldier_RocketSalvo",
                          "SuperSoldier_RocketPunch", "SuperSoldier_Beam",        "SuperSoldier_TriBeam",
                          "SuperSoldier_Barrage",     "SuperSoldier_RocketArray"};
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Increase_AttackSpeed",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_BeamStandard",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Quellsyn_Mortar_Zone_Expanding",
                      "Buff_DestroyBearerOnEnd"};
    // The second hero is there for the rocket salvo, which spreads its rockets over the enemies it
    // finds. For the single-target attacks the run sends him to (30, -30), out of the way.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The rocket array's mortar zones are the shipped area records, found
    // when the array is built.
    options.mShippedDocuments = {"build://Definitions/Effects/Lightning.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The hero back on its feet with its full health.
void freshHero(CActor* hero)
{
    // Revives only when the state flag is set, so a living hero is left as he is.
    if ((Kiv::Gameplay::getWorldFlags(hero) & Kiv::Gameplay::ActorQuery::kStateFlag11) != 0)
        ActionActorRevive(ActorReference(hero), 0).execute(false);
    // Written after the revive, so the health a revived hero starts the case with is 100 whatever
    // the revive gave him.
    setBase(hero, 0, 100.0f);
}

uint32_t liveShotCount()
{
    // Counts the shots of all owners. A case that prints this number has to let earlier shots end
    // first.
    uint32_t n = 0;
    findLiveInstance<CShot>([&](const CShot&) {
        ++n;
        return false;
    });
    return n;
}

// The mortar zones standing (their carriers alive with the zone buff).
uint32_t mortarZoneCount()
{
    const uint32_t zone = hashFnv1a("Buff_AOE_Quellsyn_Mortar_Zone_Expanding");
    uint32_t zones = 0;
    // Goes through all live actors, since a zone is an actor that carries the buff. The const_cast
    // is there because hasBuff takes a pointer to a non-const actor.
    findLiveInstance<CActor>([&](const CActor& actor) {
        zones += Kiv::Solvane::ActorPredicates::hasBuff(const_cast<CActor*>(&actor), zone);
        return false;
    });
    return zones;
}

// Sets all four together, as the runs use them: 1 raises damage by the factor 1.6, and 0 takes it
// back.
void setPowers(int32_t value)
{
    for (const char* power : {"kRogueVar_HasActivated_Shimmering_Power1", "kRogueVar_HasActivated_Shimmering_Power2",
                              "kRogueVar_HasActivated_Shimmering_Power3", "kRogueVar_HasActivated_Shimmering_Power4"})
        Kiv::Solvane::LevelVariables::setInt(hashFnv1a(power), value);
}

} // namespace

void runSuperSoldierArsenal(ScenarioTrace& trace)
{
    runScene(trace, soldierArsenalOptions(), "supersoldier-arsenal", kSoldierArsenalSeed, [&](Scene& scene) {
        // The rocket pairs pick their enemies in a shuffled order.
        Kiv::Gameplay::ShuffleSorter::seedThisThread(kSoldierArsenalSeed);
        Stage& stage = scene.stage;
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        CActor* soldier = stage.enemy(kPlain);
        for (const char* name : {"SuperSoldier_Slam", "SuperSoldier_Stomp", "SuperSoldier_Jump", "SuperSoldier_Leap",
                                 "SuperSoldier_LeapDischarge", "SuperSoldier_RocketSalvo", "SuperSoldier_RocketPunch",
                                 "SuperSoldier_Beam", "SuperSoldier_TriBeam", "SuperSoldier_Barrage",
                                 "SuperSoldier_RocketArray"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(soldier, name), true);
        }
        Stage::place(other, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        const struct {
            const char* mpName;
            const char* mpHits;
        } grounds[] = {{"SuperSoldier_Slam", "two circles of 8, left then right"}, {"SuperSoldier_Stomp", "one of 8"}};
        for (const auto& ground : grounds) {
            const char* name = ground.mpName;
            trace.line("%s, the hero 1.5 ahead: %s at 1.0 s, the end at 1.4 s", name, ground.mpHits);
            freshHero(hero);
            face(soldier, hero, 1.5f);
            Stage::play(soldier, name, hero);
            // The sums 19, 20 and 21 are 0.95, 1.00 and 1.05 s around the impact, and 28 and 29
            // are 1.40 and 1.45 s around the end.
            watchFrames(trace, scene, soldier, hero, {1u, 18u, 1u, 1u, 7u, 1u}, false);
            traceState(trace, stage);
        }
        trace.line("the slam, the hero leaving the circles before the impact: not hit");
        freshHero(hero);
        face(soldier, hero, 1.5f);
        Stage::play(soldier, "SuperSoldier_Slam", hero);
        scene.run(10);
        // The hero leaves at 10 frames or 0.5 s, halfway to the impact at 1.0 s. He was in place
        // when the slam began, so a miss shows that the circles look for victims at the impact and
        // not at the start.
        Stage::place(hero, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f});
        watchFrames(trace, scene, soldier, hero, {10u, 1u, 10u}, false);
        trace.line("the jump, the point 10 ahead: 0.8 s of flight, the end at 1.1 s");
        freshHero(hero);
        face(soldier, hero, 10.0f);
        Stage::play(soldier, "SuperSoldier_Jump", hero);
        // The sums are 1, 3, 19, 20, 22, 23 and 26 frames. 22 frames are 1.1 s, the end of the
        // ability, and 23 the first look after it.
        watchFrames(trace, scene, soldier, hero, {1u, 2u, 16u, 1u, 2u, 1u, 3u}, false);
        for (const float size : {1.0f, 2.0f}) {
            trace.line("the leap at scale %.0f, the hero 10 ahead: 1.5 short in 1.0 s, the warning at the landing "
                       "point moved %.2f ahead and %.2f aside, the hit of 8 at the soldier on arrival, the end at 1.5 s",
                       double(size), double(1.45f * size), double(0.35f * size));
            freshHero(hero);
            face(soldier, hero, 10.0f);
            // Set after face() and before the cast, so the leap runs at this scale from its start.
            // At scale 2 the warning moves 1.45 x 2 = 2.90 ahead and 0.35 x 2 = 0.70 aside.
            soldier->setScale(size);
            Stage::play(soldier, "SuperSoldier_Leap", hero);
            scene.run(1);
            traceLocators(trace);
            // One frame has already run for the locator's line, so these looks fall at 19, 20, 21,
            // 30 and 31 frames: 0.95 to 1.05 s around the arrival, then 1.50 and 1.55 s around the
            // end.
            watchFrames(trace, scene, soldier, hero, {18u, 1u, 1u, 9u, 1u}, false);
            traceLocators(trace);
            traceState(trace, stage);
            // The same soldier goes on through the later cases, so his scale has to go back to
            // 1.0.
            soldier->setScale(1.0f);
        }
        trace.line("the leap discharge, the hero 10 ahead: the landing hit of 8 at 1.0 s, the discharge of 10 within 5 "
                   "at 2.7 s, the end at 4.0 s");
        freshHero(hero);
        face(soldier, hero, 10.0f);
        Stage::play(soldier, "SuperSoldier_LeapDischarge", hero);
        // The sums are 1, 20, 21, 53, 54, 55, 79, 80 and 81. They put looks at 1.00 s for the
        // landing, 2.65 to 2.75 s around the discharge and 3.95 to 4.05 s around the end.
        watchFrames(trace, scene, soldier, hero, {1u, 19u, 1u, 32u, 1u, 1u, 24u, 1u, 1u}, false);
        traceState(trace, stage);
        const struct {
            uint32_t mTier;
            const char* mpLabel;
        } salvoTiers[] = {{kPlain, "a plain soldier: 3 a rocket"}, {kElite2, "the Champion: 4 a rocket"}};
        for (const auto& tier : salvoTiers) {
            trace.line("the rocket salvo, %s: the heroes 8 and 12 ahead, four waves of four from 0.5 s, 0.1 s apart",
                       tier.mpLabel);
            CActor* caster = stage.enemy(tier.mTier);
            freshHero(hero);
            freshHero(other);
            face(caster, hero, 8.0f);
            // Placed after face(), which moves only the caster and the first hero. At (2, 12) he
            // is about 12.2 from the caster, within the 20 in which the salvo looks for enemies.
            Stage::place(other, {2.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(caster, "SuperSoldier_RocketSalvo", hero);
            // From 11 frames on, three steps of 2 frames match the 0.1 s between waves, so the
            // rocket count can be followed wave by wave. The long steps then see the rockets home
            // in and run out, up to 7.35 s.
            for (uint32_t frames : {1u, 9u, 1u, 2u, 2u, 2u, 10u, 20u, 40u, 60u}) {
                scene.run(frames);
                trace.line("  at frame %u: %u rockets", scene.frame, liveShotCount());
                traceAttributes(trace, "heroes", hero, {0});
                traceAttributes(trace, "      ", other, {0});
            }
            traceState(trace, stage);
            scene.run(40);
        }
        trace.line("the rocket salvo with no enemy within 20: no rocket, the cast runs in full (1.8 s)");
        // Both heroes stand 25 away, beyond the 20 of the search, one ahead and one behind. The
        // first is still handed over as the target, so it is the search and not the target that
        // leaves the salvo without rockets.
        Stage::place(hero, {0.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(other, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(soldier, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(soldier, "SuperSoldier_RocketSalvo", hero);
        // The sums 36 and 37 are 1.80 and 1.85 s, the end of the cast and the frame after it.
        for (uint32_t frames : {1u, 10u, 6u, 19u, 1u}) {
            scene.run(frames);
            trace.line("  at frame %u: %u rockets", scene.frame, liveShotCount());
            traceState(trace, stage);
        }
        // The heroes apart again for the single-target attacks.
        Stage::place(other, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        trace.line("the rocket punch at the hero 6 ahead: the hitbox of 10 from 0.6 s, the dash of 6 at 30 from "
                   "0.7 s, the impact of 15 at 0.9 s, the end at 1.9 s");
        freshHero(hero);
        face(soldier, hero, 6.0f);
        Stage::play(soldier, "SuperSoldier_RocketPunch", hero);
        // The hitbox comes at 12 frames. A dash of 6 at 30 per second takes 0.2 s, from 14 to 18
        // frames, and ends in the impact at 0.9 s. Each frame from 12 to 19 has its own look, so
        // the 10 and the 15 show as separate losses. 38 frames are the end at 1.9 s.
        watchFrames(trace, scene, soldier, hero, {1u, 11u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 19u, 1u}, true);
        trace.line("the rocket punch with all four Power variables: 16 and 24");
        setPowers(1);
        // The punch is built again after the variables change, so that a value read at build time
        // is the new one: 10 x 1.6 = 16 and 15 x 1.6 = 24. The same is done when they go back to
        // 0, or the later punches would keep the raised damage.
        Stage::rebuild(soldier, "SuperSoldier_RocketPunch");
        freshHero(hero);
        face(soldier, hero, 6.0f);
        Stage::play(soldier, "SuperSoldier_RocketPunch", hero);
        watchFrames(trace, scene, soldier, hero, {12u, 1u, 1u, 1u, 1u, 1u, 1u, 20u}, false);
        setPowers(0);
        Stage::rebuild(soldier, "SuperSoldier_RocketPunch");
        for (int32_t projection : {0, 1}) {
            trace.line("the rocket punch, Projection %d, the hero 11.6 ahead: 3.2 beyond the impact's centre, "
                       "outside 2.8, inside 3.64",
                       int(projection));
            setRun("kRogueVar_HasActivated_Shimmering_Projection", projection);
            freshHero(hero);
            // The impact's centre lies at 11.6 - 3.2 = 8.4. The radius of 2.8 falls short of the
            // hero, and 2.8 x 1.3 = 3.64 takes him in. The placement is the same for both values,
            // so the variable alone decides.
            face(soldier, hero, 11.6f);
            Stage::play(soldier, "SuperSoldier_RocketPunch", hero);
            watchFrames(trace, scene, soldier, hero, {18u, 1u, 21u}, false);
        }
        setRun("kRogueVar_HasActivated_Shimmering_Projection", 0);
        trace.line("the rocket punch under five attack-speed stacks (scale 0.5): the hitbox at 0.3 s for 0.15 s, "
                   "the dash at 0.35 s, the impact at 0.45 s");
        for (int i = 0; i < 5; ++i)
            applyLasting(soldier, "Buff_Increase_AttackSpeed");
        freshHero(hero);
        face(soldier, hero, 6.0f);
        Stage::play(soldier, "SuperSoldier_RocketPunch", hero);
        // At half time the hitbox comes at 6 frames, the dash at 7 and the impact at 9. Single
        // frames from 6 to 12 see all three, and the list's end at 22 frames or 1.1 s is past the
        // end of the cast, 1.9 x 0.5 = 0.95 s.
        watchFrames(trace, scene, soldier, hero, {1u, 5u, 1u, 1u, 1u, 1u, 1u, 1u, 10u}, true);
        ActionCancelBuff(ActorReference(soldier), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);

        const struct {
            const char* mpName;
            uint32_t mTier;
            const char* mpLabel;
        } beams[] = {{"SuperSoldier_Beam", kPlain, "the beam, a plain soldier: facing 22"},
                     {"SuperSoldier_Beam", kElite2, "the beam, the Champion: facing 26, then 35"},
                     {"SuperSoldier_TriBeam", kPlain, "the tri-beam, a plain soldier: the side beams at 12 degrees"},
                     {"SuperSoldier_TriBeam", kElite2, "the tri-beam, the Champion"}};
        for (const auto& b : beams) {
            trace.line("%s; the hero 8 ahead: warning beams 0.9 s, damaging beams 2.0 s at 10 per second, the end "
                       "at 3.4 s",
                       b.mpLabel);
            CActor* caster = stage.enemy(b.mTier);
            freshHero(hero);
            face(caster, hero, 8.0f);
            Stage::play(caster, b.mpName, hero);
            // The sums 18 and 19 are 0.90 and 0.95 s, where warning beams give way to damaging
            // ones. 29, 39, 49 and 59 frames read the beams each half second, which at 10 per
            // second is 5 health, and 68 and 69 frames are the end at 3.4 s and the frame after.
            for (uint32_t frames : {1u, 9u, 8u, 1u, 10u, 10u, 10u, 10u, 9u, 1u}) {
                scene.run(frames);
                trace.line("  at frame %u: the cast %s", scene.frame,
                           Stage::ability(caster, b.mpName)->isRunning() ? "runs" : "has ended");
                traceBeams(trace, caster);
                traceAttributes(trace, "hero", hero, {0});
            }
            // The next caster is put on the origin by face(), so this one goes back to a row at z
            // 2.5. Its tier picks the place, 3 apart in x, so two fighters do not share one.
            Stage::place(caster, {-4.5f + 3.0f * float(b.mTier), 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
            scene.run(10);
        }
        trace.line("the tri-beam under three attack-speed stacks: warning beams 0.63 s, damaging beams still 2.0 s");
        for (int i = 0; i < 3; ++i)
            applyLasting(soldier, "Buff_Increase_AttackSpeed");
        freshHero(hero);
        face(soldier, hero, 8.0f);
        Stage::play(soldier, "SuperSoldier_TriBeam", hero);
        // The warning is 0.9 x 0.7 = 0.63 s, between the looks at 12 and 13 frames. The damaging
        // beams keep 2.0 s and end at 2.63 s, between 52 and 53 frames.
        for (uint32_t frames : {1u, 11u, 1u, 1u, 38u, 1u, 1u, 6u, 1u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceBeams(trace, soldier);
        }
        ActionCancelBuff(ActorReference(soldier), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);

        trace.line("the barrage at the hero 3 ahead: 3.2 s, no damage");
        freshHero(hero);
        face(soldier, hero, 3.0f);
        // Both barrages print the same three things, whether the cast runs, the frame and the
        // hero's health; only the steps differ between the two calls.
        const auto watchBarrage = [&](std::initializer_list<uint32_t> steps) {
            for (uint32_t frames : steps) {
                scene.run(frames);
                trace.line("  at frame %u: the barrage %s", scene.frame,
                           Stage::ability(soldier, "SuperSoldier_Barrage")->isRunning() ? "runs" : "has ended");
                traceAttributes(trace, "hero", hero, {0});
            }
        };
        Stage::play(soldier, "SuperSoldier_Barrage", hero);
        // The sums 34, 42 and 50 are 1.7, 2.1 and 2.5 s, the unscaled times of the three blasts.
        // 63, 64 and 66 frames lie around the end at 3.2 s.
        watchBarrage({1u, 33u, 8u, 8u, 13u, 1u, 2u});
        trace.line("the barrage under two attack-speed stacks (0.8): the blasts at 1.36, 1.68 and 2.0 s, the end "
                   "at 2.56 s");
        for (int i = 0; i < 2; ++i)
            applyLasting(soldier, "Buff_Increase_AttackSpeed");
        face(soldier, hero, 3.0f);
        Stage::play(soldier, "SuperSoldier_Barrage", hero);
        // Scaled by 0.8 the blasts come at 1.36, 1.68 and 2.0 s. The looks at 27 and 28 frames, 34
        // and 35, and 40 and 41 stand next to these moments, and single frames from 52 on follow
        // the end at 2.56 s.
        watchBarrage({1u, 26u, 1u, 6u, 1u, 5u, 1u, 11u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u});
        ActionCancelBuff(ActorReference(soldier), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);

        trace.line("the rocket array at the hero 8 ahead, three casts: the wind-up 1.0 s, the waves in reverse "
                   "order 0.1 s apart, the recovery 0.7 s, the end at 1.7 s");
        for (int cast = 0; cast < 3; ++cast) {
            freshHero(hero);
            face(soldier, hero, 8.0f);
            Stage::play(soldier, "SuperSoldier_RocketArray", hero);
            // The wind-up ends at 20 frames. The next six looks, one frame apart, cover 1.05 to
            // 1.30 s at twice the pace of the waves, so the rise in the zone count shows each
            // wave. 34 and 35 frames are the end at 1.7 s and the frame after it.
            for (uint32_t frames : {1u, 19u, 1u, 1u, 1u, 1u, 1u, 1u, 8u, 1u, 20u, 40u}) {
                scene.run(frames);
                trace.line("  at frame %u: the array %s, %u locators, %u zones", scene.frame,
                           Stage::ability(soldier, "SuperSoldier_RocketArray")->isRunning() ? "runs" : "has ended",
                           [] {
                               // A lambda called on the spot, as the number is needed in the
                               // middle of the argument list. It counts like traceLocators but
                               // prints nothing of its own, which keeps the count on one line with
                               // the zones.
                               uint32_t n = 0;
                               findLiveInstance<CActor>([&](CActor& actor) {
                                   n += actor.mDefinitionId == hashFnv1a("*GenericEffectsLocator*");
                                   return false;
                               });
                               return n;
                           }(),
                           mortarZoneCount());
                traceAttributes(trace, "hero", hero, {0});
            }
            // 5.0 s for the zones of one cast to run out, so the counts of the next start from an
            // empty floor.
            scene.run(100);
        }
        trace.line("the rocket array under ten attack-speed stacks: both waits end at once");
        for (int i = 0; i < 10; ++i)
            applyLasting(soldier, "Buff_Increase_AttackSpeed");
        face(soldier, hero, 8.0f);
        Stage::play(soldier, "SuperSoldier_RocketArray", hero);
        // Ten stacks leave no wait before or after the waves, so the looks begin at the very first
        // frame. What stretches over the following frames is then the spacing of the waves alone.
        for (uint32_t frames : {1u, 1u, 1u, 1u, 4u}) {
            scene.run(frames);
            trace.line("  at frame %u: the array %s, %u zones", scene.frame,
                       Stage::ability(soldier, "SuperSoldier_RocketArray")->isRunning() ? "runs" : "has ended",
                       mortarZoneCount());
            traceAttributes(trace, "soldier", soldier, {0});
        }
        ActionCancelBuff(ActorReference(soldier), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(120);
        trace.line("the rocket array interrupted in its wind-up (its soldier gone at 0.5 s): no zone");
        CActor* early = stage.enemy(kNonElite);
        face(early, hero, 8.0f);
        Stage::play(early, "SuperSoldier_RocketArray", hero);
        // 10 frames are 0.5 s, half of the 1.0 s wind-up. No wave has been laid yet when the
        // soldier is destroyed, and the looks up to 1.8 s would show one that came all the same.
        scene.run(10);
        ActionActorDestroy(getWorldId(early), true).execute(false);
        for (uint32_t frames : {1u, 15u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u: %u zones", scene.frame, mortarZoneCount());
        }
        scene.run(100);
        trace.line("the rocket array interrupted in its recovery (its soldier gone at 1.3 s): every zone runs on");
        CActor* late = stage.enemy(kElite1);
        face(late, hero, 8.0f);
        Stage::play(late, "SuperSoldier_RocketArray", hero);
        // 26 frames are 1.3 s, inside the recovery from 1.0 to 1.7 s. The zones are counted before
        // the soldier goes and at three moments after, so a zone that ended with him would be
        // missed at once.
        scene.run(26);
        trace.line("  at frame %u: %u zones", scene.frame, mortarZoneCount());
        ActionActorDestroy(getWorldId(late), true).execute(false);
        for (uint32_t frames : {1u, 20u, 40u}) {
            scene.run(frames);
            trace.line("  at frame %u: %u zones", scene.frame, mortarZoneCount());
        }
        scene.run(100);
        trace.line("bad input: each ability without a target");
        for (const char* name : {"SuperSoldier_Slam", "SuperSoldier_Stomp", "SuperSoldier_Jump", "SuperSoldier_Leap",
                                 "SuperSoldier_LeapDischarge", "SuperSoldier_RocketSalvo", "SuperSoldier_RocketPunch",
                                 "SuperSoldier_Beam", "SuperSoldier_TriBeam", "SuperSoldier_Barrage",
                                 "SuperSoldier_RocketArray"})
            scene.play(soldier, name, nullptr, 90);
        traceState(trace, stage);
    });
}

void replaySuperSoldierArsenal(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, soldierArsenalOptions(), kSoldierArsenalSeed, kDelta, kRunOnFrames);
}

namespace {

constexpr uint32_t kRatRangedSeed = 0x7a3d;

StageOptions ratRangedOptions()
{
    StageOptions options;
    options.mAbilities = {"Rat_Attack_Lunge_Feral",         "Rat_Lunge_Lunge_Rabid",
                          "Rat_Lunge_Lunge_Carrier",        "Rat_Summon",
                          "Rat_VolleyPoison_Rabid",         "Rat_VolleyPoison_Rabid_Special",
                          "Rat_VolleyPoison_Carrier",       "Rat_VolleyPoison_Carrier_Special"};
    options.mBuffs = {"Buff_Increase_AttackSpeed", "Buff_AbilityWarningIndicator_Line",
                      "Buff_AOE_Rat_Toxin_Zone_Default"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The rooms' summon answers spawn from the shipped profiles and rats;
    // the volleys find the shipped toxin zone when they build.
    options.mShippedDocuments = {"build://Definitions/Chapters/Profiles.def", "build://Definitions/Enemies/Rats.def",
                                 "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    // A wall across the spit's line, 4 ahead of the origin on x.
    options.mWalls = {{4.0f, -20.0f, 4.0f, -10.0f}};
    return options;
}

Kiv::Gameplay::CLevel* stageLevel()
{
    // Accepts whatever level comes first. The result is null when no level is live, and both users
    // below test for that.
    return findLiveInstance<CLevel>([](const CLevel&) { return true; });
}

// The spawners the room's summon answers started, and the actors alive.
void traceSummoned(ScenarioTrace& trace)
{
    uint32_t spawners = 0;
    // A spawner is known by two marks together: it is a CLevelLogic child of the level, and its
    // slot tag is the hash of the profile spawner's definition name. Other logic under the level
    // fails the second test.
    const uint32_t key = hashFnv1a(Kiv::Solvane::ProfileSpawner::kDefinitionName);
    if (CLevel* level = stageLevel())
        for (Component* child = level->firstChild(); child; child = child->nextSibling())
            spawners += componentAs<CLevelLogic>(child) && getSlotTag(child) == key;
    uint32_t actors = 0;
    findLiveInstance<CActor>([&](const CActor&) {
        ++actors;
        return false;
    });
    // The actor count takes in every live actor, heroes and locators included, so what matters is
    // how it changes between two lines.
    trace.line("  spawners %u, actors %u", spawners, actors);
}

// The toxin zones standing (their carriers alive with the zone buff).
void traceZones(ScenarioTrace& trace)
{
    // A zone is an actor that bears this buff, as with the mortar zones. The globs are counted as
    // live shots of any owner, so shots from an earlier case would count too.
    const uint32_t zone = hashFnv1a("Buff_AOE_Rat_Toxin_Zone_Default");
    uint32_t zones = 0;
    findLiveInstance<CActor>([&](const CActor& actor) {
        zones += Kiv::Solvane::ActorPredicates::hasBuff(const_cast<CActor*>(&actor), zone);
        return false;
    });
    uint32_t shots = 0;
    findLiveInstance<CShot>([&](const CShot&) {
        ++shots;
        return false;
    });
    trace.line("  zones %u, globs in flight %u", zones, shots);
}

} // namespace

void runRatRanged(ScenarioTrace& trace)
{
    runScene(trace, ratRangedOptions(), "rat-ranged", kRatRangedSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* rat = stage.enemy(kPlain);
        for (const char* name : {"Rat_Attack_Lunge_Feral", "Rat_Lunge_Lunge_Carrier", "Rat_Summon"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(rat, name), true);
        }
        // Lives until the body returns, so it covers the cases but not the scene's closing frames.
        // The listings above are printed before it exists.
        MoveTrace moves(trace);

        // The dash covers L at 2L per second from 0.7 s; the hero at L is in
        // the hitbox's path and, at the end, within r of the rat: hit twice.
        const struct {
            const char* mpName;
            // The dash's length and at the same time the hero's distance, so the rat ends its dash
            // where he stands.
            float mLength;
        } lunges[] = {{"Rat_Attack_Lunge_Feral", 7.0f}, {"Rat_Lunge_Lunge_Rabid", 9.5f}, {"Rat_Lunge_Lunge_Carrier", 12.5f}};
        for (const auto& lunge : lunges) {
            trace.line("%s at the hero %.1f ahead: hitbox on the way, headbutt at the end", lunge.mpName,
                       double(lunge.mLength));
            face(rat, hero, lunge.mLength);
            Stage::play(rat, lunge.mpName, hero);
            // The dash takes L / 2L = 0.5 s for each length, from 14 to 24 frames, so one list
            // fits all three. Single frames from 21 to 26 separate the hit on the way from the
            // headbutt at 1.2 s.
            watchFrames(trace, scene, rat, hero, {1u, 4u, 9u, 4u, 3u, 1u, 1u, 1u, 1u, 1u, 12u, 2u}, true);
        }

        trace.line("the feral lunge at the hero 3.5 ahead, mid-path: the hitbox alone hits, once, for 2");
        face(rat, hero, 3.5f);
        Stage::play(rat, "Rat_Attack_Lunge_Feral", hero);
        watchFrames(trace, scene, rat, hero, {1u, 4u, 9u, 4u, 3u, 1u, 1u, 1u, 1u, 1u, 12u, 2u}, false);

        trace.line("the carrier lunge at a mark far ahead, the hero %.2f beside its end: beyond the hitbox", 1.9);
        trace.line("  and r (1.3), inside 1.3 r (1.69) under Projection, bodies counting by 0.65");
        CActor* mark = stage.enemy(kElite1);
        for (int32_t projection : {0, 1}) {
            setRun("kRogueVar_HasActivated_Shimmering_Projection", projection);
            Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            // The mark at 25 is twice the carrier lunge's 12.5 away. The rat is drawn straight
            // ahead and stops at its full length, level with the hero, who is not the target
            // himself.
            Stage::place(mark, {0.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {1.9f, 0.0f, 12.5f}, {0.0f, 0.0f, -1.0f});
            setBase(hero, 0, 100.0f);
            scene.play(rat, "Rat_Lunge_Lunge_Carrier", mark, 44);
            trace.line("  Projection %d", int(projection));
            tracePlace(trace, "rat", rat);
            traceAttributes(trace, "hero", hero, {0});
        }
        setRun("kRogueVar_HasActivated_Shimmering_Projection", 0);

        trace.line("three attack-speed stacks (scale 0.7): the waits shorten to 1.4 s, the dash slows to 0.7 x 2L");
        for (int i = 0; i < 3; ++i)
            applyLasting(rat, "Buff_Increase_AttackSpeed");
        scene.run(1);
        // At 20 the hero is far beyond the feral lunge's 7, so no hit interferes and the traced
        // places show the slowed dash alone.
        face(rat, hero, 20.0f);
        Stage::play(rat, "Rat_Attack_Lunge_Feral", hero);
        watchFrames(trace, scene, rat, hero, {1u, 9u, 10u, 10u, 10u}, false);
        ActionCancelBuff(ActorReference(rat), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        scene.run(20);

        trace.line("bad input: a lunge without a target");
        scene.play(rat, "Rat_Lunge_Lunge_Rabid", nullptr, 44);
        traceState(trace, stage);

        trace.line("the summon in a room without the spawn rules: it plays in full and brings none");
        // Counted before and after the summon. With no spawn rules in the room the two lines
        // should differ by nothing the summon brought.
        traceSummoned(trace);
        scene.play(stage.enemy(kNonElite), "Rat_Summon", hero, 80);
        traceSummoned(trace);

        CLevel* level = stageLevel();
        // The room's logic is made as a child of the level, which is where traceSummoned looks for
        // the spawners. Without a level, or if the new component is not a CLevelLogic, rules is
        // null and the next line of the trace says that they are missing.
        auto* rules = level ? componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex)) : nullptr;
        if (rules)
            rules->start(nullptr, hashFnv1a("RogueSpawns"));
        trace.line("the room's spawn rules %s", rules ? "start" : "are missing");
        trace.line("the summon of a rat without the second elite tier: one spawner per wave, 1.2 s apart");
        CActor* plain = stage.enemy(kNonElite);
        Stage::play(plain, "Rat_Summon", hero);
        // The sums 9 and 10 are 0.45 and 0.50 s, and 33 and 34 are 1.65 and 1.70 s. The 24 frames
        // between 10 and 34 are the 1.2 s between the two waves, so each pair of looks shows one
        // wave arrive.
        for (uint32_t frames : {1u, 8u, 1u, 23u, 1u, 50u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceSummoned(trace);
        }
        trace.line("the summon of a second-tier elite: the elite call and the plain call in each wave");
        CActor* elite = stage.enemy(kElite2);
        Stage::play(elite, "Rat_Summon", hero);
        for (uint32_t frames : {1u, 8u, 1u, 23u, 1u, 50u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceSummoned(trace);
        }
        trace.line("the summoned rats arrive");
        scene.run(60);
        traceSummoned(trace);

        // Each volley lays its markers, zones and globs in one step 0.5 s in;
        // every glob lands as its zone strikes, between 0.7 and 1.7 s later.
        const struct {
            const char* mpName;
            // Decides which rat throws, and with it the pattern: the same rabid volley gives one
            // zone from the plain rat and three from the first elite.
            uint32_t mTier;
            const char* mpZones;
        } volleys[] = {
            {"Rat_VolleyPoison_Rabid", kPlain, "1 (single)"},
            {"Rat_VolleyPoison_Rabid", kElite1, "3 (elite trio)"},
            {"Rat_VolleyPoison_Rabid_Special", kPlain, "5 + 1 (rabid line, single)"},
            {"Rat_VolleyPoison_Rabid_Special", kElite2, "5 + 3 (rabid line, elite trio)"},
            {"Rat_VolleyPoison_Carrier", kPlain, "5 (carrier ring)"},
            {"Rat_VolleyPoison_Carrier_Special", kPlain, "12 (three lines)"},
        };
        for (const auto& v : volleys) {
            CActor* thrower = stage.enemy(v.mTier);
            trace.line("%s by the %s rat at the hero 8 ahead: %s zones", v.mpName,
                       v.mTier == kPlain ? "plain" : v.mTier == kElite1 ? "first elite" : "second elite", v.mpZones);
            // Thrower at z -4 and hero at z 4 are 8 apart and centred on the origin, so a pattern
            // laid around the hero stays on the floor. face() would have put the hero at z 8.
            Stage::place(thrower, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(hero, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
            setBase(hero, 0, 100.0f);
            Stage::play(thrower, v.mpName, hero);
            // The volley is laid at 0.5 s and its globs land 0.7 to 1.7 s later, from 1.2 to 2.2
            // s. The looks at 10 and 11 frames enclose the laying, 25 frames is 1.25 s, early in
            // the landings, and 45 frames is 2.25 s, after the last.
            for (uint32_t frames : {10u, 1u, 14u, 20u, 100u}) {
                scene.run(frames);
                trace.line("  at frame %u", scene.frame);
                traceZones(trace);
                traceAttributes(trace, "hero", hero, {0});
            }
            // Moves the thrower off the line between the next one and the hero.
            Stage::place(thrower, {0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
        }
        trace.line("the special rabid volley from the floor's edge: line points beyond the mesh and its 0.25 box");
        trace.line("  get no marker, no zone and no glob; the single zone still falls by the hero");
        Stage::place(rat, {0.0f, 0.0f, 24.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 28.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(rat, "Rat_VolleyPoison_Rabid_Special", hero);
        // 11 frames are 0.55 s, one frame after the volley is laid, when the zones and globs that
        // found floor can be counted. 120 more frames see them all out.
        scene.run(11);
        traceZones(trace);
        scene.run(120);
        traceZones(trace);
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

        trace.line("the spits: the rabid glob through the hero 5.6 ahead lands 6 ahead in 1.2 s");
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {0.0f, 0.0f, 5.6f}, {0.0f, 0.0f, -1.0f});
        setBase(hero, 0, 100.0f);
        // The glob is fired without an ability. Its target is 0.4 behind the hero, so he is passed
        // on the way and near the point where it comes down.
        lob(rat, "Rat_SpitShot_Rabid", {0.0f, 0.0f, 6.0f}, 1.2f);
        // 12 frames are 0.6 s, halfway through the flight of 24 frames. Looks at 21, 22, 23 and 25
        // frames then follow the last stretch and the landing.
        for (uint32_t frames : {1u, 11u, 9u, 1u, 1u, 2u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShotOf(trace, rat);
            traceAttributes(trace, "hero", hero, {0});
        }
        trace.line("the carrier glob: the same flight, size 0.55");
        lob(rat, "Rat_SpitShot_Carrier", {0.0f, 0.0f, 6.0f}, 1.2f);
        scene.run(1);
        traceShots(trace);
        scene.run(25);
        trace.line("a glob lobbed past the wall at x 4 bursts at the wall");
        Stage::place(rat, {0.0f, 0.0f, -15.0f}, {1.0f, 0.0f, 0.0f});
        // The wall from ratRangedOptions crosses x 4 between z -20 and -10. The line from x 0 to x
        // 8 at z -15 meets it at the halfway point, so the glob has to end well before its 1.2 s
        // are over.
        lob(rat, "Rat_SpitShot_Rabid", {8.0f, 0.0f, -15.0f}, 1.2f);
        for (uint32_t frames : {1u, 4u, 4u, 4u, 4u, 8u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceShots(trace);
        }
        trace.line("a flight time of 0 bursts in the first step");
        Stage::place(rat, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The lowest flight time there is. One look after each of two frames shows whether the
        // glob is gone after its first step.
        lob(rat, "Rat_SpitShot_Rabid", {0.0f, 0.0f, 6.0f}, 0.0f);
        scene.run(1);
        traceShots(trace);
        scene.run(1);
        traceShots(trace);
    });
}

void replayRatRanged(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, ratRangedOptions(), kRatRangedSeed, kDelta, kRunOnFrames);
}

namespace {

constexpr uint32_t kPolearmSeed = 0x90a7;

StageOptions polearmOptions()
{
    StageOptions options;
    options.mAbilities = {"Polearm_LeapingStrike", "Polearm_MeleeLight", "Polearm_MeleeHeavy"};
    options.mBuffs = {"Buff_Increase_AttackSpeed", "Buff_IncreaseStance", "Buff_AbilityWarningIndicator_Circle",
                      "Buff_AbilityWarningIndicator_Cone120", "Buff_AbilityWarningIndicator_Cone60"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

} // namespace

void runGrimVelkPolearmAxe(ScenarioTrace& trace)
{
    runScene(trace, polearmOptions(), "grimvelk-polearm-axe", kPolearmSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero();
        CActor* fighter = stage.enemy(kPlain);
        for (const char* name : {"Polearm_LeapingStrike", "Polearm_MeleeLight", "Polearm_MeleeHeavy"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(fighter, name), true);
        }
        MoveTrace moves(trace);

        // Each tier leaps at the hero 8 ahead (stopping 1.125 short), warns
        // 0.7 s and strikes its circle at 1.6 s: 6, 8 and 10.
        const struct {
            uint32_t mTier;
            const char* mpLabel;
        } tiers[] = {{kPlain, "plain (3.5, 6)"}, {kElite1, "first elite (4.0, 8)"}, {kElite2, "second elite (4.5, 10)"}};
        for (const auto& t : tiers) {
            CActor* leaper = stage.enemy(t.mTier);
            trace.line("the leaping strike of the %s fighter at the hero 8 ahead", t.mpLabel);
            face(leaper, hero, 8.0f);
            Stage::play(leaper, "Polearm_LeapingStrike", hero);
            // 18 frames are 0.9 s, the start of the warning, and 32 are 1.6 s, the strike, with
            // two single frames after it. The hero 8 ahead is 1.125 from where the leap stops,
            // well inside even the smallest circle of 3.5.
            watchFrames(trace, scene, leaper, hero, {1u, 13u, 1u, 3u, 1u, 13u, 1u, 1u, 22u, 2u}, false);
            // Sends each leaper back to a row at z 2.5, 4 apart in x for each step of the tier, so
            // that the next one finds the origin free.
            Stage::place(leaper, {-6.0f + 4.0f * float(t.mTier), 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
        }

        trace.line("a target 30 away: the leap reaches only 15 toward it");
        // Twice the leap's limit of 15, so the fighter's final place shows where the limit took
        // hold, and the hero is still 15 or more away from the strike.
        face(fighter, hero, 30.0f);
        scene.play(fighter, "Polearm_LeapingStrike", hero, 60);
        tracePlace(trace, "fighter", fighter);
        traceAttributes(trace, "hero", hero, {0});

        trace.line("the hero leaves the circle during the warning: not hit");
        face(fighter, hero, 6.0f);
        Stage::play(fighter, "Polearm_LeapingStrike", hero);
        // 20 frames are 1.0 s, inside the warning from 0.9 to 1.6 s. The leap is over and its
        // circle is shown when the hero steps 8 aside, so the strike has to test where he stands
        // at 1.6 s.
        scene.run(20);
        Stage::place(hero, {8.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        scene.run(40);
        traceAttributes(trace, "hero", hero, {0});

        const struct {
            const char* mpName;
            const char* mpLabel;
            // Set per swing, because the hits come at different times: the light one at 0.5 s is
            // first seen at 11 frames, the heavy one at 0.8 s at 17 frames. Both lists run just
            // past the end of their swing, to 35 and 49 frames.
            std::initializer_list<uint32_t> steps;
        } swings[] = {
            {"Polearm_MeleeLight", "120 degrees warned 0.3 s, hit at 0.5 s, end 1.6 s", {1u, 4u, 1u, 5u, 1u, 21u, 2u}},
            {"Polearm_MeleeHeavy", "60 degrees warned 0.6 s, hit at 0.8 s, end 2.3 s", {1u, 4u, 1u, 11u, 1u, 29u, 2u}},
        };
        for (const auto& s : swings) {
            trace.line("%s at the hero 3 ahead: %s; 6 damage", s.mpName, s.mpLabel);
            face(fighter, hero, 3.0f);
            Stage::play(fighter, s.mpName, hero);
            watchFrames(trace, scene, fighter, hero, s.steps, false);
        }
        trace.line("the heavy swing misses a hero 50 degrees off its line that the light swing hits");
        for (const char* name : {"Polearm_MeleeHeavy", "Polearm_MeleeLight"}) {
            Stage::place(fighter, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            // 0.766 and 0.643 are the sine and cosine of 50 degrees, so he stands 3 away and 50
            // degrees off the fighter's +z. The heavy swing covers 30 degrees to each side and
            // misses him; the light one covers 60 and hits.
            Stage::place(hero, {3.0f * 0.766f, 0.0f, 3.0f * 0.643f}, {0.0f, 0.0f, -1.0f});
            setBase(hero, 0, 100.0f);
            // The fighter swings at a mark straight ahead, not at the hero.
            CActor* mark = stage.enemy(kNonElite);
            Stage::place(mark, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
            scene.play(fighter, name, mark, 50);
            trace.line("  %s", name);
            traceAttributes(trace, "hero", hero, {0});
        }
        trace.line("the second elite swings with the boss swing sound");
        face(stage.enemy(kElite2), hero, 3.0f);
        scene.play(stage.enemy(kElite2), "Polearm_MeleeLight", hero, 40);

        trace.line("bad input: a leaping strike and a swing without a target");
        scene.play(fighter, "Polearm_LeapingStrike", nullptr, 60);
        scene.play(fighter, "Polearm_MeleeHeavy", nullptr, 50);
        traceState(trace, stage);
    });
}

void replayGrimVelkPolearmAxe(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, polearmOptions(), kPolearmSeed, kDelta, kRunOnFrames);
}

namespace {

constexpr uint32_t kMaceSeed = 0x3ace;

StageOptions maceOptions()
{
    StageOptions options;
    options.mAbilities = {"Mace_Slam", "Mace_BatterDown", "Quimbert_Whip"};
    options.mBuffs = {"Buff_Increase_AttackSpeed",
                      "Buff_IncreaseStance",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Ooze_Zone_Expanding",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_Vonnel",
                      "BuffMarker_Ability_QuimbertWhip_Payload",
                      "BuffMarker_Ability_Common_002_Hook_Target",
                      "Buff_LockMovement",
                      "Buff_Invulnerability_Duration"};
    // The second hero gives the whip two candidates to choose from and later takes the hooks,
    // while the first, the peer's own, stands aside.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The blobs' zone is the shipped area record, the whip's cone the
    // shipped hook tuning, both read when the abilities are built.
    options.mShippedDocuments = {"build://Definitions/Effects/Fluids.def", "build://Definitions/Abilities/Tools.def"};
    options.mbShippedDocumentsFirst = true;
    // A raised floor at height 3 beside the stage's, for the whip's dash.
    options.mFloors = {{34.0f, -6.0f, 46.0f, 6.0f, 3.0f}};
    return options;
}

// The actor's place with its height, or "gone".
void traceFloorPlace(ScenarioTrace& trace, const char* label, CActor* actor)
{
    // Unlike tracePlace this tells a missing actor from one at the origin, which the last case
    // needs when the hooked hero is destroyed.
    if (!actor) {
        trace.line("  %s gone", label);
        return;
    }
    const Kiv::Math::Vector3 p = actor->getPosition();
    trace.line("  %s at (%.2f %.2f %.2f)", label, double(p.x), double(p.y), double(p.z));
}

// The live locators' distances from the point, and the shots and ooze
// zones standing.
void traceBlobs(ScenarioTrace& trace, const Kiv::Math::Vector3& target)
{
    uint32_t locators = 0;
    findLiveInstance<CActor>([&](CActor& actor) {
        if (actor.mDefinitionId == hashFnv1a("*GenericEffectsLocator*")) {
            const Kiv::Math::Vector3 p = actor.getPosition();
            // The distance is taken in the ground plane, without height. It is what the
            // batter-down labels speak of: a blob within 2.5 shows a number no greater than that.
            trace.line("  locator at (%.2f %.2f), %.2f from the target", double(p.x), double(p.z),
                       double(std::hypot(p.x - target.x, p.z - target.z)));
            ++locators;
        }
        return false;
    });
    const uint32_t zone = hashFnv1a("Buff_AOE_Ooze_Zone_Expanding");
    uint32_t zones = 0;
    findLiveInstance<CActor>([&](const CActor& actor) {
        zones += Kiv::Solvane::ActorPredicates::hasBuff(const_cast<CActor*>(&actor), zone);
        return false;
    });
    trace.line("  %u locators, %u shots, %u zones", locators, liveShotCount(), zones);
}

} // namespace

void runGrimVelkMaceWhip(ScenarioTrace& trace)
{
    runScene(trace, maceOptions(), "grimvelk-mace-whip", kMaceSeed, [&](Scene& scene) {
        Stage& stage = scene.stage;
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        CActor* fighter = stage.enemy(kPlain);
        for (const char* name : {"Mace_Slam", "Mace_BatterDown", "Quimbert_Whip"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(fighter, name), true);
        }
        MoveTrace moves(trace);
        Stage::place(other, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});

        trace.line("the slam at the hero 3 ahead: the cone of 4 and 120 degrees warned 0.6 s from 0.2 s, 8 at 0.8 s, "
                   "the end at 1.2 s");
        face(fighter, hero, 3.0f);
        Stage::play(fighter, "Mace_Slam", hero);
        // The sums 4 and 5 are 0.20 and 0.25 s, where the warning starts; 15, 16 and 17 are 0.75
        // to 0.85 s around the hit; 24 and 25 are 1.20 and 1.25 s around the end.
        watchFrames(trace, scene, fighter, hero, {1u, 3u, 1u, 10u, 1u, 1u, 7u, 1u}, false);
        trace.line("the slam at a mark ahead, the hero 3 away 70 degrees off the line: outside the cone, not hit");
        Stage::place(fighter, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // 0.940 and 0.342 are the sine and cosine of 70 degrees. He is 3 away, inside the cone's
        // length of 4, but beyond the 60 degrees it covers to each side, so it is the angle that
        // spares him.
        Stage::place(hero, {3.0f * 0.940f, 0.0f, 3.0f * 0.342f}, {0.0f, 0.0f, -1.0f});
        setBase(hero, 0, 100.0f);
        CActor* mark = stage.enemy(kNonElite, 0);
        Stage::place(mark, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        scene.play(fighter, "Mace_Slam", mark, 30);
        traceAttributes(trace, "hero", hero, {0});
        trace.line("the slam at the hero 5.5 ahead: beyond the cone's 4, not hit");
        // The opposite of the case before: straight on the line, but 5.5 away where the cone ends
        // at 4.
        face(fighter, hero, 5.5f);
        scene.play(fighter, "Mace_Slam", hero, 30);
        traceAttributes(trace, "hero", hero, {0});
        trace.line("the second elite's slam, with the boss swing sound");
        face(stage.enemy(kElite2), hero, 3.0f);
        scene.play(stage.enemy(kElite2), "Mace_Slam", hero, 30);
        traceAttributes(trace, "hero", hero, {0});

        const struct {
            uint32_t mTier;
            const char* mpLabel;
        } batters[] = {{kPlain, "the plain fighter (no elite buff, so non-elite): one blob within 2.5"},
                       {kNonElite, "the non-elite fighter: one blob within 2.5"},
                       {kElite1, "the first elite: three blobs within 5"},
                       {kElite2, "the second elite: three blobs within 4, two within 5.5"}};
        for (const auto& b : batters) {
            trace.line("batter-down, %s; the locators at 0.8 s, each lobbing one shot", b.mpLabel);
            CActor* thrower = stage.enemy(b.mTier);
            face(thrower, hero, 8.0f);
            Stage::play(thrower, "Mace_BatterDown", hero);
            // 16 frames are 0.8 s, when the locators appear, and the next two frames follow them
            // closely. The later looks at 28, 48 and 88 frames show the shots come down and the
            // zones spread.
            for (uint32_t frames : {1u, 15u, 1u, 1u, 10u, 20u, 40u}) {
                scene.run(frames);
                trace.line("  at frame %u", scene.frame);
                traceBlobs(trace, hero->getPosition());
                traceAttributes(trace, "hero", hero, {0});
            }
            scene.run(60);
            // Back to a place chosen by the tier, 3 apart in x, after 3.0 s for the blobs to end.
            // The next thrower is put on the origin that this one leaves.
            Stage::place(thrower, {-4.5f + 3.0f * float(b.mTier), 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
        }
        trace.line("batter-down of the non-elite fighter given the first elite's buff: the scaling swaps its tier "
                   "buff for it, three blobs");
        CActor* both = stage.enemy(kNonElite);
        // Applied directly, so the fighter gets the first elite's buff on top of the tier the
        // stage gave it. Three blobs instead of one then show which of the two the ability sees.
        applyLasting(both, "Buff_ActorScaling_Elite1");
        face(both, hero, 8.0f);
        Stage::play(both, "Mace_BatterDown", hero);
        scene.run(18);
        traceBlobs(trace, hero->getPosition());
        scene.run(80);
        // Takes the borrowed tier away once the blobs have had 4.0 s to end, so the fighter is no
        // longer a first elite for the rest of the run.
        ActionCancelBuff(ActorReference(both), hashFnv1a("Buff_ActorScaling_Elite1")).execute(false);
        Stage::place(both, {-1.5f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});

        // Both heroes carry the hero marker from here on.
        applyLasting(hero, "Buff_Vonnel");
        applyLasting(other, "Buff_Vonnel");
        trace.line("the whip with both heroes in the cone, 6 and 7 ahead: one is hooked at 0.6 s, marked and held "
                   "0.6 s; the fighter dashes at 0.9 s at 40 per second to 1.4 short, invulnerable 0.3 s");
        face(fighter, hero, 6.0f);
        // face() has put the first hero 6 ahead, and (1, 7) is about 7.1 away and 8 degrees off
        // the line. Both can be hooked, so the seeded draws have a real choice to make.
        Stage::place(other, {1.0f, 0.0f, 7.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(fighter, "Quimbert_Whip", hero);
        // The sums 11 and 12 are 0.55 and 0.60 s around the hook, 17 and 18 are 0.85 and 0.90 s
        // around the start of the dash. At 40 per second the way to a hero 6 ahead, 4.6 units,
        // takes about 0.12 s, hence single frames. 24 frames are 1.2 s, the end of the hold.
        for (uint32_t frames : {1u, 10u, 1u, 1u, 4u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 4u, 4u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "fighter", fighter);
            tracePlace(trace, "hero", hero);
            tracePlace(trace, "other", other);
            traceState(trace, stage);
        }
        trace.line("the whip under three attack-speed stacks: the search still at 0.6 s");
        CActor* quick = stage.enemy(kElite1);
        for (int i = 0; i < 3; ++i)
            applyLasting(quick, "Buff_Increase_AttackSpeed");
        // The hooked hero from here on is the second one: the peer's own
        // hero stands aside.
        face(quick, other, 5.0f);
        Stage::place(hero, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(quick, "Quimbert_Whip", other);
        // The same looks around 0.6 s as without stacks, 11, 12 and 13 frames. If the search were
        // scaled by 0.7 it would come at 0.42 s, and the hero would be marked already at the
        // second look.
        for (uint32_t frames : {1u, 10u, 1u, 1u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "fighter", quick);
            trace.line("%s", Stage::actorLine("  other", other).c_str());
        }
        ActionCancelBuff(ActorReference(quick), hashFnv1a("Buff_Increase_AttackSpeed")).execute(false);
        Stage::place(quick, {1.5f, 0.0f, 2.5f}, {0.0f, 0.0f, -1.0f});
        trace.line("the whip at a hero 1.0 ahead: hooked, but closer than 1.4, so no dash");
        // 1.0 is less than the 1.4 at which the dash stops, so there is no way left to go. The
        // hook itself is not affected by that.
        face(fighter, other, 1.0f);
        Stage::play(fighter, "Quimbert_Whip", other);
        for (uint32_t frames : {12u, 8u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "fighter", fighter);
            trace.line("%s", Stage::actorLine("  other", other).c_str());
        }
        trace.line("the whip at a hero without the hero marker: nobody is hooked, the whip ends at 0.6 s");
        // Both heroes have carried the marker up to here. Taking it from this one leaves nobody
        // the whip can hook, as the other stands far away at (30, -30).
        ActionCancelBuff(ActorReference(other), hashFnv1a("Buff_Vonnel")).execute(false);
        face(fighter, other, 5.0f);
        Stage::play(fighter, "Quimbert_Whip", other);
        for (uint32_t frames : {12u, 1u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u: the whip %s", scene.frame,
                       Stage::ability(fighter, "Quimbert_Whip")->isRunning() ? "runs" : "has ended");
            tracePlace(trace, "fighter", fighter);
            trace.line("%s", Stage::actorLine("  other", other).c_str());
        }
        // Put back at once, since the cases on the raised floor and the last one need him to be
        // hooked again.
        applyLasting(other, "Buff_Vonnel");
        trace.line("the whip at the peer's own hero 3 ahead, the other hero aside: hooked, held and dashed to; the "
                   "peer takes the hold from the host and sends none of it back");
        Stage::place(other, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        face(fighter, hero, 3.0f);
        Stage::play(fighter, "Quimbert_Whip", hero);
        // 12, 20 and 40 frames are 0.6, 1.0 and 2.0 s: the hook, a moment after the dash at 0.9 s
        // and a moment after the hold has ended at 1.2 s.
        for (uint32_t frames : {12u, 8u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            tracePlace(trace, "fighter", fighter);
            trace.line("%s", Stage::actorLine("  hero", hero).c_str());
        }
        // Back where the case before left them.
        Stage::place(fighter, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(hero, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(other, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});

        trace.line("bad input: each ability without a target");
        for (const char* name : {"Mace_Slam", "Mace_BatterDown", "Quimbert_Whip"})
            scene.play(stage.enemy(kElite2), name, nullptr, 40);
        traceState(trace, stage);

        trace.line("the whip on the raised floor at height 3, at the hero 6 ahead on it: the fighter dashes at 0.9 s "
                   "to 1.4 short and stays on the floor");
        // The raised floor from maceOptions spans x 34 to 46 and z -6 to 6 at height 3. From (40,
        // -3) to (40, 3) the whole dash lies on it, so a drop in the traced height would mean that
        // the fighter left the floor.
        Stage::place(fighter, {40.0f, 3.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(other, {40.0f, 3.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(fighter, "Quimbert_Whip", other);
        // 18 frames are 0.9 s, when the dash starts. The 4.6 units to go take about 0.12 s at 40
        // per second, so the four single frames up to 1.1 s contain all of it.
        for (uint32_t frames : {12u, 6u, 1u, 1u, 1u, 1u, 18u}) {
            scene.run(frames);
            trace.line("  at frame %u", scene.frame);
            traceFloorPlace(trace, "fighter", fighter);
            traceFloorPlace(trace, "other", other);
        }
        Stage::place(fighter, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

        trace.line("bad input: the hooked hero 10 ahead is gone mid-dash, 0.05 s into it: the fighter ends the dash "
                   "it set out on, 1.4 short of where the hero stood, and the whip ends");
        face(fighter, other, 10.0f);
        Stage::play(fighter, "Quimbert_Whip", other);
        // 19 frames are 0.95 s. The dash of 10 - 1.4 = 8.6 units takes about 0.22 s from 0.9 s on,
        // so it is one frame old and has most of its way before it when the hero is destroyed.
        scene.run(19);
        trace.line("  at frame %u", scene.frame);
        traceFloorPlace(trace, "fighter", fighter);
        ActionActorDestroy(getWorldId(other), true).execute(false);
        for (uint32_t frames : {1u, 1u, 1u, 1u, 1u, 20u}) {
            scene.run(frames);
            trace.line("  at frame %u: the whip %s", scene.frame,
                       Stage::ability(fighter, "Quimbert_Whip")->isRunning() ? "runs" : "has ended");
            traceFloorPlace(trace, "fighter", fighter);
            // The second hero is fetched from the stage and not through other, whose actor has
            // been destroyed; the null that comes back is printed as "gone".
            traceFloorPlace(trace, "other", stage.hero(1));
        }
        traceState(trace, stage);
    });
}

void replayGrimVelkMaceWhip(ScenarioTrace& trace, const std::string& frames)
{
    // Seed and options match runGrimVelkMaceWhip. The options name two shipped documents and a
    // second floor, which the peer's world needs just as the host's did.
    replayStage(trace, frames, maceOptions(), kMaceSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
