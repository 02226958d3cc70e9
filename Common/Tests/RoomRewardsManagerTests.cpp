// The room rewards manager: cached offers per player, gathered requests,
// the fixed and bucket paths of a room offer, selector chances, the fill of
// the main slots, bonus currency, claims and payments.
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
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
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>
#include <deque>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Testing::DesignImage;
using Kiv::Testing::LogCapture;

namespace {

using Manager = CSolvaneRoomRewardsManager;

// A selector's chance fields; the mode fields default to no mode kind.
struct SelectorSpec {
    // Pairs run weight first, then reward symbol, the order in which addSelector unpacks them.
    // Nothing is checked here: weights of 0 or below and symbols with no reward are written as
    // given, which BucketsSkipBadEntriesAndStopAtFour relies on.
    std::vector<std::pair<float, std::string>> entries;
    int32_t base = 0;
    int32_t healthBelowAlways = 0;
    // The default of 1000 keeps this rule out of the way for a player at full health: in
    // SelectorChanceChecksInOrder a base of -5 still gives 0 with it, while a threshold of 50
    // turns a base of 30 into 100.
    int32_t healthAboveAlways = 1000;
    int32_t healthAboveNever = 1000;
    // 5 lets a selector be rolled in these tests. With 4 the "not eligible" case expects a chance
    // of 0 although its base is 30.
    int32_t eligibility = 5;
    // The defaults here must not be 0: without a game mode the mode kind reads as 0, so a 0 in
    // either field would match and force the chance to 100 or to 0 in tests that never set up a
    // mode.
    int32_t alwaysInModeKind = -1;
    int32_t neverInModeKind = -1;
    int32_t minPicksAlways = 0;
    // Byte offsets inside the selector record, taken from RewardSelectorLayout, not bit masks.
    // addSelector turns them into bytes set to 1.
    std::vector<uint32_t> flags = {}; // bool offsets set
};

// Builds a complete selector in the image: the chance numbers, the bool bytes, then one extra
// record per entry linked through a list. The name is registered under the type "RewardBucket",
// and findSelector asks for that same type, so the two must stay in step. Nothing can be looked up
// until the caller loads the image.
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
    // Several bools share a word, so they are combined first; writing a whole word per flag would
    // wipe its neighbours. With a first flag at a multiple of 4, a flag 5 bytes further on lands
    // in word 1 as 1 << 8, which is the second byte of that word in little-endian order. Offsets
    // must not lie before kNeedsUpgradablePowers, because the unsigned subtraction would wrap.
    for (uint32_t flag : spec.flags)
        words[(flag - L::kNeedsUpgradablePowers) / 4] |= 1u << (8 * (flag % 4));
    // The three words written cover the 12 bytes starting at kNeedsUpgradablePowers, so a flag has
    // to lie in that range to reach the record. Words that are 0 are left unwritten.
    for (uint32_t i = 0; i < 3; ++i)
        if (words[i])
            image.i32(at + L::kNeedsUpgradablePowers + 4 * i, int32_t(words[i]));
    // Collects the offsets of the entry records in the order of spec.entries. That order matters
    // to the tests: the log names an entry by its position, counted from 0.
    std::vector<uint32_t> entries;
    for (const auto& [weight, symbol] : spec.entries) {
        entries.push_back(image.record(RewardSelectorEntryLayout::kSize));
        image.f32(entries.back() + RewardSelectorEntryLayout::kWeight, weight);
        image.text(entries.back() + RewardSelectorEntryLayout::kRewardSymbol, symbol);
    }
    // A selector without entries gets no list at all. The selectors of SelectorChanceChecksInOrder
    // are built that way, since only their chance is asked for.
    if (!entries.empty())
        image.list(at + L::kEntries, entries);
    image.symbol(at, "RewardBucket", name);
    return at;
}

// A slot's candidate list, keyed by the slot symbol.
void addSlot(DesignImage& image, uint32_t slotSymbol, const std::vector<std::string>& selectors)
{
    // Selectors are stored by name, so the slot record loads even if a named selector is absent.
    // Two tests use this: one names a selector that never exists, the other loads the selector
    // only after the slot was first used.
    const uint32_t at = image.record(RewardSlotCandidatesLayout::kSize);
    image.names(at + RewardSlotCandidatesLayout::kSelectors, selectors);
    image.keyed(at, "RewardSlotSelector", slotSymbol);
}

// A reward record known only by its key.
void addKeyedReward(DesignImage& image, uint32_t key, int32_t kind, int32_t element = 0)
{
    // Serves rewards such as Manager::kPowerChoiceReward, where the tests have a key but no symbol
    // text to hash. Only the kind and the element are filled in; no buff is named.
    const uint32_t at = image.record(RewardLayout::kSize);
    image.i32(at + RewardLayout::kKind, kind);
    image.i32(at + RewardLayout::kElement, element);
    image.keyed(at, "Reward", key);
}

// Looks the selector up by the hash of its name and lets DesignRecord::ofType compare the found
// type with the reward bucket type. Without definition pools both pointers stay null, so callers
// check isValid() before using the result.
DesignRecord findSelector(const char* name)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, hashFnv1a(name), &type) : nullptr;
    return DesignRecord::ofType(data, type, DesignTypes::gRewardBucket.value);
}

// Every test that uses this fixture gets its own world and its own manager, on a server with local
// authority. The server flag, the authority flag, the local player table and the random seed are
// not fixture members, so SetUp puts them into a known state instead of trusting what the previous
// test left.
class RoomRewardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // mWorld and mpManager without checking them again. TearDown still runs.
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setRemoteAuthority(false);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        mpManager = Kiv::Gameplay::componentAs<Manager>(Kiv::Gameplay::spawnComponent(Manager::sTypeIndex, nullptr));
        ASSERT_NE(mpManager, nullptr);
        // The rolls draw from std::rand, as the draw count in
        // AForcedCurrencyRidesOnLaterRewardsWithoutADraw shows. A fixed seed makes each test see
        // the same sequence whatever ran before it.
        std::srand(7);
    }
    void TearDown() override
    {
        // Local players are forgotten here as well as in SetUp, so a test outside this fixture
        // does not inherit an actor that belonged to this world.
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::setServer(false);
    }

    // Creates an actor with a CPlayerInfo child and nothing more. It is not a local player, and it
    // has no buff set and no tag manager; tests that grant powers or read buffs add those
    // themselves. The pointer handed out through outInfo is the component created on the returned
    // actor.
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

    Testing::SolvaneWorld mWorld;
    Manager* mpManager = nullptr;
};

} // namespace

TEST_F(RoomRewardsTest, RepeatedRequestsShowTheCachedOfferAndTheOtherSourceRerolls)
{
    // One player goes through room, room, shop, room. The second request keeps the roll id, the
    // third and fourth roll again because the source changed, and each new roll has a higher id
    // than the one before it.
    CActor* player = addPlayer();
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    const RoomRewardsData* first = mpManager->cachedOffer(player);
    ASSERT_NE(first, nullptr);
    // The id is copied out because the offer behind the pointer is replaced by later rolls;
    // comparing through the old pointer would not compare two offers.
    const uint64_t roomRoll = first->mRollId;
    // Nothing in the data: the offer falls back to one power-choice reward.
    EXPECT_EQ(first->mRewards.mItems[0], Manager::kPowerChoiceReward);
    // One reward is offered, yet the count is 4: a requested offer is padded with zeros, so
    // readers can index all four slots. buildRewardBuckets on its own does not pad.
    EXPECT_EQ(first->mRewards.mCount, 4u);

    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, roomRoll);

    // Capture starts after the first two requests, so the counts below cover the two changes of
    // source only. The warning names the source being asked for, not the cached one: the shop
    // request logs "not SHOP" and the room request after it logs "not ROOM".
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
    // The player holds a room offer at this point. A source of 3 must neither replace it nor count
    // as a change of source, so the roll id stays.
    mpManager->requestRewards(player, 3, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, current);
    mpManager->forgetRewards(player);
    EXPECT_EQ(mpManager->cachedOffer(player), nullptr);
}

TEST_F(RoomRewardsTest, ARequestedOfferReachesTheManagerWithItsKind)
{
    CActor* player = addPlayer();
    // The manager is not passed in: the request has to find it on its own and bring the source
    // along. The second request uses the other source on purpose, since a repeated one would only
    // show the cached offer and prove nothing.
    RoomRewards::requestOffer(player, Manager::kSourceShop);
    EXPECT_EQ(mpManager->cachedSource(player), Manager::kSourceShop);
    RoomRewards::requestOffer(player, Manager::kSourceRoom);
    EXPECT_EQ(mpManager->cachedSource(player), Manager::kSourceRoom);
}

TEST_F(RoomRewardsTest, GatheringRollsEveryoneOnceAllAskedLowerLocalSlotFirst)
{
    // The remote player is created first, stands first in the array and asks first. Rolling in any
    // of those orders would give it the lower roll id, so the comparison further down holds only
    // if the local slot decides.
    CActor* remote = addPlayer();
    CActor* local = addPlayer();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    CActor* players[] = {remote, local};
    // From here on requests are only noted. The manager rolls when both registered players have
    // asked, and until then cachedOffer stays null even for a player who already asked.
    mpManager->setPlayers(players, 2);
    EXPECT_EQ(mpManager->mPlayerCount, 2);

    // A stranger's request changes nothing while gathering.
    CActor* stranger = addPlayer();
    mpManager->requestRewards(stranger, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(stranger), nullptr);

    mpManager->requestRewards(remote, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(remote), nullptr);
    // The last outstanding request starts the rolls for both players. Each keeps the source it
    // asked with: the remote player gets a room offer and the local one a shop offer out of the
    // same gathering.
    mpManager->requestRewards(local, Manager::kSourceShop, 0);
    ASSERT_NE(mpManager->cachedOffer(remote), nullptr);
    ASSERT_NE(mpManager->cachedOffer(local), nullptr);
    EXPECT_EQ(mpManager->cachedSource(remote), Manager::kSourceRoom);
    EXPECT_EQ(mpManager->cachedSource(local), Manager::kSourceShop);
    // Local slot 0 before the remote player's 255.
    EXPECT_LT(mpManager->cachedOffer(local)->mRollId, mpManager->cachedOffer(remote)->mRollId);
    // Completing the rolls ends the gathering without a further call. The request marks have to be
    // cleared too, or the next gathering would count players as having asked before they did.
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
    // The actor is freed while still registered, so it can never ask. Its entry must count as
    // settled; otherwise the staying player would wait for an offer that never comes.
    Kiv::Gameplay::detachAndFree(leaving);
    mpManager->requestRewards(staying, Manager::kSourceRoom, 0);
    EXPECT_NE(mpManager->cachedOffer(staying), nullptr);
    EXPECT_EQ(mpManager->mPlayerCount, 0);
}

