// The splash flow on the UI bench at 60 frames a second with the random
// draws seeded. splash-flow runs the first, the second and a short splash:
// each stage start (its "[SPLASH]" line without the time), each posted pass
// that ran calls, each change of the running stage and of the progress, the
// music asked for and the hand-over. splash-services runs the service stages
// against a scripted session answerer and progression model: the stage
// starts, the session events, the popups with their texts, the button
// actions, the addresses opened and the progress.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Popups/PopupManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/Scenarios/ScenarioTexts.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"
#include "Testing/WaitingGameCenter.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

// Frames at 60 a second over the shipped screens: the first second and the
// loading stage's end (at most 0.55 s) come before the session is asked
// for; the hand-over follows one second after the bar's fill began. A full
// splash adds its three videos (1 s each) and the logo screen (2 s).
constexpr uint32_t kToSessionFrames = 60 + 36;
// One second of fill is 60 frames; the other four are slack, so that a hand-over a few frames late
// still falls inside the run.
constexpr uint32_t kBarFrames = 64;
// 96 + 64 = 160 frames. The 36 frames in the first sum are 0.6 s, three more than the 33 frames of
// the longest loading stage.
constexpr uint32_t kShortSplashFrames = kToSessionFrames + kBarFrames;
// 160 + 300 + 20 = 480 frames: the five extra seconds are three for the videos and two for the
// logo, and 20 frames are slack.
constexpr uint32_t kFullSplashFrames = kShortSplashFrames + 5 * 60 + 20;

// State shared by the steps of a scenario and by the callbacks, which get it as their self
// pointer, so it must outlive the subscriptions and the splash. It owns none of the objects it
// points to; the code that makes a splash also deletes it and sets mpSplash back to null.
struct Bench {
    ScenarioTrace* mpTrace = nullptr;
    UiHarness* mpHarness = nullptr;
    SplashScreens* mpScreens = nullptr;
    LogCapture* mpLog = nullptr;
    RecordingAudioEngine* mpAudio = nullptr;
    S::SplashCoordinator* mpSplash = nullptr;
    // This and the next two are cursors into lists that grow: entries below them are traced
    // already. The log and music cursors run on from splash to splash, so a later run does not
    // repeat the lines of an earlier one.
    size_t mLogged = 0;
    size_t mPlayed = 0;
    size_t mOpened = 0;
    // Starts below any stage index and below -1, so the first look at a splash traces its stage
    // even when none runs yet. The progress starts at -1 for the same reason: a progress of 0
    // counts as a change.
    int32_t mStage = -2;
    float mProgress = -1.0f;
    uint32_t mPopups = 0;
    uint32_t mTasks = 0;
    bool mbHandedOver = false;
    // The frame being stepped, or the next one between steps.
    uint32_t mFrame = 0;
    // Raised by onFinished, while the next field holds the count look last wrote. Neither goes
    // back to zero between splashes, so the traced total covers the whole bench.
    uint32_t mHandOvers = 0;
    uint32_t mHandOversTraced = 0;
};

// The seeded draws of the hints: a fixed sequence.
int fixedDraw()
{
    // The counter lives as long as the process, so a later splash goes on in the sequence where
    // the one before it stopped.
    static uint32_t sNext = 0;
    // Gives 0, 7, 3, 10, 6, 2 and so on. As 7 and 11 share no factor, all eleven values come up
    // before the first one repeats.
    return int((sNext++ * 7u) % 11u);
}

uint32_t frameOf(const Bench& bench) { return bench.mFrame; }

// Counts and writes nothing, so that the trace line comes from look, after the stage and progress
// lines of the same frame.
void onFinished(void* self, void*) { ++static_cast<Bench*>(self)->mHandOvers; }

// Writes as soon as the event is published, so its line stands before those that look adds for the
// same frame.
void onAnalytics(void* self, const char* text)
{
    Bench& bench = *static_cast<Bench*>(self);
    bench.mpTrace->line("frame %u event clientevent_AnalyticsRecoverableError %s", frameOf(bench), text);
}

void onSplashExit(void* self)
{
    Bench& bench = *static_cast<Bench*>(self);
    bench.mpTrace->line("frame %u event clientevent_onSplashExit", frameOf(bench));
}

