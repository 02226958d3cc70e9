// The ally and bot trees in a small world (flat mesh, fake clocks, seeded):
// the personality record read from the definition pools, the live ability
// ranges, the target choice of the ability subtrees under the director's
// tokens, the focus target, the combat core, and where both Unified trees
// send their bots.
#include "Common/Behaviors/AI/AIHooks.h"
#include "Common/Behaviors/AI/AbilityRangeSources.h"
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/AiTreeScene.h"
#include "Testing/Scenarios/TreePrinter.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::AiTreeScene;
using Record = AiTreeScene::Record;
namespace Field = BotPersonalityLayout;

// Runs the bots' behaviour trees in a small scene and judges them by the records each step
// returns, abilities played and moves issued, and by the variables left in a bot's memory. A test
// loads its personalities, registers a tree, often one subtree wrapped by buildOne, and makes the
// bot last, because the builder finds the personality by name while it builds. It then steers the
// bot with buffs, health, positions and variables, steps the scene and reads the outcome. Several
// bots may share a scene, so those that are done are switched off or ignored.
const std::vector<std::string> kAbilities = {
    "Attack_Melee", "Attack_Melee_Special", "Attack_Ranged", "Attack_Ranged_Special", "Ultimate",
    "Attack_Dash_Targeted", "Attack_Dash_Location", "Ally_Cast_Group_A", "Ally_Cast_Targeted_A", "Defense",
    "Unburrow", "CombatEnter", "CombatExit", "GracefulDespawn", "DeathAbility",
};
// A mask and not a bit index: it goes to changeWorldFlags as it stands.
constexpr uint64_t kFlagged = 0x40000;
// Seconds per tick. The waits in the tests turn into tick counts through it: a cooldown of 1.5 s
// is 15 ticks.
constexpr float kStep = 0.1f;

// Fields of one fixture personality: (offset, float or int).
struct FieldValue {
    // Counted in bytes from the start of the record; the values come from the layout constants.
    uint32_t mOffset;
    float mFloat = 0.0f;
    int32_t mInt = 0;
    // Says which of the two values is written into the record; the other one stays 0 and is not
    // used.
    bool mbInt = false;
};
// The helper has to match the field's type. An integer setting given through f would be stored as
// the bits of a float and read back as quite another number.
FieldValue f(uint32_t offset, float value) { return {offset, value, 0, false}; }
FieldValue i(uint32_t offset, int32_t value) { return {offset, 0.0f, value, true}; }

// Fields that are not listed read 0 once loaded, so a fixture names just the settings its test is
// about.
struct Fixture {
    std::string mName;
    std::vector<FieldValue> mFields;
};

// Loads the personalities (and one record of another type, "Not_A_Bot")
// into the first pool.
bool loadPersonalities(const std::vector<Fixture>& personalities)
{
    // The types are registered before the image is loaded, so that the type names given with its
    // symbols are known by then.
    DesignTypes::registerAll();
    Kiv::Testing::DesignImage image;
    for (const Fixture& personality : personalities) {
        // The record's place in the image; the field offsets are added to it below.
        const uint32_t at = image.record(BotPersonality::kSize);
        for (const FieldValue& field : personality.mFields) {
            if (field.mbInt)
                image.i32(at + field.mOffset, field.mInt);
            else
                image.f32(at + field.mOffset, field.mFloat);
        }
        image.symbol(at, "BotPersonality", personality.mName);
    }
    // Gives the tests a name that exists but belongs to another type, which the lookup must refuse
    // differently from a name that does not exist.
    image.symbol(image.record(80), "Outpost", "Not_A_Bot");
    return image.load(0);
}

// The seed is fixed by default, so random choices repeat from run to run. A scene that is not
// ready is reported here but still returned.
std::unique_ptr<AiTreeScene> scene(uint32_t seed = 11)
{
    auto made = std::make_unique<AiTreeScene>(kAbilities, seed);
    EXPECT_TRUE(made->ready());
    return made;
}

// Null both for an actor without an ability set and for one whose set lacks the ability.
Kiv::Gameplay::CAbility* abilityOf(CActor* actor, const char* name)
{
    auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
    return set ? set->findAbility(Kiv::Base::hashFnv1a(name)) : nullptr;
}

// Does nothing when the actor lacks the ability, so a misspelt name goes unnoticed here and shows
// up only in the check that follows.
void setRange(CActor* actor, const char* ability, float range)
{
    if (auto* found = abilityOf(actor, ability))
        found->setRangeOverride(range);
}

void setAllRanges(CActor* actor, float range)
{
    for (const std::string& name : kAbilities)
        setRange(actor, name.c_str(), range);
}

// A variable that was never written reads 0, the same as one set to 0; passing false keeps the
// lookup from creating it. The slot is untyped, hence the copy of its bytes.
int32_t varOf(AiTreeScene::Mob* mob, const char* name)
{
    const void* value = mob->mpContext->mMemory.find(Kiv::Base::hashFnv1a(name), false);
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof result);
    return result;
}

// Takes the key itself and not a name, so a test can also set a variable of which it has only the
// hash. Passing true creates the slot if it is not there yet.
void setVar(AiTreeScene::Mob* mob, uint32_t key, int32_t value)
{
    void* slot = mob->mpContext->mMemory.find(key, true);
    if (slot)
        std::memcpy(slot, &value, sizeof value);
}

// Stores the actor through the same TaskSupport calls that focusOf reads with, so the tree finds
// it as if it had remembered the actor itself.
void remember(AiTreeScene::Mob* mob, const char* name, CActor* actor)
{
    Kiv::Gameplay::ActorSnapshot snapshot;
    snapshot.capture(actor);
    Kiv::Gameplay::TaskSupport::rememberHandle(mob->mpContext->mMemory, Kiv::Base::hashFnv1a(name), snapshot.mActor);
}

// Null when no focus is remembered or the remembered one can no longer be resolved.
CActor* focusOf(AiTreeScene::Mob* mob)
{
    return Kiv::Gameplay::TaskSupport::recallActor(mob->mpContext->mMemory, Kiv::Base::hashFnv1a("focusTarget"));
}

// With no name given it keeps each play, whatever the ability; moves and other records drop out in
// both cases.
std::vector<Record> playsOf(const std::vector<Record>& records, const std::string& name = {})
{
    std::vector<Record> found;
    for (const Record& record : records)
        if (record.mKind == Record::kPlay && (name.empty() || record.mName == name))
            found.push_back(record);
    return found;
}

std::vector<Vector3> movesOf(const std::vector<Record>& records)
{
    std::vector<Vector3> points;
    for (const Record& record : records)
        if (record.mKind == Record::kMove)
            points.push_back(record.mPoint);
    return points;
}

// Distance on the ground plane. Height is left out, so it cannot decide a check.
float horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Test trees: one sub-builder under a root sequence, with the personality
// named by the configuration name.
template <void (*kSubtree)(Kiv::Gameplay::BehaviorTreeBuilder&, const void*, const BotPersonality*)>
void buildOne(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName)
{
    TreeBuilding::root<Kiv::Gameplay::SequenceNode>(builder);
    // The lookup happens while the tree is being built, so the record must be loaded by then. A
    // null or unknown name yields a null record, whose settings all read 0.
    kSubtree(builder, nullptr, findBotPersonality(configName));
}

// ---------------------------------------------------------------------------
// The personality record.

