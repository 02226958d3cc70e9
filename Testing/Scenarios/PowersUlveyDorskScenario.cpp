// Ulvey Dorsk's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. Hero 0 wears Ulvey Dorsk's lifetime buff, which keeps its two
// partner powers on it; hero 1 wears Kettlejaw's, and Ulvey Dorsk's second
// partner power beside it. Enemy 3 stands in for a boss (the shipped record
// of a boss, tagged BOSS), enemy 2 for a mini-boss (a tagged ThornKeep record
// and "Buff_Miniboss"), enemy 1 wears "Buff_Miniboss" without a record and
// enemy 0 is plain. The cases: the first partner power's guard-break on a
// special hit, its seconds by the upgrade's level, and the bonus the
// guard-broken enemy takes; the second partner power's payload on a special
// activation at upgrade levels 0 to 3, its crit chances, its end at the next
// chain-end hit, and the combo tracker it gives no Kettlejaw bearer; mastery
// 003's extra hit on a special hit; mastery 001's primary bonus and area;
// mastery 004's share of hazard damage taken; mastery 008's bonus against
// the boss and the mini-boss only. Every hit received is traced with its
// flags and terms, the attributes and the special's charges where they
// move, and every frame the peer receives in hex. The replay feeds those
// frames to the peer's client world and sends nothing back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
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

constexpr uint32_t kSeed = 0x0d05;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr const char* kBreakUpgrade = "Buff_PermaUpgrade_BroPower_UlveyDorsk_001";
constexpr const char* kComboUpgrade = "Buff_PermaUpgrade_BroPower_UlveyDorsk_002";
constexpr const char* kComboPayload = "Buff_BroPower_UlveyDorsk_002_Payload";

// The heroes' special: it ends at once, so it may be played again straight away.
const AbilityDefinitionLink gSpecial("UlveyDorskCase_Special",
                                     &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mHeroAbilities = {{"UlveyDorskCase_Special", "special"}};
    options.mBuffs = {"Buff_UlveyDorsk_LifetimeBuff",
                      "Buff_Kettlejaw_LifetimeBuff",
                      "Buff_BroPower_UlveyDorsk_001",
                      "Buff_BroPower_UlveyDorsk_002",
                      kComboPayload,
                      "Buff_BroPower_Kettlejaw_001",
                      "Buff_BroPower_Kettlejaw_002",
                      kBreakUpgrade,
                      kComboUpgrade,
                      kGuardBreak,
                      "Buff_PrimaryComboTracker_2",
                      "Buff_Mastery_UlveyDorsk_001",
                      "Buff_Mastery_UlveyDorsk_003",
                      "Buff_Mastery_UlveyDorsk_004",
                      "Buff_Mastery_UlveyDorsk_008",
                      "Buff_Miniboss",
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Powers/Ninja.def",
                                 "build://Definitions/Enemies/Bosses.def",
                                 "build://Definitions/Enemies/ThornKeep.def"};
    options.mbShippedDocumentsFirst = true;
    options.mDefinitions = {"", "", "*ThornSoldier_Sword*", "*Boss_Zorva*"};
    return options;
}

} // namespace

