// The shared-buff unit's start-up links and the protection buffs' builders
// and callbacks, including their bad inputs.
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_AstralWraith.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_GrimVelkMech.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"
#include "Common/Behaviors/Upgrades/Powers_Praxton.h"
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"
#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/Upgrades/RoomRewards.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Shuriken.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_FeralRat.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GlintCrown.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Daggers.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Sword.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_SwordBreaker.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_TrainingDummy.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Behaviors/MonsterBehaviors/BehaviorMarkers.h"
#include "Common/Behaviors/MonsterBehaviors/PatrolMarkers.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Powers/Powers_AstralDark.h"
#include "Common/Behaviors/Powers/Powers_AstralLight.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_City.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Sewer.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaWaveSets.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_End.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/Powers/Powers_Flame.h"
#include "Common/Behaviors/Powers/Powers_Ninja.h"
#include "Common/Behaviors/Powers/Powers_Ooze.h"
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Behaviors/Powers/Powers_Mixed.h"
#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Behaviors/Powers/Powers_Zhelk.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CBuff;
namespace StateFlags = Kiv::Gameplay::ActorStateFlags;

namespace {

// unit -> "kind name" lines, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> readGolden()
{
    // If the file can't be opened, the stream is in a failed state, the loop below doesn't run and
    // the result is empty. The golden test checks for that and reports it as "golden file
    // missing".
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/ContentDefinitions.golden"));
    std::vector<std::pair<std::string, std::vector<std::string>>> units;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and # lines are dropped wherever they stand, so they don't close the block
        // of the unit above them. The lines that are kept are stored whole, so a trailing space in
        // the golden file would count as a difference.
        if (line.empty() || line[0] == '#')
            continue;
        // rfind with position 0 can match at the very start alone, which makes it a starts-with
        // test. "unit " is five characters long, so "unit Tutorial" opens a block named
        // "Tutorial". The lines after it go to that block until the next unit line; lines before
        // the first unit line belong to no block and are ignored.
        if (line.rfind("unit ", 0) == 0)
            units.push_back({line.substr(5), {}});
        else if (!units.empty())
            units.back().second.push_back(line);
    }
    return units;
}

// The linked records of every kind as "KIND NAME" lines, in link order (a
// list's head is its latest record).
template <class Record>
void addLinked(std::vector<std::string>& lines, const char* kind, const Record* head)
{
    // Collected apart from the caller's lines, because the loop inserts at the front: done
    // directly on lines, it would push this kind's records ahead of the kinds added before.
    std::vector<std::string> names;
    // Walking from the head gives the latest record first, and inserting each name at the front
    // turns that round. A list C -> B -> A grows as [C], [B, C], [A, B, C]. A null head adds
    // nothing.
    for (const Record* record = head; record; record = record->mpNext)
        names.insert(names.begin(), std::string(kind) + " " + record->mpName);
    lines.insert(lines.end(), names.begin(), names.end());
}

// Lays the four global lists end to end, so that one search can find a record of any kind. Records
// of different kinds don't mix here, which is why the golden test compares a unit in runs of a
// single kind. The link order between two kinds can't be read from the result.
std::vector<std::string> linkedDefinitions()
{
    std::vector<std::string> lines;
    // These kind words have to be the ones the addTable calls and the golden file use, since the
    // lines are compared as plain text. The order of the four calls doesn't matter to the test,
    // which looks each run up by its first line.
    addLinked(lines, "ability", Kiv::Gameplay::getAbilityDefinitionList());
    addLinked(lines, "buff", Kiv::Gameplay::getBuffDefinitionList());
    addLinked(lines, "shot", Kiv::Gameplay::getShotDefinitionList());
    addLinked(lines, "level", Kiv::Gameplay::LevelLogicDefinitionRegistry::list());
    return lines;
}

// Appends in table order, without the reversal that addLinked needs. The record type is deduced
// from the span, and deduction applies no conversions, so an accessor has to return a std::span of
// const records itself and not an array or a vector.
template <class Record>
void addTable(std::vector<std::string>& lines, const char* kind, std::span<const Record> records)
{
    // An empty table adds no lines, so a unit may pass a table it doesn't fill. mpName must not be
    // null, as it is appended to a std::string.
    for (const Record& record : records)
        lines.push_back(std::string(kind) + " " + record.mpName);
}

