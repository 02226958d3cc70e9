// Ruzz on a host with one remote peer, frame by frame on the fake clock
// with seeded draws, the boss as the stage's plain fighter, two fighters of
// each tier and two heroes.
//   ruzz-frame: his frame's timelines as built, the persistent buff and what
//     it holds, the spawn (locked, its three buffs for 1.3 s), the intro
//     showing the mesh again, the intro buffs, the quick turn on a hero 90,
//     120, 157.4 and 157.6 degrees to his left (either side of the 180
//     animation's edge), straight behind him and without a target, the hit
//     shake, the state buffs on five other fighters (the default variant, A,
//     B, C and hard mode: the croaks, the add threshold and 80 s of their
//     timers, then their removal), the post-boss boosts on their hits, and
//     the death held until the teleport-out marker, then the sink.
// The boss's place and facing (with the degrees turned from where the
// watch began) and whether the ability runs are printed whenever one
// changes; the level events the buffs raise, the presentation lines and
// every frame the peer receives are printed. The replay feeds those frames
// to the peer's client world and sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace Ruzz = Kiv::Solvane::Ruzz;

// Frame length in seconds for all but the long timer stretches: 50 frames make one second.
constexpr float kDelta = 0.02f;
// The timers' stretch runs on frames of this length.
constexpr float kTimerDelta = 0.1f;
// The host run and the replay both start from this seed; changing it changes the draws of both.
constexpr uint32_t kSeed = 0x3e91;
// Frames run after the last step, 1 s at kDelta. The replay is given the same number.
constexpr uint32_t kRunOnFrames = 50;
constexpr float kPi = 3.14159265f;