TEST_F(RoomRewardsTest, ARemoteAuthorityNeverGathers)
{
    CActor* player = addPlayer();
    CActor* players[] = {player, addPlayer()};
    // Remote authority is on only around setPlayers, which then registers nobody. It is switched
    // off again before the request, and that request is answered at once although the second
    // player never asks.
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
    // The record is 32 bytes: four text fields 8 bytes apart, at offsets 0, 8, 16 and 24, one for
    // each power choice.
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
    // Expected lists are written out to four places, with 0 for an empty slot. Override 7 gives
    // the same offer as 6 here because the player owns no power that could be upgraded. Override
    // 16 fills three slots in a fixed order.
    const Case cases[] = {
        {"override 6", 6, {Manager::kPowerChoiceReward, 0, 0, 0}},
        {"override 7 without upgradable powers", 7, {Manager::kPowerChoiceReward, 0, 0, 0}},
        {"override 16", 16, {Manager::kBonusRoomReward, Manager::kFirstAreaReward, Manager::kPowerChoiceReward, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case is needed: an offer already cached for the same source would
        // be shown again and the new override would never be looked at.
        CActor* player = addPlayer();
        // The override and the fixed symbol are state of the manager, not arguments of the
        // request. They stay in force for later requests until they are set again or resetRewards
        // restores them.
        mpManager->mRewardKindOverride = c.override;
        mpManager->mFixedPowerChoiceSymbol = hashFnv1a("Fixed_Powers");
        mpManager->requestRewards(player, Manager::kSourceRoom, 0);
        const RoomRewardsData* offer = mpManager->cachedOffer(player);
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->mRewards.mCount, 4u);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(offer->mRewards.mItems[i], c.rewards[i]) << i;
        // The four names are not rewards in this image, yet their hashes arrive in the record's
        // order. The fixed path copies the choices as they are, without filtering them by what the
        // player could take.
        if (c.override == 6) {
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(offer->mPowerChoices.mItems[i], hashFnv1a(names[i]));
            EXPECT_EQ(offer->mPowerChoicesSlotLocked, 0);
        }
    }
    // A fixed record the data lacks gives empty choices, and says so.
    {
        LogCapture log(LogCapture::kAllLevels);
        CActor* player = addPlayer();
        mpManager->mRewardKindOverride = 6;
        mpManager->mFixedPowerChoiceSymbol = hashFnv1a("Missing_Powers");
        mpManager->requestRewards(player, Manager::kSourceRoom, 0);
        const RoomRewardsData* offer = mpManager->cachedOffer(player);
        ASSERT_NE(offer, nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(offer->mPowerChoices.mItems[i], 0u) << i;
        // The manager knows the fixed record only by its hash, so the warning prints eight hex
        // digits instead of a name. The expected text is built with the same format to match
        // exactly.
        char expected[96];
        std::snprintf(expected, sizeof expected,
                      "[REWARD SELECTOR] No fixed power choices under %08x: the choices are empty",
                      hashFnv1a("Missing_Powers"));
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, expected), 1u);
    }
    // A reset drops the cached offers and returns the override to 2, not to 0, along with clearing
    // the fixed symbol. Code that tests for "no override" has to compare with 2.
    mpManager->resetRewards();
    EXPECT_TRUE(mpManager->mOffers.empty());
    EXPECT_EQ(mpManager->mRewardKindOverride, 2);
    EXPECT_EQ(mpManager->mFixedPowerChoiceSymbol, 0u);
}

TEST_F(RoomRewardsTest, SelectorChanceChecksInOrder)
{
    namespace L = RewardSelectorLayout;
    CActor* player = addPlayer();
    // The state says what was picked earlier in the same fill. The empty one stands for the first
    // slot; the other stands for a second slot after one pick of kind 9, which is what
    // kNotAsSecondAfterKind9 asks about.
    RewardHelpers::RewardSelectionState none;
    RewardHelpers::RewardSelectionState afterKind9;
    afterKind9.mbPickedKind9 = true;
    afterKind9.mPickCount = 1;

    // The cases pin the order of the rules as well as their results. For a base of 30 at full
    // health, an above-always threshold of 50 gives 100; adding kNeverAtFullHealth gives 0; adding
    // a matching always-mode kind gives 100 again. When no rule applies the base is clamped to 0
    // through 100, so 140 becomes 100 and -5 becomes 0.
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
        // selectorChance only returns the percentage and makes no pick. In the "min picks" case
        // minPicksAlways is 1 and no pick has been made yet, so the chance goes from 30 to 100.
        EXPECT_EQ(RewardHelpers::selectorChance(player, selector, *c.state), c.chance);
    }
}

TEST_F(RoomRewardsTest, BucketsSkipBadEntriesAndStopAtFour)
{
    CActor* player = addPlayer();
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Good", "Buff_Good", 3});
    // A base chance of 100 makes sure this selector is chosen, so an empty slot can only come from
    // its entries. The three fail in different ways: a weight of 0, a negative weight and a reward
    // that does not exist. The last one has index 2, the id the log line prints.
    SelectorSpec bad;
    bad.base = 100;
    bad.entries = {{0.0f, "Reward_Good"}, {-2.0f, "Reward_Good"}, {1.0f, "Reward_Missing"}};
    addSelector(image, "Selector_Bad", bad);
    SelectorSpec good;
    good.base = 100;
    good.entries = {{1.0f, "Reward_Good"}};
    addSelector(image, "Selector_Good", good);
    // The first selector name has no record and the second has no usable entry, so this slot is
    // walked to its end without a pick.
    addSlot(image, 0x1001, {"Selector_Missing", "Selector_Bad"});
    for (uint32_t slot = 0x1002; slot <= 0x1006; ++slot)
        addSlot(image, slot, {"Selector_Good"});
    ASSERT_TRUE(image.load());

    // One slot that yields nothing and three good ones. The expected count is 3 and the rewards
    // sit at 0 to 2: an empty slot leaves no gap, the later picks move up.
    RewardList4<uint32_t> slots;
    slots.push(0x1001);
    slots.push(0x1002);
    slots.push(0x1003);
    slots.push(0x1004);
    LogCapture log(LogCapture::kAllLevels);
    // Calling buildRewardBuckets with a fresh record bypasses the request path: nothing is cached
    // and nothing is padded, so mCount is the true number of picks.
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
    // Slots 0x1002 to 0x1005 are four, the capacity of the list, and each holds the selector that
    // always picks.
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
    // Placing the offer straight into mOffers under playerKey lets the test choose the rewards
    // exactly. Later tests do the same whenever a rolled offer would depend on chance.
    mpManager->mOffers[Manager::playerKey(player)] = offer;

    // The argument 5 finds rewards whose records carry kind 9, so it is not compared with that
    // field directly. The first match in slot order is marked and its hash returned. The second
    // call returns 0 although Reward_Power_B is still unclaimed: one claim uses up the kind for
    // this offer.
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
    // The balance is coins gained minus coins spent, and paying raises the spent total instead of
    // lowering the gained one. With 10 gained and 1 spent, 9 are left and a price of 10 is
    // refused. With 0 gained and 5 spent the balance is -5, so even a price of 0 is refused.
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
        // The cases share one player, so both totals are set again each time. Otherwise the 10
        // spent in the first case would still count in the second.
        info->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, c.have);
        info->mLifetimeStats.setValue(StatAttribute::SpentDarkCoins, 0, c.spent);
        EXPECT_EQ(RewardHelpers::payDarkCoins(player, c.price), c.paid);
        const float spentAfter = info->mLifetimeStats.getValue(StatAttribute::SpentDarkCoins, 0);
        // A paid case adds the price to the spent total; a refused one must leave it exactly as it
        // was, which also rules out a negative price being booked as a gain.
        EXPECT_FLOAT_EQ(spentAfter, c.paid ? c.spent + float(c.price) : c.spent);
    }
}

TEST_F(RoomRewardsTest, BonusHelpers)
{
    // Kind 0 (no mode): signed arithmetic gives 1.
    EXPECT_EQ(RewardHelpers::bonusAmountMultiplier(), 1);
    // Pairs of reward kind and claim type. Kinds 5 and 9 share claim type 3, so rewards of those
    // kinds can share one bonus entry. Kinds without an entry of their own, such as 0 and 20, come
    // out as 17.
    const std::pair<int32_t, uint8_t> claims[] = {{1, 12}, {5, 3}, {9, 3}, {11, 4}, {13, 11}, {18, 16}, {0, 17}, {20, 17}};
    for (const auto& [kind, claim] : claims)
        EXPECT_EQ(RewardHelpers::claimTypeOfKind(kind), claim) << kind;
    // Pairs of element and slot type. An element the mapping does not know, such as 99, comes out
    // as 5, the same type that elements 2 and 12 have.
    const std::pair<int32_t, int32_t> slotTypes[] = {{1, 1}, {2, 5}, {9, 1}, {10, 3}, {11, 0}, {12, 5}, {14, 1}, {99, 5}};
    for (const auto& [element, type] : slotTypes)
        EXPECT_EQ(RewardHelpers::slotTypeOfElement(element), type) << element;
}

