// The arena's shop room on the enemy stage with player heroes: the income
// paid once over many ticks, the narrative once per level, the vote asked
// for once at a time, the re-roll of the choices, and the tidy-up when the
// players leave.
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Vote.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::give;
using Testing::StageSteps::holds;

// The stage time one frame advances, and the unit the tests count in: 0.5 seconds are 10 frames
// and 5 seconds are 100. The vote tests add the same value to their own clock for a frame they
// run, so the two must change together.
constexpr float kDelta = 0.05f;

// Lists by name the buffs the stage is to have. The two loops take the income buffs and the
// currency definitions from the tables the game code itself declares, so a row added there reaches
// the stage without an edit here; the four fixed names have to be kept by hand.
StageOptions shopStage(uint32_t heroes)
{
    StageOptions options;
    options.mHeroes = heroes;
    options.mbHeroPlayers = true;
    options.mbShippedProps = true;
    options.mBuffs = {"Buff_Vonnel", "Buff_Arena_GiveAllMetaTags", "Buff_Arena_FlexHex_Visuals",
                      ArenaShop::kGallwickVisuals};
    for (const ArenaCore::Income& row : ArenaCore::kIncomes)
        options.mBuffs.push_back(row.mpBuff);
    for (const char* name : Currency::definitionNames())
        options.mBuffs.push_back(name);
    return options;
}