// Describes the stage for both the host run and the replay, so the two are built alike. A buff or
// ability used by a step below has to be named here too.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Ruzz_Spawn", "Ruzz_Intro", "Ruzz_Death", "Ruzz_Rotate", "Ruzz_Hit_Reaction"};
    options.mBuffs = {"Buff_Boss_Ruzz_Persistent",
                      "Buff_Boss_Ruzz_Variant_Default",
                      "Buff_Boss_Ruzz_Variant_A",
                      "Buff_Boss_Ruzz_Variant_B",
                      "Buff_Boss_Ruzz_Variant_C",
                      "Buff_Boss_Ruzz_HardMode",
                      "Buff_Boss_Ruzz_Enraged",
                      "Buff_Boss_Ruzz_PostZorva",
                      "Buff_Boss_Ruzz_PostTW",
                      "Buff_Boss_Ruzz_PostMorthane",
                      "Buff_Boss_Ruzz_PlayIntroLoop",
                      "Buff_Boss_Ruzz_PlayIntro",
                      "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_IncreaseStance",
                      "Buff_OverrideCamera",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Miniboss_HitReaction_Ruzz",
                      "Buff_ActorScaling_Radar",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor"};
    options.mHeroes = 2;
    // Two per tier give the steps separate fighters: the boss and one bearer are plain, four
    // bearers come from kNonElite and kElite1, and the kElite2 pair is left for the boosts.
    options.mEnemiesPerTier = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Pairs an event's hash with the name to print, since a hash cannot be turned back into text.
struct EventName {
    uint32_t mHash;
    const char* mpName;
};
// The position in this table is the word each handler is subscribed with, so listen and
// onLevelEvent must use the same table.
const EventName kEvents[] = {
    {Ruzz::kAddsNibbotPack, "RuzzAdds_NibbotPack"},
    {Ruzz::kAddsGrimVelkMelee, "RuzzAdds_GrimVelkMelee"},
    {Ruzz::kAddsGrimVelkCrossbow, "RuzzAdds_GrimVelkCrossbow"},
    {Ruzz::kAddsRiotGuard, "RuzzAdds_RiotGuard"},
    {Ruzz::kAddsMegaMines, "RuzzAdds_MegaMines"},
    {Ruzz::kAddsRiotGuardSupport, "RuzzAdds_RiotGuardSupport"},
    {Ruzz::kAddsMiniMineScout, "RuzzAdds_MiniMineScout"},
    {Ruzz::kAddsSuperSoldier, "RuzzAdds_SuperSoldier"},
    {Ruzz::kVariantBStarted, "RuzzVariantB_Started"},
    {Ruzz::kVariantCStarted, "RuzzVariantC_Started"},
    {Ruzz::kDeathEvent, "RuzzDeathEvent"},
};

// The event handler is a plain function and cannot capture the run's trace, so it reaches it here.
// It is set for the length of the scenario's body and null outside it.
ScenarioTrace* gTrace = nullptr;
// World time the level events are printed from.
float gSince = 0.0f;

// Prints one level event. The handler's word is an index into kEvents, which is how one function
// serves all the subscriptions.
void onLevelEvent(LocalEventHandler* handler, Component*, uint32_t*, void* arguments)
{
    if (!gTrace || handler->word() >= std::size(kEvents))
        return;
    // The event may carry no arguments, or an actor that no longer resolves or is of another type;
    // each of these ends as "nobody" in the trace.
    Component* from = arguments ? static_cast<LevelEventArgs*>(arguments)->mActorA.resolve() : nullptr;
    CActor* actor = from ? componentAs<CActor>(from) : nullptr;
    gTrace->line("  level event %s from %s at +%.2f s", kEvents[handler->word()].mpName,
                 actor ? gTrace->nameOf(actor).c_str() : "nobody", double(getWorldTime() - gSince));
}

// A listening logic on the level, as the encounter's would be.
void listen()
{
    // Uses the level's own logic when there is one and creates a CLevelLogic only when the level
    // has none. Without a level, the trace says so and no event is heard.
    CLevel* level = CLevel::findLive();
    auto* logic = level ? findChild<CLevelLogic>(level) : nullptr;
    if (level && !logic)
        logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    if (!logic) {
        gTrace->line("no level logic to listen with");
        return;
    }
    for (uint32_t i = 0; i < std::size(kEvents); ++i)
        logic->mEvents.subscribe(kEvents[i].mHash, LocalEventHandler::make(nullptr, i, &onLevelEvent));
}

// Sets an attribute's base value through the same kind of action the game uses. Here 1 is maximum
// health and 0 is health, as Run::health reads them.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// Applies a buff by the hash of its name. A misspelt name would still compile and hash, so the
// spelling has to match the list in stageOptions.
void give(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

// Cancels by the same name hash that give applied, so the two are called with the same string.
void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

void signal(CActor* actor, uint32_t event)
{
    ActionSignalBuffEvent(ActorReference(actor), event, 0, 0, 0, 0).execute(false);
}

// Angle between two directions on the ground plane; y is ignored. The result runs from 0 to 180
// and has no sign, so it cannot tell left from right: facing (0, -1) against (-1, 0) gives 90, and
// so does (0, -1) against (1, 0).
float degreesBetween(const Vector3& a, const Vector3& b)
{
    const float la = std::sqrt(a.x * a.x + a.z * a.z);
    const float lb = std::sqrt(b.x * b.x + b.z * b.z);
    // A direction with no ground length has no angle, and dividing by it would give no usable
    // number, so it counts as 0 degrees.
    if (la < 1e-6f || lb < 1e-6f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN; the clamp
    // keeps equal and opposite directions at 0 and 180.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (a.x * b.x + a.z * b.z) / (la * lb)));
    return std::acos(cosine) * 180.0f / kPi;
}

// Carries the scenario's position in time between steps. It holds references, so it must not
// outlive the stage, watch and trace it was made from.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    // Number of the last frame run. It is raised before use, so the first frame is 1, and it
    // counts on across the steps whatever their frame length.
    uint32_t frame = 0;
    // The text watchBoss last compared with; empty means that the next frame is printed in any
    // case.
    std::string last = {};

    void frames(uint32_t count, float delta = kDelta)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, delta);
    }
    // Frames for the seconds: the boss's place, facing and the degrees it
    // turned since the first of them, and whether the ability runs.
    void watchBoss(CActor* boss, const char* ability, float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, because a float quotient may land just under a
        // whole number: 0.6 s gives 30 frames, not 29.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        // Taken before the first frame runs, so a turn made in that frame already counts.
        const Vector3 start = boss->getForward();
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            const Vector3 p = boss->getPosition();
            const Vector3 f = boss->getForward();
            // Looked up anew each frame. No ability name, no such ability and an ability at rest
            // all print as "free".
            CAbility* running = ability ? Stage::ability(boss, ability) : nullptr;
            char body[200];
            std::snprintf(body, sizeof body, "boss (%.2f %.2f) facing (%.3f %.3f) turned %.1f, %s", double(p.x),
                          double(p.z), double(f.x), double(f.z), double(degreesBetween(start, f)),
                          running && running->isRunning() ? "running" : "free");
            // Compares the rounded text, not the raw values, so a shift too small to change a
            // printed digit adds no line.
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        // The next watch then prints its first frame even if the boss has not moved since.
        last.clear();
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void health(CActor* actor)
    {
        trace.line("  %s maximum health %.1f, health %.1f", trace.nameOf(actor).c_str(),
                   double(getAttributeVector(actor, 1).x), double(getAttributeVector(actor, 0).x));
    }
};

// Deals the damage directly, without an ability or animation. The asked and the dealt amounts
// share a line, which makes a buff's effect on the hit readable.
void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  %s hits for %.2f: dealt %.2f", trace.nameOf(attacker).c_str(), double(amount),
               double(outcome.mRecord.amount()));
}

