// The character selection's model over the shipped layout: the local
// players' turns and taken heroes, the first-run confirmation, the
// hand-off's values, the full tutorial skip's save, the hero swap inside the
// game, the player count's bounds and the online lock-in's reactions to the
// queueing model's events.
#include "Client/App/ClientEventKeys.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/SelectCharacter/Tests/SelectionSteps.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/RecordingPopup.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The position in this array is the card index used throughout the tests: pick(mc, 2),
// selectedVonnels() and VonnelInfoTable all count the same way. Reordering one array without the
// others breaks every expectation built from kSkins[n].
const char* const kSkins[6] = {"Skin_Hero_Yuskavarin", "Skin_Hero_Zevrakin",   "Skin_Hero_Praxton",
                               "Skin_Hero_Jexamunde",  "Skin_Hero_UlveyDorsk", "Skin_Hero_Kettlejaw"};
// The asterisks are part of the hashed text. The last two symbols also carry a _Hero suffix that
// the first four lack, so a hero's id cannot be built from its skin name by one pattern and needs
// its own table.
const char* const kHeroSymbols[6] = {"*Yuskavarin*", "*Zevrakin*",        "*Praxton*",
                                     "*Jexamunde*",  "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*"};

// Hashes the symbol anew on each call; index must be 0 to 5.
uint32_t heroId(uint32_t index) { return hashFnv1a(kHeroSymbols[index]); }

using Testing::HandOff;

// What the model raised on the client bus, in order.
struct Heard {
    // One text line per event, so a single vector comparison checks both the content and the order
    // across different events.
    std::vector<std::string> mLines;
    // The arguments of each play event in comparable form. A play event also adds a line to
    // mLines, which shows where it fell among the others.
    std::vector<HandOff> mHandOffs;

    // The address of this object is the key that unsubscribeAll removes by, and it comes back to
    // each handler as self. The object must therefore stay where it is while subscribed and be
    // unsubscribed before it goes out of scope.
    void subscribe()
    {
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(this, kEventClickPlayGameMode, &onPlay);
        bus.subscribe(this, CurrentPlayerWidget::kSkinChangedEvent, &onTurn);
        bus.subscribe(this, kEventChangeVonnelSkin, &onSkin);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsVonnelChanged"), &onVonnel);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsTutorialFullSkip"), &onSkip);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsScreenEnter"), &onEnter);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsScreenClosed"), &onClosed);
    }
    void unsubscribe() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }
    // Returns the lines so far and leaves the log empty, so the next call reports only what came
    // after. The hand-offs are untouched and have to be cleared separately.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }

    // Turns an id back into its card index, so an expected line reads "turn 1 0" for player 1 on
    // hero 0. An id of zero gives "none" and an unknown one "?", which makes a wrong id visible in
    // a failed comparison.
    static std::string heroName(uint32_t id)
    {
        for (uint32_t i = 0; i < 6; ++i)
            if (heroId(i) == id)
                return std::to_string(i);
        return id == 0 ? "none" : "?";
    }
    static void onPlay(void* self, uint32_t mode, uint32_t online, uint32_t players, const HeroSkinList* skins,
                       uint32_t kind)
    {
        static_cast<Heard*>(self)->mHandOffs.push_back(HandOff::of(mode, online, players, skins, kind));
        static_cast<Heard*>(self)->mLines.push_back("play " + std::to_string(mode));
    }
    static void onTurn(void* self, int32_t player, uint32_t id)
    {
        static_cast<Heard*>(self)->mLines.push_back("turn " + std::to_string(player) + " " + heroName(id));
    }
    static void onSkin(void* self, int32_t player, uint32_t id)
    {
        static_cast<Heard*>(self)->mLines.push_back("skin " + std::to_string(player) + " " + heroName(id));
    }
    // Logs the bare skin name with no prefix, which is why the expected lists hold a plain
    // kSkins[n] between the "turn" and "skin" lines.
    static void onVonnel(void* self, const char* skin) { static_cast<Heard*>(self)->mLines.push_back(skin); }
    static void onSkip(void* self) { static_cast<Heard*>(self)->mLines.push_back("skip"); }
    static void onEnter(void* self, const char* name)
    {
        static_cast<Heard*>(self)->mLines.push_back(std::string("enter ") + name);
    }
    static void onClosed(void* self, const char* name)
    {
        static_cast<Heard*>(self)->mLines.push_back(std::string("closed ") + name);
    }
};

