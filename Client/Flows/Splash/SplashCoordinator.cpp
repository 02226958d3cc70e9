/*
 * Runs a list of stages one after the other and reports to the parent when the last has ended, the
 * minimum time has passed and the loading sequence has let go of the screen. The coordinator posts
 * a stage, a task starts it, and the stage's finish() posts a second task that tells the
 * listeners; onStageEnded() then moves on to the next stage. Starts and ends therefore run from
 * tasks of their own, not inside the code that asked for them. tryHandOver() is called wherever
 * one of the three conditions comes true, and the last of them lets it through.
 */
#include "Client/Flows/Splash/SplashCoordinator.h"

#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ServiceErrorMessages.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Helpers/LegalLinks.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/ServiceOpenProductPage.h"
#include "KivServices/Services.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/FindMember.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

namespace {

// Returns the task so that a stage can cancel it. A kept pointer must be dropped as soon as the
// task runs.
C::PostedTask* postCall(C::Callable::TargetFunction function, void* target)
{
    return C::postTask(new C::CallableTask(C::Callable::fromFunction(function, target)));
}

std::string localizedUtf8(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

// Each setter gets the value its own getter returns. The fade time goes to the music alone.
void applyStoredVolumes(float musicFadeSeconds)
{
    ClientSettings::setMusicVolume(ClientSettings::musicVolume(), musicFadeSeconds);
    ClientSettings::setSoundVolume(ClientSettings::soundVolume());
    ClientSettings::setVoiceOverVolume(ClientSettings::voiceOverVolume());
}

// A stage's start: its log line with the time, and the same line without
// the time in the host's trace, which is the run's record.
void logStageStart(const std::string& stage)
{
    KIV_LOG(Kiv::Base::kLogInfo, "[SPLASH] %s starts at %f", stage.c_str(), Kiv::Base::wallClockSeconds());
    traceLine("[SPLASH] %s starts", stage.c_str());
}


// r x 2^-32 of a draw r below 2^31 lies in [0, 0.5).
constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;
// Aspect differences this close count as equal.
constexpr float kAspectTie = 1.1920929e-7f;
// The video element's own skip inputs.
constexpr const char* kSkipEvents[] = {"UI::EVENT_TOUCH_TRIGGERED", "UI::EVENT_MOUSE_LEFT_TRIGGERED",
                                       "UI::EVENT_MOUSE_RIGHT_TRIGGERED"};


// The bar the layout made under the name; null without one.
Kiv::UI::ProgressBar* progressBarOf(SplashCoordinator* owner)
{
    // A node of another type under that name also gives null, through the dynamic_cast.
    return owner ? dynamic_cast<Kiv::UI::ProgressBar*>(Kiv::UI::ViewController::triggerNamed(
                       owner->view().getView(), LoadingSplashStage::kProgressBar))
                 : nullptr;
}

// The input map's lists a skippable video listens to: back, pause and the
// release of each of the sixteen pad buttons on each of the eight pads.
Kiv::Base::Array<uint32_t> skipLists()
{
    // That makes 2 + 16 x 8 = 130 lists. Adding and removing both take them from here, so the two
    // cover the same set.
    Kiv::Base::Array<uint32_t> lists;
    lists.add(InputMap::kListBack);
    lists.add(InputMap::kListPause);
    for (uint32_t button = 0; button < InputMap::kPadButtonCount; ++button) {
        for (uint32_t pad = 0; pad < InputMap::kGamepadCount; ++pad)
            lists.add(InputMap::releasedList(button, pad));
    }
    return lists;
}

// A name the layout does not hold finds an empty stand-in node, not a
// video.
Kiv::UI::VideoPlaybackNode* videoOf(SplashCoordinator* owner)
{
    return owner ? dynamic_cast<Kiv::UI::VideoPlaybackNode*>(Kiv::UI::findMemberByHash(
                       owner->view().getView(), Kiv::Base::hashFnv1a(VideoSplashStage::kVideo)))
                 : nullptr;
}

} // namespace

// The stage protocol.

SplashStage::~SplashStage() { cancelPending(); }

// A posted task holds the stage as a bare pointer, so the destructor needs this to keep a task
// from reaching a deleted stage.
void SplashStage::cancelPending()
{
    if (mPendingStart)
        C::cancelTask(mPendingStart);
    if (mPendingFinish)
        C::cancelTask(mPendingFinish);
    mPendingStart = nullptr;
    mPendingFinish = nullptr;
}

// Returns false for a listener that is already present and also when the list cannot take it. A
// double entry would make the coordinator advance twice for one end.
bool SplashStage::addListener(const Listener& listener)
{
    for (const Listener& present : mListeners) {
        if (present == listener)
            return false;
    }
    return mListeners.add(listener) != nullptr;
}

// Posting a stage again first drops the start or end that is still waiting from before.
void SplashStage::post(SplashCoordinator* owner)
{
    cancelPending();
    mOwner = owner;
    mPendingStart = postCall(&runStart, this);
}

// While an end is pending, further calls do nothing, so a skip and a complete event close together
// give one end. After runFinish() has cleared the pointer a new call would post again; a stage
// that has ended must not be finished once more.
void SplashStage::finish()
{
    if (mPendingFinish)
        return;
    mPendingFinish = postCall(&runFinish, this);
}

void SplashStage::runStart(void* stage, void*)
{
    auto* self = static_cast<SplashStage*>(stage);
    // Cleared before start(), because the task is already running and cancelPending() must not be
    // handed it later.
    self->mPendingStart = nullptr;
    self->start();
}

void SplashStage::runFinish(void* stage, void*)
{
    auto* self = static_cast<SplashStage*>(stage);
    self->mPendingFinish = nullptr;
    // Listeners may change the list (or end the splash) while they are told.
    Kiv::Base::Array<Listener> listeners;
    if (listeners.reserve(self->mListeners.count())) {
        for (const Listener& listener : self->mListeners)
            listeners.add(listener);
    }
    for (const Listener& listener : listeners) {
        if (listener.mpFunction)
            listener.mpFunction(listener.mpObject, self);
    }
}

// The service stages.

void CompatibilityCheckSplashStage::start()
{
    logStageStart("CompatibilityCheckSplashStage");
    finish();
}

void ShowScreenSplashStage::showScreen()
{
    logStageStart("ShowScreenSplashStage " + mLayoutUrl + ",");
    if (!mOwner)
        return;
    // The layout comes first: refreshScreen() writes its values into the view's current document.
    mOwner->view().setLayout(mLayoutUrl.c_str());
    mOwner->refreshScreen();
}

// Does not end by itself. The stage lasts until the screen's complete event makes the coordinator
// finish it.
void ShowScreenSplashStage::start() { showScreen(); }

// The loading screen.

void LoadingSplashStage::start()
{
    logStageStart("LoadingSplashStage");
    showScreen();
    if (!mOwner)
        return;
    C::LayoutNode* view = mOwner->view().getView();
    // Without a bar there is no timed sequence and the busy mark stays off; the stage then waits
    // for the screen's complete event.
    if (!progressBarOf(mOwner))
        return;
    // Holds tryHandOver() back until releaseScreen() runs, even if the later stages end sooner.
    mOwner->setLoadingBusy(true);
    // A draw of 1073741824 (2^30) adds 0.25 seconds to the shortest delay.
    const float delay = kShortestDelaySeconds + float(Kiv::Base::drawPresentationRandom()) * kTwoToMinus32;
    // The sequence runs on the view, not on the stage, so it goes on after fillBarAndEnd() has
    // ended this stage. Its last step is aimed at the coordinator and may come while a later stage
    // is running.
    C::SequenceAction* sequence = C::makeSequence(
        C::SequenceAction::create(),
        {C::CallbackAction::create(C::Callable::fromFunction(&emptyBar, this)), C::DelayAction::create(delay),
         C::CallbackAction::create(C::Callable::fromFunction(&fillBarAndEnd, this)),
         C::DelayAction::create(kHandOverDelaySeconds),
         C::CallbackAction::create(C::Callable::fromFunction(&releaseScreen, mOwner))});
    if (sequence) {
        view->runAction(sequence);
        return;
    }
    // No action slot: the bar stays as it is and the stage ends now.
    KIV_LOG(Kiv::Base::kLogWarning, "[SPLASH] no action slot for the loading sequence");
    // No releaseScreen() will follow, so the mark is taken back here; left on, it would block the
    // hand-over for good.
    mOwner->setLoadingBusy(false);
    finish();
}

void LoadingSplashStage::emptyBar(void* self, void*)
{
    auto* stage = static_cast<LoadingSplashStage*>(self);
    if (Kiv::UI::ProgressBar* bar = progressBarOf(stage->mOwner))
        bar->setProgress(false, 0.0f);
}

void LoadingSplashStage::fillBarAndEnd(void* self, void*)
{
    auto* stage = static_cast<LoadingSplashStage*>(self);
    // Looked up again in each step instead of kept, since the screen may have changed during the
    // delay.
    if (Kiv::UI::ProgressBar* bar = progressBarOf(stage->mOwner)) {
        bar->setProgress(false, 0.0f);
        bar->setGain(true, 1.0f);
    }
    // An "OnComplete" of the screen may have ended the stage already; a
    // second end would move the owner past the stage after it.
    if (stage->mOwner && stage->mOwner->runningStage() == stage)
        stage->finish();
}

// The loading sequence may be the last thing the hand-over waits for, so it is tried again as soon
// as the mark is off.
void LoadingSplashStage::releaseScreen(void* owner, void*)
{
    auto* coordinator = static_cast<SplashCoordinator*>(owner);
    coordinator->setLoadingBusy(false);
    coordinator->tryHandOver();
}

// The videos.

const VideoSplashStage::IntroRow VideoSplashStage::kIntroRows[kIntroRowCount] = {
    {1.4333334f, 0, "build://Videos/4.3x3_Landscape.mp4"},
    {1.3333334f, 0, "build://Videos/4x3_Landscape.mp4"},
    {1.7777778f, 1920, "build://Videos/16x9_Landscape_1920.mp4"},
    {1.7777778f, 2560, "build://Videos/16x9_Landscape_2560.mp4"},
    {1.7777778f, 4096, "build://Videos/16x9_Landscape_4096.mp4"},
    {1.7777778f, 5120, "build://Videos/16x9_Landscape_5120.mp4"},
    {1.6f, 1440, "build://Videos/16x10_Landscape_1440.mp4"},
    {1.6f, 2880, "build://Videos/16x10_Landscape_2880.mp4"},
    {2.1666667f, 0, "build://Videos/19.5x9_Landscape.mp4"},
};

// A null address becomes an empty text. A provider with a function takes the place of the address
// when the stage starts.
VideoSplashStage::VideoSplashStage(const char* videoUrl, UrlProvider provider, bool skippable)
    : ShowScreenSplashStage(SplashCoordinator::kVideoLayout), mVideoUrl(videoUrl ? videoUrl : ""),
      mUrlProvider(provider), mbSkippable(skippable)
{
}

VideoSplashStage::~VideoSplashStage() { stopListening(); }

// Takes the row with the nearest aspect and, among equal aspects, the one with the nearest width.
// For 2560 x 1440 the aspect is 1.7777778: row 2 leads with a width difference of 640, row 3
// matches the width exactly and wins, and the wider rows after it do not replace it.
uint32_t VideoSplashStage::introVideoRow(uint32_t width, uint32_t height)
{
    // With IEEE floats a zero height gives infinity or NaN instead of a trap; the comparisons
    // below then fail for each row and best stays -1.
    const float aspect = float(width) / float(height);
    int32_t best = -1;
    float bestAspect = std::numeric_limits<float>::max();
    float bestWidth = std::numeric_limits<float>::max();
    for (uint32_t i = 0; i < kIntroRowCount; ++i) {
        const IntroRow& row = kIntroRows[i];
        const float aspectDifference = std::fabs(row.mAspect - aspect);
        // The rows with width 0 each have an aspect no other row shares, so they need no width to
        // tell them apart.
        const float widthDifference = std::fabs(float(row.mWidth) - float(width));
        if (aspectDifference < bestAspect) {
            best = int32_t(i);
            bestAspect = aspectDifference;
            bestWidth = widthDifference;
        } else if (std::fabs(aspectDifference - bestAspect) <= kAspectTie && widthDifference < bestWidth) {
            best = int32_t(i);
            bestWidth = widthDifference;
        }
    }
    // A zero height gives no aspect to compare; the first row stands in.
    return best < 0 ? 0u : uint32_t(best);
}

std::string VideoSplashStage::introVideoUrl(void*)
{
    // Without a platform both stay 0, and introVideoRow() falls back to the first row.
    uint32_t width = 0;
    uint32_t height = 0;
    if (Kiv::GameEntry::ApplicationPlatform* platform = Kiv::GameEntry::getApplicationPlatform())
        platform->getScreenSize(width, height, true);
    return kIntroRows[introVideoRow(width, height)].mpUrl;
}

void VideoSplashStage::start()
{
    logStageStart("VideoSplashStage " + mVideoUrl + ",");
    showScreen();
    // Set before the listeners go in, because onSkipInput() ignores input while it is false. Both
    // steps come before the video lookup, so a skippable stage can be skipped even when the layout
    // holds no video.
    mbPlaying = true;
    listenForSkips();
    Kiv::UI::VideoPlaybackNode* video = videoOf(mOwner);
    if (!video)
        return;
    video->setFlag(C::kNodeHittable, true);
    for (const char* event : kSkipEvents)
        video->addListener(C::eventIdFromName(event), C::EventHandler::member<&VideoSplashStage::onSkipEvent>(this));
    // The provider is asked at the start of the stage, not when the list is built, so the intro is
    // chosen for the screen size at that moment.
    const std::string url = mUrlProvider.mpFunction ? mUrlProvider.mpFunction(mUrlProvider.mpContext) : mVideoUrl;
    video->setSource(url.c_str());
    video->setVolume(ClientSettings::musicVolume());
    video->play();
}

// Stops the skip input at once, while the base only posts the end; an input that arrives in
// between is ignored.
void VideoSplashStage::finish()
{
    mbPlaying = false;
    stopListening();
    SplashStage::finish();
}

void VideoSplashStage::listenForSkips()
{
    // Keeps a second start from adding the listeners twice. Without an input map the mark stays
    // false, and stopListening() has nothing to remove.
    if (mbListening)
        return;
    InputMap* input = InputMap::get();
    if (!input)
        return;
    const InputMap::InputListener listener{this, nullptr, &onSkipValue};
    for (uint32_t list : skipLists())
        input->addInputListener(list, listener);
    mbListening = true;
}

void VideoSplashStage::stopListening()
{
    if (!mbListening)
        return;
    mbListening = false;
    InputMap* input = InputMap::get();
    if (!input)
        return;
    // Must hold the same three fields as the listener added in listenForSkips(), since no handle
    // was kept.
    const InputMap::InputListener listener{this, nullptr, &onSkipValue};
    for (uint32_t list : skipLists())
        input->removeInputListener(list, listener);
}

void VideoSplashStage::onSkipValue(void* self, int32_t) { static_cast<VideoSplashStage*>(self)->onSkipInput(); }

// The video's touch and mouse events and the input map's lists meet in onSkipInput(), so one skip
// has the same effect whichever way it came.
void VideoSplashStage::onSkipEvent(C::Event&, uint64_t) { onSkipInput(); }

void VideoSplashStage::onSkipInput()
{
    // A stage that has ended (or not begun) hears nothing more.
    if (!mbSkippable || !mbPlaying)
        return;
    // The end is only posted, so the video is stopped here; otherwise it would play on until a
    // later stage changes the screen.
    if (Kiv::UI::VideoPlaybackNode* video = videoOf(mOwner)) {
        video->pause();
        video->rewind();
    }
    finish();
}

// Does not wait for the music, and ends without an audio engine too, so missing audio cannot hold
// up the splash.
void StartAudioStage::start()
{
    logStageStart("StartAudioStage " + mTrackName + ",");
    if (C::AudioEngine* engine = C::getAudioEngine())
        engine->playMusic(mTrackName.c_str(), -1.0f);
    finish();
}

AuthenticateSplashStage::~AuthenticateSplashStage() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }

void AuthenticateSplashStage::start()
{
    logStageStart("AuthenticateSplashStage");
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    // Removes what an earlier run of this stage left on the bus, so no handler is registered
    // twice.
    bus.unsubscribeAll(this);
    // Both handlers are in place before the sign-in begins, or an immediate result would be
    // missed.
    bus.subscribe(this, kEventSessionStart, &onSessionStart, 0, kSubscriber, "onSessionStart");
    bus.subscribe(this, kEventSessionFailed, &onSessionFailed, 0, kSubscriber, "onSessionFailed");
    if (isOnline() && SessionDriver::get()) {
        // The light sign-in; its end may arrive before this returns.
        SessionDriver::startLightSignIn();
        return;
    }
    // Offline or without a session driver no sign-in is started and no result is awaited, so the
    // stage passes straight on.
    bus.unsubscribeAll(this);
    finish();
}

// Unsubscribes before it ends the stage, so a later session event cannot end it a second time.
void AuthenticateSplashStage::onSessionStart(void* self, const ClientSessionInfo*)
{
    auto* stage = static_cast<AuthenticateSplashStage*>(self);
    Kiv::Base::gClientEventBus.unsubscribeAll(stage);
    stage->finish();
}

// Shows the failure and leaves the stage open: the stage ends, or stays, by what the popup's
// button does in onFailurePopupButton().
void AuthenticateSplashStage::onSessionFailed(void* self, uint32_t code, const char* text)
{
    auto* stage = static_cast<AuthenticateSplashStage*>(self);
    Kiv::Base::gClientEventBus.unsubscribeAll(stage);
    stage->mFailureCode = code;
    // Kept as a copy because the button reads it after this handler has returned; a null text
    // becomes empty.
    stage->mFailureText = text ? text : "";

    uint32_t label = kContinueLabel;
    std::string message;
    switch (code) {
    case 403:
        message = localizedUtf8(kForbiddenText);
        label = kSupportLabel;
        break;
    case 426:
        message = localizedUtf8(kUpdateText);
        break;
    case 503:
        message = localizedUtf8(kMaintenanceText);
        label = kSupportLabel;
        break;
    default:
        message = serviceErrorMessage(text, Kiv::Base::getLocalizedText(kGenericText)).str();
        break;
    }
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        popups->dismissAll();
        Kiv::UI::Popup* popup = popups->showMessage("", message, localizedUtf8(label),
                                                    Kiv::UI::PopupCallback{&pressFailureButton, stage}, false);
        if (popup) {
            if (Kiv::UI::PopupContent* content = popup->content())
                content->setButton(2, "", {}, false);
            // pressFailureButton() finds the popup again by this id, so no pointer to it is kept.
            popup->setId(Kiv::Base::hashFnv1a(kPopupId));
        }
    }
    // snprintf() cuts a failure text that is too long and still ends the buffer with a zero. The
    // text lies on this stack frame, so a receiver that keeps it must copy it.
    char analytics[kAnalyticsTextSize];
    std::snprintf(analytics, sizeof(analytics), "platform_splash_session_failed_%s_%u", stage->mFailureText.c_str(),
                  unsigned(code));
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, static_cast<const char*>(analytics));
}