// The quick turn on the first hero, placed at the offset from the boss, who
// stands at (0, 3) facing -z (his left is -x); no hero without `target`.
struct Turn {
    // The animation is the expected one: its name and hash are printed for comparison and are not
    // handed to the ability.
    const char* mpName;
    float mX, mZ;
    bool mbTarget;
    const char* mpAnimation;
};

// Runs one case: place both, let a frame pass, start the ability, print what its nodes read, then
// watch it for 30 frames.
void turn(Run& run, CActor* boss, const Turn& c)
{
    run.trace.line("the quick turn, %s: \"%s\" is 0x%08x", c.mpName, c.mpAnimation, hashFnv1a(c.mpAnimation));
    // Each case resets place and facing, since the previous turn left the boss facing elsewhere.
    // The offset is added to his z of 3: with mZ 5.539261 the hero stands at z 8.539261.
    Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(run.stage.hero(0), {c.mX, 0.0f, 3.0f + c.mZ}, {0.0f, 0.0f, 1.0f});
    run.frames(1);
    Stage::play(boss, "Ruzz_Rotate", c.mbTarget ? run.stage.hero(0) : nullptr);
    // What the turn's animation and rate nodes read as the ability starts.
    if (CAbility* ability = Stage::ability(boss, "Ruzz_Rotate")) {
        // Evaluated after the ability was started but before another frame runs, so the boss still
        // stands as placed and the angle is the one the case names.
        TimelineContext context;
        context.init(ability, 0.0f);
        run.trace.line("  as it starts: animation 0x%08x, %.1f degrees per second, target behind %s",
                       Kiv::Solvane::RuzzConditions::rotateAnimation(context).mBits,
                       double(Kiv::Solvane::RuzzConditions::turnRate(context).asFloat()),
                       Kiv::Solvane::RuzzConditions::targetBehind(context) ? "yes" : "no");
    }
    run.watchBoss(boss, "Ruzz_Rotate", 0.6f);
}

