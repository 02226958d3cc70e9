// The front end's root on the UI bench at 60 frames a second: its stack
// with the home screen at the bottom, each entry's visibility and alpha as
// they change frame by frame, the navigation events and the popups shown.
// The cases: the first and later pushes with their fades, the covering rule
// under an overlay, the save conflict, the busy window from a click on
// play, deep links, the back press, the focus restore after a language
// change, a reload of the root's document, an impostor request event, and
// the mended rows (a missing record, a seventeenth push, the home screen's
// cloud-save notice closed by its close button).
#include "Client/App/ClientEventKeys.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/ArtBook/ImageViewerMC.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/News/NewsScreenMC.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The state the helpers share. It owns nothing it points to: the trace is the caller's, the
// harness is a local of runFrontEnd, and mpRoot is made and deleted by the Root class below.
struct Bench {
    ScenarioTrace* mpTrace = nullptr;
    UiHarness* mpHarness = nullptr;
    // Null between two cases. look() reads that as a stack of 0 entries, so the end of a root is
    // traced as "stack 0".
    S::OutOfGameMC* mpRoot = nullptr;
    // The last state written per stack index: visible, alpha, type.
    std::vector<std::string> mShown;
    // The popup count last written. Only the count is compared, so one popup replaced by another
    // within a frame writes no line.
    uint32_t mPopups = 0;
};

// Navigation handlers are plain functions that get no Bench, so they reach it here. It must be set
// before the first Root, because onNavigationEvent uses it unchecked.
Bench* gpBench = nullptr;

const char* screenName(const C::NavigationEntry* entry)
{
    const uint32_t id = entry ? *entry->typeId() : 0;
    struct Name {
        uint32_t mId;
        const char* mpName;
    };
    // A screen that a new case opens needs a row here, or its entry lines read "?". A null entry
    // is looked up as id 0.
    const Name names[] = {
        {S::screenTypeId<S::HomeScreenMC>(), "home"},
        {S::screenTypeId<S::SaveSlotsMC>(), "save-slots"},
        {S::screenTypeId<S::ResumeRunMC>(), "resume-run"},
        {S::screenTypeId<S::SelectCharacterMC>(), "select-character"},
        {S::screenTypeId<S::MultiplayerMC>(), "lobby"},
        {S::screenTypeId<S::NewsScreenMC>(), "news"},
        {S::screenTypeId<S::ControllerMappingMC>(), "controller-mapping"},
        {S::screenTypeId<S::ImageViewerMC>(), "art-book"},
    };
    for (const Name& name : names)
        if (name.mId == id)
            return name.mpName;
    return "?";
}

const char* popupName(const Kiv::UI::Popup* popup)
{
    if (!popup)
        return "-";
    // A plain popup matches every id: the class tells them apart.
    if (dynamic_cast<const S::ScreenPopup<S::ResolveConflictMC>*>(popup))
        return "resolve-conflict";
    // Every class but the conflict popup ends here, so two different plain popups can't be told
    // apart in the trace.
    return "message";
}

// One line per entry whose state changed, and one for a change of the
// popups.
void look(Bench& bench)
{
    C::NavigationNode* stack = bench.mpRoot ? bench.mpRoot->navigation() : nullptr;
    const uint32_t count = stack ? stack->getEntryCount() : 0;
    // Resizing keeps the states of the entries that stay and gives new ones an empty string. A
    // state text is never empty, so a new entry gets its line at once, while going from 3 entries
    // to 1 repeats nothing for entry 0 unless it changed.
    if (bench.mShown.size() != count) {
        bench.mShown.resize(count);
        bench.mpTrace->line("frame %u stack %u", bench.mpHarness->frame(), count);
    }
    for (uint32_t i = 0; i < count; ++i) {
        C::NavigationEntry* entry = stack->getEntry(i);
        char state[96];
        // The frame number stays out of this text: it is compared with the last one, and a number
        // that grows each frame would make every entry write a line every frame. Visibility comes
        // from the container node and alpha from the view node, so the two can change in different
        // frames.
        std::snprintf(state, sizeof state, "%s covers %u shown %u alpha %u", screenName(entry),
                      unsigned(entry->mCovers), unsigned(entry->containerNode()->isVisible()),
                      unsigned(entry->viewNode()->getAlpha()));
        if (bench.mShown[i] != state) {
            bench.mShown[i] = state;
            bench.mpTrace->line("frame %u entry %u %s", bench.mpHarness->frame(), i, state);
        }
    }
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    const uint32_t shown = popups->popupCount();
    if (shown != bench.mPopups) {
        bench.mPopups = shown;
        bench.mpTrace->line("frame %u popups %u, top %s", bench.mpHarness->frame(), shown,
                            popupName(popups->topPopupObject()));
    }
}

