// The artifacts on a hero of the shipped data with the game's blocks: the
// symbol table, the level values, the arena check, the elemental artifacts'
// tags through purchases, ends and run resets, and the artifacts with plain
// operations (statistics, the one-hit shield, the dash charges, the speed).
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "Common/Behaviors/Upgrades/ArtifactFrame.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/AbilityMarkers.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Tests/AppliedBuffs.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <algorithm>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// These are definition names, and the tests hash them with hashFnv1a both to find the shipped
// descriptor and to find the applied buff on an actor. They must match the shipped data letter for
// letter, because one changed character gives another hash.
constexpr const char* kManholeCover = "Buff_PermaUpgrade_Artifact_001_ManholeCover";
constexpr const char* kTapedUpMic = "Buff_PermaUpgrade_Artifact_018_TapedUpMic";
constexpr const char* kTapedUpMicPayload = "Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload";
constexpr const char* kRustyBattery = "Buff_PermaUpgrade_Artifact_019_RustyBattery";

// Reads a buff's script variable as a 32-bit integer. A null buff and a variable that was never
// stored both give nullopt, so a test that compares with 0 fails when the variable is missing
// instead of passing by accident.
std::optional<int32_t> intVariable(CBuff* buff, uint32_t variable)
{
    // The null check sits inside the expression so that callers can pass the result of a failed
    // lookup straight in; the buff is dereferenced only when it exists.
    const void* stored = buff ? buff->mVariables.find(variable, false) : nullptr;
    if (!stored)
        return std::nullopt;
    // The variable table hands back an untyped pointer, so the four bytes are copied into a real
    // int32_t rather than read through a cast pointer. The bits are taken as an integer whatever
    // was stored.
    int32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

// Fixture with one hero in a world that has a level and the shipped definitions. GoogleTest builds
// a new fixture for each test, so tag counters and buffs do not carry over between tests; within
// one test they do, and the table loops have to undo what they apply.
class ArtifactTest : public ::testing::Test {
protected:
    // A constructor cannot use GoogleTest's ASSERT macros, since those return from the function on
    // failure. A hero that could not be created therefore leaves the pointers null here, and the
    // tests or the helpers check for it.
    ArtifactTest()
    {
        mpHero = mWorld.addPlayer(&mpInfo);
        if (mpHero) {
            Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
            // The tag manager is created on the hero before any artifact is applied, because the
            // elemental artifacts count their tags in it as soon as they start.
            mpTags = Kiv::Gameplay::componentAs<CSolvaneTagManager>(
                Kiv::Gameplay::createComponent(mpHero, CSolvaneTagManager::sTypeIndex));
            mpHero->mTeam = 1;
        }
        mWorld.addLevel();
    }

    // Applies the shipped definition by its descriptor; the buff, or null.
    CBuff* apply(const char* name, int32_t stacks = 1)
    {
        // The lookup goes by the hash of the name within the "*AllBuffs*" group. The cast relies
        // on that group holding buff descriptors, as the result arrives as a plain definition
        // pointer.
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        // EXPECT is used because ASSERT does not compile in a function that returns a value. The
        // explicit null return below stops the descriptor from being dereferenced.
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(mpHero, *descriptor, stacks);
        // The buff is looked up again by name instead of being taken from addBuff. When the hero
        // already carries it, the caller gets the existing instance, which the pizza box test
        // relies on when it compares pointers.
        return find(name);
    }
    // Goes from name hash to net id to buff, with 0 meaning that the hero has no such buff. The
    // tests use a null result as proof that a buff has ended, and a pointer from an earlier call
    // must not be used after that.
    CBuff* find(const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    // Raises an event that carries no record, hence the 0 argument, and hands it to this one buff
    // only. Events about a hit or a death need the address of a record and are raised directly.
    // The buff must not be null.
    static void raise(CBuff* buff, const char* event) { buff->raiseEvent(hashFnv1a(event), 0, true); }
    // Gives -1 without a tag manager, so that a failed setup cannot be mistaken for a count of 0.
    int32_t tag(int32_t index) const { return mpTags ? mpTags->count(index) : -1; }
    // Writes the counter array directly, replacing the count rather than adding to it. Tests use
    // it to give a tag holders from elsewhere before an artifact adds its own.
    void setTag(int32_t index, int32_t count)
    {
        if (mpTags)
            mpTags->mCounters[index] = count;
    }

    // Members are built in declaration order, so the world exists before the constructor body
    // creates the hero in it. The pointers below refer to objects the world made and are never
    // deleted here.
    ContentWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    CSolvaneTagManager* mpTags = nullptr;
};

// Builds the smallest damage record the damage hooks can work on. The flags choose the kind of
// hit, and attacker and victim decide whether the bearer deals or takes it. Tests pass its address
// to an event and then read what the buff changed in it.
Kiv::Gameplay::DamageRecord hit(CActor* attacker, CActor* victim, uint64_t flags, float amount = 100.0f)
{
    Kiv::Gameplay::DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    // Both slots get the same amount, so a hook sees the same hit whichever slot it reads.
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = amount;
    // The result starts equal to the base amount, as for a hit that nothing has altered yet; an
    // amount of 0 makes a hit that does no damage.
    damage.mResult[0] = damage.mResult[1] = amount;
    damage.mFlags = flags;
    damage.mSourceGuid = Kiv::Gameplay::getWorldId(attacker);
    return damage;
}

} // namespace

// Pins the symbols as literal numbers, because saved data is keyed by them: changing one would
// orphan what players already own. The two lists share no number and together cover the thirty
// table entries, numbers 1 to 31 without 25.
TEST(ArtifactSymbolTable, EachArtifactHasItsOwnSymbolAndTheStatedOnesHold)
{
    // The symbols the game's records and saved lists have always used;
    // several are not the hash of any record name we ship.
    const struct {
        uint32_t number;
        uint32_t symbol;
    } kStated[] = {
        {1, 0x8f5886e3},  {2, 0x24f78c7c},  {3, 0x070f2cf1},  {4, 0x0936242e},  {5, 0x9a5a4012},
        {6, 0xb53d4910},  {7, 0x66546ee7},  {8, 0xa702a621},  {9, 0x03c0a699},  {10, 0xb1f27a60},
        {11, 0xff84c6d1}, {12, 0x61bf046a}, {13, 0xff13164b}, {14, 0x435f81e5}, {15, 0xb1b4ab6f},
        {16, 0xb77ebfb4}, {17, 0x091bfb25}, {19, 0x11b3cedb}, {20, 0x202056af}, {21, 0x77b23cb4},
        {22, 0x6b5f2b49}, {23, 0xa1aae89b}, {27, 0x15f143c3}, {28, 0xdc6fa99b}, {30, 0xa6d9f4e1},
        {31, 0xbc63a6d9},
    };
    // Each row is looked up by number and then by symbol, and both must give the same pointer.
    // That shows the two lookups lead to one table entry and not to two entries that merely agree.
    for (const auto& stated : kStated) {
        const ArtifactSymbol* artifact = artifactByNumber(stated.number);
        // This has to be an ASSERT, since the next lines dereference the entry.
        ASSERT_NE(artifact, nullptr) << stated.number;
        EXPECT_EQ(artifact->mSymbol, stated.symbol) << artifact->mpBuffName;
        EXPECT_EQ(artifactBySymbol(stated.symbol), artifact);
    }
    // Where no symbol was ever fixed, the hash of the starred record name.
    const struct {
        uint32_t number;
        const char* record;
    } kHashed[] = {
        {18, "*PermaUpgrade_Artifact_018_TapedUpMic*"},
        {24, "*PermaUpgrade_Artifact_024_AncientScroll*"},
        {26, "*PermaUpgrade_Artifact_026_MysteriousGofu*"},
        {29, "*PermaUpgrade_Artifact_029_PenicillinPizza*"},
    };
    for (const auto& hashed : kHashed) {
        const ArtifactSymbol* artifact = artifactByNumber(hashed.number);
        ASSERT_NE(artifact, nullptr) << hashed.number;
        EXPECT_EQ(artifact->mSymbol, hashFnv1a(hashed.record)) << hashed.record;
    }
    // Numbers may have gaps: 25 has no artifact and must give null, not a neighbouring entry.
    EXPECT_EQ(artifactByNumber(25), nullptr);
    EXPECT_EQ(artifactBySymbol(0), nullptr);
    // The name carries the number 20, but the table's buff 20 is called VelstrandDrumStick. The
    // lookup goes by the hash of the whole name, so a matching number is not enough.
    EXPECT_EQ(artifactByBuff(hashFnv1a("Buff_PermaUpgrade_Artifact_020_QuaddelDrumStick")), nullptr);
}

// Checks the table against itself and against the linked buff code. Adding an artifact means a
// table entry in number order, an unused symbol, a linked definition under the same buff name, and
// a new count at the end of this test.
TEST(ArtifactSymbolTable, ThirtyArtifactsOneSymbolAndOneLinkedDefinitionEach)
{
    std::set<uint32_t> symbols;
    std::set<std::string> linked;
    for (const auto& record : ArtifactBuffs::links().mBuffs)
        linked.insert(record.mpName);
    // Starting at 0 with a strict comparison rejects a duplicate number and a number 0 as well as
    // a wrong order.
    uint32_t previous = 0;
    for (const ArtifactSymbol& artifact : artifactSymbols()) {
        EXPECT_GT(artifact.mNumber, previous) << "in number order";
        previous = artifact.mNumber;
        // The set's insert reports false when the value is already present, so two artifacts that
        // share a symbol fail here with the name of the second.
        EXPECT_TRUE(symbols.insert(artifact.mSymbol).second) << artifact.mpBuffName;
        EXPECT_EQ(artifactByBuff(hashFnv1a(artifact.mpBuffName)), &artifact);
        EXPECT_TRUE(linked.count(artifact.mpBuffName)) << artifact.mpBuffName;
        char prefix[64];
        // The number is padded to three digits, so 7 gives "Buff_PermaUpgrade_Artifact_007_". The
        // result is 31 characters long for numbers up to 999 and fits the buffer.
        std::snprintf(prefix, sizeof prefix, "Buff_PermaUpgrade_Artifact_%03u_", artifact.mNumber);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test that does not scan the rest of the name.
        EXPECT_EQ(std::string(artifact.mpBuffName).rfind(prefix, 0), 0u) << artifact.mpBuffName;
    }
    EXPECT_EQ(artifactSymbols().size(), 30u);
}

// The value is base + step x (level - 1), here 2.0 + 0.5 x (level - 1). Level 3 gives 3.0, and the
// formula is not clamped below level 1: level 0 gives 1.5 and level -1 gives 1.0. The last two
// fields, 9 and 7, must have no influence.
TEST(ArtifactLevelValue, BaseAtLevelOneAndOneStepPerFurtherLevel)
{
    const Artifacts::ArtifactValues values{2.0f, 0.5f, 9.0f, 7.0f};
    const struct {
        int32_t level;
        float expected;
    } kCases[] = {{1, 2.0f}, {2, 2.5f}, {3, 3.0f}, {-1, 1.0f}, {0, 1.5f}};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(Artifacts::levelValue(values, c.level), c.expected) << c.level;
    // One rounding: fmaf, not a product rounded before the sum.
    const Artifacts::ArtifactValues fine{1.0f, 1.0e-8f, 0.0f, 0.0f};
    EXPECT_EQ(Artifacts::levelValue(fine, 3), std::fmaf(1.0e-8f, 2.0f, 1.0f));
}

// Links the level lookups with the formula. Three stacks read as level 3, and a buff the hero
// lacks reads as -1, which is not an error value to levelValue: it would yield the base minus two
// steps.
TEST_F(ArtifactTest, TheBearerLevelIsItsStacksOrMinusOneWithoutTheBuff)
{
    ASSERT_NE(mpHero, nullptr);
    CBuff* battery = apply(kRustyBattery, 3);
    ASSERT_NE(battery, nullptr);
    Kiv::Gameplay::EvalContext context;
    // Initialising the context with the battery makes that buff the one ownLevel reads, and its
    // bearer the actor bearerLevel searches.
    context.init(battery);
    EXPECT_EQ(Artifacts::bearerLevel(context, hashFnv1a(kRustyBattery)), 3);
    EXPECT_EQ(Artifacts::ownLevel(context), 3);
    EXPECT_EQ(Artifacts::bearerLevel(context, hashFnv1a(kTapedUpMic)), -1);
    // The shipped record: 1.0 at level 1, 1.0 more per level.
    EXPECT_FLOAT_EQ(Artifacts::rustyBatteryCharges(context).asFloat(), 3.0f);
    // A context that was never initialised has neither buff nor bearer. The two functions answer
    // differently: the named lookup gives -1, the own level gives 0.
    Kiv::Gameplay::EvalContext bare;
    EXPECT_EQ(Artifacts::bearerLevel(bare, hashFnv1a(kRustyBattery)), -1);
    EXPECT_EQ(Artifacts::ownLevel(bare), 0);
}

// The three stages build on one world and must stay in this order: no level, then a level, then an
// arena added to it. The context stays empty throughout, so the answer has to come from the world.
TEST(ArtifactArenaRun, OnlyALevelWithAnArenaManagerChildIsAnArenaRun)
{
    ContentWorld world{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, false};
    Kiv::Gameplay::EvalContext context;
    EXPECT_FALSE(Artifacts::isArenaRun(context)) << "no level";
    world.addLevel();
    EXPECT_FALSE(Artifacts::isArenaRun(context)) << "a story level";
    ASSERT_NE(world.addArena(), nullptr);
    EXPECT_TRUE(Artifacts::isArenaRun(context));
}

// The same event is raised twice on the same buff, and only the arena added in between differs.
// That shows the ending depends on the kind of run and not on the event alone.
TEST_F(ArtifactTest, TheArtifactCheckEndsAnArtifactOnlyInAnArenaRun)
{
    CBuff* cover = apply(kManholeCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_NE(Kiv::Gameplay::getWorldFlags(cover) & ArtifactFlag, 0u);
    raise(cover, "BuffEvent_CheckArtifacts");
    // Comparing pointers, not just testing for a buff, also rules out that the artifact was ended
    // and applied again.
    EXPECT_EQ(find(kManholeCover), cover) << "a story run keeps it";
    ASSERT_NE(mWorld.addArena(), nullptr);
    raise(cover, "BuffEvent_CheckArtifacts");
    EXPECT_EQ(find(kManholeCover), nullptr) << "an arena run ends it";
}

// An elemental artifact adds one to two tags when it starts. Its counter variable is 1 while the
// first-purchase tag is still its own to remove; the first purchase, a run reset or the end
// settles that. Removing it twice would take away a count that belongs to another holder.
TEST_F(ArtifactTest, TheElementalFrameRemovesTheFirstPurchaseTagOnceAndTheFamilyTagAtTheEnd)
{
    // The ManholeCover: first-purchase tag 6, family tag 7; both tags start
    // with counts of their own from elsewhere.
    const struct {
        const char* what;
        bool resetFirst;
        int32_t purchases;
        int32_t firstAfterPurchases;
        int32_t firstAfterEnd;
    } kCases[] = {
        {"no purchase", false, 0, 3, 2},
        {"one purchase", false, 1, 2, 2},
        {"two purchases", false, 2, 2, 2},
        {"run reset before any purchase", true, 2, 3, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The counts are set again for each row because the run-reset row ends with tag 6 at 3
        // instead of 2. Starting above zero makes a second removal visible as 1, where a count
        // starting at 0 might hide it.
        setTag(6, 2);
        setTag(7, 4);
        // Two stacks still add one count each, 2 to 3 and 4 to 5, so the tags do not scale with
        // the level.
        CBuff* cover = apply(kManholeCover, 2);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(tag(6), 3);
        EXPECT_EQ(tag(7), 5);
        EXPECT_EQ(intVariable(cover, Artifacts::kBuffVar_Counter), 1);
        if (c.resetFirst) {
            Kiv::Gameplay::LevelLogicRunContext context{};
            // The reset clears the marker on the live buff without touching the tag. Later
            // purchases and the end then find 0 and leave tag 6 at 3, while the family tag is
            // still given back.
            RunHelpers::clearRunEndMarkers(context);
            EXPECT_EQ(intVariable(cover, Artifacts::kBuffVar_Counter), 0);
        }
        // With two purchases the first takes tag 6 from 3 to 2 and the second must change nothing.
        for (int32_t i = 0; i < c.purchases; ++i)
            raise(cover, "Buff_Vonnel_ElementalPower_FirstPurchase");
        EXPECT_EQ(tag(6), c.firstAfterPurchases);
        EXPECT_EQ(tag(7), 5);
        // Ending gives the family tag back in each case, 5 to 4. Tag 6 is given back only when no
        // purchase or reset has settled it, as in the first row, 3 to 2.
        cover->cancel();
        EXPECT_EQ(find(kManholeCover), nullptr);
        EXPECT_EQ(tag(6), c.firstAfterEnd);
        EXPECT_EQ(tag(7), 4);
    }
}

// Each artifact is wired to its own tag pair, so a swapped or copied index shows up here. No
// purchase happens, so the end has to return both tags.
TEST_F(ArtifactTest, EveryElementalArtifactHoldsItsOwnTwoTagsAtAnyLevel)
{
    const struct {
        const char* name;
        int32_t first;
        int32_t family;
    } kCases[] = {
        {"Buff_PermaUpgrade_Artifact_001_ManholeCover", 6, 7},
        {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", 1, 2},
        {"Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", 12, 13},
        {"Buff_PermaUpgrade_Artifact_004_SwordOfOskel", 45, 46},
        {"Buff_PermaUpgrade_Artifact_005_Tessen", 19, 20},
        {"Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", 31, 32},
        {"Buff_PermaUpgrade_Artifact_023_Cybernetics", 55, 56},
    };
    // Runs levels 1 and 3. The counts must be 1 at both levels and back at 0 after each cancel,
    // which is also what lets the next artifact start from zero.
    for (int32_t level = 1; level <= 3; level += 2)
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.name);
            CBuff* artifact = apply(c.name, level);
            ASSERT_NE(artifact, nullptr);
            EXPECT_EQ(tag(c.first), 1);
            EXPECT_EQ(tag(c.family), 1);
            artifact->cancel();
            EXPECT_EQ(tag(c.first), 0);
            EXPECT_EQ(tag(c.family), 0);
        }
}

// The artifacts stay on the hero while the loop goes on. The zero check before each apply
// therefore also proves that none of the earlier artifacts set this one's statistic.
TEST_F(ArtifactTest, TheEquippedArtifactsSetTheirStatistics)
{
    const struct {
        const char* name;
        uint32_t stat;
    } kCases[] = {
        {"Buff_PermaUpgrade_Artifact_015_NoisyPedal", 302},
        {"Buff_PermaUpgrade_Artifact_018_TapedUpMic", 305},
        {"Buff_PermaUpgrade_Artifact_019_RustyBattery", 306},
        {"Buff_PermaUpgrade_Artifact_021_RuzzTool", 308},
    };
    ASSERT_NE(mpInfo, nullptr);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(c.stat, 0), 0.0f);
        ASSERT_NE(apply(c.name), nullptr);
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(c.stat, 0), 1.0f);
    }
}

