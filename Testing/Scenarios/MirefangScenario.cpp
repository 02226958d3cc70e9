// Mirefang on a host with one remote peer, frame by frame on the fake clock
// (0.02 s frames) with seeded draws, the boss as the stage's plain fighter,
// an ally of his team and two heroes.
//   mirefang-frame: his frame's timelines as built, the persistent buff and
//     what it holds, the spawn, hits with and without "Buff_Stagger_Power",
//     the charge through a hero and an ally (ally damage on, then off), the
//     chase lunge on a hero 12 away who keeps his distance, on one 10 away,
//     and without a target, and the death held until the teleport-out
//     marker, then the sink.
//   mirefang-charge: the charge once through a hero, its sounds mixed by
//     the sound layer frame by frame (host and replay), so that its mix is
//     compared sample for sample.
//   mirefang-melee: the whirlwind, the bite, the pummel and the foot slam as
//     built, then each on a hero straight ahead with an ally of his beside
//     the hero: plain with the ally-damage switch open, with it sparing his
//     team, and in hard mode.
// The boss's place and facing, whether the ability runs, and the heroes' and
// the ally's health are printed whenever one changes; the presentation
// lines and every frame the peer receives are printed. The replay feeds
// those frames to the peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// The host runs and the replays both take this step, so the two sides advance by the same time per
// frame; watchBoss also divides by it to turn seconds into frames.
constexpr float kDelta = 0.02f;
// Shared with the replay functions below, which must start from the same draws as the host run
// whose frames they are fed.
constexpr uint32_t kSeed = 0x3e81;
// Frames run after the last action before the host state is printed: 50 frames of 0.02 s are 1 s.
// The replays are passed the same count.
constexpr uint32_t kRunOnFrames = 50;