// A fixture whose stage is built late: mpStage stays null until a test calls build() with its
// number of heroes. The helpers that run frames or read a hero dereference it unchecked, so
// build() comes first, under an ASSERT that ends the test when the stage is not ready.
class ArenaShopRoom : public ::testing::Test {
protected:
    // Types are registered and both roles set before a test can build its stage. The roles are set
    // through free functions and so outlive the fixture, which is why the destructor clears both.
    ArenaShopRoom() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
    }
    // Undoes what the fixture left outside itself, in order: the narrative flag while the stage
    // still stands, then the stage, then the local player that pointed at one of its heroes, and
    // the roles last, so the stage is torn down under the roles it ran with. A narrative flag left
    // at 1 would spoil a later test that expects the narrative to be asked for.
    ~ArenaShopRoom() override
    {
        LevelVariables::setInt(ArenaShop::kRogueVar_FlexHexNarrativePlayed, 0);
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // Needs at least one hero, because hero 0 becomes the local player. Returns false before
    // touching a hero or the level when the stage is not ready.
    bool build(uint32_t heroes)
    {
        mpStage = std::make_unique<Stage>(shopStage(heroes));
        if (!mpStage->ready())
            return false;
        ActorHelpers::setLocalPlayerActor(mpStage->hero(0), 0, 0);
        for (CActor* hero : mpStage->heroes())
            give(hero, "Buff_Vonnel");
        // The choices' three places.
        CLocatorSet* locators = CLevel::findLive()->getLocatorSet();
        // Writes an identity rotation with the translation in elements 12 to 14: x is -3, 0 and 3
        // for i of 0, 1 and 2, with z at 6. The names differ by adding i to one hash, while the
        // shared alias is what makes the three a group the shop can look up.
        for (uint32_t i = 0; i < 3; ++i) {
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[12] = -3.0f + 3.0f * float(i);
            at.m[14] = 6.0f;
            const uint32_t name = hashFnv1a("ShopChoice") + i;
            locators->setLocator(name, at, 0, true);
            locators->addAlias(name, ArenaShop::ArenaLocatorGroup_FlexHexChoices);
        }
        // Two frames pass before a test starts its logic, so the stage has already ticked with its
        // buffs and locators in place.
        run(2);
        return true;
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds to the nearest frame instead of cutting off, so a quotient that falls just under a
    // whole number, such as 9.9999 for 0.5 / 0.05, still gives 10 frames.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // Hangs a new level logic under the live level and starts the one whose hashed name is given.
    // A non-null result proves that the component was made, not that the name was found, so the
    // tests go on to check what the logic did.
    static CLevelLogic* start(const char* name)
    {
        auto* logic = componentAs<CLevelLogic>(createComponent(CLevel::findLive(), CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(name));
        return logic;
    }
    // Fires the event with default arguments at the level's logics, then flushes the action queue,
    // so actions queued in answer are applied before the caller looks at the result or runs a
    // frame.
    static void raise(uint32_t event)
    {
        LevelEventArgs arguments;
        CLevelLogic::fireOnAll(event, &arguments);
        ActionQueue::flush();
    }
    // Counts the entries that still resolve to an actor, because a set's own count can include
    // empty slots. A set that does not exist counts as 0, the same as an empty one.
    static uint32_t tracked(uint32_t set)
    {
        CActorSet* actors = findTrackedSet(set);
        uint32_t count = 0;
        for (uint32_t i = 0; actors && i < actors->getCount(); ++i)
            count += actors->get(i) != nullptr;
        return count;
    }
    // Gives -1 for a hero without player info, which keeps a missing component apart from a stat
    // that was never paid and reads 0.
    float runStat(uint32_t hero, uint32_t stat) const
    {
        const auto* info = findChild<CPlayerInfo>(mpStage->hero(hero));
        return info ? info->mRunStats.getValue(stat, 0) : -1.0f;
    }

    // Declared ahead of the stage, so it is constructed first and destroyed last: the stage lives
    // wholly inside the scoped timebase.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
};

// Runs 100 frames, far more than one payment needs. The sums are compared exactly, so an income
// paid again on a later tick would overshoot 1500 coins or 5 dice and fail, for the second hero as
// well as the first.
TEST_F(ArenaShopRoom, TheIncomeIsPaidOnceOverManyTicksAndTheShopRunsOnce)
{
    ASSERT_TRUE(build(2));
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    runFor(5.0f);
    for (uint32_t hero = 0; hero < 2; ++hero) {
        SCOPED_TRACE(hero);
        EXPECT_EQ(runStat(hero, Currency::Stat::kCoins), 1500.0f);
        EXPECT_EQ(runStat(hero, ArenaCore::kStatLuckyDice), 5.0f);
        EXPECT_TRUE(holds(mpStage->hero(hero), "Buff_Arena_GiveAllMetaTags"));
    }
    // The search result is a bool added as 0 or 1, so this counts messages holding the text, not
    // occurrences within one message.
    size_t shopRuns = 0;
    for (const auto& message : log.messages())
        shopRuns += message.text.find("[ArenaLL] Shop Logic") != std::string::npos;
    EXPECT_EQ(shopRuns, 1u);
    EXPECT_EQ(tracked(ArenaShop::kChoicesSet), 3u);
}

// The stage's host has a remote peer: an online game.
TEST_F(ArenaShopRoom, OnlineARequestStartsTheVoteOnlyWhileNoneRunsAndTheNarrativePlaysOncePerLevel)
{
    ASSERT_TRUE(build(1));
    ASSERT_FALSE(ArenaShop::isLocalGame());
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    runFor(1.0f);
    // Holds the log by reference and searches it anew at each call, so a later call also sees the
    // lines written since. The checks below compare such counts before and after an event.
    auto countLines = [&](const char* text) {
        size_t n = 0;
        for (const auto& message : log.messages())
            n += message.text.find(text) != std::string::npos;
        return n;
    };
    // Two heroes ready: the narrative is asked for once; nothing answers, so
    // its no-response event asks for the vote.
    for (int i = 0; i < 2; ++i) {
        // The same hero is announced on both passes. The ready line is therefore expected twice,
        // while the flag set on the way keeps the narrative, and with it the vote request, to one.
        Kiv::Base::gGameEventBus.publish(kEventOnHeroReady, mpStage->hero(0));
        ActionQueue::flush();
        runFor(0.5f);
    }
    EXPECT_EQ(LevelVariables::getInt(ArenaShop::kRogueVar_FlexHexNarrativePlayed, 0), 1);
    EXPECT_EQ(countLines("Hero ready, checking for FlexHex start narrative"), 2u);
    const size_t asked = countLines("Can we starting FlexHex voting countdown?");
    const size_t started = countLines("CFlexHexManager: Starting FlexHex voting countdown");
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(started, 1u);
    // The request started the real countdown, which now runs.
    const int32_t running = LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, 0);
    EXPECT_GE(running, FlexHexVote::kStartSeconds - 1);
    EXPECT_LE(running, FlexHexVote::kStartSeconds);
    // While it runs, a request starts nothing.
    raise(ArenaShop::StartFlexHexCountdown);
    runFor(0.5f);
    // The request line goes up by one while the start line stays put. Together they show that the
    // event did arrive and was turned down, which an unchanged start count alone would not.
    EXPECT_EQ(countLines("Can we starting FlexHex voting countdown?"), asked + 1);
    EXPECT_EQ(countLines("CFlexHexManager: Starting FlexHex voting countdown"), started);
    // Once it is over, the next request starts one.
    LevelVariables::setInt(kScriptVar_FlexHex_VotingTimerCount, 0);
    raise(ArenaShop::StartFlexHexCountdown);
    runFor(0.5f);
    EXPECT_EQ(countLines("CFlexHexManager: Starting FlexHex voting countdown"), started + 1);
}

// Starts the debug logic alone, without the room's shop logic. The zero before the event matters:
// it shows that the three choices come from the re-roll and were not there already.
TEST_F(ArenaShopRoom, AReRollBeforeTheShopLogicSpawnsThreeChoices)
{
    ASSERT_TRUE(build(1));
    ASSERT_NE(start(ArenaShop::kDebugName), nullptr);
    run(1);
    EXPECT_EQ(tracked(ArenaShop::kChoicesSet), 0u);
    raise(ArenaShop::Arena_RerollFlexHexPacks);
    run(2);
    EXPECT_EQ(tracked(ArenaShop::kChoicesSet), 3u);
    // Again: the three are replaced, not added to.
    raise(ArenaShop::Arena_RerollFlexHexPacks);
    run(2);
    EXPECT_EQ(tracked(ArenaShop::kChoicesSet), 3u);
}

// The effect blocks a buff on the actor holds, by the buff's name.
std::vector<const BB_PlayPfx*> effectBlocks(CActor* actor, const char* buff)
{
    std::vector<const BB_PlayPfx*> found;
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    for (const CBuff* held = set ? set->mpFirst : nullptr; held; held = held->mpNext) {
        if (!held->getName() || std::strcmp(held->getName(), buff) != 0)
            continue;
        for (const BuffScript* script = held->mpFirstOperation; script; script = script->mpNext)
            for (const BuildingBlock* block = script->mBlocks.mpFirst; block; block = block->mpNext)
                if (const auto* pfx = dynamic_cast<const BB_PlayPfx*>(block))
                    found.push_back(pfx);
    }
    return found;
}

// Each choice the shop spawns carries the selection effect, placed at the
// choice once (an attach mode that spawns, not following the choice),
// sorted 11 and tinted violet.
TEST_F(ArenaShopRoom, EachChoiceCarriesTheSelectionEffectPlacedWhereItStands)
{
    ASSERT_TRUE(build(1));
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    runFor(1.0f);
    CActorSet* choices = findTrackedSet(ArenaShop::kChoicesSet);
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->getCount(), 3u);
    for (uint32_t i = 0; i < choices->getCount(); ++i) {
        SCOPED_TRACE(i);
        // An empty slot in the set passes a null actor, which yields no effects and fails the size
        // check below instead of crashing.
        const std::vector<const BB_PlayPfx*> effects = effectBlocks(choices->get(i), "Buff_Arena_FlexHex_Visuals");
        ASSERT_EQ(effects.size(), 1u);
        const PfxParams& effect = effects[0]->mParams;
        EXPECT_STREQ(effect.mpPath, ArenaCore::kFlexHexEffect);
        EXPECT_EQ(effect.attachMode(), kPfxAttachOrigin) << "an attach mode that spawns nothing";
        EXPECT_EQ(effect.mFlags & kPfxFollow, 0);
        EXPECT_EQ(effect.mSortValue, 11);
        EXPECT_EQ(effect.mColor[0], 179);
        EXPECT_EQ(effect.mColor[1], 51);
        EXPECT_EQ(effect.mColor[2], 255);
    }
}

