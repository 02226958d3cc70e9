// The reward record's reader, the reward balancers with their log lines, the
// current room's balancer values, the reward behind a power buff, the
// light-coin and first-area predicates and the stack-scaled chances.
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/ValueWorld.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/LogCapture.h"
#include "Testing/RewardRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::DesignWorld;
using Kiv::Testing::DesignImage;
using Kiv::Testing::LogCapture;
using Kiv::Testing::TestReward;

namespace {

// The slots are the buff's name, a second text that is empty in these tests, and the name's hash
// printed as a signed number.
const char kBackRefMissing[] = "[Reward] Reward back-ref missing from a control buff %s (%s [%d])";

// Builds the exact line a log check compares with, so a hash above 0x7fffffff has to appear
// negative, just as %d prints it. Text past 255 characters would be cut off.
std::string format(const char* pattern, const char* name, uint32_t tag)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, name, "", static_cast<int32_t>(tag));
    return text;
}

// The name the balancer table gives, written out here.
std::string expectedBalancer(int32_t kind, int32_t stage)
{
    // Kinds 5 and 6 share the Rooftops name, so both find the same record.
    static const std::map<int32_t, std::string> kAreas = {{1, "Sewers"},   {2, "Docks"},    {3, "Streets"},
                                                          {4, "Junkyard"}, {5, "Rooftops"}, {6, "Rooftops"}};
    static const char* const kStages[] = {"Entry", "Early", "Middle", "Miniboss", "Break", "Late", "Boss"};
    // A known area still needs a stage from 0 to 6: kind 2 with stage 5 gives
    // "*Balancer_Docks_Late*", kind 2 with stage 7 gives the fallback. The range check comes
    // before kStages is indexed.
    if (kAreas.count(kind))
        return stage >= 0 && stage <= 6 ? "*Balancer_" + kAreas.at(kind) + "_" + kStages[stage] + "*"
                                        : "*Balancer_Fallback*";
    // From here on the stage plays no part, so kinds 10 to 12 give the same name even for stage -1
    // or 7.
    if (kind == 10)
        return "*Balancer_ThinPlace_Docks_Generic*";
    if (kind == 11)
        return "*Balancer_ThinPlace_City_Generic*";
    if (kind == 12)
        return "*Balancer_ThinPlace_Sewers_Generic*";
    return "*Balancer_Fallback*";
}

ChapterPlan& plan() { return GameStatics::chapterPlan(); }

// The plan is shared static state. Clearing it on construction drops rooms left by earlier code,
// and clearing it in the destructor also works when a failed ASSERT leaves the test early.
struct PlanReset {
    PlanReset() { plan().mRooms.clear(); }
    ~PlanReset() { plan().mRooms.clear(); }
};

PlannedRoom roomOf(int32_t type, int32_t stage)
{
    PlannedRoom room;
    room.mRoomType = type;
    room.mChapterState = stage;
    return room;
}

// Finds a field that begins exactly at the offset; an offset inside a field gives null, so callers
// assert on the result before reading its type.
const Kiv::RTTI::TypeField* fieldAt(const Kiv::RTTI::StructType& type, uint32_t offset)
{
    for (uint32_t i = 0; i < type.value.entryCount(); ++i)
        if (type.value.fields()[i].offset == offset)
            return &type.value.fields()[i];
    return nullptr;
}

} // namespace

// The readers use fixed offsets into raw records, so each named offset is compared with the
// registered type. An offset that drifts from the registration fails here instead of quietly
// reading a neighbouring field.
TEST(RewardLayouts, NamedOffsetsSitAtTheRegisteredFields)
{
    const Kiv::RTTI::TypeInfo* tagList = &DesignTypes::gSolvaneTagEntry.list;
    for (uint32_t offset : {RewardLayout::kRequiredTags, RewardLayout::kExcludedTags, RewardLayout::kGrantedTags,
                            RewardLayout::kReplacedTags}) {
        const Kiv::RTTI::TypeField* field = fieldAt(DesignTypes::gReward, offset);
        ASSERT_NE(field, nullptr) << offset;
        EXPECT_EQ(field->type, tagList) << offset;
    }
    for (uint32_t offset : {RewardLayout::kSecondaryKind, RewardLayout::kElement}) {
        const Kiv::RTTI::TypeField* field = fieldAt(DesignTypes::gReward, offset);
        ASSERT_NE(field, nullptr) << offset;
        EXPECT_EQ(field->type->kind(), uint32_t(Kiv::RTTI::kTypeEnum)) << offset;
    }
    // The first balancer field serves as the reference type, and the other values must have the
    // very same type object.
    const Kiv::RTTI::TypeInfo* i32 = fieldAt(DesignTypes::gRewardBalancer, 0)->type;
    for (uint32_t value = 0; value < RewardBalancerLayout::kValueCount; ++value) {
        const Kiv::RTTI::TypeField* field = fieldAt(DesignTypes::gRewardBalancer, RewardBalancerLayout::valueOffset(value));
        ASSERT_NE(field, nullptr) << value;
        EXPECT_EQ(field->type, i32) << value;
    }
    // The tests size their records with kSize, so it has to match the registered size as well.
    EXPECT_EQ(DesignTypes::gRewardBalancer.value.size(), RewardBalancerLayout::kSize);
}