// The state buffs' bearers: the boss's fellow fighters.
struct Bearer {
    const char* mpBuff;
    uint32_t mTier;
    uint32_t mIndex;
};
// Each buff gets a fighter of its own, so a line in the trace can be put down to one buff. The
// tiers only serve to find five different fighters.
const Bearer kBearers[] = {{Ruzz::kVariantDefault, kPlain, 1},
                           {"Buff_Boss_Ruzz_Variant_A", kNonElite, 0},
                           {"Buff_Boss_Ruzz_Variant_B", kNonElite, 1},
                           {"Buff_Boss_Ruzz_Variant_C", kElite1, 0},
                           {Ruzz::kHardMode, kElite1, 1}};

// Takes the five bearers through one life of their buffs: on, croaks, threshold, timers, off, and
// a last stretch that would show a timer still running.
void stateBuffs(Run& run)
{
    Stage& stage = run.stage;
    ScenarioTrace& trace = run.trace;
    // Maximum health goes first, so that the new health is not written while the old maximum still
    // stands. A round 1,000 makes a change in maximum health easy to read as a share.
    for (const Bearer& b : kBearers)
        for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
            setBase(stage.enemy(b.mTier, b.mIndex), attribute, 1000.0f);
    run.frames(1);
    // Moves the zero of the printed event times to just before the buffs go on.
    gSince = getWorldTime();
    trace.line("the state buffs go on, one fighter each, at 1,000 maximum health (times from here)");
    for (const Bearer& b : kBearers) {
        CActor* bearer = stage.enemy(b.mTier, b.mIndex);
        trace.line(" %s on %s", b.mpBuff, trace.nameOf(bearer).c_str());
        give(bearer, b.mpBuff);
    }
    run.frames(1);
    for (const Bearer& b : kBearers)
        run.health(stage.enemy(b.mTier, b.mIndex));
    trace.line("a croak, then an enraged croak on each");
    for (const Bearer& b : kBearers) {
        CActor* bearer = stage.enemy(b.mTier, b.mIndex);
        trace.line(" %s", trace.nameOf(bearer).c_str());
        signal(bearer, Ruzz::kCroakEvent);
        // A frame after each signal separates the plain croak from the enraged one, and one
        // bearer's response from the next one's.
        run.frames(1);
        signal(bearer, Ruzz::kCroakEnrageEvent);
        run.frames(1);
    }
    trace.line("the add threshold on each");
    for (const Bearer& b : kBearers) {
        CActor* bearer = stage.enemy(b.mTier, b.mIndex);
        trace.line(" %s", trace.nameOf(bearer).c_str());
        give(bearer, Ruzz::kBelowThreshold);
        run.frames(1);
    }
    trace.line("the timers, on %.1f s frames to 81 s", double(kTimerDelta));
    // The limit counts from gSince, so the 16 short frames already run, 0.32 s, are part of the 81
    // s and the loop adds about 80.7 s.
    while (getWorldTime() - gSince < 81.0f)
        run.frames(1, kTimerDelta);
    run.state();
    trace.line("the state buffs and the threshold come off");
    // Both buffs come off in the same frame; the health lines after it then show the bearers
    // without them, to set against the earlier ones.
    for (const Bearer& b : kBearers) {
        CActor* bearer = stage.enemy(b.mTier, b.mIndex);
        take(bearer, b.mpBuff);
        take(bearer, Ruzz::kBelowThreshold);
    }
    run.frames(1);
    for (const Bearer& b : kBearers)
        run.health(stage.enemy(b.mTier, b.mIndex));
    trace.line("45 s more: no timer fires");
    // Restarts the clock, so an event in this stretch would be timed from the removal. Half-second
    // frames cover the 45 s in about 90 steps.
    gSince = getWorldTime();
    while (getWorldTime() - gSince < 45.0f)
        run.frames(1, 0.5f);
    run.state();
}

