// The mode selection over the shipped layout, presented as the in-game HUD
// presents it: what it shows for each mode and after a reload, what the
// mode buttons, the close button and the global back store and publish,
// that nothing happens while another popup is on top, and a real tap on the
// story card.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The ids are hashes of the event names, computed at compile time. A misspelt name would still
// compile, but its subscription would hear nothing, so these strings must match the publishers'
// exactly.
constexpr uint32_t kDifficultyChanged = hashFnv1a("gameEvent_onDifficultychanged");
constexpr uint32_t kGlobalBack = hashFnv1a("gameEvent_onGlobalBackClicked");
constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");

// Shared by the three callbacks below. Enter and closed reports go into one list, so a test can
// check their order against each other as well as their number.
struct Heard {
    uint32_t mChanged = 0;
    std::vector<std::string> mScreens;
};
// The bus hands back the pointer given to subscribe as self, so the casts here hold only while a
// Heard is what gets subscribed.
void onChanged(void* self) { ++static_cast<Heard*>(self)->mChanged; }
void onEnter(void* self, const char* name) { static_cast<Heard*>(self)->mScreens.push_back(std::string("enter ") + name); }
void onClosed(void* self, const char* name) { static_cast<Heard*>(self)->mScreens.push_back(std::string("closed ") + name); }

class ModeSelectTest : public Testing::HudMarkupTest {
protected:
    ModeSelectTest()
        : HudMarkupTest({"UI/Layouts/ModeSelect/ModeSelect.xaml", "UI/Layouts/ModeSelect/ModeSelectButton.xaml",
                         "UI/Layouts/ModeSelect/ModeSelectButtonLabel.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"#0EBD0CE9", "Story"},
                         {"#B8E13405", "Story text"},
                         {"#7DC102FB", "Challenge"},
                         {"#7C036E51", "Challenge text"},
                         {"UI_SELECT", "Select"}},
                        1600, 900)
    {
    }
    // The base comes first because the popup manager is built on the harness root. The model must
    // exist before present() runs, which uses it without a null check.
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        DifficultyModel::create();
        Kiv::Base::gGameEventBus.subscribe(&mHeard, kDifficultyChanged, &onChanged);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenEnter, &onEnter);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenClosed, &onClosed);
    }
    // The global buses outlive the fixture and hold the address of mHeard, so it is unsubscribed
    // before anything else goes. The manager is then destroyed before the model, the reverse of
    // how they were set up.
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&mHeard);
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        // A failed assertion in SetUp still leads here, so the manager may not exist.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        DifficultyModel::destroy();
        HudMarkupTest::TearDown();
    }
    // The popup at the chosen mode, as the HUD presents it.
    ModeSelectMC* present(int32_t mode)
    {
        // The mode is set before the popup is presented, so its first display already reflects it.
        // The result is null if presenting fails, and each caller asserts on that.
        DifficultyModel::get()->setChosenMode(mode);
        ScreenPopup<ModeSelectMC>* popup = presentScreenPopup<ModeSelectMC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    // Dismissal takes effect over several steps, so popup counts are read only after this longer
    // run.
    void settle() { mHarness.step(40); }
    static int32_t mode() { return DifficultyModel::get()->record().mDifficultyMode; }
    // A prompt of the console bar (its node, which the bar's values show).
    static C::Node* prompt(C::Node* bar, const char* name)
    {
        return static_cast<Kiv::UI::ControllerView*>(bar)->existingMember(hashFnv1a(name));
    }
    // A missing node and a hidden one both give false. The first test also expects each frame to
    // be visible at some point in every row, so a missing frame can't pass there.
    static bool shown(ModeSelectMC* mc, const char* name)
    {
        C::Node* node = mc->view()->findInstanceNode(name);
        return node && node->isVisible();
    }
    // The placeholder for a missing node, or one that isn't a label, differs from every text the
    // tests expect, so it fails the comparison.
    static std::string text(ModeSelectMC* mc, const char* path)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(mc->view()->findInstanceNode(path));
        return label ? label->getText().str() : "<none>";
    }

    // Not owned through this pointer: TearDown destroys the manager by a global call.
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
};

