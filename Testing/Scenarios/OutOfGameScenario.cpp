// The out-of-game flow on the UI bench at 60 frames a second, its five
// callbacks recorded: the first and a later start (view, music, input),
// the interrupted-online notice, the tutorial, the menu's "Play", local
// co-op with and without every skin's record, matchmaking with a test
// multiplayer module, the restart request, the back input, deep links and
// the order of the teardown.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/Store/StoreScreens.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivPlatform2/Modules.h"
#include "KivPlatform2/Platform.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ScenarioTexts.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace C = Kiv::Composite;

// The state that the free functions, the bus callbacks and the cases below share. The pointers are
// borrowed: runOutOfGame owns the trace, harness and audio engine, while Menus sets and clears
// mpMenus, which is therefore null between two cases.
struct Bench {
    ScenarioTrace* mpTrace = nullptr;
    UiHarness* mpHarness = nullptr;
    RecordingAudioEngine* mpAudio = nullptr;
    S::OutOfGameCoordinator* mpMenus = nullptr;
    // Index of the first music entry not traced yet. It runs on across the cases, so a later case
    // does not print an earlier one's music again.
    size_t mPlayed = 0;
    // The popup count at the last look; only a different count is traced.
    uint32_t mPopups = 0;
    // A copy of the harness frame, refreshed around every step, so that callbacks running inside a
    // step can stamp their lines with it.
    uint32_t mFrame = 0;
};

// The callbacks get a null context or a text tag, so they reach the bench through this pointer. It
// has to be set before anything can call them and stay set until the subscriptions are gone.
Bench* gpBench = nullptr;

// The home screen at the bottom of the root's stack, and its view.
S::HomeScreenMC* homeScreen(Bench& bench) { return bench.mpMenus->outOfGameMC().homeScreen(); }

// Null when there is no home screen, so callers test the result. The menus themselves must exist,
// because homeScreen dereferences mpMenus.
S::HomeScreenVC* homeView(Bench& bench)
{
    S::HomeScreenMC* home = homeScreen(bench);
    return home ? home->view() : nullptr;
}

// Joins the ids as eight hex digits each, so 0x1a and 0xff give "0000001a,000000ff". An empty list
// gives "-", which keeps the field visible in the trace.
std::string idsText(const std::vector<uint32_t>& ids)
{
    std::string text;
    for (uint32_t id : ids) {
        // The longest part is a comma, eight digits and the terminator, ten bytes in all.
        char part[16];
        std::snprintf(part, sizeof part, "%s%08x", text.empty() ? "" : ",", unsigned(id));
        text += part;
    }
    return text.empty() ? "-" : text;
}

// One function per callback slot. The slot number is a template argument because the callables
// carry no context that could tell them apart. It indexes kNames, so the order of the names must
// match the numbers used in the Menus constructor. The argument is dereferenced for every slot,
// restart included.
template <int Which>
void onCallback(void*, void* argument)
{
    static const char* const kNames[] = {"start-solo", "start-with-level", "start-local-coop", "restart-client",
                                         "reevaluate"};
    const auto* request = static_cast<const S::OutOfGameRequest*>(argument);
    gpBench->mpTrace->line("frame %u callable %s level \"%s\" heroes %s", gpBench->mFrame, kNames[Which],
                           request->mModeName.c_str(), idsText(request->mHeroIds).c_str());
}

// The tag is the subscriber pointer given to the bus, here the address of a text, which is why it
// can be printed directly.
void onBackEvent(void* tag, int32_t flag)
{
    gpBench->mpTrace->line("frame %u event %s flag %d", gpBench->mFrame, static_cast<const char*>(tag), int(flag));
}

void onStartOnline(void*, const S::MatchInfo* match)
{
    gpBench->mpTrace->line("frame %u event start online \"%s\" %s:%d hero %08x visible %u", gpBench->mFrame,
                           match->mGameMode.c_str(), match->mHost.c_str(), int(match->mPort),
                           unsigned(match->mHeroHash), unsigned(match->mMatchVisible));
}