// An upgrade unit's tables: buffs, level logic, shots.
std::vector<std::string> upgradeLines(const Kiv::Solvane::UpgradeOpenings::UnitLinks& links)
{
    // The order of the three calls is part of the result: the golden comparison is by position, so
    // the unit's golden block has to list buffs, then level logic, then shots. A unit with another
    // order, or with abilities, needs its own lambda in kUnits.
    std::vector<std::string> lines;
    addTable(lines, "buff", links.mBuffs);
    addTable(lines, "level", links.mLevelLogic);
    addTable(lines, "shot", links.mShots);
    return lines;
}

// Each unit's table as the golden file writes it: the unit's links()
// accessors, kind by kind. A unit joins by its row here and its block in
// the golden file.
struct UnitLinks {
    // Must equal the text after "unit " in the golden file exactly; the lookup is a plain string
    // comparison.
    const char* mpName;
    // A plain function pointer, so the lambdas in the table can't capture anything. The links()
    // accessors are read when a test calls the row, not while the table is being initialised.
    std::vector<std::string> (*mpfnLines)();
};
// Rows are found by name, so their order here is free. The order of the addTable calls inside a
// row is not: it decides the order of the lines, and these are compared one by one with the golden
// block. The test starts from the golden blocks, so a row is used once a block of the same name
// exists.
const UnitLinks kUnits[] = {
    {"Tutorial",
     [] {
         std::vector<std::string> lines;
         // Buffs come before abilities for this unit, while ThornKeep_Spear below starts with its
         // abilities. Swapping two such calls leaves the same set of lines but fails the
         // comparison.
         addTable(lines, "buff", TutorialUnit::links().mBuffs);
         addTable(lines, "ability", TutorialUnit::links().mAbilities);
         return lines;
     }},
    {"TutorialRooftops1",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", TutorialRoom1::links());
         return lines;
     }},
    {"TutorialRooftops2",
     [] {
         std::vector<std::string> lines;
         // Level logic and buffs come from two separate accessors here, each returning its own
         // span, instead of from one struct with a member for each kind. The lines still form a
         // single block.
         addTable(lines, "level", TutorialRoom2::links());
         addTable(lines, "buff", TutorialRoom2::buffLinks());
         return lines;
     }},
    {"TutorialRooftops3",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", TutorialRoom3::links());
         addTable(lines, "buff", TutorialRoom3::buffLinks());
         return lines;
     }},
    {"TutorialLair",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", TutorialLair::links());
         addTable(lines, "buff", TutorialLair::buffLinks());
         return lines;
     }},
    {"SubLair",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::SubLair::links());
         return lines;
     }},
    {"SharedBuffs",
     [] {
         std::vector<std::string> lines;
         // links() is itself the span of buffs here, so no member is picked from it.
         addTable(lines, "buff", SharedBuffs::links());
         return lines;
     }},
    {"ThornKeep_Spear",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::Spear::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Spear::links().mShots);
         return lines;
     }},
    {"ThornKeep_Daggers",
     [] {
         std::vector<std::string> lines;
         // Shots come first, the reverse of ThornKeep_Spear, although both units have the same two
         // kinds of table.
         addTable(lines, "shot", Kiv::Solvane::Daggers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::Daggers::links().mAbilities);
         return lines;
     }},
    {"ThornKeep_SwordBreaker",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::SwordBreaker::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::SwordBreaker::links().mBuffs);
         return lines;
     }},
    {"ThornKeep_Sword",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::Sword::links().mAbilities);
         return lines;
     }},
    {"ThornKeep_Shuriken",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::ShurikenAbilities::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::ShurikenAbilities::links().mShots);
         return lines;
     }},
    {"FeralRat",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::FeralRat::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::FeralRat::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::FeralRat::links().mShots);
         return lines;
     }},
    {"Common_GrimVelks",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::GrimVelk::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::GrimVelk::links().mShots);
         return lines;
     }},
    {"GlintCrown",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::GlintCrown::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::GlintCrown::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::GlintCrown::links().mShots);
         return lines;
     }},
    {"TrainingDummy",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::Dummy::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::Dummy::links().mBuffs);
         return lines;
     }},
    {"Common_ThornKeep",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::ThornKeep::links());
         return lines;
     }},
    {"PatrolMarkers",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::PatrolMarkers::links());
         return lines;
     }},
    {"BehaviorMarkers",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::BehaviorMarkers::links());
         return lines;
     }},
    {"Boss_TandW_Bossfight",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::TWBossfight::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::TWBossfight::links().mBuffs);
         return lines;
     }},
    {"Boss_Tazlo",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::Tazlo::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::Tazlo::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Tazlo::links().mShots);
         return lines;
     }},
    {"Boss_Wendolvast",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::Wendolvast::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::Wendolvast::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Wendolvast::links().mShots);
         return lines;
     }},
    {"Boss_Zorva",
     [] {
         std::vector<std::string> lines;
         // This unit has two buff tables, with the abilities and shots between them. The golden
         // test therefore sees four runs: buffs, abilities, shots, buffs.
         addTable(lines, "buff", Kiv::Solvane::Zorva::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::Zorva::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Zorva::links().mShots);
         // Kept as a second buff run at the end. Each buff run must stand together in the linked
         // list, but the two needn't be next to each other there. Moving this call up beside
         // mBuffs would merge them into one run and change the expected order.
         addTable(lines, "buff", Kiv::Solvane::Zorva::links().mLastBuffs);
         return lines;
     }},
    {"Boss_Morthane",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::Morthane::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::Morthane::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::Morthane::links().mShots);
         return lines;
     }},
    {"Boss_Morthane_Bossfight",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::MorthaneFight::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::MorthaneFight::links().mAbilities);
         return lines;
     }},
    {"Boss_Ruzz",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::Ruzz::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::Ruzz::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Ruzz::links().mShots);
         return lines;
     }},
    {"Boss_GrimVelkMech",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::GrimVelkMech::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::GrimVelkMech::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::GrimVelkMech::links().mShots);
         return lines;
     }},
    {"AstralWraith",
     [] {
         std::vector<std::string> lines;
         // Shots, then abilities, then buffs: the order follows this unit's golden block, not a
         // rule shared by all units.
         addTable(lines, "shot", Kiv::Solvane::AstralWraith::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::AstralWraith::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::AstralWraith::links().mBuffs);
         return lines;
     }},
    {"Boss_Mirefang",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::Mirefang::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::Mirefang::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::Mirefang::links().mShots);
         return lines;
     }},
    {"Nibbots",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::NibbotAbilities::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::NibbotAbilities::links().mShots);
         return lines;
     }},
    {"Rats",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::RatAbilities::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::RatAbilities::links().mShots);
         return lines;
     }},
    {"GrimVelk_Axe",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "shot", Kiv::Solvane::GrimVelkAxe::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::GrimVelkAxe::links().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::GrimVelkAxe::links().mBuffs);
         return lines;
     }},
    {"GrimVelk_Crossbow",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "shot", Kiv::Solvane::GrimVelkCrossbow::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::GrimVelkCrossbow::links().mAbilities);
         return lines;
     }},
    {"SuperSoldier",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "ability", Kiv::Solvane::SuperSoldier::links().mAbilities);
         addTable(lines, "shot", Kiv::Solvane::SuperSoldier::links().mShots);
         return lines;
     }},
    {"RunChoices", [] { return upgradeLines(Kiv::Solvane::RunChoices::links()); }},
    {"Powers_UlveyDorsk", [] { return upgradeLines(Kiv::Solvane::UlveyDorskPowers::links()); }},
    {"CommonMasteries", [] { return upgradeLines(Kiv::Solvane::CommonMastery::links()); }},
    {"Powers_Jexamunde", [] { return upgradeLines(Kiv::Solvane::JexamundePowers::links()); }},
    {"Powers_Zevrakin", [] { return upgradeLines(Kiv::Solvane::ZevrakinPowers::links()); }},
    {"Powers_Kettlejaw", [] { return upgradeLines(Kiv::Solvane::KettlejawPowers::links()); }},
    {"Powers_Yuskavarin", [] { return upgradeLines(Kiv::Solvane::YuskavarinPowers::links()); }},
    {"Powers_Praxton", [] { return upgradeLines(Kiv::Solvane::PraxtonPowers::links()); }},
    {"ArtifactBuffs", [] { return upgradeLines(Kiv::Solvane::ArtifactBuffs::links()); }},
    {"CombatUpgrades", [] { return upgradeLines(Kiv::Solvane::CombatUpgrades::links()); }},
    {"FortuneUpgrades", [] { return upgradeLines(Kiv::Solvane::FortuneUpgrades::links()); }},
    {"HeroUpgrades", [] { return upgradeLines(Kiv::Solvane::HeroUpgrades::links()); }},
    {"HealthPickups", [] { return upgradeLines(Kiv::Solvane::HealthPickups::links()); }},
    {"RewardBoosts", [] { return upgradeLines(Kiv::Solvane::RewardBoosts::links()); }},
    {"RoomRewards", [] { return upgradeLines(Kiv::Solvane::RoomRewardBuffs::links()); }},
    {"Powers_AstralDark",
     [] {
         std::vector<std::string> lines;
         // Buffs, shots, abilities is also the order of the Ooze, Flame, Ninja, Zhelk and Metal
         // units below. It differs from upgradeLines, which has no abilities and puts level logic
         // between buffs and shots.
         addTable(lines, "buff", Kiv::Solvane::AstralDark::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::AstralDark::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::AstralDark::links().mAbilities);
         return lines;
     }},
    {"Powers_AstralLight",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::AstralLight::links().mBuffs);
         return lines;
     }},
    {"RogueBoss_TandW",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::TandWEncounter::links());
         // The buffs come from the nested Sections scope, the level logic from the encounter
         // itself; both belong to the one golden block.
         addTable(lines, "buff", Kiv::Solvane::TandWEncounter::Sections::buffLinks());
         return lines;
     }},
    {"RogueBoss_Zorva",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ZorvaEncounter::links());
         // islandLinks() supplies both the abilities and the buffs, and links() the level logic
         // alone.
         addTable(lines, "ability", Kiv::Solvane::ZorvaEncounter::islandLinks().mAbilities);
         addTable(lines, "buff", Kiv::Solvane::ZorvaEncounter::islandLinks().mBuffs);
         return lines;
     }},
    {"Miniboss_Ruzz",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::RuzzEncounter::links());
         return lines;
     }},
    {"ArenaFlow",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaFlow::links());
         return lines;
     }},
    {"ArenaFlow_Shop",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaShop::links());
         addTable(lines, "buff", Kiv::Solvane::ArenaShop::buffLinks());
         return lines;
     }},
    {"ArenaFlow_End",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaEnd::links());
         return lines;
     }},
    {"ArenaCore",
     [] {
         std::vector<std::string> lines;
         // links() holds buffs in this unit, where the other arena units return level logic from
         // the accessor of that name. The kind word passed here has to follow the record type,
         // because addTable accepts any record that has an mpName.
         addTable(lines, "buff", Kiv::Solvane::ArenaCore::links());
         addTable(lines, "ability", Kiv::Solvane::ArenaCore::abilityLinks());
         return lines;
     }},
    {"ArenaWaveSets",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaWaveSets::links());
         return lines;
     }},
    {"ArenaChallenge_Zorva",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaChallenges::Zorva::links());
         return lines;
     }},
    {"ArenaChallenge_City",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaChallenges::City::links());
         return lines;
     }},
    {"ArenaChallenge_Sewer",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "level", Kiv::Solvane::ArenaChallenges::Sewer::links());
         return lines;
     }},
    {"Powers_Ooze",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::OozePowers::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::OozePowers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::OozePowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Flame",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::FlamePowers::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::FlamePowers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::FlamePowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Ninja",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::NinjaPowers::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::NinjaPowers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::NinjaPowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Zhelk",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::ZhelkPowers::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::ZhelkPowers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::ZhelkPowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Water",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::WaterPowers::links().mBuffs);
         addTable(lines, "ability", Kiv::Solvane::WaterPowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Metal",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::MetalPowers::links().mBuffs);
         addTable(lines, "shot", Kiv::Solvane::MetalPowers::links().mShots);
         addTable(lines, "ability", Kiv::Solvane::MetalPowers::links().mAbilities);
         return lines;
     }},
    {"Powers_Mixed",
     [] {
         std::vector<std::string> lines;
         addTable(lines, "buff", Kiv::Solvane::MixedPowers::links().mBuffs);
         return lines;
     }},
};