// The ranges run past both ends of the known values, kinds -1 to 13 and stages -1 to 7, so that
// the fallback paths are walked too. The first pass builds one record per name, the second looks
// up each pair and compares the marker.
TEST(RewardBalancerLookups, EveryKindAndStageFindsTheRecordOfItsName)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Every name the table can give, keyed by the hash taken here; one of
    // them is left out of the data. Value 0 marks the record.
    const std::string missing = "*Balancer_Docks_Late*";
    std::map<std::string, int32_t> markers;
    DesignImage image;
    for (int32_t kind = -1; kind <= 13; ++kind) {
        for (int32_t stage = -1; stage <= 7; ++stage) {
            const std::string name = expectedBalancer(kind, stage);
            // Many pairs share a name, such as kinds 5 and 6 or the whole fallback group, and a
            // name gets one record only. The missing name is skipped here so that its lookup must
            // come back invalid.
            if (name == missing || markers.count(name))
                continue;
            // Markers start at 100 and grow with the map, so each is unique and none equals the 0
            // that balancerValue gives when it has nothing to read.
            const int32_t marker = int32_t(markers.size()) + 100;
            markers[name] = marker;
            const uint32_t at = image.record(RewardBalancerLayout::kSize);
            image.i32(at + RewardBalancerLayout::valueOffset(0), marker);
            image.keyed(at, "RewardBalancer", hashFnv1a(name.c_str()));
        }
    }
    ASSERT_TRUE(image.load());

    for (int32_t kind = -1; kind <= 13; ++kind) {
        for (int32_t stage = -1; stage <= 7; ++stage) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " stage " + std::to_string(stage));
            const std::string name = expectedBalancer(kind, stage);
            // A fresh capture for each pair keeps the line counts below from adding up over the
            // loop.
            LogCapture log(LogCapture::kAllLevels);
            EXPECT_EQ(RewardHelpers::balancerName(kind, stage), name);
            const DesignRecord record = RewardHelpers::balancerFor(kind, stage);
            if (name == missing) {
                EXPECT_FALSE(record.isValid());
            } else {
                EXPECT_EQ(RewardHelpers::balancerValue(record, 0), markers.at(name));
            }
            // One line per lookup: two calls, two lines.
            const bool named = (kind >= 1 && kind <= 6) || (kind >= 10 && kind <= 12);
            // Kind 9 logs its own error line and the other unnamed kinds a debug line. A named
            // kind with a stage out of range, such as kind 2 with stage 7, gets the fallback
            // record without any log line.
            size_t expected = 0;
            if (kind == 9)
                expected = log.countExact(Kiv::Base::kLogError, "We have a shop in the sub lair? Sounds like an "
                                                                "error to me! We will still Fallback though.");
            else if (!named)
                expected = log.countExact(Kiv::Base::kLogDebug,
                                          "When searching for a Reward Balancer, we hit the Fallback.");
            EXPECT_EQ(expected, named ? 0u : 2u);
            // The total is checked beside the exact match, so an extra line with other words would
            // fail too.
            EXPECT_EQ(log.count(), named ? 0u : 2u);
        }
    }
}

