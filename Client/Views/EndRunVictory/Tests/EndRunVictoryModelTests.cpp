// The end-of-run victory model: run times as text, one record per player
// actor with the local one shown first and its own counts, slot and paged
// powers, the pages turning round, the players turning round, the stats page
// reading the shown player, and the close leaving the pause before the
// close callback runs.
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "Common/Models/GameStateRecord.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

TEST(EndRunVictoryTime, RunTimesReadAsHoursMinutesAndSeconds)
{
    const struct {
        float mSeconds;
        const char* mpText;
    } rows[] = {
        {3725.4f, "1 h 2 min 5 s"}, {59.99f, "59 s"},        {60.0f, "1 min 0 s"},
        {3600.0f, "1 h 0 s"},       {3660.0f, "1 h 1 min 0 s"}, {0.0f, "0 s"},
        // A pause longer than the run, or no time at all: 0 s.
        {-12.0f, "0 s"},            {std::nanf(""), "0 s"},  {-INFINITY, "0 s"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(std::string(EndRunVictoryMC::formatRunTime(r.mSeconds).c_str()), r.mpText) << r.mSeconds;
}

std::vector<uint32_t> gScreens;
void onScreenEnter(void*, const char* name) { gScreens.push_back(hashFnv1a(name)); }
std::vector<std::string> gPauses;
void onPause(void*) { gPauses.push_back("pause"); }
void onResume(void*) { gPauses.push_back("resume"); }

class EndRunVictoryModelTest : public Testing::HudMarkupTest {
protected:
    EndRunVictoryModelTest()
        : HudMarkupTest({"UI/Layouts/EndRunVictory/EndRunVictory.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryStats.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {}, 1280, 720)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
        gPauses.clear();
        Kiv::Base::gGameEventBus.subscribe(&gPauses, MenuPause::kOnPauseSimulation, &onPause);
        Kiv::Base::gGameEventBus.subscribe(&gPauses, MenuPause::kOnResumeSimulation, &onResume);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&gPauses);
        // A screen started and never closed leaves its pause on for the
        // next test, whose start would then enter no pause of its own.
        MenuPause::leave();
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        HudMarkupTest::TearDown();
    }
    // A player actor of the hero with its info and its run's coins.
    G::CActor* addPlayer(const char* hero, float coins)
    {
        // Made as the game spawns a hero: the player hero archetype of the
        // hero's definition.
        G::CActor* actor = mWorld->addActor(Archetype::kPlayerHero);
        EXPECT_NE(actor, nullptr);
        if (actor)
            actor->mDefinitionId = hashFnv1a(hero);
        G::changeWorldFlags(actor, 0x40000, true);
        auto* info = G::componentAs<CPlayerInfo>(G::createComponent(actor, CPlayerInfo::sTypeIndex));
        EXPECT_NE(info, nullptr);
        PlayerInfo::setStat(*info, StatAttribute::Coins, 0, coins);
        return actor;
    }
};

TEST_F(EndRunVictoryModelTest, EveryPlayerHasARecordAndTheLocalOneShowsFirst)
{
    G::CActor* guest = addPlayer("*Praxton*", 7.0f);
    G::CActor* local = addPlayer("*Zevrakin*", 40.0f);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    gScreens.clear();
    Kiv::Base::gClientEventBus.subscribe(&gScreens, hashFnv1a("clientevent_AnalyticsScreenEnter"), &onScreenEnter);
    EndRunVictoryMC screen;
    Kiv::Base::gClientEventBus.unsubscribeAll(&gScreens);
    EXPECT_EQ(gScreens, std::vector<uint32_t>{hashFnv1a("End_Run_Victory")});
    screen.start();
    ASSERT_EQ(screen.records().size(), 2u);
    ASSERT_NE(screen.current(), nullptr);
    EXPECT_TRUE(screen.current()->mbLocalPlayer);
    EXPECT_EQ(screen.current()->mHeroIndex, 1u);
    EXPECT_EQ(screen.current()->mStats[0], 40);
    const EndRunPlayerRecord& other = screen.records()[&screen.records()[0] == screen.current() ? 1 : 0];
    EXPECT_FALSE(other.mbLocalPlayer);
    EXPECT_EQ(other.mHeroIndex, 2u);
    EXPECT_EQ(other.mStats[0], 7);
    EXPECT_TRUE(screen.isAuthority()) << "no session";
    EXPECT_EQ(gPauses, std::vector<std::string>{"pause"});
    (void)guest;
}

TEST_F(EndRunVictoryModelTest, PlayersTurnRoundOnlyWhileTheViewIsActiveAndTheStatsPageReadsTheShownOne)
{
    addPlayer("*Praxton*", 7.0f);
    G::CActor* local = addPlayer("*Zevrakin*", 40.0f);
    addPlayer("*Jexamunde*", 3.0f);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    EndRunVictoryMC screen;
    screen.start();
    // Round the three in world order, back to the local player; then back
    // again.
    std::vector<int32_t> shown;
    for (int i = 0; i < 3; ++i) {
        screen.nextPlayer();
        shown.push_back(screen.current()->mStats[0]);
    }
    EXPECT_EQ(shown.back(), 40) << "past the last, the first";
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 7, 40}));
    screen.nextPlayer();
    const int32_t after = screen.current()->mStats[0];
    screen.previousPlayer();
    EXPECT_EQ(screen.current()->mStats[0], 40);
    screen.previousPlayer();
    screen.nextPlayer();
    screen.nextPlayer();
    EXPECT_EQ(screen.current()->mStats[0], after);
    screen.previousPlayer();
    ASSERT_EQ(screen.current()->mStats[0], 40);

    // The stats page: the shown player's new counts, not the last gathered.
    PlayerInfo::setStat(*PlayerInfo::find(local), StatAttribute::Coins, 0, 55.0f);
    screen.refreshStats();
    EXPECT_EQ(screen.current()->mStats[0], 55);
    for (const EndRunPlayerRecord& record : screen.records())
        if (!record.mbLocalPlayer) {
            EXPECT_NE(record.mStats[0], 55);
        }

    screen.view()->getView()->setFlag(C::kNodeActive, false);
    screen.nextPlayer();
    EXPECT_EQ(screen.current()->mStats[0], 55) << "not while inactive";
}

