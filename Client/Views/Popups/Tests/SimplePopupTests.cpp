// The simple popup over the shipped layout and the popup manager's message
// and choice calls: the close-button and preferred-focus rules (with
// layouts that lack an answer button), the four answer reactions, the
// input delay on the scheduler, a reload, chained configuration and the
// analytics screen name.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;
using Kiv::UI::PopupCallback;

// The listeners are subscribed by these hashes, so the strings have to match the names the events
// are sent under, letter for letter; otherwise nothing is recorded.
constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
// SetUp serves a cut-down copy of the shipped layout under each of these two paths.
constexpr const char* kYesOnly = "build://UI/Layouts/Popups/SimplePopupYesOnly.xaml";
constexpr const char* kNoOnly = "build://UI/Layouts/Popups/SimplePopupNoOnly.xaml";

// What the callbacks and the analytics listeners heard, in order.
struct Heard {
    // Callbacks and analytics listeners write to the same list, so one comparison checks both what
    // was heard and the order between the two kinds.
    std::vector<std::string> mLines;
    // What each answer callback returns: true lets the popup close, false keeps it open.
    bool mbAnswer = true;
};
// The self pointer is the one given at subscription, the fixture's Heard. The name is appended to
// a string and so must not be null.
void onEnter(void* self, const char* name) { static_cast<Heard*>(self)->mLines.push_back(std::string("enter ") + name); }
void onClosed(void* self, const char* name)
{
    static_cast<Heard*>(self)->mLines.push_back(std::string("closed ") + name);
}

// A callback has one user pointer, already taken by the shared Heard, so the word to record is
// part of the function's type instead. Each name makes its own function.
template <const char* kName>
bool answered(void* self)
{
    auto* heard = static_cast<Heard*>(self);
    // Recorded before the answer is returned, so a refused click leaves a line as well.
    heard->mLines.emplace_back(kName);
    return heard->mbAnswer;
}
// These are named arrays because a string literal cannot be a template argument for a pointer
// parameter.
constexpr char kYes[] = "yes";
constexpr char kNo[] = "no";
constexpr char kClose[] = "close";
constexpr char kContent[] = "content";

// The callback keeps only a bare pointer to heard, which therefore has to outlive each popup that
// may still run it. The fixture's member does.
template <const char* kName>
PopupCallback answer(Heard& heard)
{
    PopupCallback callback;
    callback.mpAnswer = &answered<kName>;
    callback.mpUser = &heard;
    return callback;
}