namespace {

std::vector<const RewardsNotice*> gNotices;
// The roll ids are copied while the notice is being delivered, so the checks afterwards never have
// to read through a notice pointer whose lifetime ends with the call.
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
    // The flag on the actor is what makes this player the host's own here; no entry in the local
    // player table is made.
    Kiv::Gameplay::changeWorldFlags(local, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
    Kiv::Gameplay::PeerInfo peer;
    peer.mUuid = "remote";
    // The peer is tied to its player through the world id of the actor. That link is how an offer
    // for the remote actor finds peer 3.
    peer.mActor = Kiv::Gameplay::getWorldId(remote);
    constexpr int32_t kPeer = 3;
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(kPeer, peer));
    gNotices.clear();
    gNoticeRolls.clear();
    // The address of gNotices doubles as the subscriber's identity. The same address has to be
    // given to unsubscribeAll at the end, or the handler would go on collecting notices from later
    // tests.
    Kiv::Base::gGameEventBus.subscribe(&gNotices, kEventOnRewards, &onRewards);
    Kiv::Testing::RecordingPacketSink sink;

    mpManager->requestRewards(local, Manager::kSourceRoom, 0);
    mpManager->requestRewards(remote, Manager::kSourceShop, 0);
    const RoomRewardsData* remoteOffer = mpManager->cachedOffer(remote);
    ASSERT_NE(remoteOffer, nullptr);

    // The host's own player gets nothing sent; the remote player's peer
    // gets its offer.
    std::vector<Kiv::Testing::SentPacket> offers;
    // The sink records whatever is sent while it exists, so the offers are picked out by packet
    // name before they are counted.
    for (const Kiv::Testing::SentPacket& packet : sink.packets())
        if (packet.name == "PktRewards")
            offers.push_back(packet);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].peer, kPeer);
    const std::vector<uint8_t>& bytes = offers[0].bytes;
    // The size is asserted before the fixed-offset reads that follow. They expect a 16-bit 200 at
    // 0, the actor's world id at 2, the roll id at 10, the source at 18, four 32-bit rewards from
    // 19 and four claimed bytes from 68.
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

    // The arguments after the player are the kind of reroll and whether it is free. Kind 0 rerolls
    // the whole offer, here against a die the player does not have.
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, roll);

    info->mRunStats.setValue(29, 0, 1.0f); // one lucky die
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_NE(mpManager->cachedOffer(player)->mRollId, roll);
    // Stat 29 holds the dice owned and stat 30 the dice spent. Paying raises stat 30 to 1 and
    // leaves stat 29 alone, so 1 - 1 leaves nothing for the next reroll.
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 1.0f);
    // The die is spent now.
    const uint64_t second = mpManager->cachedOffer(player)->mRollId;
    ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, second);
    // A free reroll needs no die.
    ActionRerollRewards(ActorRef(player), 0, 1).execute(false);
    EXPECT_NE(mpManager->cachedOffer(player)->mRollId, second);
}

// The dice left are worked out from two stat values a peer's packets can
// set to anything: only a whole die left buys a reroll.
TEST_F(RoomRewardsTest, ARerollCountsOnlyAWholeDieLeft)
{
    // Dice left are the owned minus the spent, and at least 1 is needed: 3 - 2 = 1 rerolls, 0.5 -
    // 0 and 0 - 2 do not. The last row is far beyond a 64-bit integer, where converting the float
    // would be undefined in C++, so the comparison has to work on the float itself.
    const struct {
        const char* what;
        float dice;
        float spent;
        bool rerolls;
    } rows[] = {
        {"one left", 3.0f, 2.0f, true},
        {"half a die", 0.5f, 0.0f, false},
        {"more spent than owned", 0.0f, 2.0f, false},
        {"a count past any integer", 1.0e26f, 0.0f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CPlayerInfo* info = nullptr;
        // A fresh player per row starts with its own first offer and with no dice spent by an
        // earlier row.
        CActor* player = addPlayer(&info);
        mpManager->requestRewards(player, Manager::kSourceRoom, 0);
        const uint64_t roll = mpManager->cachedOffer(player)->mRollId;
        info->mRunStats.setValue(29, 0, row.dice);
        info->mRunStats.setValue(30, 0, row.spent);
        ActionRerollRewards(ActorRef(player), 0, 0).execute(false);
        EXPECT_EQ(mpManager->cachedOffer(player)->mRollId != roll, row.rerolls);
        EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), row.rerolls ? row.spent + 1.0f : row.spent);
    }
}

TEST_F(RoomRewardsTest, CurrencySeenIsKeptUnderItsNamedKey)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    // The number of the currency becomes part of a text, "currency_was_seen_3", and the hash of
    // that text is the key under stat 259. The mark goes into the lifetime stats, not the run
    // stats.
    ActionMarkCurrencySeen(ActorRef(player), 3).execute(false);
    EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(259, hashFnv1a("currency_was_seen_3")), 1.0f);
    // Without a CPlayerInfo nothing happens.
    auto* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    // The action is run only to show that it copes with such an actor. ActionSetArtifactInventory
    // behaves differently in this respect: it creates the CPlayerInfo it needs.
    ActionMarkCurrencySeen(ActorRef(bare), 3).execute(false);
}

namespace {

// Buffs carried by name, as artifacts and upgrades are.
class CarriedBuffs {
public:
    // Gives the actor a new buff set, so it is meant for players from addPlayer, which have none.
    // The set is a component of the actor; this object only keeps the pointer.
    explicit CarriedBuffs(CActor* actor)
        : mpSet(Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuffSet>(
              Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex)))
    {
    }
    // The order counts: the descriptor is filled in before init receives its address, the buff
    // joins the set after init, and it is started last. The name is stored as a bare pointer, so
    // it has to outlive the buff; callers pass literals or constants.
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
    // A deque does not move its elements when it grows, so the descriptor addresses given to
    // earlier buffs stay valid as more are carried. A vector would relocate them.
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
    // The extra is 0.2 for each element, rounded up: 3 elements give 0.6 and so 1, 6 give 1.2 and
    // so 2. Which element wins follows a fixed ranking, not the order carried: Cybernetics beats
    // ManholeCover though carried second, and ManholeCover beats SwordOfOskel. Without an artifact
    // the element is 15 and the extra 0.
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
        // Artifacts stay on the actor that carries them, so a new player keeps one case from
        // deciding the next.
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
    // Both flags start as true and must come back false, which shows that filterUpgradePacks sets
    // them from the record instead of only ever raising them.
    bool hasPowerChoice = true;
    bool hasPack = true;
    mpManager->filterUpgradePacks(player, record, hasPowerChoice, hasPack);
    EXPECT_FALSE(hasPowerChoice);
    EXPECT_FALSE(hasPack);
    // The record went in with one reward and comes out with four zeros: the pack is taken out and
    // the list padded, with nothing put in its place.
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
    // Of the two floats at the start of the record, offset 0 is the chance per stack of a buff and
    // offset 4 the base. Setting the base to 1 makes the bonus certain for a player who carries
    // nothing.
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    ASSERT_TRUE(image.load());

    // Two rewards of one claim type share one entry.
    RoomRewardsData shared = Manager::freshRecord(Manager::kSourceRoom);
    // Both rewards have kind 9 and therefore claim type 3. A bonus is stored per claim type, so
    // two rewards give one entry; a second entry would let one claim match twice.
    shared.mRewards.push(hashFnv1a("Reward_Power_A"));
    shared.mRewards.push(hashFnv1a("Reward_Power_B"));
    EXPECT_TRUE(mpManager->assignBonusRewards(player, shared));
    ASSERT_EQ(shared.mBonus.mCount, 1u);
    EXPECT_EQ(shared.mBonus.mItems[0].mClaimType, 3);
    // Which of the two coin kinds is chosen depends on a random draw, so the check accepts both
    // rather than tie the test to the seed.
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
    // The record is the same as before; only its presence in the cache is new. The result stays
    // false, and the warning is now written exactly once.
    mpManager->mOffers[Manager::playerKey(player)] = coins;
    LogCapture log(LogCapture::kAllLevels);
    EXPECT_FALSE(mpManager->assignBonusRewards(player, coins));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, line), 1u);
}

// Scarcity takes two slots off the count: 4 becomes 2 and 3 becomes 1. A hub ignores it and keeps
// 4. A slot type beyond the record falls back to three slots instead of reading past the end.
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
        // The world is built inside the loop, so each case starts without the mode, level and
        // variables of the previous one. The mode's kind is set before addMode, and the level
        // exists before its variable is written.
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

namespace {

// A game mode of the kind (and the no-bonus switch) and a level for the
// level variables, made in the fixture's world.
struct ModeAndLevel {
    // Starts from a zeroed mode record and writes only the kind and, if asked, the no-bonus
    // switch, so all other mode settings read as 0.
    ModeAndLevel(int32_t kind, bool noBonus = false) : mBytes(GameModeLayout::kSize, 0)
    {
        Kiv::Base::writeU32(mBytes.data() + GameModeLayout::kModeKind, uint32_t(kind));
        if (noBonus)
            Kiv::Base::writeU32(mBytes.data() + GameModeBonusLayout::kNoBonusRewards, 1);
        mpMode = Kiv::Gameplay::componentAs<CGameMode>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
        // The definition is built on the bytes held in mBytes. The vector is a member and is never
        // resized, and the destructor's body frees the mode before the members go, so the bytes
        // outlive the component that uses them.
        if (mpMode)
            mpMode->mMode = GameModeDefinition(mBytes.data());
        mpLevel = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
    }
    ~ModeAndLevel()
    {
        // The chapter plan is global, not part of the world. If it were left filled, a later test
        // would find a current room it never planned.
        GameStatics::chapterPlan().mRooms.clear();
        if (mpMode)
            Kiv::Gameplay::detachAndFree(mpMode);
        if (mpLevel)
            Kiv::Gameplay::detachAndFree(mpLevel);
    }
    ModeAndLevel(const ModeAndLevel&) = delete;
    ModeAndLevel& operator=(const ModeAndLevel&) = delete;

