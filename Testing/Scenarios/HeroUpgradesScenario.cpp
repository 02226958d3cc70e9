// The hero upgrades on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// upgrade records. Hero 0 is the local player: its saved upgrades come back
// through the game's progression restore (critical damage at level 2,
// multi-hit and fast attacks at 1, fast abilities at 2, confidence at 2,
// pizza entree at 1, Zevrakin's second partner-power upgrade at 1,
// Praxton's first at 3, reliable allies at 2, and an owned and chosen
// artifact), and it wears Zevrakin's lifetime buff. Hero 1 holds no partner
// power. The cases: the critical damage and the multi-hit adding V x L to
// attributes 36 and 38 and following a level change; fast attacks raising
// the hero's own dash hits only; confidence counting an untouched encounter
// (stat 260, flyout kind 5) and not one with a hit on the hero, its special
// hits then raised by V x count x L; a higher level of the partner-power
// upgrade reapplying the power the hero carries (its special's extra
// maximum charges follow the level at once) and doing nothing for a hero
// without it; fast abilities' special refund, halved under the shimmering
// specials; pizza entree's heal on entering a room of type 4 only; the run
// screens' listing of the artifact, the partner powers with their upgrades'
// levels and the flexes and hexes taken; the reliable allies' level handed
// on as the room transition does and the allies the encounter builder
// spawns with their payload. Every hit received is traced with its flags
// and terms, and every frame the peer receives in hex. The replay feeds
// those frames to the peer's client world and sends nothing back.
#include "Client/Models/RunDetailsRows.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;

constexpr uint32_t kSeed = 0x6b02;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kCritDamage = "Buff_PermaUpgrade_Vonnel_001_CritDamage";
constexpr const char* kMultiHit = "Buff_PermaUpgrade_Vonnel_002_MultiHit";
constexpr const char* kFastAttacks = "Buff_PermaUpgrade_Vonnel_003_FastAttacks";
constexpr const char* kConfidence = "Buff_PermaUpgrade_Vonnel_005_Confidence";
constexpr const char* kConfidenceControl = "Buff_PermaUpgrade_Vonnel_005_Confidence_Control";
constexpr const char* kPowerUpgrade = "Buff_PermaUpgrade_BroPower_Zevrakin_002";
constexpr const char* kChargesPower = "Buff_BroPower_Zevrakin_002";
constexpr const char* kFastAbilities = "Buff_PermaUpgrade_Vonnel_004_FastAbilities";
constexpr const char* kPizzaEntree = "Buff_PermaUpgrade_Vonnel_006_PizzaEntree";
constexpr const char* kShimmeringSpecials = "Buff_Shimmering_Activated_Specials";
constexpr const char* kPraxtonUpgrade = "Buff_PermaUpgrade_BroPower_Praxton_001";
constexpr const char* kArtifact = "Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice";
constexpr uint32_t kArtifactRecord = 0x03c0a699; // "*PermaUpgrade_Artifact_009_WarhuskFuzzyDice*"
constexpr const char* kFlex = "Buff_Flex_001";
constexpr const char* kHex = "Buff_Hex_009";
constexpr const char* kReliableAllies = "Buff_PermaUpgrade_Vonnel_008_ReliableAllies";
constexpr const char* kAlliesPayload = "Buff_ReliableAllies_Payload";
constexpr const char* kAlliesBuilder = "EncounterBuilder_RandomAllies_QuellsynStandard_Debug";
constexpr const char* kCooldownEvent = "Buff_Vonnel_CooldownOnAttack_Instance_Triggered";
constexpr const char* kSpecial = "HeroUpgradesCase_Special";
constexpr uint32_t kAttributeCritDamage = 36;
constexpr uint32_t kAttributeMultiHit = 38;

