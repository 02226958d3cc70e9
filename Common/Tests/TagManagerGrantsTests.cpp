// The tag counters of a player and the grant of a power: replaced powers and
// their tags, the grant's own tags, the applied buff, "onPurchased", the
// equipped statistics, the level of a replaced power and the element
// variety of the four slots.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Tests/DesignWorld.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/RewardRecords.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Testing::TestReward;

namespace {

// Grants reward powers to a test player and checks what the grant leaves behind: tag counters,
// held buffs and the actions that were executed. GrantWorld sets up the player with its buff set
// and tag manager, loads the rewards of a test and forwards to CSolvaneRoomRewardsManager.
// AppliedLog listens to the action queue while it exists, so a test sees the buff, event and
// statistic actions a grant caused. The order in a test is fixed: check mbReady, load the rewards,
// create the log where one is needed, then grant and compare.
void buildNothing(CBuff*) {}

// The power buffs of these tests.
const char* const kPowerNames[] = {"Buff_Grant_A", "Buff_Grant_B", "Buff_Grant_C", "Buff_Grant_D",
                                   "Buff_Grant_E", "Buff_Grant_F", "Buff_Grant_G"};
// One link per entry of kPowerNames, paired by index. GrantWorld lists all of those names as buff
// descriptors, so a name added there needs a link here too.
Kiv::Gameplay::BuffDefinitionLink gLinks[] = {
    {kPowerNames[0], &buildNothing}, {kPowerNames[1], &buildNothing}, {kPowerNames[2], &buildNothing},
    {kPowerNames[3], &buildNothing}, {kPowerNames[4], &buildNothing}, {kPowerNames[5], &buildNothing},
    {kPowerNames[6], &buildNothing},
};

// What the grants execute, in order.
struct Applied {
    // One of "apply", "cancel", "event", "stat" or "other", as chosen in AppliedLog::onApplied.
    std::string what;
    // The hash that identifies the action within its kind: buff, cancel tag, event or statistic
    // key; 0 for "other".
    uint32_t value = 0;
};

// Registers itself with the action queue for its own lifetime. The queue is told of one observer
// and the destructor resets it to null rather than to a previous one, so two logs must not
// overlap.
class AppliedLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    AppliedLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~AppliedLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would clear the observer in its destructor while the first log still expects to be
    // called.
    AppliedLog(const AppliedLog&) = delete;
    AppliedLog& operator=(const AppliedLog&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // The action's dynamic type picks the entry. Types without a branch are still stored as
        // "other", so a test for an empty log also notices actions it has no name for.
        if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mApplied.push_back({"apply", a->mBuffHash});
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionCancelBuff*>(&action))
            mApplied.push_back({"cancel", a->mTag});
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionSignalBuffEvent*>(&action))
            mApplied.push_back({"event", a->mEventHash});
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            mApplied.push_back({"stat", a->mKey});
        else
            mApplied.push_back({"other", 0});
    }
    size_t count(const std::string& what, uint32_t value) const
    {
        // Both the kind and the value must match, since the same hash could turn up under two
        // kinds. Each comparison adds 0 or 1.
        size_t n = 0;
        for (const Applied& entry : mApplied)
            n += entry.what == what && entry.value == value;
        return n;
    }

    std::vector<Applied> mApplied;
};

// A player with its CPlayerInfo, CBuffSet and tag manager; the power buffs
// in "*AllBuffs*"; rewards loaded by the test.
class GrantWorld {
public:
    // Each early return leaves mbReady false and mpTags null. Tests therefore assert mbReady
    // before anything else, as counters() uses mpTags without a check.
    GrantWorld()
    {
        if (!mWorld.ready())
            return;
        Kiv::Gameplay::foldBuffDefinitions();
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name : kPowerNames)
            buffs.push_back({name, 0, 9, false, false, false});
        mPlayer = mWorld.addPlayer(&mpInfo);
        if (!mPlayer || !Kiv::Testing::loadBuffDescriptors(buffs))
            return;
        // The buff set is not stored in a member; holdsBuff looks it up again among the player's
        // children.
        Kiv::Gameplay::createComponent(mPlayer, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpTags = Kiv::Gameplay::componentAs<CSolvaneTagManager>(
            Kiv::Gameplay::createComponent(mPlayer, CSolvaneTagManager::sTypeIndex));
        // Set last, so true means that the world, the player, the descriptors and the tag manager
        // all came up.
        mbReady = mpTags && mpInfo;
    }

