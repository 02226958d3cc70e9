// The report-player popup over the shipped layout: nothing is filed
// before a reason is picked, a reason enables the report button, one
// report per popup (the reported player remembered, the event published,
// the popup dismissed once), the reason texts, and a reload that forgets
// the choice. Against the local help desk, a report filed with the
// account the title data hands out arrives as one ticket with its reason and
// language.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/HelpDeskSetup.h"
#include "Client/Models/TitleConfig.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"
#include "KivPlatform2/Platform.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/HelpDesk.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Counts the reported events these tests receive. The callback ignores its argument, so the count
// lives at file scope, and the variable's address also serves as the key for subscribing and
// unsubscribing. The popup fixture resets it and drives the popup by sending handler events to its
// view; the help desk fixture builds on that and adds a local backend, so the same report can be
// followed up to the ticket.
uint32_t gReported = 0;
void onReported(void*) { ++gReported; }

class ReportPlayerPopupTest : public Testing::HudMarkupTest {
protected:
    // The console bar has a layout of its own, loaded beside the popup's because the tests expect
    // the view to have a consoleBar().
    ReportPlayerPopupTest()
        : HudMarkupTest({"UI/Layouts/ReportPlayerPopup/ReportPlayerPopup.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The element type has to be known before present() builds a popup whose markup uses it.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        MultiPlayerModel::create();
        // The counter outlives each test, so it starts again from zero here.
        gReported = 0;
        Kiv::Base::gClientEventBus.subscribe(&gReported, hashFnv1a(ReportPlayerPopupMC::kReportedEvent), &onReported);
    }
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&gReported);
        MultiPlayerModel::destroy();
        // TearDown also runs after a failed assertion in SetUp, so the popup manager may not
        // exist.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Shows the popup, steps the harness twice so its view is ready, then sets the two ids. Tests
    // look for "target-2" among the reported players afterwards. Returns null when no popup was
    // presented, so callers assert before using the result.
    ReportPlayerPopupMC* present()
    {
        ScreenPopup<ReportPlayerPopupMC>* popup = presentScreenPopup<ReportPlayerPopupMC>(true, true, false);
        mHarness.step(2);
        if (!popup)
            return nullptr;
        popup->controller()->setReporterId("reporter-1");
        popup->controller()->setTargetId("target-2");
        return popup->controller();
    }
    // Sends the handler's event straight to the view's root node instead of clicking a control. A
    // disabled report button therefore does not hold back "OnCTA", which lets the tests check that
    // the popup itself refuses to file.
    static void dispatch(ReportPlayerPopupVC* view, const char* handler)
    {
        C::Event event(C::eventIdFromName(handler));
        event.mpTarget = view->getView();
        view->getView()->sendEvent(event, false);
    }
    // A missing node, or one that is not a Button, counts as disabled.
    static bool reportEnabled(ReportPlayerPopupVC* view)
    {
        auto* button = dynamic_cast<Kiv::UI::Button*>(view->reportButton());
        return button && button->isEnabled();
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(ReportPlayerPopupTest, NothingIsFiledBeforeAReasonAndOnceAfter)
{
    ReportPlayerPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    ReportPlayerPopupVC* view = mc->view();
    ASSERT_EQ(view->options().size(), 3u);
    ASSERT_NE(view->reportButton(), nullptr);
    ASSERT_NE(view->consoleBar(), nullptr);
    // Checked before the first "OnCTA": the button is disabled, and the event sent past it must
    // still file nothing and leave the popup open.
    EXPECT_FALSE(reportEnabled(view));
    dispatch(view, "OnCTA");
    EXPECT_FALSE(mc->isReported());
    EXPECT_FALSE(mc->isDismissed());
    EXPECT_EQ(gReported, 0u);
    // "Idle", by its handler.
    dispatch(view, "OnOption1Clicked");
    EXPECT_TRUE(view->options()[1]->isToggled());
    EXPECT_EQ(mc->reason(), 1);
    EXPECT_TRUE(reportEnabled(view));
    dispatch(view, "OnCTA");
    EXPECT_TRUE(mc->isReported());
    EXPECT_TRUE(mc->isDismissed());
    EXPECT_TRUE(MultiPlayerModel::isPlayerReported("target-2"));
    EXPECT_EQ(gReported, 1u);
    // A second confirmation before the popup is gone files nothing more.
    dispatch(view, "OnCTA");
    EXPECT_EQ(gReported, 1u);
    // Dismissal is flagged at once, but the popup leaves the manager only over later steps.
    mHarness.step(40);
    EXPECT_EQ(mpPopups->topPopupObject(), nullptr);
}

TEST_F(ReportPlayerPopupTest, AClosedPopupFilesNothing)
{
    ReportPlayerPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // A reason is picked first, so the dismissal is the only thing left that can stop the report.
    mc->view()->selectOption(0);
    dispatch(mc->view(), "OnDarkVeilClicked");
    EXPECT_TRUE(mc->isDismissed());
    dispatch(mc->view(), "OnCTA");
    EXPECT_FALSE(mc->isReported());
    EXPECT_EQ(gReported, 0u);
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported("target-2"));
}

TEST_F(ReportPlayerPopupTest, AReloadForgetsTheChoice)
{
    ReportPlayerPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->view()->selectOption(2);
    EXPECT_EQ(mc->reason(), 2);
    // The controller stays the same across the reload while its choice goes back to kNoReason. The
    // later selectOption(0) shows that the reloaded options still reach it.
    mc->view()->reload();
    mHarness.step(2);
    EXPECT_EQ(mc->reason(), ReportPlayerPopupMC::kNoReason);
    ASSERT_EQ(mc->view()->options().size(), 3u);
    dispatch(mc->view(), "OnCTA");
    EXPECT_FALSE(mc->isReported());
    mc->view()->selectOption(0);
    EXPECT_EQ(mc->reason(), 0);
}

TEST_F(ReportPlayerPopupTest, ThePauseMenuOpensItForTheChosenPlayer)
{
    PlayMenuMC menu;
    // An empty player id must open no popup at all.
    menu.reportPlayer("");
    EXPECT_EQ(mpPopups->topPopupObject(), nullptr);
    // present() is not used here, so "target-9" can reach the popup only through the menu.
    menu.reportPlayer("target-9");
    mHarness.step(2);
    auto* popup = dynamic_cast<ScreenPopup<ReportPlayerPopupMC>*>(mpPopups->topPopupObject());
    ASSERT_NE(popup, nullptr);
    ReportPlayerPopupMC* mc = popup->controller();
    mc->view()->selectOption(1);
    dispatch(mc->view(), "OnCTA");
    EXPECT_TRUE(MultiPlayerModel::isPlayerReported("target-9"));
}

// The game's own way to the help desk: the title data's account reaches the
// report module through the configuration's hook, and the popup's report
// goes over the platform's libcurl kernel to the local help desk.
class ReportPlayerHelpDeskTest : public ReportPlayerPopupTest {
protected:
    // The help desk is built with this pair and the title data carries the same one. A mismatch
    // would show up in refusedCount().
    static constexpr const char* kAccount = "desk@kiv.test";
    static constexpr const char* kToken = "desk-token-5c1e";

