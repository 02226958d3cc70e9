// The content popup and the simple popup from their shipped layouts on the
// UI bench at 60 fps on the fake clock ("ui-popups"), presented through the
// popup manager with the factory the client's start-up installs, the
// analytics listener and the uploader's cache as the start-up starts them.
// Content popup: two close clicks, a close then the dark veil, calls to
// action from elements tagged "1" and "0", a reload with the opener's page
// in it, the licences' screen name and a popup without one. Simple popup:
// a message (only yes), a question with default 1 (close with and without
// a close callback), a callback answering false, the content button, the
// close button under idiom 3, input delays of 0.5 s, 0 and 2 s then 0.5 s,
// and a reload. Lines give each popup presented and dismissed (by name),
// each callback run, the shown members and focus flags, the frames input
// comes back and each analytics record.
#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsNotificationsListener.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivServices/AnalyticsClient.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScopedEnv.h"
#include "Testing/ShippedData.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::UI::PopupCallback;

struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    size_t mPrinted = 0;
    bool mbAnswer = true;

    // The analytics records sent since the last call.
    void analytics()
    {
        const std::vector<std::string> cached = Kiv::Services::serviceAnalyticsCachedEvents();
        for (size_t i = mPrinted; i < cached.size(); ++i) {
            for (const std::string& line : analyticsLines(cached[i]))
                mTrace.line("frame %u analytics %s", mHarness.frame(), line.c_str());
        }
        mPrinted = cached.size();
    }
    void step(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mHarness.step(1);
            analytics();
        }
    }
    std::string nameOf(Kiv::UI::Popup* popup) const
    {
        if (!popup)
            return "none";
        if (!popup->identifier().empty())
            return popup->identifier();
        return popup->matchesId(S::screenTypeId<S::ContentPopupMC>()) ? "content" : "simple";
    }
};

Bench* gpBench = nullptr;

void onPresented(void*, void* popup)
{
    gpBench->mTrace.line("frame %u presented %s", gpBench->mHarness.frame(),
                         gpBench->nameOf(static_cast<Kiv::UI::Popup*>(popup)).c_str());
}

void onDismissed(void*, void* popup)
{
    gpBench->mTrace.line("frame %u dismissed %s", gpBench->mHarness.frame(),
                         gpBench->nameOf(static_cast<Kiv::UI::Popup*>(popup)).c_str());
}

template <const char* kName>
bool answered(void*)
{
    gpBench->mTrace.line("frame %u callback %s answers %d", gpBench->mHarness.frame(), kName, gpBench->mbAnswer);
    return gpBench->mbAnswer;
}
constexpr char kYes[] = "yes";
constexpr char kNo[] = "no";
constexpr char kClose[] = "close";
constexpr char kContent[] = "content";

template <const char* kName>
PopupCallback answer()
{
    PopupCallback callback;
    callback.mpAnswer = &answered<kName>;
    return callback;
}

void raise(C::Node* from, const char* name)
{
    if (!from)
        return;
    C::Event event(C::eventIdFromName(name));
    from->sendEvent(event, true);
}

char flag(const C::Node* node, bool focus)
{
    if (!node)
        return '-';
    return (focus ? node->hasByteFlag(C::kNodePrefersFocus) : node->isVisible()) ? '1' : '0';
}

// What a simple popup shows: each member's visibility (title, content,
// yes, no, close, content button; "-" when missing) and the yes and no
// buttons' preferred-focus flags.
void simple(Bench& bench, const char* what, S::SimplePopupMC* mc)
{
    if (!mc) {
        bench.mTrace.line("frame %u %s: no simple popup", bench.mHarness.frame(), what);
        return;
    }
    S::SimplePopupVC* view = mc->view();
    const std::string shown{flag(view->titleLabel(), false), flag(view->contentLabel(), false),
                            flag(view->yesButton(), false),  flag(view->noButton(), false),
                            flag(view->closeButton(), false), flag(view->contentButton(), false)};
    const std::string focus{flag(view->yesButton(), true), flag(view->noButton(), true)};
    bench.mTrace.line("frame %u %s: shown=%s focus=%s input=%d closed=%d popups=%u", bench.mHarness.frame(), what,
                      shown.c_str(), focus.c_str(), mc->acceptsInput(), mc->isClosed(),
                      bench.mpPopups->popupCount());
}

S::SimplePopupMC* topSimple(Bench& bench)
{
    auto* popup = dynamic_cast<S::GenericPopup*>(bench.mpPopups->topPopupObject());
    return popup ? popup->controller() : nullptr;
}