// Handlers of a level logic's local events: the hashes fired.
std::vector<uint32_t> gFired;
// The handler is registered without an object, so the hashes go into a vector at namespace scope.
// It outlives a single test, hence the clear in SetUp and before each select that is checked.
void recordFire(G::LocalEventHandler*, G::Component*, uint32_t* hash, void*) { gFired.push_back(*hash); }

// Runs the real model and view on a real popup manager and observes them from outside: mHeard for
// the client bus, RecordingPopup for the popups raised, InputMap for the contexts. Tests reach the
// model through present() and must not use the returned pointer after the popup has closed.
class SelectCharacterModelTest : public Testing::HudMarkupTest {
protected:
    SelectCharacterModelTest()
        : HudMarkupTest({"UI/Layouts/SelectCharacter/SelectCharacter.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"#0B142736", "Your first run?"}, {"#623B07E1", "Yes"}, {"#640713E5", "No"}}, 1600, 900)
    {
    }
    // The base comes first because the popup manager needs the harness root. The managers then
    // have to exist before any test presents the screen, since opening it already pushes an input
    // context and raises events.
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // Popups become recordings whose title, message and button labels can be read and whose
        // button actions can be run directly, without clicking through a layout.
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        ProgressionModel::create();
        InputMap::create();
        // A scheduler may already exist at this point. Remembering whether this fixture created it
        // keeps TearDown from destroying one that belongs to somebody else.
        mbOwnScheduler = !C::Scheduler::exists();
        if (mbOwnScheduler)
            C::Scheduler::create();
        gFired.clear();
        mHeard.subscribe();
    }
    // Takes things down against their dependencies. The listener goes first so that closing
    // screens no longer write to it, then the popups with their models, and only then the
    // scheduler and the input map, because a closing model still pops its input context.
    void TearDown() override
    {
        mHeard.unsubscribe();
        // SetUp can stop at its assertion before a manager exists, and TearDown runs all the same.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        if (mbOwnScheduler)
            C::Scheduler::destroy();
        // Called for the offline tests too, although only SelectCharacterOnlineTest creates this
        // model, so destroying must stay harmless when there is none.
        QueueingModel::destroy();
        InputMap::destroy();
        ProgressionModel::destroy();
        HudMarkupTest::TearDown();
    }
    // The selection on the popup host, as the in-game view presents it;
    // the opening's own events are dropped.
    SelectCharacterMC* present(int32_t players = 1)
    {
        // The log is emptied last, after the steps and the player count, so events caused by
        // setPlayerCount are dropped as well. A null return means the popup was not presented;
        // callers assert on it before going on.
        ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
        mHarness.step(2);
        SelectCharacterMC* mc = popup ? popup->controller() : nullptr;
        if (mc && players != 1)
            mc->setPlayerCount(players);
        mHeard.take();
        mHeard.mHandOffs.clear();
        return mc;
    }
    // Marks the first run as done in the user settings. Nothing here sets it back, so within one
    // test a first-run case has to come before this call.
    static void laterRun() { ClientSettings::clearFirstRunSolvane(); }
    // Shows hero `index` and selects it.
    void pick(SelectCharacterMC* mc, int32_t index) { Testing::pickHero(mc, index, mHarness); }
    static bool used(SelectCharacterMC* mc, int32_t index) { return Testing::heroUsed(mc, index); }
    // The top popup's identifier, empty without one.
    std::string topPopup() const { return Kiv::Testing::RecordingPopup::topIdentifier(); }
    // Runs a button's action; on the first-run confirmation 0 is "Yes" and 1 is "No". The
    // assertion leaves only this helper, not the calling test, so callers check topPopup() first
    // where a popup must be up.
    void answer(uint32_t button)
    {
        Kiv::Testing::RecordedPopupContent* content = Kiv::Testing::RecordingPopup::top();
        ASSERT_NE(content, nullptr);
        content->mButtons[button].mAction();
        mHarness.step(1);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
    bool mbOwnScheduler = false;
};

TEST_F(SelectCharacterModelTest, TheHeroTableHoldsTheSixHeroesInOrder)
{
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(VonnelInfoTable[i].mpSkinSymbol, kSkins[i]);
        EXPECT_EQ(VonnelInfoTable[i].mSkinHash, hashFnv1a(kSkins[i]));
        EXPECT_EQ(VonnelInfoTable[i].mHeroId, heroId(i));
        // Checks both directions: hero 3 gives its id, and that id gives 3 again.
        EXPECT_EQ(vonnelIndexOfHeroId(heroId(i)), i);
        EXPECT_EQ(vonnelHeroId(i), heroId(i));
    }
    // The numbers in the name keys do not follow the card order: card 4 uses 15 and card 5 uses
    // 13. They cannot be computed from the index.
    EXPECT_EQ(VonnelInfoTable[4].mNameTextId, hashFnv1a("UI_CHARACTER_NAME_15"));
    EXPECT_EQ(VonnelInfoTable[5].mNameTextId, hashFnv1a("UI_CHARACTER_NAME_13"));
    // Id 0 and an unknown id both map to kNoVonnel, and kNoVonnel maps back to 0, so "no hero"
    // survives a round trip.
    EXPECT_EQ(vonnelIndexOfHeroId(0), kNoVonnel);
    EXPECT_EQ(vonnelIndexOfHeroId(hashFnv1a("*Nobody*")), kNoVonnel);
    EXPECT_EQ(vonnelHeroId(kNoVonnel), 0u);
}

TEST_F(SelectCharacterModelTest, OpeningStartsTheFirstTurnOnCardZeroWithoutAHeroPlayed)
{
    // A listener of its own is needed because present() throws the opening's events away, and
    // those are what is checked here.
    Heard heard;
    heard.subscribe();
    ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    SelectCharacterMC* mc = popup->controller();
    // No harness step has run yet, so these lines come from the presentation itself. The turn is
    // announced twice, before and after the screen's enter event.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"turn 0 0", "enter Select_Character", "turn 0 0"}));
    // A 6 marks an empty slot, being one past the last card index. With one player only slot 0
    // holds a hero.
    EXPECT_EQ(mc->selectedVonnels(), (std::array<uint32_t, 4>{0, 6, 6, 6}));
    EXPECT_EQ(mc->currentPlayer(), 0);
    EXPECT_EQ(mc->playRequestKind(), 4);
    EXPECT_TRUE(mc->isInputContextPushed());
    EXPECT_EQ(InputMap::get()->inputContextCount(), 1u);
    mpPopups->dismissAll();
    // Closing is not finished when dismissAll returns; the steps let it run out. The closed event
    // and the empty context stack are read only afterwards.
    mHarness.step(40);
    EXPECT_EQ(heard.take(), std::vector<std::string>{"closed Select_Character"});
    EXPECT_EQ(InputMap::get()->inputContextCount(), 0u) << "the context goes with the model";
    heard.unsubscribe();
}

// The hand-off lists mode, online, players, skins and kind. One offline player gives mode 1 and
// several give 22; the skins follow the order of the turns, so picks 2, 0, 4 arrive as kSkins[2],
// kSkins[0], kSkins[4]. The 4 at the end is the request kind a freshly opened model has.
TEST_F(SelectCharacterModelTest, TheLastSelectHandsTheChosenHeroesToTheCoordinator)
{
    struct Case {
        const char* mName;
        bool mbFirstRun;
        int32_t mPlayers;
        std::vector<int32_t> mPicks;
        HandOff mHandOff;
    };
    // The first run's case first: the later runs are marked in the file.
    const Case cases[] = {
        {"three players on the first run: no confirmation", true, 3, {2, 0, 4},
         {22, 0, 3, {kSkins[2], kSkins[0], kSkins[4]}, 4}},
        {"one player, a later run", false, 1, {3}, {1, 0, 1, {kSkins[3]}, 4}},
        {"two players, a later run", false, 2, {1, 5}, {22, 0, 2, {kSkins[1], kSkins[5]}, 4}},
        {"four players", false, 4, {5, 4, 3, 2}, {22, 0, 4, {kSkins[5], kSkins[4], kSkins[3], kSkins[2]}, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        if (!c.mbFirstRun)
            laterRun();
        SelectCharacterMC* mc = present(c.mPlayers);
        ASSERT_NE(mc, nullptr);
        for (size_t k = 0; k < c.mPicks.size(); ++k) {
            EXPECT_TRUE(mHeard.mHandOffs.empty()) << "no hand-off before the last select";
            pick(mc, c.mPicks[k]);
        }
        ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
        EXPECT_EQ(mHeard.mHandOffs[0], c.mHandOff);
        EXPECT_EQ(topPopup(), "");
        // Closes this case's model completely before the next one opens; otherwise two models
        // would answer the same bus events.
        mpPopups->dismissAll();
        mHarness.step(40);
        mHeard.mHandOffs.clear();
    }
}

TEST_F(SelectCharacterModelTest, ThreePlayersTakeTurnsAndAConfirmedHeroIsTaken)
{
    laterRun();
    SelectCharacterMC* mc = present(3);
    ASSERT_NE(mc, nullptr);
    pick(mc, 2);
    // Hero 2 is disabled and player 1 moved to the first free hero.
    EXPECT_TRUE(used(mc, 2));
    EXPECT_FALSE(used(mc, 0));
    EXPECT_EQ(mc->currentPlayer(), 1);
    EXPECT_EQ(mc->shownVonnel(), 0);
    EXPECT_EQ(mc->selectedVonnels(), (std::array<uint32_t, 4>{2, 0, 6, 6}));
    // "turn 0 2" comes from showing hero 2 for player 0. The select then moves on to player 1
    // before the skin events go out, so the later lines already name player 1 and hero 0, while
    // the bare skin name is still the confirmed hero's.
    EXPECT_EQ(mHeard.take(), (std::vector<std::string>{"turn 0 2", "turn 1 0", "turn 1 0", kSkins[2], "turn 1 0",
                                                        "skin 1 0"}));
    // Player 1 cannot take hero 2 either: a confirm moves player 2 off hero 0.
    pick(mc, 0);
    EXPECT_TRUE(used(mc, 0));
    EXPECT_TRUE(used(mc, 2));
    // Heroes 0 and 2 are taken now, so the first free card is 1.
    EXPECT_EQ(mc->shownVonnel(), 1);
    mHeard.take();
    pick(mc, 4);
    // After the last select the events report the last player.
    EXPECT_EQ(mHeard.take(), (std::vector<std::string>{"turn 2 4", "play 22", kSkins[4], "turn 2 4", "skin 2 4"}));
    // The turn index has run one past the last player, 2, although the events above still report
    // player 2. Code that indexes by currentPlayer() has to allow for this value.
    EXPECT_EQ(mc->currentPlayer(), 3);
    EXPECT_FALSE(InputMap::get()->multiplePlayers());
}

// Taken heroes matter only between several players or online. Alone and offline, even the shown
// hero 3 stays free and the selection is not moved off it; compare the three-player test, where a
// confirmed hero is disabled.
TEST_F(SelectCharacterModelTest, OnePlayerOfflineMarksNothing)
{
    laterRun();
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->view()->selectHero(3);
    mc->updateVonnelUsed();
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_FALSE(used(mc, k)) << k;
    EXPECT_EQ(mc->shownVonnel(), 3);
}

TEST_F(SelectCharacterModelTest, TheFirstRunAsksBeforeTheHandOff)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    pick(mc, 1);
    EXPECT_TRUE(mHeard.mHandOffs.empty());
    EXPECT_EQ(topPopup(), SelectCharacterMC::kConfirmPopupName);
    const Kiv::Testing::RecordedPopupContent* content = Kiv::Testing::RecordingPopup::top();
    ASSERT_NE(content, nullptr);
    // The confirmation has no title; its message and labels are resolved through the text table
    // given to the fixture's constructor.
    EXPECT_EQ(content->mTitle, "");
    EXPECT_EQ(content->mMessage, "Your first run?");
    EXPECT_EQ(content->mButtons[0].mLabel, "Yes");
    EXPECT_EQ(content->mButtons[1].mLabel, "No");
    EXPECT_TRUE(content->mButtons[0].mbShown);
    EXPECT_TRUE(content->mButtons[1].mbShown);
    answer(0);
    ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
    EXPECT_EQ(mHeard.mHandOffs[0], (HandOff{1, 0, 1, {kSkins[1]}, 4}));
}

// laterRun() is deliberately not called, so both rounds count as a first run. Only the single
// player gets the confirmation; the round with four hands off directly.
TEST_F(SelectCharacterModelTest, ADeclinedConfirmationGivesTheTurnBackAndStaysInsideTheSlots)
{
    for (int32_t players : {1, 4}) {
        SCOPED_TRACE(players);
        SelectCharacterMC* mc = present(players);
        ASSERT_NE(mc, nullptr);
        // Several players hand off at once even on the first run.
        for (int32_t k = 0; k < players; ++k)
            pick(mc, k);
        if (players == 1) {
            ASSERT_EQ(topPopup(), SelectCharacterMC::kConfirmPopupName);
            answer(1);
            EXPECT_TRUE(mHeard.mHandOffs.empty());
            EXPECT_EQ(mc->currentPlayer(), 0);
            // More choices and selects than slots: every one stays inside.
            for (int32_t k = 0; k < 6; ++k) {
                // Walks the cards 5, 4, 3, 2, 1, 0. Each confirmation is declined at once so that
                // it does not stay on top of the next pick, and the turn index may reach 1 but not
                // beyond.
                pick(mc, 5 - k % 6);
                if (topPopup() == SelectCharacterMC::kConfirmPopupName)
                    answer(1);
                EXPECT_LT(mc->currentPlayer(), 2);
            }
            pick(mc, 2);
            ASSERT_EQ(topPopup(), SelectCharacterMC::kConfirmPopupName);
            answer(0);
            // After seven declined selects, accepting gives exactly one hand-off with one skin, so
            // the declined choices left nothing behind.
            ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
            EXPECT_EQ(mHeard.mHandOffs[0].mSkins, std::vector<std::string>{kSkins[2]});
        } else {
            // Selects past the last player keep to the four slots.
            ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
            pick(mc, 5);
            pick(mc, 4);
            // The hand-off already happened with heroes 0 to 3. Two further picks, 5 and then 4,
            // both land in the last slot, which ends up holding 4.
            EXPECT_EQ(mc->selectedVonnels()[3], 4u);
        }
        mpPopups->dismissAll();
        mHarness.step(40);
        mHeard.mHandOffs.clear();
    }
}

// Counts are clamped: 0 and -3 become 1, and 5 becomes 4. Online mode survives a count of 1 but is
// switched off by 2, since online play takes a single local player.
TEST_F(SelectCharacterModelTest, ThePlayerCountStaysBetweenOneAndFour)
{
    struct Case {
        int32_t mCount;
        bool mbOnlineFirst;
        int32_t mPlayers;
        bool mbOnline;
    };
    const Case cases[] = {
        {0, false, 1, false}, {-3, false, 1, false}, {1, true, 1, true},
        {2, true, 2, false},  {5, false, 4, false},  {4, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCount);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Has to come before the count is set, because the case checks what the count does to a
        // model that is already online.
        if (c.mbOnlineFirst)
            mc->setOnlineMode(true);
        mc->setPlayerCount(c.mCount);
        EXPECT_EQ(mc->playerCount(), c.mPlayers);
        EXPECT_EQ(mc->isOnline(), c.mbOnline);
        EXPECT_EQ(mc->view()->isCoop(), c.mCount > 1);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterModelTest, AFullTutorialSkipRewritesTheSave)
{
    laterRun();
    GameStateRecord before;
    // A known balance of 5 and a chapter other than 1 make it visible which values the skip adds
    // to and which it resets.
    before.mLifetime.mStats.setPlainValue(2, 5.0f);
    before.mLevel.mCurrentChapter = 3;
    ProgressionModel::saveGameState(before, false, true);
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setPlayRequestKind(7);
    // The event only records the request. The save is rewritten on the select that follows, where
    // "skip" is heard just before "play 1".
    Kiv::Base::gClientEventBus.publish(hashFnv1a(SelectCharacterMC::kFullTutorialSkipName));
    EXPECT_TRUE(mc->isTutorialSkipRequested());
    pick(mc, 2);
    EXPECT_EQ(mHeard.take(),
              (std::vector<std::string>{"turn 0 2", "skip", "play 1", kSkins[2], "turn 0 2", "skin 0 2"}));
    ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
    // The request kind 7 set above reaches the hand-off unchanged in place of the usual 4.
    EXPECT_EQ(mHeard.mHandOffs[0], (HandOff{1, 0, 1, {kSkins[2]}, 7}));
    const GameStateRecord& state = ProgressionModel::currentGameState();
    EXPECT_TRUE(Flags::test(state.mLifetime, 0x6));
    EXPECT_EQ(state.mLevel.mCurrentChapter, 1);
    EXPECT_EQ(state.mLevel.mCurrentRoom, 0);
    EXPECT_EQ(state.mLevel.mCurrentRoomSequenceIndex, 0);
    // No hero definition in this world: 100.
    EXPECT_EQ(state.mRun.mPlayerHealth, 100.0f);
    EXPECT_EQ(state.mRun.mPlayerMaxHealth, 100.0f);
    const AttributeSet& lifetime = state.mLifetime.mStats;
    EXPECT_EQ(lifetime.getValue(10, 0), 1.0f);
    EXPECT_EQ(lifetime.getValue(11, 0x22391967), 1.0f);
    EXPECT_EQ(lifetime.getValue(33, 0x78c50f13), 1.0f);
    EXPECT_EQ(lifetime.getValue(33, 0x89739904), 1.0f);
    // 5 from the earlier save plus 10 gives 15, so the skip adds to the lifetime stats and does
    // not replace them.
    EXPECT_EQ(lifetime.getValue(2, 0), 15.0f) << "ten dark coins added";
    EXPECT_EQ(state.mRun.mStats.getValue(33, 0x89739904), 1.0f);
}

TEST_F(SelectCharacterModelTest, AResumeKeepsTheSaveUnlessTheTutorialIsSkipped)
{
    laterRun();
    GameStateRecord before;
    // The room sequence index and the chapter describe a run under way, which hasRunInProgress()
    // reports for as long as the save is kept.
    before.mLevel.mCurrentRoomSequenceIndex = 2;
    before.mLevel.mCurrentChapter = 4;
    ProgressionModel::saveGameState(before, false, true);
    // Resuming has to come first: the second round overwrites the save and ends the run that the
    // first one needs.
    for (bool resume : {true, false}) {
        SCOPED_TRACE(resume);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        mc->setResumeRun(resume);
        const uint32_t saves = ProgressionModel::saveCount();
        pick(mc, 0);
        // Resuming writes nothing, while a new run saves exactly once on the select.
        EXPECT_EQ(ProgressionModel::saveCount(), resume ? saves : saves + 1);
        EXPECT_EQ(ProgressionModel::currentGameState().hasRunInProgress(), resume);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterModelTest, InTheGameASelectSwapsTheHeroAndClosesEveryPopup)
{
    G::CActor* hero = mWorld->addActor();
    ASSERT_NE(hero, nullptr);
    hero->mDefinitionId = heroId(1);
    G::changeWorldFlags(hero, G::kActorFlagLocalPlayer, true);
    auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    // Listens for all six skin hashes, so firing a wrong hero's event shows up as well as firing
    // none.
    for (uint32_t i = 0; i < 6; ++i)
        logic->mEvents.subscribe(hashFnv1a(kSkins[i]), G::LocalEventHandler::make(nullptr, 0, &recordFire));
    struct Case {
        int32_t mPick;
        std::vector<uint32_t> mFired;
        std::vector<std::string> mHeard;
    };
    const Case cases[] = {
        {3, {hashFnv1a(kSkins[3])}, {kSkins[3], "turn 0 3", "skin 0 3"}},
        // The hero being played: nothing fired, nothing raised.
        {1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPick);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Holds in the second round too: the swap only fires an event that is recorded here, and
        // the actor keeps heroId(1).
        EXPECT_EQ(mc->selectedVonnels()[0], 1u) << "the first card is the hero being played";
        mc->setInGame(true);
        mc->view()->selectHero(c.mPick);
        // Showing a hero raises a turn event of its own. Dropping it leaves only what the select
        // click causes.
        mHeard.take();
        gFired.clear();
        mc->onSelectClicked();
        EXPECT_EQ(gFired, c.mFired);
        EXPECT_EQ(mHeard.take(), c.mHeard);
        EXPECT_TRUE(mHeard.mHandOffs.empty());
        // There is no dismissAll() here, because the select itself must close the popups, even
        // when the hero already being played is picked and nothing is fired.
        mHarness.step(40);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        EXPECT_EQ(InputMap::get()->inputContextCount(), 0u) << "popped once";
    }
}

TEST_F(SelectCharacterModelTest, ReleasingTheInputPopsTheContextOnce)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // A second context makes a double pop noticeable. The count goes from 2 to 1 on the first
    // release; the second release and the closing must both leave it at 1.
    InputMap::get()->pushContext(5, false);
    EXPECT_EQ(InputMap::get()->inputContextCount(), 2u);
    mc->releaseInput();
    EXPECT_EQ(InputMap::get()->inputContextCount(), 1u);
    EXPECT_FALSE(mc->isInputContextPushed());
    mc->releaseInput();
    mpPopups->dismissAll();
    mHarness.step(40);
    EXPECT_EQ(InputMap::get()->inputContextCount(), 1u) << "the other context stays";
}

// The online side: the queueing model's replies reach the model as client
// events.
class SelectCharacterOnlineTest : public SelectCharacterModelTest {
protected:
    // The queueing model is added on top of the base set-up; the base TearDown destroys it.
    void SetUp() override
    {
        SelectCharacterModelTest::SetUp();
        QueueingModel::create();
    }
    // Plays the part of the service's answer by calling the queueing model's listener directly, so
    // no connection is needed.
    static void lockList(std::initializer_list<uint32_t> ids)
    {
        Kiv::Base::Array<uint32_t> list;
        for (uint32_t id : ids)
            list.add(id);
        QueueingModel::listener()->onGetLockedResourcesSuccess(list);
    }
};

TEST_F(SelectCharacterOnlineTest, OnlineModePollsTheSessionOnceEverySecond)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    EXPECT_FALSE(C::Scheduler::isScheduled(mc));
    // Other tasks may already be waiting, so the test compares against this starting count and not
    // against zero.
    const uint32_t pending = C::Scheduler::getPendingCount();
    mc->setOnlineMode(true);
    mc->setOnlineMode(true);
    EXPECT_TRUE(C::Scheduler::isScheduled(mc));
    EXPECT_EQ(C::Scheduler::getPendingCount(), pending + 1) << "a second call replaces the task";
    mc->setOnlineMode(false);
    EXPECT_FALSE(C::Scheduler::isScheduled(mc));
    mc->setPlayerCount(2);
    mc->setOnlineMode(true);
    EXPECT_FALSE(mc->isOnline());
    EXPECT_FALSE(C::Scheduler::isScheduled(mc)) << "never online with two local players";
}

TEST_F(SelectCharacterOnlineTest, LockedHeroesAreTakenAndFourFillTheMatch)
{
    struct Case {
        const char* mName;
        std::vector<uint32_t> mIds;
        uint32_t mCount;
        bool mbFull;
    };
    const Case cases[] = {
        {"three heroes", {heroId(0), heroId(2), heroId(3)}, 3, false},
        {"four heroes", {heroId(0), heroId(2), heroId(3), heroId(5)}, 4, true},
        {"three heroes, twice over, and other ids",
         {heroId(0), heroId(0), heroId(2), 7, heroId(3), 9},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        mc->setOnlineMode(true);
        mc->view()->selectHero(0);
        Kiv::Base::Array<uint32_t> list;
        for (uint32_t id : c.mIds)
            list.add(id);
        QueueingModel::listener()->onGetLockedResourcesSuccess(list);
        mHarness.step(1);
        // Counts distinct heroes, not list entries: 0, 0, 2, 7, 3, 9 holds six ids but only three
        // heroes, because 0 appears twice and 7 and 9 belong to no hero. The match is reported
        // full at four.
        EXPECT_EQ(mc->countLockedVonnels(), c.mCount);
        EXPECT_EQ(topPopup(), c.mbFull ? SelectCharacterMC::kMatchFullPopupName : "");
        for (uint32_t i = 0; i < 6; ++i) {
            bool locked = false;
            for (uint32_t id : c.mIds)
                locked = locked || id == heroId(i);
            EXPECT_EQ(used(mc, int32_t(i)), locked) << i;
        }
        // The shown hero was taken: the first free one is shown.
        EXPECT_EQ(mc->shownVonnel(), 1);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterOnlineTest, WithoutASessionTheChosenHeroIsHandedOffAtOnce)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setOnlineMode(true);
    mc->setPlayRequestKind(2);
    pick(mc, 4);
    ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
    EXPECT_EQ(mHeard.mHandOffs[0], (HandOff{22, 1, 1, {kSkins[4]}, 2}));
    // Allows the view's own flag to stay enabled as long as the busy overlay is up; the button
    // itself is checked separately below.
    EXPECT_FALSE(mc->view()->isSelectEnabled() && !mc->view()->busyOverlay());
    auto* select = dynamic_cast<Kiv::UI::Button*>(mc->view()->selectButton());
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->isEnabled()) << "busy";
    // An allocation failure ends the waiting.
    Kiv::Base::gClientEventBus.publish(kEventMatchAllocateFailed);
    EXPECT_TRUE(select->isEnabled());
}

TEST_F(SelectCharacterOnlineTest, LockRepliesHandOffOrFreeTheSelection)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setOnlineMode(true);
    // A success naming no hero hands off no skin.
    Kiv::Base::gClientEventBus.publish(kEventLockResourceSuccess);
    // This hand-off stays in the log, so a size of 1 further down means that no reply added
    // another.
    ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
    EXPECT_EQ(mHeard.mHandOffs[0], (HandOff{22, 1, 1, {}, 4}));
    // A conflict and a failure clear the pending lock and show no popup.
    for (uint32_t event : {kEventResourceAlreadyLocked, kEventLockResourceFailure}) {
        lockList({heroId(0)});
        mc->view()->selectHero(3);
        mc->attemptVonnelLockIn();
        EXPECT_TRUE(mc->isLockInPending());
        EXPECT_EQ(mc->lockResourceId(), heroId(3));
        Kiv::Base::gClientEventBus.publish(event);
        EXPECT_FALSE(mc->isLockInPending());
        EXPECT_EQ(topPopup(), "");
        // The next list reply marks the hero taken and moves the selection.
        lockList({heroId(0), heroId(3)});
        EXPECT_TRUE(used(mc, 3));
        EXPECT_EQ(mc->shownVonnel(), 1);
        // The other player's hero is never handed off: the next select asks
        // for the free one.
        mc->attemptVonnelLockIn();
        EXPECT_EQ(mc->lockResourceId(), heroId(1));
        EXPECT_EQ(mHeard.mHandOffs.size(), 1u);
        // Clears the pending lock on hero 1. Left pending, it would make the next round's attempt
        // for hero 3 do nothing.
        Kiv::Base::gClientEventBus.publish(kEventLockResourceFailure);
    }
}

TEST_F(SelectCharacterOnlineTest, ASecondSelectWhilePendingSendsNothing)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setOnlineMode(true);
    mc->view()->selectHero(2);
    mc->attemptVonnelLockIn();
    const Kiv::Base::Array<uint32_t>* locked = QueueingModel::getLockedResources();
    ASSERT_NE(locked, nullptr);
    // The count is copied because the pointer refers to the queueing model's own list, which a
    // second request could change.
    const uint32_t count = locked->count();
    mc->view()->selectHero(5);
    mc->attemptVonnelLockIn();
    EXPECT_EQ(mc->lockResourceId(), heroId(2));
    EXPECT_EQ(QueueingModel::getLockedResources()->count(), count);
}