TEST_F(EndRunVictoryModelTest, CloseLeavesThePauseDismissesAndTellsTheCallback)
{
    G::CActor* local = addPlayer("*Yuskavarin*", 1.0f);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    EndRunVictoryMC screen;
    int closes = 0;
    screen.setCloseCallback(C::Callable::fromFunction([](void* count, void*) { ++*static_cast<int*>(count); }, &closes));
    screen.start();
    bool dismissed = false;
    screen.view()->getView()->addListener(
        C::EVENT_DISMISS_NAVIGATION,
        C::EventHandler::function([](uint64_t flag, C::Event&, uint64_t) { *reinterpret_cast<bool*>(flag) = true; },
                                  uint64_t(uintptr_t(&dismissed))));
    screen.back();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(gPauses, (std::vector<std::string>{"pause", "resume"}));
    // The global back closes it too, on top or not.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onGlobalBackClicked"), uint8_t(0));
    EXPECT_EQ(closes, 2);
}

// The best time and streak against a saved profile: no best time yet or a
// faster run saves the run's time; a slower one shows the best and saves
// nothing; a streak above the best is saved.
class EndRunVictoryBestTest : public EndRunVictoryModelTest {
protected:
    void SetUp() override
    {
        EndRunVictoryModelTest::SetUp();
        ProgressionModel::create();
    }
    void TearDown() override
    {
        ProgressionModel::destroy();
        EndRunVictoryModelTest::TearDown();
    }
    static float saved(uint32_t stat) { return ProgressionModel::currentGameState().getStat(stat, 1, 0); }
    static void profile(float bestTime, float currentStreak, float bestStreak)
    {
        GameStateRecord state;
        ProgressionModel::applyToGameState(state);
        state.setStat(15, 1, bestTime);
        state.setStat(13, 1, currentStreak);
        state.setStat(14, 1, bestStreak);
        ASSERT_TRUE(ProgressionModel::saveGameState(state, false, true));
    }
    static std::string shown(EndRunVictoryMC& screen, const char* name)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(screen.view()->findNamedNode(hashFnv1a(name)));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::TempDir mData;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mData.path().c_str()};
};

TEST_F(EndRunVictoryBestTest, AFasterRunIsTheNewBestAndASlowerOneChangesNothing)
{
    const struct {
        const char* mpCase;
        float mBest;       // the profile's best time (0: none yet)
        float mSavedBest;  // what the profile holds after
        const char* mpShown;
    } rows[] = {
        {"no best yet", 0.0f, 125.0f, "2 min 5 s"},
        {"a faster run", 3725.0f, 125.0f, "2 min 5 s"},
        {"a slower run", 60.0f, 60.0f, "1 min 0 s"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpCase);
        profile(r.mBest, 0.0f, 0.0f);
        G::CActor* local = addPlayer("*Zevrakin*", 1.0f);
        CPlayerInfo* info = PlayerInfo::find(local);
        info->setKeyedField(0xf53cc8abu, 125);
        // The player's kept best, as the profile gave it.
        PlayerInfo::setStat(*info, 15, 1, r.mBest);
        // The run's own time only: no play time since joining.
        info->mMatchEndTime = 0.0f;
        G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
        EndRunVictoryMC screen;
        screen.start();
        ASSERT_NE(screen.current(), nullptr);
        EXPECT_NEAR(saved(15), r.mSavedBest, 1.0f);
        EXPECT_EQ(shown(screen, "BestTimeValue"), r.mpShown);
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        G::changeWorldFlags(local, 0x40000, false);
    }
}