    void setLevelInt(uint32_t key, int32_t value)
    {
        Kiv::Gameplay::ScriptVariables::applyToTable(&mpLevel->mVariables, 1, key, value);
    }
    // The current room of the chapter plan: one room of the type.
    void setCurrentRoomType(int32_t roomType)
    {
        // The plan and the index are both needed: the plan holds one room, and sequence index 0
        // points at it. The level has to exist, since the index is written into its variables.
        PlannedRoom room;
        room.mRoomType = roomType;
        GameStatics::chapterPlan().mRooms = {room};
        setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }

    std::vector<uint8_t> mBytes;
    CGameMode* mpMode = nullptr;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
};

// A "PermaUpgrade" record under the key: the buff, the first chance float.
void addChanceTuning(DesignImage& image, uint32_t key, const std::string& buff, float chance)
{
    const uint32_t at = image.record(PermaUpgradeLayout::kSize);
    image.text(at + PermaUpgradeLayout::kBuffName, buff);
    // The value is a chance per stack of the named buff. With 1.0 a single carried stack makes it
    // certain, and a player without the buff has none.
    image.f32(at + PermaUpgradeLayout::kBonus, chance);
    image.keyed(at, "PermaUpgrade", key);
}

} // namespace

TEST_F(RoomRewardsTest, ResolvedSlotsFollowRecordsLoadedLater)
{
    CActor* player = addPlayer();
    DesignImage slots;
    Kiv::Testing::addReward(slots, {"Reward_Late", "Buff_Late", 3});
    addSlot(slots, 0x4001, {"Selector_Late"});
    // Slot and reward are known at this point, but the selector the slot names is not. The first
    // build below therefore finds nothing to pick.
    ASSERT_TRUE(slots.load());
    RewardList4<uint32_t> symbols;
    symbols.push(0x4001);
    RoomRewardsData before = Manager::freshRecord(Manager::kSourceRoom);
    mpManager->buildRewardBuckets(player, symbols, before);
    EXPECT_EQ(before.mRewards.mCount, 0u);

    DesignImage selector;
    SelectorSpec spec;
    spec.base = 100;
    spec.entries = {{1.0f, "Reward_Late"}};
    addSelector(selector, "Selector_Late", spec);
    ASSERT_TRUE(selector.load());
    RoomRewardsData after = Manager::freshRecord(Manager::kSourceRoom);
    // Same manager and same slot symbol as before. What the manager worked out for the slot the
    // first time must not stick after new records arrive, or this build would stay empty as well.
    mpManager->buildRewardBuckets(player, symbols, after);
    ASSERT_EQ(after.mRewards.mCount, 1u);
    EXPECT_EQ(after.mRewards.mItems[0], hashFnv1a("Reward_Late"));
}

TEST_F(RoomRewardsTest, AKind7PickWithoutAnEligiblePowerLeavesItsSlotEmptyYetCounts)
{
    namespace L = RewardSelectorLayout;
    CActor* player = addPlayer();
    DesignImage image;
    // A reward of kind 7 stands for a power drawn at random. The image offers no power to draw, so
    // picking it puts nothing into the record.
    Kiv::Testing::addReward(image, {"Reward_RandomPower", "", 7});
    Kiv::Testing::addReward(image, {"Reward_AfterRandom", "Buff_AfterRandom", 1});
    SelectorSpec random;
    random.base = 100;
    random.entries = {{1.0f, "Reward_RandomPower"}};
    addSelector(image, "Selector_Random", random);
    SelectorSpec after;
    // The base chance stays 0, so only the kAlwaysAfterKind7 flag can make this selector come up.
    // Its reward appearing therefore proves that the kind-7 pick was remembered.
    after.entries = {{1.0f, "Reward_AfterRandom"}};
    after.flags = {L::kAlwaysAfterKind7};
    addSelector(image, "Selector_AfterRandom", after);
    addSlot(image, 0x3001, {"Selector_Random"});
    addSlot(image, 0x3002, {"Selector_AfterRandom"});
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        std::vector<uint32_t> slots;
        std::vector<uint32_t> rewards;
    };
    // In the first case slot 0x3001 picks kind 7 and adds nothing, then slot 0x3002 sees that
    // pick, goes to 100 and its reward takes place 0. In the second case no such pick came before,
    // the chance is 0 and the record stays empty.
    const Case cases[] = {
        {"after the empty kind-7 slot", {0x3001, 0x3002}, {hashFnv1a("Reward_AfterRandom")}},
        {"without a kind-7 pick", {0x3002}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardList4<uint32_t> symbols;
        for (uint32_t slot : c.slots)
            symbols.push(slot);
        RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
        mpManager->buildRewardBuckets(player, symbols, record);
        ASSERT_EQ(record.mRewards.mCount, c.rewards.size());
        for (size_t i = 0; i < c.rewards.size(); ++i)
            EXPECT_EQ(record.mRewards.mItems[i], c.rewards[i]);
    }
}

TEST_F(RoomRewardsTest, HubsNeverTakeTheFixedPath)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    Kiv::Testing::addReward(image, {"Reward_Heal", "", 1});
    SelectorSpec heal;
    heal.base = 100;
    heal.entries = {{1.0f, "Reward_Heal"}};
    addSelector(image, "Selector_Heal", heal);
    addSlot(image, 0x754999cfu, {"Selector_Heal"});
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        int32_t modeKind;
        uint32_t first;
    };
    const Case cases[] = {
        {"story area: the fixed power choice", 1, Manager::kPowerChoiceReward},
        {"hub: the buckets", 8, hashFnv1a("Reward_Heal")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that the mode is freed before the next case makes its own;
        // two modes at once would leave it open which kind counts.
        ModeAndLevel mode(c.modeKind);
        CActor* player = addPlayer();
        // The override is 6 in both cases, so the mode kind alone decides: kind 1 takes the fixed
        // power choice, and kind 8 ignores the override and fills from the slots.
        mpManager->mRewardKindOverride = 6;
        mpManager->requestRewards(player, Manager::kSourceRoom, 0);
        const RoomRewardsData* offer = mpManager->cachedOffer(player);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->mRewards.mItems[0], c.first);
        EXPECT_EQ(offer->mRewards.mItems[1], 0u);
    }
}

TEST_F(RoomRewardsTest, ShopOffersNeverDoubleThePowerChoiceButRollTwoLevels)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    Kiv::Testing::addReward(image, {"Power_Spark", "Buff_Spark", 2, 0, 3});
    // The list under kAllRewardsList supplies the candidates for power choices. Power_Spark is its
    // only name, so choice 0 is known without regard to the seed.
    const uint32_t list = image.record(8);
    image.names(list, {"Power_Spark"});
    image.keyed(list, "PermaUpgradeSet", RewardHelpers::kAllRewardsList);
    // The final two-levels chance: 1 per stack of its buff.
    addChanceTuning(image, 0xe1f34c93u, "Buff_FinalTwoLevels", 1.0f);
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        uint8_t source;
        bool finalBuff;
        uint8_t doubled;
        uint8_t twoLevels;
    };
    // The catching-up buff makes the power double certain.
    const Case cases[] = {
        {"room", Manager::kSourceRoom, true, 0x08, 1},
        {"shop", Manager::kSourceShop, true, 0x00, 1},
        {"shop without the final chance", Manager::kSourceShop, false, 0x00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* player = addPlayer();
        CarriedBuffs buffs(player);
        // Carried in all three cases, so the double would always come up if it were drawn. The
        // shop's 0x00 thus comes from the source, not from luck, while the two-levels roll depends
        // on the final buff alone.
        buffs.carry(RewardHelpers::kCatchingUpBuff);
        if (c.finalBuff)
            buffs.carry("Buff_FinalTwoLevels");
        // The source travels inside the record. filterUpgradePacks is not given it separately, so
        // freshRecord has to be called with the right one.
        RoomRewardsData record = Manager::freshRecord(c.source);
        record.mRewards.push(Manager::kPowerChoiceReward);
        bool hasPowerChoice = false;
        bool hasPack = false;
        mpManager->filterUpgradePacks(player, record, hasPowerChoice, hasPack);
        EXPECT_TRUE(hasPowerChoice);
        EXPECT_EQ(record.mPowerChoices.at(0), hashFnv1a("Power_Spark")) << "the choice names its reward";
        EXPECT_EQ(record.mDoubledSlots, c.doubled);
        EXPECT_EQ(record.mTwoLevels, c.twoLevels);
    }
}