// Used by the frame and charge runs and by their replays, so a change here alters both sides
// together. Changing the options for just one side would have the client build a different stage
// from the host's.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Spawn", "Mirefang_Death", "Mirefang_Charge", "Mirefang_ChaseLunge"};
    // Stage::play is not called on these two below. The bite should follow from the chase and the
    // reaction from a hit, and the runs look both up by name to trace them.
    options.mKeyedAbilities = {{"Mirefang_ChaseLunge_Success", "Mirefang_ChaseLunge_Success"},
                               {"Mirefang_Hit_Reaction", "Mirefang_Hit_Reaction"}};
    // The buffs that the frame run gives by name are in this list, and meleeOptions adds the
    // hard-mode buff before the melee run gives it. A buff newly used in a run belongs here as
    // well.
    options.mBuffs = {"Buff_Boss_Mirefang_Persistent",
                      "Buff_Mirefang_Hit_Reaction",
                      "Buff_Stagger_Power",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_IncreaseStance",
                      "Buff_OverrideCamera",
                      "Buff_SelfSpeed",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Boss_HitReaction_Mirefang",
                      "Buff_ActorScaling_Radar",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone90"};
    // Run reads hero 0 and hero 1 without a null check, so the stage needs at least two heroes.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Starts from stageOptions, so the heroes, the movable flag and the shipped props carry over. The
// ability list is replaced, while the buff list is only extended.
StageOptions meleeOptions()
{
    StageOptions options = stageOptions();
    options.mAbilities = {"Mirefang_Whirlwind", "Mirefang_Bite", "Mirefang_Pummel", "Mirefang_FootSlam"};
    options.mKeyedAbilities.clear();
    options.mBuffs.push_back("Buff_Boss_Mirefang_HardMode");
    options.mBuffs.push_back("Buff_AbilityWarningIndicator");
    options.mBuffs.push_back("Buff_DestroyBearerOnEnd");
    return options;
}

// Attribute 0 is the one watchBoss prints as health. Callers write attribute 1 before attribute 0;
// keep that order when adding a call.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// The first reference is left empty, so no actor is named beside the one that receives the buff.
// The name is hashed here, so a misspelt one still compiles and simply asks for another id.
void give(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

// Carries the frame counter and the last printed line through one host run. It holds references to
// the callback's stage and watch, so it must not outlive that callback.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    CActor* ally;
    // Keeps counting across frames() and watchBoss(), so frame numbers rise without a gap or a
    // repeat through the whole run.
    uint32_t frame = 0;
    std::string last = {};

    // Advances the world without writing the boss line; used to let placements and buffs take
    // effect before something is played or printed.
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds; with `keep` the first hero stays that far
    // ahead of the boss along -z.
    void watchBoss(CActor* boss, const char* ability, float seconds, float keep = 0.0f)
    {
        // Adding 0.5 rounds to the nearest frame. 1.4 s over 0.02 s is 70 frames, but the float
        // quotient can fall just under a whole number, and plain truncation would then lose a
        // frame.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            // The hero is moved before the frame runs, measured from where the boss ended the
            // previous one. With the boss at z = 3 and a keep of 12, the hero goes to z = -9, and
            // x follows the boss too.
            if (keep > 0.0f) {
                const Vector3 p = boss->getPosition();
                Stage::place(stage.hero(0), {p.x, 0.0f, p.z - keep}, {0.0f, 0.0f, 1.0f});
            }
            watch.runFrame(stage.scene, ++frame, kDelta);
            std::string health;
            // The order fixes the columns of the health text: first hero, second hero, ally.
            for (CActor* actor : {stage.hero(0), stage.hero(1), ally}) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(actor, 0).x));
                health += text;
            }
            const Vector3 p = boss->getPosition();
            const Vector3 f = boss->getForward();
            // Looked up anew each frame and checked for null; with no ability name, or none found,
            // the line reads "free".
            CAbility* running = ability ? Stage::ability(boss, ability) : nullptr;
            // Watched whichever ability the caller names, because a chase passes over into this
            // one while the caller still watches the chase. The null check covers a stage that was
            // built without it.
            CAbility* bite = Stage::ability(boss, "Mirefang_ChaseLunge_Success");
            char body[220];
            std::snprintf(body, sizeof body, "boss (%.2f %.2f) facing (%.2f %.2f) %s%s, health%s", double(p.x),
                          double(p.z), double(f.x), double(f.z),
                          running && running->isRunning() ? "running" : "free",
                          bite && bite->isRunning() ? " biting" : "", health.c_str());
            // The comparison is on the rounded text, so a move too small to change the second
            // decimal prints nothing. The time stays out of the text, as it would make each frame
            // differ; it counts from the start of this call, not of the run.
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        // Forgetting the line makes the next watch print its first frame even if nothing has
        // changed since.
        last.clear();
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    // Restores both heroes and the ally to 1000 so that each pass shows its own damage. The boss
    // is left out, so his losses add up over the run.
    void heal()
    {
        for (CActor* actor : {stage.hero(0), stage.hero(1), ally})
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
    }
};

// Deals the blow straight through the damage code, with no ability behind it. The dealt amount is
// printed beside the requested one because the two may differ.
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