// The room index variable selects a plan entry, the entry's chapter state becomes the stage, and
// mode kind plus stage select the balancer. Only the record for Rooftops Miniboss exists, so just
// one planned room has a bonus chance.
TEST(RewardBalancerLookups, TheCurrentRoomPicksStageAndBonusRoomChance)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    PlanReset reset;
    DesignImage image;
    const uint32_t at = image.record(RewardBalancerLayout::kSize);
    // Value n holds 10 + n, so a result tells which value was read: a bonus chance of 13 comes
    // from value 3.
    for (uint32_t value = 0; value < RewardBalancerLayout::kValueCount; ++value)
        image.i32(at + RewardBalancerLayout::valueOffset(value), int32_t(10 + value));
    image.symbol(at, "RewardBalancer", "*Balancer_Rooftops_Miniboss*");
    ASSERT_TRUE(image.load());
    world.addLevel();
    world.setModeI32(GameModeLayout::kModeKind, 5);
    world.addMode();
    plan().mRooms = {roomOf(1, 1), roomOf(2, 3)};

    struct Case {
        std::optional<int32_t> index; // the room-sequence index variable
        int32_t stage;
        int32_t roomType;
        int32_t bonusChance;
    };
    // Index 1 finds room type 2 at stage 3, and kind 5 at stage 3 is Rooftops Miniboss, hence 13.
    // Index 0 finds stage 1, whose balancer has no record, hence 0. An index past the plan and an
    // absent index both read as type 0 and stage 0.
    const Case cases[] = {
        {1, 3, 2, 13},
        {0, 1, 1, 0}, // no balancer for Rooftops Early: no bonus room
        {7, 0, 0, 0}, // past the plan: the default room
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index ? *c.index : -99);
        // The level is shared by the cases, so the case without an index must remove the variable;
        // otherwise the 7 of the case before would still be read.
        if (c.index)
            world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, *c.index);
        else
            world.mpLevel->mVariables.remove(kRogueVar_CurrentRoomSequenceIndex);
        EXPECT_EQ(RewardHelpers::currentBalancerStage(), c.stage);
        EXPECT_EQ(LevelVariables::currentRoomSequenceEntry(), c.roomType);
        EXPECT_EQ(RewardHelpers::bonusRoomChance(), c.bonusChance);
        EXPECT_EQ(RewardHelpers::isChapterRoomType2InKind5(), c.roomType == 2);
    }
    const DesignRecord balancer = RewardHelpers::balancerFor(5, 3);
    EXPECT_EQ(RewardHelpers::balancerValue(balancer, 5), 15);
    EXPECT_EQ(RewardHelpers::balancerValue(balancer, 6), 0); // past the six values
    // Room type 2 outside kind 5.
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    // The index points at the type 2 room again, so the mode kind is the only thing that can turn
    // the answer to false.
    world.setModeI32(GameModeLayout::kModeKind, 4);
    world.addMode();
    EXPECT_FALSE(RewardHelpers::isChapterRoomType2InKind5());
}