TEST_F(ArenaShopRoom, LeavingTheShopRemovesTheChoicesAndTheShopIncome)
{
    ASSERT_TRUE(build(1));
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    runFor(1.0f);
    // Confirms that choices and income are present before the event, since the checks after it
    // look for absence and would otherwise pass on a shop that never opened.
    ASSERT_EQ(tracked(ArenaShop::kChoicesSet), 3u);
    ASSERT_TRUE(holds(mpStage->hero(0), "Buff_Arena_Income_StageEnter_Shop"));
    raise(ArenaShop::RogueEvent_OnRoomTransitionOutStart);
    run(2);
    EXPECT_EQ(tracked(ArenaShop::kChoicesSet), 0u);
    EXPECT_FALSE(holds(mpStage->hero(0), "Buff_Arena_Income_StageEnter_Shop"));
    // The logic is gone: no more payments.
    runFor(1.0f);
    EXPECT_FALSE(holds(mpStage->hero(0), "Buff_Arena_Income_StageEnter_Shop"));
}


// The flex-hex manager as the client game makes it, for one test.
struct ManagerScope {
    ManagerScope() { CFlexHexManager::create(); }
    ~ManagerScope() { CFlexHexManager::destroy(); }
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;
};

// The vote's settlements and announcements, with the stage time they came at.
class VoteLog : public ActionDispatchObserver {
public:
    explicit VoteLog(const float& clock) : mClock(clock) { ActionQueue::setDispatchObserver(this); }
    ~VoteLog() override { ActionQueue::setDispatchObserver(nullptr); }
    VoteLog(const VoteLog&) = delete;
    VoteLog& operator=(const VoteLog&) = delete;
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* result = dynamic_cast<const ActionFlexHexVoteResult*>(&action))
            mResults.push_back({mClock, result->mWinnerId});
        else if (const auto* shown = dynamic_cast<const ActionAnnounce*>(&action)) {
            // Other announcements are passed over by id, but a cancelled announcement is recorded
            // whatever its id, so a test expecting one take-down also fails on an unrelated
            // cancel.
            if (shown->mAnnouncementId == hashFnv1a("FlexHex_Voting_Countdown"))
                mShown.push_back({mClock, int32_t(shown->mQ)});
        } else if (dynamic_cast<const ActionCancelAnnouncement*>(&action))
            mTakenDown.push_back(mClock);
    }
    const float& mClock;
    std::vector<std::pair<float, uint64_t>> mResults;
    std::vector<std::pair<float, int32_t>> mShown;
    std::vector<float> mTakenDown;
};