TEST_F(ArtifactTest, ThePizzaBoxTellsItsBearerObtainedLevelledUpAndLost)
{
    // A boost hears the three events and counts the box's rooms by them.
    CBuff* boost = apply("Buff_Reward_Boost_002_BonusDamage");
    ASSERT_NE(boost, nullptr);
    // A missing variable reads as -1, so the sums below fail clearly if the boost stops storing
    // its rooms.
    const auto rooms = [&] { return intVariable(boost, RewardBoosts::kBuffVar_RoomsLeft).value_or(-1); };
    const int32_t plain = rooms();
    CBuff* box = apply("Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rooms(), plain + RewardBoosts::pizzaBoxRoomsAt(1)) << "obtained";
    // The second apply must return the same box with another stack. The box then reports a
    // level-up instead of being obtained a second time.
    EXPECT_EQ(apply("Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox"), box);
    // The boost adds up the levels it is told: 1 when obtained and 2 at the level-up, so it holds
    // 3.
    EXPECT_EQ(intVariable(boost, RewardBoosts::kBuffVar_PizzaBoxLevel), 3) << "levelled up: 1 + 2 counted";
    const int32_t levelled = rooms();
    EXPECT_EQ(levelled, plain + RewardBoosts::pizzaBoxRoomsAt(1) + 2);
    box->cancel();
    // The loss takes off the rooms for the counted level 3, not for the two times the box was
    // applied. The amount removed follows the boost's own variable.
    EXPECT_EQ(rooms(), levelled - RewardBoosts::pizzaBoxRoomsAt(3)) << "lost";
}

// The mic itself never blocks: at an encounter start it applies the payload buff, and that buff
// absorbs one hit and ends. The damage events are therefore raised on the shield and not on the
// mic.
TEST_F(ArtifactTest, TheMicShieldTakesOneHitAtEachEncounterStart)
{
    CActor* enemy = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(enemy, nullptr);
    CBuff* mic = apply(kTapedUpMic);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(find(kTapedUpMicPayload), nullptr) << "only from an encounter start";
    raise(mic, "LevelLogic_RoomEncounter_Start");
    CBuff* shield = find(kTapedUpMicPayload);
    ASSERT_NE(shield, nullptr);
    // A hit the bearer deals passes the shield by.
    Kiv::Gameplay::DamageRecord dealt = hit(mpHero, enemy, 0x1);
    shield->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&dealt), true);
    EXPECT_EQ(dealt.mFlatReduction, 0.0f);
    EXPECT_EQ(find(kTapedUpMicPayload), shield);
    Kiv::Gameplay::DamageRecord first = hit(enemy, mpHero, 0x1);
    shield->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&first), true);
    // The reduction of 9999 lies far above the hit's 100, so nothing is left of it.
    EXPECT_FLOAT_EQ(first.mFlatReduction, 9999.0f);
    // The dodge bit 0x200 is added to the existing flags, 0x1 becoming 0x201; the bits the hit
    // came with must survive.
    EXPECT_EQ(first.mFlags, 0x1u | 0x200u) << "counted as dodged";
    // The shield ends inside the event it handles, so the shield pointer is stale from here on and
    // the test looks it up by name.
    EXPECT_EQ(find(kTapedUpMicPayload), nullptr) << "the shield ends";
    // The next encounter brings a fresh shield.
    raise(mic, "LevelLogic_RoomEncounter_Start");
    EXPECT_NE(find(kTapedUpMicPayload), nullptr);
}