namespace {

// Adds a CPlayerInfo to the base world's hero and leaves mpOther without one, so that tests can
// use mpOther for the path where no player info is found.
class RewardHelpersTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        mpInfo = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
        ASSERT_NE(mpInfo, nullptr);
    }

    // A buff whose data key is `key` (its back-reference when a reward has
    // that key).
    Kiv::Gameplay::CBuff* giveKeyed(const char* name, uint32_t key)
    {
        using namespace Kiv::Gameplay;
        auto* buff = static_cast<CBuff*>(createComponent(buffsOf(mpHero), CBuff::sTypeIndex));
        if (!buff)
            return nullptr;
        // The buff is given the descriptor's address, so the descriptor is kept in mDescriptors
        // and not on this function's stack, where it would be gone once the buff is returned.
        BuffDescriptor& descriptor = mDescriptors.emplace_back();
        descriptor = BuffDescriptor{};
        descriptor.mpName = name;
        descriptor.mMaxStacks = 9;
        // The buff is initialised with its key, then joined to the hero's list, then started.
        // Callers end it themselves before the next case.
        buff->init(0, name, &descriptor, key, 1, -1.0f);
        buffsOf(mpHero)->appendBuff(buff);
        buff->start();
        return buff;
    }

    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(RewardHelpersTest, RewardOfControlBuffFollowsBackReferenceThenTheList)
{
    DesignImage image;
    const uint32_t first = Kiv::Testing::addReward(image, {"Reward_First", "Buff_Power_First"});
    Kiv::Testing::addReward(image, {"Reward_Listed", "Buff_Power_Listed", 9});
    Kiv::Testing::addReward(image, {"Reward_Unlisted", "Buff_Power_Unlisted"});
    const uint32_t list = image.record(8);
    // The list opens with a name that has no record, so the search has to pass over it to reach
    // the others. Reward_Unlisted has a record but is left out, so only a back-reference can find
    // it.
    image.names(list, {"Reward_Missing", "Reward_First", "Reward_Listed"});
    image.keyed(list, "PermaUpgradeSet", RewardHelpers::kAllRewardsList);
    const uint32_t balancer = image.record(RewardBalancerLayout::kSize);
    // This key does resolve to a record, but to a balancer, so a back-reference has to be checked
    // for its type as well as for being present.
    image.symbol(balancer, "RewardBalancer", "NotAReward");
    ASSERT_TRUE(image.load());
    (void)first;

    struct Case {
        const char* name;
        const char* buff;
        const char* key; // the buff's data key symbol; null for none
        const char* reward; // the reward found; null for none
        size_t warnings;
    };
    // A good back-reference logs nothing. A failed one logs a warning and turns to the list, where
    // a reward matches by its buff name; if that fails too, a second warning follows.
    // "Buff_Power_First" with the key of a balancer therefore gives Reward_First and one warning,
    // while the unlisted buff without a key gives nothing and two.
    const Case cases[] = {
        {"back-reference", "Buff_Power_Unlisted", "Reward_Unlisted", "Reward_Unlisted", 0},
        {"list by name", "Buff_Power_Listed", nullptr, "Reward_Listed", 1},
        {"key of another type", "Buff_Power_First", "NotAReward", "Reward_First", 1},
        {"not in the list", "Buff_Power_Unlisted", nullptr, nullptr, 2},
        {"no such reward", "Buff_Power_Nowhere", "Reward_Nowhere", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::CBuff* buff = giveKeyed(c.buff, c.key ? hashFnv1a(c.key) : 0);
        ASSERT_NE(buff, nullptr);
        // The capture starts after the buff is made, so only lines from the two lookups are
        // counted.
        LogCapture log(LogCapture::kAllLevels);
        // The quiet form finds the same reward and logs nothing.
        EXPECT_EQ(RewardHelpers::findRewardOfBuff(buff).data(),
                  (c.reward ? RewardDefinitionView::find(hashFnv1a(c.reward)) : RewardDefinitionView()).data());
        EXPECT_EQ(log.count(), 0u);
        const RewardDefinitionView reward = RewardHelpers::rewardOfControlBuff(buff);
        const RewardDefinitionView expected =
            c.reward ? RewardDefinitionView::find(hashFnv1a(c.reward)) : RewardDefinitionView();
        // The data pointers are compared, so it must be the very same record and not one with
        // equal contents. Two empty views compare equal as well.
        EXPECT_EQ(reward.data(), expected.data());
        EXPECT_EQ(reward.isValid(), c.reward != nullptr);
        EXPECT_EQ(log.count(), c.warnings);
        // The logged number is the hash of the buff's name and not its data key, which differs in
        // these cases.
        const uint32_t tag = hashFnv1a(c.buff);
        if (c.warnings >= 1) {
            EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, format(kBackRefMissing, c.buff, tag)), 1u);
        }
        if (c.warnings == 2) {
            EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                                     format("[Reward] Attempted to get a Reward from a control buff %s (%s [%d]) with "
                                            "no back-link",
                                            c.buff, tag)),
                      1u);
        }
        // Ends this case's buff so that the next one starts without it.
        buff->end();
    }
    EXPECT_FALSE(RewardHelpers::rewardOfControlBuff(nullptr).isValid());
}

