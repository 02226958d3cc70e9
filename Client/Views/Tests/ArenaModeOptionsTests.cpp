// The arena options screen on its shipped layout over design-data fixtures:
// the first page of a biome's challenges in the cards, the cards' states
// from the local player's stats and completions, the theme's images, the
// console bar, the clicks (a locked card does nothing) and the start of a
// challenge (its record, then the biome's request).
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/ArenaOptionsFixture.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::ArenaBiomeFixture;
using Kiv::Testing::ArenaChallengeFixture;

// design() and open() use this key unless a test passes another. A test that loads more than one
// biome adds to it, as kBiomeKey + 5 for five challenges or kBiomeKey + 100, so the loaded biomes
// do not share a key.
constexpr uint32_t kBiomeKey = 0x11110001u;
constexpr uint32_t kDarkCoins = 0; // stat kind 0: lifetime dark coins less spent
constexpr uint32_t kFree = ArenaModeOptionsMC::kNoCost;

// The ids of the packets of the actions the queue applied, in order.
class AppliedPackets : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // The casts tell the actions apart by type, and an action of another type leaves no entry.
    // Comparing mIds with {231, 232} therefore checks the order and also that neither action came
    // twice.
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (dynamic_cast<const ActionSelectArenaChallenge*>(&action))
            mIds.push_back(ActionSelectArenaChallenge::kPacketId);
        else if (dynamic_cast<const ActionRequestArenaBiome*>(&action))
            mIds.push_back(ActionRequestArenaBiome::kPacketId);
    }
    std::vector<uint32_t> mIds;
};

// What one card shows.
struct Card {
    bool mbActive = false;
    bool mbEnabled = false;
    std::string mTitle;
    uint32_t mDifficultyRegion = 0; // 0: no picture
    bool mbBoss = false;
    bool mbComplete = false;
    bool mbLocked = false;
    // Compared for a locked card alone, so the rows of the other cards can leave it empty whatever
    // the label holds.
    std::string mCost;
};