// Uses its own world with an actor that has a real ability, because the change has to arrive in
// the ability's maximum charges. The dash starts with 1 charge, so level 1 gives 1 + 1 = 2 and
// level 3 gives 1 + 3 = 4.
TEST(RustyBattery, TheDashGainsTheLevelValueInChargesWhileCarried)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    Kiv::Testing::TestActor hero;
    hero.name = "BatteryHero";
    Kiv::Testing::TestAbility dashAbility("Ability_Common_000_Empty", "dash");
    dashAbility.maxCharges = 1.0f;
    hero.abilities = {dashAbility};
    LifeCycleWorld world({hero}, {kRustyBattery}, true, {}, true);
    ASSERT_TRUE(world.ready());
    CActor* bearer = world.spawn("BatteryHero");
    ASSERT_NE(bearer, nullptr);
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(bearer);
    // The ability is found by the slot name "dash", not by the name of its definition, which is an
    // empty ability.
    Kiv::Gameplay::CAbility* dash = set ? set->findAbility(hashFnv1a("dash")) : nullptr;
    ASSERT_NE(dash, nullptr);
    ASSERT_FLOAT_EQ(dash->getMaxCharges(), 1.0f);
    // The shipped record: 1.0 at level 1 and 1.0 more per level.
    const struct {
        int32_t level;
        float charges;
    } kCases[] = {{1, 2.0f}, {3, 4.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        // Equips through the apply action, with the table symbol passed beside the buff's hash and
        // the level passed as the number of stacks.
        Kiv::Gameplay::ActionApplyBuff equip(bearer, bearer, hashFnv1a(kRustyBattery), ArtifactSymbols::kRustyBattery,
                                             0, 0, 0, -1.0f, c.level, 0.0f, 0.0f, 0.0f, 0, 0);
        equip.execute(false);
        CBuff* battery = LifeCycleWorld::buffOf(bearer, kRustyBattery);
        ASSERT_NE(battery, nullptr);
        EXPECT_EQ(battery->getStackCount(), uint16_t(c.level));
        // The maximum is read after a frame has run, both when the battery is put on and when it
        // is taken off. Reading it straight after the action would not test the settled value.
        world.frame();
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), c.charges);
        // Removing the battery also lets the next row begin at 1 charge; otherwise its stacks
        // would add to those of the level before.
        battery->cancel();
        world.frame();
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), 1.0f) << "the charges come off at its end";
    }
}

TEST_F(ArtifactTest, TheStasisBeaconHalvesMoveSpeedWhileCarried)
{
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(mpHero);
    ASSERT_NE(attributes, nullptr);
    // The base must not be zero, as half of zero would pass without any effect. From 6.0 the
    // beacon gives 3.0.
    attributes->setBase(2, 6.0f);
    // The value is read back rather than taken as 6.0, so the test holds even if something else
    // already changes the attribute.
    const float before = attributes->getValue(2);
    CBuff* beacon = apply("Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon");
    ASSERT_NE(beacon, nullptr);
    EXPECT_FLOAT_EQ(attributes->getValue(2), before * 0.5f);
    beacon->cancel();
    EXPECT_FLOAT_EQ(attributes->getValue(2), before);
}