// Looks after every single frame, which is what puts each step of a fade in the trace. Stepping
// the harness directly would merge several changes into one line.
void step(Bench& bench, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step();
        look(bench);
    }
}

// The first argument is the address of a string literal, packed into an integer by listen(); a
// literal lives as long as the program, so the pointer stays good. The event's data is written
// only as present or null, since an address would differ from run to run.
void onNavigationEvent(uint64_t name, C::Event& event, uint64_t)
{
    gpBench->mpTrace->line("frame %u event %s data %s", gpBench->mpHarness->frame(),
                           reinterpret_cast<const char*>(uintptr_t(name)),
                           event.getData() ? "screen" : "null");
}

// The listeners sit on the stack node, not on the root, so this must be called again whenever the
// navigation is rebuilt. Events sent while the root is being constructed come too early to be
// heard.
void listen(Bench& bench)
{
    C::NavigationNode* stack = bench.mpRoot->navigation();
    stack->addListener(C::EVENT_NAVIGATION_WAS_PUSHED,
                       C::EventHandler::function(&onNavigationEvent, uint64_t(uintptr_t("WAS_PUSHED"))));
    stack->addListener(C::EVENT_NAVIGATION_WAS_POPPED,
                       C::EventHandler::function(&onNavigationEvent, uint64_t(uintptr_t("WAS_POPPED"))));
}

// Looks once before the first step, so a change made inside openScreen carries the same frame
// number as the "open" line and one made by an update carries a later one. The record is only
// pointed to: callers keep it in the case's block, which outlasts the frames stepped here.
void open(Bench& bench, const char* what, uint32_t kind, void* record = nullptr, uint32_t frames = 20)
{
    bench.mpTrace->line("frame %u open %s (%u)", bench.mpHarness->frame(), what, unsigned(kind));
    bench.mpRoot->openScreen(kind, record);
    look(bench);
    step(bench, frames);
}

// The root on a fresh layer; end() destroys it.
class Root {
public:
    Root(Bench& bench, const char* what) : mBench(bench)
    {
        bench.mpTrace->line("case %s", what);
        // The bench has no document manager: the root's layout is shown by
        // the game's own start-up.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/Core/OutOfGameView.xaml");
        bench.mpRoot = new S::OutOfGameMC();
        mBench.mpHarness->host(*bench.mpRoot->view()->getView());
        listen(bench);
        bench.mShown.clear();
        // Writes the starting state before any frame has run, so the first push is seen from its
        // beginning.
        look(bench);
    }
    ~Root() { end(); }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

    // May be called twice: the focus case calls it by hand and the destructor calls it again, when
    // the null root makes it return at once.
    void end()
    {
        if (!mBench.mpRoot)
            return;
        // The view leaves the harness before the delete, which would otherwise leave the harness
        // with a destroyed node. The pointer is cleared before the steps below, because look()
        // reads it on each frame.
        mBench.mpHarness->unhost(*mBench.mpRoot->view()->getView());
        delete mBench.mpRoot;
        mBench.mpRoot = nullptr;
        Kiv::UI::PopupManager::get()->dismissAll();
        step(mBench, 2);
        mBench.mPopups = Kiv::UI::PopupManager::get()->popupCount();
    }

private:
    Bench& mBench;
};

// The hero list is empty and lives on this function's stack, so a receiver may use the pointer
// only while the publish runs.
void publishPlay()
{
    S::HeroSkinList heroes;
    Kiv::Base::gClientEventBus.publish(S::kEventClickPlayGameMode, uint32_t(0), uint32_t(0), uint32_t(1),
                                       static_cast<const S::HeroSkinList*>(&heroes), uint32_t(4));
}

} // namespace