TEST(BotPersonalityTest, FieldsReadAtTheirOffsetsAndBadRecordsReadNothing)
{
    auto world = scene();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(loadPersonalities({
        {"Bot_Fields",
         {f(Field::kEngageRange, 12.5f), f(Field::kSurroundMinStep, 0.75f), f(Field::kFollowDistanceMax, 7.0f),
          i(Field::kDashTargetPreference, 11), i(Field::kFleeEnabled, 1), i(Field::kFallbackEnabled, 2),
          f(Field::kDefenseHealthFraction, nan), f(Field::kSupportSearchRange, std::numeric_limits<float>::infinity())}},
    }));

    const BotPersonality* record = findBotPersonality("Bot_Fields");
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(Personality::engageRange(record), 12.5f);
    EXPECT_FLOAT_EQ(Personality::surroundMinStep(record), 0.75f);
    EXPECT_FLOAT_EQ(Personality::followDistanceMax(record), 7.0f);
    EXPECT_EQ(Personality::dashTargetPreference(record), 11);
    EXPECT_TRUE(personalitySwitch(record, Field::kFleeEnabled));
    EXPECT_FALSE(personalitySwitch(record, Field::kFallbackEnabled)) << "2 is not on";
    EXPECT_EQ(Personality::defenseHealthFraction(record), 0.0f) << "NaN reads 0";
    EXPECT_EQ(Personality::supportSearchRange(record), 0.0f) << "infinity reads 0";
    // This field was not written, and a field left out reads 0.
    EXPECT_EQ(Personality::toleratedDistanceMin(record), 0.0f);

    // The capture starts after the valid lookups, so its count tells the two kinds of refusal
    // apart: null, empty and unknown names pass in silence, while a record of another type logs
    // one line that names it.
    Kiv::Testing::LogCapture capture;
    EXPECT_EQ(findBotPersonality(nullptr), nullptr);
    EXPECT_EQ(findBotPersonality(""), nullptr);
    EXPECT_EQ(findBotPersonality("Bot_Missing"), nullptr);
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_EQ(findBotPersonality("Not_A_Bot"), nullptr);
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_TRUE(capture.contains("Not_A_Bot"));

    // The accessors take a null record and answer 0, which is what lets a tree be built without a
    // personality.
    EXPECT_EQ(Personality::engageRange(nullptr), 0.0f);
    EXPECT_EQ(Personality::surroundTarget(nullptr), 0);
}

// ---------------------------------------------------------------------------
// Tree shapes.

std::string outline(const char* tree, const char* configName)
{
    Kiv::Gameplay::BehaviorTree built;
    Kiv::Gameplay::BehaviorTreeBuilder builder(&built);
    Kiv::Gameplay::BehaviorTreeRegistry::BuildFn build = nullptr;
    for (uint32_t row = 0; row < kBehaviorTreeCount; ++row)
        if (std::strcmp(behaviorTreeTable()[row].mpName, tree) == 0)
            build = behaviorTreeTable()[row].mBuilder;
    // An unknown tree gives an empty text; the shape test asserts against that before it compares
    // anything.
    if (!build)
        return {};
    build(builder, configName);
    // Only the root's level may remain open when a builder is done. A larger depth would mean that
    // a nested node was not closed and later nodes went under the wrong parent.
    EXPECT_EQ(builder.depth(), 1u) << tree;
    return Kiv::Testing::printTreeOutline(built.mpRoot);
}

// The flag carries down whether some ancestor is an inverter, so a move is found at whatever depth
// below it stands and not just as its direct child.
bool moveUnderInverter(const Kiv::Gameplay::BehaviorTreeNode* node, bool inverted)
{
    if (!node)
        return false;
    if (inverted && dynamic_cast<const Kiv::Gameplay::MoveToInterestNode*>(node))
        return true;
    // The inverter raises the flag for its children, not for itself, and once raised it stays
    // raised further down.
    const bool below = inverted || dynamic_cast<const Kiv::Gameplay::InverterNode*>(node);
    for (auto* child = node->firstChild(); child; child = child->nextSibling())
        if (moveUnderInverter(child, below))
            return true;
    return false;
}

TEST(UnifiedTreeShapeTest, WithoutARecordTheShapeStaysAndNoMoveIsInverted)
{
    auto world = scene();
    // Loading this also puts the record of another type into the pool, which the Not_A_Bot check
    // below needs.
    ASSERT_TRUE(loadPersonalities({{"Bot_Shape", {f(Field::kEngageRange, 9.0f), i(Field::kSurroundTarget, 1)}}}));
    for (const char* tree : {"Unified_Combat", "Unified_Support"}) {
        const std::string none = outline(tree, nullptr);
        ASSERT_FALSE(none.empty()) << tree;
        // A name that is missing and a name of the wrong type must both give exactly the text
        // built from no name at all.
        EXPECT_EQ(outline(tree, "Bot_Missing"), none) << tree;
        EXPECT_EQ(outline(tree, "Not_A_Bot"), none) << tree;
        // A real record has to change the printed settings; otherwise the equalities above would
        // also hold for a tree that ignores its personality.
        const std::string tuned = outline(tree, "Bot_Shape");
        EXPECT_NE(tuned, none) << tree;
        // Same nodes, other settings: the line count holds.
        EXPECT_EQ(std::count(tuned.begin(), tuned.end(), '\n'), std::count(none.begin(), none.end(), '\n')) << tree;
    }
    // Goes through the whole table and not just the two Unified trees; rows without a builder are
    // skipped.
    for (uint32_t row = 0; row < kBehaviorTreeCount; ++row) {
        const BehaviorTreeRow& entry = behaviorTreeTable()[row];
        if (!entry.mBuilder)
            continue;
        Kiv::Gameplay::BehaviorTree built;
        Kiv::Gameplay::BehaviorTreeBuilder builder(&built);
        entry.mBuilder(builder, "Bot_Shape");
        EXPECT_FALSE(moveUnderInverter(built.mpRoot, false)) << entry.mpName;
    }
}

// A hash cannot be turned back into text, so the outline printer is handed the names the trees may
// use. The golden text therefore goes with this list as well as with the trees.
const std::vector<std::string>& knownNames()
{
    static const std::vector<std::string> names = {
        "Ally_Cast_Group_A", "Ally_Cast_Targeted_A", "Attack_Dash_Location", "Attack_Dash_Targeted", "Attack_Melee",
        "Attack_Melee_Special", "Attack_Ranged", "Attack_Ranged_Special", "Buff_BehaviorMarker_ActiveDefensePoint",
        "Buff_BehaviorMarker_Defender", "Buff_BehaviorMarker_Defender_Patroller", "Buff_BehaviorMarker_Fallback",
        "Buff_BehaviorMarker_Flee", "Buff_BehaviorMarker_Flee_Force", "Buff_BehaviorMarker_Flee_Force_And_Despawn",
        "Buff_BehaviorMarker_HuntAsFallback", "Buff_BehaviorMarker_LocalizedEnemy",
        "Buff_BehaviorMarker_PerimeterSpawn", "Buff_BehaviorMarker_PrioritizeMainObjective", "Buff_Burrowed",
        "Buff_Creature_WideAggro", "Buff_Defense_Patrol_A", "Buff_Defense_Patrol_B", "Buff_Defense_Patrol_C",
        "Buff_Defense_Patrol_D", "Buff_Director_AbilityControl_Ally_Required",
        "Buff_Director_AbilityControl_Ally_Token", "Buff_Director_AbilityControl_Dash_Required",
        "Buff_Director_AbilityControl_Dash_Token", "Buff_Director_AbilityControl_Special_Melee_Required",
        "Buff_Director_AbilityControl_Special_Melee_Token", "Buff_Director_AbilityControl_Special_Ranged_Required",
        "Buff_Director_AbilityControl_Special_Ranged_Token", "Buff_Director_AbilityControl_Ultimate_Required",
        "Buff_Director_AbilityControl_Ultimate_Token", "Buff_Downed_Internal", "Buff_FleeFromLocation",
        "Buff_MainObjectiveLocation", "Buff_Marker_DoNotTarget", "Buff_NPC_Combat", "Buff_NPC_Disable_AllyGroup",
        "Buff_NPC_Disable_AllyTargeted", "Buff_NPC_Disable_AttackMelee", "Buff_NPC_Disable_AttackRanged",
        "Buff_NPC_Disable_DashLocation", "Buff_NPC_Disable_DashTargeted", "Buff_NPC_Disable_Defense",
        "Buff_NPC_Disable_SpecialMelee", "Buff_NPC_Disable_SpecialRanged", "Buff_NPC_Disable_Ultimate",
        "Buff_NPC_Support", "Buff_Rogue_Patrol_A", "Buff_Rogue_Patrol_B", "Buff_Rogue_Patrol_D", "CombatEnter",
        "CombatExit", "DeathAbility", "Defense", "GracefulDespawn", "Ultimate", "Unburrow", "anchoredToGoal",
        "combatStanceEntered", "focusTarget", "goalCampPoint", "goalCombatNpc", "goalFlaggedAlly", "goalLocalEnemy",
        "goalMainObjective", "goalPatrol", "goalPointChosen", "goalPosition", "moveCampPoint", "moveCombatNpc",
        "moveFlaggedAlly", "moveHunt", "moveIssued", "moveLocalEnemy", "moveMainObjective", "movePatrol",
        "prioritizeMainObjective", "replanRequested",
    };
    return names;
}

