// The room rewards manager: cached offers per player, gathered requests,
// the fixed and bucket paths of a room offer, selector chances, the fill of
// the main slots, bonus currency, claims and payments.
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RewardRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Testing::DesignImage;
using Kiv::Testing::LogCapture;

namespace {

using Manager = CSolvaneRoomRewardsManager;

void registerWithManager(Kiv::Gameplay::ComponentRegistry& registry)
{
    Testing::registerAllComponents(registry);
    Kiv::Gameplay::registerComponentClass<Manager>(registry, "CSolvaneRoomRewardsManager", 1);
}

// A selector's chance fields; the mode fields default to no mode kind.
struct SelectorSpec {
    std::vector<std::pair<float, std::string>> entries;
    int32_t base = 0;
    int32_t healthBelowAlways = 0;
    int32_t healthAboveAlways = 1000;
    int32_t healthAboveNever = 1000;
    int32_t eligibility = 5;
    int32_t alwaysInModeKind = -1;
    int32_t neverInModeKind = -1;
    int32_t minPicksAlways = 0;
    std::vector<uint32_t> flags = {}; // bool offsets set
};

uint32_t addSelector(DesignImage& image, const std::string& name, const SelectorSpec& spec)
{
    namespace L = RewardSelectorLayout;
    const uint32_t at = image.record(L::kSize);
    image.i32(at + L::kBaseChance, spec.base);
    image.i32(at + L::kHealthBelowAlways, spec.healthBelowAlways);
    image.i32(at + L::kHealthAboveAlways, spec.healthAboveAlways);
    image.i32(at + L::kHealthAboveNever, spec.healthAboveNever);
    image.i32(at + L::kEligibility, spec.eligibility);
    image.i32(at + L::kAlwaysInModeKind, spec.alwaysInModeKind);
    image.i32(at + L::kNeverInModeKind, spec.neverInModeKind);
    image.i32(at + L::kMinPicksAlways, spec.minPicksAlways);
    // The bool fields, composed into the words that hold them.
    uint32_t words[4] = {};
    for (uint32_t flag : spec.flags)
        words[(flag - L::kNeedsUpgradablePowers) / 4] |= 1u << (8 * (flag % 4));
    for (uint32_t i = 0; i < 3; ++i)
        if (words[i])
            image.i32(at + L::kNeedsUpgradablePowers + 4 * i, int32_t(words[i]));
    std::vector<uint32_t> entries;
    for (const auto& [weight, symbol] : spec.entries) {
        entries.push_back(image.record(RewardSelectorEntryLayout::kSize));
        image.f32(entries.back() + RewardSelectorEntryLayout::kWeight, weight);
        image.text(entries.back() + RewardSelectorEntryLayout::kRewardSymbol, symbol);
    }
    if (!entries.empty())
        image.list(at + L::kEntries, entries);
    image.symbol(at, "RewardBucket", name);
    return at;
}

// A slot's candidate list, keyed by the slot symbol.
void addSlot(DesignImage& image, uint32_t slotSymbol, const std::vector<std::string>& selectors)
{
    const uint32_t at = image.record(RewardSlotCandidatesLayout::kSize);
    image.names(at + RewardSlotCandidatesLayout::kSelectors, selectors);
    image.keyed(at, "RewardSlotSelector", slotSymbol);
}

// A reward record known only by its key.
void addKeyedReward(DesignImage& image, uint32_t key, int32_t kind, int32_t element = 0)
{
    const uint32_t at = image.record(RewardLayout::kSize);
    image.i32(at + RewardLayout::kKind, kind);
    image.i32(at + RewardLayout::kElement, element);
    image.keyed(at, "Reward", key);
}

DesignRecord findSelector(const char* name)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, hashFnv1a(name), &type) : nullptr;
    return DesignRecord::ofType(data, type, DesignTypes::gRewardBucket.value);
}

class RoomRewardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setRemoteAuthority(false);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        mpManager = Kiv::Gameplay::componentAs<Manager>(Kiv::Gameplay::spawnComponent(Manager::sTypeIndex, nullptr));
        ASSERT_NE(mpManager, nullptr);
        std::srand(7);
    }
    void TearDown() override
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::setServer(false);
    }

    CActor* addPlayer(CPlayerInfo** outInfo = nullptr)
    {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
        if (outInfo)
            *outInfo = info;
        return actor;
    }

    // Every offer raised on this machine, in order.
    struct Seen {
        uint64_t rollId;
        uint8_t mode;
        uint32_t rewards[4];
        uint32_t powerChoices[4];
    };

    Testing::SolvaneWorld mWorld{&registerWithManager};
    Manager* mpManager = nullptr;
};

} // namespace

TEST_F(RoomRewardsTest, RepeatedRequestsShowTheCachedOfferAndTheOtherSourceRerolls)
{
    CActor* player = addPlayer();
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    const RoomRewardsData* first = mpManager->cachedOffer(player);
    ASSERT_NE(first, nullptr);
    const uint64_t roomRoll = first->mRollId;
    // Nothing in the data: the offer falls back to one power-choice reward.
    EXPECT_EQ(first->mRewards.mItems[0], Manager::kPowerChoiceReward);
    EXPECT_EQ(first->mRewards.mCount, 4u);

    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, roomRoll);

    LogCapture log(LogCapture::kAllLevels);
    mpManager->requestRewards(player, Manager::kSourceShop, 0);
    EXPECT_EQ(mpManager->cachedSource(player), Manager::kSourceShop);
    const uint64_t shopRoll = mpManager->cachedOffer(player)->mRollId;
    EXPECT_NE(shopRoll, roomRoll);
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[REWARD SELECTOR] Cached rewards came from wrong source (not SHOP), rerolling rewards\n"),
              1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[REWARD SELECTOR] Cached rewards came from wrong source (not ROOM), rerolling rewards\n"),
              1u);
    EXPECT_EQ(mpManager->cachedSource(player), Manager::kSourceRoom);
    EXPECT_GT(mpManager->cachedOffer(player)->mRollId, shopRoll);

    // A source that is neither changes nothing; forgetting rolls anew.
    const uint64_t current = mpManager->cachedOffer(player)->mRollId;
    mpManager->requestRewards(player, 3, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, current);
    mpManager->forgetRewards(player);
    EXPECT_EQ(mpManager->cachedOffer(player), nullptr);
}

TEST_F(RoomRewardsTest, GatheringRollsEveryoneOnceAllAskedLowerLocalSlotFirst)
{
    CActor* remote = addPlayer();
    CActor* local = addPlayer();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    CActor* players[] = {remote, local};
    mpManager->setPlayers(players, 2);
    EXPECT_EQ(mpManager->mPlayerCount, 2);

    // A stranger's request changes nothing while gathering.
    CActor* stranger = addPlayer();
    mpManager->requestRewards(stranger, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(stranger), nullptr);

    mpManager->requestRewards(remote, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(remote), nullptr);
    mpManager->requestRewards(local, Manager::kSourceShop, 0);
    ASSERT_NE(mpManager->cachedOffer(remote), nullptr);
    ASSERT_NE(mpManager->cachedOffer(local), nullptr);
    EXPECT_EQ(mpManager->cachedSource(remote), Manager::kSourceRoom);
    EXPECT_EQ(mpManager->cachedSource(local), Manager::kSourceShop);
    // Local slot 0 before the remote player's 255.
    EXPECT_LT(mpManager->cachedOffer(local)->mRollId, mpManager->cachedOffer(remote)->mRollId);
    EXPECT_EQ(mpManager->mPlayerCount, 0);
    for (const PendingRewardRequest& entry : mpManager->mPlayers)
        EXPECT_EQ(entry.mbRequested, 0);

    // Off again: the stranger is served at once.
    mpManager->requestRewards(stranger, Manager::kSourceRoom, 0);
    EXPECT_NE(mpManager->cachedOffer(stranger), nullptr);
}

TEST_F(RoomRewardsTest, GatheringCompletesWhenARegisteredActorIsGone)
{
    CActor* staying = addPlayer();
    CActor* leaving = addPlayer();
    CActor* players[] = {staying, leaving};
    mpManager->setPlayers(players, 2);
    Kiv::Gameplay::detachAndFree(leaving);
    mpManager->requestRewards(staying, Manager::kSourceRoom, 0);
    EXPECT_NE(mpManager->cachedOffer(staying), nullptr);
    EXPECT_EQ(mpManager->mPlayerCount, 0);
}