TEST_F(ModeSelectTest, ShowsTheTextsTheConsoleBarAndTheActiveMode)
{
    struct Case {
        int32_t mMode;
        bool mbStoryActive;
    };
    // Modes 0 and 1 both highlight story, and only 2 highlights challenge. Each row then switches
    // to the opposite side: the row for 1 sets 2, reloads and expects the challenge frame.
    for (const Case& row : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(row.mMode);
        ModeSelectMC* mc = present(row.mMode);
        ASSERT_NE(mc, nullptr);
        ASSERT_NE(mc->view()->document(), nullptr);
        EXPECT_EQ(shown(mc, "StoryModeFrame"), row.mbStoryActive);
        EXPECT_EQ(shown(mc, "ChallengeModeFrame"), !row.mbStoryActive);
        EXPECT_EQ(text(mc, "StoryModeButton/Button/Text"), "Story");
        EXPECT_EQ(text(mc, "ChallengeModeButton/Button/Text"), "Challenge");
        EXPECT_EQ(text(mc, "StoryModeDescription"), "Story text");
        EXPECT_EQ(text(mc, "ChallengeModeDescription"), "Challenge text");
        C::Node* bar = mc->view()->consoleBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(prompt(bar, ConsoleBarElement::kOkayButton)->isVisible());
        EXPECT_FALSE(prompt(bar, ConsoleBarElement::kTopButton)->isVisible());
        EXPECT_FALSE(prompt(bar, ConsoleBarElement::kLeftButton)->isVisible());
        EXPECT_TRUE(prompt(bar, ConsoleBarElement::kBackButton)->isVisible());
        // A reload binds the document again and shows the mode as it is now.
        DifficultyModel::get()->setChosenMode(row.mbStoryActive ? 2 : 0);
        mc->view()->reload();
        EXPECT_EQ(shown(mc, "StoryModeFrame"), !row.mbStoryActive);
        EXPECT_EQ(shown(mc, "ChallengeModeFrame"), row.mbStoryActive);
        EXPECT_EQ(text(mc, "StoryModeButton/Button/Text"), "Story");
        EXPECT_NE(mc->view()->consoleBar(), nullptr);
        mpPopups->dismissPopup(nullptr);
        settle();
        EXPECT_EQ(mpPopups->popupCount(), 0u);
    }
    // Three rows give three enter and closed pairs. The reload inside each row must add no entry
    // of its own.
    EXPECT_EQ(mHeard.mScreens, (std::vector<std::string>{"enter ModeSelect", "closed ModeSelect", "enter ModeSelect",
                                                         "closed ModeSelect", "enter ModeSelect", "closed ModeSelect"}));
}

TEST_F(ModeSelectTest, EachWayOfLeavingStoresWhatItShould)
{
    enum Way { kStory, kChallenge, kClose, kBack };
    struct Case {
        const char* mpName;
        int32_t mStart;
        Way mWay;
        int32_t mStored;
        uint32_t mEvents;
        bool mbDismissed;
    };
    // Mode 0 is displayed as story but is stored as 1 on leaving. From 0, the story button stores
    // 1 with one event, while closing stores 1 with none. Back stores in the same way as close but
    // leaves the popup open.
    const Case cases[] = {
        {"story at 0", 0, kStory, 1, 1, true},
        {"story at 2", 2, kStory, 1, 1, true},
        {"challenge at 0", 0, kChallenge, 2, 1, true},
        {"challenge at 1", 1, kChallenge, 2, 1, true},
        {"close at 0 stores story without the event", 0, kClose, 1, 0, true},
        {"close at 1", 1, kClose, 1, 0, true},
        {"close at 2 keeps challenge", 2, kClose, 2, 0, true},
        {"back at 0 stores story", 0, kBack, 1, 0, false},
        {"back at 2 keeps challenge", 2, kBack, 2, 0, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        // The count runs on across rows, so it is cleared before presenting. The rows that expect
        // 0 therefore also show that setting the start mode publishes nothing.
        mHeard.mChanged = 0;
        ModeSelectMC* mc = present(row.mStart);
        ASSERT_NE(mc, nullptr);
        switch (row.mWay) {
        case kStory: mc->onStoryModeClicked(); break;
        case kChallenge: mc->onChallengeModeClicked(); break;
        case kClose: mc->onCloseRequested(); break;
        // Back arrives over the bus rather than by a call on the controller, so this also covers
        // the controller's subscription. The cast fixes the payload type, since a plain 0 would be
        // an int.
        case kBack: Kiv::Base::gGameEventBus.publish(kGlobalBack, uint8_t(0)); break;
        }
        settle();
        EXPECT_EQ(mode(), row.mStored);
        EXPECT_EQ(mHeard.mChanged, row.mEvents);
        EXPECT_EQ(mpPopups->popupCount(), row.mbDismissed ? 0u : 1u);
        // After a back row the popup is still up. Left there, it would make the next row's count
        // one too high.
        mpPopups->dismissAll();
        settle();
    }
}

// Starting at 0 makes any leak visible: story or close would store 1, and challenge would store 2.
TEST_F(ModeSelectTest, AClickUnderAnotherPopupDoesNothing)
{
    ModeSelectMC* mc = present(0);
    ASSERT_NE(mc, nullptr);
    ASSERT_NE(presentScreenPopup<ArenaModeOptionsMC>(true, true, false), nullptr);
    settle();
    mc->onStoryModeClicked();
    mc->onChallengeModeClicked();
    mc->onCloseRequested();
    settle();
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(mHeard.mChanged, 0u);
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    // Without a listener the view's handlers do nothing.
    mc->view()->setListener(nullptr);
    // The handler is called on the view directly, with no listener to pass the click to. The
    // listener is put back afterwards so that teardown finds the view connected as before.
    C::Event event(0);
    mc->view()->onStoryClicked(event, 0);
    EXPECT_EQ(mode(), 0);
    mc->view()->setListener(mc);
}

// The other tests call the controller directly, while this one goes from the tapped node through
// the view to the controller. The outcome must equal the "story at 0" row: mode 1, one event, no
// popup left.
TEST_F(ModeSelectTest, ATapOnTheStoryCardChoosesStory)
{
    ModeSelectMC* mc = present(0);
    ASSERT_NE(mc, nullptr);
    C::Node* card = mc->view()->findInstanceNode("StoryModeTap");
    ASSERT_NE(card, nullptr);
    mHarness.tap(*card);
    settle();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(mHeard.mChanged, 1u);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
