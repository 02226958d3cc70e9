// The menus' least screens: the home screen's news line, the info
// popup's open count, the play menu's pause, input context and details
// callback, and the run details' setup, dormant flag and close callback.
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/NewsModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"
#include "KivBase/Loc/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Testing::LogCapture;
using Kiv::Testing::RecordingPopup;

// Gives each test a UI harness with one hosted layout node, and a popup manager on that node whose
// template factory is RecordingPopup's. Tests that call static functions of the screen alone use
// the plain HomeScreenValues suite and go without this set-up.
class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHarness.host(mPopupHost);
        Kiv::UI::createPopupManager(&mPopupHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    }
    void TearDown() override
    {
        // The manager was given the node's address, so it goes before the node leaves the harness:
        // the reverse of SetUp.
        Kiv::UI::destroyPopupManager();
        mHarness.unhost(mPopupHost);
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    C::LayoutNode mPopupHost;
};

TEST(HomeScreenValues, TheNewsLineIsTheTitleAloneOrTitleDashSummary)
{
    struct Case {
        const char* title;
        const char* summary;
        const char* line;
    };
    // An empty summary drops the dash too, but an empty title does not: the third row keeps the
    // separator in front of "Only a summary".
    const Case cases[] = {
        {"Patch 3", "", "Patch 3"},
        {"Patch 3", "New heroes", "Patch 3 - New heroes"},
        {"", "Only a summary", " - Only a summary"},
        // Markers inside the texts are not filled again.
        {"[VAR1] title", "[VAR0]", "[VAR1] title - [VAR0]"},
    };
    for (const Case& c : cases) {
        const Kiv::Base::WString line =
            HomeScreenMC::newsHeadline(Kiv::Base::WString(c.title), Kiv::Base::WString(c.summary));
        EXPECT_EQ(line.str(), Kiv::Base::String(c.line)) << c.title << " / " << c.summary;
    }
}