TEST_F(RoomRewardsTest, ARemoteAuthorityNeverGathers)
{
    CActor* player = addPlayer();
    CActor* players[] = {player, addPlayer()};
    Kiv::Gameplay::setRemoteAuthority(true);
    mpManager->setPlayers(players, 2);
    Kiv::Gameplay::setRemoteAuthority(false);
    EXPECT_EQ(mpManager->mPlayerCount, 0);
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    EXPECT_NE(mpManager->cachedOffer(player), nullptr);
}

TEST_F(RoomRewardsTest, FixedPathsAndTheFixedPowerChoices)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    Kiv::Testing::addReward(image, {"Reward_Fixed_A", "Buff_A", 3, 0, 1});
    const uint32_t fixed = image.record(32);
    const char* names[] = {"Power_A", "Power_B", "Power_C", "Power_D"};
    for (uint32_t i = 0; i < 4; ++i)
        image.text(fixed + 8 * i, names[i]);
    image.symbol(fixed, "RoomRewardPowerOverride", "Fixed_Powers");
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        int32_t override;
        std::vector<uint32_t> rewards;
    };
    const Case cases[] = {
        {"override 6", 6, {Manager::kPowerChoiceReward, 0, 0, 0}},
        {"override 7 without upgradable powers", 7, {Manager::kPowerChoiceReward, 0, 0, 0}},
        {"override 16", 16, {Manager::kBonusRoomReward, Manager::kFirstAreaReward, Manager::kPowerChoiceReward, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* player = addPlayer();
        mpManager->mRewardKindOverride = c.override;
        mpManager->mFixedPowerChoiceSymbol = hashFnv1a("Fixed_Powers");
        mpManager->requestRewards(player, Manager::kSourceRoom, 0);
        const RoomRewardsData* offer = mpManager->cachedOffer(player);
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->mRewards.mCount, 4u);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(offer->mRewards.mItems[i], c.rewards[i]) << i;
        if (c.override == 6) {
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(offer->mPowerChoices.mItems[i], hashFnv1a(names[i]));
            EXPECT_EQ(offer->mPowerChoicesSlotLocked, 0);
        }
    }
    mpManager->resetRewards();
    EXPECT_TRUE(mpManager->mOffers.empty());
    EXPECT_EQ(mpManager->mRewardKindOverride, 2);
    EXPECT_EQ(mpManager->mFixedPowerChoiceSymbol, 0u);
}