// Each test gets one screen and one local player. It loads a biome with design(), sets the
// player's stats and then calls open(), in that order, because opening works out the cards'
// states. The helpers read the result back from the nodes by slot, 0 to 2, and by member name.
class ArenaModeOptionsTest : public Testing::HudMarkupTest {
protected:
    ArenaModeOptionsTest()
        : HudMarkupTest({"UI/Layouts/ArenaMode/ArenaModeOptions.xaml", "UI/Layouts/ArenaMode/ArenaModeChallenge.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"#A0982914", "Choose"}, {"T_ONE", "First"}, {"T_TWO", "Second"}, {"T_THREE", "Third"}},
                        1200, 600)
    {
        registerStartupTypes();
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The screen's layout holds a console bar, so the element type has to be known before the
        // screen is made below.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        // The player's info comes back through the pointer. The tests write stats to it, and the
        // screen reads them because this actor is then made the local player.
        mpPlayer = mWorld->addPlayer(&mpInfo);
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 0);
        // The selection has to exist before a click can record a challenge in it. TearDown
        // destroys it after the screen, the reverse of this order.
        ArenaChallengeSelection::create();
        mpScreen = std::make_unique<ArenaModeOptionsMC>();
        mHarness.host(*mpScreen->viewNode());
        mHarness.step(1);
    }
    void TearDown() override
    {
        // The click tests register an observer that is a local of the test body and is gone by
        // now. Clearing it first keeps an action applied during the teardown from reaching it.
        Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr);
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, when there may be no
        // screen yet. If there is one, its node leaves the harness before the screen is destroyed.
        if (mpScreen) {
            mHarness.unhost(*mpScreen->viewNode());
            mpScreen.reset();
        }
        ArenaChallengeSelection::destroy();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        HudMarkupTest::TearDown();
    }
    // The biome under kBiomeKey with the challenges, named "C0", "C1", ...
    void design(std::vector<ArenaChallengeFixture> challenges, const std::string& theme = "",
                uint32_t key = kBiomeKey)
    {
        Kiv::Testing::ArenaOptionsDesign d;
        ArenaBiomeFixture biome{key, 1, theme, {}};
        for (size_t i = 0; i < challenges.size(); ++i) {
            // The list is a copy, so missing names can be filled in here. The name ties a
            // challenge's record to the biome's list, and a challenge without a title shows the
            // hash of it.
            if (challenges[i].mName.empty())
                challenges[i].mName = "C" + std::to_string(i);
            d.challenge(challenges[i]);
            biome.mChallenges.push_back(challenges[i].mName);
        }
        d.biome(biome);
        if (!theme.empty())
            d.theme(theme, "build://Fixture.atlas", "ThemeHeader", "ThemeInner", "ThemeBackground");
        ASSERT_TRUE(d.load());
    }
    void open(uint32_t key = kBiomeKey)
    {
        mpScreen->open(key);
        mHarness.step(1);
    }
    ArenaModeOptionsVC& view() { return *mpScreen->view(); }
    template <class T>
    T* member(uint32_t slot, const char* name)
    {
        Kiv::UI::ViewController* widget = view().widget(slot);
        auto* members = widget ? dynamic_cast<Kiv::UI::ControllerView*>(widget->getView()) : nullptr;
        return members ? dynamic_cast<T*>(members->existingMember(hashFnv1a(name))) : nullptr;
    }
    bool shown(uint32_t slot, const char* name)
    {
        C::Node* node = member<C::Node>(slot, name);
        return node && node->isVisible();
    }
    std::string text(uint32_t slot, const char* name)
    {
        auto* label = member<Kiv::UI::Label>(slot, name);
        return label ? label->getText().str() : "<none>";
    }
    uint32_t region(uint32_t slot, const char* name)
    {
        auto* image = member<Kiv::UI::Image>(slot, name);
        return image && image->asset() ? image->asset()->mEntryHash : 0;
    }
    std::string atlas(uint32_t slot, const char* name)
    {
        auto* image = member<Kiv::UI::Image>(slot, name);
        return image && image->asset() ? image->asset()->mAtlasPath : "";
    }
    Card card(uint32_t slot)
    {
        Card c;
        C::LayoutNode* node = view().widgetNode(slot);
        // Whether a card is on the page is read from its active flag, while the marks and the lock
        // panel inside it are read by visibility.
        c.mbActive = node && node->hasFlag(C::kNodeActive);
        c.mbEnabled = view().isWidgetEnabled(slot);
        c.mTitle = text(slot, "Title");
        c.mDifficultyRegion = region(slot, "Difficulty");
        c.mbBoss = shown(slot, "BossMarker");
        c.mbComplete = shown(slot, "CompleteMark");
        c.mbLocked = shown(slot, "LockPanel");
        c.mCost = text(slot, "Cost");
        return c;
    }
    bool screenShown(const char* name)
    {
        C::Node* node = view().findInstanceNode(name);
        return node && node->isVisible();
    }
    // The pictures count from 1 and the difficulties from 0: the state test expects SpiceDiff_1
    // for difficulty 0 and SpiceDiff_4 for difficulty 3. Difficulty 4 has no picture, so its row
    // expects 0.
    static uint32_t spice(int level)
    {
        return Kiv::Rasterizer::ResourceManager::regionNameHash(("SpiceDiff_" + std::to_string(level)).c_str());
    }
    void setDarkCoins(float coins) { PlayerInfo::setStat(*mpInfo, StatAttribute::DarkCoins, 1, coins); }
    // The attribute is the stat number the challenge's fixture names, such as 345, so each
    // challenge in a test can have a count of its own.
    void setCompletions(uint32_t attribute, float value) { PlayerInfo::setStat(*mpInfo, attribute, 1, value); }

    Kiv::Gameplay::CActor* mpPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    std::unique_ptr<ArenaModeOptionsMC> mpScreen;
};