// Writes one word for each trigger in list order, each followed by a space, so the tests can
// compare a script's triggers as text. A script without triggers gives an empty string; the script
// pointer itself must not be null.
std::string describeTriggers(const Kiv::Gameplay::BuffScript* script)
{
    std::string out;
    for (Kiv::Gameplay::ScriptTrigger* t = script->mpFirstTrigger; t; t = t->mpNext) {
        // The first cast that succeeds names the trigger. A type that derives from another one in
        // this chain has to be tested above it, or it would be reported under its base's word. A
        // type the chain doesn't know becomes "?", which shows up in a failed comparison instead
        // of being skipped.
        const char* kind = dynamic_cast<Kiv::Gameplay::WhileActiveTrigger*>(t)        ? "active"
                           : dynamic_cast<Kiv::Gameplay::OnApplyOrReapplyTrigger*>(t) ? "applyOrReapply"
                           : dynamic_cast<Kiv::Gameplay::OnReapplyTrigger*>(t)        ? "reapply"
                           : dynamic_cast<Kiv::Gameplay::OnApplyTrigger*>(t)          ? "apply"
                           : dynamic_cast<Kiv::Gameplay::OnEndTrigger*>(t)            ? "end"
                           : dynamic_cast<Kiv::Gameplay::EveryFrameTrigger*>(t)       ? "frame"
                                                                                       : "?";
        out += kind;
        // The flag is joined to the word without a space, so a restarting trigger reads
        // "active(restart)" and can't be mistaken for a plain "active".
        if (t->mbRestartOnChange)
            out += "(restart)";
        // The space separates one trigger from the next and also from the block count that shape()
        // appends: one apply trigger and one block give "apply 1", while a script with two
        // triggers would read like "apply reapply 1".
        out += " ";
    }
    return out;
}