// Returns an empty string when the file cannot be opened; withoutElement would then find no marker
// and pass the empty text on.
std::string sourceText(const std::string& path)
{
    std::ifstream file(Kiv::Testing::sourcePath(path));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped layout without the element that starts with the marker.
std::string withoutElement(std::string xml, const std::string& marker)
{
    // The cut ends at the first closing tag after the marker, so the element must not hold another
    // PushButton. When either end is missing the layout is returned whole, which the focus test
    // notices by checking which buttons exist.
    const size_t start = xml.find(marker);
    const size_t end = xml.find("</PushButton>", start);
    if (start == std::string::npos || end == std::string::npos)
        return xml;
    // The closing tag goes too. With the element at 100 and its closing tag at 180, the length is
    // 180 + 13 - 100 = 93 characters.
    xml.erase(start, end + std::string("</PushButton>").size() - start);
    return xml;
}

// Holds the popup manager and the one Heard that the callbacks and listeners share. Tests
// configure a popup through its controller, drive it by handler calls, sent events or the manager,
// step frames with settle, then compare the recorded lines and the popup count.
class SimplePopupTest : public Testing::HudMarkupTest {
protected:
    SimplePopupTest()
        : HudMarkupTest({"UI/Layouts/Popups/SimplePopup.xaml", "UI/Layouts/Core/ConsoleBar.xaml"}, {}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        const std::string shipped = sourceText("Data/UI/Layouts/Popups/SimplePopup.xaml");
        // Both variants are cut from the shipped layout, so they differ from it by one button and
        // follow its later changes.
        serve(kYesOnly, withoutElement(shipped, "<PushButton Name=\"NoButton\""));
        serve(kNoOnly, withoutElement(shipped, "<PushButton Name=\"YesButton\""));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // The manager makes its own message popups through this factory, which is why top can cast
        // the result of showMessage to the simple popup.
        mpPopups->setTemplateFactory(Kiv::UI::PopupFactory{&makePopup, nullptr});
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenEnter, &onEnter);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenClosed, &onClosed);
    }
    void TearDown() override
    {
        // The bus is global and holds the address of mHeard, so this must happen before the
        // fixture goes. Coming before the manager's end, it also keeps closings during teardown
        // out of the record.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Construction takes two steps, new and then build, and the popup is passed to the manager
    // that asked for it. The user pointer is the null given at registration and is not read.
    static Kiv::UI::Popup* makePopup(void*, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky)
    {
        auto* popup = new ScreenPopup<SimplePopupMC>();
        popup->build(canDismiss != 0, closesOnOutsideTap != 0, isSticky != 0);
        return popup;
    }
    // A popup as the factory makes it, presented, with nothing configured.
    SimplePopupMC* present()
    {
        ScreenPopup<SimplePopupMC>* popup = presentScreenPopup<SimplePopupMC>(true, true, false);
        mHarness.step(1);
        return popup ? popup->controller() : nullptr;
    }
    // Null when nothing is presented and also when the top popup is of another type, as the cast
    // fails in both cases.
    SimplePopupMC* top() const
    {
        auto* popup = dynamic_cast<ScreenPopup<SimplePopupMC>*>(mpPopups->topPopupObject());
        return popup ? popup->controller() : nullptr;
    }
    // Forty frames, about two thirds of a second at 60 fps, let a closing popup finish and leave
    // the manager's count.
    void settle() { mHarness.step(40); }
    // A null button counts as not preferred. The focus table relies on this for the layouts that
    // lack a button, and shown treats null the same way.
    static bool prefers(const C::Node* node) { return node && node->hasByteFlag(C::kNodePrefersFocus); }
    static bool shown(const C::Node* node) { return node && node->isVisible(); }
    // A question with both answers shown and a close callback when asked.
    SimplePopupMC* question(int32_t defaultButton, bool withClose)
    {
        // Gives null when no popup could be presented, so each caller checks before using it.
        SimplePopupMC* mc = present();
        if (!mc)
            return nullptr;
        mc->setTitle("Quit?");
        mc->setMessage("Your run is kept.");
        mc->setButton(SimplePopupMC::kYes, "Yes", answer<kYes>(mHeard), true);
        mc->setButton(SimplePopupMC::kNo, "No", answer<kNo>(mHeard), true);
        // Without a close callback the button is still asked for, but with an empty callback; this
        // is the case where a close has to fall back on another answer.
        mc->setButton(SimplePopupMC::kClose, "", withClose ? answer<kClose>(mHeard) : PopupCallback{}, true);
        // Set after the buttons here, but before them in the focus table: the preferred focus has
        // to come out the same in either order.
        mc->setDefaultButton(defaultButton);
        return mc;
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
};

TEST_F(SimplePopupTest, ThePreferredFocusRule)
{
    // Says which of the answer buttons exist in the document, as opposed to mbYes and mbNo, which
    // say whether they are shown.
    enum Layout { kBoth, kYesButtonOnly, kNoButtonOnly };
    struct Case {
        const char* mpName;
        Layout mLayout;
        bool mbYes;
        bool mbNo;
        int32_t mDefault;
        bool mbYesFocus;
        bool mbNoFocus;
    };
    // The default button (0 yes, 1 no) takes the focus when shown. If only the other is shown,
    // that one takes it: yes shown alone with default 1 focuses yes. With neither shown, the
    // default keeps it even while hidden, provided it exists, so default 1 without a no button
    // focuses nothing. In the rows with default 2 nothing is focused.
    const Case cases[] = {
        {"both shown, default 0", kBoth, true, true, 0, true, false},
        {"both shown, default 1", kBoth, true, true, 1, false, true},
        {"both shown, default 2", kBoth, true, true, 2, false, false},
        {"only yes shown, default 1", kBoth, true, false, 1, true, false},
        {"only no shown, default 0", kBoth, false, true, 0, false, true},
        {"both hidden, default 0", kBoth, false, false, 0, true, false},
        {"both hidden, default 1", kBoth, false, false, 1, false, true},
        {"both hidden, default 2", kBoth, false, false, 2, false, false},
        {"no no button, yes shown, default 1", kYesButtonOnly, true, false, 1, true, false},
        {"no no button, yes hidden, default 0", kYesButtonOnly, false, false, 0, true, false},
        {"no no button, yes hidden, default 1", kYesButtonOnly, false, false, 1, false, false},
        {"no no button, yes hidden, default 2", kYesButtonOnly, false, false, 2, false, false},
        {"no yes button, no shown, default 0", kNoButtonOnly, false, true, 0, false, true},
        {"no yes button, no hidden, default 1", kNoButtonOnly, false, false, 1, false, true},
        {"no yes button, no hidden, default 0", kNoButtonOnly, false, false, 0, false, false},
        {"no yes button, no hidden, default 2", kNoButtonOnly, false, false, 2, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        // A view on its own, without controller or manager, so the rule under test is the view's
        // alone. A new one for each row keeps earlier settings out.
        SimplePopupVC view;
        if (row.mLayout != kBoth) {
            // The view already has the shipped document when the path is changed; the reload is
            // what swaps it.
            view.setLayout(row.mLayout == kYesButtonOnly ? kYesOnly : kNoOnly);
            view.reload();
        }
        // Checks that the cut-down layouts really lack their button. Had the marker not matched,
        // the rows would quietly test the full layout.
        ASSERT_EQ(view.yesButton() != nullptr, row.mLayout != kNoButtonOnly);
        ASSERT_EQ(view.noButton() != nullptr, row.mLayout != kYesButtonOnly);
        view.setDefaultButton(row.mDefault);
        view.setYesButton(WString("Yes"), row.mbYes);
        view.setNoButton(WString("No"), row.mbNo);
        EXPECT_EQ(view.isYesVisible(), row.mbYes);
        EXPECT_EQ(view.isNoVisible(), row.mbNo);
        EXPECT_EQ(prefers(view.yesButton()), row.mbYesFocus);
        EXPECT_EQ(prefers(view.noButton()), row.mbNoFocus);
    }
}

TEST_F(SimplePopupTest, TheCloseButtonRule)
{
    struct Case {
        const char* mpName;
        bool mbAllowed;
        bool mbYes;
        bool mbNo;
        bool mbShownBefore;
        bool mbClose;
    };
    // A shown answer brings the close button up when closing is allowed, but hiding both answers
    // does not take it down again. In the fifth row yes is shown first and then hidden, and the
    // close button stays; in the fourth no answer was ever shown, and it stays hidden. Disallowing
    // hides it in either case.
    const Case cases[] = {
        {"allowed, yes shown", true, true, false, false, true},
        {"allowed, no shown", true, false, true, false, true},
        {"allowed, both shown", true, true, true, false, true},
        {"allowed, neither shown", true, false, false, false, false},
        {"allowed, neither shown, shown before", true, false, false, true, true},
        {"not allowed, both shown", false, true, true, false, false},
        {"not allowed, shown before", false, true, false, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        SimplePopupVC view;
        ASSERT_NE(view.closeButton(), nullptr);
        EXPECT_FALSE(shown(view.closeButton())) << "hidden when bound";
        if (row.mbShownBefore) {
            // Works without a call to setCloseAllowed, so closing counts as allowed from the
            // start.
            view.setYesButton(WString("Yes"), true);
            ASSERT_TRUE(shown(view.closeButton()));
        }
        view.setYesButton(WString("Yes"), row.mbYes);
        view.setNoButton(WString("No"), row.mbNo);
        // Comes last on purpose: by now the answers may have shown the close button, and
        // disallowing has to hide it after the fact.
        view.setCloseAllowed(row.mbAllowed);
        EXPECT_EQ(shown(view.closeButton()), row.mbClose);
    }
}

TEST_F(SimplePopupTest, UnderIdiomThreeTheCloseButtonNeverShows)
{
    // Idiom 2 is the control: the same question there does show its close button, so the
    // difference comes from the idiom alone.
    for (int32_t idiom : {2, 3}) {
        SCOPED_TRACE(idiom);
        // Set before the popup is made, so that the popup is created under this idiom.
        Kiv::UI::UIMLDocumentManager::get()->setIdiom(idiom);
        SimplePopupMC* mc = question(0, false);
        ASSERT_NE(mc, nullptr);
        EXPECT_EQ(shown(mc->view()->closeButton()), idiom != 3);
        EXPECT_EQ(mc->view()->isCloseAllowed(), idiom != 3);
        mpPopups->dismissAll();
        settle();
    }
    // The idiom belongs to the shared document manager, not to the popup, so it is put back for
    // whatever runs next.
    Kiv::UI::UIMLDocumentManager::get()->setIdiom(0);
}

TEST_F(SimplePopupTest, AMessageAnswersEveryCloseWithItsYesCallback)
{
    PopupCallback yes = answer<kYes>(mHeard);
    ASSERT_NE(mpPopups->showMessage("Saved", "Your game was saved.", "OK", yes, true), nullptr);
    SimplePopupMC* mc = top();
    ASSERT_NE(mc, nullptr);
    SimplePopupVC* view = mc->view();
    EXPECT_TRUE(view->isYesVisible());
    EXPECT_FALSE(view->isNoVisible());
    EXPECT_TRUE(prefers(view->yesButton()));
    // The no button exists in the layout but was not asked for; it must be neither shown nor
    // preferred.
    EXPECT_FALSE(prefers(view->noButton()));
    EXPECT_TRUE(shown(view->closeButton()));
    EXPECT_TRUE(shown(view->titleLabel()));
    EXPECT_TRUE(shown(view->contentLabel()));
    EXPECT_FALSE(shown(view->contentButton()));
    ASSERT_NE(view->consoleBar(), nullptr);
    // The manager's message gives the yes callback to the close button
    // too: the close runs it once.
    mc->onCloseClicked();
    settle();
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"yes"}));
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // Without a close callback a close runs the shown yes answer.
    mHeard.mLines.clear();
    SimplePopupMC* plain = present();
    ASSERT_NE(plain, nullptr);
    plain->setButton(SimplePopupMC::kYes, "OK", answer<kYes>(mHeard), true);
    // An empty callback still shows the close button, because the yes answer is shown and closing
    // is allowed.
    plain->setButton(SimplePopupMC::kClose, "", {}, true);
    EXPECT_TRUE(shown(plain->view()->closeButton()));
    C::Node* close = plain->view()->closeButton();
    C::Event clicked(C::eventIdFromName(SimplePopupVC::kCloseClicked));
    // Sent as an event from the button itself, unlike the direct call above, so the route from the
    // layout to the controller is covered as well.
    close->sendEvent(clicked, true);
    settle();
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"yes"}));
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(SimplePopupTest, AQuestionsCloseRunsTheCloseCallbackElseTheNoCallback)
{
    struct Case {
        const char* mpName;
        bool mbWithClose;
        bool mbByManager;
        std::vector<std::string> mHeard;
    };
    // With a close callback only that one runs, and the no answer stays silent. Without one,
    // closing means no. Both routes, the button and the manager, have to agree.
    const Case cases[] = {
        {"close button, close callback", true, false, {"close"}},
        {"close button, no close callback", false, false, {"no"}},
        {"manager's close, close callback", true, true, {"close"}},
        {"manager's close, no close callback", false, true, {"no"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        mHeard.mLines.clear();
        SimplePopupMC* mc = question(1, row.mbWithClose);
        ASSERT_NE(mc, nullptr);
        // Default 1 with both answers shown puts the focus on no.
        EXPECT_FALSE(prefers(mc->view()->yesButton()));
        EXPECT_TRUE(prefers(mc->view()->noButton()));
        // No particular popup is named to the manager; the question is the only one up, as each
        // row ends with a count of zero.
        if (row.mbByManager)
            mpPopups->dismissPopup(nullptr);
        else
            mc->onCloseClicked();
        settle();
        EXPECT_EQ(mHeard.mLines, row.mHeard);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
    }
}

TEST_F(SimplePopupTest, ACallbackAnsweringFalseKeepsThePopupAndItsCallback)
{
    SimplePopupMC* mc = question(0, false);
    ASSERT_NE(mc, nullptr);
    mHeard.mbAnswer = false;
    // Two refused clicks in a row: each must run the callback again, so a refusal may not use it
    // up.
    mc->onYesClicked();
    mc->onYesClicked();
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_FALSE(mc->isClosed());
    EXPECT_FALSE(mc->callback(SimplePopupMC::kYes).isEmpty());
    mHeard.mbAnswer = true;
    mc->onYesClicked();
    // Closed at once, before any frame is stepped, and the yes callback is emptied in the same
    // call.
    EXPECT_TRUE(mc->isClosed());
    EXPECT_TRUE(mc->callback(SimplePopupMC::kYes).isEmpty());
    // The emptied yes callback runs nothing again; the other answer keeps
    // its own until it is used.
    mc->onYesClicked();
    mc->onNoClicked();
    mc->onNoClicked();
    settle();
    // Three yes lines are the two refused clicks and the accepted one; the yes click after that
    // adds none. No runs once for its two clicks, even though the popup is already closing.
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"yes", "yes", "yes", "no"}));
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(SimplePopupTest, TheContentButtonRunsOnEveryClickAndNeverCloses)
{
    SimplePopupMC* mc = question(0, false);
    ASSERT_NE(mc, nullptr);
    mc->setButton(SimplePopupMC::kContentButton, "Details", answer<kContent>(mHeard), true);
    EXPECT_TRUE(shown(mc->view()->contentButton()));
    C::Node* button = mc->view()->contentButton();
    // The recorder answers true here, which would close the popup for yes or no. For the content
    // button the answer has no such effect, and its callback is not used up.
    for (int click = 0; click < 3; ++click) {
        C::Event clicked(C::eventIdFromName(SimplePopupVC::kContentButtonClicked));
        button->sendEvent(clicked, true);
    }
    settle();
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"content", "content", "content"}));
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_FALSE(mc->isClosed());
    // An unknown kind changes nothing.
    mc->setButton(7, "Other", answer<kYes>(mHeard), false);
    EXPECT_TRUE(mc->view()->isYesVisible());
}