// The cases run on one screen, so each has to undo what the last one left: the second hides two
// cards the first showed, and the third brings them back.
TEST_F(ArenaModeOptionsTest, TheFirstPageShowsUpToThreeCardsAndTheRestHide)
{
    struct Case {
        const char* mpName;
        uint32_t mChallenges;
        const char* mpActive; // one digit per card
    };
    const Case cases[] = {
        {"five challenges show the first three", 5, "111"},
        {"one challenge hides cards 1 and 2", 1, "100"},
        {"three fill the page", 3, "111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        std::vector<ArenaChallengeFixture> challenges;
        // The names carry the case's size, as Case5_0 or Case3_2, which keeps the records of one
        // case apart from those loaded before it.
        for (uint32_t i = 0; i < c.mChallenges; ++i)
            challenges.push_back({"Case" + std::to_string(c.mChallenges) + "_" + std::to_string(i), "T_ONE"});
        design(challenges, "", kBiomeKey + c.mChallenges);
        open(kBiomeKey + c.mChallenges);
        EXPECT_EQ(mpScreen->entries().size(), c.mChallenges) << "every challenge is kept";
        std::string active;
        // The digits make a string such as "100", so one comparison covers the three cards and a
        // failure shows which of them differ.
        for (uint32_t slot = 0; slot < 3; ++slot)
            active += card(slot).mbActive ? "1" : "0";
        EXPECT_EQ(active, c.mpActive);
        // Five challenges are more than a page holds, yet no second page is offered: the buttons
        // stay hidden and both queries answer false in each case.
        EXPECT_FALSE(screenShown("PrevButton"));
        EXPECT_FALSE(screenShown("NextButton"));
        EXPECT_FALSE(mpScreen->hasPreviousPage());
        EXPECT_FALSE(mpScreen->hasNextPage());
    }
    // The page buttons change nothing.
    for (const char* handler : {"OnPrevClicked", "OnNextClicked"}) {
        C::Event event(C::eventIdFromName(handler));
        mpScreen->viewNode()->dispatch(event, false);
    }
    // The last case loaded three challenges, so three entries and the first title are what both
    // button events must leave in place.
    EXPECT_EQ(mpScreen->entries().size(), 3u);
    EXPECT_EQ(card(0).mTitle, "First");
}

// The fixture fields run: name, title key, boss mark, currency, cost, the stat that counts
// completions, difficulty. The three challenges end in one state each.
TEST_F(ArenaModeOptionsTest, TheCardsShowTitleDifficultyBossAndTheStateFromThePlayer)
{
    design({
        {"", "T_ONE", true, kFree, 0, 345, 0},          // free, not completed: 0.9 truncates to 0
        {"", "T_TWO", false, kDarkCoins, 50, 346, 3},   // 49 of 50 dark coins: locked though completed
        {"", "", false, kDarkCoins, 40, 347, 4},        // affordable, completed once; no title; difficulty 4
    });
    setDarkCoins(49.0f);
    setCompletions(345, 0.9f);
    setCompletions(346, 1.0f);
    setCompletions(347, 1.0f);
    open();
    struct Row {
        uint32_t mState;
        Card mCard;
    };
    // A challenge with no title shows the hash of its name as a decimal number. design() names the
    // third, unnamed fixture C2.
    const std::string untitled = std::to_string(hashFnv1a("C2"));
    // With 49 coins the second card is one short of its 50, and the lock outweighs its completion.
    // The third costs 40, so it is open, and its one completion shows. A locked card keeps its
    // title and picture but is not enabled.
    const Row rows[] = {
        {ArenaChallengeEntry::kAvailable, {true, true, "First", spice(1), true, false, false, ""}},
        {ArenaChallengeEntry::kLocked, {true, false, "Second", spice(4), false, false, true, "50"}},
        {ArenaChallengeEntry::kCompleted, {true, true, untitled, 0, false, true, false, ""}},
    };
    ASSERT_EQ(mpScreen->entries().size(), 3u);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const Card got = card(slot);
        const Card& want = rows[slot].mCard;
        EXPECT_EQ(mpScreen->entries()[slot].mState, rows[slot].mState);
        EXPECT_EQ(got.mbActive, want.mbActive);
        EXPECT_EQ(got.mbEnabled, want.mbEnabled);
        EXPECT_EQ(got.mTitle, want.mTitle);
        EXPECT_EQ(got.mDifficultyRegion, want.mDifficultyRegion);
        EXPECT_EQ(got.mbBoss, want.mbBoss);
        EXPECT_EQ(got.mbComplete, want.mbComplete);
        EXPECT_EQ(got.mbLocked, want.mbLocked);
        if (want.mbLocked) {
            EXPECT_EQ(got.mCost, want.mCost);
        }
    }
    // A free challenge stays open however poor the player is.
    setDarkCoins(0.0f);
    // Opening again works the states out anew. Without coins the third challenge's 40 cannot be
    // paid, so it turns from completed to locked although its completion still stands.
    open();
    EXPECT_EQ(mpScreen->entries()[0].mState, ArenaChallengeEntry::kAvailable);
    EXPECT_EQ(mpScreen->entries()[2].mState, ArenaChallengeEntry::kLocked);
}