TEST_F(RewardHelpersTest, RewardViewReadsFieldsAndTagLists)
{
    DesignImage image;
    // After the record's key and the buff name come kind 9, secondary kind 4 and element 7, then
    // the granted, replaced, required and excluded tags in that order. Tag 12 stands in two lists,
    // while 64 is only granted, so a reader that mixes up the lists is noticed.
    Kiv::Testing::addReward(image, {"Reward_Tagged", "Buff_Tagged", 9, 4, 7, {64, 12}, {12}, {1, 2, 3}, {}});
    ASSERT_TRUE(image.load());
    const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a("Reward_Tagged"));
    ASSERT_TRUE(reward.isValid());
    EXPECT_STREQ(reward.name(), "Buff_Tagged");
    // The name and its hash are those of the buff, not of the key "Reward_Tagged" used to find the
    // record.
    EXPECT_EQ(reward.nameHash(), hashFnv1a("Buff_Tagged"));
    EXPECT_EQ(reward.kind(), 9);
    EXPECT_EQ(reward.secondaryKind(), 4);
    EXPECT_EQ(reward.element(), 7);
    EXPECT_EQ(reward.tagCount(RewardDefinitionView::kGrantedTags), 2u);
    EXPECT_EQ(reward.tagAt(RewardDefinitionView::kGrantedTags, 1), 12);
    EXPECT_EQ(reward.tagAt(RewardDefinitionView::kGrantedTags, 2), 0); // past the end
    EXPECT_TRUE(reward.listsTag(RewardDefinitionView::kReplacedTags, 12));
    EXPECT_FALSE(reward.listsTag(RewardDefinitionView::kReplacedTags, 64));
    EXPECT_EQ(reward.tagCount(RewardDefinitionView::kRequiredTags), 3u);
    EXPECT_TRUE(reward.hasTagList(RewardDefinitionView::kRequiredTags));
    // An empty list counts as no list at all.
    EXPECT_FALSE(reward.hasTagList(RewardDefinitionView::kExcludedTags));
    EXPECT_EQ(reward.tagCount(RewardDefinitionView::kExcludedTags), 0u);
    // A missing record and a record of another type read as nothing.
    EXPECT_FALSE(RewardDefinitionView::find(hashFnv1a("Reward_Nowhere")).isValid());
    EXPECT_EQ(RewardDefinitionView().tagCount(RewardDefinitionView::kGrantedTags), 0u);
    EXPECT_EQ(RewardDefinitionView().name(), nullptr);
}

// Coins are awarded from 5 runs on, from 1 spent on, or when light minus spent is at least 1 after
// truncation. With 2.0 light and 0.5 spent, 1.5 are left, which truncates to 1 and is enough.
TEST_F(RewardHelpersTest, LightCoinsNeedRunsSpendingOrCoinsLeft)
{
    struct Case {
        float runs;
        float spent;
        float light;
        bool lifetime; // false: the values sit in the run's set
        bool awarded;
    };
    const Case cases[] = {
        {4, 0, 0, true, false},      {5, 0, 0, true, true},   {0, 1, 0, true, true},
        {0, 0.99f, 1.5f, true, false}, // 0.51 left truncates to 0
        {0, 0, 0.9f, true, false},   {0, 0, 1, true, true},   {0, 0.5f, 2.0f, true, true},
        {9, 9, 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.runs) + " " + std::to_string(c.spent) + " " + std::to_string(c.light));
        // Both sets are emptied for each case. The last case writes its high values to the run's
        // set only, and leftovers in the lifetime set would turn its answer to true.
        mpInfo->mRunStats = AttributeSet();
        mpInfo->mLifetimeStats = AttributeSet();
        AttributeSet& stats = c.lifetime ? mpInfo->mLifetimeStats : mpInfo->mRunStats;
        stats.setValue(10, 0, c.runs);
        stats.setValue(5, 0, c.spent);
        stats.setValue(4, 0, c.light);
        EXPECT_EQ(Reward_CanBeAwardedLightCoins(mpHero), c.awarded);
    }
    EXPECT_FALSE(Reward_CanBeAwardedLightCoins(mpOther)); // no CPlayerInfo
    EXPECT_FALSE(Reward_CanBeAwardedLightCoins(nullptr));
}

// A pickup's amount above 0 lands in the dark-coin statistic of both sets;
// anything else changes nothing.
TEST_F(RewardHelpersTest, PickupAmountsGrantDarkCoins)
{
    // The cases build on each other and mAfter is the running total: 3 is added to 0, then 0 and
    // -2 change nothing, then 1 makes it 4. Changing their order changes the expected numbers.
    const struct {
        int32_t mAmount;
        float mAfter;
    } cases[] = {{3, 3.0f}, {0, 3.0f}, {-2, 3.0f}, {1, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mAmount);
        RewardHelpers::grantPickupAmount(mpHero, c.mAmount, 0);
        EXPECT_FLOAT_EQ(mpInfo->mRunStats.getValue(2, 0), c.mAfter);
        EXPECT_FLOAT_EQ(mpInfo->mLifetimeStats.getValue(2, 0), c.mAfter);
    }
    RewardHelpers::grantPickupAmount(nullptr, 5, 0);
    RewardHelpers::grantPickupAmount(mpOther, 5, 0); // no CPlayerInfo: nothing to add to
    // The calls for null and for mpOther must not fall back to the hero, whose total is still 4.
    EXPECT_FLOAT_EQ(mpInfo->mRunStats.getValue(2, 0), 4.0f);
}

