// Layouts the game ships, read from the data this build packed as the game
// reads them: the menu between runs drawn on the Metal stand-in with its
// fonts, at about the phone's ratio of design points to pixels, against one
// golden (byte for byte, whatever the number of rasteriser threads); the
// store view's layout with the parts its view controller fills. The menu's
// words are the shipped English texts.
#include "Client/Views/CoopSelector/CoopSelector.h"
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "Client/Views/Store/BaseStoreVCV2.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "Testing/ShippedEnglish.h"
#include "Testing/ShippedMarkupStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// Design points per pixel, near the phone's 2627 x 1214 canvas on 844 x 390.
constexpr float kScale = 0.3125f;

class ShippedLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        Kiv::Base::Localization::init();
        ASSERT_TRUE(Kiv::Testing::loadShippedEnglish());
    }
    void TearDown() override
    {
        if (mpView) {
            mpView->getView()->removeFromParent(false);
            mpView->setLayout(nullptr);
        }
        mpView.reset();
        mpStore.reset();
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
    }

    static void onPlay(void* self) { ++*static_cast<int*>(self); }

    // The shipped home screen, built, placed on the stage at the phone's
    // scale by its centre (a content page is) and laid out; null when its
    // layout was not read.
    C::LayoutNode* placeMenu()
    {
        mpView = std::make_unique<S::HomeScreenVC>(&mHome);
        if (!mpView->hasPlayButton())
            return nullptr;
        C::LayoutNode* view = mpView->getView();
        view->setSize(kWidth / kScale, kHeight / kScale);
        view->setScale({kScale, kScale});
        view->setPosition({kWidth / 2.0f, kHeight / 2.0f});
        mStage.harness().add(*view);
        mStage.harness().step(2, 60.0f);
        return view;
    }
    // The screen is on top of its stack.
    static void bringOnTop(C::LayoutNode* view)
    {
        C::Event top(C::EVENT_VISIBILITY_CHANGED, reinterpret_cast<void*>(uintptr_t(1)));
        view->sendEvent(top, false);
    }

    // The home screen's calls, counted and named in order.
    struct HomeListener : S::HomeScreenVC::Listener {
        void onPlay(bool debug) override
        {
            ++mPlays;
            mCalls += debug ? "debug-play " : "play ";
        }
        void onVisibilityChanged(bool) override {}
        void onCoop() override { mCalls += "coop "; }
        void onMultiplayer() override { mCalls += "multiplayer "; }
        void openSaveSlots() override { mCalls += "save-slots "; }
        void openNews() override { mCalls += "news "; }
        void openArtBook() override { mCalls += "art-book "; }
        void openSettings() override { mCalls += "settings "; }
        void openStats() override { mCalls += "stats "; }
        int mPlays = 0;
        std::string mCalls;
    };

    Kiv::Testing::ShippedMarkupStage mStage;
    HomeListener mHome;
    std::unique_ptr<S::HomeScreenVC> mpView;
    std::unique_ptr<S::BaseStoreVCV2> mpStore;
    int mPlays = 0;
};

TEST_F(ShippedLayoutTest, TheMenuShowsItsTitleAndPlay)
{
    C::LayoutNode* view = placeMenu();
    ASSERT_NE(view, nullptr) << "the layout was not read";
    const auto* title = dynamic_cast<Kiv::UI::Label*>(mpView->findNamedNode(Kiv::Base::hashFnv1a("Title")));
    ASSERT_NE(title, nullptr);
    // A click on the button reaches the play handler once the screen is on
    // top of its stack.
    EXPECT_FALSE(mpView->clickPlay());
    bringOnTop(view);
    EXPECT_TRUE(mpView->clickPlay());
    EXPECT_EQ(mHome.mPlays, 1);
    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/out-of-game", true), "");
}

// Each of the shipped home screen's buttons reaches its handler: a click on
// the button is the view's call of that name, once.
TEST_F(ShippedLayoutTest, TheMenuButtonsReachTheirHandlers)
{
    C::LayoutNode* view = placeMenu();
    ASSERT_NE(view, nullptr) << "the layout was not read";
    bringOnTop(view);
    struct Row {
        const char* mpButton;
        const char* mpCall;
    };
    const Row rows[] = {
        {"Play", "play "},
        {"MultiplayerButton", "multiplayer "},
        // The co-op button shows the co-op selector; its buttons follow.
        {"CoopButton", ""},
        {"NewsButton", "news "},
        {"SaveSlotsButton", "save-slots "},
        {"SettingsButton", "settings "},
        {"StatsButton", "stats "},
        {"ArtBookButton", "art-book "},
        {"DebugPlayButton", "debug-play "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpButton);
        auto* button = dynamic_cast<Kiv::UI::PushButton*>(mpView->findNamedNode(Kiv::Base::hashFnv1a(row.mpButton)));
        ASSERT_NE(button, nullptr);
        mHome.mCalls.clear();
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        button->sendEvent(click, false);
        // A dispatched handler runs as an action of the next frame.
        mStage.harness().step(1, 60.0f);
        EXPECT_EQ(mHome.mCalls, row.mpCall);
    }
    // The selector's buttons, each from a selector the co-op button showed.
    const Row selectorRows[] = {
        {"LocalCoopButton", "coop "},
        {"OnlineCoopButton", "multiplayer "},
    };
    auto* coop = dynamic_cast<Kiv::UI::PushButton*>(mpView->findNamedNode(Kiv::Base::hashFnv1a("CoopButton")));
    ASSERT_NE(coop, nullptr);
    for (const Row& row : selectorRows) {
        SCOPED_TRACE(row.mpButton);
        C::ValueEvent open(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        coop->sendEvent(open, false);
        mStage.harness().step(1, 60.0f);
        ASSERT_NE(mpView->coopSelector(), nullptr);
        auto* button = dynamic_cast<Kiv::UI::PushButton*>(
            mpView->coopSelector()->view().findNamedNode(Kiv::Base::hashFnv1a(row.mpButton)));
        ASSERT_NE(button, nullptr);
        mHome.mCalls.clear();
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        button->sendEvent(click, false);
        mStage.harness().step(1, 60.0f);
        EXPECT_EQ(mHome.mCalls, row.mpCall);
        EXPECT_EQ(mpView->coopSelector(), nullptr);
    }
    // The debug play is hidden unless the screen says it is a debug build.
    const C::LayoutNode* debug = mpView->findNamedNode(Kiv::Base::hashFnv1a("DebugPlayButton"));
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->isVisible());
}