// The single challenge leaves cards 1 and 2 hidden, but the loop covers them too: the theme is put
// on each card whether or not it has a challenge.
TEST_F(ArenaModeOptionsTest, TheThemeReachesEveryCardAndTheConsoleBarShowsTheChoosePrompt)
{
    design({{"", "T_ONE"}}, "FixtureTheme");
    open();
    for (uint32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(region(slot, "Background"), Kiv::Rasterizer::ResourceManager::regionNameHash("ThemeBackground"));
        EXPECT_EQ(region(slot, "Header"), Kiv::Rasterizer::ResourceManager::regionNameHash("ThemeHeader"));
        // The surround has no name of its own in the theme and takes the header's picture.
        EXPECT_EQ(region(slot, "Surround"), Kiv::Rasterizer::ResourceManager::regionNameHash("ThemeHeader"));
        EXPECT_EQ(region(slot, "InnerBackground"), Kiv::Rasterizer::ResourceManager::regionNameHash("ThemeInner"));
        EXPECT_NE(atlas(slot, "Header").find("Fixture"), std::string::npos) << atlas(slot, "Header");
    }
    // The label is reached in steps: the bar by its name, the view of its okay button, then the
    // member named Text. A step that finds nothing passes null on, so one check at the end covers
    // the last two.
    C::Node* bar = ConsoleBarElement::findIn(view(), hashFnv1a(ArenaModeOptionsVC::kConsoleBarName));
    ASSERT_NE(bar, nullptr);
    Kiv::UI::ViewController* ok = ConsoleBarElement::promptView(bar, ConsoleBarElement::kOkayButton);
    auto* members = ok ? dynamic_cast<Kiv::UI::ControllerView*>(ok->getView()) : nullptr;
    auto* label = members ? dynamic_cast<Kiv::UI::Label*>(members->existingMember(hashFnv1a("Text"))) : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().str(), "Choose");
    // Without a device in use the close button shows its cross, not a glyph.
    EXPECT_FALSE(screenShown("CloseGlyph"));
    EXPECT_TRUE(screenShown("CloseCross"));
}

// Nothing is loaded under the first key opened. The screen then leaves the cards untouched and all
// three stay active, where a biome of one challenge would hide two.
TEST_F(ArenaModeOptionsTest, AnUnknownBiomeLeavesTheScreenAsLaidOutAndASecondOpenReplacesTheList)
{
    design({{"First_A", "T_ONE"}, {"First_B", "T_TWO"}});
    open(0x0badf00du);
    EXPECT_TRUE(mpScreen->entries().empty());
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(card(slot).mbActive) << "as the layout made card " << slot;
    EXPECT_EQ(card(0).mTitle, "");

    open();
    ASSERT_EQ(mpScreen->entries().size(), 2u);
    // This design is loaded while the first is still there. Its biome names two challenges but has
    // a record for just one of them.
    Kiv::Testing::ArenaOptionsDesign other;
    other.challenge({"Second_A", "T_THREE", false, kFree, 0, 345, 0, 3});
    other.biome({kBiomeKey + 100, 3, "", {"Second_A", "Missing_Challenge"}});
    ASSERT_TRUE(other.load());
    open(kBiomeKey + 100);
    ASSERT_EQ(mpScreen->entries().size(), 1u) << "the missing challenge is skipped, the old list gone";
    EXPECT_EQ(mpScreen->entries()[0].mBiome, 3u);
    EXPECT_EQ(card(0).mTitle, "Third");
    EXPECT_FALSE(card(1).mbActive);
}