// The countdown the shop room starts itself (online) on its three choices:
// every player's vote at `voteAt` (none when negative), then the
// settlement's window after the countdown's start.
struct VoteCase {
    const char* mpName;
    float mVoteAt;
    float mSettledFrom;
    float mSettledBy;
};

class ArenaFlexHexVote : public ArenaShopRoom, public ::testing::WithParamInterface<VoteCase> {};

// Runs in three stages: wait for the countdown's first announcement with the clock held at 0, play
// 40 seconds while casting the votes at their time, then judge the recorded log. Running on past
// the settlement is what lets a second settlement or a count below zero show up.
TEST_P(ArenaFlexHexVote, SettlesOnceInItsWindowAndTheCountNeverGoesBelowZero)
{
    const VoteCase& c = GetParam();
    ASSERT_TRUE(build(2));
    const ManagerScope scope;
    CFlexHexManager* manager = FlexHex::manager();
    ASSERT_NE(manager, nullptr);
    // The shop's logic starts the countdown itself (online); the clock
    // counts from that start.
    float clock = 0.0f;
    // Attached before the shop starts, so the first announcement cannot be missed.
    VoteLog log(clock);
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    uint32_t frames = 0;
    // Gives the shop at most 40 frames, 2 seconds, to start its countdown. The clock does not move
    // here, so that announcement is stamped 0.
    while (log.mShown.empty() && frames++ < 40)
        run(1);
    ASSERT_FALSE(log.mShown.empty()) << "the shop started the countdown";
    CLevelLogic* countdown = nullptr;
    Component* logics[32];
    const uint32_t count = enumerateComponents(logics, 32, CLevelLogic::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i)
        if (getSlotTag(logics[i]) == FlexHexVote::kCountdownHash)
            countdown = componentAs<CLevelLogic>(logics[i]);
    ASSERT_NE(countdown, nullptr);
    // The logic is expected to be gone by the end, so it is kept through a weak handle that
    // resolves to null then. The raw pointer must not be used after the frames below.
    WeakHandle handle(countdown);
    std::vector<uint64_t> choices;
    CActorSet* set = findTrackedSet(ArenaShop::kChoicesSet);
    for (uint32_t i = 0; set && i < set->getCount(); ++i)
        if (set->get(i))
            choices.push_back(getWorldId(set->get(i)));
    ASSERT_EQ(choices.size(), 3u);

    int32_t lowest = FlexHexVote::kStartSeconds;
    bool voted = false;
    while (clock < 40.0f) {
        // Votes go in before the clock moves, and the frame that follows is stamped one step
        // later: a vote cast at 0.2 can be settled in the frame stamped about 0.25.
        if (!voted && c.mVoteAt >= 0.0f && clock >= c.mVoteAt) {
            for (CActor* hero : mpStage->heroes())
                manager->castVote(getWorldId(hero), choices[1]);
            ASSERT_TRUE(manager->allPlayersVoted());
            voted = true;
        }
        // Advances before the frame runs, so actions applied during it carry the time at the
        // frame's end.
        clock += kDelta;
        run(1);
        // A missing variable is skipped instead of read as 0, which would make the lowest value
        // look reached when it was not.
        if (const int32_t* left = LevelVariables::findInt(kScriptVar_FlexHex_VotingTimerCount))
            lowest = std::min(lowest, *left);
    }
    ASSERT_EQ(log.mResults.size(), 1u) << "settled once";
    const float settledAt = log.mResults[0].first;
    EXPECT_GE(settledAt, c.mSettledFrom);
    // The extra hundredth absorbs the rounding error of adding 0.05 hundreds of times.
    EXPECT_LE(settledAt, c.mSettledBy + 0.01f);
    EXPECT_FALSE(manager->mbVotingOpen);
    if (voted) {
        EXPECT_EQ(log.mResults[0].second, choices[1]);
    } else {
        // With nobody voting the winner is not fixed, so it need only be one of the three choices
        // on offer.
        EXPECT_NE(std::find(choices.begin(), choices.end(), log.mResults[0].second), choices.end());
    }
    // Shown from 30 at the start; taken down within a second of the
    // settlement, and the logic gone.
    ASSERT_FALSE(log.mShown.empty());
    EXPECT_EQ(log.mShown.front().second, FlexHexVote::kStartSeconds);
    EXPECT_LE(log.mShown.front().first, 2.0f * kDelta);
    ASSERT_EQ(log.mTakenDown.size(), 1u);
    EXPECT_GE(log.mTakenDown[0], settledAt - 0.001f);
    EXPECT_LE(log.mTakenDown[0], settledAt + 1.0f + 0.01f);
    EXPECT_EQ(handle.resolve(), nullptr);
    // Covers both directions: a higher value means the count never reached 0, a lower one that it
    // went past it.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, -1), 0);
}