    // Order matters: the help desk is attached and the backend started before its URL is taken,
    // and the platform is initialised before the kernel, connection and module are registered with
    // it.
    void SetUp() override
    {
        ReportPlayerPopupTest::SetUp();
        mpHelpDesk = std::make_unique<Kiv::Backend::HelpDesk>(mBackend, "/desk", kAccount, kToken);
        ASSERT_TRUE(mBackend.start());
        ASSERT_TRUE(Kiv::Platform::init());
        auto* kernel = new Kiv::Platform::PlatformKernel_cURL();
        ASSERT_TRUE(kernel->isReady());
        kernel->setPollIntervalMs(10);
        ASSERT_TRUE(Kiv::Platform::registerKernel(kernel));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        ASSERT_TRUE(Kiv::Platform::Zendesk::registerModule("Solvane", mBackend.url("/desk/")));
        TitleConfig::create();
        // The hook goes in before onLoginSucceeded() below, so it is in place when the title data
        // arrives.
        registerHelpDeskSetup();
        Kiv::Platform::PlayFabLoginResult login;
        login.mpTitleData = std::make_unique<Kiv::Platform::PlayFabTitleData>();
        // The raw string pieces join into one JSON object, with kAccount under "e" and kToken
        // under "t".
        login.mpTitleData->mValues = {
            {"reportConfig", std::string(R"({"e": ")") + kAccount + R"(", "t": ")" + kToken + R"("})"}};
        TitleConfig::get()->onLoginSucceeded(login);
        // The language is a global setting that the test changes, so TearDown puts this value
        // back.
        mLanguage = Kiv::Base::getLanguage();
    }
    void TearDown() override
    {
        Kiv::Base::setLanguage(mLanguage);
        unregisterHelpDeskSetup();
        TitleConfig::destroy();
        // The platform goes down while the backend is still running, and the popup fixture, set up
        // first, is torn down last.
        Kiv::Platform::shutdown();
        mBackend.stop();
        ReportPlayerPopupTest::TearDown();
    }
    // Ticks the platform until the help desk holds that many tickets (ten
    // seconds at most), then a little longer for any that should not come.
    void waitForTickets(size_t count)
    {
        // Running out of time is not reported here; the caller's check of the ticket count fails
        // instead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mpHelpDesk->tickets().size() < count && std::chrono::steady_clock::now() < deadline) {
            Kiv::Platform::tick();
            Kiv::Base::sleepMs(10);
        }
        // Twenty rounds of 10 ms add at least 200 ms, enough for a duplicate report to show up
        // rather than slip in after the count is taken.
        for (int i = 0; i < 20; ++i) {
            Kiv::Platform::tick();
            Kiv::Base::sleepMs(10);
        }
    }
    // The ticket's comment and its language field (the fourth custom field).
    static std::pair<std::string, std::string> commentAndLanguage(const std::string& body)
    {
        rapidjson::Document document;
        document.Parse(body.c_str());
        // An unexpected body gives two empty strings, so the caller's comparison fails with a
        // readable message.
        if (!document.IsObject() || !document.HasMember("ticket"))
            return {};
        const auto& ticket = document["ticket"];
        const auto& fields = ticket["custom_fields"];
        // The exact size check comes before fields[3] is read.
        if (!fields.IsArray() || fields.Size() != Kiv::Platform::Zendesk::TicketFields::kCount)
            return {};
        return {ticket["comment"]["body"].GetString(), fields[3]["value"].GetString()};
    }

