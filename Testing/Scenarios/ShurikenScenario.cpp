// The shuriken fighter on a host with one remote peer, frame by frame on
// the fake clock (0.05 s frames) with seeded draws, one fighter per tier
// and a wall to the east of the hero: the four timelines as built and the
// shots' looks; the throw by tier (the second elite's three pairs at +40 and
// -40 turning toward the hero); the fire throw by tier with its warning
// lines; the searing winds by tier (the plain stars of 15 and 9 turning at
// one out time); fire stars striking the wall on the way out and on the way
// back; the vortex's twelve stars; and bad input (no target). Shots are
// printed as they appear and end, some with their paths; health, buffs,
// the presentation lines and every frame the peer receives are printed. The
// replay feeds those frames to the peer's client world, prints the shots it
// launches from them (the same shots, starts and seeded headings as the
// host's), and sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Shuriken.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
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
namespace Shuriken = Kiv::Solvane::ShurikenAbilities;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x5a1e;
constexpr uint32_t kRunOnFrames = 40;

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Shuriken_Throw", "Shuriken_Throw_Fire", "Shuriken_Searing_Winds",
                          "Shuriken_Infernal_Vortex"};
    options.mBuffs = {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line", "Buff_DestroyBearerOnEnd",
                      "Buff_Increase_AttackSpeed"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // North-south, 6 east of the origin.
    options.mWalls = {{6.0f, -20.0f, 6.0f, 20.0f}};
    return options;
}

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    EnemyShotWatch& shots;
    ScenarioTrace& trace;
    uint32_t frame = 0;

    void frames(uint32_t count, uint32_t pathEvery = 0)
    {
        for (uint32_t i = 0; i < count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            shots.look(&trace, getWorldTime());
            if (pathEvery && (i + 1) % pathEvery == 0) {
                trace.line("  paths at frame %u", frame);
                shots.tracePositions(trace);
            }
        }
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
};

void traceLook(ScenarioTrace& trace, const char* label, Shuriken::StarLook look)
{
    ShotVisuals visuals;
    Shuriken::fillPresentation(&visuals, look);
    const auto packed = [](const ShotColour& c) { return (uint32_t(c.a) << 24) | (c.b << 16) | (c.g << 8) | c.r; };
    trace.line("  %s: projectile %s trail %s impact %s flags 0x%04x tints 0x%08x 0x%08x value %g impact size %g",
               label, visuals.mpProjectileEffect, visuals.mpExtraEffects[ShotVisuals::kTrail], visuals.mpExtraEffects[ShotVisuals::kImpact],
               unsigned(visuals.mReleaseModes[0] | visuals.mReleaseModes[1] << 8), packed(visuals.mTint), packed(visuals.mSecondColour),
               double(visuals.mRadiusOverride), double(visuals.mImpactRadius));
}

} // namespace

void runShuriken(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "shuriken", [&](Stage& stage, ScenarioWatch& watch) {
        EnemyShotWatch shots;
        Run run{stage, watch, shots, trace};
        CActor* hero = stage.hero();
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        run.frames(1);
        run.state();

        CActor* plain = stage.enemy(kPlain);
        for (const char* name :
             {"Shuriken_Throw", "Shuriken_Throw_Fire", "Shuriken_Searing_Winds", "Shuriken_Infernal_Vortex"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name));
        }
        trace.line("the shots' looks");
        traceLook(trace, "stars", Shuriken::StarLook::kStar);
        traceLook(trace, "fire and searing winds stars", Shuriken::StarLook::kFire);
        traceLook(trace, "vortex star", Shuriken::StarLook::kVortex);

        // The hero stands 8 south of each thrower in turn.
        const auto faceOff = [&](CActor* enemy) {
            Stage::place(hero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(enemy, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        };
        for (uint32_t tier : {kElite2, kElite1, kPlain}) {
            trace.line("tier %u throws its stars at the hero", tier);
            faceOff(stage.enemy(tier));
            Stage::playAtActor(stage.enemy(tier), "Shuriken_Throw", hero);
            run.frames(18);
            run.frames(12, tier == kElite2 ? 2 : 0);
            run.frames(30);
            run.state();
        }

        for (uint32_t tier : {kElite2, kElite1, kPlain}) {
            trace.line("tier %u throws fire stars along its facing", tier);
            faceOff(stage.enemy(tier));
            Stage::place(hero, {3.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
            Stage::play(stage.enemy(tier), "Shuriken_Throw_Fire", hero);
            run.frames(60, 10);
            run.frames(60);
            run.state();
        }

        for (uint32_t tier : {kElite2, kElite1, kPlain}) {
            trace.line("tier %u calls the searing winds", tier);
            faceOff(stage.enemy(tier));
            Stage::place(hero, {-6.0f, 0.0f, 28.0f}, {0.0f, 0.0f, 1.0f});
            Stage::play(stage.enemy(tier), "Shuriken_Searing_Winds", hero);
            run.frames(24);
            run.frames(60, tier == kPlain ? 4 : 0);
            run.frames(60);
            run.state();
        }

        trace.line("a fire star strikes the wall on its way out and turns back at once");
        Stage::place(plain, {0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f});
        Stage::place(hero, {12.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f});
        Stage::play(plain, "Shuriken_Throw_Fire", hero);
        run.frames(20);
        run.frames(40, 2);
        run.frames(40);
        trace.line("a fire star strikes the wall on its way back: it goes on home");
        Stage::place(plain, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {3.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(plain, "Shuriken_Throw_Fire", hero);
        run.frames(34);
        trace.line("  the thrower steps east past the wall");
        Stage::place(plain, {9.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        run.frames(60, 4);
        run.frames(40);
        run.state();

        trace.line("the second elite's infernal vortex");
        faceOff(stage.enemy(kElite2));
        Stage::play(stage.enemy(kElite2), "Shuriken_Infernal_Vortex", hero);
        run.frames(20);
        run.frames(20, 5);
        run.frames(120);
        run.state();

        trace.line("bad input: every throw without a target");
        for (const char* name :
             {"Shuriken_Throw", "Shuriken_Throw_Fire", "Shuriken_Searing_Winds", "Shuriken_Infernal_Vortex"}) {
            Stage::play(stage.enemy(kNonElite), name, nullptr);
            run.frames(50);
        }
        run.frames(200);

        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state: %u shots seen, %u live", shots.seenCount(), shots.liveCount());
        run.state();
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayShuriken(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