TEST_F(SimplePopupTest, AnInputDelayIgnoresEveryAnswerAndClose)
{
    struct Case {
        const char* mpName;
        std::vector<float> mDelays;
        uint32_t mQuietFrames; // frames at 60 fps during which input is ignored
    };
    // Half a second at 60 fps is 30 frames. A later delay replaces the earlier one: 2.0 followed
    // by 0.5 gives 30 quiet frames, not 120 or 150. Zero and negative delays leave input open.
    const Case cases[] = {
        {"half a second", {0.5f}, 30},
        {"none", {0.0f}, 0},
        {"negative", {-1.0f}, 0},
        {"two seconds then half a second", {2.0f, 0.5f}, 30},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        mHeard.mLines.clear();
        SimplePopupMC* mc = question(0, true);
        ASSERT_NE(mc, nullptr);
        for (float delay : row.mDelays)
            mc->setInputDelay(delay);
        // Checked before any frame is stepped: the delay must hold from the call itself.
        EXPECT_EQ(mc->acceptsInput(), row.mQuietFrames == 0);
        if (row.mQuietFrames > 0) {
            // For 30 quiet frames this steps 27, tries the four ways out, and steps one more to
            // reach 28, still inside the delay. The four frames after the checks make 32, just
            // past its end. The margins keep the test from depending on the exact frame.
            mHarness.step(row.mQuietFrames - 3);
            mc->onYesClicked();
            mc->onNoClicked();
            mc->onCloseClicked();
            mpPopups->dismissPopup(nullptr);
            mHarness.step(1);
            EXPECT_TRUE(mHeard.mLines.empty());
            EXPECT_EQ(mpPopups->popupCount(), 1u);
            EXPECT_FALSE(mc->acceptsInput());
            mHarness.step(4);
        }
        EXPECT_TRUE(mc->acceptsInput());
        mc->onNoClicked();
        settle();
        // Only the click made after the delay is heard; the earlier ones are dropped, not kept for
        // later.
        EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"no"}));
        EXPECT_EQ(mpPopups->popupCount(), 0u);
    }
    // A popup that goes during its delay leaves nothing scheduled behind.
    SimplePopupMC* mc = question(0, true);
    ASSERT_NE(mc, nullptr);
    // Five seconds is far longer than the 40 frames of settle, so the delay cannot have run out by
    // itself: the entry is gone because the popup went.
    mc->setInputDelay(5.0f);
    mpPopups->dismissAll();
    settle();
    EXPECT_FALSE(C::Scheduler::isScheduled(mc));
}