TEST_F(ArenaModeOptionsTest, AClickOnAnOpenCardRecordsTheChallengeThenAsksForItsBiome)
{
    design({
        {"Pick_Free", "T_ONE", false, kFree, 0, 345, 0, 2},
        {"Pick_Locked", "T_TWO", false, kDarkCoins, 50, 346, 1, 2},
    });
    open();
    AppliedPackets packets;
    Kiv::Gameplay::ActionQueue::setDispatchObserver(&packets);
    uint32_t selectedAtClose = 0;
    // The callback copies the selection while the biome request is being applied. Reading it after
    // the click would not show that the challenge was recorded first. The unary plus turns the
    // lambda into a plain function pointer.
    Kiv::Base::gGameEventBus.subscribe(
        &selectedAtClose, hashFnv1a("gameEvent_onCloseArenaModeSelector"),
        +[](void* out) { *static_cast<uint32_t*>(out) = ArenaChallengeSelection::selected(); });

    // The locked card, a slot past the entries and a view without its owner
    // do nothing.
    C::Event locked(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED);
    view().widgetNode(1)->dispatch(locked, false);
    mpScreen->selectChallenge(7);
    // Without an owner the view has no one to tell of the click. The owner is put back at once
    // because the touch further down has to reach the screen.
    view().setOwner(nullptr);
    view().onChallengeClicked(0);
    view().setOwner(mpScreen.get());
    EXPECT_TRUE(packets.mIds.empty());

    C::Event touch(Kiv::UI::EVENT_TOUCH_RELEASED);
    view().widgetNode(0)->dispatch(touch, false);
    EXPECT_EQ(packets.mIds, (std::vector<uint32_t>{231, 232}));
    EXPECT_EQ(selectedAtClose, hashFnv1a("Pick_Free")) << "the challenge is recorded when the biome's apply runs";
    EXPECT_EQ(mpScreen->selectedIndex(), 0u);
    // The subscription holds the address of a local variable, so it has to end before the test
    // returns.
    Kiv::Base::gGameEventBus.unsubscribe(&selectedAtClose, hashFnv1a("gameEvent_onCloseArenaModeSelector"));
}

// A press and release of the pointer over the open card, as a player taps
// it, reaches the card and starts the challenge: the screen's own view lies
// beneath the cards and must not take the tap.
TEST_F(ArenaModeOptionsTest, APointerTapOnAnOpenCardStartsItsChallenge)
{
    design({{"Pick_Free", "T_ONE", false, kFree, 0, 345, 0, 2}});
    open();
    AppliedPackets packets;
    Kiv::Gameplay::ActionQueue::setDispatchObserver(&packets);
    C::LayoutNode* card = view().widgetNode(0);
    ASSERT_NE(card, nullptr);
    mHarness.tap(*card);
    EXPECT_EQ(packets.mIds, (std::vector<uint32_t>{231, 232}));
    EXPECT_EQ(ArenaChallengeSelection::selected(), hashFnv1a("Pick_Free"));
}

TEST_F(ArenaModeOptionsTest, WithoutThePlayersInfoOnlyFreeChallengesAreOpen)
{
    // SetUp made the player local. Undoing that before open() leaves the screen no coins or
    // completions to read, and even a cost of 1 then locks a challenge.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    design({{"", "T_ONE", false, kFree, 0, 345, 0}, {"", "T_TWO", false, kDarkCoins, 1, 346, 0}});
    // The capture starts before open() so that it sees the warning. A count of 1 with two
    // challenges shows that it is logged once for the opening, not once per challenge.
    Kiv::Testing::LogCapture log;
    open();
    ASSERT_EQ(mpScreen->entries().size(), 2u);
    EXPECT_EQ(mpScreen->entries()[0].mState, ArenaChallengeEntry::kAvailable);
    EXPECT_EQ(mpScreen->entries()[1].mState, ArenaChallengeEntry::kLocked);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[ArenaModeOptionsMC] The local player has no player info: challenges not completed, "
                             "and locked where they cost something."),
              1u);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The shipped biomes under the keys the in-game view opens them by: each
