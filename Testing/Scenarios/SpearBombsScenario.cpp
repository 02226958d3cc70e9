// The spear fighter's area attacks on a host with one remote peer, frame by
// frame on the fake clock (0.05 s frames) with seeded draws, one fighter per
// tier, the three area records as fixtures: the fire bomb, the shadow bomb
// and the rain of fire as built (with their zones); the plain fire bomb;
// the fire bomb built under all three run modifiers; the second elite's
// shadow bomb; the rain of fire by tier; a rain salvo thrown at the floor's
// edge, where some zones fall off the mesh; and a bomb interrupted in its
// wind-up. Every 0.1 s the effects locators (with their buffs) and the shots
// in flight are printed, with the fighters' state, the presentation lines
// and every frame the peer receives. The replay feeds those frames to the
// peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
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

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0xb0b5;
constexpr uint32_t kRunOnFrames = 40;
constexpr const char* kLocator = "*GenericEffectsLocator*";

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Spear_FireBomb", "Spear_ShadowBomb", "Spear_RainOfFire", "Spear_Jump_Attack_Flame"};
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Strike_Default",
                      "Buff_AOE_ShadowFlame_Nova",
                      "Buff_AOE_Flame_Zone_Default",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd"};
    options.mAreas = {{"*AOE_Flame_Strike_Default*", "Buff_AOE_Flame_Strike_Default"},
                      {"*AOE_ShadowFlame_Nova*", "Buff_AOE_ShadowFlame_Nova"},
                      {"*AOE_Flame_Zone_Default*", "Buff_AOE_Flame_Zone_Default"}};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The effects locators (their place, distance from the point and buffs) and
// the shots in flight.
void traceZones(ScenarioTrace& trace, const Kiv::Math::Vector3& point)
{
    static Component* found[256];
    const uint32_t actors = enumerateComponents(found, 256, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < actors; ++i) {
        auto* actor = componentAs<CActor>(found[i]);
        if (!actor || actor->mDefinitionId != hashFnv1a(kLocator))
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        char label[96];
        std::snprintf(label, sizeof label, "locator (%.2f %.2f) %.2f from the target", double(at.x), double(at.z),
                      double(std::hypot(at.x - point.x, at.z - point.z)));
        trace.line("%s", Stage::actorLine(label, actor).c_str());
    }
    const uint32_t shots = enumerateComponents(found, 256, CShot::sTypeIndex, false);
    for (uint32_t i = 0; i < shots; ++i)
        if (auto* shot = componentAs<CShot>(found[i])) {
            const Kiv::Math::Vector3 at = shot->getPosition();
            trace.line("  shot at (%.2f %.2f %.2f) radius %.2f", double(at.x), double(at.y), double(at.z),
                       double(shot->getRadius()));
        }
}

// Frames for the seconds, the zones every 0.1 s.
void watchZones(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, float seconds,
                const Kiv::Math::Vector3& point)
{
    const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
    for (uint32_t i = 1; i <= frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
        if (i % 2 == 0) {
            trace.line("  at %.1f s", double(float(i) * kDelta));
            traceZones(trace, point);
        }
    }
}

void setModifiers(int32_t on)
{
    for (const char* name : {"kRogueVar_HasActivated_Shimmering_Projection", "kRogueVar_HasActivated_Shimmering_Pacing",
                             "kRogueVar_HasActivated_Shimmering_Thorn"})
        Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), on);
}

} // namespace

void runSpearBombs(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "spear-bombs", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        CActor* plain = stage.enemy(kPlain);
        const Kiv::Math::Vector3 origin{0.0f, 0.0f, 0.0f};
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        for (uint32_t i = 0; i < 1; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
        traceState(trace, stage);

        for (const char* name : {"Spear_FireBomb", "Spear_ShadowBomb", "Spear_RainOfFire"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        trace.line("the plain fighter's fire bomb, no run modifier");
        Stage::place(plain, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Spear_FireBomb", hero);
        watchZones(trace, stage, watch, frame, 2.6f, origin);
        traceState(trace, stage);

        trace.line("the fire bomb built under Projection, Pacing and Thorn");
        setModifiers(1);
        Stage::traceTimeline(trace, Stage::rebuild(plain, "Spear_FireBomb"), true);
        Stage::play(plain, "Spear_FireBomb", hero);
        watchZones(trace, stage, watch, frame, 2.4f, origin);
        setModifiers(0);
        Stage::rebuild(plain, "Spear_FireBomb");
        traceState(trace, stage);

        trace.line("the second elite's shadow bomb");
        CActor* champion = stage.enemy(kElite2);
        Stage::place(champion, {3.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(champion, "Spear_ShadowBomb", hero);
        watchZones(trace, stage, watch, frame, 2.4f, origin);
        traceState(trace, stage);

        const struct {
            uint32_t mTier;
            const char* mpLabel;
        } rains[] = {{kPlain, "plain"}, {kElite1, "first elite"}, {kElite2, "second elite"}};
        for (const auto& rain : rains) {
            trace.line("the %s fighter's rain of fire", rain.mpLabel);
            CActor* caster = stage.enemy(rain.mTier);
            Stage::place(caster, {-3.0f, 0.0f, 7.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(caster, "Spear_RainOfFire", hero);
            watchZones(trace, stage, watch, frame, 3.0f, origin);
            traceState(trace, stage);
            watchZones(trace, stage, watch, frame, 5.0f, origin);
        }

        trace.line("the rain of fire at a hero on the floor's edge: zones off the mesh fall nowhere");
        Stage::place(hero, {0.0f, 0.0f, -29.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(plain, {0.0f, 0.0f, -22.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Spear_RainOfFire", hero);
        watchZones(trace, stage, watch, frame, 3.0f, {0.0f, 0.0f, -29.0f});
        watchZones(trace, stage, watch, frame, 5.0f, {0.0f, 0.0f, -29.0f});
        Stage::place(hero, origin, {0.0f, 0.0f, 1.0f});

        trace.line("a fire bomb interrupted in its wind-up");
        {
            CActor* elite = stage.enemy(kElite1);
            Stage::place(elite, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(elite, "Spear_FireBomb", hero);
            watchZones(trace, stage, watch, frame, 0.4f, origin);
            traceState(trace, stage);
            CAbility* bomb = Stage::ability(elite, "Spear_FireBomb");
            trace.line("  cancelled: %s", bomb && bomb->cancel() ? "yes" : "no");
            watchZones(trace, stage, watch, frame, 2.0f, origin);
            traceState(trace, stage);
        }

        trace.line("bad input: a bomb and a rain without a target");
        Stage::play(stage.enemy(kNonElite), "Spear_ShadowBomb", nullptr);
        Stage::play(stage.enemy(kElite2), "Spear_RainOfFire", nullptr);
        watchZones(trace, stage, watch, frame, 3.0f, origin);

        trace.line("the clock runs on");
        for (uint32_t i = 0; i < kRunOnFrames; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
        }
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replaySpearBombs(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