// The sections share one world and run in sequence: the buffs given early stay on for the later
// ones unless something in the fight ends them, and the death has to come last.
void runMirefangFrame(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "mirefang-frame", [&](Stage& stage, ScenarioWatch& watch) {
        CActor* boss = stage.enemy(kPlain);
        CActor* ally = stage.enemy(kNonElite);
        CActor* hero = stage.hero(0);
        Run run{stage, watch, trace, ally};
        // Traced before anything is played or any buff is given, so the timelines appear as they
        // were built.
        for (const char* name : {"Mirefang_Spawn", "Mirefang_Death", "Mirefang_Hit_Reaction", "Mirefang_Charge",
                                 "Mirefang_ChaseLunge", "Mirefang_ChaseLunge_Success"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        setBase(boss, 1, 7500.0f);
        setBase(boss, 0, 7500.0f);
        // Parks the ally about 40 units from the spot where the charge and the chases start, out
        // of their way until a section needs him.
        Stage::place(ally, {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
        trace.line("the persistent buff and the hit feedback go on");
        give(boss, "Buff_Boss_Mirefang_Persistent");
        give(boss, "Buff_Mirefang_Hit_Reaction");
        run.frames(1);
        run.state();
        trace.line("the spawn: locked, intangible and without plaque for 1.3 s");
        Stage::play(boss, "Mirefang_Spawn", hero);
        // 1.4 s is 70 frames, five more than the 1.3 s lock, so the trace also shows the boss
        // after his release.
        run.watchBoss(boss, "Mirefang_Spawn", 1.4f);
        trace.line("a plain hit, then a hit that finds the stagger buff: the shake is queued once");
        hit(trace, hero, boss, 100.0f);
        run.frames(1);
        // A frame runs between the buff and the second hit, so that the hit meets a buff already
        // in place.
        give(boss, "Buff_Stagger_Power");
        run.frames(1);
        hit(trace, hero, boss, 100.0f);
        run.watchBoss(boss, "Mirefang_Hit_Reaction", 0.5f);
        run.state();
        for (const int32_t flag : {0, 1}) {
            trace.line("the charge through the first hero and the ally, the ally-damage switch at %d", flag);
            Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::LevelVariables::kMirefangFlagVariable, flag);
            run.heal();
            // The boss looks along -z with the ally 4 ahead and the hero 8 ahead on the same line,
            // so one charge passes both. The second hero stands 8 to the side as a bystander.
            Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(ally, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(stage.hero(1), {8.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
            run.frames(1);
            Stage::play(boss, "Mirefang_Charge", hero);
            run.watchBoss(boss, "Mirefang_Charge", 2.8f);
            // Back to the parking spot, so that he does not stand in the path of the chases that
            // follow.
            Stage::place(ally, {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
        }
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::LevelVariables::kMirefangFlagVariable, 0);
        struct Chase {
            const char* name;
            float away;
            bool keep;
            bool target;
        };
        // The last two cases place the hero identically, 10 away at z = -7. Only the target
        // argument differs, so a difference between their traces comes from the missing target.
        for (const Chase& c : {Chase{"the chase on a hero 12 away who keeps his distance", 12.0f, true, true},
                               Chase{"the chase on a hero 10 away: reached at once", 10.0f, false, true},
                               Chase{"the chase without a target: reached at once", 10.0f, false, false}}) {
            trace.line("%s", c.name);
            run.heal();
            Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {0.0f, 0.0f, 3.0f - c.away}, {0.0f, 0.0f, 1.0f});
            run.frames(1);
            Stage::play(boss, "Mirefang_ChaseLunge", c.target ? hero : nullptr);
            // The first watch holds the hero at his distance for 3.3 s if asked. The second leaves
            // him standing, so the chase can reach him and the bite play out; its printed times
            // start again from zero.
            run.watchBoss(boss, "Mirefang_ChaseLunge", c.keep ? 3.3f : 0.8f, c.keep ? c.away : 0.0f);
            run.watchBoss(boss, "Mirefang_ChaseLunge", 2.6f);
        }
        run.state();
        trace.line("the death: held without the teleport-out marker");
        Stage::play(boss, "Mirefang_Death", hero);
        // 6 s without the marker give the hold time to show: the death should still be running at
        // the end, which the state printed next can confirm.
        run.watchBoss(boss, "Mirefang_Death", 6.0f);
        run.state();
        trace.line("the encounter's marker goes on: the boss sinks for 3.0 s");
        give(boss, "Buff_Boss_Narrative_TeleportOut");
        // 0.2 s, or ten frames, longer than the sink, so its end falls inside the watch.
        run.watchBoss(boss, "Mirefang_Death", 3.2f);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void runMirefangMelee(ScenarioTrace& trace)
{
    runOnHost(trace, meleeOptions(), kSeed, "mirefang-melee", [&](Stage& stage, ScenarioWatch& watch) {
        CActor* boss = stage.enemy(kPlain);
        CActor* ally = stage.enemy(kNonElite);
        CActor* hero = stage.hero(0);
        Run run{stage, watch, trace, ally};
        const char* abilities[] = {"Mirefang_Whirlwind", "Mirefang_Bite", "Mirefang_Pummel", "Mirefang_FootSlam"};
        for (const char* name : abilities) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        setBase(boss, 1, 7500.0f);
        setBase(boss, 0, 7500.0f);
        struct Pass {
            const char* name;
            int32_t flag;
            bool hard;
        };
        // Hard mode has to stay last: its buff is given and not taken off again here, so a pass
        // placed after it would run in hard mode too.
        const Pass passes[] = {{"the switch open: his ally is caught", 0, false},
                               {"the switch sparing his team", 1, false},
                               {"hard mode, the switch open", 0, true}};
        for (const Pass& pass : passes) {
            trace.line("%s", pass.name);
            // The switch, the buff and one frame come before the rebuilds below, so each ability
            // is built with the pass's settings already in force.
            Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::LevelVariables::kMirefangFlagVariable, pass.flag);
            if (pass.hard)
                give(boss, "Buff_Boss_Mirefang_HardMode");
            run.frames(1);
            for (const char* name : abilities) {
                // Built again: the switch is read when an ability is built.
                Stage::rebuild(boss, name);
                trace.line(" %s", name);
                run.heal();
                // The hero stands 3 straight ahead. The ally is 2.5 ahead and 1 to the side, about
                // 22 degrees off the boss's facing, close enough to share a frontal blow. The
                // second hero is 12 to the side.
                Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
                Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
                Stage::place(ally, {1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f});
                Stage::place(stage.hero(1), {12.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
                run.frames(1);
                Stage::play(boss, name, hero);
                // One fixed length, 300 frames, serves all four abilities; the change from
                // "running" to "free" in the trace tells when each one ended.
                run.watchBoss(boss, name, 6.0f);
            }
            run.state();
        }
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::LevelVariables::kMirefangFlagVariable, 0);
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void runMirefangCharge(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "mirefang-charge", [&](Stage& stage, ScenarioWatch& watch) {
        // Declared ahead of the first frame and kept to the end of the callback, so it spans all
        // the mixing; update is static and is called on the type.
        StageSounds sounds;
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        uint32_t frame = 0;
        // Stands in for Run::frames because the mix must advance once per world frame, after it
        // and by the same step. 140 world frames thus come with 2.8 s of sound.
        const auto frames = [&](uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                watch.runFrame(stage.scene, ++frame, kDelta);
                StageSounds::update(trace, kDelta);
            }
        };
        setBase(boss, 1, 7500.0f);
        setBase(boss, 0, 7500.0f);
        Stage::place(stage.enemy(kNonElite), {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.hero(1), {8.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
        trace.line("the charge through the first hero: the lunge's preparation, then the lunge 0.8 s later");
        Stage::play(boss, "Mirefang_Charge", hero);
        frames(uint32_t(2.8f / kDelta + 0.5f));
        // Only the end position and health are printed here, since the mix is this run's subject
        // and the frame run already follows a charge step by step.
        const Vector3 p = boss->getPosition();
        trace.line("  boss at (%.2f %.2f), first hero's health %.2f", double(p.x), double(p.z),
                   double(getAttributeVector(hero, 0).x));
        trace.line("the clock runs on");
        frames(kRunOnFrames);
        trace.line("host state");
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    });
}

// Takes the mixing variant because the host run also mixed after each frame; its options, seed,
// step and run-on must stay equal to those of runMirefangCharge.
void replayMirefangCharge(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

// Must use meleeOptions as the host run does; stageOptions lacks the four melee abilities and the
// hard-mode buff.
void replayMirefangMelee(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, meleeOptions(), kSeed, kDelta, kRunOnFrames);
}

void replayMirefangFrame(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