// Tells the caller whether to close the popup. For 403, 426 and 503 it returns false: popup and
// stage stay, and the button can be pressed again. Another code, such as 500, ends the stage and
// returns true.
bool AuthenticateSplashStage::onFailurePopupButton()
{
    switch (mFailureCode) {
    case 403:
    case 503:
        Kiv::Services::serviceOpenURL(supportUrl().c_str());
        return false;
    case 426:
        // The failure text is opened only when isWebAddress() accepts it. Other text is logged,
        // and an empty one does nothing.
        if (isWebAddress(mFailureText))
            Kiv::Services::serviceOpenURL(mFailureText.c_str());
        else if (!mFailureText.empty())
            KIV_LOG(Kiv::Base::kLogWarning, "[SPLASH] status 426 names no web address; nothing opened");
        return false;
    default:
        finish();
        return true;
    }
}

void AuthenticateSplashStage::pressFailureButton(void* self)
{
    auto* stage = static_cast<AuthenticateSplashStage*>(self);
    if (!stage->onFailurePopupButton())
        return;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const uint32_t id = Kiv::Base::hashFnv1a(kPopupId);
    // Counts down from the last popup. The test comes before the decrement, so three popups give
    // 2, 1, 0, and with none the body does not run.
    for (uint32_t i = popups->popupCount(); i-- > 0;) {
        Kiv::UI::Popup* popup = popups->popupAt(i);
        if (popup && popup->id() == id) {
            popups->dismissPopup(popup->contentNode());
            return;
        }
    }
}

