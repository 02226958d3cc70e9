// The save-conflict popup over the shipped layout: its fixed properties,
// also after a reload, a side filled only when its copy was read, and a
// choice that closes the popup even when nothing is left to settle.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Both the popup manager and the progression model are reached through statics, so this fixture
// builds them for each test and tears them down again. A test first puts the model in the state it
// needs, then calls present(), and reads the result through text() and visible().
class ResolveConflictTest : public Testing::HudMarkupTest {
protected:
    ResolveConflictTest()
        : HudMarkupTest({"UI/Layouts/SaveSlots/ResolveConflict.xaml"},
                        {{"RESOLVE_CONFLICT_TITLE", "Which save?"}, {"RESOLVE_CONFLICT_REMOTE", "Cloud"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        // The base set-up comes first, because the popup manager is built on the harness root.
        HudMarkupTest::SetUp();
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ProgressionModel::create();
    }
    void TearDown() override
    {
        ProgressionModel::destroy();
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    ResolveConflictMC* present()
    {
        // The popup is stepped two frames before a test reads it. A refused popup gives null,
        // which each test asserts against before using the controller.
        ScreenPopup<ResolveConflictMC>* popup = presentScreenPopup<ResolveConflictMC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    static std::string text(ResolveConflictMC* mc, const char* name)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(mc->view()->findInstanceNode(name));
        return label ? label->getText().str() : "<none>";
    }
    static bool visible(ResolveConflictMC* mc, const char* name)
    {
        // A missing node counts as not visible, so an expected false does not prove that the node
        // exists.
        C::Node* node = mc->view()->findInstanceNode(name);
        return node && node->isVisible();
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(ResolveConflictTest, TheFixedPropertiesHoldAlsoAfterAReload)
{
    ResolveConflictMC* mc = present();
    ASSERT_NE(mc, nullptr);
    ASSERT_NE(mc->view()->document(), nullptr);
    // Pass 0 checks the freshly opened popup and then reloads it; pass 1 repeats the same checks
    // on the reloaded layout.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(text(mc, "Title"), "Which save?");
        EXPECT_EQ(text(mc, "RemoteLabel"), "Cloud");
        EXPECT_TRUE(visible(mc, "RemoteDefault"));
        EXPECT_FALSE(visible(mc, "RemoteGenericSide"));
        mc->view()->layoutDidReload();
    }
}

TEST_F(ResolveConflictTest, ASideIsFilledOnlyWhenItsCopyWasRead)
{
    // A save on this device only: the local copy, no cloud copy.
    GameStateRecord state;
    // The save must come before present(), so that the popup finds the local copy. The two asserts
    // below confirm which copies exist.
    ProgressionModel::saveGameState(state, false, true);
    const SlotSummary slot = ProgressionModel::slotSummary(ProgressionModel::currentSlot());
    ASSERT_TRUE(slot.mbHasLocal);
    ASSERT_FALSE(slot.mbHasCloud);
    ResolveConflictMC* mc = present();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(text(mc, "Local_Device"), slot.mbHasLocal ? slot.mLocal.mDevice : std::string());
    EXPECT_EQ(text(mc, "Remote_Device"), slot.mbHasCloud ? slot.mCloud.mDevice : std::string());
    EXPECT_EQ(text(mc, "RemoteGeneric_Device"), text(mc, "Remote_Device"));
    // The saved record is a default one, so the local side shows "0" kills. The unread cloud side
    // must stay empty, since a "0" there would look like a real save.
    EXPECT_EQ(text(mc, "Local_Run_Kills"), slot.mbHasLocal ? "0" : "");
    EXPECT_EQ(text(mc, "Remote_Run_Kills"), slot.mbHasCloud ? "0" : "");
}

TEST_F(ResolveConflictTest, EitherChoiceClosesThePopupWithoutAConflictToSettle)
{
    for (const char* handler : {"OnLocalClicked", "OnRemoteClicked"}) {
        SCOPED_TRACE(handler);
        ResolveConflictMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Counted after the popup is up, so that only a save made by the choice itself could
        // change the number.
        const uint32_t saves = ProgressionModel::saveCount();
        C::Event event(C::eventIdFromName(handler));
        mc->view()->getView()->dispatch(event, false);
        // Forty frames give the popup time to close, so the count is 0 again before the next
        // handler presents its own.
        mHarness.step(40);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        EXPECT_FALSE(ProgressionModel::hasConflict());
        EXPECT_EQ(ProgressionModel::saveCount(), saves);
    }
}

} // namespace
} // namespace Kiv::Solvane
