// The splash's screens over the shipped layouts and videos on the UI bench
// at 60 frames a second, the random draws seeded: each stage start, the
// values the screen shows (its main text and hint), the bar's values each
// second of the loading screen, each skip offered, each video the screen
// plays and when it stops, each "OnComplete" the view raises and the
// hand-over. A first run (a tap on the intro does nothing), a second run
// (the intro skipped by a pad's A release, and skipped again before its end
// is announced), and
// a skippable stage over a missing video that leaves on a skip.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/FindMember.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/Scenarios/ScenarioTexts.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

// A fixed sequence of draws: the loading delay takes the first of a run.
int gDraws = 0;
int seededDraw()
{
    // The index wraps, so the fifth draw is the first value again. The counter is not set back
    // between the runs of the scenario.
    static const int kDraws[] = {0x40000000, 0x10000000, 0x7fffffff, 0};
    return kDraws[gDraws++ % 4];
}

// What the last look saw, shared with the listeners that get its address, so it must outlive the
// splash. The splash is made and deleted outside it; mpSplash is null in between.
struct Watch {
    ScenarioTrace* mpTrace = nullptr;
    UiHarness* mpHarness = nullptr;
    SplashScreens* mpScreens = nullptr;
    LogCapture* mpLog = nullptr;
    S::SplashCoordinator* mpSplash = nullptr;
    size_t mLogged = 0;
    uint32_t mFrame = 0;
    std::string mVideoUrl;
    bool mbVideoRunning = false;
    // Negative until the loading screen is first seen, then the frame of that moment, from which
    // the bar samples are counted.
    int32_t mLoadingFrame = -1;
    uint32_t mHandOvers = 0;
};

std::string narrow(const Kiv::Base::WString& text) { return text.str(); }

// A missing node, or one that is no label, gives "-", which keeps it apart from a label with empty
// text.
std::string labelText(S::SplashCoordinator& splash, const char* name)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(splash.view().findInstanceNode(name));
    return label ? narrow(label->getText()) : "-";
}

// Looks in the view as it is now, so the result may change with the layout and is not kept from
// frame to frame. Null when the layout has no such video member.
Kiv::UI::VideoPlaybackNode* videoOf(S::SplashCoordinator& splash)
{
    return dynamic_cast<Kiv::UI::VideoPlaybackNode*>(
        Kiv::UI::findMemberByHash(splash.view().getView(), Kiv::Base::hashFnv1a("Video")));
}

void onComplete(uint64_t stored, C::Event&, uint64_t)
{
    // The pointer comes back out of the integer that begin stored with the listener, so it must be
    // that same Watch.
    Watch& watch = *reinterpret_cast<Watch*>(uintptr_t(stored));
    watch.mpTrace->line("frame %u OnComplete", watch.mFrame);
}

void onFinished(void* self, void*) { ++static_cast<Watch*>(self)->mHandOvers; }