// Gives each test a content world of its own and one actor to put buffs on. build() applies a buff
// by name, and shape() turns the result into text that a test can compare.
class ProtectionBuffsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use mpActor
        // without checking it. TearDown still runs in that case.
        ASSERT_TRUE(mWorld.ready());
        // Done after the world is known to be ready and before any test applies a buff by name, so
        // build() can count on it.
        Kiv::Gameplay::foldBuffDefinitions();
        mpActor = mWorld.addActor();
        ASSERT_NE(mpActor, nullptr);
    }
    // The factories are cleared through a free function and not through mWorld, so this keeps one
    // test's registrations from reaching the next. It also runs after the test that has already
    // cleared them itself, so clearing twice has to stay harmless.
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    // Applies the buff with a default application to the fixture's actor. The result can be null,
    // so callers have to check it; the fixture doesn't delete it.
    CBuff* build(const char* name)
    {
        Kiv::Gameplay::BuffApplication application;
        return Kiv::Gameplay::applyBuffByName(mpActor, name, application);
    }
    // Returns one string for each operation of the buff, in chain order: its triggers, then the
    // number of its blocks. Each call applies the buff to the same actor, so a test that asks for
    // several shapes leaves several buffs applied.
    std::vector<std::string> shape(const char* name)
    {
        std::vector<std::string> out;
        CBuff* buff = build(name);
        // A buff that couldn't be applied gives an empty list. Compared with a list that has
        // entries, that is an ordinary test failure and not a null access.
        if (!buff)
            return out;
        for (auto* script = buff->mpFirstOperation; script; script = script->mpNext)
            out.push_back(describeTriggers(script) + std::to_string(script->mBlocks.mCount));
        return out;
    }

    // Constructed before SetUp and destroyed after TearDown, so the factories are cleared while
    // the world still exists.
    Kiv::Solvane::Testing::ContentWorld mWorld;
    // Added through mWorld in SetUp and not deleted by the fixture.
    Kiv::Gameplay::CActor* mpActor = nullptr;
};

} // namespace