// The golden file's sections by their heading.
std::map<std::string, std::string> goldenOutlines()
{
    // A file that cannot be opened leaves the map empty, and the test then fails at the first
    // heading it looks for.
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/UnifiedTreeOutlines.golden"));
    std::map<std::string, std::string> sections;
    std::string line;
    std::string* current = nullptr;
    while (std::getline(in, line)) {
        // Lines that begin with # are comments and belong to no section.
        if (line.rfind("#", 0) == 0)
            continue;
        if (line.rfind("=== ", 0) == 0) {
            // The rest of the line after "=== " is the heading. The pointer into the map stays
            // good as more sections are added, because std::map does not move its elements.
            current = &sections[line.substr(4)];
            continue;
        }
        // Text before the first heading is dropped. getline strips the line end, so it is put back
        // to match the printer's text.
        if (current)
            *current += line + "\n";
    }
    return sections;
}

// Both trees without a personality and with a tuned one, node by node.
TEST(UnifiedTreeShapeTest, OutlinesEqualTheGoldenOnes)
{
    auto world = scene();
    // The settings given here show up in the printed outline, so a changed value calls for new
    // text in the Bot_Tuned sections.
    ASSERT_TRUE(loadPersonalities({{"Bot_Tuned",
                                    {f(Field::kEngageRange, 9.0f), f(Field::kSupportSearchRange, 15.0f),
                                     f(Field::kToleratedDistanceMin, 1.5f), f(Field::kRepositionArcDegrees, 50.0f),
                                     f(Field::kPreferredDistanceMin, 2.0f), f(Field::kPreferredDistanceMax, 6.0f),
                                     f(Field::kFollowDistanceMin, 3.0f), f(Field::kFollowDistanceMax, 8.0f),
                                     f(Field::kRepositionIntervalMin, 1.0f), f(Field::kRepositionIntervalMax, 2.0f),
                                     f(Field::kReplanIntervalMin, 0.5f), f(Field::kReplanIntervalMax, 1.5f),
                                     i(Field::kFleeEnabled, 1), f(Field::kFleeDistanceMin, 12.0f),
                                     f(Field::kFleeDistanceMax, 20.0f), f(Field::kRepositionArcScale, 0.5f),
                                     i(Field::kKeepFocusTarget, 1), i(Field::kGoalTargetPreference, 4),
                                     f(Field::kGoalSearchRange, 40.0f), i(Field::kMeleeTargetPreference, 2),
                                     i(Field::kDashAwayFromTarget, 1), i(Field::kDashUsePointSettings, 1),
                                     f(Field::kDashArcDegrees, 30.0f), f(Field::kRangedMinRange, 4.0f),
                                     f(Field::kDefenseHealthFraction, 0.3f), i(Field::kSurroundTarget, 1),
                                     i(Field::kSurroundAtRandomRadius, 2), i(Field::kSurroundAssignedPlayer, 1),
                                     f(Field::kSurroundSpacing, 1.25f), f(Field::kSurroundMinStep, 0.5f)}}}));
    const std::map<std::string, std::string> golden = goldenOutlines();
    for (const char* tree : {"Unified_Combat", "Unified_Support"}) {
        // "none" is only a word for the heading. It is turned into a null configuration name
        // below, so no personality is looked up for it.
        for (const char* config : {"none", "Bot_Tuned"}) {
            Kiv::Gameplay::BehaviorTree built;
            Kiv::Gameplay::BehaviorTreeBuilder builder(&built);
            (std::strcmp(tree, "Unified_Combat") == 0 ? &buildUnifiedCombatTree : &buildUnifiedSupportTree)(
                builder, std::strcmp(config, "none") == 0 ? nullptr : config);
            const std::string heading = std::string(tree) + " " + config;
            auto found = golden.find(heading);
            // Must stop the test on a missing heading, since the entry is read on the next line.
            ASSERT_NE(found, golden.end()) << heading;
            EXPECT_EQ(Kiv::Testing::printTreeOutline(built.mpRoot, knownNames()), found->second) << heading;
        }
    }
}

// ---------------------------------------------------------------------------
// Range sources.

TEST(AbilityRangeSourcesTest, LiveRangesOfTheActorsAbilities)
{
    auto world = scene();
    AiTreeScene::Mob* bot = world->mob("Nibbots", 0.0f, 0.0f);
    ASSERT_NE(bot, nullptr);
    auto& context = *bot->mpContext;
    Kiv::Gameplay::CAbility* melee = abilityOf(bot->mpActor, "Attack_Melee");
    ASSERT_NE(melee, nullptr);
    // Read before anything changes it, so the expected value below does not depend on the
    // ability's own number.
    const float base = melee->getRange();

    melee->setRangeOverride(0.0f);
    EXPECT_EQ(meleeAttackRange(context).asFloat(), 0.0f) << "an override of 0 holds";
    // An override hides bonus and multiplier, so it has to go before the two can be seen at work.
    melee->clearRangeOverride();
    melee->addRangeBonus(3.0f);
    // The bonus is added to the range first and the multiplier counts on top of 1, so the result
    // is (base + 3) * (1 + 1).
    melee->addRangeMultiplier(1.0f);
    EXPECT_FLOAT_EQ(meleeAttackRange(context).asFloat(), (base + 3.0f) * 2.0f);
    // The override replaces the whole sum: 4.5 comes out although the bonus and the multiplier are
    // still in place.
    melee->setRangeOverride(4.5f);
    EXPECT_FLOAT_EQ(meleeAttackRange(context).asFloat(), 4.5f) << "seen at the next evaluation";

    const std::pair<RangeSource, const char*> sources[] = {
        {&specialMeleeRange, "Attack_Melee_Special"}, {&rangedAttackRange, "Attack_Ranged"},
        {&specialRangedRange, "Attack_Ranged_Special"}, {&ultimateRange, "Ultimate"},
        {&targetedDashRange, "Attack_Dash_Targeted"}, {&locationDashRange, "Attack_Dash_Location"},
        {&allyGroupCastRange, "Ally_Cast_Group_A"}, {&allyTargetedCastRange, "Ally_Cast_Targeted_A"},
    };
    // Each ability gets a range of its own, 1 to 8 in table order, so a source that reads the
    // wrong ability gives a wrong number.
    float value = 1.0f;
    for (const auto& [source, name] : sources) {
        setRange(bot->mpActor, name, value);
        EXPECT_FLOAT_EQ(source(context).asFloat(), value) << name;
        value += 1.0f;
    }
    // The goal area's radius is a fixed 18 and does not follow an ability; the spread on the next
    // line is 0.8 of it, 14.4.
    EXPECT_FLOAT_EQ(goalAreaRadius(context).asFloat(), 18.0f);
    EXPECT_FLOAT_EQ(goalSpreadSource(context).asFloat(), 14.4f);
    EXPECT_EQ(abilityRangeOf(context, Kiv::Base::hashFnv1a("No_Such_Ability")), 0.0f);

    // An actor whose own set lacks the ability finds it in a linked set.
    CActor* linked = world->other(5.0f, 5.0f);
    auto* linkedSet = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(linked);
    ASSERT_NE(linkedSet, nullptr);
    // A second context, bound to another actor, has to see through the link what its own ability
    // set does not hold.
    Kiv::Gameplay::BehaviorTreeContext linkedContext;
    linkedContext.bind(linked, nullptr);
    EXPECT_EQ(meleeAttackRange(linkedContext).asFloat(), 0.0f) << "missing: 0";
    // The link is a weak handle and keeps nothing alive. It lends the bot's override of 4.5 here
    // and reads 0 once the bot's set is removed below.
    linkedSet->addLinkedSet(Kiv::Gameplay::WeakHandle(Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(bot->mpActor)));
    EXPECT_FLOAT_EQ(meleeAttackRange(linkedContext).asFloat(), 4.5f);

    world->removeAbilities(bot->mpActor);
    EXPECT_EQ(meleeAttackRange(context).asFloat(), 0.0f) << "no ability set";
    EXPECT_EQ(meleeAttackRange(linkedContext).asFloat(), 0.0f) << "the linked set is gone";
}