// With a drop-in player the best time is the local player's run, never the
// other player's (whatever order the world gathers them in).
TEST_F(EndRunVictoryBestTest, TheBestTimeIsTheLocalPlayersRun)
{
    profile(0.0f, 0.0f, 0.0f);
    G::CActor* guest = addPlayer("*Praxton*", 1.0f);
    PlayerInfo::find(guest)->setKeyedField(0xf53cc8abu, 10);
    G::CActor* local = addPlayer("*Zevrakin*", 1.0f);
    PlayerInfo::find(local)->setKeyedField(0xf53cc8abu, 125);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    EndRunVictoryMC screen;
    screen.start();
    EXPECT_NEAR(saved(15), 125.0f, 1.0f);
    EXPECT_EQ(shown(screen, "BestTimeValue"), "2 min 5 s");
    // Browsing to the other player does not save its time.
    screen.nextPlayer();
    EXPECT_NEAR(saved(15), 125.0f, 1.0f);
}

TEST_F(EndRunVictoryBestTest, AStreakAboveTheBestIsSavedAndEqualOnesChangeNothing)
{
    G::CActor* local = addPlayer("*Zevrakin*", 1.0f);
    // Slower than the best: only the streak is saved.
    PlayerInfo::find(local)->setKeyedField(0xf53cc8abu, 1000);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    profile(1.0f, 5.0f, 3.0f);
    {
        EndRunVictoryMC screen;
        screen.start();
        EXPECT_FLOAT_EQ(saved(14), 5.0f);
    }
    profile(1.0f, 4.0f, 4.0f);
    const uint32_t saves = ProgressionModel::saveCount();
    EndRunVictoryMC screen;
    screen.start();
    EXPECT_FLOAT_EQ(saved(14), 4.0f);
    EXPECT_EQ(ProgressionModel::saveCount(), saves) << "nothing saved";
}

TEST_F(EndRunVictoryModelTest, WithoutALocalPlayerNothingIsShown)
{
    addPlayer("*Praxton*", 7.0f);
    EndRunVictoryMC screen;
    screen.start();
    EXPECT_TRUE(screen.records().empty());
    EXPECT_EQ(screen.current(), nullptr);
    screen.nextPowerPage();
    screen.nextPlayer();
    screen.refreshStats();
    EXPECT_TRUE(gPauses.empty());
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The arena's end of run over the same records: only this run's four
// counts, and the shown player's arena level.
class ArenaModeEndRunModelTest : public Testing::HudMarkupTest {
protected:
    ArenaModeEndRunModelTest()
        : HudMarkupTest({"UI/Layouts/ArenaMode/ArenaModeEndRun.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {}, 1280, 720)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
    }
    void TearDown() override
    {
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        HudMarkupTest::TearDown();
    }
    CPlayerInfo* addPlayer(G::CActor*& actor, int32_t level)
    {
        actor = mWorld->addActor(Archetype::kPlayerHero);
        actor->mDefinitionId = hashFnv1a("*Praxton*");
        G::changeWorldFlags(actor, 0x40000, true);
        if (level > 0)
            mWorld->grant(actor, "Buff_Arena_PlayerLevel", level);
        return G::componentAs<CPlayerInfo>(G::createComponent(actor, CPlayerInfo::sTypeIndex));
    }
};

TEST_F(ArenaModeEndRunModelTest, OnlyThisRunsFourCountsAndTheShownPlayersLevel)
{
    G::CActor* local = nullptr;
    CPlayerInfo* info = addPlayer(local, 4);
    ASSERT_NE(info, nullptr);
    G::CActor* guest = nullptr;
    ASSERT_NE(addPlayer(guest, 0), nullptr);
    namespace A = StatAttribute;
    const struct {
        uint32_t mAttribute;
        uint32_t mSet;
        float mValue;
    } sources[] = {{A::Coins, 0, 30.0f},      {A::DarkCoins, 0, 5.0f},    {A::DarkCoins, 1, 500.0f},
                   {A::LightCoins, 0, 2.0f},  {A::LightCoins, 1, 200.0f}, {A::LuckyDice, 0, 3.0f},
                   {A::ShadowTokens, 1, 9.0f}, {A::AstralHearts, 1, 8.0f}};
    for (const auto& s : sources)
        PlayerInfo::setStat(*info, s.mAttribute, s.mSet, s.mValue);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    ArenaModeEndRunMC screen;
    screen.start();
    ASSERT_NE(screen.current(), nullptr);
    const int32_t expected[RunSummary::kStatCount] = {30, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0};
    for (uint32_t i = 0; i < RunSummary::kStatCount; ++i)
        EXPECT_EQ(screen.current()->mStats[i], expected[i]) << "stat " << i;
    EXPECT_EQ(screen.current()->mArenaLevel, 5u);
    auto* level = dynamic_cast<Kiv::UI::Label*>(screen.view()->findNamedNode(hashFnv1a("Player_Arena_Level")));
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->getText().str().c_str(), "5") << "the shown player's level";
    EXPECT_TRUE(screen.current()->mArtifact.mName.isEmpty());
    for (const EndRunPlayerRecord& record : screen.records())
        if (!record.mbLocalPlayer) {
            EXPECT_EQ(record.mArenaLevel, 1u) << "no level buff";
        }
}

} // namespace
} // namespace Kiv::Solvane