// Half a second after the view is built the online button takes its
// selected state and the activity indicator goes, hidden and out of the
// focus stack; a reload of the document applies it again to the new
// elements, and a view gone before the time runs nothing (ASan).
TEST_F(ShippedLayoutTest, TheMenuFocusesOnlinePlayAfterHalfASecond)
{
    C::Scheduler::create();
    mpView = std::make_unique<S::HomeScreenVC>(&mHome);
    ASSERT_TRUE(mpView->hasPlayButton()) << "the layout was not read";
    auto online = [this] {
        return dynamic_cast<Kiv::UI::Control*>(mpView->findNamedNode(S::HomeScreenVC::kMultiplayerButtonHash));
    };
    auto indicator = [this] { return mpView->findNamedNode(S::HomeScreenVC::kActivityIndicatorHash); };
    ASSERT_NE(online(), nullptr);
    ASSERT_NE(indicator(), nullptr);
    EXPECT_EQ(online()->getState(), Kiv::UI::kStateUp);
    EXPECT_TRUE(indicator()->isVisible());
    C::Scheduler::tick(0.45);
    EXPECT_FALSE(mpView->isFocusApplied());
    EXPECT_TRUE(indicator()->isVisible());
    C::Scheduler::tick(0.1);
    EXPECT_TRUE(mpView->isFocusApplied());
    EXPECT_EQ(online()->getState(), Kiv::UI::kStateSelectedUp);
    EXPECT_FALSE(indicator()->isVisible());
    mpView->reload();
    ASSERT_NE(online(), nullptr);
    ASSERT_NE(indicator(), nullptr);
    EXPECT_EQ(online()->getState(), Kiv::UI::kStateSelectedUp);
    EXPECT_FALSE(indicator()->isVisible());
    // A second view, gone before its time.
    {
        HomeListener other;
        S::HomeScreenVC early(&other);
    }
    C::Scheduler::tick(1.0);
    C::Scheduler::destroy();
}

const Kiv::UI::Label* labelOf(const Kiv::UI::ViewController& view, const char* name)
{
    return dynamic_cast<const Kiv::UI::Label*>(view.findNamedNode(Kiv::Base::hashFnv1a(name)));
}

bool shown(const Kiv::UI::ViewController& view, const char* name)
{
    const C::LayoutNode* node = view.findNamedNode(Kiv::Base::hashFnv1a(name));
    return node && node->isVisible();
}

TEST_F(ShippedLayoutTest, TheStoreLayoutTakesItsCardsDetailsAndReroll)
{
    mpStore = std::make_unique<S::BaseStoreVCV2>(1, &onPlay, &mPlays);
    ASSERT_NE(dynamic_cast<Kiv::UI::PushButton*>(mpStore->findNamedNode(Kiv::Base::hashFnv1a("Reroll"))), nullptr)
        << "the layout was not read";
    Kiv::Base::Array<S::StoreItemData> items;
    items.add();
    items[0].mTitle = Kiv::Base::WString("Iron Skin");
    items[0].mPrice = 40;
    mpStore->setItems(items);
    ASSERT_EQ(mpStore->cards().size(), size_t(S::BaseStoreVCV2::kCardCount));
    EXPECT_EQ(mpStore->cards()[0]->mItemName, Kiv::Base::WString("Iron Skin"));
    EXPECT_EQ(mpStore->cards()[0]->mPrice, 40);
    EXPECT_TRUE(mpStore->cards()[0]->getView()->isVisible());
    EXPECT_FALSE(mpStore->cards()[1]->getView()->isVisible());
    ASSERT_NE(mpStore->details(), nullptr);

    EXPECT_FALSE(shown(*mpStore, "RerollWidget"));
    mpStore->setRerollCount(2);
    EXPECT_TRUE(shown(*mpStore, "RerollWidget"));
    ASSERT_NE(labelOf(*mpStore, "RerollCost"), nullptr);
    // The cost in the gold of the price colours, never the raw tags.
    EXPECT_EQ(labelOf(*mpStore, "RerollCost")->getText(), Kiv::Base::WString("{ 255, 196, 78, 255}-1{\\}"));
    mpStore->setRerollCount(0);
    EXPECT_FALSE(shown(*mpStore, "RerollWidget"));

    mpStore->setFirstTime(true);
    EXPECT_TRUE(shown(*mpStore, "FirstTimeHint"));
    mpStore->leaveCompare();
    EXPECT_FALSE(shown(*mpStore, "Compare"));
}

} // namespace