// Checks each golden block twice: against the unit's own tables, and against the records that are
// really linked into the global lists. The first check catches a table that has changed, the
// second a record that was never linked or was linked out of order. It needs no fixture, because
// it applies no buffs and uses no world.
TEST(ContentDefinitions, EachUnitLinksTheGoldenListInOrder)
{
    const auto units = readGolden();
    // Without this, an unreadable file would give a loop with no rounds and a test that passes
    // without checking anything.
    ASSERT_FALSE(units.empty()) << "golden file missing";
    const std::vector<std::string> linked = linkedDefinitions();
    for (const auto& [unit, lines] : units) {
        // Adds the unit's name to every failure reported from this round of the loop, including
        // those that print nothing but a differing line.
        SCOPED_TRACE(unit);
        const auto row = std::find_if(std::begin(kUnits), std::end(kUnits),
                                      [&](const UnitLinks& entry) { return unit == entry.mpName; });
        // Has to stop the test, since row is dereferenced next. The comparison after it is an
        // EXPECT, so when the tables differ the linked records are still checked.
        ASSERT_NE(row, std::end(kUnits)) << "no links() for the unit";
        EXPECT_EQ(row->mpfnLines(), lines);
        // The unit's records of one kind stand together in their list, in
        // table order.
        ASSERT_FALSE(lines.empty());
        // Takes the lines in runs of one kind, with i at the start of a run and end just past it.
        // For {buff A, buff B, ability C} the first run is 0 to 2 and the second 2 to 3.
        for (size_t i = 0; i < lines.size();) {
            const std::string kind = lines[i].substr(0, lines[i].find(' '));
            size_t end = i;
            // The space after the kind makes the whole word match, so a kind that merely begins
            // with the same letters would end the run.
            while (end < lines.size() && lines[end].rfind(kind + " ", 0) == 0)
                ++end;
            // Finds the start of the run among the records of all units. Other units' records may
            // stand before or after it, so the order in which the units themselves were linked
            // doesn't matter. The kind is part of the line, so a buff and an ability with the same
            // name aren't confused.
            const auto first = std::find(linked.begin(), linked.end(), lines[i]);
            ASSERT_NE(first, linked.end()) << lines[i];
            // Keeps the reads below inside the list. If a run has three lines but its first is
            // found in the last place, the distance is 1 and the test stops here.
            ASSERT_GE(std::distance(first, linked.end()), std::ptrdiff_t(end - i));
            // Compares by offset from the run's start, so a missing, swapped or foreign record in
            // between shows as a mismatch at its position. If the run reached past the end of its
            // kind's records, the kind word would differ and fail too.
            for (size_t k = i; k < end; ++k)
                EXPECT_EQ(*(first + std::ptrdiff_t(k - i)), lines[k]);
            i = end;
        }
    }
}