TEST_F(RoomRewardsTest, SelectorChanceChecksInOrder)
{
    namespace L = RewardSelectorLayout;
    CActor* player = addPlayer();
    RewardHelpers::RewardSelectionState none;
    RewardHelpers::RewardSelectionState afterKind9;
    afterKind9.mbPickedKind9 = true;
    afterKind9.mPickCount = 1;

    struct Case {
        const char* name;
        int32_t base;
        int32_t healthAboveAlways;
        int32_t alwaysInModeKind;
        int32_t neverInModeKind;
        int32_t eligibility;
        int32_t minPicksAlways;
        std::vector<uint32_t> flags;
        const RewardHelpers::RewardSelectionState* state;
        int32_t chance;
    };
    // Without a game mode the kind is 0; the player is at full health.
    const Case cases[] = {
        {"base chance clamped", 140, 1000, -1, -1, 5, 0, {}, &none, 100},
        {"negative base", -5, 1000, -1, -1, 5, 0, {}, &none, 0},
        {"never at full health beats above-always", 30, 50, -1, -1, 5, 0, {L::kNeverAtFullHealth}, &none, 0},
        {"above-always", 30, 50, -1, -1, 5, 0, {}, &none, 100},
        {"mode kind always beats both", 30, 50, 0, -1, 5, 0, {L::kNeverAtFullHealth}, &none, 100},
        {"mode kind never", 30, 1000, -1, 0, 5, 0, {}, &none, 0},
        {"not eligible", 30, 1000, -1, -1, 4, 0, {}, &none, 0},
        {"min picks", 30, 1000, -1, -1, 5, 1, {}, &none, 100},
        {"before a power pick", 30, 1000, -1, -1, 5, 0, {L::kAlwaysBeforePowerPick}, &none, 100},
        {"not second after kind 9", 30, 1000, -1, -1, 5, 0, {L::kNotAsSecondAfterKind9}, &afterKind9, 0},
        {"needs upgradable powers", 30, 1000, -1, -1, 5, 0, {L::kNeedsUpgradablePowers}, &none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignImage image;
        SelectorSpec spec;
        spec.base = c.base;
        spec.healthAboveAlways = c.healthAboveAlways;
        spec.alwaysInModeKind = c.alwaysInModeKind;
        spec.neverInModeKind = c.neverInModeKind;
        spec.eligibility = c.eligibility;
        spec.minPicksAlways = c.minPicksAlways;
        spec.flags = c.flags;
        // Each case under its own name: loaded records stay in the pool.
        addSelector(image, c.name, spec);
        ASSERT_TRUE(image.load());
        const DesignRecord selector = findSelector(c.name);
        ASSERT_TRUE(selector.isValid());
        EXPECT_EQ(RewardHelpers::selectorChance(player, selector, *c.state), c.chance);
    }
}

TEST_F(RoomRewardsTest, BucketsSkipBadEntriesAndStopAtFour)
{
    CActor* player = addPlayer();
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Good", "Buff_Good", 3});
    SelectorSpec bad;
    bad.base = 100;
    bad.entries = {{0.0f, "Reward_Good"}, {-2.0f, "Reward_Good"}, {1.0f, "Reward_Missing"}};
    addSelector(image, "Selector_Bad", bad);
    SelectorSpec good;
    good.base = 100;
    good.entries = {{1.0f, "Reward_Good"}};
    addSelector(image, "Selector_Good", good);
    addSlot(image, 0x1001, {"Selector_Missing", "Selector_Bad"});
    for (uint32_t slot = 0x1002; slot <= 0x1006; ++slot)
        addSlot(image, slot, {"Selector_Good"});
    ASSERT_TRUE(image.load());

    RewardList4<uint32_t> slots;
    slots.push(0x1001);
    slots.push(0x1002);
    slots.push(0x1003);
    slots.push(0x1004);
    LogCapture log(LogCapture::kAllLevels);
    RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
    mpManager->buildRewardBuckets(player, slots, record);
    EXPECT_EQ(record.mRewards.mCount, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(record.mRewards.mItems[i], hashFnv1a("Reward_Good"));
    EXPECT_EQ(record.mRewardsSlotLocked, 0);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogDebug, "RewardSelector '' entry 'Reward_Good' has invalid mWeight <= 0 "
                                                   "(0.000000)"),
              1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogDebug, "RewardSelector '' entry 'Reward_Good' has invalid mWeight <= 0 "
                                                   "(-2.000000)"),
              1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogDebug,
                             "RewardSelector '' entry id '2' has invalid mRewardSymbol 'Reward_Missing'"),
              1u);

    // Four good slots fill four; the fill never passes four.
    RewardList4<uint32_t> full;
    for (uint32_t slot = 0x1002; slot <= 0x1005; ++slot)
        full.push(slot);
    RoomRewardsData four = Manager::freshRecord(Manager::kSourceRoom);
    mpManager->buildRewardBuckets(player, full, four);
    EXPECT_EQ(four.mRewards.mCount, 4u);
}

TEST_F(RoomRewardsTest, ClaimsMarkTheFirstRewardOfTheKindOnce)
{
    CActor* player = addPlayer();
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Power_A", "Buff_A", 9});
    Kiv::Testing::addReward(image, {"Reward_Power_B", "Buff_B", 9});
    ASSERT_TRUE(image.load());
    RoomRewardsData offer = Manager::freshRecord(Manager::kSourceRoom);
    offer.mRewards.push(hashFnv1a("Reward_Power_A"));
    offer.mRewards.push(hashFnv1a("Reward_Power_B"));
    mpManager->mOffers[Manager::playerKey(player)] = offer;

    EXPECT_EQ(mpManager->claimRewardOfKind(player, 5), hashFnv1a("Reward_Power_A"));
    EXPECT_EQ(mpManager->claimRewardOfKind(player, 5), 0u);
    const RoomRewardsData* cached = mpManager->cachedOffer(player);
    EXPECT_EQ(cached->mClaimed.at(0), 1);
    EXPECT_EQ(cached->mClaimed.at(1), 0);
    // Without a cached offer nothing happens.
    EXPECT_EQ(mpManager->claimRewardOfKind(addPlayer(), 5), 0u);
}