TEST_F(RewardHelpersTest, FirstAreaBeforeMirefang)
{
    struct Case {
        int32_t kind;
        float reached;
        bool first;
    };
    // Both conditions must hold: mode kind 1, and lifetime statistic 59 below 1. A value of 0.9
    // still counts as not reached, and kind 2 fails even at 0.
    const Case cases[] = {{1, 0.0f, true}, {1, 0.9f, true}, {1, 1.0f, false}, {2, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.reached));
        setModeKind(c.kind);
        mpInfo->mLifetimeStats.setValue(59, 0, c.reached);
        EXPECT_EQ(RewardHelpers::isFirstAreaBeforeMirefang(mpHero), c.first);
    }
}

// With a further part of 0, the chance is first times stacks. Otherwise it is first plus further
// for each stack after the first: 0.2 and 0.1 at 3 stacks give 0.2 + 2 * 0.1 = 0.4. The result
// stops at 1, so 0.4 times 3 gives 1 and not 1.2.
TEST_F(RewardHelpersTest, ScaledChancesGrowWithStacksUpToOne)
{
    constexpr uint32_t kRecord = 0x1df6a45eu;
    struct Case {
        const char* name;
        // The pairs are laid out in the record's order, so B comes before A: scaledChanceB reads
        // kBonus and kValue2, scaledChanceA reads kValue3 and kValue4.
        float pairB[2]; // the record's first pair: {first, further}
        float pairA[2]; // its second pair
        int32_t stacks;
        float chanceB;
        float chanceA;
    };
    const Case cases[] = {
        {"clamped, not 1.2", {0.4f, 0.0f}, {0.0f, 0.0f}, 3, 1.0f, 0.0f},
        {"first times stacks", {0.2f, 0.0f}, {0.1f, 0.0f}, 2, 0.4f, 0.2f},
        {"first then further", {0.2f, 0.1f}, {0.1f, 0.05f}, 3, 0.4f, 0.2f},
        {"one stack is the first", {0.3f, 0.5f}, {0.25f, 0.5f}, 1, 0.3f, 0.25f},
        {"no stacks", {0.4f, 0.1f}, {0.4f, 0.1f}, 0, 0.0f, 0.0f},
    };
    uint32_t key = kRecord;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++key; // lookups answer a key's first record
        DesignImage image;
        const uint32_t at = image.record(PermaUpgradeLayout::kSize);
        // The record names the buff whose stacks are counted, so this text must equal the name
        // passed to give below.
        image.text(at + PermaUpgradeLayout::kBuffName, "Buff_Test_Scaling");
        image.f32(at + PermaUpgradeLayout::kBonus, c.pairB[0]);
        image.f32(at + PermaUpgradeLayout::kValue2, c.pairB[1]);
        image.f32(at + PermaUpgradeLayout::kValue3, c.pairA[0]);
        image.f32(at + PermaUpgradeLayout::kValue4, c.pairA[1]);
        image.keyed(at, "PermaUpgrade", key);
        ASSERT_TRUE(image.load());
        // Zero stacks means the hero has no such buff at all, and the chance is then 0 although
        // the record's first value is 0.4.
        Kiv::Gameplay::CBuff* buff = c.stacks > 0 ? give(mpHero, "Buff_Test_Scaling", c.stacks) : nullptr;
        EXPECT_FLOAT_EQ(RewardHelpers::scaledChanceB(mpHero, key), c.chanceB);
        EXPECT_FLOAT_EQ(RewardHelpers::scaledChanceA(mpHero, key), c.chanceA);
        // The buff has the same name in each case, so it is ended here to keep its stacks out of
        // the next count.
        if (buff)
            buff->end();
    }
    EXPECT_EQ(RewardHelpers::scaledChanceB(mpHero, 0x0badf00du), 0.0f); // no record
    // The key is that of the last case and has a record, so the 0 comes from the missing actor.
    EXPECT_EQ(RewardHelpers::scaledChanceB(nullptr, key), 0.0f);
}