// The last argument turns a case's name into the test's suffix, so names must be unique and hold
// letters, digits or underscores alone.
INSTANTIATE_TEST_SUITE_P(Cases, ArenaFlexHexVote,
                         ::testing::Values(VoteCase{"EveryVoteInTheFirstSecond", 0.2f, 0.2f, 0.2f + 0.5f},
                                           VoteCase{"EveryVoteBetweenTwoSteps", 1.2f, 1.2f, 1.2f + 0.5f},
                                           VoteCase{"NoVote", -1.0f, 30.0f, 31.0f}),
                         [](const ::testing::TestParamInfo<VoteCase>& info) { return std::string(info.param.mpName); });

// The early end with the vote already settled elsewhere still forces 0;
// without a manager nothing happens; the value callback reads 0 when the
// variable is missing.
TEST_F(ArenaShopRoom, TheVoteCallbacksOnAClosedVote)
{
    ASSERT_TRUE(build(1));
    const ManagerScope scope;
    CFlexHexManager* manager = FlexHex::manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->mbVotingOpen);
    LevelVariables::storeInt(kScriptVar_FlexHex_VotingTimerCount, 12);
    EXPECT_EQ(FlexHexVote::secondsLeft().asInt(), 12);
    auto context = std::make_unique<LevelLogicRunContext>();
    // Checked ahead of the early end on purpose of order: closing a vote that is not open must
    // leave the 12 alone, and once the next call has written 0 that could no longer be seen.
    FlexHexVote::closeIfOpen(*context);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, -1), 12);
    FlexHexVote::endEarlyIfAllVoted(*context);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, -1), 0);
    EXPECT_FALSE(manager->mbVotingOpen);
}