// A hero's masteries and affinities are offered to that hero alone (by the
// file word of their names against the hero's archetype symbols); the
// common masteries to any hero.
TEST_F(RoomRewardsTest, HeroPowersReachOnlyTheirHero)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    const std::vector<std::string> rewards = {"Mastery_Zevrakin_003", "Affinity_Zevrakin_001", "Affinity_Praxton_002",
                                              "Mastery_Common_001"};
    for (const std::string& power : rewards)
        Kiv::Testing::addReward(image, {"Reward_" + power, "Buff_" + power, 5, 0, 2});
    const uint32_t list = image.record(8);
    std::vector<std::string> listed;
    for (const std::string& power : rewards)
        listed.push_back("Reward_" + power);
    image.names(list, listed);
    image.keyed(list, "PermaUpgradeSet", RewardHelpers::kAllRewardsList);
    ASSERT_TRUE(image.load());

    struct Case {
        const char* hero;
        std::set<std::string> offered;
    };
    // The "*Praxton_Tutorial*" row shows that a hero's other archetypes count as the same hero.
    // "*Kettlejaw_Hero*" has no powers in the list and an actor without a definition matches no
    // hero, so both are left with the common mastery.
    const Case cases[] = {
        {"*Zevrakin*", {"Reward_Mastery_Zevrakin_003", "Reward_Affinity_Zevrakin_001", "Reward_Mastery_Common_001"}},
        {"*Praxton_Tutorial*", {"Reward_Affinity_Praxton_002", "Reward_Mastery_Common_001"}},
        {"*Kettlejaw_Hero*", {"Reward_Mastery_Common_001"}},
        {"", {"Reward_Mastery_Common_001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        CActor* player = addPlayer();
        // An empty name means an actor without a definition, id 0, instead of the hash of an empty
        // text.
        player->mDefinitionId = *c.hero ? hashFnv1a(c.hero) : 0;
        RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
        record.mRewards.push(Manager::kPowerChoiceReward);
        bool hasPowerChoice = false;
        bool hasPack = false;
        mpManager->filterUpgradePacks(player, record, hasPowerChoice, hasPack);
        // The order of the choices is random, so sets are compared and empty slots skipped. At
        // most three of the four listed powers fit one hero, so four slots hold them all and the
        // draw cannot leave one out.
        std::set<uint32_t> offered;
        for (uint32_t i = 0; i < 4; ++i)
            if (record.mPowerChoices.mItems[i])
                offered.insert(record.mPowerChoices.mItems[i]);
        std::set<uint32_t> expected;
        for (const std::string& name : c.offered)
            expected.insert(hashFnv1a(name.c_str()));
        EXPECT_EQ(offered, expected);
    }
}

TEST_F(RoomRewardsTest, BonusRulesOfTheMode)
{
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Heal", "", 1});
    Kiv::Testing::addReward(image, {"Reward_Pack", "", 11});
    Kiv::Testing::addReward(image, {"Reward_Power", "", 9});
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    // The dark-coin amount: 4 +- 50%.
    const uint32_t amount = image.record(BonusAmountLayout::kSize);
    // A base of 4 with a spread of 0.5 allows 2 to 6 before any multiplier. The first room below
    // expects 10 in each entry, so its amount does not come from this record.
    image.i32(amount + BonusAmountLayout::kBase, 4);
    image.f32(amount + BonusAmountLayout::kSpread, 0.5f);
    image.keyed(amount, "BonusReward", 0x442efe05u);
    ASSERT_TRUE(image.load());

    {
        SCOPED_TRACE("the no-bonus switch");
        // The bonus chance is certain in this image, so an empty bonus list can only come from the
        // switch.
        ModeAndLevel mode(1, true);
        CActor* player = addPlayer();
        RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
        record.mRewards.push(hashFnv1a("Reward_Heal"));
        EXPECT_FALSE(mpManager->assignBonusRewards(player, record));
        EXPECT_EQ(record.mBonus.mCount, 0u);
    }
    {
        SCOPED_TRACE("the first room of the first run");
        ModeAndLevel mode(1);
        mode.setCurrentRoomType(2);
        CPlayerInfo* info = nullptr;
        CActor* player = addPlayer(&info);
        // Both conditions have to hold: the current room is of type 2, and exactly one run has
        // been started. At 2 runs isFirstRoomBonus is false in the same room.
        info->mLifetimeStats.setValue(10, 0, 1.0f); // runs_started
        RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
        record.mRewards.push(hashFnv1a("Reward_Heal"));
        record.mRewards.push(hashFnv1a("Reward_Pack"));
        EXPECT_TRUE(mpManager->assignBonusRewards(player, record));
        // Two rewards go in but four entries come out. Heal and Pack have kinds 1 and 11, whose
        // claim types are 12 and 4, and neither appears: the first room writes its own fixed
        // entries, type 3 first and then 17 three times.
        ASSERT_EQ(record.mBonus.mCount, 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(record.mBonus.mItems[i].mClaimType, i == 0 ? 3 : 17) << i;
            EXPECT_EQ(record.mBonus.mItems[i].mCurrencyKind, 4u) << i;
            EXPECT_EQ(record.mBonus.mItems[i].mAmount, 10) << i;
        }
        // A second run is no longer the first.
        info->mLifetimeStats.setValue(10, 0, 2.0f);
        EXPECT_FALSE(RewardHelpers::isFirstRoomBonus(player));
    }
}

TEST_F(RoomRewardsTest, AForcedCurrencyRidesOnLaterRewardsWithoutADraw)
{
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Heal", "", 1});
    Kiv::Testing::addReward(image, {"Reward_Pack", "", 11});
    Kiv::Testing::addReward(image, {"Reward_Power", "", 9});
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    const uint32_t forced = image.record(RewardBalancerLayout::kSize);
    // This is the chance per stack at offset 0, unlike the base at offset 4 used for the bonus
    // chance. The one stack of ArcadeFixer carried below turns it into 1.
    image.f32(forced, 1.0f);
    image.keyed(forced, "RewardBalancer", 0x5c0fb7e7u);
    ASSERT_TRUE(image.load());

    CActor* player = addPlayer();
    CarriedBuffs buffs(player);
    buffs.carry("Buff_PermaUpgrade_Fortune_016_ArcadeFixer");
    RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
    // Kinds 1, 11 and 9 have the claim types 12, 4 and 3. They are all different, so each reward
    // gets its own bonus entry.
    for (const char* reward : {"Reward_Heal", "Reward_Pack", "Reward_Power"})
        record.mRewards.push(hashFnv1a(reward));
    constexpr unsigned kSeed = 31;
    std::srand(kSeed);
    EXPECT_TRUE(mpManager->assignBonusRewards(player, record));
    // The next number shows how far the sequence has moved. The replay below starts from the same
    // seed, skips nine draws and must then produce this same number; an added or dropped draw
    // would shift it.
    const int next = std::rand();
    ASSERT_EQ(record.mBonus.mCount, 3u);
    const uint32_t currency = record.mBonus.mItems[0].mCurrencyKind;
    EXPECT_TRUE(currency == 3 || currency == 4) << currency;
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(record.mBonus.mItems[i].mCurrencyKind, currency) << i;
    // The forced draw and its pick, the first reward's chance draw, then
    // two draws per amount: nine in all.
    std::srand(kSeed);
    for (int i = 0; i < 9; ++i)
        std::rand();
    EXPECT_EQ(std::rand(), next);
}

namespace {

void buildNothing(Kiv::Gameplay::CBuff*) {}

const char* const kClaimBuffs[] = {"Buff_Claim_Old", "Buff_Claim_A", "Buff_Claim_B", "Buff_Claim_C",
                                   "Buff_Perma_Dark", "Buff_Perma_Light", "Buff_Perma_Material"};
// One link per name in kClaimBuffs, by index, each with a build function that adds nothing. A name
// added to that array needs its link here too.
Kiv::Gameplay::BuffDefinitionLink gClaimLinks[] = {
    {kClaimBuffs[0], &buildNothing}, {kClaimBuffs[1], &buildNothing}, {kClaimBuffs[2], &buildNothing},
    {kClaimBuffs[3], &buildNothing}, {kClaimBuffs[4], &buildNothing}, {kClaimBuffs[5], &buildNothing},
    {kClaimBuffs[6], &buildNothing},
};

// The claim buffs, folded into the definitions and loaded.
bool loadClaimBuffs()
{
    // The definitions are folded in before the descriptors are loaded. Both tests that use these
    // buffs for purchases or picks assert the result first, since a grant needs the buff to be
    // known.
    Kiv::Gameplay::foldBuffDefinitions();
    std::vector<Kiv::Testing::TestBuff> descriptors;
    for (const char* name : kClaimBuffs)
        descriptors.push_back({name, 0, 9});
    return Kiv::Testing::loadBuffDescriptors(descriptors);
}

// The actions a purchase executes, by name, in order.
class PurchaseLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // The queue has one observer place, and the destructor empties it. Two observers alive
    // together would displace each other, so a test keeps one per scope. Copying is disabled
    // because the queue holds this object's address.
    PurchaseLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~PurchaseLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    PurchaseLog(const PurchaseLog&) = delete;
    PurchaseLog& operator=(const PurchaseLog&) = delete;

    // Turns the actions of interest into short lines and drops the others, so a whole purchase can
    // be compared as one list, order included. Deltas are cut to whole numbers.
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mLines.push_back("buff " + nameOf(a->mBuffHash));
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            mLines.push_back("stat " + std::to_string(a->mAttribute) + " " + std::to_string(int(a->mDelta)));
        else if (dynamic_cast<const ActionPermaUpgradePurchased*>(&action))
            mLines.push_back("purchased");
        else if (dynamic_cast<const Kiv::Gameplay::ActionSignalBuffEvent*>(&action))
            mLines.push_back("onPurchased");
        else if (dynamic_cast<const ActionSaveGameState*>(&action))
            mLines.push_back("save");
    }
    // A hash cannot be turned back into text, so the names in use here are hashed and compared one
    // by one. An unknown hash is returned as a number, which still shows up in a failed
    // comparison.
    static std::string nameOf(uint32_t hash)
    {
        for (const char* name : kClaimBuffs)
            if (hashFnv1a(name) == hash)
                return name;
        for (const char* name : {"Buff_DragonCoinUpgradeNarrative", "Buff_DreamerCoinUpgradeNarrative"})
            if (hashFnv1a(name) == hash)
                return name;
        return std::to_string(hash);
    }

    std::vector<std::string> mLines;
};

} // namespace

