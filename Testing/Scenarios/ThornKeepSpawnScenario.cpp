// The ThornKeep spawns and despawns on a host with one remote peer, frame by
// frame on the fake clock (0.05 s frames), the enemies' tuning row giving
// full scale 1.25: each spawn as built and played (the normal spawn by the
// plain fighter, the medium by the non-elite, the powerful by the first
// elite), the soldier's scale and buffs every 0.2 s; the smoke-bomb despawn
// of the second elite and the spear despawn of the non-elite to their end;
// and bad input (a spawn without a target, a soldier destroyed in the
// middle of its spawn, its marker left behind).
// The presentation lines and every frame the peer receives are printed; the
// replay feeds those frames to the peer's client world and sends nothing
// back.
#include "Common/DesignData/StartupTypes.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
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

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x7c5a;
constexpr uint32_t kRunOnFrames = 60;

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"ThornKeep_Spawn_Standard_Normal", "ThornKeep_Spawn_Standard_Medium",
                          "ThornKeep_Spawn_Standard_Powerful", "GracefulDespawn_ThornKeep_SmokeBomb",
                          "GracefulDespawn_ThornKeep_Spear"};
    options.mBuffs = {"Buff_HideMesh",           "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration",
                      "Buff_Spawn_Thorn_Warning", "Buff_Intangibility",          "Buff_HidePlaque"};
    options.mbShippedProps = true;
    options.mTuningScale = 1.25f;
    return options;
}

void run(Stage& stage, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i)
        watch.runFrame(stage.scene, ++frame, kDelta);
}

// The soldier's scale and buffs every 0.2 s for the seconds.
void follow(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, const char* label,
            uint32_t tier, float seconds)
{
    const uint32_t steps = uint32_t(seconds / 0.2f + 0.5f);
    for (uint32_t i = 1; i <= steps; ++i) {
        run(stage, watch, frame, 4);
        CActor* soldier = stage.enemy(tier);
        trace.line("  at %.1f s %s scale %.2f", double(0.2f * float(i)), label,
                   soldier ? double(soldier->mScale) : -1.0);
        trace.line("%s", Stage::actorLine(label, soldier).c_str());
    }
}

} // namespace

void runThornKeepSpawn(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "thornkeep-spawn", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        // The spawns read the full scale when they build: anew, now that
        // the soldiers' tuning row is the fixture's.
        for (CActor* enemy : stage.enemies())
            for (const std::string& name : stageOptions().mAbilities)
                Stage::rebuild(enemy, name.c_str());
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        run(stage, watch, frame, 1);
        traceState(trace, stage);

        const struct {
            const char* mpAbility;
            uint32_t mTier;
            const char* mpLabel;
        } spawns[] = {{"ThornKeep_Spawn_Standard_Normal", kPlain, "plain soldier"},
                      {"ThornKeep_Spawn_Standard_Medium", kNonElite, "non-elite soldier"},
                      {"ThornKeep_Spawn_Standard_Powerful", kElite1, "first elite soldier"}};
        for (const auto& spawn : spawns) {
            trace.line("%s as built", spawn.mpAbility);
            Stage::traceTimeline(trace, Stage::ability(stage.enemy(spawn.mTier), spawn.mpAbility));
            trace.line("the %s arrives: %s", spawn.mpLabel, spawn.mpAbility);
            Stage::play(stage.enemy(spawn.mTier), spawn.mpAbility, hero);
            follow(trace, stage, watch, frame, spawn.mpLabel, spawn.mTier, 3.2f);
        }
        traceState(trace, stage);

        const struct {
            const char* mpAbility;
            uint32_t mTier;
            const char* mpLabel;
        } despawns[] = {{"GracefulDespawn_ThornKeep_SmokeBomb", kElite2, "second elite soldier"},
                        {"GracefulDespawn_ThornKeep_Spear", kNonElite, "non-elite soldier"}};
        for (const auto& despawn : despawns) {
            trace.line("%s as built", despawn.mpAbility);
            Stage::traceTimeline(trace, Stage::ability(stage.enemy(despawn.mTier), despawn.mpAbility));
            trace.line("the %s leaves: %s", despawn.mpLabel, despawn.mpAbility);
            Stage::play(stage.enemy(despawn.mTier), despawn.mpAbility, hero);
            follow(trace, stage, watch, frame, despawn.mpLabel, despawn.mTier, 4.0f);
        }
        traceState(trace, stage);

        trace.line("bad input: the plain soldier spawns again without a target");
        Stage::play(stage.enemy(kPlain), "ThornKeep_Spawn_Standard_Normal", nullptr);
        follow(trace, stage, watch, frame, "plain soldier", kPlain, 3.2f);
        trace.line("bad input: the first elite destroyed in the middle of its spawn");
        if (CActor* elite = stage.enemy(kElite1)) {
            Stage::play(elite, "ThornKeep_Spawn_Standard_Powerful", nullptr);
            run(stage, watch, frame, 10);
            ActionActorDestroy(getWorldId(elite), false).execute(false);
            follow(trace, stage, watch, frame, "first elite soldier", kElite1, 2.4f);
        }

        trace.line("the clock runs on");
        run(stage, watch, frame, kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayThornKeepSpawn(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