CheckProgressionSplashStage::~CheckProgressionSplashStage() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }

void CheckProgressionSplashStage::start()
{
    logStageStart("CheckProgressionSplashStage");
    // When the progression is already there its event may not come again, so the stage ends
    // instead of waiting for it. Kiosk mode does not wait at all.
    if (ClientSettings::isKioskMode() || ProgressionModel::isReady()) {
        finish();
        return;
    }
    Kiv::Base::gClientEventBus.subscribe(this, kEventProgressionReady, &onProgressionReady, 0, kSubscriber,
                                         "onProgressionReady");
}

void CheckProgressionSplashStage::onProgressionReady(void* self)
{
    auto* stage = static_cast<CheckProgressionSplashStage*>(self);
    // A second ready event must not reach the stage, since another end would move the coordinator
    // past whatever runs by then.
    Kiv::Base::gClientEventBus.unsubscribeAll(stage);
    stage->finish();
}

// The coordinator.

SplashCoordinator::SplashCoordinator(C::LayoutNode* layer, const C::Callable& finished, bool resumed)
    : FlowCoordinator(layer), mOnFinished(finished), mShortSplash(resumed ? 1 : 0), mpLayer(layer)
{
    if (C::LayoutNode* view = mView.getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kCompleteEvent),
                          C::EventHandler::member<&SplashCoordinator::onCompleteEvent>(this));
    }
    C::Scheduler::schedule(C::Callable::fromFunction(&onVolumesDue, this), nullptr, false, kMinTimeSeconds);
    // The minimum time runs from construction, not from start() or the first stage.
    C::Scheduler::schedule(C::Callable::fromFunction(&onMinTimeDue, this), nullptr, false, kMinTimeSeconds);
    for (uint32_t id : kHintTexts)
        mHints.add(Kiv::Base::getLocalizedText(id));
}