TEST_F(ArtifactTest, TheMarkerArtifactsCarryTheFlagAndTheCheckOnly)
{
    const char* const kMarkers[] = {
        "Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice", "Buff_PermaUpgrade_Artifact_011_HeartOfOskel",
        "Buff_PermaUpgrade_Artifact_012_AstralCharm",      "Buff_PermaUpgrade_Artifact_024_AncientScroll",
        "Buff_PermaUpgrade_Artifact_029_PenicillinPizza",  "Buff_PermaUpgrade_Artifact_030_MarrowinCup",
        "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment",
    };
    // The arena comes first, because the artifact check ends a buff only in an arena run. In a
    // story run the last expectation of the loop would fail.
    ASSERT_NE(mWorld.addArena(), nullptr);
    for (const char* name : kMarkers) {
        SCOPED_TRACE(name);
        CBuff* marker = apply(name, 3);
        ASSERT_NE(marker, nullptr);
        // The mask 0x7fc00 covers bits 10 to 18. Equality, not just a nonzero result, proves that
        // the artifact bit is set and that the other bits in this range are clear.
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(marker) & 0x7fc00, ArtifactFlag) << "no other kind bit";
        raise(marker, "BuffEvent_CheckArtifacts");
        EXPECT_EQ(find(name), nullptr);
    }
    // The payload of the scroll is a sub-definition: no flag.
    CBuff* payload = apply("Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload");
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(payload) & ArtifactFlag, 0u);
}

namespace {

// The random source's draws, in order (then 0).
std::vector<int> gDraws;
// The list and its position are globals because the random source is installed as a plain function
// pointer, which cannot carry any state.
size_t gNextDraw = 0;
// A list that runs out keeps returning 0, the lowest draw. A chance check that was not planned for
// then tends to succeed, and the unexpected payment makes the test fail.
int nextDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }

// The actor's copy of the named buff; null without one.
CBuff* buffOn(CActor* actor, const char* name)
{
    // Like the fixture's find, but for any actor, and a null actor is allowed.
    auto* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

// A draw whose unit value is the fraction.
int drawOf(double fraction) { return int(fraction * 2147483648.0); }

// Adds a second hero on the same team and a scripted random source. The partner is needed for
// artifacts that act on the whole party and to tell the bearer's own kills from a teammate's.
class KillArtifactTest : public ArtifactTest {
protected:
    KillArtifactTest()
    {
        // Live hero actors: state flags 0 and 17.
        Kiv::Gameplay::changeWorldFlags(mpHero, 0x1 | 0x20000, true);
        // The partner gets a buff set but no tag manager, so tag(), setTag() and the elemental
        // artifacts' counts concern the first hero only.
        mpPartner = mWorld.addPlayer(&mpPartnerInfo);
        if (mpPartner) {
            Kiv::Gameplay::createComponent(mpPartner, Kiv::Gameplay::CBuffSet::sTypeIndex);
            Kiv::Gameplay::changeWorldFlags(mpPartner, 0x1 | 0x20000, true);
            mpPartner->mTeam = 1;
        }
    }
    // The random source is global to the process. Without this reset, later tests would go on
    // drawing from this list.
    ~KillArtifactTest() override { Kiv::Base::setRandomSource(nullptr); }

    // Replaces the list and rewinds the position, so each table row starts with its own first
    // draw. Call it before the event that draws.
    void draws(std::vector<int> values)
    {
        gDraws = std::move(values);
        gNextDraw = 0;
        Kiv::Base::setRandomSource(&nextDraw);
    }
    // The definition id is set by hand because the kill artifacts judge a victim by its
    // definition. "*Nibbots*" and "*Miniboss_Nibbots*" serve as an ordinary enemy and a champion.
    CActor* enemy(const char* definition)
    {
        CActor* actor = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
        if (actor)
            actor->mDefinitionId = hashFnv1a(definition);
        return actor;
    }
    // Tells one buff about a death without killing anyone. The record lives on the stack, so its
    // address is good only while the event runs.
    static void kill(CBuff* buff, CActor* victim, CActor* killer)
    {
        Kiv::Gameplay::DeathRecord death;
        death.mpVictim = victim;
        death.mpKiller = killer;
        buff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnActorDeath, reinterpret_cast<uint64_t>(&death), true);
    }
    // The same steps as apply, for any actor. It returns that actor's copy, since each hero
    // carries a separate instance.
    CBuff* grantTo(CActor* actor, const char* name, int32_t stacks = 1)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(actor, *descriptor, stacks);
        return buffOn(actor, name);
    }
    // Reduces the recorded applies to the currency payments, written as name and amount, such as
    // "Buff_Currency_Gained_FromCommon 2". Other buffs are dropped, and the order of the payments
    // is kept so that whole lists can be compared.
    static std::vector<std::string> paid(const Kiv::Solvane::Testing::AppliedBuffs& applies)
    {
        std::vector<std::string> out;
        for (const auto& apply : applies.mApplies)
            for (const char* currency : {"Buff_Currency_Gained_FromCommon", "Buff_Currency_Gained_DarkCoins_FromMisc",
                                         "Buff_Currency_Gained_LightCoins_FromMisc", "Buff_Currency_Gained_FromRewards"})
                if (apply.mBuffHash == hashFnv1a(currency))
                    out.push_back(std::string(currency) + " " + std::to_string(apply.mIntParam1));
        return out;
    }

    CActor* mpPartner = nullptr;
    CPlayerInfo* mpPartnerInfo = nullptr;
};

} // namespace

// Three conditions must all hold: the victim's tag, the bearer as the killer, and a draw within
// the chance. The draw 0.15 fails at level 1 and pays at level 3, which shows the chance grows
// with the level. The last two rows draw 0.0, so only the tag or the killer can refuse them.
TEST_F(KillArtifactTest, TheIdCardPaysOnlyForTheBearersDuvrikKillsAtItsChance)
{
    const struct {
        const char* what;
        const char* victim;
        bool bearerKills;
        int32_t level;
        double draw;
        bool pays;
    } kCases[] = {
        {"a Duvrik kill within the chance", "*Nibbots*", true, 1, 0.05, true},
        {"a Duvrik kill above the level 1 chance", "*Nibbots*", true, 1, 0.15, false},
        {"the same draw at level 3 (0.2)", "*Nibbots*", true, 3, 0.15, true},
        {"a kill without the tag", "*Miniboss_Nibbots*", true, 1, 0.0, false},
        {"another's kill", "*Nibbots*", false, 1, 0.0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CBuff* card = apply("Buff_PermaUpgrade_Artifact_007_QuellsynIDCard", c.level);
        ASSERT_NE(card, nullptr);
        CActor* victim = enemy(c.victim);
        ASSERT_NE(victim, nullptr);
        draws({drawOf(c.draw)});
        // The recorder has to exist before the kill to see what it applies, and it goes out of
        // scope with the row, so payments do not pile up.
        Kiv::Solvane::Testing::AppliedBuffs applies;
        // The partner is on the bearer's team, so the artifact has to compare the killer itself; a
        // team check would pay in the last row.
        kill(card, victim, c.bearerKills ? mpHero : mpPartner);
        EXPECT_EQ(paid(applies), c.pays ? std::vector<std::string>{"Buff_Currency_Gained_FromCommon 2"}
                                        : std::vector<std::string>{});
        // The card is removed so that the next row gets a fresh one at exactly its own level
        // instead of more stacks on this one.
        card->cancel();
    }
}

// The first draw decides whether anything is paid and the second which coin. Here 0.5 still gives
// dark coins and 0.6 gives light ones. The untagged victim gets two zeros, which would pay if the
// tag were not checked.
TEST_F(KillArtifactTest, TheQuarrelitePaysDarkOrLightCoinsNeverBoth)
{
    const struct {
        const char* what;
        const char* victim;
        std::vector<int> draws;
        std::vector<std::string> paid;
    } kCases[] = {
        {"a champion kill, heads", "*Miniboss_Nibbots*", {drawOf(0.1), drawOf(0.5)},
         {"Buff_Currency_Gained_DarkCoins_FromMisc 3"}},
        {"a champion kill, tails", "*Miniboss_Nibbots*", {drawOf(0.1), drawOf(0.6)},
         {"Buff_Currency_Gained_LightCoins_FromMisc 3"}},
        {"a champion kill above the chance", "*Miniboss_Nibbots*", {drawOf(0.2)}, {}},
        {"a kill without the tags", "*Nibbots*", {0, 0}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CBuff* stone = apply("Buff_PermaUpgrade_Artifact_008_Quarrelite");
        ASSERT_NE(stone, nullptr);
        CActor* victim = enemy(c.victim);
        draws(c.draws);
        Kiv::Solvane::Testing::AppliedBuffs applies;
        kill(stone, victim, mpHero);
        EXPECT_EQ(paid(applies), c.paid);
        stone->cancel();
    }
}

// Each guitar keeps its own counter, while the payload's stacks are shared out to the whole party.
// The test checks that the largest counter sets the stacks and that a hit bonus follows from them.
TEST_F(KillArtifactTest, TheBestGuitarInThePartyGivesEveryHeroItsCounterInStacks)
{
    CBuff* mine = grantTo(mpHero, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar");
    CBuff* theirs = grantTo(mpPartner, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar");
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mpInfo->mLifetimeStats.getValue(301, 0), 1.0f);
    // The counters are written straight into the variable tables to skip many encounters. The
    // values differ widely so that the best, 150, cannot be confused with the sum, 190.
    Kiv::Gameplay::ScriptVariables::applyToTable(&mine->mVariables, 1, Artifacts::kBuffVar_Counter, int32_t(150));
    Kiv::Gameplay::ScriptVariables::applyToTable(&theirs->mVariables, 1, Artifacts::kBuffVar_Counter, int32_t(40));
    // The event goes to the weaker guitar on purpose: it must look through the party and hand out
    // 150, not its own 40.
    raise(theirs, "LevelLogic_RoomEncounter_Start");
    const char* payload = "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload";
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(payload)), 150) << "the best, not the sum";
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpPartner, hashFnv1a(payload)), 150);
    // Elemental hits of the bearer gain 0.01 per stack; others and hits it
    // takes do not.
    CActor* foe = enemy("*Nibbots*");
    CBuff* mineBoost = buffOn(mpHero, payload);
    ASSERT_NE(mineBoost, nullptr);
    const struct {
        uint64_t flags;
        bool dealt;
        float power;
    } kHits[] = {{0x40000 | 0x400000, true, 1.5f}, {0x1, true, 0.0f}, {0x40000, false, 0.0f}};
    // With 150 stacks the elemental hit gains 150 x 0.01 = 1.5. The second hit lacks the elemental
    // flag, and the third has it but is aimed at the bearer, so both stay at 0.
    for (const auto& h : kHits) {
        Kiv::Gameplay::DamageRecord damage = h.dealt ? hit(mpHero, foe, h.flags) : hit(foe, mpHero, h.flags);
        mineBoost->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&damage),
                              true);
        EXPECT_FLOAT_EQ(damage.mPower, h.power) << h.flags;
    }
    // Each encounter end adds trunc(100 x level value) to the guitar's own
    // counter (0.01 at level 1: one point) and sets the party's stacks.
    raise(mine, "LevelLogic_RoomEncounter_End");
    EXPECT_EQ(intVariable(mine, Artifacts::kBuffVar_Counter), 151);
    // The end event reached only the first guitar, so the other counter stays at 40, yet the
    // partner's stacks rise to 151 with the new best.
    EXPECT_EQ(intVariable(theirs, Artifacts::kBuffVar_Counter), 40);
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpPartner, hashFnv1a(payload)), 151);
}