    // Builds one image from the whole list and loads it in one go. This has to happen before
    // grant, which finds its reward by the hash of the symbol.
    bool loadRewards(const std::vector<TestReward>& rewards)
    {
        Kiv::Testing::DesignImage image;
        for (const TestReward& reward : rewards)
            Kiv::Testing::addReward(image, reward);
        return image.load();
    }

    // Grants the reward's buff keyed by the reward.
    CBuff* grant(const char* symbol, int32_t level = 1, int32_t firePurchased = 0)
    {
        // The symbol's hash serves twice: it finds the record, and it is passed on as the key that
        // the granted buff later reports from getId(). The buff itself comes from the record's
        // nameHash().
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
        return CSolvaneRoomRewardsManager::grantEnhancement(nullptr, mPlayer, reward.nameHash(), reward,
                                                            hashFnv1a(symbol), level, firePurchased);
    }

    bool holdsBuff(const char* name) const
    {
        // A player without a buff set counts as holding nothing.
        const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(mPlayer);
        return buffs && buffs->hasBuff(hashFnv1a(name));
    }

    // Collects the counters that differ from 0, so comparing with a short map also proves that all
    // others are 0. A counter that had dropped to -1 would show up here as well.
    std::map<int32_t, int32_t> counters() const
    {
        std::map<int32_t, int32_t> held;
        for (int32_t tag = 0; tag < int32_t(CSolvaneTagManager::kTagCount); ++tag)
            if (mpTags->mCounters[tag] != 0)
                held[tag] = mpTags->mCounters[tag];
        return held;
    }

    // Provides the player and the loaded data; the raw pointers below are never deleted by this
    // class.
    Testing::DesignWorld mWorld;
    CActor* mPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    CSolvaneTagManager* mpTags = nullptr;
    bool mbReady = false;
};

} // namespace