// What changed since the last look, as trace lines of the frame.
void look(Bench& bench)
{
    // Order matters for the trace: log, music, addresses, popups, then the splash's own values. A
    // change of this order changes the recorded text even when the splash behaves the same.
    const uint32_t frame = frameOf(bench);
    // A copy of the list, so the index and the size in the loop stay valid whatever is logged
    // meanwhile.
    const std::vector<LoggedMessage> messages = bench.mpLog->messages();
    for (; bench.mLogged < messages.size(); ++bench.mLogged) {
        const LoggedMessage& message = messages[bench.mLogged];
        // Warnings and errors are the runner's trace lines already.
        if (message.level != Kiv::Base::kLogInfo || message.text.rfind("[SPLASH] ", 0) != 0)
            continue;
        // Cuts the time off, which would differ from run to run: "[SPLASH] X starts at 1.25"
        // becomes "[SPLASH] X", and the format adds "starts" again. Without the marker, at is npos
        // and the whole text stays.
        const size_t at = message.text.find(" starts at ");
        bench.mpTrace->line("frame %u %s starts", frame, message.text.substr(0, at).c_str());
    }
    const auto& music = bench.mpAudio->mMusic;
    for (; bench.mPlayed < music.size(); ++bench.mPlayed)
        bench.mpTrace->line("frame %u music %s", frame, music[bench.mPlayed].c_str());
    const auto& opened = Kiv::Platform::UIApplication::sharedApplication().openedUrls();
    for (; bench.mOpened < opened.size(); ++bench.mOpened)
        bench.mpTrace->line("frame %u open %s", frame, opened[bench.mOpened].c_str());
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // No popup manager counts as no popups, so look can also run while the services are down.
    const uint32_t shown = popups ? popups->popupCount() : 0;
    // Compares the number of popups, not their identity: a popup that replaces another between two
    // looks leaves the number as it was and gives no line.
    if (shown != bench.mPopups) {
        bench.mPopups = shown;
        // After a close that leaves no recorded popup on top there is no content to print, and the
        // line tells the new number instead.
        if (RecordedPopupContent* content = RecordingPopup::top()) {
            bench.mpTrace->line("frame %u popup id=%08x message=\"%s\" button0=\"%s\" shown=%u button2 shown=%u",
                                frame, popups->topPopupObject()->id(), content->mMessage.c_str(),
                                content->mButtons[0].mLabel.c_str(), unsigned(content->mButtons[0].mbShown),
                                unsigned(content->mButtons[2].mbShown));
        } else {
            bench.mpTrace->line("frame %u popups %u", frame, shown);
        }
    }
    // The parts above need no splash; those below do. The pointer is null before a splash is made
    // and after it is deleted.
    S::SplashCoordinator* splash = bench.mpSplash;
    if (!splash)
        return;
    if (splash->currentStage() != bench.mStage) {
        bench.mStage = splash->currentStage();
        const S::SplashStage* stage = splash->runningStage();
        bench.mpTrace->line("frame %u stage %d %s", frame, bench.mStage, stage ? stage->name() : "(none)");
    }
    // An exact comparison of floats is right here, as the stored value is a copy of what the same
    // getter gave before; the smallest move is traced.
    if (splash->progress() != bench.mProgress) {
        bench.mProgress = splash->progress();
        bench.mpTrace->line("frame %u progress %.2f of %.2f", frame, bench.mProgress, splash->totalWeight());
    }
    if (splash->isHandedOver() != bench.mbHandedOver) {
        // The first-run setting is read at this moment, so the trace shows its value as it stands
        // once the hand-over has happened.
        bench.mbHandedOver = splash->isHandedOver();
        bench.mpTrace->line("frame %u handed over first_run_solvane=%u", frame,
                            unsigned(S::ClientSettings::isFirstRunSolvane()));
    }
    // Several calls between two looks give one line with the new total, so a total that jumps by
    // two shows a parent told twice.
    if (bench.mHandOvers != bench.mHandOversTraced) {
        bench.mHandOversTraced = bench.mHandOvers;
        bench.mpTrace->line("frame %u parent told (%u in all)", frame, bench.mHandOvers);
    }
}

// Steps frames; a frame whose posted pass ran calls says how many were
// pending before it.
void step(Bench& bench, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        // Read before the frame runs, since the posted pass inside the step empties what was
        // pending.
        const uint32_t pending = Kiv::Composite::getPostedTaskCount();
        // Taken before the step, so the callbacks that run during it and the look after it name
        // the same frame.
        bench.mFrame = bench.mpHarness->frame();
        // The player clock and the main-thread queue move first, so that this frame already sees
        // the videos' new time and answers.
        bench.mpScreens->advance(1.0 / 60.0);
        bench.mpHarness->step();
        if (pending > 0)
            bench.mpTrace->line("frame %u posted pass with %u pending", bench.mFrame, pending);
        look(bench);
    }
    // Between steps the number is that of the next frame, which is what lines written by button
    // presses and answers carry.
    bench.mFrame = bench.mpHarness->frame();
}

