// Morthane on a host with one remote peer, frame by frame on the fake clock
// (0.02 s frames) with seeded draws, the boss as the stage's plain fighter
// and two heroes.
//   morthane-kit: the persistent buff and what it holds, the spawn, hits
//     with and without "Buff_Stagger_Power", the taunt, the meditation into
//     the third phase (with the maximum health it brings) and the leap it
//     queues with its follow-up, and the death
//     held until the teleport-out marker, then the sink and the boss gone.
//   morthane-melee: the five strikes as built and played on the two heroes,
//     plain, with the ooze attunement, with hard mode and with three
//     attack-speed stacks; bad input (no target, a target destroyed
//     mid-strike).
//   morthane-spinkick: the spin kick once around a hero, its sounds mixed by
//     the sound layer frame by frame (host and replay), so that its mix is
//     compared sample for sample.
// Each strike prints the boss's place and facing, whether it runs, and the
// heroes' health whenever one changes; the presentation lines and every
// frame the peer receives are printed. The replays feed those frames to the
// peer's client world and send nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Drives a staged boss and two heroes through scripted steps between simulated frames and writes
// what changes to a trace. A run function hands runOnHost a callback; inside it a Run wraps the
// stage, the watch and the trace, keeps the frame number and advances the clock. Buffs,
// attributes, placements and plays are issued between frames, so a step shows in the trace through
// the frames that follow it. The steps build on each other, since health, buffs and position carry
// over until something resets them. The matching replay function takes the recorded frames with
// the same options, seed, frame length and run-on count.
constexpr float kDelta = 0.02f;
// A run and its replay share one seed, and the three scenarios use different ones, so a change to
// the draws of one leaves the others' seeds alone.
constexpr uint32_t kFrameSeed = 0x3e71;
constexpr uint32_t kMeleeSeed = 0x3e72;
constexpr uint32_t kSpinKickSeed = 0x3e73;
// 50 frames of 0.02 s make 1.0 s of idle clock at the end. The replays take the same constant, so
// host and replay run on for the same number of frames.
constexpr uint32_t kRunOnFrames = 50;
// The order matters: the melee run picks out the entry at index 1, the back attack, as the one
// strike for which the boss faces away from his target. An entry inserted before it would turn the
// boss round for the wrong strike.
constexpr const char* kStrikes[] = {"Boss_Morthane_Lunge", "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                                    "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike"};

// The host runs and the replays both build their stage from this one function, so a name added for
// a run reaches its replay too.
StageOptions stageOptions()
{
    StageOptions options;
    // The two leaps at the end are not played by any scenario here. The kit watches the phase 3
    // leap by name after the meditation, so it has to come from the boss's own queue.
    options.mAbilities = {"Boss_Morthane_Lunge",         "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                          "Boss_Morthane_SpinKick",      "Boss_Morthane_DoubleStrike", "Boss_Morthane_Spawn",
                          "Boss_Morthane_Death",         "Boss_Morthane_Taunt",      "Boss_Morthane_Hit_Reaction",
                          "Boss_Morthane_Arena_Spawn",   "Boss_Morthane_Meditate",   "Morthane_Leap_Attack_Phase3",
                          "Morthane_Leap_Attack"};
    // Seven of these are put on by hand below: the persistent one, the hit reaction, hard mode,
    // the ooze attunement, attack speed, stagger power and the teleport-out marker. The others are
    // not named again in the scenarios, which reach them, if at all, through the abilities and
    // buffs they start.
    options.mBuffs = {"Buff_Boss_Morthane_Persistent",
                      "Buff_Boss_Morthane_Hit_Reaction",
                      "Buff_Boss_Morthane_P3",
                      "Buff_Boss_Morthane_HardMode",
                      "Buff_SpiritualAttunement_Ooze",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Engaged",
                      "Buff_Stagger_Power",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_Invulnerability",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Boss_HitReaction_Morthane",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_Intangibility_Duration",
                      "Buff_IncreaseStance",
                      "Buff_DestroyBearerOnEnd"};
    options.mHeroes = 2;
    options.mbMovable = true;
    // The leap's ring stands on an effects locator.
    options.mbShippedProps = true;
    return options;
}

// Attribute 0 is health and 1 is maximum health, as the kit's printout reads them. Callers set the
// maximum first, so that a health limited by its maximum is not cut to the old one.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// The first reference is left empty, so the buff has no instigator. The stack count is 1 unless
// the caller says otherwise; the melee run asks for 3 of the attack-speed buff.
void give(CActor* actor, const char* buff, int32_t stacks = 1)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// The counterpart of give, finding the buff by the same name hash. The melee run calls it between
// rounds, so that the effect of one buff does not leak into the figures of the next.
void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

// Holds references to the callback's stage and watch and to the trace, so it must not outlive the
// callback. The frame number belongs to the whole scenario and is not reset between watches.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    // Raised before use, so the first simulated frame is number 1. Whatever advances the stage has
    // to go through this counter, or two frames would carry the same number.
    uint32_t frame = 0;
    std::string last = {};

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds: the boss's place and facing, the ability's
    // state and the heroes' health, whenever one of them changes.
    void watchBoss(CActor* boss, const char* ability, float seconds)
    {
        // Adding 0.5 rounds to the nearest frame. 1.2 s over 0.02 s is meant to be 60 frames, but
        // a float quotient just under 60 would be cut to 59 without it.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            std::string health;
            // Health is compared as text with two decimals, so a change too small to alter the
            // second decimal prints no line.
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            char body[200];
            // The stage is asked again on each frame because the boss can be destroyed during a
            // watch. The old pointer is merely compared here and is read only when it is still the
            // stage's live fighter.
            if (CActor* live = stage.enemy(kPlain); live && live == boss) {
                const Vector3 p = boss->getPosition();
                const Vector3 f = boss->getForward();
                // A null name, or an ability the boss does not have, ends up as "free". So does a
                // boss busy with some other ability, since just the named one is looked at.
                CAbility* running = ability ? Stage::ability(boss, ability) : nullptr;
                std::snprintf(body, sizeof body, "boss (%.2f %.2f) facing (%.2f %.2f) %s, heroes' health%s",
                              double(p.x), double(p.z), double(f.x), double(f.z),
                              running && running->isRunning() ? "running" : "free", health.c_str());
            } else {
                std::snprintf(body, sizeof body, "boss gone, heroes' health%s", health.c_str());
            }
            // The comparison is between the texts, as last is a std::string. The time printed
            // counts from the start of this watch, not of the scenario: frame 35 of a watch reads
            // 0.70 s.
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        // Emptied so that the next watch prints its first frame even if nothing has moved, which
        // gives each watch a starting line to read the later ones against.
        last.clear();
    }
    void state()
    {
        // The lines go through "%s" because trace.line takes a format; a percent sign inside a
        // state line would otherwise be read as a conversion.
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void heal()
    {
        // Attribute 1 comes before 0 in the list, the maximum before the health. Starting from
        // 1000 lets a hero's loss be read straight off the trace: 985.00 means 15 taken.
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(hero, attribute, 1000.0f);
    }
    // The boss at (0, 3) facing -z (or +z), the first hero at the origin,
    // the second 1.5 beside it.
    void strike(CActor* boss, const char* ability, bool facingAway, float seconds)
    {
        // Healing and placing come before the single frame, and the play after it, so the strike
        // starts from a stage that has already run once with its new positions and health.
        heal();
        // The target stands at z = 0 and the boss at z = 3, so facing -z looks at the hero and
        // facing +z puts the hero 3 behind his back.
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, facingAway ? 1.0f : -1.0f});
        Stage::place(stage.hero(0), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // This puts the second hero about 2.9 from the boss and some 31 degrees off the line to
        // the first. He is not the target, so whatever he loses comes from the reach of the
        // strike.
        Stage::place(stage.hero(1), {1.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f});
        frames(1);
        trace.line("%s", ability);
        Stage::play(boss, ability, stage.hero(0));
        watchBoss(boss, ability, seconds);
    }
};