TEST_F(RoomRewardsTest, TwoLevelsGrantEachChoiceAtItsMaximumOrTwoAboveTheReplacedPower)
{
    ASSERT_TRUE(loadClaimBuffs());
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Claim_Old", "Buff_Claim_Old", 2, 0, 3, {7}});
    Kiv::Testing::addReward(image, {"Reward_Claim_Choice", "", 9});
    const std::pair<const char*, int32_t> choices[] = {{"Reward_Claim_A", 5}, {"Reward_Claim_B", 1}, {"Reward_Claim_C", 5}};
    for (const auto& [symbol, maxLevel] : choices) {
        const std::string buff = std::string("Buff_Claim_") + (symbol + std::strlen("Reward_Claim_"));
        Kiv::Testing::TestReward reward{symbol, buff, 2, 0, 3};
        // "Reward_Claim_" has 13 characters, so index 13 is the letter that tells the choices
        // apart. Only choice C shares the number 7 with Reward_Claim_Old, and that makes C replace
        // it.
        if (maxLevel == 5 && symbol[13] == 'C')
            reward.replaced = {7};
        const uint32_t at = Kiv::Testing::addReward(image, reward);
        image.i32(at + PurchaseLayout::kRewardMaxLevel, maxLevel);
    }
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        uint8_t twoLevels;
        const char* buff;
        uint32_t level;
    };
    // The new level is the replaced power's level plus one or two, limited by the choice's own
    // maximum. A replaces nothing: 0 + 2 = 2. B stops at its maximum of 1. C replaces the old
    // power at level 2: 2 + 2 = 4, or 2 + 1 = 3 without two levels.
    const Case cases[] = {
        {"two levels, nothing replaced", 1, "Buff_Claim_A", 2},
        {"two levels above the maximum", 1, "Buff_Claim_B", 1},
        {"two levels above the replaced power's 2", 1, "Buff_Claim_C", 4},
        {"one level", 0, "Buff_Claim_A", 1},
        {"one level above the replaced power's 2", 0, "Buff_Claim_C", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* player = addPlayer();
        // addPlayer gives neither of these components. The buff set is where the granted power and
        // its stacks are read from afterwards.
        Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
        Kiv::Gameplay::createComponent(player, CSolvaneTagManager::sTypeIndex);
        const RewardDefinitionView old = RewardDefinitionView::find(hashFnv1a("Reward_Claim_Old"));
        ASSERT_NE(Manager::grantEnhancement(nullptr, player, old.nameHash(), old, hashFnv1a("Reward_Claim_Old"), 2, 0),
                  nullptr);
        RoomRewardsData offer = Manager::freshRecord(Manager::kSourceRoom);
        // The kind-9 reward has to be among the main rewards. Without it the power choices behind
        // the offer open nothing, as RepeatedPicksRaiseThePowerOnce checks.
        offer.mRewards.push(hashFnv1a("Reward_Claim_Choice"));
        for (const auto& choice : choices)
            offer.mPowerChoices.push(hashFnv1a(choice.first));
        offer.mTwoLevels = c.twoLevels;
        mpManager->mOffers[Manager::playerKey(player)] = offer;
        // The pick is named by the hash of its buff, while the offer lists choices by reward
        // symbol; the manager has to match one with the other.
        mpManager->choosePowerChoice(player, hashFnv1a(c.buff));
        const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player);
        EXPECT_EQ(buffs->getStacks(hashFnv1a(c.buff)), c.level);
    }
}

TEST_F(RoomRewardsTest, PermanentUpgradesPayThenApplyAnnounceAndSave)
{
    ASSERT_TRUE(loadClaimBuffs());
    DesignImage image;
    struct Upgrade {
        const char* symbol;
        const char* buff;
        int32_t cost;
        int32_t light;
        int32_t material;
        int32_t required;
    };
    const Upgrade upgrades[] = {
        {"Perma_Dark", "Buff_Perma_Dark", 10, 0, 21, 0},
        {"Perma_Light", "Buff_Perma_Light", 5, 1, 21, 0},
        {"Perma_Material", "Buff_Perma_Material", 1, 0, 2, 3}, // 3 shadow tokens
        {"Perma_Unknown", "Buff_Perma_Nowhere", 1, 0, 21, 0},  // a buff no list holds
        {"Perma_Nameless", "", 1, 0, 21, 0},
    };
    for (const Upgrade& u : upgrades) {
        const uint32_t at = image.record(PermaUpgradeLayout::kSize);
        if (*u.buff)
            image.text(at + PermaUpgradeLayout::kBuffName, u.buff);
        image.i32(at + PermaUpgradeLayout::kCurrencyState, u.light);
        // Each upgrade gets exactly one level. That is why the second purchase of Perma_Dark is
        // already past the last level.
        const uint32_t level = image.record(PermanentUpgradeLevelLayout::kSize);
        image.i32(level + PurchaseLayout::kLevelCost, u.cost);
        image.i32(level + PurchaseLayout::kLevelMaterial, u.material);
        image.i32(level + PurchaseLayout::kLevelRequired, u.required);
        image.list(at + PurchaseLayout::kPermaUpgradeLevels, {level});
        image.symbol(at, "PermaUpgrade", u.symbol);
    }
    ASSERT_TRUE(image.load());

    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(player, 0, 0); // the save point's player
    // 100 dark coins cover every dark price in the table, so a refused dark purchase is never
    // about coins. The 5 light coins are exactly the price of Perma_Light.
    info->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, 100.0f);
    info->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 5.0f);

    struct Case {
        const char* name;
        const char* upgrade;
        std::vector<std::string> lines;
        float spentDark;
        float spentLight;
    };
    const std::vector<std::string> none;
    // The player is shared, so the spent columns are running totals: dark stays at 10 after the
    // first purchase. Within a purchase the payment comes first, then the narrative buff of the
    // currency, the upgrade's buff, the two announcements and the save last, so that the saved
    // state includes both the payment and the upgrade.
    const Case cases[] = {
        {"the first level in dark coins",
         "Perma_Dark",
         {"stat 3 10", "buff Buff_DragonCoinUpgradeNarrative", "buff Buff_Perma_Dark", "purchased", "onPurchased",
          "save"},
         10.0f,
         0.0f},
        {"past the last level", "Perma_Dark", none, 10.0f, 0.0f},
        {"in light coins",
         "Perma_Light",
         {"stat 5 5", "buff Buff_DreamerCoinUpgradeNarrative", "buff Buff_Perma_Light", "purchased", "onPurchased",
          "save"},
         10.0f,
         5.0f},
        {"a material missing", "Perma_Material", none, 10.0f, 5.0f},
        // Nothing to give: nothing is paid (again and again).
        {"a buff that is not there", "Perma_Unknown", none, 10.0f, 5.0f},
        {"no buff at all", "Perma_Nameless", none, 10.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseLog log;
        mpManager->buyPermaUpgrade(player, hashFnv1a(c.upgrade));
        // An empty list means more than no payment: a refused purchase must not announce or save
        // anything either. Whether the upgrade can be given is thus settled before the first
        // action.
        EXPECT_EQ(log.mLines, c.lines);
        EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(StatAttribute::SpentDarkCoins, 0), c.spentDark);
        EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(StatAttribute::SpentLightCoins, 0), c.spentLight);
    }
    EXPECT_EQ(RewardHelpers::permaUpgradeLevel(player, hashFnv1a("Perma_Dark")), 1);
    EXPECT_EQ(RewardHelpers::permaUpgradeLevel(player, hashFnv1a("Perma_Material")), 0);
    // The bought level is kept: its buff has no time limit.
    const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player);
    const Kiv::Gameplay::CBuff* level = buffs ? buffs->findByTag(hashFnv1a("Buff_Perma_Dark"), 0) : nullptr;
    ASSERT_NE(level, nullptr);
    EXPECT_LT(level->getDuration(), 0.0f);
}

namespace {

// Counts the bonus-currency notices executed.
class BonusNotices : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Takes the same single observer place as PurchaseLog, with the same consequence: one at a
    // time, released by the destructor.
    BonusNotices() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~BonusNotices() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    BonusNotices(const BonusNotices&) = delete;
    BonusNotices& operator=(const BonusNotices&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        mCount += dynamic_cast<const ActionBonusRewards*>(&action) != nullptr;
    }
    size_t mCount = 0;
};

} // namespace

TEST_F(RoomRewardsTest, ARoomConvertedToABonusRoomSendsNoBonusCurrency)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    // Without a game mode the fallback balancer serves: bonus room chance 100.
    const uint32_t balancer = image.record(RewardBalancerLayout::kSize);
    image.i32(balancer + RewardBalancerLayout::valueOffset(RewardBalancerLayout::kBonusRoomChance), 100);
    image.symbol(balancer, "RewardBalancer", RewardHelpers::kFallbackBalancer);
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    ASSERT_TRUE(image.load());

    struct Case {
        const char* name;
        uint8_t noConversion;
        uint32_t first;
        size_t notices;
    };
    // The current room offers kind 2 (the default room).
    const Case cases[] = {
        {"converted", 0, Manager::kBonusRoomReward, 0},
        {"conversion turned off", 1, Manager::kPowerChoiceReward, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* player = addPlayer();
        BonusNotices notices;
        // Called directly, so each case rolls without the cache being consulted. The second
        // argument set to 1 switches the conversion off.
        mpManager->rollRoomRewards(player, c.noConversion);
        const RoomRewardsData* offer = mpManager->cachedOffer(player);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->mRewards.mItems[0], c.first);
        // The converted offer still has bonus entries in its record. Only the notice is held back,
        // so the record's bonus count does not tell whether the player was shown anything.
        EXPECT_NE(offer->mBonus.mCount, 0u);
        EXPECT_EQ(notices.mCount, c.notices);
    }
}

// The bonus currency of a cached room offer is shown again with the offer:
// a reopened screen asks again and must see what it saw the first time.
TEST_F(RoomRewardsTest, ACachedRoomOfferShowsItsBonusCurrencyAgain)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    image.f32(chance + 4, 1.0f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    ASSERT_TRUE(image.load());

    CActor* player = addPlayer();
    BonusNotices notices;
    mpManager->requestRewards(player, Manager::kSourceRoom, 1);
    ASSERT_EQ(notices.mCount, 1u);
    const RoomRewardsData* offer = mpManager->cachedOffer(player);
    ASSERT_NE(offer, nullptr);
    const uint64_t roll = offer->mRollId;
    // Same source as before, so this takes the cached path: the roll id stays, and the second
    // notice comes from showing the offer again, not from a new roll.
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mRollId, roll);
    EXPECT_EQ(notices.mCount, 2u);
}