TEST(TagManagerGrants, TagCountersFollowGrantsAndReplacements)
{
    // In a reward row the first inner list holds the power's own tags and the second the tags it
    // replaces. R_C, for example, carries tag 9 and replaces tag 5.
    struct Case {
        const char* name;
        std::vector<TestReward> rewards;
        std::vector<const char*> grants; // in order
        std::map<int32_t, int32_t> counters; // afterwards, non-zero ones
        std::vector<const char*> held; // buffs still held
        std::vector<const char*> cancelled;
    };
    // In the first case R_A and R_B bring tag 5 to 2 and tag 7 to 1. R_C replaces 5, so both
    // powers go, 5 and 7 return to 0 and only 9 stays at 1. In the second case R_D both carries
    // and replaces 5: its buff is held although the counter ends at 0. In the last case 142 is
    // counted while 143, -1 and 500 are not.
    const Case cases[] = {
        {"a replaced tag held by two powers removes both, never below 0",
         {{"R_A", "Buff_Grant_A", 1, 0, 0, {5}},
          {"R_B", "Buff_Grant_B", 1, 0, 0, {5, 7}},
          {"R_C", "Buff_Grant_C", 1, 0, 0, {9}, {5}}},
         {"R_A", "R_B", "R_C"},
         {{9, 1}},
         {"Buff_Grant_C"},
         {"Buff_Grant_A", "Buff_Grant_B"}},
        {"replacing and granting a tag another power holds leaves it at 0",
         {{"R_A", "Buff_Grant_A", 1, 0, 0, {5}}, {"R_D", "Buff_Grant_D", 1, 0, 0, {5}, {5}}},
         {"R_A", "R_D"},
         {},
         {"Buff_Grant_D"},
         {"Buff_Grant_A"}},
        {"a power that replaces nothing held keeps the others",
         {{"R_A", "Buff_Grant_A", 1, 0, 0, {5}}, {"R_E", "Buff_Grant_E", 1, 0, 0, {6}, {8}}},
         {"R_A", "R_E"},
         {{5, 1}, {6, 1}},
         {"Buff_Grant_A", "Buff_Grant_E"},
         {}},
        {"indices past the counters are ignored",
         {{"R_F", "Buff_Grant_F", 1, 0, 0, {142, 143, -1, 500}, {143}}},
         {"R_F"},
         {{142, 1}},
         {"Buff_Grant_F"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrantWorld world;
        ASSERT_TRUE(world.mbReady);
        ASSERT_TRUE(world.loadRewards(c.rewards));
        // Declared after the world, so it stops observing before the world is destroyed. Being
        // local to the loop body, it starts empty for each case.
        AppliedLog log;
        for (const char* symbol : c.grants)
            ASSERT_NE(world.grant(symbol), nullptr) << symbol;
        EXPECT_EQ(world.counters(), c.counters);
        for (const char* name : c.held)
            EXPECT_TRUE(world.holdsBuff(name)) << name;
        for (const char* name : c.cancelled) {
            EXPECT_FALSE(world.holdsBuff(name)) << name;
            // Exactly one cancel is expected, even for a power that shares its replaced tag with
            // another.
            EXPECT_EQ(log.count("cancel", hashFnv1a(name)), 1u) << name;
        }
        // The grants above use the default firePurchased of 0, which must not raise the event.
        EXPECT_EQ(log.count("event", hashFnv1a("onPurchased")), 0u);
    }
}

// Sends the two messages directly, without a grant, so the counters are tested apart from buffs
// and cancels.
TEST(TagManagerGrants, MessagesReachTheTagManagerAmongThePlayersChildren)
{
    GrantWorld world;
    ASSERT_TRUE(world.mbReady);
    ASSERT_TRUE(world.loadRewards({{"R_A", "Buff_Grant_A", 1, 0, 0, {3, 4, 3}, {4}}}));
    const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a("R_A"));
    Kiv::Gameplay::sendToChildren(world.mPlayer, CSolvaneTagManager::kMsgPowerGranted, reward.data());
    // Tag 3 is listed twice and counts 2. Tag 4 is both carried and replaced and ends at 0; had
    // the replaced tags been lowered before the own ones were raised, it would stand at 1.
    EXPECT_EQ(world.counters(), (std::map<int32_t, int32_t>{{3, 2}}));
    Kiv::Gameplay::sendToChildren(world.mPlayer, CSolvaneTagManager::kMsgPowerReplaced, reward.data());
    // The second message finds the counters already used up and must not take them below 0.
    Kiv::Gameplay::sendToChildren(world.mPlayer, CSolvaneTagManager::kMsgPowerReplaced, reward.data());
    EXPECT_EQ(world.counters(), (std::map<int32_t, int32_t>{}));
    // A message without a record changes nothing.
    world.mpTags->raise(3);
    Kiv::Gameplay::sendToChildren(world.mPlayer, CSolvaneTagManager::kMsgPowerReplaced, static_cast<const void*>(nullptr));
    // Tag 3 was raised to 1 just before, so a lowering by the empty message would be visible.
    EXPECT_EQ(world.mpTags->count(3), 1);
    // Room for every tag, the most that collectHeld could report.
    int32_t held[CSolvaneTagManager::kTagCount];
    ASSERT_EQ(CSolvaneTagManager::findOn(world.mPlayer), world.mpTags);
    EXPECT_EQ(world.mpTags->collectHeld(held), 1u);
    // The entry is the index of the held tag, not its count.
    EXPECT_EQ(held[0], 3);
    EXPECT_EQ(CSolvaneTagManager::findOn(nullptr), nullptr);
}

TEST(TagManagerGrants, GrantAppliesKeyedBuffAndRaisesPurchaseOnlyWhenAsked)
{
    GrantWorld world;
    ASSERT_TRUE(world.mbReady);
    ASSERT_TRUE(world.loadRewards({{"R_A", "Buff_Grant_A", 1, 0, 0, {5}},
                                   {"R_B", "Buff_Grant_B", 1, 4, 0, {6}},
                                   {"R_C", "Buff_Grant_C", 1, 0, 0, {7}}}));
    AppliedLog log;
    CBuff* first = world.grant("R_A", 2, 0);
    ASSERT_NE(first, nullptr);
    // The level passed to the grant, 2, becomes the stack count of the buff.
    EXPECT_EQ(first->getStackCount(), 2u);
    EXPECT_EQ(first->getId(), hashFnv1a("R_A")); // the back-reference
    EXPECT_EQ(RewardHelpers::rewardOfControlBuff(first), RewardDefinitionView::find(hashFnv1a("R_A")));
    EXPECT_EQ(log.count("event", hashFnv1a("onPurchased")), 0u);
    // R_A has 0 where R_B has the secondary kind 4, so it does not touch this statistic.
    EXPECT_EQ(log.count("stat", 0xd3394c4d), 0u);

    // Purchased, and of secondary kind 4: counted as equipped.
    ASSERT_NE(world.grant("R_B", 1, 1), nullptr);
    EXPECT_EQ(log.count("event", hashFnv1a("onPurchased")), 1u);
    EXPECT_EQ(log.count("stat", 0xd3394c4d), 1u);

    // A buff outside "*AllBuffs*": nothing happens.
    log.mApplied.clear();
    // With the log just emptied and the counters saved, any effect of the refused grant shows. The
    // reward is valid and firePurchased is 1; the unlisted buff alone stops it.
    const std::map<int32_t, int32_t> before = world.counters();
    const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a("R_C"));
    EXPECT_EQ(CSolvaneRoomRewardsManager::grantEnhancement(nullptr, world.mPlayer, hashFnv1a("Buff_Not_Listed"), reward,
                                                          hashFnv1a("R_C"), 1, 1),
              nullptr);
    EXPECT_EQ(world.counters(), before);
    EXPECT_TRUE(log.mApplied.empty());

    // No player, no reward: no crash, nothing granted for a missing player.
    EXPECT_EQ(CSolvaneRoomRewardsManager::grantEnhancement(nullptr, nullptr, hashFnv1a("Buff_Grant_C"), reward, 0, 1, 1),
              nullptr);
    // An empty reward still yields the buff, but it has no tags, so the counters stay as they
    // were.
    EXPECT_NE(CSolvaneRoomRewardsManager::grantEnhancement(nullptr, world.mPlayer, hashFnv1a("Buff_Grant_C"), {}, 0, 1, 0),
              nullptr);
    EXPECT_EQ(world.counters(), before);
}