// Deals damage directly, without an ability, and prints the amount asked for beside the amount
// recorded, so that a reduction or increase on the way shows. Both actors must be alive, and the
// caller runs the frame in which the victim reacts.
void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  hit for %.2f: dealt %.2f", double(amount), double(outcome.mRecord.amount()));
}

} // namespace

// The order is part of the test. The persistent buffs go on before the spawn, the meditation needs
// the lowered health, the leap is expected from the meditation's queue, and the death comes last
// because it removes the boss.
void runMorthaneKit(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kFrameSeed, "morthane-kit", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        for (const char* name : {"Boss_Morthane_Spawn", "Boss_Morthane_Arena_Spawn", "Boss_Morthane_Taunt",
                                 "Boss_Morthane_Hit_Reaction", "Boss_Morthane_Death", "Boss_Morthane_Meditate"}) {
            trace.line("%s as built", name);
            // The timelines are printed before a buff is given or a frame is run by this callback,
            // so they show the abilities as built rather than as changed by play.
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        setBase(boss, 1, 21500.0f);
        setBase(boss, 0, 21500.0f);
        trace.line("the persistent buff and the hit feedback go on");
        give(boss, "Buff_Boss_Morthane_Persistent");
        give(boss, "Buff_Boss_Morthane_Hit_Reaction");
        // One frame passes between giving the buffs and printing the state, so the state shows the
        // buffs after they have had a frame to act.
        run.frames(1);
        run.state();
        trace.line("the spawn: locked for 1.0 s");
        Stage::play(boss, "Boss_Morthane_Spawn", hero);
        run.watchBoss(boss, "Boss_Morthane_Spawn", 1.2f);
        trace.line("a plain hit, then a hit that finds the stagger buff");
        // Both hits are for 100, so a difference between them comes from the stagger buff, which
        // gets a frame of its own before the second one.
        hit(trace, hero, boss, 100.0f);
        run.frames(1);
        give(boss, "Buff_Stagger_Power");
        run.frames(1);
        hit(trace, hero, boss, 100.0f);
        run.frames(1);
        run.state();
        trace.line("the taunt ends in its first frame");
        Stage::play(boss, "Boss_Morthane_Taunt", hero);
        run.watchBoss(boss, "Boss_Morthane_Taunt", 0.1f);
        trace.line("the boss at 10 %% health meditates into his third phase");
        // 2150 is a tenth of the 21500 set above. It must be in place before the meditation is
        // played.
        setBase(boss, 0, 2150.0f);
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(boss, "Boss_Morthane_Meditate", hero);
        // The watch is cut at 14.4 s, after 720 frames, and again 10 frames later. The states
        // printed at the two cuts bracket what changes in between, and the last 4.3 s bring the
        // meditation's watch to 18.9 s.
        run.watchBoss(boss, "Boss_Morthane_Meditate", 14.4f);
        run.state();
        run.watchBoss(boss, "Boss_Morthane_Meditate", 0.2f);
        trace.line("  maximum health %.1f, health %.1f", double(getAttributeVector(boss, 1).x),
                   double(getAttributeVector(boss, 0).x));
        run.state();
        run.watchBoss(boss, "Boss_Morthane_Meditate", 4.3f);
        run.state();
        trace.line("the third phase's leap the meditation queued, and the follow-up it draws");
        // There is no play here: the name serves just to report whether the queued leap runs. The
        // follow-up shows in the boss's movement and in the presentation lines, while this column
        // reads "free" if it is another ability.
        run.watchBoss(boss, "Morthane_Leap_Attack_Phase3", 8.0f);
        run.state();
        trace.line("the death: held without the teleport-out marker");
        Stage::play(boss, "Boss_Morthane_Death", hero);
        // Six seconds without the marker are twice the 3.0 s the boss takes to go once he has it,
        // long enough to show that the death is held and not merely slow.
        run.watchBoss(boss, "Boss_Morthane_Death", 6.0f);
        run.state();
        trace.line("the encounter's marker goes on: the boss sinks and is gone 3.0 s later");
        give(boss, "Buff_Boss_Narrative_TeleportOut");
        // 160 frames, 10 more than the 3.0 s in the heading, so the line for the boss being gone
        // falls inside the watch. After this the boss pointer must not be read, and the rest of
        // the run leaves it alone.
        run.watchBoss(boss, "Boss_Morthane_Death", 3.2f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

// Seed, frame length and run-on count must match the kit run's. Changing one of them there means
// changing it here.
void replayMorthaneKit(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kFrameSeed, kDelta, kRunOnFrames);
}

// Plays the five strikes in four rounds, one plain and three under one buff, then the bad inputs.
// Twenty strikes start from the same places, so the rounds can be compared line by line.
void runMorthaneMelee(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kMeleeSeed, "morthane-melee", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        for (const char* name : kStrikes) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        setBase(boss, 1, 21500.0f);
        setBase(boss, 0, 21500.0f);
        const auto allFive = [&](const char* heading) {
            trace.line("%s", heading);
            // The test against kStrikes[1] compares pointers, not text. It holds because name is
            // taken from that same array.
            for (const char* name : kStrikes)
                run.strike(boss, name, name == kStrikes[1], 3.0f);
            run.state();
        };
        allFive("the five strikes, plain");
        give(boss, "Buff_SpiritualAttunement_Ooze");
        allFive("with the ooze attunement: each hit step a second ooze hit of 15");
        // No frame runs between taking one buff and giving the next; the first strike of the next
        // round runs one before it plays.
        take(boss, "Buff_SpiritualAttunement_Ooze");
        give(boss, "Buff_Boss_Morthane_HardMode");
        allFive("with hard mode: 0.7 more power on each hit");
        take(boss, "Buff_Boss_Morthane_HardMode");
        give(boss, "Buff_Increase_AttackSpeed", 3);
        allFive("with three attack-speed stacks: T 0.7");
        take(boss, "Buff_Increase_AttackSpeed");

        trace.line("bad input: a lunge and a slash without a target");
        run.heal();
        // The heroes are not placed again here, so they stand where the last round left them. The
        // slash after the lunge likewise starts from wherever the lunge ended.
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(boss, "Boss_Morthane_Lunge", nullptr);
        run.watchBoss(boss, "Boss_Morthane_Lunge", 2.0f);
        Stage::play(boss, "Boss_Morthane_Slash", nullptr);
        run.watchBoss(boss, "Boss_Morthane_Slash", 2.5f);
        trace.line("bad input: the target destroyed mid-slash");
        // Another enemy serves as the target, so that destroying it leaves both heroes on the
        // stage for the health column.
        CActor* mark = stage.enemy(kElite1);
        Stage::place(mark, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(boss, "Boss_Morthane_Slash", mark);
        // 25 frames into the slash the target is destroyed between two frames, while the ability
        // still has it as its target. The second watch restarts its time at 0.02 s, so add 0.5 s
        // to compare it with the slash's own clock.
        run.watchBoss(boss, "Boss_Morthane_Slash", 0.5f);
        ActionActorDestroy(getWorldId(mark), true).execute(false);
        run.watchBoss(boss, "Boss_Morthane_Slash", 2.0f);
        run.state();
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayMorthaneMelee(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kMeleeSeed, kDelta, kRunOnFrames);
}

// Differs from the other runs in that a sound update follows each frame, so frames must be
// advanced by the local lambda and not by Run::frames.
void runMorthaneSpinKick(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSpinKickSeed, "morthane-spinkick", [&](Stage& stage, ScenarioWatch& watch) {
        // Stays in scope for the whole run, around all the updates, which are static and are
        // called without it.
        StageSounds sounds;
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        // Uses run.frame so that the numbering stays the scenario's own. A frame advanced without
        // the update would be simulated but left out of the sound mix.
        const auto frames = [&](uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                watch.runFrame(stage.scene, ++run.frame, kDelta);
                StageSounds::update(trace, kDelta, run.frame);
            }
        };
        setBase(boss, 1, 21500.0f);
        setBase(boss, 0, 21500.0f);
        run.heal();
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // Twenty units aside, far from the kick, so that his health printed at the end tells
        // whether it reached further than the first hero.
        Stage::place(stage.hero(1), {20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
        trace.line("the spin kick around the first hero: its preparation at once, the kick 0.7 s later, both "
                   "stopped when it completes 2.1 s after its start");
        Stage::play(boss, "Boss_Morthane_SpinKick", stage.hero(0));
        // 120 frames, 15 more than the 2.1 s the kick lasts, so its end and the stopping of its
        // sounds are inside the mix.
        frames(uint32_t(2.4f / kDelta + 0.5f));
        CAbility* kick = Stage::ability(boss, "Boss_Morthane_SpinKick");
        trace.line("  the kick %s, first hero's health %.2f, second hero's %.2f",
                   kick && kick->isRunning() ? "still running" : "over",
                   double(getAttributeVector(stage.hero(0), 0).x), double(getAttributeVector(stage.hero(1), 0).x));
        trace.line("the clock runs on");
        frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

// The counterpart that mixes sounds too; the plain replayStage would leave no mix to compare with
// the host's.
void replayMorthaneSpinKick(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, stageOptions(), kSpinKickSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