TEST_F(RoomRewardsTest, PaymentsNeedANonNegativePriceAndEnoughCoins)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    ASSERT_NE(info, nullptr);
    struct Case {
        const char* name;
        float have;
        float spent;
        int64_t price;
        bool paid;
    };
    const Case cases[] = {
        {"enough", 10.0f, 0.0f, 10, true},
        {"one short", 10.0f, 1.0f, 10, false},
        {"past the last level", 10.0f, 0.0f, -1, false},
        {"negative balance", 0.0f, 5.0f, 0, false},
        {"free with nothing", 0.0f, 0.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, c.have);
        info->mLifetimeStats.setValue(StatAttribute::SpentDarkCoins, 0, c.spent);
        EXPECT_EQ(RewardHelpers::payDarkCoins(player, c.price), c.paid);
        const float spentAfter = info->mLifetimeStats.getValue(StatAttribute::SpentDarkCoins, 0);
        EXPECT_FLOAT_EQ(spentAfter, c.paid ? c.spent + float(c.price) : c.spent);
    }
}

TEST_F(RoomRewardsTest, BonusHelpers)
{
    // Kind 0 (no mode): signed arithmetic gives 1.
    EXPECT_EQ(RewardHelpers::bonusAmountMultiplier(), 1);
    const std::pair<int32_t, uint8_t> claims[] = {{1, 12}, {5, 3}, {9, 3}, {11, 4}, {13, 11}, {18, 16}, {0, 17}, {20, 17}};
    for (const auto& [kind, claim] : claims)
        EXPECT_EQ(RewardHelpers::claimTypeOfKind(kind), claim) << kind;
    const std::pair<int32_t, int32_t> slotTypes[] = {{1, 1}, {2, 5}, {9, 1}, {10, 3}, {11, 0}, {12, 5}, {14, 1}, {99, 5}};
    for (const auto& [element, type] : slotTypes)
        EXPECT_EQ(RewardHelpers::slotTypeOfElement(element), type) << element;
}

namespace {

std::vector<const RewardsNotice*> gNotices;
std::vector<uint64_t> gNoticeRolls;
void onRewards(void*, const RewardsNotice* notice)
{
    gNotices.push_back(notice);
    gNoticeRolls.push_back(notice->mRollId);
}

} // namespace

TEST_F(RoomRewardsTest, OffersGoToTheirOwnPeerAndNoticesOnlyToLocalPlayers)
{
    CActor* remote = addPlayer();
    CActor* local = addPlayer();
    Kiv::Gameplay::changeWorldFlags(local, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
    Kiv::Gameplay::PeerInfo peer;
    peer.mUuid = "remote";
    peer.mActor = Kiv::Gameplay::getWorldId(remote);
    constexpr int32_t kPeer = 3;
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(kPeer, peer));
    gNotices.clear();
    gNoticeRolls.clear();
    Kiv::Base::gGameEventBus.subscribe(&gNotices, kEventOnRewards, &onRewards);
    Kiv::Testing::RecordingPacketSink sink;

    mpManager->requestRewards(local, Manager::kSourceRoom, 0);
    mpManager->requestRewards(remote, Manager::kSourceShop, 0);
    const RoomRewardsData* remoteOffer = mpManager->cachedOffer(remote);
    ASSERT_NE(remoteOffer, nullptr);

    // The host's own player gets nothing sent; the remote player's peer
    // gets its offer.
    std::vector<Kiv::Testing::SentPacket> offers;
    for (const Kiv::Testing::SentPacket& packet : sink.packets())
        if (packet.name == "PktRewards")
            offers.push_back(packet);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].peer, kPeer);
    const std::vector<uint8_t>& bytes = offers[0].bytes;
    ASSERT_EQ(bytes.size(), ActionRewards::kPacketSize);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 200);
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 2), Kiv::Gameplay::getWorldId(remote));
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 10), remoteOffer->mRollId);
    EXPECT_EQ(bytes[18], 1); // shop
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Kiv::Base::readU32(bytes.data() + 19 + 4 * i), remoteOffer->mRewards.at(i));
        EXPECT_EQ(bytes[68 + i], remoteOffer->mClaimed.at(i));
    }

    // Only the local player's offer raised the notice.
    ASSERT_EQ(gNoticeRolls.size(), 1u);
    EXPECT_EQ(gNoticeRolls[0], mpManager->cachedOffer(local)->mRollId);

    Kiv::Base::gGameEventBus.unsubscribeAll(&gNotices);
    Kiv::Gameplay::networkStop();
}