TEST_F(SimplePopupTest, AReloadHidesTheSixMembersAgain)
{
    SimplePopupMC* mc = question(0, false);
    ASSERT_NE(mc, nullptr);
    mc->setButton(SimplePopupMC::kContentButton, "Details", answer<kContent>(mHeard), true);
    // Nothing is configured again after this, so what follows shows what a reload alone leaves
    // behind.
    mc->view()->reload();
    SimplePopupVC* view = mc->view();
    // The members have different types, and a braced list in a range loop needs a single one,
    // hence the casts to the common base.
    for (C::Node* member : {static_cast<C::Node*>(view->yesButton()), static_cast<C::Node*>(view->noButton()),
                            static_cast<C::Node*>(view->titleLabel()), static_cast<C::Node*>(view->contentLabel()),
                            static_cast<C::Node*>(view->closeButton()), static_cast<C::Node*>(view->contentButton())}) {
        ASSERT_NE(member, nullptr);
        EXPECT_FALSE(member->isVisible());
    }
    // The handlers still reach the model on the new document.
    C::Event clicked(C::eventIdFromName(SimplePopupVC::kContentButtonClicked));
    view->contentButton()->sendEvent(clicked, true);
    // The reload reset the view but not the controller, whose content callback is still the one
    // set before it.
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"content"}));
}