// A bonus rides on one main reward and is paid once: claiming its claim
// type again (a doubled pick, a repeated request from a peer) pays nothing
// more.
TEST_F(RoomRewardsTest, ABonusIsPaidOnceWhateverHowOftenItsClaimTypeIsClaimed)
{
    CActor* player = addPlayer();
    RoomRewardsData offer = Manager::freshRecord(Manager::kSourceRoom);
    // The three values are claim type, currency kind and amount. Claim type 3 pays 12 of currency
    // 4, which are dark coins, and claim type 7 pays 5 of currency 13, which are light coins.
    offer.mBonus.push({3, 4, 12});
    offer.mBonus.push({7, 13, 5});
    mpManager->mOffers[Manager::playerKey(player)] = offer;

    Kiv::Solvane::Testing::AppliedBuffs applied;
    // Six claims, alternating between the two types, must lead to two applied buffs. The last
    // argument names no pick, so the bonus is paid on the claim type alone.
    for (int i = 0; i < 3; ++i) {
        mpManager->claim(player, 3, 0, 0);
        mpManager->claim(player, 7, 0, 0);
    }
    ASSERT_EQ(applied.mApplies.size(), 2u);
    EXPECT_EQ(applied.mApplies[0].mBuffHash, hashFnv1a("Buff_Currency_Gained_DarkCoins_FromRewardBonus"));
    EXPECT_EQ(applied.mApplies[0].mIntParam1, 12);
    EXPECT_EQ(applied.mApplies[1].mBuffHash, hashFnv1a("Buff_Currency_Gained_LightCoins_FromRewardBonus"));
    EXPECT_EQ(applied.mApplies[1].mIntParam1, 5);
}

// Items (claim types 9 to 12) come from the player's offer: each main slot
// is applied once, and a buff the offer does not hold is never applied.
TEST_F(RoomRewardsTest, ItemsAreAppliedOncePerSlotOfTheOffer)
{
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_Heal", "Buff_Heal", 1});
    Kiv::Testing::addReward(image, {"Reward_Scrap", "Buff_Scrap", 3});
    ASSERT_TRUE(image.load());
    CActor* player = addPlayer();
    CActor* stranger = addPlayer();
    RoomRewardsData offer = Manager::freshRecord(Manager::kSourceShop);
    offer.mRewards.push(hashFnv1a("Reward_Heal"));
    offer.mRewards.push(hashFnv1a("Reward_Scrap"));
    // The same reward sits in slots 0 and 2, so Buff_Heal can be taken twice but not a third time.
    // A check by buff alone, without the slot, would stop it after the first.
    offer.mRewards.push(hashFnv1a("Reward_Heal"));
    offer.mRewards.padTo4();
    mpManager->mOffers[Manager::playerKey(player)] = offer;

    struct Claim {
        CActor* who;
        uint8_t type;
        const char* buff;
        size_t applied; // applies counted so far
    };
    // Types 8 and 13 lie just outside the range. The stranger holds no offer, and
    // Buff_Invulnerable is not in the player's. After that Heal uses slot 0, then slot 2, then
    // finds none left; Scrap uses slot 1 once. The totals go 0, 0, 0, 0, 1, 2, 2, 3, 3.
    const Claim claims[] = {
        {player, 8, "Buff_Heal", 0},       {player, 13, "Buff_Heal", 0},  {stranger, 12, "Buff_Heal", 0},
        {player, 12, "Buff_Invulnerable", 0}, {player, 12, "Buff_Heal", 1}, {player, 12, "Buff_Heal", 2},
        {player, 12, "Buff_Heal", 2},      {player, 9, "Buff_Scrap", 3},  {player, 9, "Buff_Scrap", 3},
    };
    Kiv::Solvane::Testing::AppliedBuffs applied;
    for (const Claim& c : claims) {
        SCOPED_TRACE(std::string(c.buff) + " type " + std::to_string(c.type));
        mpManager->applyPurchasedItem(c.who, c.type, hashFnv1a(c.buff));
        EXPECT_EQ(applied.mApplies.size(), c.applied);
    }
    ASSERT_EQ(applied.mApplies.size(), 3u);
    EXPECT_EQ(applied.mApplies[0].mBuffHash, hashFnv1a("Buff_Heal"));
    EXPECT_EQ(applied.mApplies[2].mBuffHash, hashFnv1a("Buff_Scrap"));
    // One bit per main slot: slots 0, 1 and 2 give 1 + 2 + 4 = 7.
    EXPECT_EQ(mpManager->cachedOffer(player)->mItemsTaken, 0x7);
}

// Repeated claims of one pick (a peer sending its claim again) raise the
// power once: one pick per fill of a choice list, one grant per main slot.
TEST_F(RoomRewardsTest, RepeatedPicksRaiseThePowerOnce)
{
    ASSERT_TRUE(loadClaimBuffs());
    DesignImage image;
    for (const char* symbol : {"Reward_Claim_A", "Reward_Claim_B"}) {
        const std::string buff = std::string("Buff_Claim_") + (symbol + std::strlen("Reward_Claim_"));
        const uint32_t at = Kiv::Testing::addReward(image, {symbol, buff, 2, 0, 3});
        image.i32(at + PurchaseLayout::kRewardMaxLevel, 5);
    }
    Kiv::Testing::addReward(image, {"Reward_Claim_Choice", "", 9});
    Kiv::Testing::addReward(image, {"Reward_Claim_Pack", "", 11});
    Kiv::Testing::addReward(image, {"Reward_Claim_Scrap", "", 3});
    ASSERT_TRUE(image.load());

    CActor* player = addPlayer();
    Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
    Kiv::Gameplay::createComponent(player, CSolvaneTagManager::sTypeIndex);
    const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player);
    const uint32_t a = hashFnv1a("Buff_Claim_A");
    const uint32_t b = hashFnv1a("Buff_Claim_B");
    // Choices behind an offer that holds neither a power choice nor an
    // upgrade pack (rerolled into it) give nothing.
    RoomRewardsData scrapOnly = Manager::freshRecord(Manager::kSourceRoom);
    scrapOnly.mRewards.push(hashFnv1a("Reward_Claim_Scrap"));
    scrapOnly.mPowerChoices.push(hashFnv1a("Reward_Claim_A"));
    scrapOnly.mUpgradeChoices.push(hashFnv1a("Reward_Claim_A"));
    mpManager->mOffers[Manager::playerKey(player)] = scrapOnly;
    // Claim type 3 picks from the power choices, 4 from the upgrade choices and 7 from the main
    // slots. The last argument carries the buff's hash through a signed integer, which keeps its
    // 32 bits.
    mpManager->claim(player, 3, 0, int32_t(a));
    mpManager->claim(player, 4, 0, int32_t(a));
    EXPECT_EQ(buffs->getStacks(a), 0u);

    RoomRewardsData offer = Manager::freshRecord(Manager::kSourceRoom);
    offer.mPowerChoices.push(hashFnv1a("Reward_Claim_A"));
    offer.mPowerChoices.push(hashFnv1a("Reward_Claim_B"));
    offer.mUpgradeChoices.push(hashFnv1a("Reward_Claim_A"));
    // Slots 0 and 1 hold the same reward for the main-slot claims. The choice and the pack in
    // slots 2 and 3 are there to open the two choice lists; without them the claims would give
    // nothing.
    offer.mRewards.push(hashFnv1a("Reward_Claim_B"));
    offer.mRewards.push(hashFnv1a("Reward_Claim_B"));
    offer.mRewards.push(hashFnv1a("Reward_Claim_Choice"));
    offer.mRewards.push(hashFnv1a("Reward_Claim_Pack"));
    mpManager->mOffers[Manager::playerKey(player)] = offer;

    // The power choice: the first pick counts, a second one (of any
    // choice) does not.
    mpManager->claim(player, 3, 0, int32_t(a));
    mpManager->claim(player, 3, 0, int32_t(a));
    mpManager->claim(player, 3, 0, int32_t(b));
    EXPECT_EQ(buffs->getStacks(a), 1u);
    EXPECT_EQ(buffs->getStacks(b), 0u);
    // The upgrade choice raises the owned power by one, once.
    mpManager->claim(player, 4, 0, int32_t(a));
    mpManager->claim(player, 4, 0, int32_t(a));
    EXPECT_EQ(buffs->getStacks(a), 2u);
    // Two main slots offer the same reward: two grants, no third.
    for (int i = 0; i < 3; ++i)
        mpManager->claim(player, 7, 0, int32_t(b));
    EXPECT_EQ(buffs->getStacks(b), 2u);
    // Only the two main slots are marked, 1 + 2 = 3. Picks from the choice lists are kept apart,
    // in mChoicesTaken.
    EXPECT_EQ(mpManager->cachedOffer(player)->mItemsTaken, 0x3);

    // A reroll fills the lists anew: they may be picked again.
    mpManager->rerollPowerChoices(player, 0, 0);
    mpManager->rerollUpgradeChoices(player, 0);
    EXPECT_EQ(mpManager->cachedOffer(player)->mChoicesTaken, 0);
}

// A free reroll of a choice list (the second selection of a doubled slot)
// is granted once per list and offer; a peer asking again gets nothing.
TEST_F(RoomRewardsTest, AFreeChoiceRerollIsGrantedOncePerListAndOffer)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    ASSERT_TRUE(image.load());
    CActor* player = addPlayer();
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    ASSERT_NE(mpManager->cachedOffer(player), nullptr);

    struct Case {
        uint8_t kind;
        bool rerolled;
    };
    // Kind 2 rerolls the power choices and kind 5 the upgrade choices. Each list has its own free
    // reroll, and the last row shows that using the one for kind 5 does not bring back the one for
    // kind 2.
    const Case cases[] = {{2, true}, {2, false}, {5, true}, {5, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind));
        // Both marks are set by hand before each attempt. A refilled list clears its own mark, so
        // a cleared bit shows that the reroll took place even if the new choices equal the old
        // ones.
        mpManager->cachedOffer(player)->mChoicesTaken = kPowerChoiceTaken | kUpgradeChoiceTaken;
        ActionRerollRewards(ActorRef(player), c.kind, 1).execute(false);
        const uint8_t list = c.kind == 2 ? kPowerChoiceTaken : kUpgradeChoiceTaken;
        // A reroll fills the list anew, which lets it be picked from again.
        EXPECT_EQ((mpManager->cachedOffer(player)->mChoicesTaken & list) == 0, c.rerolled);
    }
    // A new offer brings its own free rerolls.
    ActionRerollRewards(ActorRef(player), 0, 1).execute(false);
    // The free reroll of the whole offer just before this made a new offer, so the free reroll of
    // kind 2 that was used up above is available again.
    mpManager->cachedOffer(player)->mChoicesTaken = kPowerChoiceTaken;
    ActionRerollRewards(ActorRef(player), 2, 1).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player)->mChoicesTaken & kPowerChoiceTaken, 0);
}