TEST_F(RoomRewardsTest, ARerollWithoutADieChangesNothing)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    const uint64_t roll = mpManager->cachedOffer(player)->mRollId;

    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, roll);

    info->mRunStats.setValue(29, 0, 1.0f); // one lucky die
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_NE(mpManager->cachedOffer(player)->mRollId, roll);
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 1.0f);
    // The die is spent now.
    const uint64_t second = mpManager->cachedOffer(player)->mRollId;
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, second);
    // A free reroll needs no die.
    ActionRerollRewards(ActorRef(player), 0, 1).execute(false);
    EXPECT_NE(mpManager->cachedOffer(player)->mRollId, second);
}

TEST_F(RoomRewardsTest, CurrencySeenIsKeptUnderItsNamedKey)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    ActionMarkCurrencySeen(ActorRef(player), 3).execute(false);
    EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(259, hashFnv1a("currency_was_seen_3")), 1.0f);
    // Without a CPlayerInfo nothing happens.
    auto* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ActionMarkCurrencySeen(ActorRef(bare), 3).execute(false);
}

namespace {

// Buffs carried by name, as artifacts and upgrades are.
class CarriedBuffs {
public:
    explicit CarriedBuffs(CActor* actor)
        : mpSet(Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuffSet>(
              Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex)))
    {
    }
    void carry(const char* name)
    {
        using namespace Kiv::Gameplay;
        auto* buff = static_cast<CBuff*>(createComponent(mpSet, CBuff::sTypeIndex));
        BuffDescriptor& descriptor = mDescriptors.emplace_back();
        descriptor = BuffDescriptor{};
        descriptor.mpName = name;
        descriptor.mMaxStacks = 9;
        buff->init(0, name, &descriptor, 0, 1, -1.0f);
        mpSet->appendBuff(buff);
        buff->start();
    }
    Kiv::Gameplay::CBuffSet* mpSet;

private:
    std::deque<Kiv::Gameplay::BuffDescriptor> mDescriptors;
};

} // namespace