// The services a splash reaches, made and put back with the bench.
class Services {
public:
    // Makes the services in the order the destructor undoes backwards. The splash must be made
    // after this and deleted before it goes.
    explicit Services(Bench& bench) : mBench(bench)
    {
        // The host node is a member: the destructor body destroys the manager first, and the node
        // goes after it.
        Kiv::UI::createPopupManager(&mPopupHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
        S::InputMap::create();
        S::SessionDriver::create();
        S::ConsentModel::create(S::ConsentModel::DataCollection);
        S::ProgressionModel::create();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        // Starts again together with the application's record. A cursor left at 2 over a fresh
        // list would hide the first two addresses.
        mBench.mOpened = 0;
        mBench.mPopups = 0;
        Kiv::Base::gClientEventBus.subscribe(&mBench, S::kEventAnalyticsRecoverableError, &onAnalytics);
        Kiv::Base::gClientEventBus.subscribe(&mBench, S::kEventSplashExit, &onSplashExit);
    }
    ~Services()
    {
        // The bench's address is the key under which both handlers were added. They go first, so
        // events raised while the models are destroyed write no trace lines.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mBench);
        S::ProgressionModel::destroy();
        S::ConsentModel::destroy(S::ConsentModel::DataCollection);
        S::SessionDriver::destroy();
        S::InputMap::destroy();
        Kiv::UI::destroyPopupManager();
        Kiv::Platform::UIApplication::sharedApplication().reset();
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    Bench& mBench;
    Kiv::Composite::LayoutNode mPopupHost;
};

// One splash on a fresh layer: made, started and stepped.
void runSplash(Bench& bench, bool resumed, uint32_t frames)
{
    // The layer is local and the harness is told of it by reference, so it has to be unhosted
    // before the function returns.
    Kiv::Composite::LayoutNode layer;
    bench.mpHarness->host(layer);
    // Puts back the start values, or a second splash that begins in the state the first ended in
    // would trace nothing at its start.
    bench.mStage = -2;
    bench.mProgress = -1.0f;
    bench.mbHandedOver = false;
    bench.mpSplash = new S::SplashCoordinator(&layer, Kiv::Composite::Callable::fromFunction(&onFinished, &bench),
                                              resumed);
    bench.mpSplash->start();
    bench.mpTrace->line("frame %u started %u stages, splash input %u", frameOf(bench),
                        bench.mpSplash->stages().count(), unsigned(S::InputMap::get()->isSplashInputOn()));
    // The cast picks the video stages out of the list; the other kinds are in the count above but
    // get no line of their own.
    for (const S::SplashStage* stage : bench.mpSplash->stages()) {
        if (const auto* video = dynamic_cast<const S::VideoSplashStage*>(stage))
            bench.mpTrace->line("  video \"%s\" skippable=%u", video->videoUrl().c_str(),
                                unsigned(video->isSkippable()));
    }
    // Traces what start did at once, before a frame has run, so it is told apart from the work of
    // the first frame.
    look(bench);
    step(bench, frames);
    delete bench.mpSplash;
    bench.mpSplash = nullptr;
    // Reads the input map and the posted count after the delete, to show what the splash left
    // switched on or queued.
    bench.mpTrace->line("frame %u destroyed, splash input %u, posted %u", frameOf(bench),
                        unsigned(S::InputMap::get()->isSplashInputOn()), Kiv::Composite::getPostedTaskCount());
    bench.mpHarness->unhost(layer);
}

// Told when the splash starts a sign-in (a start listener of the driver).
struct Answerer {
    // The scenario gives its answer just when this is above zero, so no answer comes before the
    // splash has asked.
    uint32_t mAsked = 0;
    Bench* mpBench = nullptr;
    static void told(void* self, void*)
    {
        auto* answerer = static_cast<Answerer*>(self);
        ++answerer->mAsked;
        answerer->mpBench->mpTrace->line("frame %u session asked for", frameOf(*answerer->mpBench));
    }
};

// Offline means no arguments, and so no base URL from here. Online writes a configuration next to
// the settings file and passes its path; it is written first so that it exists when the arguments
// are put to use.
void useBackEnd(UserSettingsFile& user, bool online)
{
    if (!online) {
        user.use({});
        return;
    }
    user.writeBeside("Startup.ini", "[Backend]\nbase_url=https://api.example/\nsupport_url=https://help.example/\n");
    user.use({"--config", user.fileBeside("Startup.ini")});
}

// Presses button 0 whatever the text says, which goes into the trace alone. With no popup open it
// writes that down and returns, so a case may ask for more presses than there are popups.
void pressButton(Bench& bench, const char* what)
{
    RecordedPopupContent* content = RecordingPopup::top();
    if (!content) {
        bench.mpTrace->line("frame %u no popup to press", frameOf(bench));
        return;
    }
    bench.mpTrace->line("frame %u press %s", frameOf(bench), what);
    // Copied out before the call, since the action may close the popup and with it the content
    // that holds the callback.
    const Kiv::UI::PopupCallback action = content->mButtons[0].mAction;
    action();
    look(bench);
}

} // namespace

// The first two splashes are made by identical calls. They share one settings file and one set of
// services, so any difference between them comes from what the first one left behind.
void runSplashFlow(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    UserSettingsFile user;
    LogCapture log(LogCapture::kAllLevels);
    SplashScreens screens;
    screens.serve(*harness.textures());
    RecordingAudioEngine audio;
    Kiv::Base::setPresentationRandomSource(&fixedDraw);
    Bench bench;
    bench.mpTrace = &trace;
    bench.mpHarness = &harness;
    bench.mpScreens = &screens;
    bench.mpLog = &log;
    bench.mpAudio = &audio;
    // Declared after the bench, whose address it subscribes, and so destroyed before it.
    Services services(bench);
    useBackEnd(user, false);
    trace.line("first run");
    runSplash(bench, false, kFullSplashFrames);
    trace.line("second run");
    runSplash(bench, false, kFullSplashFrames);
    trace.line("short splash");
    runSplash(bench, true, kShortSplashFrames);
    // The source is global: left in place, it would feed the draws of whatever runs next.
    Kiv::Base::setPresentationRandomSource(nullptr);
}

void runSplashServices(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    ScenarioTexts texts("splash", {{"#CC638F66", "The service is down for maintenance."},
                                   {"#1ADA8578", "Support"},
                                   {"#19E27558", "This account cannot play online."},
                                   {"#4DA06FE1", "Please update the game."},
                                   {"#FFE986CD", "The online service could not be reached."},
                                   {"#923B623F", "Continue"}});
    UserSettingsFile user;
    LogCapture log(LogCapture::kAllLevels);
    SplashScreens screens;
    screens.serve(*harness.textures());
    RecordingAudioEngine audio;
    Kiv::Base::setPresentationRandomSource(&fixedDraw);
    Bench bench;
    bench.mpTrace = &trace;
    bench.mpHarness = &harness;
    bench.mpScreens = &screens;
    bench.mpLog = &log;
    bench.mpAudio = &audio;

    // One row of the table below. A start is told by the answer 1, so failure codes must be above
    // that; an offline row still needs such a code to reach its branch.
    struct Case {
        const char* mpWhat;
        bool mbOnline;
        // The answer: 0 for none, 1 started, else the failure code.
        uint32_t mAnswer;
        const char* mpText;
        uint32_t mPresses;
        bool mbSecondFailure;
        bool mbOffline;
    };
    const Case cases[] = {
        {"without a base URL", false, 0, "", 0, false, false},
        {"session started", true, 1, "", 0, false, false},
        {"503 with any text", true, 503, "whatever", 2, false, false},
        {"426 with an https address", true, 426, "https://example.invalid/update", 1, false, false},
        {"426 with a file address", true, 426, "file:///x", 1, false, false},
        {"403", true, 403, "forbidden", 1, false, false},
        {"500 with nope, then a second failure", true, 500, "nope", 1, true, false},
        {"failure without the network", true, 500, "nope", 0, false, true},
    };
    for (const Case& c : cases) {
        trace.line("case %s", c.mpWhat);
        // New for each case, so no model state, popup or address of one case reaches the next.
        Services services(bench);
        WaitingGameCenter gameCenter;
        Answerer answerer;
        answerer.mpBench = &bench;
        useBackEnd(user, c.mbOnline);
        // Added before the splash exists, so that even a sign-in begun at its start would be
        // counted.
        S::SessionDriver::get()->addListener(Kiv::Composite::Callable::fromFunction(&Answerer::told, &answerer));
        Kiv::Composite::LayoutNode layer;
        harness.host(layer);
        bench.mStage = -2;
        bench.mProgress = -1.0f;
        bench.mbHandedOver = false;
        bench.mPopups = 0;
        // The models' own handlers (the progression model reloads on the
        // session events) are there before the splash and stay after it.
        const uint32_t modelHandlers = clientBusSubscribers(S::kEventSessionFailed) +
                                       clientBusSubscribers(S::kEventSessionStart) +
                                       clientBusSubscribers(S::kEventProgressionReady);
        bench.mpSplash = new S::SplashCoordinator(&layer, Kiv::Composite::Callable::fromFunction(&onFinished, &bench),
                                                  true);
        bench.mpSplash->start();
        look(bench);
        // 96 frames bring a resumed splash to the point where it asks for the session, if it asks
        // at all.
        step(bench, kToSessionFrames);
        // A failure is told as the driver tells a failed flow: with its code
        // and text while the network answers, else as the splash's exit.
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        // With an answer of 0, or when nothing was asked, none of the branches is taken and the
        // splash goes on by itself.
        if (answerer.mAsked > 0 && c.mAnswer == 1) {
            trace.line("frame %u answer session started", frameOf(bench));
            S::SessionDriver::onLightSignInFinished();
        } else if (answerer.mAsked > 0 && c.mAnswer > 1 && c.mbOffline) {
            trace.line("frame %u answer failure offline", frameOf(bench));
            bus.publish(S::kEventSplashExit);
        } else if (answerer.mAsked > 0 && c.mAnswer > 1) {
            trace.line("frame %u answer failure %u \"%s\"", frameOf(bench), c.mAnswer, c.mpText);
            bus.publish(S::kEventSessionFailed, c.mAnswer, c.mpText);
            // Published with no frame and no look in between, so the trace shows what the two
            // failures lead to together.
            if (c.mbSecondFailure) {
                trace.line("frame %u answer failure 503 \"again\"", frameOf(bench));
                // The cast keeps the argument types of the publish above; a bare 503 would be an
                // int.
                bus.publish(S::kEventSessionFailed, uint32_t(503), "again");
            }
        }
        look(bench);
        // Two frames let calls posted by the answer run before a button is pressed; each press
        // gets the same.
        step(bench, 2);
        for (uint32_t i = 0; i < c.mPresses; ++i) {
            pressButton(bench, "button 0");
            step(bench, 2);
        }
        // The hand-over waits for the loading screen's bar.
        step(bench, kBarFrames);
        if (c.mbOffline) {
            // The root leaves the splash when it hears the exit.
            delete bench.mpSplash;
            // Null from here on, so look skips the splash and the delete below does nothing for
            // this case.
            bench.mpSplash = nullptr;
            // The number found before the splash was made is taken off, so 0 means that it left no
            // handler of these three events.
            trace.line("frame %u splash left; session handlers on the bus %u", frameOf(bench),
                       clientBusSubscribers(S::kEventSessionFailed) + clientBusSubscribers(S::kEventSessionStart) +
                           clientBusSubscribers(S::kEventProgressionReady) - modelHandlers);
        }
        delete bench.mpSplash;
        bench.mpSplash = nullptr;
        harness.unhost(layer);
        // A case that presses nothing may still have a popup open; it is closed while the manager
        // exists.
        Kiv::UI::PopupManager::get()->dismissAll();
    }

    trace.line("case the progression wait");
    for (const char* setup : {"kiosk", "ready", "waiting"}) {
        trace.line("progression %s", setup);
        Services services(bench);
        useBackEnd(user, false);
        const bool kiosk = std::string(setup) == "kiosk";
        if (kiosk) {
            // Takes the place of the empty arguments set above, and comes before the kiosk
            // settings are initialised.
            user.use({"--kiosk"});
            S::ClientSettings::initKiosk();
        }
        if (std::string(setup) != "ready")
            S::ProgressionModel::setLoadState(0);
        Kiv::Composite::LayoutNode layer;
        harness.host(layer);
        bench.mStage = -2;
        bench.mProgress = -1.0f;
        bench.mbHandedOver = false;
        bench.mpSplash = new S::SplashCoordinator(&layer, Kiv::Composite::Callable::fromFunction(&onFinished, &bench),
                                                  true);
        bench.mpSplash->start();
        // Here nothing looks between start and the first step, so what start changed is traced
        // under the first stepped frame.
        step(bench, kShortSplashFrames);
        // After 160 frames at load state 0 the state is moved to 4, and three more frames show
        // what the splash does with it.
        if (std::string(setup) == "waiting") {
            trace.line("frame %u progression load state 4", frameOf(bench));
            S::ProgressionModel::setLoadState(4);
            step(bench, 3);
        }
        delete bench.mpSplash;
        bench.mpSplash = nullptr;
        harness.unhost(layer);
        // Undone inside the loop, or the "ready" and "waiting" rounds would run as a kiosk too.
        if (kiosk) {
            S::ClientSettings::releaseKiosk();
            user.use({});
        }
    }
    Kiv::Base::setPresentationRandomSource(nullptr);
}

} // namespace Kiv::Testing