// The snare sits on the partner and the drum stick on the hero, yet both heroes must receive each
// effect. This shows that the bearer gives to the party and not only to himself.
TEST_F(KillArtifactTest, TheSnareHealsAndTheDrumStickPaysEveryHeroAtEncounterEnds)
{
    Kiv::Gameplay::CAttributeSet* mine = Kiv::Testing::equipFighter(mpHero);
    Kiv::Gameplay::CAttributeSet* theirs = Kiv::Testing::equipFighter(mpPartner);
    ASSERT_TRUE(mine && theirs);
    const struct {
        const char* what;
        int32_t pizza;
        float heal;
    } kCases[] = {{"the snare at level 2 (5 + 2.5)", 0, 7.5f}, {"halved under the plundered pizza", 1, 3.75f}};
    CBuff* snare = grantTo(mpPartner, "Buff_PermaUpgrade_Artifact_017_BustedSnare", 2);
    CBuff* stick = grantTo(mpHero, "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick", 3);
    ASSERT_TRUE(snare && stick);
    EXPECT_EQ(mpPartnerInfo->mLifetimeStats.getValue(304, 0), 1.0f);
    EXPECT_EQ(mpInfo->mLifetimeStats.getValue(307, 0), 1.0f);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        mWorld.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_PlunderedPizza"), c.pizza);
        // Health is put back for each row because the heal before it has raised it. The base of
        // 100 in attribute 1 leaves room above 50, so the heal is not cut off at the maximum.
        for (Kiv::Gameplay::CAttributeSet* attributes : {mine, theirs}) {
            attributes->setBase(1, 100.0f);
            attributes->setBase(0, 50.0f);
        }
        raise(snare, "LevelLogic_RoomEncounter_End");
        EXPECT_FLOAT_EQ(mine->getValue(0), 50.0f + c.heal);
        EXPECT_FLOAT_EQ(theirs->getValue(0), 50.0f + c.heal);
        // The drum stick at level 3: 3 + 2 x 2 coins to each hero.
        Kiv::Solvane::Testing::AppliedBuffs applies;
        raise(stick, "LevelLogic_RoomEncounter_End");
        // Two equal entries mean one payment per hero. At level 3 the amount is 3 + 2 x (3 - 1) =
        // 7.
        EXPECT_EQ(paid(applies), (std::vector<std::string>{"Buff_Currency_Gained_FromRewards 7",
                                                            "Buff_Currency_Gained_FromRewards 7"}));
        // Payloads that are still on the heroes are removed, so the second row's effects come from
        // a new application and not from leftovers. A payload may already have ended, hence the
        // null check.
        for (CActor* hero : {mpHero, mpPartner}) {
            for (const char* payload : {"Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload",
                                        "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload"})
                if (CBuff* left = buffOn(hero, payload))
                    left->cancel();
        }
    }
}