void runFrontEnd(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    C::LayoutNode popupHost;
    // The host node is in place before the manager is created on it, and the template factory is
    // set before any popup is shown, so that the last case can read a popup's recorded buttons.
    harness.host(popupHost);
    Kiv::UI::createPopupManager(&popupHost);
    Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    Bench bench;
    bench.mpTrace = &trace;
    bench.mpHarness = &harness;
    gpBench = &bench;

    {
        // Each case has its own block: the root ends at the closing brace, so the next case starts
        // with no stack and with the popups dismissed.
        Root root(bench, "first push, then a covering push");
        step(bench, 14);
        // This bench loads no documents: nor does the news screen find its layout.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        open(bench, "news", S::OutOfGameScreen::News, nullptr, 14);
        open(bench, "back", S::OutOfGameScreen::Back, nullptr, 14);
    }
    {
        Root root(bench, "home, resume run (an overlay), character selection (covering)");
        step(bench, 12);
        S::ResumeRunRequest resume{1, 0};
        // Nor does the resume-run screen's view.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/ResumeRun");
        open(bench, "resume run", S::OutOfGameScreen::ResumeRun, &resume, 14);
        S::SelectCharacterRequest select{1, 4, 0};
        // This bench loads no documents: the character selection's view
        // finds no layout (the navigation's covering is what is shown).
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/SelectCharacter");
        open(bench, "character selection", S::OutOfGameScreen::SelectCharacter, &select, 14);
        open(bench, "main menu", S::OutOfGameScreen::MainMenu, nullptr, 14);
    }
    {
        Root root(bench, "save conflict");
        step(bench, 12);
        // Two plain popups stand first, so that the count traced after the conflict tells what
        // became of them: 3 if they stay under it, 1 if it clears them.
        Kiv::UI::PopupManager::get()->showMessage("", "first", "OK", Kiv::UI::PopupCallback(), true);
        Kiv::UI::PopupManager::get()->showMessage("", "second", "OK", Kiv::UI::PopupCallback(), true);
        step(bench, 2);
        // Nor does the conflict popup's view.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/SaveSlots/ResolveConflict");
        open(bench, "save conflict", S::OutOfGameScreen::SaveConflict, nullptr, 12);
        const Kiv::UI::Popup* popup = Kiv::UI::PopupManager::get()->topPopupObject();
        // With no popup on top all three values read 0; the popup line written by look() tells
        // that apart from a popup with every option off.
        trace.line("conflict popup options: close button dismisses %u, may be dismissed %u, stays %u",
                   unsigned(popup && popup->closesOnOutsideTap()), unsigned(popup && popup->canDismiss()),
                   unsigned(popup && popup->isSticky()));
    }
    {
        Root root(bench, "a click on play closes the root until an online start fails");
        step(bench, 12);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        // The news screen is put over the home screen so that "main menu" and "back" have
        // something to undo. With the home screen alone, an ignored request and an obeyed one
        // would look the same.
        open(bench, "news", S::OutOfGameScreen::News, nullptr, 12);
        trace.line("frame %u click on play", harness.frame());
        publishPlay();
        open(bench, "main menu", S::OutOfGameScreen::MainMenu, nullptr, 2);
        open(bench, "back", S::OutOfGameScreen::Back, nullptr, 2);
        // No layout error is expected here, unlike for the same request at the end of this case: a
        // request refused in the busy window builds no view. The refused requests get 2 frames
        // each, the accepted ones 14.
        open(bench, "save slots", S::OutOfGameScreen::SaveSlots, nullptr, 2);
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_slot_conflict"), uint32_t(0));
        step(bench, 2);
        trace.line("frame %u duplicated session", harness.frame());
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_duplicated_session_detected"));
        open(bench, "main menu", S::OutOfGameScreen::MainMenu, nullptr, 14);
        // A second click closes the root again, so that the other failure event, the match
        // allocation, is tried on its own as a way out.
        publishPlay();
        open(bench, "save slots", S::OutOfGameScreen::SaveSlots, nullptr, 2);
        trace.line("frame %u match allocation failed", harness.frame());
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_match_allocate_failed"));
        // Nor does the save-slot screen's view.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/SaveSlots/SaveSlots.xaml");
        open(bench, "save slots", S::OutOfGameScreen::SaveSlots, nullptr, 14);
    }
    {
        Root root(bench, "deep links");
        step(bench, 12);
        S::DeepLinkGotoScreen lobby;
        // The lobby's view finds no layout on this bench.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/MultiPlayer/MultiPlayer.xaml", 2);
        // Both spellings are expected to open a lobby, hence the count of 2 on the expected error
        // above. The link is handled while the line's arguments are worked out, so anything traced
        // during that call stands before its "goto" line.
        for (const char* name : {"multiplayer", "MultiPlayer"}) {
            lobby.mScreen = name;
            trace.line("frame %u goto \"%s\": taken %u", harness.frame(), name,
                       unsigned(bench.mpRoot->handleDeepLink(&lobby)));
            step(bench, 14);
        }
        S::DeepLinkGotoScreen unknown;
        // The news layout error is announced only after this link has been tried, so a link that
        // did open the news screen would log an error nobody expects.
        unknown.mScreen = "news";
        trace.line("frame %u goto \"news\": taken %u", harness.frame(), unsigned(bench.mpRoot->handleDeepLink(&unknown)));
        step(bench, 14);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        open(bench, "news", S::OutOfGameScreen::News, nullptr, 14);
        Kiv::UI::PopupManager::get()->showMessage("", "shown", "OK", Kiv::UI::PopupCallback(), true);
        step(bench, 2);
        S::DeepLinkJoinMatch join;
        join.mMatchPin = "ABC123";
        trace.line("frame %u join match: taken %u, handed to the home screen %u", harness.frame(),
                   unsigned(bench.mpRoot->handleDeepLink(&join)), unsigned(bench.mpRoot->homeScreen()->deepLinks()));
        step(bench, 14);
        // The same link again, now marked as consumed: the next line shows what the root answers
        // for a link that was already handled.
        join.mConsumed = 1;
        trace.line("frame %u a handled link: taken %u", harness.frame(), unsigned(bench.mpRoot->handleDeepLink(&join)));
    }
    {
        Root root(bench, "back");
        step(bench, 12);
        trace.line("frame %u back at the home screen: used %u", harness.frame(), unsigned(bench.mpRoot->onBack()));
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/ControllerMenu/ControllerMenu.xaml");
        open(bench, "controller menu", S::OutOfGameScreen::ControllerMenu, nullptr, 14);
        trace.line("frame %u back on the controller mapping: used %u", harness.frame(), unsigned(bench.mpRoot->onBack()));
        step(bench, 14);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/ArtBookDLC");
        open(bench, "art book", S::OutOfGameScreen::ArtBook, nullptr, 14);
        trace.line("frame %u back on the art book: used %u", harness.frame(), unsigned(bench.mpRoot->onBack()));
        step(bench, 14);
    }
    {
        Root root(bench, "the focus after a language change");
        step(bench, 12);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        open(bench, "news", S::OutOfGameScreen::News, nullptr, 14);
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
        // The restore is a posted task and not part of the publish, so it needs frames to run
        // before its count is read.
        step(bench, 3);
        trace.line("frame %u restores %u, the top view shown %u", harness.frame(),
                   unsigned(bench.mpRoot->view()->focusRestores()),
                   unsigned(bench.mpRoot->navigation()->topViewNode()->isVisible()));
        Kiv::UI::PopupManager::get()->showMessage("", "shown", "OK", Kiv::UI::PopupCallback(), true);
        step(bench, 14);
        C::Node* content = Kiv::UI::PopupManager::get()->topPopup();
        // Hidden by hand, so that a restore that reaches the popup can be seen: "shown 1" below
        // means its content was made visible again.
        content->setFlag(C::kNodeVisible, false);
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
        step(bench, 3);
        trace.line("frame %u restores %u, the popup's content shown %u", harness.frame(),
                   unsigned(bench.mpRoot->view()->focusRestores()), unsigned(content->isVisible()));
        // No frame is stepped between this publish and root.end(), on purpose: a step would run
        // the posted restore, and the root would no longer go with one pending.
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
        trace.line("frame %u the root goes with a restore pending (posted %u)", harness.frame(),
                   unsigned(C::getPostedTaskCount()));
        root.end();
        // With the 2 frames inside end(), 5 frames pass before the count is read again, so a task
        // that outlived its root would have had its chance to run.
        step(bench, 3);
        trace.line("frame %u posted %u", harness.frame(), unsigned(C::getPostedTaskCount()));
    }
    {
        Root root(bench, "a reload and an impostor request");
        step(bench, 12);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        open(bench, "news", S::OutOfGameScreen::News, nullptr, 14);
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/SaveSlots/SaveSlots.xaml");
        open(bench, "save slots", S::OutOfGameScreen::SaveSlots, nullptr, 14);
        // The bench has no document to reload: the view's after-reload build
        // runs alone.
        trace.line("frame %u the navigation built again", harness.frame());
        bench.mpRoot->view()->buildNavigation();
        // The rebuilt stack needs its listeners again, or its pushes and pops would leave no event
        // lines.
        listen(bench);
        look(bench);
        step(bench, 14);
        // A plain Event that carries only the request's id. A receiver that went by the id alone
        // would read request fields this object doesn't have. No layout error is expected, so it
        // must open nothing.
        C::Event impostor(S::requestScreenEventId(), nullptr);
        trace.line("frame %u an event of another class with the request's id", harness.frame());
        bench.mpRoot->navigation()->topViewNode()->sendEvent(impostor, true);
        step(bench, 14);
        trace.line("frame %u a request from the home screen's view", harness.frame());
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/NewsScreen");
        // The genuine request goes out from the top view as the impostor did, so the class of the
        // event is what differs between the two.
        S::requestScreen(bench.mpRoot->navigation()->topViewNode(), S::OutOfGameScreen::News, nullptr);
        step(bench, 14);
    }
    {
        Root root(bench, "mended: missing records and a seventeenth push");
        step(bench, 12);
        // Relies on the kinds between these two having consecutive values. Each is opened with a
        // null record and no layout error is announced, so none of them may get as far as building
        // a view.
        for (uint32_t kind = S::OutOfGameScreen::ResumeRun; kind <= S::OutOfGameScreen::SelectCharacterOnline; ++kind) {
            open(bench, "without its record", kind, nullptr, 2);
        }
        open(bench, "kind 9", 9, nullptr, 2);
        open(bench, "kind 13", 13, nullptr, 2);
        S::DeepLinkGotoScreen lobby;
        lobby.mScreen = "multiplayer";
        // The home screen already holds the bottom entry, so one less than the maximum can be
        // pushed: with room for 16, the loop runs from 1 to 15 and expects 15 errors. The further
        // push after it has no expected error, as it must not build a lobby.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/MultiPlayer/MultiPlayer.xaml", int(C::NavigationNode::kMaxEntries) - 1);
        for (uint32_t i = 1; i < C::NavigationNode::kMaxEntries; ++i) {
            bench.mpRoot->handleDeepLink(&lobby);
            step(bench, 1);
        }
        step(bench, 14);
        trace.line("frame %u a seventeenth push", harness.frame());
        bench.mpRoot->handleDeepLink(&lobby);
        step(bench, 14);
        open(bench, "main menu", S::OutOfGameScreen::MainMenu, nullptr, 20);
    }
    {
        Root root(bench, "mended: the cloud-save notice closed by its close button");
        step(bench, 12);
        // Shown once per process: this case shows it whichever ran before.
        S::HomeScreenMC::forgetCloudNoticeForTest();
        S::HomeScreenMC* home = bench.mpRoot->homeScreen();
        // Reads the home screen's progress at three points: before the answer, with the notice up,
        // and after its closing. The mask turns the one step bit into 0 or 1.
        const auto steps = [&](const char* what) {
            trace.line("frame %u %s: blocking step %u, notice done %u", harness.frame(), what,
                       unsigned(home->blockingStep()),
                       unsigned((home->doneSteps() & S::HomeScreenMC::kStepCloudNotice) != 0));
        };
        steps("before the connectivity answer");
        // This bench has made no connectivity test: the last one counts as
        // failed, so the notice shows.
        Kiv::Base::gClientEventBus.publish(S::kEventConnectivityUpdated, false);
        step(bench, 2);
        steps("the connectivity answer");
        // The notice is reached from two sides: the popup object, which takes the close click, and
        // the recorded content, which holds the buttons. Both must be there for the press below;
        // if either is missing, the last line shows the notice's step as it was left.
        Kiv::UI::Popup* notice = Kiv::UI::PopupManager::get()->topPopupObject();
        Kiv::Testing::RecordedPopupContent* content = RecordingPopup::top();
        trace.line("frame %u the notice's close button shown %u", harness.frame(),
                   unsigned(content && content->mButtons[2].mbShown));
        if (content && notice) {
            // The close button: its action, then the dismissal.
            content->mButtons[2].mAction();
            notice->onCloseClicked();
        }
        step(bench, 14);
        steps("closed by its close button");
    }
    // Comes after the last case, since Root::end() still uses the manager, and before the host
    // node is taken out, since the manager was created on that node.
    Kiv::UI::destroyPopupManager();
    harness.unhost(popupHost);
    gpBench = nullptr;
}

} // namespace Kiv::Testing