S::ContentPopupMC* presentContent(Bench& bench)
{
    S::ScreenPopup<S::ContentPopupMC>* popup = S::presentScreenPopup<S::ContentPopupMC>(true, true, false);
    bench.step(2);
    return popup ? popup->controller() : nullptr;
}

C::LayoutNode* page(uint16_t tag)
{
    auto* node = new C::LayoutNode();
    node->setFlag(C::kNodeOwnedByParent, true);
    node->setNameHash(tag);
    return node;
}

void runContentPopup(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    const uint16_t closing = Kiv::UI::userTagOf("0");
    const uint16_t staying = Kiv::UI::userTagOf("1");
    for (const char* second : {S::ContentPopupVC::kCloseClicked, S::ContentPopupVC::kDarkVeilClicked}) {
        S::ContentPopupMC* mc = presentContent(bench);
        if (!mc)
            return;
        trace.line("frame %u content: close then %s", bench.mHarness.frame(), second);
        mc->setContent(page(staying), "Open_Source_Licenses");
        raise(mc->view()->findInstanceNode("CloseButton"), S::ContentPopupVC::kCloseClicked);
        raise(mc->view()->getView(), second);
        bench.step(30);
    }
    for (uint16_t tag : {staying, closing}) {
        S::ContentPopupMC* mc = presentContent(bench);
        if (!mc)
            return;
        C::LayoutNode* button = page(tag);
        mc->setContent(button, nullptr);
        raise(button, S::ContentPopupVC::kCallToAction);
        bench.step(30);
        trace.line("frame %u content: call to action tagged %s, popups=%u", bench.mHarness.frame(),
                   tag == closing ? "0" : "1", bench.mpPopups->popupCount());
    }
    bench.mpPopups->dismissAll();
    bench.step(2);
    S::ContentPopupMC* mc = presentContent(bench);
    if (!mc)
        return;
    C::LayoutNode* licences = page(staying);
    mc->setContent(licences, "Open_Source_Licenses");
    C::Node* bar = mc->view()->consoleBar();
    if (bar) {
        S::ConsoleBarElement::setOkVisible(bar, true);
        S::ConsoleBarElement::setTopButtonVisible(bar, true);
    }
    mc->view()->reload();
    bench.step(2);
    bar = mc->view()->consoleBar();
    uint32_t copies = 0;
    if (C::LayoutNode* slot = mc->view()->contentSlot()) {
        for (C::Node* child = slot->mpFirstChild; child; child = child->mpNextSibling)
            copies += child == licences ? 1u : 0u;
    }
    const auto prompt = [bar](const char* name) {
        C::Node* node = bar ? static_cast<Kiv::UI::ControllerView*>(bar)->existingMember(Kiv::Base::hashFnv1a(name))
                            : nullptr;
        return flag(node, false);
    };
    trace.line("frame %u content: after a reload ok=%c back=%c top=%c left=%c page copies=%u", bench.mHarness.frame(),
               prompt(S::ConsoleBarElement::kOkayButton), prompt(S::ConsoleBarElement::kBackButton),
               prompt(S::ConsoleBarElement::kTopButton), prompt(S::ConsoleBarElement::kLeftButton), copies);
    mc->onDarkVeilClicked();
    bench.step(30);
}