// Online, with both heroes ready before the shop's logic started (as when
// the group comes into the level together): no hero-ready reaches the shop,
// yet its logic asks for the narrative and so the countdown runs; a
// client's last vote, which only casts, is settled by it within half a
// second.
TEST_F(ArenaShopRoom, OnlineHeroesReadyBeforeTheShopStillGetTheCountdownAndAClientsLastVoteSettles)
{
    // No hero-ready event is published anywhere in this test, so a countdown that runs can only
    // have been asked for by the shop's own logic.
    ASSERT_TRUE(build(2));
    ASSERT_FALSE(ArenaShop::isLocalGame());
    const ManagerScope scope;
    CFlexHexManager* manager = FlexHex::manager();
    ASSERT_NE(manager, nullptr);
    Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
    ASSERT_NE(start(ArenaShop::kRoomShopName), nullptr);
    runFor(1.0f);
    EXPECT_EQ(LevelVariables::getInt(ArenaShop::kRogueVar_FlexHexNarrativePlayed, 0), 1);
    size_t started = 0;
    for (const auto& message : capture.messages())
        started += message.text.find("CFlexHexManager: Starting FlexHex voting countdown") != std::string::npos;
    EXPECT_EQ(started, 1u);
    EXPECT_GT(LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, 0), 0);
    ASSERT_TRUE(manager->mbVotingOpen);
    std::vector<uint64_t> choices;
    CActorSet* set = findTrackedSet(ArenaShop::kChoicesSet);
    for (uint32_t i = 0; set && i < set->getCount(); ++i)
        if (set->get(i))
            choices.push_back(getWorldId(set->get(i)));
    ASSERT_EQ(choices.size(), 3u);

    float clock = 0.0f;
    // Attached after the countdown has begun, so its opening announcement is not in this log; the
    // checks below read the settlement and the take-down.
    VoteLog log(clock);
    manager->castVote(getWorldId(mpStage->hero(0)), choices[2]);
    // One vote of two must not settle anything. The clock is set to 1 by hand after these 20
    // frames, so something recorded during them would be stamped 0.
    runFor(1.0f);
    clock = 1.0f;
    EXPECT_TRUE(log.mResults.empty());
    // The client's vote as its packet is received: cast only.
    manager->onVoteUpdate(getWorldId(mpStage->hero(1)), choices[2]);
    ASSERT_TRUE(manager->allPlayersVoted());
    // Leaves 2 seconds after the last vote, enough for the half second allowed to settle and the
    // further second allowed for the take-down.
    while (clock < 3.0f) {
        clock += kDelta;
        run(1);
    }
    ASSERT_EQ(log.mResults.size(), 1u) << "the client's last vote settled the shop";
    EXPECT_LE(log.mResults[0].first, 1.0f + 0.5f + 0.01f);
    EXPECT_EQ(log.mResults[0].second, choices[2]);
    EXPECT_FALSE(manager->mbVotingOpen);
    ASSERT_EQ(log.mTakenDown.size(), 1u);
    EXPECT_LE(log.mTakenDown[0], log.mResults[0].first + 1.0f + 0.01f);
}

} // namespace
} // namespace Kiv::Solvane