void runPowersUlveyDorsk(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-ulveydorsk", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero(0);
        CActor* kettlejaw = stage.hero(1);
        CActor* plain = stage.enemy(kPlain);
        CActor* untagged = stage.enemy(kNonElite);
        CActor* miniboss = stage.enemy(kElite1);
        CActor* boss = stage.enemy(kElite2);
        for (CActor* actor : {hero, kettlejaw})
            setHealth(actor, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        give(nullptr, miniboss, "Buff_Miniboss", 1, -1.0f);
        give(nullptr, untagged, "Buff_Miniboss", 1, -1.0f);
        for (CActor* actor : {hero, kettlejaw, plain, untagged, miniboss, boss})
            give(nullptr, actor, kDamageProbe, 1, -1.0f);
        give(hero, hero, "Buff_UlveyDorsk_LifetimeBuff", 1, -1.0f);
        give(kettlejaw, kettlejaw, "Buff_Kettlejaw_LifetimeBuff", 1, -1.0f);
        give(kettlejaw, kettlejaw, "Buff_BroPower_UlveyDorsk_002", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("partner power 001 without the upgrade: a special hit (0x4) on enemy 0 guard-breaks it for "
                   "word 12 (1.0 s); its hits, the special hit that applies it among them, gain the guard-break's "
                   "lowest word 17 (0.1) while hero 0 holds no Shuriken Breaker");
        hit(trace, hero, plain, 0x4, 10.0f);
        traceTimed(trace, plain, kGuardBreak);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, plain, 0x1, 10.0f);
        trace.line("a primary hit (0x1) on enemy 1 breaks nothing");
        hit(trace, hero, untagged, 0x1, 10.0f);
        traceTimed(trace, untagged, kGuardBreak);
        run(stage, watch, shots, trace, frame, 21, false);
        traceState(trace, stage);

        trace.line("at upgrade level 2 the guard-break lasts word 14 (3.0 s)");
        give(hero, hero, kBreakUpgrade, 2, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);
        hit(trace, hero, untagged, 0x4, 10.0f);
        traceTimed(trace, untagged, kGuardBreak);
        run(stage, watch, shots, trace, frame, 40, false);
        traceTimed(trace, untagged, kGuardBreak);
        run(stage, watch, shots, trace, frame, 22, false);
        traceState(trace, stage);

        trace.line("partner power 002: a special activation gives the payload, the crit chances (attributes 39 and "
                   "40) word 17 at upgrade level 0 and 1, word 18 at 2, word 19 at 3; the next chain-end hit (0x80) "
                   "ends it");
        for (int32_t level = 0; level <= 3; ++level) {
            if (level > 0)
                give(hero, hero, kComboUpgrade, 1, -1.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            trace.line(" upgrade level %d", int(level));
            traceAttributes(trace, hero, {39, 40});
            Stage::play(hero, "UlveyDorskCase_Special", nullptr);
            trace.line("  hero 0 plays its special");
            run(stage, watch, shots, trace, frame, 1, true);
            traceAttributes(trace, hero, {39, 40});
            traceAbility(trace, hero, "UlveyDorskCase_Special");
            trace.line("  a primary hit that is no chain end keeps it");
            hit(trace, hero, stage.enemy(kPlain), 0x1, 10.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            traceTimed(trace, hero, kComboPayload);
            hit(trace, hero, stage.enemy(kPlain), 0x81, 10.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            traceTimed(trace, hero, kComboPayload);
            traceAttributes(trace, hero, {39, 40});
        }

        trace.line("a Kettlejaw bearer of partner power 002 gets the payload and no combo tracker");
        Stage::play(kettlejaw, "UlveyDorskCase_Special", nullptr);
        trace.line("  hero 1 plays its special");
        run(stage, watch, shots, trace, frame, 1, true);
        traceAttributes(trace, kettlejaw, {39, 40});
        hit(trace, kettlejaw, stage.enemy(kPlain), 0x81, 10.0f);
        run(stage, watch, shots, trace, frame, 21, false);
        traceState(trace, stage);

        trace.line("mastery 003: a special hit on enemy 0 deals its extra hit of word 8 (12) with 0x2040000; a "
                   "primary hit none");
        give(hero, hero, "Buff_Mastery_UlveyDorsk_003", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, plain, 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, untagged, 0x1, 10.0f);
        run(stage, watch, shots, trace, frame, 62, false);
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Mastery_UlveyDorsk_003")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);

        trace.line("mastery 001: attribute 28 (base 1.0) gains word 16 (0.2) in its slot 1; a primary hit (0x1) "
                   "gains word 8 (0.15), one with 0x800 and a dash hit (0x2) do not");
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 28, 0, 1.0f).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {28});
        give(hero, hero, "Buff_Mastery_UlveyDorsk_001", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {28});
        for (uint64_t flags : {uint64_t(0x1), uint64_t(0x801), uint64_t(0x2)})
            hit(trace, hero, untagged, flags, 100.0f);
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Mastery_UlveyDorsk_001")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {28});

        trace.line("mastery 004: hazard hits taken (0x8000, 0x10000) lose word 16 (0.25), a plain hit does not");
        give(hero, hero, "Buff_Mastery_UlveyDorsk_004", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint64_t flags : {uint64_t(0x8000), uint64_t(0x10000), uint64_t(0x1)})
            hit(trace, boss, hero, flags, 100.0f);
        trace.line("  the hero's hazard hit on an enemy is untouched");
        hit(trace, hero, plain, 0x8000, 100.0f);

        trace.line("mastery 008: a hit gains word 8 (0.2) on the boss and the tagged mini-boss, not on the "
                   "untagged bearer of Buff_Miniboss nor the plain enemy; a hit with 0x800 never");
        give(hero, hero, "Buff_Mastery_UlveyDorsk_008", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (CActor* enemy : {boss, miniboss, untagged, plain})
            hit(trace, hero, enemy, 0x1, 100.0f);
        hit(trace, hero, boss, 0x801, 100.0f);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersUlveyDorsk(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
