// Jexamunde's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. Hero 0 wears Jexamunde's lifetime buff, which keeps its two
// partner powers on it; hero 1 takes the masteries. The cases: mastery 001's
// alternation (the first primary hit marks the hero, the second deals the
// extra hit and ends the mark 0.1 s later, a third after that marks it
// again) and its extra hits, which nothing of the hero's file answers;
// mastery 004's one extra hit on a special hit with the tool bit; mastery
// 008's refund of every tool slot on the cool-down event, the plain tool's
// with its HUD code and "tool_ninja_1" without, halved under
// "Buff_Shimmering_Activated_Utility", and the second partner power's
// refund by the upgrade's level, halved the same way; the first partner
// power's heal on entering a room: none at full health, word 16 without the
// upgrade, none in a type-2 room before a break room, half of it under the
// plundered pizza. Every hit received is
// traced with its flags and terms, the tools' charges where they move, and
// every frame the peer receives in hex. The replay feeds those frames to the
// peer's client world and sends nothing back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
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
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kSeed = 0x1e3a;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kPayload = "Buff_Mastery_Jexamunde_001_Payload";
constexpr const char* kUtility = "Buff_Shimmering_Activated_Utility";
constexpr const char* kRefundEvent = "Buff_Vonnel_CooldownOnAttack_Instance_Triggered";
constexpr const char* kSpecial = "JexamundeCase_Special";
constexpr const char* kTool = "JexamundeCase_Tool";
constexpr const char* kNinjaTool = "JexamundeCase_NinjaTool";

// The heroes' abilities: each ends at once, so it may be played again straight away.
const AbilityDefinitionLink gSpecial(kSpecial, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);
const AbilityDefinitionLink gTool(kTool, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);
const AbilityDefinitionLink gNinjaTool(kNinjaTool, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mHeroAbilities = {{kSpecial, "special"}, {kTool, "tool"}, {kNinjaTool, "tool_ninja_1"}};
    options.mBuffs = {"Buff_Jexamunde_LifetimeBuff",
                      "Buff_BroPower_Jexamunde_001",
                      "Buff_BroPower_Jexamunde_002",
                      "Buff_PermaUpgrade_BroPower_Jexamunde_001",
                      "Buff_PermaUpgrade_BroPower_Jexamunde_002",
                      "Buff_Mastery_Jexamunde_001",
                      kPayload,
                      "Buff_Mastery_Jexamunde_004",
                      "Buff_Mastery_Jexamunde_008",
                      kUtility,
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

} // namespace

void runPowersJexamunde(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-jexamunde", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        CActor* enemy = stage.enemy(kPlain);
        for (CActor* actor : {hero, other})
            setHealth(actor, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        for (CActor* actor : {hero, other, enemy})
            give(nullptr, actor, kDamageProbe, 1, -1.0f);
        give(hero, hero, "Buff_Jexamunde_LifetimeBuff", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);
        auto tools = [&](CActor* actor) {
            traceAbility(trace, actor, kTool);
            traceAbility(trace, actor, kNinjaTool);
        };

        trace.line("mastery 001: the first primary hit marks hero 1, the second deals the extra hit of word 8 (8) "
                   "with 0x2040000 and cuts the mark to 0.1 s, a third 0.15 s later marks it again");
        give(other, other, "Buff_Mastery_Jexamunde_001", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, other, enemy, 0x1, 10.0f);
        traceTimed(trace, other, kPayload);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, other, enemy, 0x1, 10.0f);
        traceTimed(trace, other, kPayload);
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 2, true);
        hit(trace, other, enemy, 0x1, 10.0f);
        traceTimed(trace, other, kPayload);
        ActionCancelBuff(ActorReference(other), hashFnv1a("Buff_Mastery_Jexamunde_001")).execute(false);
        ActionCancelBuff(ActorReference(other), hashFnv1a(kPayload)).execute(false);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("mastery 004: a special hit with the tool bit (0xc) deals one extra hit of word 8 (10); its "
                   "extra hit (0x2040000) deals none");
        give(other, other, "Buff_Mastery_Jexamunde_004", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, other, enemy, 0xc, 10.0f);
        hit(trace, other, enemy, 0x2040000, 10.0f);
        ActionCancelBuff(ActorReference(other), hashFnv1a("Buff_Mastery_Jexamunde_004")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 008: the cool-down event refunds word 16 (0.1) to every tool slot, the plain tool with "
                   "HUD code 5, tool_ninja_1 without; half of it under Buff_Shimmering_Activated_Utility");
        give(other, other, "Buff_Mastery_Jexamunde_008", 1, -1.0f);
        for (CActor* actor : {hero, other})
            for (const char* tool : {kTool, kNinjaTool})
                for (int i = 0; i < 3; ++i)
                    Stage::play(actor, tool, nullptr);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(other);
        signal(trace, other, kRefundEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(other);
        give(other, other, kUtility, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, other, kRefundEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(other);

        trace.line("partner power 002 on hero 0: the cool-down event refunds word 16 (0.05) without the upgrade, "
                   "word 17 (0.1) at upgrade level 1, half of that under Buff_Shimmering_Activated_Utility");
        tools(hero);
        signal(trace, hero, kRefundEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(hero);
        give(hero, hero, "Buff_PermaUpgrade_BroPower_Jexamunde_002", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, kRefundEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(hero);
        give(hero, hero, kUtility, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, kRefundEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        tools(hero);

        trace.line("partner power 001: entering a room heals nothing at full health, word 16 (20) at 500 of 1000 "
                   "without the upgrade, half of it under the plundered pizza");
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {0, 1});
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 0, 0, 500.0f).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {0, 1});
        trace.line("  in a room of type 2 before a type-4 room it heals nothing, before a type-3 room it heals");
        Kiv::Solvane::ChapterPlan& plan = Kiv::Solvane::GameStatics::chapterPlan();
        const std::vector<Kiv::Solvane::PlannedRoom> kept = plan.mRooms;
        plan.mRooms.assign(4, Kiv::Solvane::PlannedRoom{});
        const int32_t types[4] = {2, 4, 2, 3};
        for (size_t i = 0; i < 4; ++i)
            plan.mRooms[i].mRoomType = types[i];
        for (int32_t index : {0, 2}) {
            Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, index);
            trace.line("  -- a room of type %d, the next of type %d", int(types[index]), int(types[index + 1]));
            signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
            run(stage, watch, shots, trace, frame, 1, false);
            traceAttributes(trace, hero, {0, 1});
        }
        plan.mRooms = kept;
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -1);
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_HasActivated_Shimmering_PlunderedPizza, 1);
        trace.line("  the plundered pizza is active");
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {0, 1});
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_HasActivated_Shimmering_PlunderedPizza, 0);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersJexamunde(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