// lists its three challenges under the ids the arena's end knows them by,
// of its own biome, with an English title and a cost it can be played for.
TEST(ArenaModeOptionsShippedTest, EachBiomeListsItsThreeChallengesWithTitles)
{
    // This test runs on the shipped content, so it does without the fixture class above: it sets
    // up the world, the texts and the local player itself and clears the players and texts at the
    // end.
    registerStartupTypes();
    Testing::ContentWorld world(&Testing::setTestCapacities, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Kiv::Base::Localization::init();
    SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* player = world.addPlayer(&info);
    ASSERT_NE(info, nullptr);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(player, 0, 0);
    struct Biome {
        // The place in kArenaSelectorDefinitions, counted from 0, while mBiome counts from 1:
        // place 0 goes with biome 1 and place 2 with biome 3.
        uint32_t mScreen;
        uint32_t mBiome;
        uint32_t mChallenges[3];
        const char* mpFirstTitle;
    };
    const Biome biomes[] = {
        {0, 1, {0x25ce2a97u, 0x6980fbc1u, 0xa2216eb3u}, "Dockside Scuffle"},
        {1, 2, {0x56e36ac8u, 0x0bc47686u, 0x4fd94920u}, "Street Fight"},
        {2, 3, {0x16610501u, 0xcbbc7da3u, 0x44497ee1u}, "Down the Drain"},
    };
    {
        // One screen serves the three biomes, each open() replacing the entries. The braces end
        // its life before the local players and the texts are taken down.
        ArenaModeOptionsMC screen;
        for (const Biome& biome : biomes) {
            SCOPED_TRACE(biome.mBiome);
            screen.open(InGameView::kArenaSelectorDefinitions[biome.mScreen]);
            ASSERT_EQ(screen.entries().size(), 3u);
            for (uint32_t i = 0; i < 3; ++i) {
                const ArenaChallengeEntry& entry = screen.entries()[i];
                EXPECT_EQ(entry.mChallengeId, biome.mChallenges[i]) << i;
                EXPECT_EQ(entry.mBiome, biome.mBiome) << i;
                EXPECT_FALSE(entry.mTitle.isEmpty()) << i;
                // Difficulties 0 to 3 are the ones that have a picture on the card.
                EXPECT_LE(entry.mDifficulty, 3u) << i;
                // A challenge is either marked as free or costs more than 0; a currency with a
                // cost of 0 fails here.
                EXPECT_TRUE(entry.mCostCurrency == ArenaModeOptionsMC::kNoCost || entry.mCost > 0) << i;
            }
            EXPECT_EQ(screen.entries()[0].mTitle.str(), biome.mpFirstTitle);
        }
    }
    // The themes name their images in the menu atlas.
    const char* const themes[][2] = {{"ArenaBiomeTheme_Docks", "ArenaHeader_Docks"},
                                     {"ArenaBiomeTheme_City", "ArenaHeader_City"},
                                     {"ArenaBiomeTheme_Sewers", "ArenaHeader_Sewers"}};
    // The themes differ in the header picture alone; the atlas, the inner picture and the
    // background are the same for all three.
    for (const auto& [name, header] : themes) {
        SCOPED_TRACE(name);
        const DesignRecord theme = ArenaRecords::findNamed(name, DesignTypes::gArenaBiomeTheme);
        ASSERT_TRUE(theme.isValid());
        EXPECT_STREQ(theme.readText(ArenaBiomeThemeLayout::kHeaderAtlas), "build://MenuImages.atlas");
        EXPECT_STREQ(theme.readText(ArenaBiomeThemeLayout::kHeaderImage), header);
        EXPECT_STREQ(theme.readText(ArenaBiomeThemeLayout::kInnerImage), "ArenaCardInner");
        EXPECT_STREQ(theme.readText(ArenaBiomeThemeLayout::kBackgroundImage), "ArenaCardBackground");
    }
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    Kiv::Base::Localization::shutdown();
}

} // namespace
} // namespace Kiv::Solvane