TEST_F(SimplePopupTest, ChainedCallsActInOrderAndTheScreenNameIsReported)
{
    SimplePopupMC* mc = question(0, false);
    ASSERT_NE(mc, nullptr);
    SimplePopupConfig& config = *mc;
    // Each call has to return the same object, not a copy, for the chain to reach this popup. The
    // last default wins: 1 and then 0 leaves the focus on yes, as checked below.
    EXPECT_EQ(&config.setScreenName("Popup_Kiosk_No_Multiplayer").setDefaultButton(1).setDefaultButton(0), &config);
    EXPECT_TRUE(prefers(mc->view()->yesButton()));
    EXPECT_FALSE(prefers(mc->view()->noButton()));
    mc->onYesClicked();
    settle();
    // An empty name sends nothing.
    SimplePopupMC* quiet = question(0, false);
    ASSERT_NE(quiet, nullptr);
    quiet->setScreenName("");
    quiet->onYesClicked();
    settle();
    // The first popup reports its entry when it is named, then its answer, and its closing after
    // the answer. The second adds only its "yes".
    EXPECT_EQ(mHeard.mLines, (std::vector<std::string>{"enter Popup_Kiosk_No_Multiplayer", "yes",
                                                       "closed Popup_Kiosk_No_Multiplayer", "yes"}));
}