TEST_F(SelectCharacterOnlineTest, AfterAFailedAllocationTheHeldHeroIsHandedOffAgain)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setOnlineMode(true);
    mc->view()->selectHero(2);
    mc->attemptVonnelLockIn();
    lockList({heroId(2)});
    Kiv::Base::gClientEventBus.publish(kEventLockResourceSuccess);
    ASSERT_EQ(mHeard.mHandOffs.size(), 1u);
    Kiv::Base::gClientEventBus.publish(kEventMatchAllocateFailed);
    EXPECT_FALSE(mc->isLockInPending());
    // No new lock reply is published after the failed allocation, yet the second hand-off follows
    // at once: the lock on hero 2 is still held. The list naming hero 2 as locked does not move
    // the selection either, since the lock is the player's own.
    mc->attemptVonnelLockIn();
    ASSERT_EQ(mHeard.mHandOffs.size(), 2u);
    EXPECT_EQ(mHeard.mHandOffs[1], (HandOff{22, 1, 1, {kSkins[2]}, 4}));
}

TEST_F(SelectCharacterOnlineTest, AFailedSessionShowsTheErrorAndLeaves)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->setOnlineMode(true);
    Kiv::Base::gClientEventBus.publish(kEventMatchStateFailed);
    // The popup is looked up only after a step, once the failure event has been handled.
    mHarness.step(1);
    EXPECT_EQ(topPopup(), SelectCharacterMC::kErrorPopupName);
}

} // namespace
} // namespace Kiv::Solvane