TEST(AIHooksTest, ActorFlag32OfTheOwningActor)
{
    auto world = scene();
    AiTreeScene::Mob* bot = world->mob("Nibbots", 0.0f, 0.0f);
    auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(bot->mpActor);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(hasActorFlag32(set));
    // Bit 32 is the first one above a 32-bit word, so the mask must be built from a 64-bit 1, and
    // a check that cuts the flags to 32 bits would miss it.
    Kiv::Gameplay::changeWorldFlags(bot->mpActor, 1ull << 32, true);
    EXPECT_TRUE(hasActorFlag32(set));
    // The same question may be put to the actor itself or to a component on it, which answers for
    // its actor.
    EXPECT_TRUE(hasActorFlag32(bot->mpActor));
    // The neighbouring bit is set and bit 32 cleared, so an index that is off by one would still
    // answer true.
    Kiv::Gameplay::changeWorldFlags(bot->mpActor, 1ull << 31, true);
    Kiv::Gameplay::changeWorldFlags(bot->mpActor, 1ull << 32, false);
    EXPECT_FALSE(hasActorFlag32(set)) << "bit 31 is not bit 32";
    EXPECT_FALSE(hasActorFlag32(nullptr));
}

// ---------------------------------------------------------------------------
// Ability subtrees.

struct AbilityWorld {
    std::unique_ptr<AiTreeScene> mpScene;
    CActor* mpNear = nullptr;      // 2 away
    CActor* mpFlagged = nullptr;   // 4 away, flagged
    CActor* mpWounded = nullptr;   // 5 away, health 0.4
    CActor* mpFlaggedLow = nullptr; // 3 away, flagged, health 0.3
};

// Sets up four enemies around the origin, where the bots will stand. Their distances are 2, 3, 4
// and 5, two of them are flagged and two wounded, so preferences by distance, flag or health lead
// to different actors.
AbilityWorld abilityWorld(uint32_t seed = 11)
{
    AbilityWorld world;
    world.mpScene = scene(seed);
    world.mpNear = world.mpScene->other(0.0f, 2.0f);
    world.mpFlagged = world.mpScene->other(0.0f, 4.0f);
    world.mpWounded = world.mpScene->other(0.0f, 5.0f);
    world.mpFlaggedLow = world.mpScene->other(3.0f, 0.0f);
    Kiv::Gameplay::changeWorldFlags(world.mpFlagged, kFlagged, true);
    Kiv::Gameplay::changeWorldFlags(world.mpFlaggedLow, kFlagged, true);
    world.mpScene->setHealth(world.mpWounded, 0.4f);
    world.mpScene->setHealth(world.mpFlaggedLow, 0.3f);
    return world;
}

TEST(BotAbilitySubtreesTest, TargetPreferenceTable)
{
    std::vector<Fixture> personalities;
    // Covers 0 to 13 and one value beyond either end, -1 and 14, which match no preference.
    for (int32_t p = -1; p <= 14; ++p)
        personalities.push_back({"P_" + std::to_string(p), {i(Field::kMeleeTargetPreference, p)}});

    AbilityWorld world = abilityWorld();
    ASSERT_TRUE(loadPersonalities(personalities));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Melee", &buildOne<&addMeleeAttackSubtree>);

    CActor* const random = nullptr; // any of the four
    struct Case {
        int32_t p;
        float range;
        CActor* expected;
        bool plays;
    };
    // At range 6 the preferences 2, 3, 10 and 11 take the flagged focus target 4 away. At 3.5 it
    // is out of reach: preference 2 then goes to the nearest enemy, 2 away, and the other three to
    // the flagged one 3 away.
    const Case cases[] = {
        {0, 6.0f, world.mpNear, true},        {1, 6.0f, world.mpFlaggedLow, true},
        {2, 6.0f, world.mpFlagged, true},     {3, 6.0f, world.mpFlagged, true},
        {4, 6.0f, random, true},              {5, 6.0f, random, true},
        {6, 6.0f, world.mpFlagged, true},     {7, 6.0f, world.mpFlagged, true},
        {8, 6.0f, world.mpWounded, true},     {9, 6.0f, world.mpFlagged, true},
        {10, 6.0f, world.mpFlagged, true},    {11, 6.0f, world.mpFlagged, true},
        {12, 6.0f, world.mpFlaggedLow, true}, {13, 6.0f, world.mpFlaggedLow, true},
        {14, 6.0f, nullptr, false},           {-1, 6.0f, nullptr, false},
        // The focus target (4 away) beyond the range falls through.
        {2, 3.5f, world.mpNear, true},        {10, 3.5f, world.mpFlaggedLow, true},
        {11, 3.5f, world.mpFlaggedLow, true}, {3, 3.5f, world.mpFlaggedLow, true},
    };
    for (const Case& c : cases) {
        const std::string name = "P_" + std::to_string(c.p);
        // Each case needs a new bot, because the personality is chosen by the name the bot is made
        // with.
        AiTreeScene::Mob* bot = world.mpScene->mob("Test_Melee", 0.0f, 0.0f, name.c_str());
        ASSERT_NE(bot, nullptr);
        setRange(bot->mpActor, "Attack_Melee", c.range);
        // The remembered focus is the farther of the two flagged enemies, so a preference that
        // uses it can be told from one that searches for the nearest flagged enemy.
        remember(bot, "focusTarget", world.mpFlagged);
        // Bots of earlier cases are still in the scene. Only this one may act, so the plays
        // counted next are its own.
        for (AiTreeScene::Mob* other : world.mpScene->mobs())
            other->mbActive = other == bot;
        const std::vector<Record> plays = playsOf(world.mpScene->step(kStep), "Attack_Melee");
        // A preference outside the table makes the subtree fail without a play; it does not fall
        // back to the nearest enemy.
        ASSERT_EQ(plays.size(), c.plays ? 1u : 0u) << "P " << c.p << " range " << c.range;
        if (!c.plays)
            continue;
        // A null expectation means that any target will do, as the choice is random, but there
        // must be one.
        if (c.expected) {
            EXPECT_EQ(plays[0].mpTarget, c.expected) << "P " << c.p << " range " << c.range;
        } else {
            EXPECT_NE(plays[0].mpTarget, nullptr) << "P " << c.p;
        }
        // Preference 5 is random too, but only among the flagged enemies.
        if (c.p == 5) {
            EXPECT_TRUE(plays[0].mpTarget == world.mpFlagged || plays[0].mpTarget == world.mpFlaggedLow);
        }
        world.mpScene->place(bot->mpActor, 60.0f, 60.0f + float(c.p)); // out of the way of the next case
        bot->mbActive = false;
    }
}

TEST(BotAbilitySubtreesTest, DashTokensAreSpentByOneDashOfEitherKind)
{
    AbilityWorld world = abilityWorld();
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Dashes", [](Kiv::Gameplay::BehaviorTreeBuilder& builder,
                                                               const char*) {
        // The selector stops at the first dash that plays, so a tick gives at most one, and the
        // targeted dash is asked first.
        TreeBuilding::root<Kiv::Gameplay::SelectorNode>(builder);
        addTargetedDashSubtree(builder, nullptr, nullptr);
        addLocationDashSubtree(builder, nullptr, nullptr);
    });
    AiTreeScene::Mob* bot = world.mpScene->mob("Test_Dashes", 0.0f, 0.0f);
    ASSERT_NE(bot, nullptr);
    setAllRanges(bot->mpActor, 10.0f);
    // Both kinds are counted together because they draw on the same token; which of them plays is
    // left open in the first half.
    auto dashes = [&](const std::vector<Record>& records) {
        return playsOf(records, "Attack_Dash_Targeted").size() + playsOf(records, "Attack_Dash_Location").size();
    };

    EXPECT_EQ(dashes(world.mpScene->step(kStep)), 1u) << "not rationed: no token needed";
    // This buff turns rationing on for the bot. From here on a dash needs a token, and playing one
    // takes the token away.
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Dash_Required");
    EXPECT_EQ(dashes(world.mpScene->run(5, kStep)), 0u) << "required without a token";
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Dash_Token");
    // Five ticks would leave room for more dashes; only the spent token holds them to one.
    EXPECT_EQ(dashes(world.mpScene->run(5, kStep)), 1u) << "one token, one dash";
    EXPECT_FALSE(world.mpScene->holds(bot->mpActor, "Buff_Director_AbilityControl_Dash_Token"));

    // Switched off by the targeted dash's disable buff: the location dash
    // takes the token, landing 1.3-1.7 from the target on the bot's side.
    world.mpScene->give(bot->mpActor, "Buff_NPC_Disable_DashTargeted");
    // The required buff is still on the bot, so the location dash needs a token as well.
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Dash_Token");
    const std::vector<Record> played = playsOf(world.mpScene->step(kStep), "Attack_Dash_Location");
    ASSERT_EQ(played.size(), 1u);
    const Vector3 target = world.mpNear->getPosition();
    const float distance = horizontal(played[0].mPoint, target);
    EXPECT_GE(distance, 1.3f - 1e-3f);
    EXPECT_LE(distance, 1.7f + 1e-3f);
    // The target is 2 from the bot and the landing point must be closer than that, which puts it
    // short of the target and not behind it. On the straight line it would lie 0.3 to 0.7 from the
    // bot.
    EXPECT_LT(horizontal(played[0].mPoint, bot->mpActor->getPosition()), horizontal(target, bot->mpActor->getPosition()))
        << "on the bot's side";
}

