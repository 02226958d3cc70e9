// The enemy attack frame on a host with one remote peer, frame by frame on
// the fake clock (0.05 s frames) with seeded draws: the enemies take their
// tiers; the fixture enemy's attack as built, element by element with the
// records its strike reads; each tier of enemy striking the hero within 3.4
// (the circle of 3.5 reaches it), its camera shake growing with the tier;
// the plain enemy under the Projection modifier striking the hero moved 4.5
// away (3.5 x 1.3 reaches a body of 0.1 there) and missing it without; an
// unknown and an empty ability name play nothing, and an attack without a
// target strikes no one out of reach. The presentation lines and every
// frame the peer receives are printed in hex. The replay feeds those
// frames to the peer's client world: the actors' buffs and health follow
// the host's and nothing is sent back.
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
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

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0xe1e3;
// Longer than the attack (0.3 + 0.2 s) and its engagement.
constexpr uint32_t kAttackFrames = 16;
constexpr uint32_t kRunOnFrames = 20;

StageOptions stageOptions() { return {{EnemyFixtureUnit::kAttack}, {}, 1, 1, false, false, {}, 0.0f}; }

void runAttack(Stage& stage, ScenarioWatch& watch, uint32_t& frame, CActor* enemy)
{
    Stage::play(enemy, EnemyFixtureUnit::kAttack, stage.hero());
    for (uint32_t i = 0; i < kAttackFrames; ++i)
        watch.runFrame(stage.scene, ++frame, kDelta);
}

} // namespace

void runEnemyFrame(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "enemy-frame", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        trace.line("the enemies take their tiers");
        stage.applyTiers();
        watch.runFrame(stage.scene, ++frame, kDelta);
        traceState(trace, stage);

        for (uint32_t tier = 0; tier < kTierCount; ++tier) {
            CActor* enemy = stage.enemy(tier);
            trace.line("the %s enemy attacks the hero within 3.4", tier == kPlain      ? "plain"
                                                               : tier == kNonElite ? "non-elite"
                                                               : tier == kElite1   ? "first elite"
                                                                                   : "second elite");
            runAttack(stage, watch, frame, enemy);
            if (tier == kPlain) {
                trace.line("the attack as built");
                Stage::traceTimeline(trace, Stage::ability(enemy, EnemyFixtureUnit::kAttack));
            }
            traceState(trace, stage);
        }

        trace.line("under Projection the strike reaches a hero 4.5 away");
        Kiv::Solvane::LevelVariables::setInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection"), 1);
        Stage::place(stage.hero(), {-2.25f, 0.0f, -2.0f}, {0.0f, 0.0f, 1.0f});
        stage.hero()->mRadius = 0.1f;
        runAttack(stage, watch, frame, stage.enemy(kPlain));
        traceState(trace, stage);
        trace.line("without it the same hero stays out of reach");
        Kiv::Solvane::LevelVariables::setInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection"), 0);
        runAttack(stage, watch, frame, stage.enemy(kPlain));
        traceState(trace, stage);

        trace.line("bad input: an unknown ability, an empty name, no target");
        Stage::play(stage.enemy(kPlain), "Fixture_Enemy_Unknown", stage.hero());
        Stage::play(stage.enemy(kPlain), "", stage.hero());
        Stage::play(stage.enemy(kElite1), EnemyFixtureUnit::kAttack, nullptr);
        for (uint32_t i = 0; i < kAttackFrames; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
        traceState(trace, stage);

        trace.line("the clock runs on");
        for (uint32_t i = 0; i < kRunOnFrames; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayEnemyFrame(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