void runSimplePopup(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    Kiv::UI::PopupManager* popups = bench.mpPopups;
    // A message: only the yes answer, and its callback as the close's.
    popups->showMessage("Saved", "Your game was saved.", "OK", answer<kYes>(), true);
    bench.step(2);
    simple(bench, "message", topSimple(bench));
    topSimple(bench)->onCloseClicked();
    bench.step(30);
    // A question with default 1, with and without a close callback; the
    // manager's close the second time.
    for (bool withClose : {true, false}) {
        popups->showChoice("Quit?", "Your run is kept.", "Yes", "No", answer<kYes>(), answer<kNo>(),
                           withClose ? answer<kClose>() : PopupCallback{});
        S::SimplePopupMC* mc = topSimple(bench);
        mc->setDefaultButton(1);
        bench.step(2);
        simple(bench, withClose ? "question with a close callback" : "question", mc);
        if (withClose)
            mc->onCloseClicked();
        else
            popups->dismissPopup(nullptr);
        bench.step(30);
    }
    // A callback answering false keeps the popup and its callback.
    popups->showChoice("Buy?", "", "Buy", "Later", answer<kYes>(), answer<kNo>(), {});
    S::SimplePopupMC* mc = topSimple(bench);
    bench.mbAnswer = false;
    mc->onYesClicked();
    bench.step(2);
    simple(bench, "a refused answer", mc);
    bench.mbAnswer = true;
    mc->onYesClicked();
    bench.step(30);
    // The content button: every click runs it, none closes.
    popups->showChoice("Mode", "Pick one.", "Story", "", answer<kYes>(), {}, {});
    mc = topSimple(bench);
    mc->setButton(S::SimplePopupMC::kContentButton, "Details", answer<kContent>(), true);
    for (int click = 0; click < 3; ++click)
        raise(mc->view()->contentButton(), S::SimplePopupVC::kContentButtonClicked);
    bench.step(2);
    simple(bench, "content button", mc);
    popups->dismissAll();
    bench.step(2);
    // The close button under idiom 3.
    Kiv::UI::UIMLDocumentManager::get()->setIdiom(3);
    popups->showChoice("Quit?", "", "Yes", "No", answer<kYes>(), answer<kNo>(), answer<kClose>());
    bench.step(2);
    simple(bench, "idiom 3", topSimple(bench));
    popups->dismissAll();
    Kiv::UI::UIMLDocumentManager::get()->setIdiom(0);
    bench.step(2);
    // Input delays: each answer, close and manager's close tried every
    // tenth frame; the frame input comes back.
    const std::vector<std::vector<float>> delays = {{0.5f}, {0.0f}, {2.0f, 0.5f}};
    for (const std::vector<float>& delay : delays) {
        popups->showChoice("Wait", "", "Yes", "No", answer<kYes>(), answer<kNo>(), answer<kClose>());
        mc = topSimple(bench);
        std::string what = "delay";
        for (float seconds : delay) {
            mc->setInputDelay(seconds);
            what += " " + std::to_string(int(seconds * 1000.0f)) + "ms";
        }
        trace.line("frame %u %s: input=%d", bench.mHarness.frame(), what.c_str(), mc->acceptsInput());
        uint32_t frames = 0;
        while (!mc->acceptsInput() && frames < 200) {
            if (frames % 10 == 5) {
                mc->onYesClicked();
                mc->onNoClicked();
                mc->onCloseClicked();
                popups->dismissPopup(nullptr);
            }
            bench.step(1);
            ++frames;
        }
        trace.line("frame %u %s: input back after %u frames, popups=%u", bench.mHarness.frame(), what.c_str(), frames,
                   popups->popupCount());
        mc->onNoClicked();
        bench.step(30);
    }
    // A reload hides the six members again.
    popups->showChoice("Title", "Body", "Yes", "No", answer<kYes>(), answer<kNo>(), answer<kClose>());
    mc = topSimple(bench);
    mc->setButton(S::SimplePopupMC::kContentButton, "Details", answer<kContent>(), true);
    bench.step(2);
    simple(bench, "before a reload", mc);
    mc->view()->reload();
    bench.step(2);
    simple(bench, "after a reload", mc);
    mc->setScreenName("Popup_Reloaded");
    popups->dismissAll();
    bench.step(2);
}

} // namespace

void runUiPopups(ScenarioTrace& trace)
{
    if (!mountShippedData()) {
        trace.line("no shipped data");
        return;
    }
    TempDir home;
    ScopedEnv data{"XDG_DATA_HOME", home.path().c_str()};
    Kiv::Services::serviceAnalyticsClearRecords();
    S::Analytics::start(S::Analytics::kProviderUploader);
    S::AnalyticsNotificationsListener::create();
    {
        UiHarness harness(1600, 900);
        HudMarkupScope markup;
        trace.line("markup ready: %d", markup.ok());
        Bench bench{trace, harness};
        gpBench = &bench;
        // The bench's theme has no image for the busy overlay's spinner.
        trace.expectError("Rasterizer: no file data for texture 00000000", 1);
        bench.mpPopups = Kiv::UI::createPopupManager(&harness.root());
        bench.mpPopups->setTemplateFactory(Kiv::UI::PopupFactory{&S::createGenericPopup, nullptr});
        bench.mpPopups->addPresentListener(C::Callable::fromFunction(&onPresented, nullptr));
        bench.mpPopups->addDismissListener(C::Callable::fromFunction(&onDismissed, nullptr));
        bench.analytics();
        runContentPopup(bench);
        runSimplePopup(bench);
        Kiv::UI::destroyPopupManager();
        bench.step(1);
        gpBench = nullptr;
    }
    S::AnalyticsNotificationsListener::destroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
}

} // namespace Kiv::Testing