// The heroes' special: it ends at once.
const AbilityDefinitionLink gSpecial(kSpecial, &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mHeroAbilities = {{kSpecial, "special"}};
    options.mBuffs = {kCritDamage,
                      kMultiHit,
                      kFastAttacks,
                      kConfidence,
                      kConfidenceControl,
                      kPowerUpgrade,
                      kFastAbilities,
                      kPizzaEntree,
                      kShimmeringSpecials,
                      kPraxtonUpgrade,
                      kArtifact,
                      kFlex,
                      kHex,
                      kReliableAllies,
                      kAlliesPayload,
                      "Buff_KillBearerOnEnd",
                      "Buff_Zevrakin_LifetimeBuff",
                      "Buff_BroPower_Zevrakin_001",
                      kChargesPower,
                      "Buff_PermaUpgrade_BroPower_Zevrakin_001",
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Economy/Artifacts.def",
                                 "build://Definitions/Chapters/Profiles.def",
                                 "build://Definitions/Enemies/Nibbots.def",
                                 "build://Definitions/Economy/ReliableAllies.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    // The props hold the generic actor a fighter leaves when it dies.
    options.mbShippedProps = true;
    return options;
}

// The listing the run screens show, names given for the hashes the scene
// knows.
void traceListing(ScenarioTrace& trace, CActor* hero)
{
    std::vector<std::string> known = {kArtifact, kFlex, kHex};
    for (const char* word : {"Zevrakin", "Praxton", "Yuskavarin", "Jexamunde", "UlveyDorsk", "Kettlejaw"})
        for (const char* number : {"_001", "_002"})
            for (const char* prefix : {"Buff_BroPower_", "Buff_PermaUpgrade_BroPower_"})
                known.push_back(std::string(prefix) + word + number);
    auto nameOf = [&](uint32_t hash) -> std::string {
        for (const std::string& name : known)
            if (hashFnv1a(name.c_str()) == hash)
                return name;
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", hash);
        return text;
    };
    const RunDetails::Rows rows = RunDetails::gather(hero, hero);
    trace.line("  artifact %s", rows.mArtifact ? nameOf(rows.mArtifact).c_str() : "none");
    for (const RunDetails::PartnerPower& power : rows.mPartnerPowers)
        trace.line("  %s: %s level %d", nameOf(power.mPower).c_str(), nameOf(power.mUpgrade).c_str(),
                   int(power.mLevel));
    for (uint32_t flex : rows.mFlexes)
        trace.line("  flex %s", nameOf(flex).c_str());
    for (uint32_t hex : rows.mHexes)
        trace.line("  hex %s", nameOf(hex).c_str());
}

CLevel* stageLevel()
{
    return findLiveInstance<CLevel>([](const CLevel&) { return true; });
}

// The living fighters of the heroes' team that are no players.
std::vector<CActor*> allies()
{
    std::vector<CActor*> found;
    findLiveInstance<CActor>([&](const CActor& actor) {
        CActor* ally = const_cast<CActor*>(&actor);
        if (actor.getTeam() == 1 && !findChild<Kiv::Solvane::CPlayerInfo>(ally) && !(getWorldFlags(ally) & 0x800))
            found.push_back(ally);
        return false;
    });
    return found;
}

void traceAllies(ScenarioTrace& trace)
{
    for (CActor* ally : allies()) {
        trace.line("  ally #%llu", static_cast<unsigned long long>(getWorldId(ally)));
        traceAttributes(trace, ally, {0, 1});
        traceTimed(trace, ally, kAlliesPayload);
    }
}

} // namespace