    Kiv::Backend::FakeBackend mBackend;
    // Built on mBackend and declared after it, so it is destroyed first.
    std::unique_ptr<Kiv::Backend::HelpDesk> mpHelpDesk;
    int32_t mLanguage = 0;
};

TEST_F(ReportPlayerHelpDeskTest, AnIdleReportArrivesAsOneTicketInEnglish)
{
    // English, and a language index past the table's, both send "en".
    for (const int32_t language : {Kiv::Base::kLanguageEnglish, Kiv::Base::kLanguageCount + 4}) {
        SCOPED_TRACE(language);
        Kiv::Base::setLanguage(language);
        // Tickets pile up over both languages, so each pass counts from what was there before.
        const size_t before = mpHelpDesk->tickets().size();
        ReportPlayerPopupMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Only the third of these four events may file: the first comes before a reason is picked,
        // the last after the report has gone out.
        dispatch(mc->view(), "OnCTA");
        dispatch(mc->view(), "OnOption1Clicked");
        dispatch(mc->view(), "OnCTA");
        dispatch(mc->view(), "OnCTA");
        waitForTickets(before + 1);
        const std::vector<Kiv::Backend::HelpDesk::Ticket> tickets = mpHelpDesk->tickets();
        ASSERT_EQ(tickets.size(), before + 1) << "one ticket for the report, none for the other confirmations";
        EXPECT_EQ(commentAndLanguage(tickets.back().mBody),
                  std::make_pair(std::string("Reporter: reporter-1 Target: target-2 Reason: Idle"), std::string("en")));
        EXPECT_EQ(mpHelpDesk->refusedCount(), 0u);
        // Gives the dismissed popup time to go before the next pass presents a new one.
        mHarness.step(40);
    }
    // One event per language, two in all; the extra confirmations add none.
    EXPECT_EQ(gReported, 2u);
}

TEST(ReportPlayerReasons, TextsByIndex)
{
    EXPECT_STREQ(ReportPlayerPopupMC::reasonText(0), "Disruptive Behavior");
    EXPECT_STREQ(ReportPlayerPopupMC::reasonText(1), "Idle");
    EXPECT_STREQ(ReportPlayerPopupMC::reasonText(2), "Offensive Name");
    // Index 3 gives a null pointer, while 4 and -1 give an empty string, so a caller has to allow
    // for both. EXPECT_STREQ tells the two apart.
    EXPECT_EQ(ReportPlayerPopupMC::reasonText(3), nullptr);
    EXPECT_STREQ(ReportPlayerPopupMC::reasonText(4), "");
    EXPECT_STREQ(ReportPlayerPopupMC::reasonText(-1), "");
}

} // namespace
} // namespace Kiv::Solvane