// The hero a power belongs to is read from the file word of a mastery or
// affinity name, and the power suits an actor of that hero by either of its
// archetype symbols; the common masteries and every other name suit any
// actor, a file word of no hero suits none.
TEST(RewardHeroPowers, TheFileWordNamesTheHero)
{
    using Hero = HeroPredicates::Hero;
    // The hero is the word between the Mastery or Affinity prefix and the next underscore, and
    // text after the number, as in "_Payload", does not matter. An unknown word, an empty word, or
    // a hero's name with no number after it gives kNoHero. Names without either prefix give
    // kAnyHero, and so do null and the empty string.
    const struct {
        const char* name;
        int32_t hero;
    } owners[] = {
        {"Buff_Mastery_Zevrakin_003", int32_t(Hero::kZevrakin)},
        {"Buff_Affinity_Praxton_002", int32_t(Hero::kPraxton)},
        {"Buff_Mastery_UlveyDorsk_006", int32_t(Hero::kUlveyDorsk)},
        {"Buff_Affinity_Kettlejaw_001", int32_t(Hero::kKettlejaw)},
        {"Buff_Mastery_Praxton_008_Payload", int32_t(Hero::kPraxton)},
        {"Buff_Mastery_Common_002", RewardHelpers::kAnyHero},
        {"Buff_BroPower_Zevrakin_001", RewardHelpers::kAnyHero},
        {"Buff_Ninja_005_QuickFeet", RewardHelpers::kAnyHero},
        {"", RewardHelpers::kAnyHero},
        {nullptr, RewardHelpers::kAnyHero},
        {"Buff_Mastery_Vonnel_001", RewardHelpers::kNoHero},
        {"Buff_Mastery__001", RewardHelpers::kNoHero},
        {"Buff_Mastery_Zevrakin", RewardHelpers::kNoHero},
    };
    for (const auto& c : owners) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(RewardHelpers::heroOfPower(c.name), c.hero);
    }
}

TEST_F(RewardHelpersTest, AHerosPowerSuitsThatHeroAlone)
{
    DesignImage image;
    // The four powers cover two heroes, the common group and a file word that belongs to no hero.
    // Both the reward key and the buff name are built from the same word, so the lookup below
    // needs only the power.
    for (const char* power : {"Mastery_Zevrakin_003", "Affinity_UlveyDorsk_001", "Mastery_Common_001",
                              "Mastery_Vonnel_001"})
        Kiv::Testing::addReward(image, {std::string("Reward_") + power, std::string("Buff_") + power, 5, 0, 2});
    ASSERT_TRUE(image.load());
    const auto reward = [](const char* power) {
        return RewardDefinitionView::find(hashFnv1a((std::string("Reward_") + power).c_str()));
    };
    struct Case {
        const char* power;
        uint32_t archetype;
        bool suits;
    };
    // A hero has two archetype symbols and either will do. The match is on the exact symbol:
    // "*UlveyDorsk_Hero*" suits, the shorter "*UlveyDorsk*" does not. A common power suits even
    // archetype 0, and the power with an unknown word does not suit the hero tried here.
    const Case cases[] = {
        {"Mastery_Zevrakin_003", hashFnv1a("*Zevrakin*"), true},
        {"Mastery_Zevrakin_003", hashFnv1a("*Zevrakin_Tutorial*"), true},
        {"Mastery_Zevrakin_003", hashFnv1a("*Praxton*"), false},
        {"Affinity_UlveyDorsk_001", hashFnv1a("*UlveyDorsk_Hero*"), true},
        {"Affinity_UlveyDorsk_001", HeroPredicates::kUlveyDorskAltSymbol, true},
        {"Affinity_UlveyDorsk_001", hashFnv1a("*UlveyDorsk*"), false},
        {"Mastery_Common_001", hashFnv1a("*Kettlejaw_Hero*"), true},
        {"Mastery_Common_001", 0, true},
        {"Mastery_Vonnel_001", hashFnv1a("*Zevrakin*"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        ASSERT_TRUE(reward(c.power).isValid());
        // The same hero actor is reused and only its definition id changes, so the id alone
        // decides each answer.
        mpHero->mDefinitionId = c.archetype;
        EXPECT_EQ(RewardHelpers::suitsHero(reward(c.power), mpHero), c.suits) << std::hex << c.archetype;
    }
    // Without an actor only a power of any hero suits.
    EXPECT_FALSE(RewardHelpers::suitsHero(reward("Mastery_Zevrakin_003"), nullptr));
    EXPECT_TRUE(RewardHelpers::suitsHero(reward("Mastery_Common_001"), nullptr));
}