// What changed since the last look.
void look(Watch& watch)
{
    const std::vector<LoggedMessage> messages = watch.mpLog->messages();
    for (; watch.mLogged < messages.size(); ++watch.mLogged) {
        const LoggedMessage& message = messages[watch.mLogged];
        if (message.level != Kiv::Base::kLogInfo || message.text.rfind("[SPLASH] ", 0) != 0)
            continue;
        const size_t at = message.text.find(" starts at ");
        watch.mpTrace->line("frame %u %s starts", watch.mFrame, message.text.substr(0, at).c_str());
    }
    S::SplashCoordinator* splash = watch.mpSplash;
    if (!splash)
        return;
    if (Kiv::UI::VideoPlaybackNode* video = videoOf(*splash)) {
        const std::string& url = video->video().getURL();
        // An unchecked cast: it holds as long as the players on this bench are the Cocoa ones.
        auto* player = static_cast<C::VideoPlaybackCocoa*>(video->video().getPlayer());
        C::VideoPlaybackCocoaImpl* impl = player ? player->getImpl() : nullptr;
        // Playing means a player with a rate above zero; a missing player at any level counts as
        // not playing.
        const bool running = impl && impl->mpPlayer && impl->mpPlayer->rate() > 0.0f;
        if (url != watch.mVideoUrl) {
            watch.mVideoUrl = url;
            watch.mpTrace->line("frame %u video \"%s\"%s", watch.mFrame, url.c_str(),
                                player ? "" : " (no player)");
        }
        if (running != watch.mbVideoRunning) {
            watch.mbVideoRunning = running;
            watch.mpTrace->line("frame %u video %s", watch.mFrame, running ? "playing" : "not playing");
        }
    } else {
        // Forgets the video when the layout has none, so the same address on a later screen is
        // traced again. The stop itself gets no line here.
        watch.mVideoUrl.clear();
        watch.mbVideoRunning = false;
    }
    // Either sign is enough: the layout can still be on screen when the running stage is no longer
    // the loading one.
    const bool loading = dynamic_cast<S::LoadingSplashStage*>(splash->runningStage()) != nullptr ||
                         splash->view().layoutPath() == S::SplashCoordinator::kLoadingLayout;
    // Holds once per run, as the frame is set here and begin makes it negative again.
    if (loading && watch.mLoadingFrame < 0) {
        watch.mLoadingFrame = int32_t(watch.mFrame);
        watch.mpTrace->line("frame %u loading screen: main \"%s\" hint \"%s\" kiosk \"%s\"", watch.mFrame,
                            labelText(*splash, "MainText").c_str(), labelText(*splash, "Hint").c_str(),
                            labelText(*splash, "KioskText").c_str());
    }
    auto* bar = dynamic_cast<Kiv::UI::ProgressBar*>(
        Kiv::UI::ViewController::triggerNamed(splash->view().getView(), "ProgressBar"));
    // A sample each 15 frames, a quarter of a second, starting with the frame the screen was first
    // seen: 200, 215, 230 and so on.
    if (bar && watch.mLoadingFrame >= 0 && (int32_t(watch.mFrame) - watch.mLoadingFrame) % 15 == 0)
        watch.mpTrace->line("frame %u bar progress %.3f fill %.3f busy %u", watch.mFrame, bar->progress(),
                            bar->gain(), unsigned(splash->isLoadingBusy()));
}

void step(Watch& watch, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        watch.mFrame = watch.mpHarness->frame();
        watch.mpScreens->advance(1.0 / 60.0);
        // Kept from before the step and compared after look, so the hand-over line follows the
        // other lines of its frame.
        const uint32_t told = watch.mHandOvers;
        watch.mpHarness->step();
        look(watch);
        if (watch.mHandOvers != told)
            watch.mpTrace->line("frame %u handed over", watch.mFrame);
    }
    watch.mFrame = watch.mpHarness->frame();
}

// Steps until the running stage is the one of that index.
void stepTo(Watch& watch, int32_t stage)
{
    // Gives up after 900 frames, 15 seconds, so a stage that never ends cannot hang the run. A
    // splash already past that stage is not stepped.
    for (int i = 0; i < 900 && watch.mpSplash->currentStage() < stage; ++i)
        step(watch, 1);
}

void tap(Watch& watch)
{
    Kiv::UI::VideoPlaybackNode* video = videoOf(*watch.mpSplash);
    watch.mpTrace->line("frame %u tap on the video%s", watch.mFrame, video ? "" : " (none)");
    if (video) {
        // Sent straight to the video node, with no position or hit test, so it tests what the
        // node's listeners do with a touch.
        C::Event touch(Kiv::UI::EVENT_TOUCH_TRIGGERED);
        video->dispatch(touch, false);
    }
    look(watch);
}

// Looks right after the notification, so whatever it changes at once is traced before the next
// frame runs.
void back(Watch& watch)
{
    watch.mpTrace->line("frame %u back input", watch.mFrame);
    S::InputMap::get()->notify(S::InputMap::kListBack, 1);
    look(watch);
}

// Each call needs an end before the next one, since the pointer to the running splash is
// overwritten here.
S::SplashCoordinator* begin(Watch& watch, C::LayoutNode& layer)
{
    watch.mpSplash = new S::SplashCoordinator(&layer, C::Callable::fromFunction(&onFinished, &watch), false);
    // Added before start, so a completion raised early is not missed.
    watch.mpSplash->view().getView()->addListener(
        C::eventIdFromName(S::SplashCoordinator::kCompleteEvent),
        C::EventHandler::function(&onComplete, uint64_t(uintptr_t(&watch))));
    watch.mpSplash->start();
    watch.mLoadingFrame = -1;
    watch.mVideoUrl.clear();
    watch.mHandOvers = 0;
    return watch.mpSplash;
}