// Compares the same hit of 100 under different sets of buffs. The first hit, before any boost, is
// the measure for the others.
void boosts(Run& run)
{
    Stage& stage = run.stage;
    ScenarioTrace& trace = run.trace;
    CActor* fighter = stage.enemy(kElite2, 0);
    CActor* strong = stage.enemy(kElite2, 1);
    CActor* hero = stage.hero(1);
    for (CActor* actor : {fighter, strong})
        for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
            setBase(actor, attribute, 1000.0f);
    // The hero takes six hits of 100 before boosts, 600 in all, so 5,000 leaves room for the
    // boosts to add to them.
    for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
        setBase(hero, attribute, 5000.0f);
    run.frames(1);
    trace.line("the post-boss boosts: a fighter's hits of 100 on the second hero");
    hit(trace, fighter, hero, 100.0f);
    // One change to the fighter's buffs; a null name skips that half.
    struct Step {
        const char* mpText;
        const char* mpGive;
        const char* mpTake;
    };
    // The steps build on each other, so their order matters. The fighter carries PostTW, then
    // PostTW with hard mode, then hard mode alone, then hard mode with PostZorva.
    const Step steps[] = {{"after the two-boss fight", "Buff_Boss_Ruzz_PostTW", nullptr},
                          {"and in hard mode", Ruzz::kHardMode, nullptr},
                          {"hard mode alone", nullptr, "Buff_Boss_Ruzz_PostTW"},
                          {"after Zorva, in hard mode", "Buff_Boss_Ruzz_PostZorva", nullptr}};
    for (const Step& s : steps) {
        trace.line(" %s", s.mpText);
        if (s.mpGive)
            give(fighter, s.mpGive);
        if (s.mpTake)
            take(fighter, s.mpTake);
        // Lets the change of buffs pass through a frame before the hit that measures it.
        run.frames(1);
        hit(trace, fighter, hero, 100.0f);
        run.health(fighter);
    }
    trace.line("after Morthane: his boost on another fighter at 1,000, then off");
    // Goes on the second fighter because the first still carries hard mode and PostZorva, which
    // would mix into the reading.
    give(strong, "Buff_Boss_Ruzz_PostMorthane");
    run.frames(1);
    run.health(strong);
    hit(trace, strong, hero, 100.0f);
    take(strong, "Buff_Boss_Ruzz_PostMorthane");
    run.frames(1);
    run.health(strong);
    // Removes what the steps left on the fighter, so neither buff is there during the death that
    // follows.
    for (const char* buff : {Ruzz::kHardMode, "Buff_Boss_Ruzz_PostZorva"})
        take(fighter, buff);
    run.frames(1);
}

} // namespace