SplashCoordinator::~SplashCoordinator()
{
    if (InputMap* input = InputMap::get()) {
        input->leaveSplashInput();
        input->disableMenuInput();
    }
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Timers and the posted hand-over hold this pointer and must go before the object does; the
    // tasks of the stages are cancelled by their own destructors.
    C::Scheduler::cancelAllFor(this);
    C::cancelUpdatersFor(this);
    if (C::LayoutNode* view = mView.getView()) {
        // The view is taken out only if it still sits on this layer, and the stacked layout lets
        // go of it before the parent link is cut.
        if (mpLayer && view->mpParent == mpLayer) {
            if (auto* stack = static_cast<C::LayoutStacked*>(mpLayer->mpLayout))
                stack->removeNode(view);
            view->removeFromParent(false);
        }
    }
    deleteStages();
}

// The coordinator owns the stages. The list is emptied after the deletes, so start() and the
// destructor can both call this without deleting a stage twice.
void SplashCoordinator::deleteStages()
{
    for (SplashStage* stage : mStages)
        delete stage;
    mStages.clear();
}

void SplashCoordinator::start()
{
    FlowCoordinator::start();
    if (isFinished())
        return;
    // The menu bindings raise the skip inputs of the videos (back, pause,
    // the pads' releases) while the splash runs.
    if (InputMap* input = InputMap::get()) {
        input->enterSplashInput();
        input->enableMenuInput();
    }
    C::LayoutNode* view = mView.getView();
    if (mpLayer && view && !view->hasParent()) {
        if (auto* stack = static_cast<C::LayoutStacked*>(mpLayer->mpLayout))
            stack->addNode(view, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        // Taken when the layer has no layout, or when the layout has not attached the view itself.
        if (!view->hasParent())
            mpLayer->addChild(view, true);
    }
    // On a first run the intro and the maker's video cannot be skipped, while the third video can.
    // The mark is cleared only at the hand-over, so a splash that breaks off earlier counts as a
    // first run again.
    const bool firstRun = ClientSettings::isFirstRunSolvane();
    deleteStages();
    mStages.add(new CompatibilityCheckSplashStage());
    // The full splash has nine stages, the short one four.
    if (!mShortSplash) {
        mStages.add(new VideoSplashStage(nullptr, {this, &VideoSplashStage::introVideoUrl}, !firstRun));
        mStages.add(new ShowScreenSplashStage(kLogoLayout));
        mStages.add(new VideoSplashStage(kMakerLogoVideo, {}, !firstRun));
        mStages.add(new StartAudioStage(kMenuTrack));
        mStages.add(new VideoSplashStage(kThirdVideo, {}, true));
    }
    // Loading comes before the sign-in and progression stages, which set no layout, so its screen
    // stays up while they wait.
    mStages.add(new LoadingSplashStage(kLoadingLayout));
    mStages.add(new AuthenticateSplashStage());
    mStages.add(new CheckProgressionSplashStage());
    mTotalWeight = 0.0f;
    mProgress = 0.0f;
    for (const SplashStage* stage : mStages)
        mTotalWeight += stage->weight();
    applyStoredVolumes(kVolumeFadeSeconds);
    C::Scheduler::schedule(C::Callable::fromFunction(&onFirstStageDue, this), nullptr, false,
                           kFirstStageDelaySeconds);
}

// Null before the first stage (index -1) and after the last, where the index equals the count.
SplashStage* SplashCoordinator::runningStage() const
{
    return mCurrentStage >= 0 && uint32_t(mCurrentStage) < mStages.count() ? mStages[uint32_t(mCurrentStage)]
                                                                          : nullptr;
}

// Adds the weight of the stage that ended and posts the next. With four stages the index goes from
// -1 to 0 on the first call and from 3 to 4 on the last, which fills the progress and tries the
// hand-over; calls after that return at once.
void SplashCoordinator::advance()
{
    const int32_t count = int32_t(mStages.count());
    if (mCurrentStage >= count)
        return;
    if (mCurrentStage >= 0)
        mProgress += mStages[uint32_t(mCurrentStage)]->weight();
    ++mCurrentStage;
    if (mCurrentStage < count) {
        SplashStage* stage = mStages[uint32_t(mCurrentStage)];
        // Must be added before the stage is posted, as it is the only way the coordinator learns
        // of the end. A stage that already has this listener refuses the copy.
        stage->addListener(SplashStage::Listener{this, nullptr, &onStageEnded});
        stage->post(this);
        return;
    }
    mProgress = mTotalWeight;
    tryHandOver();
}

void SplashCoordinator::onStageEnded(void* self, SplashStage*) { static_cast<SplashCoordinator*>(self)->advance(); }

// Each condition may come last: the final stage, the minimum time or the loading sequence. If the
// stages are through but the time is not, this returns, and onMinTimeDue() calls it again.
void SplashCoordinator::tryHandOver()
{
    if (mCurrentStage < int32_t(mStages.count()) || mHandedOver || !mMinTimeElapsed || mLoadingBusy)
        return;
    // Set before the task is posted, so a second call cannot post another hand-over, and
    // onComplete() ignores the screen from here on.
    mHandedOver = 1;
    ClientSettings::clearFirstRunSolvane();
    // Posted, so the parent is not told from inside the stage listener, timer or action that led
    // here.
    postCall(&runHandOver, this);
}

void SplashCoordinator::runHandOver(void* self, void*) { static_cast<SplashCoordinator*>(self)->endFlow(); }

void SplashCoordinator::endFlow()
{
    // The parent hears of the end at most once, however often this is called.
    if (mReported)
        return;
    mReported = 1;
    finish();
    report(mOnFinished, this);
}

void SplashCoordinator::refreshScreen()
{
    if (!mView.document())
        return;
    // setValue() takes an address together with a type, so each value needs a named variable of
    // exactly that type.
    const bool on = true;
    mView.setValue("ContentVisible", &on, R::typeOf<bool>());
    mView.setValue("WhiteFadeVisible", &on, R::typeOf<bool>());
    const Kiv::Base::WString main = Kiv::Base::getLocalizedText(kMainText);
    mView.setValue("MainText", &main, R::typeOf<Kiv::Base::WString>());
    // An empty list would make the modulo divide by zero. With five hints a draw of 13 picks index
    // 3.
    if (!mHints.empty()) {
        const Kiv::Base::WString& hint = mHints[uint32_t(Kiv::Base::drawPresentationRandom()) % mHints.count()];
        mView.setValue("Hint", &hint, R::typeOf<Kiv::Base::WString>());
    }
    const bool kiosk = ClientSettings::isKioskMode();
    mView.setValue("KioskContentVisible", &kiosk, R::typeOf<bool>());
    const Kiv::Base::WString kioskText = Kiv::Base::getLocalizedText(kKioskText);
    mView.setValue("KioskText", &kioskText, R::typeOf<Kiv::Base::WString>());
}

void SplashCoordinator::onComplete()
{
    if (mHandedOver)
        return;
    // Before the first stage there is nothing to end, so the screen's complete event begins the
    // list instead.
    if (mCurrentStage < 0) {
        advance();
        return;
    }
    // The stage ends through its own finish(), so a repeated event while that end is pending has
    // no effect. Past the last stage there is none to end.
    if (SplashStage* stage = runningStage())
        stage->finish();
}

void SplashCoordinator::onCompleteEvent(C::Event&, uint64_t)
{
    traceLine("[SPLASH] %s", kCompleteEvent);
    onComplete();
}

// Sets the volumes a second time, now without a fade, once the minimum time is over.
void SplashCoordinator::onVolumesDue(void*, void*) { applyStoredVolumes(0.0f); }

void SplashCoordinator::onMinTimeDue(void* self, void*)
{
    auto* coordinator = static_cast<SplashCoordinator*>(self);
    coordinator->mMinTimeElapsed = 1;
    coordinator->tryHandOver();
}

void SplashCoordinator::onFirstStageDue(void* self, void*)
{
    auto* coordinator = static_cast<SplashCoordinator*>(self);
    if (coordinator->mHandedOver)
        return;
    coordinator->mCurrentStage = -1;
    coordinator->mProgress = 0.0f;
    coordinator->advance();
}

} // namespace Kiv::Solvane