TEST(BotAbilitySubtreesTest, DoNotTargetIsNeverSearchedButARememberedOneStays)
{
    AbilityWorld world = abilityWorld();
    ASSERT_TRUE(loadPersonalities({{"P_2", {i(Field::kMeleeTargetPreference, 2)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Melee", &buildOne<&addMeleeAttackSubtree>);
    // The marked enemy is the nearest one, the one a plain search would take if the marker did not
    // count.
    world.mpScene->give(world.mpNear, "Buff_Marker_DoNotTarget");

    // With no personality the preference reads 0, the nearest enemy; with the marked one skipped,
    // that is the one 3 away.
    AiTreeScene::Mob* plain = world.mpScene->mob("Test_Melee", 0.0f, 0.0f);
    setRange(plain->mpActor, "Attack_Melee", 6.0f);
    std::vector<Record> plays = playsOf(world.mpScene->step(kStep), "Attack_Melee");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mpTarget, world.mpFlaggedLow) << "the marked nearest is skipped";
    // Switched off so that its plays do not mix with those of the next bot.
    plain->mbActive = false;

    AiTreeScene::Mob* remembering = world.mpScene->mob("Test_Melee", 0.0f, 0.0f, "P_2");
    setRange(remembering->mpActor, "Attack_Melee", 6.0f);
    // Preference 2 takes the remembered focus without searching, so the marker, which is checked
    // in the search, does not stop it.
    remember(remembering, "focusTarget", world.mpNear);
    plays = playsOf(world.mpScene->step(kStep), "Attack_Melee");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mpTarget, world.mpNear);
}

TEST(BotAbilitySubtreesTest, UltimateTokenAndMissingAbilitySet)
{
    AbilityWorld world = abilityWorld();
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Ultimate", &buildOne<&addUltimateSubtree>);
    AiTreeScene::Mob* bot = world.mpScene->mob("Test_Ultimate", 0.0f, 0.0f);
    setRange(bot->mpActor, "Ultimate", 6.0f);
    // As with the dashes, this makes a token necessary: nothing plays until one is given, and one
    // play uses it up.
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Ultimate_Required");
    EXPECT_TRUE(playsOf(world.mpScene->step(kStep)).empty());
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Ultimate_Token");
    EXPECT_EQ(playsOf(world.mpScene->step(kStep), "Ultimate").size(), 1u);
    EXPECT_FALSE(world.mpScene->holds(bot->mpActor, "Buff_Director_AbilityControl_Ultimate_Token"));
    world.mpScene->give(bot->mpActor, "Buff_Director_AbilityControl_Ultimate_Token");
    // With the ability set gone nothing can play, and the token has to stay: it is spent by the
    // play and not by the attempt.
    world.mpScene->removeAbilities(bot->mpActor);
    EXPECT_TRUE(playsOf(world.mpScene->step(kStep)).empty());
    EXPECT_TRUE(world.mpScene->holds(bot->mpActor, "Buff_Director_AbilityControl_Ultimate_Token"));
}

// ---------------------------------------------------------------------------
// Goal target.

TEST(GoalTargetSubtreeTest, FocusTargetByObjectiveAnchorAndCooldown)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Keeper", {i(Field::kKeepFocusTarget, 1), f(Field::kGoalSearchRange, 50.0f)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Goal", &buildOne<&addGoalTargetSubtree>);
    // One enemy lies inside the area of 18 around the origin and one, at 30, outside it. Which of
    // them is in focus shows how the choice was made.
    CActor* nearEnemy = world->other(0.0f, 3.0f);
    CActor* farEnemy = world->other(0.0f, 30.0f);

    // Without a personality only the main objective changes the focus.
    AiTreeScene::Mob* plain = world->mob("Test_Goal", 0.0f, 0.0f);
    world->step(kStep);
    // Without a personality both the keep switch and the search range read 0, so even an enemy 3
    // away is not taken.
    EXPECT_EQ(focusOf(plain), nullptr);
    CActor* objective = world->other(10.0f, 0.0f);
    world->give(objective, "Buff_MainObjectiveLocation");
    // The marker on the objective is not enough by itself; this variable makes the bot look for
    // it.
    setVar(plain, Kiv::Base::hashFnv1a("prioritizeMainObjective"), 1);
    world->run(20, kStep); // past the cooldown
    EXPECT_EQ(focusOf(plain), objective);
    // The first bot is switched off and the marker taken back, so that the objective does not draw
    // the next bot's focus.
    plain->mbActive = false;
    world->take(objective, "Buff_MainObjectiveLocation");

    // Roaming keeps a live focus at any distance.
    AiTreeScene::Mob* keeper = world->mob("Test_Goal", 0.0f, 0.0f, "Keeper");
    remember(keeper, "focusTarget", farEnemy);
    world->step(kStep);
    EXPECT_EQ(focusOf(keeper), farEnemy);

    // Anchored with the focus beyond 18 of the goal point: a new one, and
    // not before 1.5 s.
    setVar(keeper, Kiv::Base::hashFnv1a("anchoredToGoal"), 1);
    // The goal point is the origin. Measured from there the focus at 30 lies outside 18 and the
    // near enemy at 3 inside.
    Kiv::Gameplay::TaskSupport::rememberPoint(keeper->mpContext->mMemory, Kiv::Base::hashFnv1a("goalPosition"),
                                              {0.0f, 0.0f, 0.0f});
    // The step above started the cooldown. 14 ticks are 1.4 s, still under 1.5 s; the 7 that
    // follow bring it to 2.1 s.
    world->run(14, kStep);
    EXPECT_EQ(focusOf(keeper), farEnemy) << "cooling down";
    world->run(7, kStep);
    EXPECT_EQ(focusOf(keeper), nearEnemy);

    // Nothing in the goal area: cleared.
    Kiv::Gameplay::TaskSupport::rememberPoint(keeper->mpContext->mMemory, Kiv::Base::hashFnv1a("goalPosition"),
                                              {-70.0f, 0.0f, -70.0f});
    // 21 ticks, 2.1 s, outlast the cooldown once more. An empty goal area clears the focus instead
    // of keeping the old one.
    world->run(21, kStep);
    EXPECT_EQ(focusOf(keeper), nullptr);
}

// ---------------------------------------------------------------------------
// Combat core.

TEST(UnifiedCombatCoreTest, WithoutARecordAlwaysInCombatAndBurrowAllowsOnlyUnburrow)
{
    AbilityWorld world = abilityWorld();
    AiTreeScene::Mob* bot = world.mpScene->mob("Unified_Support", 0.0f, 0.0f);
    ASSERT_NE(bot, nullptr);
    setAllRanges(bot->mpActor, 10.0f);
    std::vector<Record> first = world.mpScene->step(kStep);
    // The first tick asks for a plan and enters the combat stance; the ability choice is left for
    // later ticks.
    EXPECT_EQ(varOf(bot, "replanRequested"), 1);
    EXPECT_EQ(playsOf(first, "CombatEnter").size(), 1u) << "in combat at once";
    EXPECT_EQ(varOf(bot, "combatStanceEntered"), 1);
    for (const std::string& name : kAbilities) {
        if (name != "CombatEnter") {
            EXPECT_TRUE(playsOf(first, name).empty()) << "the first tick skips the choice: " << name;
        }
    }
    // Shows that the silence above belongs to the first tick: within another second the bot plays
    // something.
    EXPECT_FALSE(playsOf(world.mpScene->run(10, kStep)).empty());

    world.mpScene->give(bot->mpActor, "Buff_Burrowed");
    // A set, because Unburrow may play more than once in 30 ticks; what matters is that no other
    // name turns up.
    std::set<std::string> played;
    for (const Record& record : playsOf(world.mpScene->run(30, kStep)))
        played.insert(record.mName);
    EXPECT_EQ(played, (std::set<std::string>{"Unburrow"}));
}

TEST(UnifiedCombatCoreTest, WideAggroFallsBackToTheOrdinaryTriggers)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Near", {f(Field::kEngageRange, 5.0f)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Core", &buildOne<&buildUnifiedCombatCore>);
    const uint32_t combatUntil = kCombatUntilKey;
    // Reads the world time until which the bot counts as being in combat, or 0 if the key was
    // never written. It is varOf for a float.
    auto until = [&](AiTreeScene::Mob* mob) {
        const void* value = mob->mpContext->mMemory.find(combatUntil, false);
        float result = 0.0f;
        if (value)
            std::memcpy(&result, value, sizeof result);
        return result;
    };

    // No enemy anywhere and no record: the wide trigger fails, the ordinary
    // one without a radius holds, 6 s.
    AiTreeScene::Mob* plain = world->mob("Test_Core", -40.0f, -40.0f);
    world->give(plain->mpActor, "Buff_Creature_WideAggro");
    // With a record, engageRange 5 finds nothing: no combat.
    AiTreeScene::Mob* tuned = world->mob("Test_Core", 40.0f, -40.0f, "Near");
    world->advanceClocks(1.0f);
    world->step(kStep);
    // The tolerance of 0.2 leaves room for the time of the tick between the write and this
    // reading.
    EXPECT_NEAR(until(plain), Kiv::Gameplay::getWorldTime() + 6.0f, 0.2f);
    EXPECT_EQ(until(tuned), 0.0f);

    // An enemy within 2000: the wide trigger, 25 s.
    world->other(0.0f, 60.0f);
    AiTreeScene::Mob* wide = world->mob("Test_Core", 0.0f, 0.0f, "Near");
    // The enemy is 60 away, far outside this bot's engage range of 5, so only the wide trigger can
    // reach it; its 25 s tell it apart from the ordinary 6 s.
    world->give(wide->mpActor, "Buff_Creature_WideAggro");
    world->step(kStep);
    EXPECT_NEAR(until(wide), Kiv::Gameplay::getWorldTime() + 25.0f, 0.2f);
    // The tuned bot has no wide aggro buff and is more than 100 away from the new enemy, so it
    // stays out of combat.
    EXPECT_EQ(until(tuned), 0.0f);
}