// Plays the whole scenario on the host in a fixed order. The steps share one boss, one clock and
// one frame counter, so moving or adding a step shifts what comes after it in the trace.
void runRuzzFrame(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "ruzz-frame", [&](Stage& stage, ScenarioWatch& watch) {
        // Must come before listen, which writes through gTrace without testing it.
        gTrace = &trace;
        listen();
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        Run run{stage, watch, trace};
        // Printed before any ability is played, so the timelines appear as they were built.
        for (const char* name : {"Ruzz_Spawn", "Ruzz_Intro", "Ruzz_Death", "Ruzz_Rotate", "Ruzz_Hit_Reaction"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        // Done before the persistent buff goes on, so the state printed after it starts from 5,000
        // health.
        setBase(boss, 1, 5000.0f);
        setBase(boss, 0, 5000.0f);
        trace.line("the persistent buff goes on");
        give(boss, "Buff_Boss_Ruzz_Persistent");
        run.frames(1);
        run.state();
        trace.line("the spawn: locked, with the stance, intangibility and hidden plaque for 1.3 s");
        Stage::play(boss, "Ruzz_Spawn", hero);
        // The spawn is watched in two parts to print the state twice: at 0.6 s, inside the 1.3 s
        // of its buffs, and at 1.4 s, just past them.
        run.watchBoss(boss, "Ruzz_Spawn", 0.6f);
        run.state();
        run.watchBoss(boss, "Ruzz_Spawn", 0.8f);
        run.state();
        trace.line("the intro on a boss with a hidden mesh: the mesh shows again, 4.0 s locked");
        // Given a frame and a state line of its own, so the trace shows the mesh hidden before the
        // intro brings it back.
        give(boss, "Buff_HideMesh");
        run.frames(1);
        run.state();
        Stage::play(boss, "Ruzz_Intro", hero);
        run.watchBoss(boss, "Ruzz_Intro", 0.1f);
        run.state();
        // Together with the 0.1 s before it this makes 4.1 s, so the end of the 4.0 s lock falls
        // inside the watch.
        run.watchBoss(boss, "Ruzz_Intro", 4.0f);
        trace.line("the intro buffs: the loop marker, and the one that plays \"intro\" once");
        give(boss, "Buff_Boss_Ruzz_PlayIntroLoop");
        give(boss, "Buff_Boss_Ruzz_PlayIntro");
        run.frames(2);
        run.state();
        // Taken off before the turns, so neither intro buff is on the boss while his rotation is
        // watched.
        for (const char* buff : {"Buff_Boss_Ruzz_PlayIntroLoop", "Buff_Boss_Ruzz_PlayIntro"})
            take(boss, buff);
        // All offsets lie about 6 units from the boss, so only the angle changes. For 120 degrees,
        // z 3 over 6 is 0.5 away from his facing, a cosine of -0.5. The last case keeps that same
        // place but passes no target, and another animation is expected.
        const Turn turns[] = {{"90 degrees to his left", -6.0f, 0.0f, true, "rotate_left_90"},
                              {"120 degrees to his left", -5.196152f, 3.0f, true, "rotate_left_135"},
                              {"157.4 degrees to his left", -2.305772f, 5.539261f, true, "rotate_left_135"},
                              {"157.6 degrees to his left", -2.286422f, 5.547276f, true, "rotate_left_180"},
                              {"straight behind him", 0.0f, 6.0f, true, "rotate_right_180"},
                              {"without a target", -5.196152f, 3.0f, false, "rotate_left_90"}};
        for (const Turn& c : turns)
            turn(run, boss, c);
        trace.line("the hit shake, then a hero's hit");
        Stage::play(boss, "Ruzz_Hit_Reaction", hero);
        run.watchBoss(boss, "Ruzz_Hit_Reaction", 0.5f);
        hit(trace, hero, boss, 100.0f);
        run.frames(2);
        stateBuffs(run);
        boosts(run);
        trace.line("the death: held without the teleport-out marker");
        // Puts the boss back to a known place and facing, so the turned degrees of the death start
        // from -z.
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        gSince = getWorldTime();
        Stage::play(boss, "Ruzz_Death", hero);
        run.watchBoss(boss, "Ruzz_Death", 1.0f);
        run.state();
        // By the end of this watch the death has been held for 6 s without the marker.
        run.watchBoss(boss, "Ruzz_Death", 5.0f);
        run.state();
        trace.line("the encounter's marker goes on: the boss sinks for 3.0 s, then his body is destroyed");
        give(boss, "Buff_Boss_Narrative_TeleportOut");
        // Stops at 2.9 s because watchBoss reads the boss after each frame, and his body goes at
        // 3.0 s. The next 15 frames, 0.3 s, pass that moment without touching him.
        run.watchBoss(boss, "Ruzz_Death", 2.9f);
        run.frames(uint32_t(0.3f / kDelta + 0.5f));
        // Asks the stage again instead of using the boss pointer, which may no longer point to a
        // living actor.
        trace.line("  the body %s", stage.enemy(kPlain) ? "stays" : "is gone");
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
        // Events raised after this point, as while the stage is taken down, find no trace and
        // print nothing.
        gTrace = nullptr;
    });
}

// Hands the recorded frames to the replay with the host's options, seed and closing frame count; a
// change to those constants reaches both sides.
void replayRuzzFrame(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