TEST(HomeScreenValues, TheLayoutsFlagsByKioskAccessPointAndDeviceFamily)
{
    struct Case {
        const char* name;
        bool kiosk;
        bool accessPoint;
        uint32_t family;
        bool retail;
        bool accessPointShown;
        bool controllerSupported;
    };
    // Controller support follows the family alone: 1 and 2 show it, 4 and 0 do not. The kiosk row
    // has its access point present and still expects it hidden, so the kiosk flag outranks it; the
    // same flag turns the retail value off.
    const Case cases[] = {
        {"phone", false, true, 1, true, true, true},
        {"tablet without the access point", false, false, 2, true, false, true},
        {"media player", false, true, 4, true, true, false},
        {"family unknown", false, false, 0, true, false, false},
        {"kiosk phone", true, true, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScreenMC::ValueInputs inputs;
        inputs.mbKiosk = c.kiosk;
        inputs.mbAccessPoint = c.accessPoint;
        inputs.mDeviceFamily = c.family;
        inputs.mPlayerName = Kiv::Base::WString("Ana");
        const HomeScreenMC::Values values = HomeScreenMC::valuesFor(inputs);
        EXPECT_EQ(values.mbRetailBuild, c.retail);
        EXPECT_EQ(values.mbAccessPointAvailable, c.accessPointShown);
        EXPECT_EQ(values.mbControllerSupportedVisible, c.controllerSupported);
        EXPECT_FALSE(values.mbDemo);
        // The name goes to the layout, which is told not to show it.
        EXPECT_EQ(values.mPlayerHandle.str(), Kiv::Base::String("Ana"));
        EXPECT_FALSE(values.mbShowPlayerHandle);
    }
}

TEST_F(HomeScreenTest, TheNewsLineComesFromTheFirstEntryAndIsNotPushedWithoutNews)
{
    Kiv::Testing::UserSettingsFile user;
    {
        // No news model exists yet, so this screen has nothing to push. The second screen, made
        // after the model, has pushed its line by the time its constructor returns.
        HomeScreenMC home;
        EXPECT_TRUE(home.pushedNewsItem().isEmpty());
    }
    Kiv::Base::Localization::init();
    // The buffer is declared at the test's level, so its bytes outlive the lookups and the
    // shutdown of the tables below.
    std::string data = Kiv::Testing::stringsRecord("HOME_NEWS_TITLE", "Patch 3") +
                       Kiv::Testing::stringsRecord("HOME_NEWS_LIST", "New heroes") +
                       Kiv::Testing::stringsRecord("HOME_OLD_TITLE", "Patch 2");
    Kiv::Base::Localization::loadTable("en", data.data(), uint32_t(data.size()), false);
    Kiv::Base::Localization::setDefaultTable("en");
    // A news entry names its texts by the FNV-1a hash of their keys. In the first entry the first
    // id leads to "Patch 3" and the next two to "New heroes", which gives the joined line.
    const auto id = [](const char* key) { return Kiv::Base::hashFnv1a(key); };
    // Newest first: only the first entry makes the line.
    const NewsSource sources[] = {{id("HOME_NEWS_TITLE"), id("HOME_NEWS_LIST"), id("HOME_NEWS_LIST"), 7},
                                  {id("HOME_OLD_TITLE"), id("HOME_OLD_TITLE"), id("HOME_OLD_TITLE"), 7}};
    NewsModel::create(sources, 2);
    {
        HomeScreenMC home;
        EXPECT_EQ(std::string(home.pushedNewsItem().str().c_str()), "Patch 3 - New heroes");
    }
    // Taken down in the reverse order of creation, so the model does not outlive the string tables
    // its ids point into.
    NewsModel::destroy();
    Kiv::Base::Localization::shutdown();
}

// An offline build signs in nowhere, so the home screen makes sure a save
// slot is current; one already current stays, unloaded.
TEST_F(HomeScreenTest, AnOfflineBuildLoadsTheActiveSlotWhenNoneIsCurrent)
{
    // The expected slots below hold for an offline build alone, so in another build the test ends
    // here.
    ASSERT_TRUE(isOffline());
    struct Case {
        const char* name;
        int32_t current;   // -1: none loaded before the screen
        int32_t stored;    // "active_slot" when the screen is made
        uint32_t expected; // current after it
    };
    // In the last row slot 3 is stored while slot 1 is loaded. Taking the stored value would give
    // 3, so a result of 1 shows that the constructor left the loaded slot alone.
    const Case cases[] = {
        {"none stored: the most recent (none saved: slot 0)", -1, -1, 0},
        {"the stored slot", -1, 2, 2},
        {"a current slot stays although another is stored", 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Testing::UserSettingsFile user;
        ProgressionModel::create();
        // A row with -1 skips the load, so no negative value is cast to the unsigned slot number.
        if (c.current >= 0)
            ProgressionModel::loadSlot(uint32_t(c.current), false);
        // Written after the load, so the screen finds the row's value whatever the load did to the
        // setting.
        ClientSettings::setActiveSlot(c.stored);
        {
            HomeScreenMC home;
            EXPECT_EQ(ProgressionModel::currentSlot(), c.expected);
        }
        // Each row needs a new model; a slot made current by one row would otherwise count as
        // already current in the next.
        ProgressionModel::destroy();
    }
}

TEST_F(HomeScreenTest, AHomeScreenGoneBeforeTheUpdateOpensNothing)
{
    // The task queue is static and outlives a single test, so it is emptied first; the count at
    // the end would otherwise include foreign tasks.
    HomeScreenTasks::clear();
    {
        HomeScreenMC home;
        HomeScreenTasks::push(std::make_unique<HomeScreenMC::OpenMPScreenTask>());
        // Becoming visible runs the task and logs its name at once, while the opening itself is
        // deferred to a later step. The scope ends in between, so that step runs with the screen
        // already destroyed.
        home.onVisibilityChanged(true);
        EXPECT_EQ(home.executedTasks(), (std::vector<std::string>{"OpenMPScreen"}));
    }
    mHarness.step(); // ASan: the deferred entry would reach the deleted screen
    EXPECT_EQ(HomeScreenTasks::count(), 0u);
}

// The home screen tells the platform's status services where the player
// is, once per build of the screen, in this order.
TEST_F(HomeScreenTest, TheScreensBuildSetsThePlatformStatus)
{
    // Turns each status into one string, "code text". A null text is written as "(none)", because
    // building a std::string from a null pointer is undefined; the status with code 4 relies on
    // this.
    struct RecordingStatus : Kiv::Services::StatusService {
        void onStatus(uint32_t code, const char* text) override
        {
            mHeard.push_back(std::to_string(code) + " " + (text ? text : "(none)"));
        }
        std::vector<std::string> mHeard;
    } status;
    Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
    ASSERT_NE(Kiv::Services::serviceGameConnect(), nullptr);
    Kiv::Services::serviceGameConnect()->addStatusService(&status);
    {
        HomeScreenMC home;
        // Checked before a frame runs, so the three statuses come from the constructor. Comparing
        // the whole vector pins their order and their number.
        EXPECT_EQ(status.mHeard, (std::vector<std::string>{"4 (none)", "3 $StatusSolo", "9 $MainMenu"}));
    }
    EXPECT_EQ(status.mHeard.size(), 3u); // nothing more when the screen goes
    // The listener is a local object, so it is taken off the service before it is destroyed and
    // while the service still exists.
    Kiv::Services::serviceGameConnect()->removeStatusService(&status);
    Kiv::Services::servicesStop();
}

TEST(InfoPopup, CountsTheOpenInstances)
{
    // The counter is static, so the test measures differences from its starting value and does not
    // rely on zero.
    const uint32_t before = InfoPopupMC::liveCount();
    {
        InfoPopupMC first;
        EXPECT_EQ(InfoPopupMC::liveCount(), before + 1);
        {
            InfoPopupMC second;
            EXPECT_EQ(InfoPopupMC::liveCount(), before + 2);
            EXPECT_EQ(second.viewController()->layoutPath(), InfoPopupMC::kLayoutPath);
        }
        EXPECT_EQ(InfoPopupMC::liveCount(), before + 1);
    }
    EXPECT_EQ(InfoPopupMC::liveCount(), before);
    ModeSelectMC modes;
    ASSERT_NE(modes.viewController(), nullptr);
    EXPECT_EQ(modes.viewController()->layoutPath(), ModeSelectMC::kLayoutPath);
}

// Collects the argument of each callback call. The function is static because the callable is
// built from a plain function and a self pointer, which is cast back to the Heard object here.
struct Heard {
    std::vector<void*> arguments;
    static void on(void* self, void* argument) { static_cast<Heard*>(self)->arguments.push_back(argument); }
};

TEST(PlayMenu, SetupPausesOnlyWithAuthorityAndTheMenuLeavesItsPause)
{
    struct Case {
        bool local;
        bool paused;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.local);
        {
            // The inner scope destroys the menu before the last check, so that check sees what the
            // destructor leaves behind.
            PlayMenuMC menu;
            EXPECT_TRUE(menu.inputContext().empty());
            menu.open(c.local, true);
            menu.open(c.local, false); // a second opening pauses no deeper
            // Without authority the menu still opens, sets its input context and counts both
            // openings, but takes no pause.
            EXPECT_EQ(MenuPause::isActive(), c.paused);
            EXPECT_EQ(menu.hasPaused(), c.paused);
            EXPECT_EQ(menu.inputContext(), "PlayMenu");
            EXPECT_FALSE(menu.isMatchVisible());
            EXPECT_EQ(menu.openCalls(), 2u);

            Heard heard;
            menu.requestDetails(); // no callback yet
            menu.setDetailsCallback(C::Callable::fromFunction(&Heard::on, &heard));
            menu.requestDetails();
            // One entry, not two: the request made before the callback was set is dropped, not
            // kept for later. The argument is the menu itself.
            EXPECT_EQ(heard.arguments, (std::vector<void*>{&menu}));
        }
        // The menu was opened twice and destroyed once. A second pause taken by the second opening
        // and not given back would show here.
        EXPECT_FALSE(MenuPause::isActive());
    }
}

TEST(RunDetails, SetupDormancyAndClose)
{
    RunDetailsMC details;
    EXPECT_FALSE(details.isDormant());
    details.setDormant(true);
    EXPECT_TRUE(details.isDormant());
    // A null actor is accepted and handed back as null; the authority flag comes from the first
    // argument.
    details.setup(true, nullptr);
    EXPECT_TRUE(details.isAuthority());
    EXPECT_EQ(details.actor(), nullptr);
    EXPECT_EQ(details.setupCalls(), 1u);
    details.close(); // no callback: nothing
    Heard heard;
    details.setCloseCallback(C::Callable::fromFunction(&Heard::on, &heard));
    details.close();
    // The close made before the callback was set leaves no entry, so the one argument is from the
    // second close: the screen itself.
    EXPECT_EQ(heard.arguments, (std::vector<void*>{&details}));
}

} // namespace
} // namespace Kiv::Solvane