TEST_F(RoomRewardsTest, ArtifactsBiasThePowerElement)
{
    struct Case {
        const char* name;
        std::vector<const char*> artifacts;
        int32_t count;
        int32_t element;
        int32_t extra;
    };
    const Case cases[] = {
        {"none", {}, 3, 15, 0},
        {"Cybernetics wins over the others",
         {"Buff_PermaUpgrade_Artifact_001_ManholeCover", "Buff_PermaUpgrade_Artifact_023_Cybernetics"},
         3,
         9,
         1},
        {"Tessen with three elements", {"Buff_PermaUpgrade_Artifact_005_Tessen"}, 3, 5, 1},
        {"the listed order decides",
         {"Buff_PermaUpgrade_Artifact_001_ManholeCover", "Buff_PermaUpgrade_Artifact_004_SwordOfOskel"},
         1,
         7,
         1},
        // 0.2f x 5 rounds to exactly 1 in single precision (widened: 2).
        {"five elements", {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion"}, 5, 3, 1},
        {"six elements", {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion"}, 6, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* player = addPlayer();
        CarriedBuffs buffs(player);
        for (const char* artifact : c.artifacts)
            buffs.carry(artifact);
        const RewardHelpers::ElementBias bias = RewardHelpers::artifactElementBias(buffs.mpSet, c.count);
        EXPECT_EQ(bias.mElement, c.element);
        EXPECT_EQ(bias.mExtra, c.extra);
    }
}

TEST_F(RoomRewardsTest, UpgradePacksWithoutUpgradablePowersAreRemoved)
{
    CActor* player = addPlayer();
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Pack", "Buff_Pack", 11});
    ASSERT_TRUE(image.load());
    RoomRewardsData record = Manager::freshRecord(Manager::kSourceShop);
    record.mRewards.push(hashFnv1a("Reward_Pack"));
    LogCapture log(LogCapture::kAllLevels);
    bool hasPowerChoice = true;
    bool hasPack = true;
    mpManager->filterUpgradePacks(player, record, hasPowerChoice, hasPack);
    EXPECT_FALSE(hasPowerChoice);
    EXPECT_FALSE(hasPack);
    ASSERT_EQ(record.mRewards.mCount, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(record.mRewards.mItems[i], 0u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "[REWARD SELECTOR] Attempting to remove upgrade pack from rewards"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "[REWARD SELECTOR] Removing upgrade pack from rewards because "
                                                     "player will not be able to actually have one"),
              1u);
}

TEST_F(RoomRewardsTest, BonusCurrencyRidesOnMainRewards)
{
    CActor* player = addPlayer();
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Power_A", "Buff_A", 9});
    Kiv::Testing::addReward(image, {"Reward_Power_B", "Buff_B", 9});
    Kiv::Testing::addReward(image, {"Reward_Coins", "", 3});
    Kiv::Testing::addReward(image, {"Reward_DarkCoins", "", 4});
    // The bonus chance: 0 per stack, base 1 (always).
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    ASSERT_TRUE(image.load());

    // Two rewards of one claim type share one entry.
    RoomRewardsData shared = Manager::freshRecord(Manager::kSourceRoom);
    shared.mRewards.push(hashFnv1a("Reward_Power_A"));
    shared.mRewards.push(hashFnv1a("Reward_Power_B"));
    EXPECT_TRUE(mpManager->assignBonusRewards(player, shared));
    ASSERT_EQ(shared.mBonus.mCount, 1u);
    EXPECT_EQ(shared.mBonus.mItems[0].mClaimType, 3);
    const uint32_t currency = shared.mBonus.mItems[0].mCurrencyKind;
    EXPECT_TRUE(currency == 3 || currency == 4) << currency;

    // Both coin kinds already offered and no light coins: no bonus, and the
    // log line only once the player has a cached offer.
    RoomRewardsData coins = Manager::freshRecord(Manager::kSourceRoom);
    coins.mRewards.push(hashFnv1a("Reward_Coins"));
    coins.mRewards.push(hashFnv1a("Reward_DarkCoins"));
    const std::string line = "CSolvaneRoomRewardsManager::populateBonusRewards() can't find a suitable bonus rewards. "
                             "Reward_CanBeAwardedLightCoins() = false. roomRewardsData[2] = {}.";
    {
        LogCapture log(LogCapture::kAllLevels);
        EXPECT_FALSE(mpManager->assignBonusRewards(player, coins));
        EXPECT_EQ(coins.mBonus.mCount, 0u);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, line), 0u);
    }
    mpManager->mOffers[Manager::playerKey(player)] = coins;
    LogCapture log(LogCapture::kAllLevels);
    EXPECT_FALSE(mpManager->assignBonusRewards(player, coins));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, line), 1u);
}

TEST(RoomRewardSlots, HubsKeepFourAndScarcityTakesTwo)
{
    struct Case {
        const char* name;
        int32_t modeKind;
        int32_t slotType;
        int32_t scarcity;
        int32_t count;
    };
    // Without slot-unlock records an in-range slot type reads a zero entry:
    // a material with threshold 0, so four slots none locked.
    const Case cases[] = {
        {"hub", 8, 4, 1, 4},
        {"story area", 1, 4, 0, 4},
        {"story area with scarcity", 1, 4, 1, 2},
        {"slot type outside the record", 1, 7, 0, 3},
        {"outside the record with scarcity", 1, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.setModeI32(GameModeLayout::kModeKind, c.modeKind);
        world.addMode();
        world.addLevel();
        world.setLevelInt(kRogueVar_HasActivated_Shimmering_Scarcity, c.scarcity);
        CActor* player = world.addPlayer();
        const RewardHelpers::RewardSlotCount slots = RewardHelpers::rewardSlotCount(player, c.slotType);
        EXPECT_EQ(slots.mCount, c.count);
        EXPECT_FALSE(slots.mbLastLocked);
    }
}