// Traces what changed since the last call, music first and then popups. The popup check compares
// counts only: if one popup closes and another opens between two looks, the count is equal and no
// line is written.
void look(Bench& bench)
{
    const auto& music = bench.mpAudio->mMusic;
    for (; bench.mPlayed < music.size(); ++bench.mPlayed)
        bench.mpTrace->line("frame %u music %s", bench.mFrame, music[bench.mPlayed].c_str());
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    const uint32_t shown = popups ? popups->popupCount() : 0;
    if (shown == bench.mPopups)
        return;
    bench.mPopups = shown;
    RecordedPopupContent* content = RecordingPopup::top();
    // Title, message and button can be read only when a recording popup is found; otherwise the
    // line gives the count alone.
    if (content && shown > 0)
        bench.mpTrace->line("frame %u popups %u, top: title \"%s\" message \"%s\" button0 \"%s\"", bench.mFrame,
                            shown, content->mTitle.c_str(), content->mMessage.c_str(),
                            content->mButtons[0].mLabel.c_str());
    else
        bench.mpTrace->line("frame %u popups %u", bench.mFrame, shown);
}

// Runs the given number of frames and looks after each one, so a change is traced with the frame
// that caused it. With zero frames it only refreshes mFrame.
void step(Bench& bench, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        // Read before the step, so the line tells how many tasks were waiting as the frame began.
        // Tasks posted during the step can only count towards the next frame's line.
        const uint32_t pending = C::getPostedTaskCount();
        bench.mFrame = bench.mpHarness->frame();
        bench.mpHarness->step();
        if (pending > 0)
            bench.mpTrace->line("frame %u posted pass with %u pending", bench.mFrame, pending);
        look(bench);
    }
    // Lines the caller writes after stepping carry the harness's current frame, not the one just
    // finished.
    bench.mFrame = bench.mpHarness->frame();
}

