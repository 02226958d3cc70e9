// The sword-breaker on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, one fighter per tier and
// one hero: the five attacks as built (with their branches); the two-hit
// swing, the overhead chop and the cone slash by tier; the leap at a hero 6
// away (its landing and the impact locator in front of it); the spin chase
// of the plain and the second-elite fighter with the hurricane buff on
// every pass; a spin interrupted mid-chase; and bad input (attacks without
// a target). Every frame the fighter's place, its buffs and running
// abilities are printed, with the actors' state, the presentation lines and
// every frame the peer receives. The replay feeds those frames to the
// peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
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
using Kiv::Math::Vector3;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x5b0b;
constexpr uint32_t kRunOnFrames = 30;

const char* const kAbilities[] = {"SwordBreaker_Swing_Attack", "SwordBreaker_Swing_AttackOverhead",
                                  "SwordBreaker_Swing_AttackSlash", "SwordBreaker_Leap_Attack",
                                  "SwordBreaker_Spin_Attack"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    options.mBuffs = {"Buff_Engaged",
                      "Buff_IncreaseStance",
                      "Buff_Immovable",
                      "Buff_SelfSlow",
                      "Buff_Intangibility",
                      "Buff_SwordBreaker_Spin_VFX",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_DestroyBearerOnEnd"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}


// Per frame: the fighter's place, distance to the hero, health and buffs
// and running abilities.
void watchFighter(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, float seconds,
                  CActor* fighter, CActor* hero)
{
    const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
    for (uint32_t i = 1; i <= frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
        const Vector3 p = fighter->getPosition();
        const Vector3 h = hero ? hero->getPosition() : p;
        std::string running;
        for (const char* name : kAbilities)
            if (CAbility* ability = Stage::ability(fighter, name); ability && ability->isRunning())
                running += std::string(" ") + name;
        trace.line("  at %.2f s fighter (%.2f %.2f) %.2f from the hero, running%s", double(float(i) * kDelta),
                   double(p.x), double(p.z), double(std::hypot(p.x - h.x, p.z - h.z)),
                   running.empty() ? " nothing" : running.c_str());
        trace.line("%s", Stage::actorLine("fighter", fighter).c_str());
        trace.line("%s", Stage::actorLine("hero", hero).c_str());
    }
}


} // namespace

void runSwordBreaker(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "sword-breaker", [&](Stage& stage, ScenarioWatch& watch) {
        MoveTrace moves(trace);
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        CActor* plain = stage.enemy(kPlain);
        for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
            ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, attribute, 0, 100000.0f)
                .execute(false);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        watchFighter(trace, stage, watch, frame, 0.05f, plain, hero);

        for (const char* name : kAbilities) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        const Vector3 spot{0.0f, 0.0f, 0.0f};
        const auto attack = [&](CActor* fighter, const char* ability, CActor* target, const Vector3& from,
                                float seconds) {
            Stage::place(fighter, from, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, spot, {0.0f, 0.0f, 1.0f});
            Stage::play(fighter, ability, target);
            watchFighter(trace, stage, watch, frame, seconds, fighter, hero);
            traceState(trace, stage);
        };
        for (const char* name : {"SwordBreaker_Swing_Attack", "SwordBreaker_Swing_AttackOverhead",
                                 "SwordBreaker_Swing_AttackSlash"})
            for (uint32_t tier : {uint32_t(kPlain), uint32_t(kElite1), uint32_t(kElite2)}) {
                trace.line("tier %u: %s at the hero 3 away", tier, name);
                attack(stage.enemy(tier), name, hero, {0.0f, 0.0f, 3.0f}, 2.8f);
                Stage::place(stage.enemy(tier), {float(tier) * 4.0f - 6.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
            }

        trace.line("the leap at the hero 6 away");
        attack(plain, "SwordBreaker_Leap_Attack", hero, {0.0f, 0.0f, 6.0f}, 2.8f);
        trace.line("the second elite leaps at the hero 7 away");
        attack(stage.enemy(kElite2), "SwordBreaker_Leap_Attack", hero, {0.0f, 0.0f, 7.0f}, 2.8f);
        Stage::place(stage.enemy(kElite2), {6.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});

        trace.line("the plain spin at the hero 5 away");
        attack(plain, "SwordBreaker_Spin_Attack", hero, {0.0f, 0.0f, 5.0f}, 5.4f);
        trace.line("the second elite's spin at the hero 5 away");
        attack(stage.enemy(kElite2), "SwordBreaker_Spin_Attack", hero, {0.0f, 0.0f, 5.0f}, 6.6f);
        Stage::place(stage.enemy(kElite2), {6.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});

        trace.line("a spin interrupted in its chase");
        {
            Stage::place(plain, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(plain, "SwordBreaker_Spin_Attack", hero);
            watchFighter(trace, stage, watch, frame, 2.0f, plain, hero);
            CAbility* spin = Stage::ability(plain, "SwordBreaker_Spin_Attack");
            trace.line("  cancelled: %s", spin && spin->cancel() ? "yes" : "no");
            watchFighter(trace, stage, watch, frame, 0.6f, plain, hero);
            traceState(trace, stage);
        }

        trace.line("bad input: the leap and the spin without a target");
        Stage::place(plain, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "SwordBreaker_Leap_Attack", nullptr);
        watchFighter(trace, stage, watch, frame, 2.8f, plain, hero);
        Stage::place(hero, {-25.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(plain, "SwordBreaker_Spin_Attack", nullptr);
        watchFighter(trace, stage, watch, frame, 5.4f, plain, hero);
        traceState(trace, stage);

        trace.line("the clock runs on");
        watchFighter(trace, stage, watch, frame, float(kRunOnFrames) * kDelta, plain, hero);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replaySwordBreaker(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
