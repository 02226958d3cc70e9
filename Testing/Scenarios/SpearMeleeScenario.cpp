// The spear fighter's melee attacks on a host with one remote peer, frame
// by frame on the fake clock (0.05 s frames) with seeded draws, one
// fighter per tier holding every variant: the Ninja jab as built and each
// tier jabbing the hero; the jump at a hero 20 and 2 away; the manoeuvre
// toward the hero and with no one near; the three swipes; the Ninja and
// Flame lunges (hidden while they vanish); the jab under Projection and
// Pacing and after ten attack-speed buffs; a lunge cancelled while
// hidden (its locks and buffs go); and bad input (attacks without a
// target). Positions, health, buffs, the presentation lines and
// every frame the peer receives are printed. The replay feeds those frames
// to the peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;

// Frame counts below are in these steps, so 32 frames are 1.6 s and 14 are 0.7 s. A new value here
// moves every point at which an attack is looked at or cancelled, on the host and in the replay
// alike.
constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x5bea;
constexpr uint32_t kRunOnFrames = 40;

// The host run and the replay both build their stage from these options, so a change here reaches
// both sides. Each attack played or looked up by name below has to be in this list.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Spear_Jab_Attack_Ninja",   "Spear_Jab_Attack_Flame",   "Spear_Jab_Attack_Shadow",
                          "Spear_Jump_Attack_Ninja",  "Spear_Jump_Attack_Flame",  "Spear_Jump_Attack_Shadow",
                          "Spear_Maneuver",           "Spear_BackDash",           "Spear_Swipe_Attack_Ninja",
                          "Spear_Swipe_Attack_Flame", "Spear_Swipe_Attack_Shadow", "Spear_Lunge_Attack_Ninja",
                          "Spear_Lunge_Attack_Flame", "Spear_Lunge_Attack_Shadow"};
    options.mBuffs = {"Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_Increase_AttackSpeed"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Prints the x and z axes and leaves out height, so a move straight up or down doesn't show. A
// null actor prints as zeros.
void tracePlace(ScenarioTrace& trace, const char* label, CActor* actor)
{
    const Kiv::Math::Vector3 p = actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    const Kiv::Math::Vector3 f = actor ? actor->getForward() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    trace.line("  %s at (%.2f %.2f) facing (%.2f %.2f)", label, double(p.x), double(p.z), double(f.x), double(f.z));
}

// Counts on in the caller's frame number, raised before each frame, so the first frame is 1 and
// the numbers run on through all the steps.
void run(Stage& stage, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
    }
}

// Starts the attack and runs a fixed number of frames, whether or not the attack has ended by
// then. The count has to cover the attack, or the next step begins while it still runs. The
// fighter starts from where the caller left it.
void attack(Stage& stage, ScenarioWatch& watch, uint32_t& frame, CActor* enemy, const char* name, CActor* target,
            uint32_t frames)
{
    Stage::play(enemy, name, target);
    run(stage, watch, frame, frames);
}

// The value stays until it is set again, so a step that sets a variable to 1 has to set it back to
// 0 before the next one.
void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

} // namespace