// The singletons the menus rely on, held for the whole scenario. The popup manager is given the
// address of mPopupHost, so the two must live together, and copying is ruled out.
class Services {
public:
    explicit Services(UiHarness& harness) : mHarness(harness)
    {
        mHarness.host(mPopupHost);
        Kiv::UI::createPopupManager(&mPopupHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
        S::InputMap::create();
        S::MultiPlayerModel::create();
        S::QueueingModel::create();
    }
    // Undoes the constructor in reverse: the models and the input map go first, then the popup
    // manager, and its host node leaves the harness only after that. The online flag is reached
    // through static calls and would outlast this object, so it is cleared here for whatever runs
    // next.
    ~Services()
    {
        S::QueueingModel::destroy();
        S::MultiPlayerModel::destroy();
        S::InputMap::destroy();
        Kiv::UI::destroyPopupManager();
        mHarness.unhost(mPopupHost);
        S::OnlineActivity::clear();
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    UiHarness& mHarness;
    C::LayoutNode mPopupHost;
};

// The menus on a fresh layer, made and started; end() destroys them.
class Menus {
public:
    // Starts the flow before returning, so anything the start should find, such as the online flag
    // or pushed input contexts, has to be set up before a Menus is made. Only one may exist at a
    // time, since each stores its coordinator in the same bench field.
    Menus(Bench& bench, const char* what) : mBench(bench)
    {
        bench.mpTrace->line("case %s", what);
        // The bench has no document manager: the menu's layout is shown by
        // the game's own start-up, the flow is what runs here.
        bench.mpTrace->expectError("No document manager for the layout build://UI/Layouts/Core/OutOfGameView.xaml");
        bench.mpHarness->host(mLayer);
        S::OutOfGameCallbacks callbacks;
        callbacks.mStartHero = C::Callable::fromFunction(&onCallback<0>, nullptr);
        callbacks.mStartModeWithHero = C::Callable::fromFunction(&onCallback<1>, nullptr);
        callbacks.mStartModeWithHeroes = C::Callable::fromFunction(&onCallback<2>, nullptr);
        callbacks.mRestart = C::Callable::fromFunction(&onCallback<3>, nullptr);
        callbacks.mFinished = C::Callable::fromFunction(&onCallback<4>, nullptr);
        bench.mpMenus = new S::OutOfGameCoordinator(&mLayer, callbacks);
        bench.mFrame = bench.mpHarness->frame();
        // Taken before start(), so a popup opened by the start itself counts as a change and is
        // traced by the look below.
        bench.mPopups = Kiv::UI::PopupManager::get()->popupCount();
        bench.mpMenus->start();
        look(bench);
    }
    ~Menus() { end(); }
    Menus(const Menus&) = delete;
    Menus& operator=(const Menus&) = delete;

    // Can be called early by a case that wants to trace what remains; the destructor's later call
    // then returns at the null check. The coordinator was given the address of mLayer, so it is
    // deleted before the layer is unhosted. Leftover popups are dismissed to keep them out of the
    // next case, and the count is zeroed without a trace line.
    void end()
    {
        if (!mBench.mpMenus)
            return;
        delete mBench.mpMenus;
        mBench.mpMenus = nullptr;
        mBench.mpHarness->unhost(mLayer);
        Kiv::UI::PopupManager::get()->dismissAll();
        mBench.mPopups = 0;
    }

private:
    Bench& mBench;
    C::LayoutNode mLayer;
};

// Publishes the play request as the menu would. The hero list is a local passed by pointer, so it
// is valid only until this function returns; a launch that happens in a later frame cannot read
// it.
void click(Bench& bench, uint32_t mode, uint32_t online, uint32_t players, std::vector<std::string> skins,
           uint32_t option)
{
    S::HeroSkinList heroes;
    std::string names;
    for (const std::string& skin : skins) {
        heroes.add(skin);
        names += (names.empty() ? "" : ",") + skin;
    }
    bench.mpTrace->line("frame %u play mode %u online %u players %u skins %s option %u", bench.mFrame,
                        unsigned(mode), unsigned(online), unsigned(players), names.c_str(), unsigned(option));
    // The cast makes the argument a pointer to a const list, the same type the case without a list
    // sends as null.
    Kiv::Base::gClientEventBus.publish(S::kEventClickPlayGameMode, mode, online, players,
                                       static_cast<const S::HeroSkinList*>(&heroes), option);
}

void traceInput(Bench& bench)
{
    const S::InputMap* input = S::InputMap::get();
    bench.mpTrace->line("frame %u input local co-op %u contexts %u back listeners %u", bench.mFrame,
                        unsigned(input->multiplePlayers()), unsigned(input->inputContextCount()),
                        unsigned(input->inputListenerCount(S::InputMap::kListBack)));
}

void traceQueue(Bench& bench)
{
    const S::MatchInfo* match = S::QueueingModel::getMatchInfo();
    bench.mpTrace->line("frame %u queue state %u ticket \"%s\" server %u hero %08x visible %u online %u", bench.mFrame,
                        unsigned(S::QueueingModel::getTicket()->mState), S::QueueingModel::getTicket()->mId.c_str(),
                        unsigned(S::QueueingModel::hasGameServer()), unsigned(match->mHeroHash),
                        unsigned(match->mMatchVisible), unsigned(S::OnlineActivity::isActive()));
}

// A popup the back input may close.
class ClosablePopup : public RecordingPopup {
public:
    explicit ClosablePopup(const char* message) { recorded()->mMessage = message; }
    bool isSticky() const override { return false; }
};

// A deep link of a kind the game does not make.
class OtherLink : public C::DeepLink {
public:
    // The kind is derived from a name used only here. The link has no data of its own, so clone
    // can simply make a new one.
    OtherLink() : DeepLink(C::deepLinkKindFromName("TEST::OtherLink")) {}
    C::DeepLink* clone() const override { return new OtherLink(); }
};

// Runs while the coordinator is being torn down and prints what is still standing at that moment.
// Together with onPopupDismissed it fixes the order: this one prints the popups left, the other
// whether the store is still open. Neither touches mpMenus, which then points to an object under
// destruction.
void onStoreClosed(void*)
{
    Bench& bench = *gpBench;
    bench.mpTrace->line("  teardown: store screen closed; popups %u, posted %u, back listeners %u, subscribers %u, "
                        "out-of-game state %u",
                        Kiv::UI::PopupManager::get()->popupCount(), C::getPostedTaskCount(),
                        unsigned(S::InputMap::get()->inputListenerCount(S::InputMap::kListBack)),
                        clientBusSubscribers(S::kEventClickPlayGameMode),
                        unsigned(S::MultiPlayerModel::get()->outOfGameState()));
}

void onPopupDismissed(void*, void*)
{
    Bench& bench = *gpBench;
    bench.mpTrace->line("  teardown: popup dismissed; store open %u, posted %u, back listeners %u, subscribers %u, "
                        "out-of-game state %u",
                        unsigned(S::StoreScreens::hasCurrent()), C::getPostedTaskCount(),
                        unsigned(S::InputMap::get()->inputListenerCount(S::InputMap::kListBack)),
                        clientBusSubscribers(S::kEventClickPlayGameMode),
                        unsigned(S::MultiPlayerModel::get()->outOfGameState()));
}

} // namespace

// Runs the cases one after another on a single harness, each in its own block so that its menus
// are gone before the next are made. The locals are destroyed in reverse order, so services, which
// unhosts its node from the harness, must be declared after the harness.
void runOutOfGame(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    ScenarioTexts texts("menus", {{"#20EEE0D4", "Your online session was interrupted."}, {"#923B623F", "Continue"}});
    RecordingAudioEngine audio;
    Bench bench;
    bench.mpTrace = &trace;
    bench.mpHarness = &harness;
    bench.mpAudio = &audio;
    gpBench = &bench;
    Services services(harness);
    S::InputMap* input = S::InputMap::get();
    Kiv::Base::gClientEventBus.subscribe(const_cast<char*>("pre-back"), S::kEventPreGlobalBackClicked, &onBackEvent);
    Kiv::Base::gClientEventBus.subscribe(const_cast<char*>("post-back"), S::kEventPostGlobalBackClicked,
                                         &onBackEvent);
    Kiv::Base::gClientEventBus.subscribe(&bench, S::kEventStartOnlineGameRequested, &onStartOnline);

    {
        // Leaves the input in a two-player state with two contexts pushed. The same line is traced
        // before and after the start, so the difference is what the start did.
        input->setMultiplePlayers(true);
        input->pushContext(1);
        input->pushContext(2);
        traceInput(bench);
        Menus menus(bench, "first start");
        C::NavigationNode* navigation = bench.mpMenus->getNavigation();
        trace.line("frame %u menu view on the flow layer %u, screens %u, top is the menu %u, play button %u",
                   bench.mFrame, unsigned(navigation && navigation->mpParent != nullptr),
                   unsigned(navigation ? navigation->getEntryCount() : 0),
                   unsigned(navigation && navigation->topViewNode() ==
                                              bench.mpMenus->outOfGameMC().viewController()->getView()),
                   unsigned(homeView(bench) && homeView(bench)->hasPlayButton()));
        trace.line("frame %u mode %u option %u players %u online %u, out-of-game state %u", bench.mFrame,
                   unsigned(bench.mpMenus->gameMode()), unsigned(bench.mpMenus->matchOption()),
                   unsigned(bench.mpMenus->localPlayerCount()), unsigned(bench.mpMenus->isOnline()),
                   unsigned(S::MultiPlayerModel::get()->outOfGameState()));
        traceInput(bench);
        step(bench, 3);
    }
    {
        Menus menus(bench, "a later start in the same process");
        step(bench, 70);
    }

    {
        // Set before the menus are made, because the constructor already starts the flow.
        S::OnlineActivity::set();
        Menus menus(bench, "entered while still flagged online");
        // At 60 frames a second, 59 frames are just short of one second and the three that follow
        // bring it to 62, just past it. The flag is read on both sides of that mark.
        step(bench, 59);
        trace.line("frame %u online flag %u", bench.mFrame, unsigned(S::OnlineActivity::isActive()));
        step(bench, 3);
        trace.line("frame %u online flag %u", bench.mFrame, unsigned(S::OnlineActivity::isActive()));
        step(bench, 70);
    }
    {
        S::OnlineActivity::set();
        // Set and cleared again before the start, for comparison with the case above, where the
        // flag stays set.
        S::OnlineActivity::clear();
        Menus menus(bench, "entered after the activity ended in order");
        step(bench, 70);
    }

    for (uint32_t kind : {1u, 0u, 7u}) {
        Menus menus(bench, kind == 1 ? "tutorial kind 1" : kind == 0 ? "tutorial kind 0" : "tutorial kind 7");
        trace.line("frame %u request tutorial %u", bench.mFrame, unsigned(kind));
        Kiv::Base::gClientEventBus.publish(S::kEventRequestTutorial, kind);
        // Read straight after the publish, with no frame in between, so it shows what the event
        // handler did at once. Whatever is started later appears in the frames stepped below.
        trace.line("frame %u mode %u players %u online %u, nothing started yet", bench.mFrame,
                   unsigned(bench.mpMenus->gameMode()), unsigned(bench.mpMenus->localPlayerCount()),
                   unsigned(bench.mpMenus->isOnline()));
        step(bench, 2);
    }
    // The callback lines print heroes as hashes; this line gives the values to match them with.
    // The asterisks are part of the hashed text.
    trace.line("the hero ids: *Zevrakin* %08x, *Praxton* %08x", unsigned(Kiv::Base::hashFnv1a("*Zevrakin*")),
               unsigned(Kiv::Base::hashFnv1a("*Praxton*")));

    {
        Menus menus(bench, "the menu's Play");
        // Play asks for one controller; the game's gamepad tracker answers at
        // once (this bench has none: the answer is published here). A fresh
        // save then offers the tutorial, whose first button asks for it.
        struct CountHeard {
            // The subscriber pointer is the bench itself, so this handler does not need gpBench.
            static void onRequest(void* self, uint32_t count)
            {
                auto* heard = static_cast<Bench*>(self);
                heard->mpTrace->line("frame %u controller count request %u", heard->mFrame, unsigned(count));
            }
        };
        Kiv::Base::gClientEventBus.subscribe(&bench, Kiv::Base::hashFnv1a("clientevent_minimumControllerCountRequest"),
                                             &CountHeard::onRequest);
        trace.line("frame %u click Play", bench.mFrame);
        if (S::HomeScreenVC* home = homeView(bench))
            home->clickPlay();
        step(bench, 2);
        trace.line("frame %u controller count answered", bench.mFrame);
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_controllerCountRequestResult"), true);
        step(bench, 2);
        // There may be no popup, in which case the step is skipped. The action is called before
        // dismissAll, while the popup the content came from is still up.
        if (RecordedPopupContent* offer = RecordingPopup::top()) {
            trace.line("frame %u the offer's first button", bench.mFrame);
            offer->mButtons[0].mAction();
            // The button's press closes the popup in the game.
            Kiv::UI::PopupManager::get()->dismissAll();
        }
        step(bench, 2);
        // Removes this one key only. The bench is also subscribed to the online start under the
        // same pointer, and that must last for the cases below.
        Kiv::Base::gClientEventBus.unsubscribe(&bench, Kiv::Base::hashFnv1a("clientevent_minimumControllerCountRequest"));
    }

    {
        Menus menus(bench, "requests that start nothing");
        trace.line("frame %u play without a hero list", bench.mFrame);
        // Four requests follow, differing in what is wrong with them: no list at all, mode 34, an
        // empty list and the skin "Skin_Hero_Nobody". Two frames run after each, so their traces
        // do not mix.
        Kiv::Base::gClientEventBus.publish(S::kEventClickPlayGameMode, 3u, 0u, 1u,
                                           static_cast<const S::HeroSkinList*>(nullptr), 4u);
        step(bench, 2);
        click(bench, 34, 0, 1, {"Skin_Hero_Zevrakin"}, 4);
        step(bench, 2);
        click(bench, 0, 0, 1, {}, 4);
        step(bench, 2);
        click(bench, 0, 0, 1, {"Skin_Hero_Nobody"}, 4);
        step(bench, 2);
    }

    {
        Menus menus(bench, "local co-op");
        click(bench, 0, 0, 2, {"Skin_Hero_Zevrakin", "Skin_Hero_Praxton"}, 4);
        step(bench, 2);
        traceInput(bench);
        click(bench, 0, 0, 2, {"Skin_Hero_Zevrakin", "Skin_Hero_Nobody"}, 4);
        step(bench, 2);
        // The skins are in the opposite order to the first click, so the ids in the callback line
        // tell which of them was taken.
        click(bench, 5, 1, 2, {"Skin_Hero_Praxton", "Skin_Hero_Zevrakin"}, 4);
        trace.line("frame %u online with two players and no multiplayer module: solo", bench.mFrame);
        step(bench, 2);
    }

    {
        Kiv::Platform::init();
        // No pointer is kept here. The line after the shutdown asks the platform whether it still
        // has a module.
        new Kiv::Platform::MultiplayerModule();
        Menus menus(bench, "matchmaking with a multiplayer module");
        trace.line("frame %u multiplayer module %u", bench.mFrame, unsigned(Kiv::Platform::hasMultiplayerModule()));
        click(bench, 0, 0, 1, {"Skin_Hero_Zevrakin"}, 4);
        step(bench, 2);
        traceQueue(bench);
        traceInput(bench);
        // A second request while the first is still in the queue, with another hero and option, to
        // show what the queue makes of it.
        click(bench, 0, 0, 1, {"Skin_Hero_Praxton"}, 2);
        step(bench, 2);
        traceQueue(bench);
        trace.line("frame %u the service creates ticket mt-1", bench.mFrame);
        // The scenario plays the service and calls the listener directly, so the queue can be
        // traced without running a frame.
        S::QueueingModel::listener()->onCreateMatchTicketSuccess("mt-1");
        traceQueue(bench);
        S::QueueingModel::cancelTicket();
        trace.line("frame %u left the queue", bench.mFrame);
        traceQueue(bench);
        trace.line("frame %u a server is held for a hero to come", bench.mFrame);
        // Starts from an empty queue, so the server below arrives before any click has named a
        // hero. The online click after it supplies one.
        S::QueueingModel::reset();
        S::QueueingModel::listener()->onAllocateSuccess("10.0.0.9", 7777, "gs-1", "PIN1", "SX1", "ext-1");
        traceQueue(bench);
        click(bench, 0, 1, 1, {"Skin_Hero_Zevrakin"}, 4);
        step(bench, 2);
        traceQueue(bench);
        // Ended by hand so that the menus are destroyed while the platform is still up.
        menus.end();
        Kiv::Platform::shutdown();
        trace.line("multiplayer module after shutdown %u", unsigned(Kiv::Platform::hasMultiplayerModule()));
    }

    {
        Menus menus(bench, "restart");
        trace.line("frame %u request restart", bench.mFrame);
        Kiv::Base::gClientEventBus.publish(S::kEventRequestClientRestart);
        step(bench, 2);
    }

    {
        Menus menus(bench, "back");
        // Two popups, so the trace can tell closing the top one from closing both.
        Kiv::UI::PopupManager::get()->presentPopup(new ClosablePopup("first"));
        Kiv::UI::PopupManager::get()->presentPopup(new ClosablePopup("second"));
        look(bench);
        trace.line("frame %u back with two popups", bench.mFrame);
        input->notify(S::InputMap::kListBack, 1);
        step(bench, 40);
        trace.line("frame %u go-back calls %u", bench.mFrame, unsigned(bench.mpMenus->outOfGameMC().backPresses()));
        // Clears what is left, so the second back input meets no popup. The look that follows
        // brings the stored count up to date before the next lines. The go-back count runs on
        // within the case, so the second press is judged by the difference.
        Kiv::UI::PopupManager::get()->dismissAll();
        look(bench);
        trace.line("frame %u back without a popup (pad 2)", bench.mFrame);
        input->notify(S::InputMap::kListBack, 2);
        step(bench, 2);
        trace.line("frame %u go-back calls %u, screens %u", bench.mFrame,
                   unsigned(bench.mpMenus->outOfGameMC().backPresses()),
                   unsigned(bench.mpMenus->getNavigation()->getEntryCount()));
    }

    {
        Menus menus(bench, "deep links");
        Kiv::UI::PopupManager::get()->showMessage("", "first", "OK", Kiv::UI::PopupCallback(), false);
        look(bench);
        S::DeepLinkJoinMatch join;
        join.mMatchPin = "1234";
        trace.line("frame %u join match: handled %u", bench.mFrame, unsigned(bench.mpMenus->handle(&join)));
        look(bench);
        // A four-character PIN is no invitation: the home screen says so.
        if (Kiv::UI::Popup* top = Kiv::UI::PopupManager::get()->topPopupObject())
            trace.line("frame %u top popup \"%s\"", bench.mFrame, top->identifier().c_str());
        S::DeepLinkGotoScreen screen;
        screen.mScreen = "store";
        trace.line("frame %u goto screen: handled %u", bench.mFrame, unsigned(bench.mpMenus->handle(&screen)));
        OtherLink other;
        trace.line("frame %u another kind: handled %u", bench.mFrame, unsigned(bench.mpMenus->handle(&other)));
        // The same link as before with only this mark changed, so a different answer comes from
        // the mark.
        screen.mConsumed = 1;
        trace.line("frame %u a consumed one: handled %u", bench.mFrame, unsigned(bench.mpMenus->handle(&screen)));
        trace.line("frame %u the menu screen was offered %u", bench.mFrame,
                   unsigned(homeScreen(bench) ? homeScreen(bench)->deepLinks() : 0));
    }

    {
        Menus menus(bench, "teardown");
        int store = 0;
        // The address of a local serves as the store's identity; the callback ignores it.
        S::StoreScreens::setCurrent({&store, &onStoreClosed});
        Kiv::UI::PopupManager::get()->showMessage("", "template", "OK", Kiv::UI::PopupCallback(), false);
        Kiv::UI::PopupManager::get()->addDismissListener(C::Callable::fromFunction(&onPopupDismissed, nullptr));
        S::OnlineActivity::set();
        // The constructor has already started the menus once. This second start finds the online
        // flag set, and the click after it adds a launch. No frame runs before the end, so both
        // are still fresh when the menus are destroyed.
        bench.mpMenus->start();
        click(bench, 0, 0, 1, {"Skin_Hero_Zevrakin"}, 4);
        trace.line("frame %u destroyed with a launch pending", bench.mFrame);
        menus.end();
        // Removed only after end(), which also dismisses popups, so the listener hears every
        // dismissal of the teardown.
        Kiv::UI::PopupManager::get()->removeDismissListener(C::Callable::fromFunction(&onPopupDismissed, nullptr));
        trace.line("frame %u after: store open %u, posted %u, back listeners %u, subscribers %u %u %u, "
                   "out-of-game state %u",
                   bench.mFrame, unsigned(S::StoreScreens::hasCurrent()), C::getPostedTaskCount(),
                   unsigned(input->inputListenerCount(S::InputMap::kListBack)),
                   clientBusSubscribers(S::kEventClickPlayGameMode), clientBusSubscribers(S::kEventRequestTutorial),
                   clientBusSubscribers(S::kEventRequestClientRestart),
                   unsigned(S::MultiPlayerModel::get()->outOfGameState()));
        // Neither step nor look needs mpMenus, so the bench can run on without menus. Seventy
        // frames are more than a second, enough for a leftover timed or posted call of that length
        // to show up in the trace.
        step(bench, 70);
        S::OnlineActivity::clear();
    }

    Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>("pre-back"));
    Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>("post-back"));
    // The bus is global and the bench is a local, so its subscriptions must go before this
    // function returns. gpBench is cleared last because the callbacks dereference it unchecked.
    Kiv::Base::gClientEventBus.unsubscribeAll(&bench);
    gpBench = nullptr;
}

} // namespace Kiv::Testing