// The Q_ rewards are never granted; they are only asked which level they would take over.
TEST(TagManagerGrants, CurrentLevelIsTheStackCountOfTheReplacedPower)
{
    GrantWorld world;
    ASSERT_TRUE(world.mbReady);
    ASSERT_TRUE(world.loadRewards({{"R_A", "Buff_Grant_A", 1, 0, 0, {5}},
                                   {"R_B", "Buff_Grant_B", 1, 0, 0, {6}},
                                   {"Q_5", "", 1, 0, 0, {}, {5}},
                                   {"Q_6_5", "", 1, 0, 0, {}, {6, 5}},
                                   {"Q_5_9", "", 1, 0, 0, {}, {5, 9}},
                                   {"Q_9", "", 1, 0, 0, {}, {9}},
                                   {"Q_none", "", 1, 0, 0, {5}}}));
    ASSERT_NE(world.grant("R_A", 3), nullptr);
    ASSERT_NE(world.grant("R_B", 1), nullptr);
    struct Case {
        const char* reward;
        int32_t level;
    };
    // Q_6_5 replaces R_B at level 1 and R_A at level 3, and expects 3, neither the first match nor
    // the sum. In Q_5_9 the unheld tag 9 does not reset the level. Q_none carries tag 5 but
    // replaces nothing, which gives 0.
    const Case cases[] = {{"Q_5", 3}, {"Q_6_5", 3}, {"Q_5_9", 3}, {"Q_9", 0}, {"Q_none", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        EXPECT_EQ(CSolvaneRoomRewardsManager::currentLevelOf(RewardDefinitionView::find(hashFnv1a(c.reward)),
                                                             world.mPlayer),
                  c.level);
    }
    EXPECT_EQ(CSolvaneRoomRewardsManager::currentLevelOf(RewardDefinitionView::find(hashFnv1a("Q_5")), nullptr), 0);
}

TEST(TagManagerGrants, ElementVarietyCountsFourDifferentSlotElements)
{
    struct Case {
        const char* name;
        std::vector<TestReward> rewards;
        // How often the statistic is raised by the last grant alone.
        size_t counted; // after the last grant
    };
    // Slot tags 64, 67, 63, 62 stand for slots 1 to 4.
    const Case cases[] = {
        {"four slots, four elements",
         {{"S1", "Buff_Grant_A", 1, 0, 1, {64}},
          {"S2", "Buff_Grant_B", 1, 0, 2, {67}},
          {"S3", "Buff_Grant_C", 1, 0, 3, {63}},
          {"S4", "Buff_Grant_D", 1, 0, 4, {62}}},
         1},
        {"two equal elements",
         {{"S1", "Buff_Grant_A", 1, 0, 1, {64}},
          {"S2", "Buff_Grant_B", 1, 0, 2, {67}},
          {"S3", "Buff_Grant_C", 1, 0, 1, {63}},
          {"S4", "Buff_Grant_D", 1, 0, 4, {62}}},
         0},
        {"a slot left empty",
         {{"S1", "Buff_Grant_A", 1, 0, 1, {64}},
          {"S2", "Buff_Grant_B", 1, 0, 2, {67}},
          {"S3", "Buff_Grant_C", 1, 0, 3, {63}},
          {"X", "Buff_Grant_D", 1, 0, 4, {12}}},
         0},
        {"the last slot tag of a power wins",
         {{"S1", "Buff_Grant_A", 1, 0, 1, {64}},
          {"S2", "Buff_Grant_B", 1, 0, 2, {62, 67}},
          {"S3", "Buff_Grant_C", 1, 0, 3, {63}},
          {"S4", "Buff_Grant_D", 1, 0, 4, {62}}},
         1},
    };
    // In the last case S2 lists 62 before 67. Taking 67 puts it in slot 2 and leaves slot 4 to S4,
    // so all four are filled; taking 62 would leave slot 2 empty. In the case before it, tag 12
    // names no slot, so four different elements are not enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrantWorld world;
        ASSERT_TRUE(world.mbReady);
        ASSERT_TRUE(world.loadRewards(c.rewards));
        for (size_t i = 0; i + 1 < c.rewards.size(); ++i)
            ASSERT_NE(world.grant(c.rewards[i].symbol.c_str()), nullptr);
        // Created after the first grants, so the count covers just the one that completes the set.
        AppliedLog log;
        ASSERT_NE(world.grant(c.rewards.back().symbol.c_str()), nullptr);
        EXPECT_EQ(log.count("stat", 0x3bc5302e), c.counted);
    }
}
