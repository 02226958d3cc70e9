// Kettlejaw's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. Hero 0 wears Kettlejaw's lifetime buff, which keeps its two
// partner powers on it, and takes the masteries. The cases: mastery 001
// marking only the hero's own dash hits as chain ends; mastery 002's
// invulnerability on the special for word 12, and longer by the light shell
// power's slot 18 at 2 stacks of it; mastery 004 lowering only the hazard
// damage the hero takes; the first partner power at a boss defeat raising a
// held power one level and paying the currency by the upgrade's level (none
// at level 0); the second partner power's guard-break on a tool hit by the
// upgrade's level. Every hit received is traced with its flags and terms,
// and every frame the peer receives in hex. The replay feeds those frames
// to the peer's client world and sends nothing back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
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

constexpr uint32_t kSeed = 0x4e77;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr const char* kShield = "Buff_Ability_Common_003_Invulnerability_Payload";
constexpr const char* kEternalLight = "Buff_Astral_009_EternalLight";
constexpr const char* kRewardUpgrade = "Buff_PermaUpgrade_BroPower_Kettlejaw_001";
constexpr const char* kBreakUpgrade = "Buff_PermaUpgrade_BroPower_Kettlejaw_002";
constexpr const char* kCurrency = "Buff_Currency_Gained_FromMisc";
constexpr const char* kHeldPower = "Buff_Ninja_011_Adrenaline";
constexpr const char* kSpecial = "KettlejawCase_Special";
// The buff event the boss encounters raise on the heroes at a boss's defeat.
constexpr uint32_t kBossDefeated = 0x747d18ad;

// The hero's special: it ends at once, so it may be played again straight away.
const AbilityDefinitionLink gSpecial(kSpecial, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mbHeroPlayers = true;
    options.mbHeroDelegates = true;
    options.mHeroAbilities = {{kSpecial, "special"}};
    options.mBuffs = {"Buff_Kettlejaw_LifetimeBuff",
                      "Buff_BroPower_Kettlejaw_001",
                      "Buff_BroPower_Kettlejaw_002",
                      kRewardUpgrade,
                      kBreakUpgrade,
                      "Buff_Mastery_Kettlejaw_001",
                      "Buff_Mastery_Kettlejaw_002",
                      "Buff_Mastery_Kettlejaw_004",
                      kShield,
                      "Buff_Invulnerability_ForCommon003",
                      kEternalLight,
                      kGuardBreak,
                      kCurrency,
                      kHeldPower,
                      "Buff_PowerCountTracker_Ninja",
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Powers/Ninja.def",
                                 "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Powers/PowerRewards.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

} // namespace

void runPowersKettlejaw(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-kettlejaw", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        CActor* enemy = stage.enemy(kPlain);
        setHealth(hero, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        for (CActor* actor : {hero, enemy, stage.enemy(kNonElite)})
            give(nullptr, actor, kDamageProbe, 1, -1.0f);
        give(hero, hero, "Buff_Kettlejaw_LifetimeBuff", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("mastery 001: the hero's dash hit (0x2) becomes a chain end (0x82), its primary hit stays, an "
                   "enemy's dash hit on the hero stays");
        give(hero, hero, "Buff_Mastery_Kettlejaw_001", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, enemy, 0x2, 10.0f);
        hit(trace, hero, enemy, 0x1, 10.0f);
        hit(trace, enemy, hero, 0x2, 10.0f);
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Mastery_Kettlejaw_001")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 002: the special puts the invulnerability on the hero for word 12 (1.5 s); with 2 "
                   "stacks of the light shell power for 1.5 x (1 + its slot 18, 0.5) = 2.25 s");
        give(hero, hero, "Buff_Mastery_Kettlejaw_002", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        Stage::play(hero, kSpecial, nullptr);
        traceTimed(trace, hero, kShield);
        run(stage, watch, shots, trace, frame, 1, false);
        trace.line("  a hit on the invulnerable hero deals nothing");
        hit(trace, enemy, hero, 0x1, 10.0f);
        run(stage, watch, shots, trace, frame, 50, false);
        trace.line("  after it, a hit deals its amount");
        hit(trace, enemy, hero, 0x1, 10.0f);
        give(hero, hero, kEternalLight, 2, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        Stage::play(hero, kSpecial, nullptr);
        traceTimed(trace, hero, kShield);
        run(stage, watch, shots, trace, frame, 60, false);
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Mastery_Kettlejaw_002")).execute(false);
        ActionCancelBuff(ActorReference(hero), hashFnv1a(kEternalLight)).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);

        trace.line("mastery 004: hazard hits the hero takes (0x8000, 0x10000) lose Yuskavarin 008's word 16 (0.25); "
                   "a plain hit taken and the hero's own hazard hit do not");
        give(hero, hero, "Buff_Mastery_Kettlejaw_004", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint64_t flags : {uint64_t(0x8000), uint64_t(0x10000), uint64_t(0x1)})
            hit(trace, enemy, hero, flags, 100.0f);
        hit(trace, hero, enemy, 0x8000, 100.0f);
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Mastery_Kettlejaw_004")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("partner power 001: a boss defeat raises a held power one level and pays the currency of the "
                   "upgrade's level: none at 0, word 17 (10) at 1, word 18 (20) at 2, word 19 (30) at 3");
        pick(trace, hero, kHeldPower);
        run(stage, watch, shots, trace, frame, 1, false);
        for (int32_t level : {0, 1, 2, 3}) {
            if (level > 0) {
                ActionCancelBuff(ActorReference(hero), hashFnv1a(kRewardUpgrade)).execute(false);
                give(hero, hero, kRewardUpgrade, level, -1.0f);
                run(stage, watch, shots, trace, frame, 1, false);
            }
            trace.line(" upgrade level %d", int(level));
            ActionSignalBuffEvent(ActorReference(hero), kBossDefeated, 0, 0, 0, 0).execute(false);
            trace.line("  the boss-defeat event (%08x) on the hero", kBossDefeated);
            traceTimed(trace, hero, kCurrency);
            run(stage, watch, shots, trace, frame, 1, true);
            run(stage, watch, shots, trace, frame, 4, false);
        }

        trace.line("partner power 002: a tool hit (0x8) guard-breaks its target for word 13 (2.0 s) at upgrade "
                   "level 0 and 1, word 14 (3.0 s) at 2, word 15 (4.0 s) at 3; a primary hit breaks nothing");
        for (int32_t level = 0; level <= 3; ++level) {
            if (level > 0)
                give(hero, hero, kBreakUpgrade, 1, -1.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            trace.line(" upgrade level %d", int(level));
            hit(trace, hero, enemy, 0x8, 10.0f);
            traceTimed(trace, enemy, kGuardBreak);
            run(stage, watch, shots, trace, frame, 85, false);
        }
        hit(trace, hero, stage.enemy(kNonElite), 0x1, 10.0f);
        traceTimed(trace, stage.enemy(kNonElite), kGuardBreak);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersKettlejaw(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