// A free reroll of the whole offer is granted once per offer, for the
// host's own player too: the offer it makes carries the mark, so free
// rerolls do not chain; an offer bought with a die is a new offer; without
// an offer there is nothing to reroll.
TEST_F(RoomRewardsTest, AFreeWholeOfferRerollIsGrantedOncePerOffer)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    ASSERT_NE(mpManager->cachedOffer(player), nullptr);

    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t free;
        bool rerolled;
    };
    // The rows build on one another and must run in this order. The free one is used up in row 1,
    // rows 2 and 3 are refused whichever source they name, row 4 pays with the only die and gets
    // an offer without the mark, and row 5 can use that offer's free reroll.
    const Case cases[] = {
        {"the first free reroll", 0, 1, true},
        {"a second one", 0, 1, false},
        {"a free shop reroll of the same offer", 1, 1, false},
        {"a reroll for the die", 0, 0, true},
        {"a free reroll of the bought offer", 0, 1, true},
        {"and again", 0, 1, false},
    };
    info->mRunStats.setValue(29, 0, 1.0f); // one lucky die
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t roll = mpManager->cachedOffer(player)->mRollId;
        ActionRerollRewards(ActorRef(player), c.kind, c.free).execute(false);
        ASSERT_NE(mpManager->cachedOffer(player), nullptr);
        EXPECT_EQ(mpManager->cachedOffer(player)->mRollId != roll, c.rerolled);
    }
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 1.0f) << "only the paid reroll took the die";

    // A free reroll differs from a request here: requestRewards would make an offer for a player
    // who has none, while the reroll leaves the cache empty.
    mpManager->forgetRewards(player);
    ActionRerollRewards(ActorRef(player), 0, 1).execute(false);
    EXPECT_EQ(mpManager->cachedOffer(player), nullptr) << "no offer, nothing rerolled";
}

// A die is spent only on a reroll that changes something: a kind no reroll
// knows, or the choice lists of an offer the player does not hold, keep it.
TEST_F(RoomRewardsTest, ARerollThatChangesNothingKeepsTheDie)
{
    DesignImage image;
    addKeyedReward(image, Manager::kPowerChoiceReward, 9);
    Kiv::Testing::addReward(image, {"Reward_Scrap", "Buff_Scrap", 3});
    ASSERT_TRUE(image.load());
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    info->mRunStats.setValue(29, 0, 1.0f); // one lucky die
    // The player has a die but no offer. The kinds for a whole offer, 0 and 1, are left out, since
    // the point is that the die stays unspent when there is no choice list to refill.
    for (uint8_t kind : {2, 3, 4, 5, 9})
        ActionRerollRewards(ActorRef(player), kind, 0).execute(false);
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 0.0f);
    EXPECT_EQ(mpManager->cachedOffer(player), nullptr);

    // An offer of scrap alone: its choices open nothing, nothing to pay for.
    RoomRewardsData scrap = Manager::freshRecord(Manager::kSourceRoom);
    scrap.mRewards.push(hashFnv1a("Reward_Scrap"));
    mpManager->mOffers[Manager::playerKey(player)] = scrap;
    for (uint8_t kind : {2, 3, 5})
        ActionRerollRewards(ActorRef(player), kind, 0).execute(false);
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 0.0f);

    // The offer of a power choice: its power choices reroll for the die.
    mpManager->forgetRewards(player);
    mpManager->requestRewards(player, Manager::kSourceRoom, 0);
    // Without data for the slots the request falls back to the power choice. The check makes sure
    // the paid reroll below has a list it can refill.
    ASSERT_EQ(mpManager->cachedOffer(player)->mRewards.mItems[0], Manager::kPowerChoiceReward);
    ActionRerollRewards(ActorRef(player), 2, 0).execute(false);
    EXPECT_FLOAT_EQ(info->mRunStats.getValue(30, 0), 1.0f);
}

TEST_F(RoomRewardsTest, MissingPlayersAndRecordsAreSkipped)
{
    // Nothing in the data and no player: offers fall back, claims and
    // purchases do nothing.
    RoomRewardsData record = Manager::freshRecord(Manager::kSourceRoom);
    // Called with no player and with the manager's own room slots. The record stays at 0 rewards
    // because the fallback to a power choice and the padding belong to the request, not to this
    // step.
    mpManager->buildRewardBuckets(nullptr, mpManager->mRoomSlotSymbols, record);
    EXPECT_EQ(record.mRewards.mCount, 0u);
    mpManager->requestRewards(nullptr, Manager::kSourceShop, 0);
    mpManager->claim(nullptr, 8, 0, 0x1234);
    mpManager->buyArtifact(nullptr, 0x1234);
    mpManager->rerollChoices(nullptr, 2, 1);
    CActor* player = addPlayer();
    mpManager->buyPermaUpgrade(player, 0x1234);
    mpManager->choosePowerChoice(player, 0x1234);
    mpManager->rerollUpgradeChoices(player, 1);
    EXPECT_EQ(mpManager->cachedOffer(player), nullptr);
    // A cost of -1 means there is no such level. payDarkCoins refuses a negative price, so an
    // unknown upgrade cannot be bought even if a caller passes the value straight on.
    EXPECT_EQ(RewardHelpers::permaUpgradeCost(0x1234, 1), -1);
    EXPECT_EQ(RewardHelpers::artifactLevel(player, 0x1234), 0);
}

TEST_F(RoomRewardsTest, ArtifactsSeenAreMarkedOnceInTheLifetimeSet)
{
    CPlayerInfo* info = nullptr;
    CActor* player = addPlayer(&info);
    struct Case {
        const char* name;
        uint32_t artifact;
        uint8_t seen;
        float before; // < 0: absent
        float after;
    };
    // The stored value only ever rises: an entry of 1 stays 1 when marked with 0, and an absent
    // one takes the value given. Each row has its own artifact id, so the rows do not affect one
    // another.
    const Case cases[] = {
        {"seen 1 on an absent entry", 0xa1, 1, -1.0f, 1.0f},
        {"seen 0 on an absent entry", 0xa2, 0, -1.0f, 0.0f},
        {"seen 1 on an entry of 0", 0xa3, 1, 0.0f, 1.0f},
        {"seen 1 on an entry of 1", 0xa4, 1, 1.0f, 1.0f},
        {"seen 0 on an entry of 1", 0xa5, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before >= 0.0f)
            info->mLifetimeStats.setValue(265, c.artifact, c.before);
        ActionMarkArtifactSeen(ActorRef(player), c.artifact, c.seen).execute(false);
        EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(265, c.artifact), c.after);
        // The run stats must stay untouched. A seen mark placed there would not be part of the
        // lifetime set that the test reads.
        EXPECT_FLOAT_EQ(info->mRunStats.getValue(265, c.artifact), 0.0f);
    }
    // A seen-0 mark makes the artifact known (and unseen).
    bool known = false;
    // getValue cannot settle this, as it returns 0 both for an absent entry and for one holding 0.
    // The list of keys tells the two apart.
    for (uint32_t key : info->mLifetimeStats.contextKeys(265))
        known = known || key == 0xa2;
    EXPECT_TRUE(known);
}

TEST_F(RoomRewardsTest, AnArtifactInventoryIsKeptByIdWithTheLaterCount)
{
    auto* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    // Braces are needed: with parentheses the line would declare a function named inventory that
    // takes an ActorRef.
    ActionSetArtifactInventory inventory{ActorRef(bare)};
    // Id 0x30 comes twice, with 1 and then 5, and the later count is kept. A count of 0 is kept as
    // well instead of dropping the id. The ids are out of order on purpose, as the result must be
    // sorted.
    const std::pair<uint32_t, uint8_t> entries[] = {{0x30, 1}, {0x10, 2}, {0x30, 5}, {0x20, 0}};
    for (const auto& [id, count] : entries) {
        inventory.mValues32.add(id);
        inventory.mValues8.add(count);
    }
    inventory.mValues32.add(0x40); // no count: past the shorter list
    inventory.execute(false);
    // The actor had no CPlayerInfo: the inventory made one.
    const CPlayerInfo* info = PlayerInfo::find(bare);
    ASSERT_NE(info, nullptr);
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {{0x10, 2}, {0x20, 0}, {0x30, 5}};
    // Ids and counts are parallel lists in which index i belongs together, so both lengths have to
    // match before the pairs are compared.
    ASSERT_EQ(info->mArtifactIds.count(), expected.size());
    ASSERT_EQ(info->mArtifactCounts.count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(info->mArtifactIds[i], expected[i].first) << i;
        EXPECT_EQ(info->mArtifactCounts[i], expected[i].second) << i;
    }
}

// A currency buff grants its integer parameter: the dark coins of a reward
// travel there, one stack, not as a float value the buff never reads.
TEST_F(RoomRewardsTest, DarkCoinGrantsCarryTheAmountAsTheCurrencyBuffsIntegerParameter)
{
    CActor* player = addPlayer();
    struct Case {
        bool fromBonus;
        const char* buff;
    };
    for (const Case& c : {Case{false, "Buff_Currency_Gained_DarkCoins_FromRewards"},
                          Case{true, "Buff_Currency_Gained_DarkCoins_FromRewardBonus"}}) {
        SCOPED_TRACE(c.buff);
        // Created anew for each case, so the count of one covers only the two grants that follow
        // it.
        Kiv::Solvane::Testing::AppliedBuffs applied;
        mpManager->grantDarkCoins(player, 7, c.fromBonus);
        mpManager->grantDarkCoins(player, 0, c.fromBonus); // nothing to grant
        ASSERT_EQ(applied.mApplies.size(), 1u);
        const Kiv::Gameplay::ActionApplyBuff& apply = applied.mApplies[0];
        EXPECT_EQ(apply.mBuffHash, Kiv::Base::hashFnv1a(c.buff));
        EXPECT_EQ(apply.mIntParam1, 7);
        EXPECT_EQ(apply.mStacks, 1);
        EXPECT_FLOAT_EQ(apply.mFloatParam1, 0.0f);
    }
}
