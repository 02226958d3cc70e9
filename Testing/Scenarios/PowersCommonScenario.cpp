// The common masteries on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors, against enemies of shipped records: two untagged ones (the
// second of them with "Buff_Miniboss"), a tagged soldier with
// "Buff_Miniboss" and a DUVRIK nibbot, two of each. The cases: mastery 001's
// bonus against a barrier above 0 and none against a barrier of exactly 0;
// mastery 002's bonus against the tagged mini-boss only; mastery 003's dash
// bonus and its dash charge (HUD code 4) for each kill by the hero, none for
// a death without a killer. Every hit received is traced with its flags and
// terms, the dash's charges where they move, and every frame the peer
// receives in hex. The replay feeds those frames to the peer's client world
// and sends nothing back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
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

constexpr uint32_t kSeed = 0x3c01;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kBarrierMastery = "Buff_Mastery_Common_001";
constexpr const char* kBossMastery = "Buff_Mastery_Common_002";
constexpr const char* kDashMastery = "Buff_Mastery_Common_003";
constexpr const char* kMiniboss = "Buff_Miniboss";
constexpr const char* kDash = "CommonCase_Dash";
constexpr uint8_t kAttributeBarrier = 18;
constexpr uint8_t kAttributeBarrierMax = 19;

// The hero's dash: it ends at once.
const AbilityDefinitionLink gDash(kDash, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mbHeroPlayers = true;
    options.mEnemiesPerTier = 2;
    options.mHeroAbilities = {{kDash, "dash"}};
    options.mBuffs = {kBarrierMastery, kBossMastery, kDashMastery, kMiniboss, kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Enemies/ThornKeep.def",
                                 "build://Definitions/Enemies/Nibbots.def"};
    options.mbShippedDocumentsFirst = true;
    options.mDefinitions = {"", "", "*ThornSoldier_Sword*", "*Nibbots*"};
    return options;
}

void cancel(CActor* actor, const char* buff) { ActionCancelBuff(ActorReference(actor), hashFnv1a(buff)).execute(false); }

void setBarrier(CActor* actor, float value)
{
    for (uint8_t attribute : {kAttributeBarrierMax, kAttributeBarrier})
        ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value)
            .execute(false);
}

} // namespace

void runPowersCommon(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-common", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        setHealth(hero, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        give(nullptr, hero, kDamageProbe, 1, -1.0f);
        for (CActor* foe : stage.enemies())
            give(nullptr, foe, kDamageProbe, 1, -1.0f);
        for (uint32_t index = 0; index < 2; ++index)
            for (uint32_t tier : {uint32_t(kNonElite), uint32_t(kElite1)})
                give(nullptr, stage.enemy(tier, index), kMiniboss, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("mastery 001: word 8 (0.25) on the hero's hits against a barrier above 0 (enemy 0 with 50); "
                   "none against a barrier of exactly 0.0 (enemy 1), none on a hit that is not the hero's own");
        give(hero, hero, kBarrierMastery, 1, -1.0f);
        setBarrier(stage.enemy(kPlain), 50.0f);
        setBarrier(stage.enemy(kPlain, 1), 0.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kPlain), 0x1, 10.0f);
        hit(trace, hero, stage.enemy(kPlain, 1), 0x1, 10.0f);
        hit(trace, hero, stage.enemy(kPlain), 0x801, 10.0f);
        cancel(hero, kBarrierMastery);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 002: word 8 (0.2) against the tagged soldier with the mini-boss buff (enemy 2); none "
                   "against the untagged one with it (enemy 1), the DUVRIK nibbot (enemy 3) or a plain enemy");
        give(hero, hero, kBossMastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint32_t tier : {uint32_t(kElite1), uint32_t(kNonElite), uint32_t(kElite2), uint32_t(kPlain)})
            hit(trace, hero, stage.enemy(tier, 1), 0x1, 10.0f);
        cancel(hero, kBossMastery);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 003: word 8 (0.3) on the hero's dash hits; each kill by the hero adds 1.0 dash charge "
                   "(HUD code 4), a death without a killer adds none");
        give(hero, hero, kDashMastery, 1, -1.0f);
        // The dash's charges spent, so that the kills' charges show.
        if (CAbility* dash = Stage::ability(hero, kDash))
            ActionModifyAbilityCharge(ActorReference(hero), ActionModifyAbilityCharge::kSet, dash->getChargeId(),
                                      ActionModifyAbilityCharge::kNoRounding, false, 0.0f)
                .execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, hero, kDash);
        hit(trace, hero, stage.enemy(kElite2, 1), 0x2, 10.0f);
        hit(trace, hero, stage.enemy(kElite2, 1), 0x1, 10.0f);
        for (uint32_t tier : {uint32_t(kPlain), uint32_t(kNonElite)}) {
            setHealth(stage.enemy(tier), 5.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            hit(trace, hero, stage.enemy(tier), 0x1, 50.0f);
            run(stage, watch, shots, trace, frame, 2, false);
            traceAbility(trace, hero, kDash);
        }
        trace.line("  enemy 2 dies of a hit without an attacker");
        setHealth(stage.enemy(kElite1), 5.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, nullptr, stage.enemy(kElite1), 0x1, 50.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        traceAbility(trace, hero, kDash);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersCommon(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