// The party-wide lookups run over the context's selection and must cope with an empty one, and
// with an actor that has no buffs at all, without dereferencing anything missing.
TEST(ArtifactSelectionBadInput, AnEmptyOrStaleSelectionGivesZero)
{
    Kiv::Gameplay::EvalContext context;
    EXPECT_EQ(Artifacts::maxUntunedGuitarCounter(context).asInt(), 0);
    EXPECT_EQ(Artifacts::maxBustedSnareLevel(context), 0);
    EXPECT_EQ(Artifacts::maxDrumStickLevel(context), 0);
    ContentWorld world{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    // A selected actor without a buff set is skipped.
    auto* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    context.mSelection.add(bare);
    EXPECT_EQ(Artifacts::maxDrumStickLevel(context), 0);
    EXPECT_EQ(Artifacts::maxUntunedGuitarCounter(context).asInt(), 0);
    // No drum stick in the selection counts level 0: trunc(3 + 2 x (0 - 1)).
    EXPECT_EQ(Artifacts::drumStickCurrency(context).asInt(), 1);
}

TEST_F(ArtifactTest, SavedArtifactLevelsFollowTheTableSymbols)
{
    const uint32_t card = ArtifactSymbols::kQuellsynIdCard;
    const uint32_t cover = ArtifactSymbols::kManholeCover;
    std::vector<uint32_t> symbols = {card, cover};
    // Sorting orders the symbols by value. With the values pinned in the symbol test, 0x66546ee7
    // (number 7) comes before 0x8f5886e3 (number 1), so the input order is the reverse of the
    // order the record must produce.
    std::sort(symbols.begin(), symbols.end());
    const std::vector<uint8_t> levels = {2, 3};
    ArtifactLevelsRecord record;
    // Symbols and levels are parallel arrays matched by position, which is why they share one
    // count. After the sort the level 2 belongs to the first symbol in value order.
    record.fromLevels(symbols.data(), levels.data(), uint32_t(symbols.size()));
    ASSERT_EQ(record.mSymbols.count(), 2u) << "both are listed under their table symbols";
    EXPECT_EQ(record.mSymbols[0], cover) << "in the list's order";
    EXPECT_EQ(record.mSymbols[1], card);
    // Each table artifact has exactly one record, whose buff is the table's.
    for (const ArtifactSymbol& artifact : artifactSymbols()) {
        const char* buff = artifactBuffName(artifact.mSymbol);
        ASSERT_NE(buff, nullptr) << artifact.mpBuffName;
        EXPECT_STREQ(buff, artifact.mpBuffName);
    }
}

// The welcome's bonus artifacts survive the progression refresh that closes
// it: the grant is the store's as well, once and in the list's order, so a
// refresh (or two) puts them back rather than the older inventory.
TEST_F(ArtifactTest, TheWelcomesBonusArtifactsOutliveTheProgressionRefresh)
{
    ASSERT_NE(mpHero, nullptr);
    GameStateRecord* store = GameStateRecord::instance();
    ASSERT_NE(store, nullptr);
    // The store is a single instance shared by the whole process, so its contents are copied here
    // and put back at the end.
    const MetaRecord saved = store->mLifetime;
    // The store belongs to the local player, so the hero has to be registered as one before the
    // grant and the refresh can connect the two.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    // Starting with exactly one known artifact makes the later counts exact. It also plays the
    // older inventory that a refresh must not fall back to.
    store->mLifetime.mArtifactInventory.clear();
    ASSERT_TRUE(store->mLifetime.mArtifactInventory.add(ArtifactSymbols::kManholeCover, 1));
    ProgressionTransfer::restoreLifetime(mpHero, store->mLifetime);
    // The restore works through queued actions, so the queue is flushed before anything is
    // counted. The same holds after the grant and after each refresh.
    Kiv::Gameplay::ActionQueue::flush();
    ASSERT_EQ(mpInfo->mArtifactIds.count(), 1u);

    Kiv::Gameplay::LevelLogicRunContext context;
    LairRuleSet::grantBonusArtifacts(context);
    Kiv::Gameplay::ActionQueue::flush();
    // The artifact owned before, the bonus group and the single bonus. The group's size is taken
    // from its array, so the test follows when the group changes.
    const uint32_t owned = 1 + uint32_t(std::size(LairRuleSet::kBonusGroup)) + 1;
    ASSERT_EQ(mpInfo->mArtifactIds.count(), owned);
    EXPECT_EQ(store->mLifetime.mArtifactInventory.mSymbols.count(), owned) << "each grant once in the store";
    // The second pass shows that refreshing settles: a refresh that added or dropped an entry each
    // time could still look right after the first one.
    for (int pass = 1; pass <= 2; ++pass) {
        PlayerProgression::aggregate(context);
        Kiv::Gameplay::ActionQueue::flush();
        EXPECT_EQ(mpInfo->mArtifactIds.count(), owned) << "refresh " << pass;
        EXPECT_TRUE(PlayerInfo::containsSorted(mpInfo->mArtifactIds.data(), mpInfo->mArtifactIds.count(), LairRuleSet::kBonusSingle)) << "refresh " << pass;
    }
    store->mLifetime = saved;
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

// A saved inventory of shipped artifacts comes back whole, and the chosen
// one is equipped at its saved level (the records name their buffs in their
// buff-name field, not first).
TEST_F(ArtifactTest, ASavedShippedArtifactComesBackEquippedAtItsLevel)
{
    ASSERT_NE(mpHero, nullptr);
    MetaRecord meta;
    // Two artifacts are owned but only one is chosen below, so the test can tell restoring the
    // inventory from equipping.
    for (const auto& [symbol, level] : {std::pair{ArtifactSymbols::kManholeCover, 1},
                                        std::pair{ArtifactSymbols::kBustedSnare, 3}})
        ASSERT_TRUE(meta.mArtifactInventory.add(symbol, uint8_t(level)));
    // The choice and its level are stored apart from the inventory, and the equipped buff's stacks
    // are expected to be this level, 3.
    meta.mArtifact.mArtifactSymbol = ArtifactSymbols::kBustedSnare;
    meta.mArtifact.mLevel = 3;
    ProgressionTransfer::restoreLifetime(mpHero, meta);
    Kiv::Gameplay::ActionQueue::flush();
    // The storage for invalid upgrades must stay empty. An entry there would mean that a shipped
    // artifact had not been recognised and was set aside.
    EXPECT_EQ(CInvalidUpgradeStorage::findOrCreate(mpHero)->mArtifacts.count(), 0u) << "nothing parked";
    EXPECT_EQ(mpInfo->mArtifactIds.count(), 2u);
    CBuff* snare = find("Buff_PermaUpgrade_Artifact_017_BustedSnare");
    ASSERT_NE(snare, nullptr) << "the chosen artifact is equipped";
    EXPECT_EQ(snare->getStackCount(), 3u);
    EXPECT_EQ(find("Buff_PermaUpgrade_Artifact_001_ManholeCover"), nullptr) << "only the chosen one";
}

// The steps share one hero and one sequence, so each row relies on the state left by the row
// before, and the order must not change. The tokens run 1, then 2, 2, 1, 2, 1, 1, 1, 1.
TEST_F(KillArtifactTest, TheSealLendsOneTokenAndTakesBackOnlyAnUnspentOne)
{
    ASSERT_NE(mpInfo, nullptr);
    const char* seal = "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal";
    const char* used = "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed";
    const auto tokens = [&] { return mpInfo->mRunStats.getValue(229, 0); };
    // Starting with a token of his own shows whose token is taken: a seal that reclaimed one too
    // many would bring the count to 0.
    mpInfo->mRunStats.setValue(229, 0, 1.0f); // the hero's own token
    enum class Step { kEquip, kReapply, kRevive, kEnd };
    const struct {
        const char* what;
        Step step;
        float tokens;
    } kSteps[] = {
        {"equipped: one token lent", Step::kEquip, 2.0f},
        {"reapplied: nothing more", Step::kReapply, 2.0f},
        {"ended unspent: the lent token returns", Step::kEnd, 1.0f},
        {"equipped again", Step::kEquip, 2.0f},
        {"a revive spends a token and marks the seal used", Step::kRevive, 1.0f},
        {"ended after the revive: the spent token is not reclaimed", Step::kEnd, 1.0f},
        {"equipped once used: no token", Step::kEquip, 1.0f},
        {"ended: nothing taken", Step::kEnd, 1.0f},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.what);
        switch (s.step) {
        case Step::kEquip:
        case Step::kReapply:
            // Equipping and reapplying are the same call. Only the seal already being on the hero
            // makes the difference, and the second call must not lend again.
            ASSERT_NE(apply(seal), nullptr);
            break;
        case Step::kRevive:
            // The death intercept spends the token and tells the seal.
            mpInfo->mRunStats.setValue(229, 0, tokens() - 1.0f);
            raise(find(seal), "BuffEvent_OstravelReviveTriggered");
            EXPECT_NE(find(used), nullptr);
            break;
        case Step::kEnd:
            // Requires the seal to be on the hero, so an end step must follow an equip.
            find(seal)->cancel();
            break;
        }
        EXPECT_EQ(tokens(), s.tokens);
        EXPECT_GE(tokens(), 1.0f) << "never below where it started";
    }
}

// Unlike the guitar, which takes the best counter, the portraits add theirs up. Attribute 1 is the
// maximum health and attribute 0 the current health, and the two do not always change at the same
// moment.
TEST_F(KillArtifactTest, ThePortraitsAddTheirCountersToEveryHerosHealth)
{
    Kiv::Gameplay::CAttributeSet* mine = Kiv::Testing::equipFighter(mpHero);
    Kiv::Gameplay::CAttributeSet* theirs = Kiv::Testing::equipFighter(mpPartner);
    ASSERT_TRUE(mine && theirs);
    for (Kiv::Gameplay::CAttributeSet* attributes : {mine, theirs}) {
        attributes->setBase(1, 100.0f);
        attributes->setBase(0, 50.0f);
    }
    CBuff* portrait = grantTo(mpHero, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait");
    CBuff* other = grantTo(mpPartner, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait");
    ASSERT_TRUE(portrait && other);
    EXPECT_EQ(mpInfo->mLifetimeStats.getValue(309, 0), 1.0f);
    // With 3 and 2 the sum, 5, differs from the larger counter and from either one doubled, so a
    // wrong way of combining them shows.
    Kiv::Gameplay::ScriptVariables::applyToTable(&portrait->mVariables, 1, Artifacts::kBuffVar_Counter, int32_t(3));
    Kiv::Gameplay::ScriptVariables::applyToTable(&other->mVariables, 1, Artifacts::kBuffVar_Counter, int32_t(2));
    raise(portrait, "LevelLogic_RoomEncounter_Start");
    const char* payload = "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload";
    // Both heroes get the full sum although each portrait was applied to one of them: the maximum
    // goes from 100 to 105 and the health from 50 to 55.
    for (auto [hero, attributes] : {std::pair{mpHero, mine}, std::pair{mpPartner, theirs}}) {
        EXPECT_EQ(Kiv::Gameplay::getBuffStacks(hero, hashFnv1a(payload)), 5) << "the sum, 3 + 2";
        EXPECT_FLOAT_EQ(attributes->getValue(1), 105.0f);
        EXPECT_FLOAT_EQ(attributes->getValue(0), 55.0f) << "healed as it is granted";
    }
    // A boss victory: the portrait's counter grows by its level value (1)
    // and the party follows at once.
    portrait->raiseEvent(0x747d18ad, 0, true);
    EXPECT_EQ(intVariable(portrait, Artifacts::kBuffVar_Counter), 4);
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpPartner, hashFnv1a(payload)), 6);
    EXPECT_FLOAT_EQ(theirs->getValue(0), 56.0f) << "the heal comes at once";
    // The maximum follows at the next encounter start.
    raise(other, "LevelLogic_RoomEncounter_Start");
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpPartner, hashFnv1a(payload)), 6);
    EXPECT_FLOAT_EQ(theirs->getValue(1), 106.0f);
    EXPECT_FLOAT_EQ(theirs->getValue(0), 56.0f) << "no second heal";
}