// Counts the skip listeners and posted calls after the delete, to show what the splash left in the
// input map and the queue.
void end(Watch& watch)
{
    delete watch.mpSplash;
    watch.mpSplash = nullptr;
    watch.mpTrace->line("frame %u splash gone, skip listeners %u, posted %u", watch.mFrame,
                        S::InputMap::get()->inputListenerCount(S::InputMap::kListBack),
                        C::getPostedTaskCount());
}

} // namespace

void runSplashScreens(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    UserSettingsFile user;
    LogCapture log(LogCapture::kAllLevels);
    SplashScreens screens;
    screens.serve(*harness.textures());
    RecordingAudioEngine audio;
    ScenarioTexts texts("splash", {{"#43B010F4", "Loading"},
                                   {"#3D985356", "Demo"},
                                   {"#2D357EE7", "Hint one"},
                                   {"#2E35807A", "Hint two"},
                                   {"#2F35820D", "Hint three"}});
    Kiv::Base::setPresentationRandomSource(&seededDraw);
    C::LayoutNode popupHost;
    // The host node is local, so the manager is destroyed by hand at the end, before the node
    // goes.
    Kiv::UI::createPopupManager(&popupHost);
    Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    S::InputMap::create();
    S::SessionDriver::create();
    S::ConsentModel::create(S::ConsentModel::DataCollection);
    S::ProgressionModel::create();
    user.use({});
    trace.line("shipped screens %s", screens.ok() ? "loaded" : "MISSING");

    Watch watch;
    watch.mpTrace = &trace;
    watch.mpHarness = &harness;
    watch.mpScreens = &screens;
    watch.mpLog = &log;
    C::LayoutNode layer;
    harness.host(layer);

    trace.line("first run");
    begin(watch, layer);
    stepTo(watch, 1);
    // Twenty frames, a third of a second, into stage 1, so the skips come while its video is on
    // screen.
    step(watch, 20);
    tap(watch);
    back(watch);
    // If a skip had been taken, two frames would be enough for the stage index below to move on.
    step(watch, 2);
    trace.line("frame %u running stage %d", watch.mFrame, watch.mpSplash->currentStage());
    step(watch, 480);
    end(watch);

    trace.line("second run");
    begin(watch, layer);
    stepTo(watch, 1);
    step(watch, 20);
    // The input map's notification of pad 0's A button released.
    trace.line("frame %u pad 0 A released", watch.mFrame);
    // Delivered as the release of one button, not through the back list that back uses, so both
    // ways to skip are covered.
    S::InputMap::get()->notify(S::InputMap::releasedList(9, 0), 0);
    look(watch);
    // Read before another frame runs: a skip that was taken shows as a pending end while the stage
    // is still the running one.
    trace.line("frame %u intro end pending %u", watch.mFrame,
               unsigned(watch.mpSplash->runningStage()->isFinishPending()));
    // Two more skips while the end may be pending. The stage index one frame later tells whether
    // they ended more than one stage.
    back(watch);
    tap(watch);
    step(watch, 1);
    trace.line("frame %u running stage %d", watch.mFrame, watch.mpSplash->currentStage());
    step(watch, 420);
    end(watch);

    trace.line("a skippable stage over a missing video, the splash not started");
    // Made without begin, so there is no completion listener and no start: the stage posted below
    // is the one thing at work.
    watch.mpSplash = new S::SplashCoordinator(&layer, C::Callable::fromFunction(&onFinished, &watch), false);
    // Not in the splash's own list of stages, so it is deleted by hand further down.
    auto* missing = new S::VideoSplashStage("build://Videos/Missing.mp4", {}, true);
    missing->post(watch.mpSplash);
    // A second and a half without input shows whether the stage ends by itself when its video is
    // missing.
    step(watch, 90);
    trace.line("frame %u stage end pending %u", watch.mFrame, unsigned(missing->isFinishPending()));
    back(watch);
    trace.line("frame %u stage end pending %u, listening %u", watch.mFrame, unsigned(missing->isFinishPending()),
               unsigned(missing->isListeningForSkips()));
    // Gives a posted end one frame to run while the stage still exists.
    step(watch, 1);
    // Goes before the splash it was posted to.
    delete missing;
    end(watch);

    harness.unhost(layer);
    // The reverse of the order in which they were created, with the popup manager last.
    S::ProgressionModel::destroy();
    S::ConsentModel::destroy(S::ConsentModel::DataCollection);
    S::SessionDriver::destroy();
    S::InputMap::destroy();
    Kiv::UI::destroyPopupManager();
    Kiv::Base::setPresentationRandomSource(nullptr);
}

} // namespace Kiv::Testing
