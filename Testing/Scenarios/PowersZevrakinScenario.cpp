// Zevrakin's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. Hero 0 wears Zevrakin's lifetime buff, which keeps its two
// partner powers on it, and masteries 002, 003, 005 and 008; hero 1 gets the
// second partner power alone. The cases: the first partner power's extra hit
// on a chain-end hit and mastery 008's on a dash hit, both with 0x1000, so
// that 002 (the bonus), 003 (the light shell) and 005 (the guard-break)
// answer them and neither extra hit starts another; mastery 007 making a
// special hit dash damage before the bonuses, so 008 answers it; the second
// partner power adding the special's maximum charges by the upgrade's level
// from 1.0 s after it starts until it ends, and nothing when it ends sooner.
// Every hit received is traced with its flags and terms, the special's
// charges where they move, and every frame the peer receives in hex. The
// replay feeds those frames to the peer's client world and sends nothing
// back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kSeed = 0x2e5a;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr const char* kLightShell = "Buff_PlayerFacing_LightShell";
constexpr const char* kChargesPower = "Buff_BroPower_Zevrakin_002";
constexpr const char* kChargesUpgrade = "Buff_PermaUpgrade_BroPower_Zevrakin_002";
constexpr const char* kSpecial = "ZevrakinCase_Special";

// The heroes' special: it ends at once, so it may be played again straight away.
const AbilityDefinitionLink gSpecial(kSpecial, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mHeroAbilities = {{kSpecial, "special"}};
    options.mBuffs = {"Buff_Zevrakin_LifetimeBuff",
                      "Buff_BroPower_Zevrakin_001",
                      kChargesPower,
                      "Buff_PermaUpgrade_BroPower_Zevrakin_001",
                      kChargesUpgrade,
                      "Buff_Mastery_Zevrakin_002",
                      "Buff_Mastery_Zevrakin_003",
                      "Buff_Mastery_Zevrakin_005",
                      "Buff_Mastery_Zevrakin_007",
                      "Buff_Mastery_Zevrakin_008",
                      kLightShell,
                      kGuardBreak,
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Powers/Ninja.def", "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

} // namespace

void runPowersZevrakin(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-zevrakin", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        for (CActor* actor : {hero, other})
            setHealth(actor, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        for (CActor* actor : {hero, other})
            give(nullptr, actor, kDamageProbe, 1, -1.0f);
        for (CActor* enemy : stage.enemies())
            give(nullptr, enemy, kDamageProbe, 1, -1.0f);
        give(hero, hero, "Buff_Zevrakin_LifetimeBuff", 1, -1.0f);
        for (const char* mastery : {"Buff_Mastery_Zevrakin_002", "Buff_Mastery_Zevrakin_003",
                                    "Buff_Mastery_Zevrakin_005", "Buff_Mastery_Zevrakin_008"})
            give(hero, hero, mastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("partner power 001: a chain-end hit (0x81) on enemy 0 deals the extra hit of word 8 (10) with "
                   "0x1000; mastery 002 adds word 8 (0.25) to it, 003 puts the light shell on the hero for word 12 "
                   "(1.5 s), 005 guard-breaks enemy 0 for word 12 (3.0 s); 008 and the partner power do not answer "
                   "it");
        hit(trace, hero, stage.enemy(kPlain), 0x81, 10.0f);
        traceTimed(trace, hero, kLightShell);
        traceTimed(trace, stage.enemy(kPlain), kGuardBreak);
        run(stage, watch, shots, trace, frame, 1, true);
        trace.line("a chain-end hit with 0x800 (not the hero's own) or 0x40000000 (a power's own) deals none");
        hit(trace, hero, stage.enemy(kNonElite), 0x881, 10.0f);
        hit(trace, hero, stage.enemy(kNonElite), 0x40000081, 10.0f);
        run(stage, watch, shots, trace, frame, 70, false);
        traceState(trace, stage);

        trace.line("mastery 008: a dash hit (0x2) on enemy 1 deals the same extra hit with 0x1000, answered the same "
                   "way");
        hit(trace, hero, stage.enemy(kNonElite), 0x2, 10.0f);
        traceTimed(trace, hero, kLightShell);
        traceTimed(trace, stage.enemy(kNonElite), kGuardBreak);
        run(stage, watch, shots, trace, frame, 1, true);
        trace.line("a special hit (0x4) on enemy 2 without mastery 007 deals none");
        hit(trace, hero, stage.enemy(kElite1), 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, 70, false);
        traceState(trace, stage);

        trace.line("mastery 007: the special hit on enemy 2 carries the dash bit (0x6) before the bonuses, so "
                   "mastery 008 deals its extra hit on it");
        give(hero, hero, "Buff_Mastery_Zevrakin_007", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kElite1), 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, 70, false);
        traceState(trace, stage);

        trace.line("partner power 002 on hero 1 at upgrade level 1: word 17 (0.1) more maximum charges of the "
                   "special from 1.0 s after it starts, taken off at its end");
        give(other, other, kChargesUpgrade, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, other, kSpecial);
        give(other, other, kChargesPower, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 19, false);
        trace.line("  at %.2f s", double(float(frame) * kDelta));
        traceAbility(trace, other, kSpecial);
        run(stage, watch, shots, trace, frame, 2, false);
        trace.line("  at %.2f s", double(float(frame) * kDelta));
        traceAbility(trace, other, kSpecial);
        ActionCancelBuff(ActorReference(other), hashFnv1a(kChargesPower)).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        trace.line("  the partner power ends");
        traceAbility(trace, other, kSpecial);
        trace.line("partner power 002 that ends 0.5 s after it starts adds nothing and takes nothing");
        give(other, other, kChargesPower, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 10, false);
        ActionCancelBuff(ActorReference(other), hashFnv1a(kChargesPower)).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, other, kSpecial);
        run(stage, watch, shots, trace, frame, 20, false);
        traceAbility(trace, other, kSpecial);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersZevrakin(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