// The torch works as a cycle of helper buffs: ready, then on a stun a short window, then a
// cooldown, then ready again. The test drives it by cancelling each buff in turn instead of
// letting time pass.
TEST_F(KillArtifactTest, TheBlowtorchStunsOnAChainEndHitThenCoolsDown)
{
    const char* ready = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit";
    const char* window = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds";
    const char* cooldown = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply";
    CBuff* torch = apply("Buff_PermaUpgrade_Artifact_016_VintageBlowtorch");
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(mpInfo->mLifetimeStats.getValue(303, 0), 1.0f);
    // Bit 0x80 marks the chain end. Each of the middle rows has it and fails for one other reason:
    // an excluding flag or no damage. The stunning row must stay last, because it starts the
    // window that the steps after the loop rely on.
    const struct {
        const char* what;
        uint64_t flags;
        float amount;
        bool stuns;
    } kHits[] = {
        {"not the chain end", 0x1, 10.0f, false},
        {"a chain end of another's damage", 0x80 | 0x800, 10.0f, false},
        {"a chain end with 0x40000000", 0x80 | 0x40000000, 10.0f, false},
        {"a chain end for nothing", 0x80, 0.0f, false},
        {"a chain end", 0x80 | 0x1, 10.0f, true},
    };
    for (const auto& h : kHits) {
        SCOPED_TRACE(h.what);
        // Looked up anew for each hit: a hit that does not stun must leave the torch armed.
        CBuff* armed = find(ready);
        ASSERT_NE(armed, nullptr);
        // A new enemy for each row, so a stun found on it can only come from this hit.
        CActor* foe = enemy("*Nibbots*");
        Kiv::Gameplay::DamageRecord damage = hit(mpHero, foe, h.flags, h.amount);
        // Raised on the ready buff and not on the torch, since the ready buff is the one that
        // listens for the hit.
        armed->raiseEvent(Kiv::Gameplay::BuffEvents::kOnDealDamage, reinterpret_cast<uint64_t>(&damage), true);
        CBuff* stun = buffOn(foe, "Buff_PlayerFacing_Stun");
        EXPECT_EQ(stun != nullptr, h.stuns);
        if (stun) {
            EXPECT_NEAR(stun->getRemaining(), 1.5f, 1e-4f) << "the record's stun seconds";
        }
        EXPECT_EQ(find(window) != nullptr, h.stuns);
    }
    // The window closes: the ready state ends and the cooldown (8 s at
    // level 1) runs; its end arms the torch again.
    find(window)->cancel();
    EXPECT_EQ(find(ready), nullptr);
    CBuff* cooling = find(cooldown);
    ASSERT_NE(cooling, nullptr);
    EXPECT_NEAR(cooling->getRemaining(), 8.0f, 1e-4f);
    // The cooldown's end is what arms the torch again, so cancelling it early has the same effect
    // as waiting the 8 seconds.
    cooling->cancel();
    EXPECT_NE(find(ready), nullptr) << "the cycle restarts";
    // Taking the torch off stops the cycle.
    torch->cancel();
    EXPECT_EQ(find(ready), nullptr);
    EXPECT_EQ(find(cooldown), nullptr);
}

TEST(ArtifactSymbolTable, NoGameCodeNamesAnArtifactRecordToKeyIt)
{
    // Artifact ids come from the table: a starred artifact record name in
    // the game's own sources (hashed there or later) would give another id
    // for some. Only the saved list's reader matches the names' prefix.
    const std::string needle = std::string("\"*PermaUpgrade_") + "Artifact_";
    std::vector<std::string> offenders;
    for (const char* folder : {"Common", "Client"}) {
        const std::filesystem::path root = Kiv::Testing::sourcePath(folder);
        // Without this check a wrong path could leave the search with nothing to read, and the
        // test would pass without having looked at anything.
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            // The generic form uses forward slashes on each platform, which the "/Tests/" and file
            // name comparisons below depend on.
            const std::string path = entry.path().generic_string();
            const bool source = path.ends_with(".cpp") || path.ends_with(".h");
            if (!entry.is_regular_file() || !source || path.find("/Tests/") != std::string::npos ||
                path.ends_with("Common/Models/ProgressionRecords.cpp"))
                continue;
            std::ifstream file(entry.path());
            // The extra parentheses around the first argument keep the line from being parsed as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (text.find(needle) != std::string::npos)
                offenders.push_back(path);
        }
    }
    // The condition guards front(), which must not be called on an empty vector.
    EXPECT_TRUE(offenders.empty()) << (offenders.empty() ? std::string() : offenders.front());
}

// A symbol without a record must not stop the game: it is reported once and gives values of zero.
// The second row is the counter-check, with a known record, no error line and its real base of 5.
TEST(ArtifactBadInput, AMissingRecordReadsZeroWithOneErrorLine)
{
    ContentWorld world{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    const struct {
        const char* what;
        uint32_t symbol;
        size_t errors;
    } kCases[] = {{"no record under the symbol", 0x00a10002u, 1}, {"a table artifact", ArtifactSymbols::kBustedSnare, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A capture for each row, so the count covers only what this lookup logs.
        Kiv::Testing::LogCapture log;
        const Artifacts::ArtifactValues values = Artifacts::valuesOf(c.symbol);
        EXPECT_EQ(log.count(), c.errors);
        if (c.errors) {
            EXPECT_EQ(values.mBase, 0.0f);
            EXPECT_EQ(values.mPerLevel, 0.0f);
            EXPECT_EQ(Artifacts::levelValue(values, 3), 0.0f) << "a level value of a missing record is 0";
        } else {
            EXPECT_EQ(values.mBase, 5.0f);
        }
    }
}

namespace {

// The nineteen shimmering flags (the Mice stand-in apart).
const char* const kShimmeringFlags[] = {
    "kRogueVar_HasActivated_Shimmering_Storms",     "kRogueVar_HasActivated_Shimmering_Thorn",
    "kRogueVar_HasActivated_Shimmering_Pacing",     "kRogueVar_HasActivated_Shimmering_Projection",
    "kRogueVar_HasActivated_Shimmering_PlunderedPizza", "kRogueVar_HasActivated_Shimmering_Paupers",
    "kRogueVar_HasActivated_Shimmering_Protection", "kRogueVar_HasActivated_Shimmering_Scarcity",
    "kRogueVar_HasActivated_Shimmering_Coffers",    "kRogueVar_HasActivated_Shimmering_Pockets",
    "kRogueVar_HasActivated_Shimmering_Utility",    "kRogueVar_HasActivated_Shimmering_Specials",
    "kRogueVar_HasActivated_Shimmering_Dashes",     "kRogueVar_HasActivated_Shimmering_StolenSlices",
    "kRogueVar_HasActivated_Shimmering_Power1",     "kRogueVar_HasActivated_Shimmering_Power2",
    "kRogueVar_HasActivated_Shimmering_Power3",     "kRogueVar_HasActivated_Shimmering_Power4",
    "kRogueVar_HasActivated_Shimmering_Mice",
};

} // namespace

TEST_F(ArtifactTest, TheShimmeringCountTakesTheMicePortalOnceByEitherFlag)
{
    struct Case {
        const char* what;
        int32_t plain; // how many of the first eighteen flags hold 1
        int32_t mice;
        int32_t miceFake;
        int32_t count;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0},
        {"twelve plain flags", 12, 0, 0, 12},
        {"the stand-in alone counts", 12, 0, 1, 13},
        {"both Mice flags count once", 12, 1, 1, 13},
        {"a flag at 2 is not active", 12, 2, 0, 12},
        {"all nineteen", 18, 1, 0, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All eighteen flags are written for each row, zeros included, because the level keeps
        // what the row before has set.
        for (int32_t i = 0; i < 18; ++i)
            mWorld.setLevelInt(hashFnv1a(kShimmeringFlags[i]), i < c.plain ? 1 : 0);
        mWorld.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_Mice"), c.mice);
        mWorld.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_Mice_Fake"), c.miceFake);
        EXPECT_EQ(LevelVariables::activatedShimmeringCount(), c.count);
    }
}

// The achievements hang together as a chain. The fourth boss of the run is needed first, then
// exactly thirteen portals, and on top of those two separate ones: the perfect run and the party
// of more than one. Each row changes one thing and shows which later ones fall away.
TEST_F(ArtifactTest, TheWarStaffCountsItsBossesAndRaisesTheChainOnlyWhenEveryConditionHolds)
{
    ASSERT_NE(mpInfo, nullptr);
    CBuff* staff = apply("Buff_PermaUpgrade_Artifact_013_WarStaff");
    ASSERT_NE(staff, nullptr);
    struct Case {
        const char* what;
        float bossesBefore; // stat 140, run set
        int32_t portals;    // shimmering flags at 1
        float hardWins;     // stat 266, run set
        int32_t challenge;  // the room's challenge variable
        int32_t party;      // level variable 0xacc3d910
        bool fourth, allPortals, perfect, multiplayer;
    };
    // Going from 3 to 4 bosses raises the chain and going from 4 to 5 does not, so the count is
    // compared for equality. Twelve and fourteen portals both fail for the same reason. Six hard
    // wins lose the perfect run only; the party's result stays.
    const Case cases[] = {
        {"the first boss", 0, 13, 7, 1, 2, false, false, false, false},
        {"the third boss", 2, 13, 7, 1, 2, false, false, false, false},
        {"the fourth boss, every condition", 3, 13, 7, 1, 2, true, true, true, true},
        {"the fifth boss", 4, 13, 7, 1, 2, false, false, false, false},
        {"twelve portals", 3, 12, 7, 1, 2, true, false, false, false},
        {"fourteen portals", 3, 14, 7, 1, 2, true, false, false, false},
        {"six hard wins", 3, 13, 6, 1, 2, true, true, false, true},
        {"no challenge in the room", 3, 13, 7, 0, 2, true, true, false, true},
        {"challenge 3 is none", 3, 13, 7, 3, 2, true, true, false, true},
        {"a party of one", 3, 13, 7, 1, 1, true, true, true, false},
        {"a party of three", 3, 13, 6, 2, 3, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lifetime statistics are cleared for each row, so the value 1.0 below means one raise
        // by this event and not a sum over the rows.
        for (uint32_t stat : {140u, 141u, 142u, 199u, 280u})
            mpInfo->mLifetimeStats.setValue(stat, 0, 0.0f);
        // The run set holds what happened before, and the event must count on from it. The staff's
        // own addition comes before the comparison: 3 stored here is judged as the fourth boss.
        mpInfo->mRunStats.setValue(140, 0, c.bossesBefore);
        mpInfo->mRunStats.setValue(266, 0, c.hardWins);
        // Sets the first flags in the list to 1 and the rest to 0. The largest row uses 14, so the
        // Mice flag at the end of the list stays 0.
        for (int32_t i = 0; i < 19; ++i)
            mWorld.setLevelInt(hashFnv1a(kShimmeringFlags[i]), i < c.portals ? 1 : 0);
        mWorld.setLevelInt(hashFnv1a("kRogueVar_CurrentRoomChallenge"), c.challenge);
        mWorld.setLevelInt(0xacc3d910, c.party);
        raise(staff, "WarStaffEquippedForBoss");
        EXPECT_EQ(mpInfo->mRunStats.getValue(140, 0), c.bossesBefore + 1.0f) << "the base count";
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(140, 0), 1.0f) << "the current count";
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(141, 0), c.fourth ? 1.0f : 0.0f);
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(142, 0), c.allPortals ? 1.0f : 0.0f);
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(280, 0), c.perfect ? 1.0f : 0.0f);
        EXPECT_EQ(mpInfo->mLifetimeStats.getValue(199, 0), c.multiplayer ? 1.0f : 0.0f);
    }
}