TEST(UnifiedCombatCoreTest, MarkersStickAndDefenseLandsOnTheEnemy)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Defender", {f(Field::kDefenseHealthFraction, 0.5f), f(Field::kEngageRange, 30.0f)}}}));
    CActor* enemy = world->other(4.0f, 0.0f);
    AiTreeScene::Mob* bot = world->mob("Unified_Support", 0.0f, 0.0f, "Defender");
    // With everything else forbidden, no other ability can be chosen in place of the defense.
    for (const std::string& name : kAbilities) {
        if (name != "Defense") {
            world->allow(name.c_str(), false);
        }
    }
    world->give(bot->mpActor, "Buff_BehaviorMarker_LocalizedEnemy");
    // One marker sets several switches in the bot's memory: here one for the goal and one for the
    // movement, while the camp point's stays 0.
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalLocalEnemy"), 1);
    EXPECT_EQ(varOf(bot, "moveHunt"), 1);
    EXPECT_EQ(varOf(bot, "goalCampPoint"), 0);
    world->take(bot->mpActor, "Buff_BehaviorMarker_LocalizedEnemy");
    world->give(bot->mpActor, "Buff_BehaviorMarker_Defender");
    // 60 ticks, 6 s, give the bot time to take note of the new marker. Its switch is added to the
    // earlier ones and does not replace them.
    world->run(60, kStep);
    EXPECT_EQ(varOf(bot, "goalLocalEnemy"), 1) << "a lost marker keeps its switches";
    EXPECT_EQ(varOf(bot, "goalCampPoint"), 1);

    // Health 0.4 is below the record's fraction of 0.5, which is what lets the defense play.
    world->setHealth(bot->mpActor, 0.4f);
    const std::vector<Record> defense = playsOf(world->run(10, kStep), "Defense");
    ASSERT_FALSE(defense.empty());
    // The defense is aimed at the enemy's position and not at the bot's own, 4 away from it.
    EXPECT_LT(horizontal(defense[0].mPoint, enemy->getPosition()), 1e-3f);
}

TEST(UnifiedCombatCoreTest, AllyCastsWaitForTheAllyTokenAndPickWoundedAllies)
{
    auto world = scene();
    CActor* healthy = world->other(2.0f, 0.0f, 1);
    CActor* wounded = world->other(-2.0f, 0.0f, 1);
    // Both allies stand 2 away, so distance cannot decide between them. A loss of a tenth is
    // already enough to count as wounded.
    world->setHealth(wounded, 0.9f);
    AiTreeScene::Mob* bot = world->mob("Unified_Support", 0.0f, 0.0f);
    // Leaves the targeted ally cast as the only ability allowed, so that nothing else plays in its
    // place.
    for (const std::string& name : kAbilities)
        world->allow(name.c_str(), name == "Ally_Cast_Targeted_A");
    setAllRanges(bot->mpActor, 10.0f);
    world->give(bot->mpActor, "Buff_Director_AbilityControl_Ally_Required");
    EXPECT_TRUE(playsOf(world->run(10, kStep), "Ally_Cast_Targeted_A").empty());
    world->give(bot->mpActor, "Buff_Director_AbilityControl_Ally_Token");
    // Ten ticks would allow further casts; one token pays for just one.
    const std::vector<Record> casts = playsOf(world->run(10, kStep), "Ally_Cast_Targeted_A");
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].mpTarget, wounded);
    EXPECT_NE(casts[0].mpTarget, healthy);
    EXPECT_FALSE(world->holds(bot->mpActor, "Buff_Director_AbilityControl_Ally_Token"));
}

// ---------------------------------------------------------------------------
// Goal and move choices, escape and follow subtrees.

Vector3 recallPoint(AiTreeScene::Mob* mob, const char* name)
{
    // Starts at the origin, and the result of the recall is not looked at. The tests that use this
    // compare with places away from the origin, so a point that was not written does not pass for
    // one that was.
    Vector3 point{};
    Kiv::Gameplay::TaskSupport::recallPoint(mob->mpContext->mMemory, Kiv::Base::hashFnv1a(name), &point);
    return point;
}

TEST(UnifiedChoicesTest, GoalChoicesAdoptTheirPlaceOrDropTheAnchor)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Local", {f(Field::kPreferredDistanceMax, 5.0f), f(Field::kPreferredDistanceMin, 2.0f)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Goals", &buildOne<&buildUnifiedGoalChoices>);
    const uint32_t local = Kiv::Base::hashFnv1a("goalLocalEnemy");
    const uint32_t anchored = Kiv::Base::hashFnv1a("anchoredToGoal");

    // A 0 switch skips the choice; a flagged enemy within R fails it.
    AiTreeScene::Mob* bot = world->mob("Test_Goals", 0.0f, 0.0f, "Local");
    // The enemy starts 3 away, inside the range in which the choice fails. Later it is moved to
    // 12, which is outside, and nothing else about it changes.
    CActor* flagged = world->other(0.0f, 3.0f);
    Kiv::Gameplay::changeWorldFlags(flagged, kFlagged, true);
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 0) << "switch 0";
    setVar(bot, local, 1);
    // Set by hand to show that a choice which fails because the enemy is near leaves an existing
    // anchor alone.
    setVar(bot, anchored, 1);
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 0) << "within R";
    EXPECT_EQ(varOf(bot, "anchoredToGoal"), 1);

    // Beyond R: its position becomes the goal area.
    world->place(flagged, 0.0f, 12.0f);
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 1);
    // Success keeps the anchor, and the goal area now lies around the enemy's position, with the
    // bot's own goal at most 2 from it.
    EXPECT_EQ(varOf(bot, "anchoredToGoal"), 1);
    EXPECT_LT(horizontal(recallPoint(bot, "goalPosition"), {0.0f, 0.0f, 12.0f}), 1e-3f);
    EXPECT_LE(horizontal(AiTreeScene::goalOf(bot), {0.0f, 0.0f, 12.0f}), 2.0f + 1e-3f);

    // Nothing found: the anchor drops (after the 0.7-1.2 s hold).
    world->place(flagged, 70.0f, 70.0f);
    Kiv::Gameplay::changeWorldFlags(flagged, kFlagged, false);
    // Cleared by hand, since the 1 left by the successful choice would hide that the next one
    // finds nothing.
    setVar(bot, Kiv::Base::hashFnv1a("goalPointChosen"), 0);
    // 13 ticks are 1.3 s, just longer than the longest hold of 1.2 s, so the choice runs again
    // whatever hold was drawn.
    world->run(13, kStep);
    EXPECT_EQ(varOf(bot, "anchoredToGoal"), 0);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 0);
}