// Compares each buff's operations with their expected text, which fixes their number, order,
// triggers and block counts at once. A builder that adds an operation or reorders two has to be
// matched by a change here.
TEST_F(ProtectionBuffsTest, BuildersAssembleTheirOperations)
{
    // The session's blocks, one per operation.
    using V = std::vector<std::string>;
    // Three operations, each with one trigger and one block. The braces are wrapped in parentheses
    // because the macro would otherwise split its arguments at the commas inside them.
    EXPECT_EQ(shape("Buff_LockMovement"), (V{"apply 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_StunImmunity"), (V{"reapply 1"}));
    EXPECT_EQ(shape("Buff_Undying_Internal"), (V{"applyOrReapply 1", "end 1"}));
    EXPECT_EQ(shape("Buff_Undying"), (V{"active 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Invulnerability_Duration_ForDash"), (V{"apply 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Immovable"), (V{"apply 1", "end 1"}));
    // Both operations run while the buff is active, and the restart flag on the first is what
    // tells them apart. Their order is therefore checked as well.
    EXPECT_EQ(shape("Buff_IncreaseStance"), (V{"active(restart) 1", "active 1"}));
    EXPECT_EQ(shape("Buff_HideMesh_Internal"), (V{"frame 1", "end 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_HidePlaque_Duration"), (V{"active 1", "reapply 1"}));
    EXPECT_EQ(shape("Buff_Intangibility"), (V{"apply 1", "end 1", "reapply 1"}));
}

TEST_F(ProtectionBuffsTest, UnregisteredBlocksLeaveEmptyOperations)
{
    // Must come after SetUp and before the first shape(), so that the builders run with no block
    // factories registered.
    Kiv::Gameplay::clearBuildingBlockFactories();
    using V = std::vector<std::string>;
    // The triggers and the number of operations are still there; the block counts alone drop to 0.
    // A builder thus has to cope with a block it can't create and still finish the buff.
    EXPECT_EQ(shape("Buff_Invulnerability"), (V{"apply 0", "end 0", "reapply 0"}));
    EXPECT_EQ(shape("Buff_MobilityForceLockout"), (V{"reapply 0"}));
}

// Calls the callbacks directly with a hand-made context, to separate two groups: the counters,
// which depend on mbSimulates, and the state bits, which don't. The counter changes are read after
// a flush of the action queue, the state bits straight after the call.
TEST_F(ProtectionBuffsTest, CountersChangeOnlyWhereTheContextSimulates)
{
    CBuff* buff = mWorld.grant(mpActor, "Buff_Invulnerability_Duration");
    ASSERT_NE(buff, nullptr);
    Kiv::Gameplay::EvalContext context;
    // Ties the context to the granted buff, and so to the actor whose counters and flags are read
    // below.
    context.init(buff);
    // Looks the memory up afresh on each call instead of keeping a pointer across flushes. Missing
    // memory or a missing slot reads as 0, so a counter that doesn't exist yet looks the same as
    // one at zero.
    const auto count = [&](uint32_t variable) {
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::findScriptMemory(mpActor);
        const void* slot = memory ? memory->find(variable, false) : nullptr;
        int32_t value = 0;
        if (slot)
            std::memcpy(&value, slot, sizeof(value));
        return value;
    };
    // The granted buff's own operations count first (the session's blocks
    // run them); the calls below change the counts from there.
    Kiv::Gameplay::ActionQueue::flush();
    // The starting values are kept and later checks are relative to them, so the test doesn't
    // depend on how much the granted buff has already added.
    const int32_t invulnerable = count(ProtectionBuffs::kInvulnerableCount);
    const int32_t intangible = count(ProtectionBuffs::kIntangibleCount);
    context.mbSimulates = 0;
    ProtectionBuffs::addInvulnerable(context);
    // Flushed before the check as well, so that a change queued by mistake would be applied and
    // seen here, not left waiting.
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(count(ProtectionBuffs::kInvulnerableCount), invulnerable);
    context.mbSimulates = 1;
    // Two adds and one remove leave a net +1 on the invulnerable count: from 1 it would go to 3
    // and back to 2. The intangible add in between must move its own counter and leave the other
    // alone.
    ProtectionBuffs::addInvulnerable(context);
    ProtectionBuffs::addInvulnerable(context);
    ProtectionBuffs::addIntangible(context);
    ProtectionBuffs::removeInvulnerable(context);
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(count(ProtectionBuffs::kInvulnerableCount), invulnerable + 1);
    EXPECT_EQ(count(ProtectionBuffs::kIntangibleCount), intangible + 1);

    // The state bits act wherever they run.
    context.mbSimulates = 0;
    ProtectionBuffs::setUndying(context);
    ProtectionBuffs::setImmovable(context);
    // Masked to the two bits under test, so other flags on the actor don't affect the result.
    // There is no flush before this read: the bits have to be set by the time the callbacks
    // return, even with mbSimulates at 0.
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpActor) & (StateFlags::Undying | StateFlags::Immovable),
              StateFlags::Undying | StateFlags::Immovable);
    // Clears what was set above, so the 0 checked below shows that both bits were really removed
    // and weren't merely unset from the start.
    ProtectionBuffs::clearUndying(context);
    ProtectionBuffs::clearImmovable(context);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpActor) & (StateFlags::Undying | StateFlags::Immovable), 0u);

    // Without a bearer (a context of nothing) nothing happens.
    Kiv::Gameplay::EvalContext empty;
    empty.init(nullptr);
    // Set to 1 so that the counter callback isn't turned back by the simulation check and has to
    // deal with the absent bearer itself.
    empty.mbSimulates = 1;
    ProtectionBuffs::addInvulnerable(empty);
    ProtectionBuffs::setUndying(empty);
    ProtectionBuffs::clearImmovable(empty);
    // Runs anything the calls above may have queued, so that work queued without a bearer would
    // come up inside this test. There are no values to compare here; the calls and the flush
    // simply have to return.
    Kiv::Gameplay::ActionQueue::flush();
}