// The doubling is written as a bonus fraction in the record, where 1.0 means once more the damage,
// and the damage itself is left to be worked out later. The staff must tell by the target whether
// the bearer takes or deals the hit.
TEST_F(ArtifactTest, TheWarStaffDoublesTheHitsItsBearerTakesAndNoneItDeals)
{
    CActor* enemy = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(enemy, nullptr);
    CBuff* staff = apply("Buff_PermaUpgrade_Artifact_013_WarStaff", 3);
    ASSERT_NE(staff, nullptr);
    Kiv::Gameplay::DamageRecord taken = hit(enemy, mpHero, 0x1);
    staff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&taken), true);
    EXPECT_FLOAT_EQ(taken.mPower, 1.0f) << "a bonus fraction of 1.0, not scaled by the 3 stacks";
    Kiv::Gameplay::DamageRecord dealt = hit(mpHero, enemy, 0x1);
    staff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&dealt), true);
    EXPECT_FLOAT_EQ(dealt.mPower, 0.0f);
}

// An empty context has no bearer to ask. The raw bits are compared because both the integer 0 and
// the float 0.0 have all bits clear, so the check does not depend on which type a function
// returns.
TEST(WarStaffBadInput, ABearerWithoutPlayerInfoCountsZero)
{
    Kiv::Gameplay::EvalContext context;
    EXPECT_EQ(Artifacts::bossesBeatenWithWarStaff(context).mBits, 0u);
    EXPECT_EQ(Artifacts::hardModeWinsThisRun(context).mBits, 0u);
    EXPECT_EQ(Artifacts::gofuLevel(context).mBits, 0u);
}

// Adds control over the current room, since the gofu acts only in one type of room, and a way to
// read which ability markers were applied.
class GofuTest : public KillArtifactTest {
protected:
    // The chapter plan is static and outlives the fixture, so the planned room is taken out again
    // for later tests.
    ~GofuTest() override { GameStatics::chapterPlan().mRooms.clear(); }
    // The current room is found through a sequence index into the plan. The plan is reduced to one
    // room and the index set to 0, so the two always agree.
    void inRoomOfType(int32_t type)
    {
        PlannedRoom room;
        room.mRoomType = type;
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(hashFnv1a("kRogueVar_CurrentRoomSequenceIndex"), 0);
    }
    // The markers the hook applied, as (name, stacks, design key).
    static std::vector<std::string> markers(const Kiv::Solvane::Testing::AppliedBuffs& applies)
    {
        // Gives each marker as name, stacks and 1 or 0 for whether the design key is the one in
        // the marker's row, for example "BuffMarker_Ability_Flame_001_Fireball x3 1". A marker
        // applied under a wrong key therefore shows up as a trailing 0.
        std::vector<std::string> out;
        for (const auto& apply : applies.mApplies)
            for (const auto& row : AbilityMarkers::kRows)
                if (apply.mBuffHash == hashFnv1a(row.mpBuff))
                    out.push_back(std::string(row.mpBuff) + " x" + std::to_string(apply.mStacks) + " " +
                                  std::to_string(apply.mDesignKey == row.mDesignId));
        return out;
    }
};

TEST_F(GofuTest, TheHookAppliesTheInstancesOwnPickAtTheArtifactsLevelOnlyInARoomOfType2)
{
    struct Case {
        int draw;
        const char* marker;
    };
    // The draw is reduced modulo 12 to an index into the markers. The last row draws 12 x 7 + 6 =
    // 90, which leaves 6, and proves that large draws wrap round instead of running past the list.
    const Case cases[] = {
        {0, "BuffMarker_Ability_Ninja_001_SmokeBomb"},
        {2, "BuffMarker_Ability_Flame_001_Fireball"},
        {11, "BuffMarker_Ability_Metal_002_ZhelkDrone"},
        {12 * 7 + 6, "BuffMarker_Ability_Zhelk_001_ElectricShurikens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        // Only one draw is supplied and later ones would be 0, the smoke bomb. Except in the first
        // row, a hook that picked again would therefore show the wrong marker.
        draws({c.draw});
        CBuff* gofu = apply("Buff_PermaUpgrade_Artifact_026_MysteriousGofu", 3);
        ASSERT_NE(gofu, nullptr);
        {
            // The inner block ends this recorder before the hooks below get their own, so the two
            // phases are recorded apart.
            Kiv::Solvane::Testing::AppliedBuffs applies;
            inRoomOfType(1);
            raise(gofu, "MysteriousGofu_Hook");
            inRoomOfType(4);
            raise(gofu, "MysteriousGofu_Hook");
            EXPECT_TRUE(markers(applies).empty()) << "nothing outside a room of type 2";
        }
        inRoomOfType(2);
        // Each hook has its own recorder, so the comparison proves one marker per hook and not one
        // in total.
        for (int hook = 0; hook < 2; ++hook) {
            Kiv::Solvane::Testing::AppliedBuffs applies;
            raise(gofu, "MysteriousGofu_Hook");
            EXPECT_EQ(markers(applies), std::vector<std::string>{std::string(c.marker) + " x3 1"})
                << "one marker, the same at every hook, with the level as stacks";
            // The pick is kept in a variable on the buff, which is how a later hook can give the
            // same marker without drawing again.
            EXPECT_EQ(intVariable(gofu, 0x446d6709), c.draw % 12);
        }
        // The pick belongs to the instance, so the gofu has to end before the next row can make a
        // new one.
        gofu->cancel();
    }
}

// The hook removes the listed markers the hero carries and then applies its own. Without the
// removal the stacks would add up, 2 and then 4.
TEST_F(GofuTest, ASecondHookCancelsTheListedMarkerBeforeApplyingItAgain)
{
    const char* marker = "BuffMarker_Ability_Zhelk_001_ElectricShurikens";
    draws({6});
    CBuff* gofu = apply("Buff_PermaUpgrade_Artifact_026_MysteriousGofu", 2);
    ASSERT_NE(gofu, nullptr);
    inRoomOfType(2);
    raise(gofu, "MysteriousGofu_Hook");
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(marker)), 2);
    raise(gofu, "MysteriousGofu_Hook");
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(marker)), 2) << "cancelled, then applied again";
    // Another listed marker the hero carries goes too.
    const char* other = "BuffMarker_Ability_Flame_002_MeteorStorm";
    // Put on by the test and not by the gofu, to show that the hook clears markers from the list
    // whatever their origin.
    ASSERT_NE(grantTo(mpHero, other), nullptr);
    raise(gofu, "MysteriousGofu_Hook");
    // Less than 1 accepts 0 as well as a negative answer for a buff that is gone.
    EXPECT_LT(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(other)), 1) << "cancelled";
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(marker)), 2);
}