TEST(UnifiedChoicesTest, PatrolLegsInTableOrderAndTheCampPoint)
{
    auto world = scene();
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Goals", &buildOne<&buildUnifiedGoalChoices>);
    CActor* legB = world->other(20.0f, 0.0f, 0);
    // The bot finds a leg of its patrol by the actor's archetype id, so the two actors need no
    // buffs of their own. Both stand 20 away, which keeps distance from deciding.
    legB->setArchetypeId(0x7085a696);
    CActor* legDefenseA = world->other(-20.0f, 0.0f, 0);
    legDefenseA->setArchetypeId(0xcb3f28cf);

    AiTreeScene::Mob* bot = world->mob("Test_Goals", 0.0f, 0.0f);
    // The bot bears two patrol buffs and both legs are present. The defence buff is given first,
    // yet the rogue leg must win, so the table's order decides and not the order of granting.
    world->give(bot->mpActor, "Buff_Defense_Patrol_A");
    world->give(bot->mpActor, "Buff_Rogue_Patrol_B");
    setVar(bot, Kiv::Base::hashFnv1a("goalPatrol"), 1);
    setVar(bot, Kiv::Base::hashFnv1a("anchoredToGoal"), 1);
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 1);
    // A patrol leg drops the anchor set above, unlike the local enemy choice, which keeps it.
    EXPECT_EQ(varOf(bot, "anchoredToGoal"), 0);
    // The goal lies 3 to 5 from the leg and not on it. The other leg is 40 from this one, so the
    // check cannot pass for the wrong leg.
    const float distance = horizontal(AiTreeScene::goalOf(bot), legB->getPosition());
    EXPECT_GE(distance, 3.0f - 1e-3f);
    EXPECT_LE(distance, 5.0f + 1e-3f);

    // The camp point within 20: no point, the goal area written all the same.
    AiTreeScene::Mob* camper = world->mob("Test_Goals", 30.0f, 30.0f);
    setVar(camper, Kiv::Base::hashFnv1a("goalCampPoint"), 1);
    world->step(kStep);
    // The camper still stands where it was placed, so there is nowhere to walk, but it is anchored
    // and its goal area is set around that spot.
    EXPECT_EQ(varOf(camper, "goalPointChosen"), 0);
    EXPECT_EQ(varOf(camper, "anchoredToGoal"), 1);
    EXPECT_LT(horizontal(recallPoint(camper, "goalPosition"), {30.0f, 0.0f, 30.0f}), 1e-3f);
}

TEST(BotEscapeSubtreesTest, FleeMarkersDespawnAndRevive)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Flighty",
                                    {i(Field::kFleeEnabled, 1), f(Field::kFleeDistanceMax, 10.0f),
                                     i(Field::kReviveEnabled, 1)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Flee", &buildOne<&addFleeSubtree>);
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Revive", &buildOne<&addReviveSubtree>);

    // The despawn marker with no enemy within 30: the graceful despawn, else
    // the death ability.
    AiTreeScene::Mob* leaving = world->mob("Test_Flee", 0.0f, 0.0f);
    world->give(leaving->mpActor, "Buff_BehaviorMarker_Flee_Force_And_Despawn");
    EXPECT_EQ(playsOf(world->step(kStep), "GracefulDespawn").size(), 1u);
    // Forbidding the first choice shows the fallback; it is allowed again below so that the next
    // phase does not depend on it.
    world->allow("GracefulDespawn", false);
    EXPECT_EQ(playsOf(world->step(kStep), "DeathAbility").size(), 1u);
    world->allow("GracefulDespawn", true);

    // With an enemy near, it flees 40-100 from it on its own side.
    CActor* enemy = world->other(0.0f, 10.0f);
    // Cleared by hand so that the 1 read below can only come from the next step.
    setVar(leaving, Kiv::Base::hashFnv1a("goalPointChosen"), 0);
    // The same marker, now with an enemy 10 away: neither despawn nor death ability plays, and the
    // bot chooses a point to run to.
    EXPECT_TRUE(playsOf(world->step(kStep)).empty());
    EXPECT_EQ(varOf(leaving, "goalPointChosen"), 1);
    EXPECT_GE(horizontal(AiTreeScene::goalOf(leaving), enemy->getPosition()), 40.0f * 0.99f);
    leaving->mbActive = false;

    // The personality's flee with fleeDistanceMin 0: no range limit.
    AiTreeScene::Mob* flighty = world->mob("Test_Flee", 0.0f, 50.0f, "Flighty");
    world->give(flighty->mpActor, "Buff_BehaviorMarker_Flee");
    world->step(kStep);
    EXPECT_EQ(varOf(flighty, "goalPointChosen"), 1) << "the enemy 40 away counts";
    // The goal is at most the record's fleeDistanceMax of 10 from the enemy, whereas the forced
    // flee above goes at least 40 away.
    EXPECT_LE(horizontal(AiTreeScene::goalOf(flighty), enemy->getPosition()), 10.0f + 1e-3f);
    AiTreeScene::Mob* plain = world->mob("Test_Flee", 0.0f, 55.0f);
    // The plain marker needs the flee switch of a personality. This bot has none, its switch reads
    // off, and so the marker alone does nothing, unlike the forced one.
    world->give(plain->mpActor, "Buff_BehaviorMarker_Flee");
    world->step(kStep);
    EXPECT_EQ(varOf(plain, "goalPointChosen"), 0) << "no switch without a personality";
    flighty->mbActive = false;
    plain->mbActive = false;

    // Revive: only at 0.35 health or more.
    CActor* downed = world->other(-30.0f, -30.0f, 1);
    world->give(downed, "Buff_Downed_Internal");
    AiTreeScene::Mob* medic = world->mob("Test_Revive", -30.0f, -24.0f, "Flighty");
    // Only the medic's health differs between the two steps; the downed ally is 6 away in both.
    world->setHealth(medic->mpActor, 0.3f);
    world->step(kStep);
    EXPECT_EQ(varOf(medic, "goalPointChosen"), 0);
    // The limit itself counts as enough: at exactly 0.35 the medic goes.
    world->setHealth(medic->mpActor, 0.35f);
    world->step(kStep);
    EXPECT_EQ(varOf(medic, "goalPointChosen"), 1);
    const float distance = horizontal(AiTreeScene::goalOf(medic), downed->getPosition());
    // The medic stops beside the downed ally, 0.8 to 2.5 away, and not on top of it.
    EXPECT_GE(distance, 0.8f - 1e-3f);
    EXPECT_LE(distance, 2.5f + 1e-3f);
}

TEST(FollowAllySubtreesTest, SwitchesAndTheGoalArea)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Follower",
                                    {f(Field::kFollowDistanceMin, 2.0f), f(Field::kFollowDistanceMax, 30.0f),
                                     f(Field::kRepositionArcDegrees, 40.0f)}}}));
    Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Follow", &buildOne<&addFollowAllySubtree>);
    // At 25 the ally lies within the record's follow distance of 30 but outside the area of 18
    // around the goal point, so the two limits can be told apart.
    CActor* ally = world->other(0.0f, 25.0f, 1);
    // The combat buff goes with the moveCombatNpc switch set below; without the switch the ally is
    // ignored.
    world->give(ally, "Buff_NPC_Combat");
    AiTreeScene::Mob* bot = world->mob("Test_Follow", 0.0f, 0.0f, "Follower");
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 0) << "no switch";
    setVar(bot, Kiv::Base::hashFnv1a("moveCombatNpc"), 1);
    Kiv::Gameplay::TaskSupport::rememberPoint(bot->mpContext->mMemory, Kiv::Base::hashFnv1a("goalPosition"),
                                              {0.0f, 0.0f, 0.0f});
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 0) << "unanchored, no ally within 18 of the goal point";
    // Nothing but the anchor changes here, neither the ally nor the goal point, so the anchor
    // alone makes the difference.
    setVar(bot, Kiv::Base::hashFnv1a("anchoredToGoal"), 1);
    world->step(kStep);
    EXPECT_EQ(varOf(bot, "goalPointChosen"), 1);
    const float distance = horizontal(AiTreeScene::goalOf(bot), ally->getPosition());
    EXPECT_GE(distance, 2.0f - 1e-3f);
    EXPECT_LE(distance, 30.0f + 1e-3f);
}