void runHeroUpgrades(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "hero-upgrades", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        CActor* target = stage.enemy(kPlain);
        for (CActor* actor : {hero, other})
            setHealth(actor, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        give(nullptr, hero, kDamageProbe, 1, -1.0f);
        give(nullptr, target, kDamageProbe, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {kAttributeCritDamage, kAttributeMultiHit});

        trace.line("the save restored on hero 0, the local player: critical damage at level 2, multi-hit and fast "
                   "attacks at 1, fast abilities at 2, confidence at 2, pizza entree at 1, Zevrakin's second "
                   "partner-power upgrade at 1, Praxton's first at 3, reliable allies at 2; the fuzzy dice owned at "
                   "level 1 and chosen");
        GameStateRecord& store = *GameStateRecord::instance();
        store = GameStateRecord();
        store.mLevel.mCurrentRoomSequenceIndex = -1;
        for (const auto& [name, level] :
             {std::pair{kCritDamage, 2}, std::pair{kMultiHit, 1}, std::pair{kFastAttacks, 1},
              std::pair{kFastAbilities, 2}, std::pair{kConfidence, 2}, std::pair{kPizzaEntree, 1},
              std::pair{kReliableAllies, 2}, std::pair{kPowerUpgrade, 1}, std::pair{kPraxtonUpgrade, 3}})
            store.mLifetime.mUpgrades.add(UpgradeRecord(hashFnv1a(name), level));
        store.mLifetime.mArtifactInventory.add(kArtifactRecord, 1);
        store.mLifetime.mArtifact.mArtifactSymbol = kArtifactRecord;
        store.mLifetime.mArtifact.mLevel = 1;
        LocalActorHandle::set(hero);
        WeakHandle handle(hero);
        ProgressionTransfer::restorePlayer(handle, store);
        ActionQueue::flush();
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);

        trace.line("critical damage: V (0.1) x 2 on attribute 36; multi-hit: V (0.05) x 1 on attribute 38; at "
                   "level 3 the critical damage follows (0.3)");
        traceAttributes(trace, hero, {kAttributeCritDamage, kAttributeMultiHit});
        give(hero, hero, kCritDamage, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kCritDamage);
        traceAttributes(trace, hero, {kAttributeCritDamage, kAttributeMultiHit});

        trace.line("fast attacks: the hero's own dash hit (0x2) is raised by V (0.05); a dash hit that is not its "
                   "own (0x802) and a primary hit are not");
        for (uint64_t flags : {uint64_t(0x2), uint64_t(0x802), uint64_t(0x1)})
            hit(trace, hero, target, flags, 10.0f);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("confidence: an encounter with one hit on the hero gains nothing; an untouched one adds 1 to "
                   "stat 260 and shows flyout kind 5; special hits then gain V (0.1) x 1 x 2, other hits nothing");
        hit(trace, hero, target, 0x4, 10.0f);
        signal(trace, hero, "LevelLogic_RoomEncounter_Start");
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kConfidenceControl);
        hit(trace, target, hero, 0x1, 5.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kConfidenceControl);
        signal(trace, hero, "LevelLogic_RoomEncounter_End");
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, target, 0x4, 10.0f);
        trace.line("  an untouched encounter");
        signal(trace, hero, "LevelLogic_RoomEncounter_Start");
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "LevelLogic_RoomEncounter_End");
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kConfidenceControl);
        hit(trace, hero, target, 0x4, 10.0f);
        hit(trace, hero, target, 0x1, 10.0f);

        trace.line("the partner-power upgrade: with Zevrakin's lifetime buff the power adds word 17 (0.1) to the "
                   "special's maximum charges from 1.0 s on; raising the upgrade to level 2 reapplies it, and the "
                   "charges follow with word 18 (0.2)");
        traceAbility(trace, hero, kSpecial);
        give(hero, hero, "Buff_Zevrakin_LifetimeBuff", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 25, false);
        traceAbility(trace, hero, kSpecial);
        give(hero, hero, kPowerUpgrade, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kPowerUpgrade);
        run(stage, watch, shots, trace, frame, 25, false);
        traceAbility(trace, hero, kSpecial);
        trace.line("hero 1 without the partner power: the upgrade gives it nothing more");
        give(other, other, kPowerUpgrade, 2, -1.0f);
        run(stage, watch, shots, trace, frame, 25, false);
        traceAbility(trace, other, kSpecial);

        trace.line("fast abilities: the cool-down event refunds V (0.05) x 2 of a special charge with HUD code 3; "
                   "half of it under Buff_Shimmering_Activated_Specials");
        Stage::play(hero, kSpecial, nullptr);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, hero, kSpecial);
        signal(trace, hero, kCooldownEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, hero, kSpecial);
        give(hero, hero, kShimmeringSpecials, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, kCooldownEvent);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAbility(trace, hero, kSpecial);

        trace.line("pizza entree: entering a room heals V (0.1) x 1 of the maximum health (100 of 1000) in a room "
                   "of type 4 only");
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 0, 0, 500.0f).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {0, 1});
        ChapterPlan& plan = GameStatics::chapterPlan();
        const std::vector<PlannedRoom> kept = plan.mRooms;
        plan.mRooms.assign(3, PlannedRoom{});
        const int32_t types[3] = {2, 4, 3};
        for (int32_t index : {0, 1, 2}) {
            plan.mRooms[size_t(index)].mRoomType = types[index];
            LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, index);
            trace.line("  -- a room of type %d", int(types[index]));
            signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
            run(stage, watch, shots, trace, frame, 1, false);
            traceAttributes(trace, hero, {0, 1});
        }
        plan.mRooms = kept;
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, -1);

        trace.line("the run listing: the chosen artifact, the twelve partner powers with their upgrades' levels "
                   "(Zevrakin 002 at 2, Praxton 001 at 3, the rest 0), the flex and the hex taken");
        give(hero, hero, kFlex, 1, -1.0f);
        give(hero, hero, kHex, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceListing(trace, hero);

        trace.line("reliable allies: the room transition's value, V (0.1) x the heroes' largest level (2), handed "
                   "to the debug allies builder (always sending); each ally it spawns wears the payload: maximum "
                   "health x (1 + 0.2) and the grey hero indicator, refreshed every frame");
        {
            // The heroes tracked as the chapter controller tracks the players
            // at a run's start, and the level variable set from the game's
            // own transition value, as the transition out of a room sets it.
            CActorSet* tracked = componentAs<CActorSet>(createComponent(stageLevel(), CActorSet::sTypeIndex));
            if (tracked) {
                setSlotTag(tracked, Kiv::Solvane::EncounterHelperIds::kTrackedPlayersSet);
                tracked->add(hero);
                tracked->add(other);
            }
            LevelLogicRunContext context;
            context.mSelection.add(hero);
            context.mSelection.add(other);
            const float value = Kiv::Solvane::RoomTransitions::reliableAlliesValue(context).asFloat();
            LevelVariables::setFloat(Kiv::Solvane::ReliableAllies::kRogueVar_ReliableAlliesBonus, value);
            trace.line("  the transition value %.3f", double(value));
            auto* logic = componentAs<CLevelLogic>(createComponent(stageLevel(), CLevelLogic::sTypeIndex));
            if (logic) {
                logic->start(nullptr, hashFnv1a(kAlliesBuilder));
                LevelEventArgs arguments;
                logic->fire(Kiv::Solvane::EncounterIds::LevelLogic_OnInstantiated, &arguments);
            }
            for (uint32_t waited = 0; waited < 200 && allies().empty(); ++waited)
                run(stage, watch, shots, trace, frame, 1, false);
            run(stage, watch, shots, trace, frame, 3, false);
            trace.line("  the allies out, their maximum health raised by the handed fraction, the indicator "
                       "refreshed every frame");
            traceAllies(trace);
            trace.line("  the encounter ends; the 4 s kill buffs the debug builder put on its allies end them");
            LevelEventArgs arguments;
            CLevelLogic::fireOnAll(Kiv::Solvane::EncounterIds::encounterSpawner_AllEnemiesDefeated, &arguments);
            ActionQueue::flush();
            for (uint32_t waited = 0; waited < 200 && !allies().empty(); ++waited)
                run(stage, watch, shots, trace, frame, 1, false);
            trace.line("  allies left %zu", allies().size());
        }
        LocalActorHandle::reset();
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayHeroUpgrades(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