TEST_F(SimplePopupTest, WithoutAnOwnerOrMembersNothingHappens)
{
    // Replaces the document under the view's own path, so the views made from here on find none of
    // their members.
    serve(SimplePopupVC::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>");
    {
        // This view has no controller behind it, so its handlers have nobody to pass the four
        // events to and must simply return.
        SimplePopupVC view;
        for (const char* name : {SimplePopupVC::kYesClicked, SimplePopupVC::kNoClicked, SimplePopupVC::kCloseClicked,
                                 SimplePopupVC::kContentButtonClicked}) {
            C::Event event(C::eventIdFromName(name));
            // Sent at the root, since this layout has no buttons to send from.
            view.getView()->sendEvent(event, true);
        }
    }
    SimplePopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->view()->yesButton(), nullptr);
    mc->setTitle("t");
    mc->setMessage("m");
    mc->setButton(SimplePopupMC::kYes, "Yes", answer<kYes>(mHeard), true);
    mc->setButton(SimplePopupMC::kNo, "No", answer<kNo>(mHeard), true);
    mc->setButton(SimplePopupMC::kClose, "", {}, true);
    mc->setButton(SimplePopupMC::kContentButton, "c", answer<kContent>(mHeard), true);
    // Yes was asked for with shown set to true, but a button that does not exist still counts as
    // hidden.
    EXPECT_FALSE(mc->view()->isYesVisible());
    // Missing answers count as hidden: a close runs no answer and closes.
    mc->onCloseClicked();
    settle();
    EXPECT_TRUE(mHeard.mLines.empty());
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