// ---------------------------------------------------------------------------
// The Unified trees' movement.

TEST(UnifiedCombatTreeTest, IdleBotWandersNearWhereItStands)
{
    auto world = scene();
    // With a record of its own and no enemy in the scene the bot stays out of combat; without a
    // record it would be in combat from the first tick.
    ASSERT_TRUE(loadPersonalities({{"Calm", {f(Field::kEngageRange, 5.0f)}}}));
    AiTreeScene::Mob* bot = world->mob("Unified_Combat", 10.0f, 10.0f, "Calm");
    std::vector<float> times;
    float now = 0.0f;
    // 200 ticks are 20 s, long enough for several moves at most about 7 s apart.
    for (int tick = 0; tick < 200; ++tick) {
        now += kStep;
        for (const Vector3& move : movesOf(world->step(kStep))) {
            EXPECT_LE(horizontal(move, {10.0f, 0.0f, 10.0f}), 6.0f + 1e-3f);
            times.push_back(now);
        }
        // The bot is put back after each tick. Otherwise it would walk to its goals, wander on
        // from there, and the limit of 6 around the start would no longer apply.
        world->place(bot->mpActor, 10.0f, 10.0f);
    }
    // Three moves give the loop below two gaps to compare; with fewer than two moves it would
    // check nothing.
    ASSERT_GE(times.size(), 3u);
    // The wander's own 2.7-5.2 s, reached through the 1-2 s cadence of the
    // out-of-combat choices around it.
    for (size_t k = 1; k < times.size(); ++k) {
        // The upper bound is the longest wander wait, the longest cadence and one tick together:
        // 5.2 + 2 + 0.1 = 7.3 s.
        EXPECT_GE(times[k] - times[k - 1], 2.7f - 1e-3f);
        EXPECT_LE(times[k] - times[k - 1], 5.2f + 2.0f + kStep + 1e-3f);
    }
}

TEST(UnifiedCombatTreeTest, FleeMarkerRunsFromTheNearestEnemy)
{
    auto world = scene();
    CActor* enemy = world->other(0.0f, 5.0f);
    AiTreeScene::Mob* bot = world->mob("Unified_Combat", 0.0f, 0.0f);
    world->give(bot->mpActor, "Buff_BehaviorMarker_Flee_Force");
    const std::vector<Vector3> moves = movesOf(world->run(3, kStep));
    // Without a move the loop below would have nothing to check and the test would pass.
    ASSERT_FALSE(moves.empty());
    for (const Vector3& move : moves)
        EXPECT_GE(horizontal(move, enemy->getPosition()), 40.0f * 0.9f);
}

TEST(UnifiedCombatTreeTest, AnIssuedMoveTurnsIntoAPlanRequestAndSearchesReach2000)
{
    auto world = scene();
    // A re-plan interval of 50 s is far longer than the test, so the timer does not bring the plan
    // that the last part is looking for.
    ASSERT_TRUE(loadPersonalities({{"Short", {f(Field::kEngageRange, 5.0f), f(Field::kReplanIntervalMin, 50.0f),
                                              f(Field::kReplanIntervalMax, 50.0f)}}}));
    CActor* enemy = world->other(0.0f, 30.0f);
    AiTreeScene::Mob* bot = world->mob("Unified_Combat", 0.0f, 0.0f, "Short");
    world->give(bot->mpActor, "Buff_Creature_WideAggro"); // in combat with the enemy 30 away
    world->give(bot->mpActor, "Buff_BehaviorMarker_Flee_Force");
    // Forbidding the abilities leaves movement as the only thing the bot can do.
    for (const std::string& name : kAbilities)
        world->allow(name.c_str(), false);

    // A re-planning pass every 0.2 s; the ticks between start nothing.
    std::vector<size_t> movesPerTick;
    for (int tick = 0; tick < 6; ++tick)
        movesPerTick.push_back(movesOf(world->step(kStep)).size());
    EXPECT_EQ(movesPerTick[0], 1u);
    EXPECT_GE(std::count(movesPerTick.begin(), movesPerTick.end(), 1u), 2);
    // Two neighbouring ticks must not both start a move: at 0.1 s per tick a pass each 0.2 s
    // leaves at least one tick between.
    for (size_t tick = 1; tick < movesPerTick.size(); ++tick)
        EXPECT_FALSE(movesPerTick[tick] && movesPerTick[tick - 1]) << "tick " << tick;
    // The six ticks may end on either side of a pass. Up to two more bring the bot to the moment
    // when a move has been issued and not yet turned into a plan request.
    for (int tick = 0; tick < 2 && varOf(bot, "moveIssued") == 0; ++tick)
        world->step(kStep);
    ASSERT_EQ(varOf(bot, "moveIssued"), 1);

    // Without the marker the next pass picks nothing, turns the issued move
    // into a plan request, and the follow-up plans in the same tick: the
    // nearest enemy, 30 away, is found though engageRange is 5.
    world->take(bot->mpActor, "Buff_BehaviorMarker_Flee_Force");
    const std::vector<Vector3> moves = movesOf(world->step(kStep));
    // A single move: the pass itself picks nothing, and the follow-up plan in the same tick
    // supplies the only one.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(varOf(bot, "moveIssued"), 0);
    EXPECT_EQ(varOf(bot, "replanRequested"), 0) << "spent";
    const float distance = horizontal(moves[0], enemy->getPosition());
    EXPECT_GT(distance, 5.0f) << "zero bands: no closing in to the enemy's position";
    EXPECT_LT(distance, 35.0f);
}

TEST(UnifiedSupportTreeTest, OrdersFollowingAndNoMoveToTheOrigin)
{
    auto world = scene();
    ASSERT_TRUE(loadPersonalities({{"Support",
                                    {f(Field::kSupportSearchRange, 30.0f), f(Field::kFollowDistanceMin, 2.0f),
                                     f(Field::kFollowDistanceMax, 4.0f), f(Field::kPreferredDistanceMin, 1.0f),
                                     f(Field::kPreferredDistanceMax, 3.0f), f(Field::kEngageRange, 40.0f),
                                     f(Field::kRepositionIntervalMin, 0.5f), f(Field::kRepositionIntervalMax, 0.5f),
                                     f(Field::kReplanIntervalMin, 0.5f), f(Field::kReplanIntervalMax, 0.5f)}}}));

    // No orders: the nearest enemy within 1000, any visibility.
    CActor* enemy = world->other(20.0f, 20.0f);
    AiTreeScene::Mob* bot = world->mob("Unified_Support", 10.0f, 10.0f, "Support");
    std::vector<Vector3> moves = movesOf(world->run(3, kStep));
    ASSERT_FALSE(moves.empty());
    // 3 is the record's preferredDistanceMax, with 0.5 to spare. The bot starts about 14 from the
    // enemy, so it really has to close in.
    EXPECT_LE(horizontal(moves[0], enemy->getPosition()), 3.0f + 0.5f);

    // A visible ally within the search range is followed.
    CActor* ally = world->other(14.0f, 10.0f, 1);
    // Ten ticks pass and the last move is judged, since earlier ones may still have been heading
    // for the enemy.
    moves = movesOf(world->run(10, kStep));
    ASSERT_FALSE(moves.empty());
    EXPECT_LE(horizontal(moves.back(), ally->getPosition()), 4.0f + 0.5f);

    // Defend order without a defence point or position, out of combat:
    // never a walk to the origin.
    bot->mbActive = false;
    AiTreeScene::Mob* guard = world->mob("Unified_Support", -30.0f, -30.0f, "Support");
    // The key is passed as it is; setVar takes a hash, so no name is needed to set the order.
    setVar(guard, 0x77c6596a, 1);
    // Both actors go out of the guard's reach: the enemy is about 141 away against an engage range
    // of 40, the ally about 108 against a search range of 30.
    world->place(enemy, 70.0f, 70.0f);
    world->place(ally, 70.0f, -70.0f);
    // Over 10 s no move may go to the origin, which is what a point that was not set would read
    // as. A guard that does not move at all passes as well.
    for (const Vector3& move : movesOf(world->run(100, kStep)))
        EXPECT_GT(std::fabs(move.x) + std::fabs(move.z), 1e-3f);
}

} // namespace
} // namespace Kiv::Solvane