// All steps play on one stage, and each starts with the health, places and buffs the one before
// left behind. A step added, moved or made longer therefore changes what the later ones print.
void runSpearMelee(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "spear-melee", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        CActor* plain = stage.enemy(kPlain);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        // One frame runs with the tiers applied before the first state is printed, which is the
        // baseline for the jabs.
        run(stage, watch, frame, 1);
        traceState(trace, stage);

        // One variant of each kind of attack, read from the plain fighter before it has played
        // anything. Nothing is started here.
        for (const char* name : {"Spear_Jab_Attack_Ninja", "Spear_Jump_Attack_Flame", "Spear_Maneuver",
                                 "Spear_BackDash", "Spear_Swipe_Attack_Shadow", "Spear_Lunge_Attack_Flame"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name));
        }
        // Nobody is placed first, so each tier jabs from where the stage put it. The hero's health
        // isn't refilled between tiers: what one jab cost is the difference between two printed
        // states.
        for (uint32_t tier = 0; tier < kTierCount; ++tier) {
            trace.line("tier %u jabs the hero", tier);
            attack(stage, watch, frame, stage.enemy(tier), "Spear_Jab_Attack_Ninja", hero, 32);
            traceState(trace, stage);
        }

        trace.line("the jump at a hero 20 away");

        Stage::place(plain, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        // The one place where the hero is put down. The distances in the later steps (2, 5.5, 3,
        // 8, 6.5) are all counted from this spot at the origin.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        attack(stage, watch, frame, plain, "Spear_Jump_Attack_Ninja", hero, 44);
        tracePlace(trace, "plain fighter", plain);
        trace.line("the jump at a hero 2 away");
        Stage::place(plain, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        attack(stage, watch, frame, plain, "Spear_Jump_Attack_Ninja", hero, 44);
        tracePlace(trace, "plain fighter", plain);
        traceState(trace, stage);

        trace.line("the manoeuvre toward the hero");
        Stage::place(plain, {0.0f, 0.0f, -5.5f}, {0.0f, 0.0f, 1.0f});
        attack(stage, watch, frame, plain, "Spear_Maneuver", hero, 40);
        tracePlace(trace, "plain fighter", plain);
        trace.line("the manoeuvre with no one near");
        // 15 on both axes is about 21.2 from the hero, and the fighter faces away along +x. The
        // hero is still passed as the target, so this tests distance and not a missing target.
        Stage::place(plain, {15.0f, 0.0f, 15.0f}, {1.0f, 0.0f, 0.0f});
        attack(stage, watch, frame, plain, "Spear_Maneuver", hero, 30);
        tracePlace(trace, "plain fighter", plain);

        const char* swipes[] = {"Spear_Swipe_Attack_Ninja", "Spear_Swipe_Attack_Flame", "Spear_Swipe_Attack_Shadow"};
        CActor* elite = stage.enemy(kElite1);
        for (const char* swipe : swipes) {
            trace.line("the first elite swipes: %s", swipe);
            // Put back for each swipe, so that all three start 3 from the hero even if the one
            // before moved the elite.
            Stage::place(elite, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            attack(stage, watch, frame, elite, swipe, hero, 60);
            tracePlace(trace, "first elite", elite);
            traceState(trace, stage);
        }

        const char* lunges[] = {"Spear_Lunge_Attack_Ninja", "Spear_Lunge_Attack_Flame"};
        for (const char* lunge : lunges) {
            trace.line("the plain fighter lunges: %s", lunge);
            Stage::place(plain, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
            // Played and run in pieces instead of through attack(), as the state is wanted in
            // mid-attack: at 14 frames (0.7 s), then at 40 (2 s) and at 70 (3.5 s). The two places
            // printed show whether the fighter still moves in the last 1.5 s.
            Stage::play(plain, lunge, hero);
            run(stage, watch, frame, 14);
            trace.line("  hidden");
            traceState(trace, stage);
            run(stage, watch, frame, 26);
            tracePlace(trace, "plain fighter", plain);
            run(stage, watch, frame, 30);
            tracePlace(trace, "plain fighter", plain);
            traceState(trace, stage);
        }

        trace.line("the jab under Projection and Pacing");
        // Both are set before the jab starts and stay on until its state is printed.
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 1);
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        Stage::place(plain, {0.0f, 0.0f, 6.5f}, {0.0f, 0.0f, -1.0f});
        attack(stage, watch, frame, plain, "Spear_Jab_Attack_Ninja", hero, 32);
        traceState(trace, stage);
        // Without this the jab with attack-speed buffs, and the steps after it, would run under
        // both variables as well.
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 0);
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 0);

        trace.line("the jab after ten attack-speed buffs, at the stacks the game allows");
        // Ten separate actions, with no frame run between them. No step takes the buffs off again,
        // and the attacks after this one are played by other fighters.
        for (int i = 0; i < 10; ++i)
            ActionApplyBuff(ActorReference(), ActorReference(plain), hashFnv1a("Buff_Increase_AttackSpeed"), 0, 0,
                            0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        Stage::place(plain, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        attack(stage, watch, frame, plain, "Spear_Jab_Attack_Ninja", hero, 24);
        traceState(trace, stage);

        trace.line("the second elite's lunge cancelled while it is hidden");
        {
            CActor* champion = stage.enemy(kElite2);
            Stage::place(champion, {4.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(champion, "Spear_Lunge_Attack_Shadow", hero);
            // 16 frames are 0.8 s into the lunge. The state printed here is the one to compare
            // with the state after the cancel.
            run(stage, watch, frame, 16);
            traceState(trace, stage);
            CAbility* lunge = Stage::ability(champion, "Spear_Lunge_Attack_Shadow");
            // Prints "no" both when the fighter lacks the ability and when cancel() refuses.
            trace.line("  cancelled: %s", lunge && lunge->cancel() ? "yes" : "no");
            // 1.5 s more, so that anything the lunge would still have done after the cancel shows
            // in the place and state below.
            run(stage, watch, frame, 30);
            tracePlace(trace, "second elite", champion);
            traceState(trace, stage);
        }

        trace.line("bad input: a jab and a lunge without a target");
        attack(stage, watch, frame, stage.enemy(kElite2), "Spear_Jab_Attack_Shadow", nullptr, 2);
        // 70 frames, as long as the lunges with a target above got (14 + 26 + 30), while the jab
        // before it gets 2.
        attack(stage, watch, frame, stage.enemy(kNonElite), "Spear_Lunge_Attack_Shadow", nullptr, 70);
        traceState(trace, stage);

        trace.line("the clock runs on");
        run(stage, watch, frame, kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

// Seed, frame length and run-on frames have to be the ones the host ran with, so they come from
// the same constants.
void replaySpearMelee(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
