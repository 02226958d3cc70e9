#include "Client/Flows/Splash/SplashCoordinator.h"

#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/InputMap.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/PlatformErrorText.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

namespace {

C::PostedTask* postCall(C::Callable::TargetFunction function, void* target)
{
    return C::postTask(new C::CallableTask(C::Callable::fromFunction(function, target)));
}

std::string localizedUtf8(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

// Only an absolute web address is handed to the system's opener.
bool isWebAddress(const std::string& text)
{
    return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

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

// The intro video is chosen by the screen's shape when its stage starts.
std::string introVideoUrl() { return std::string(); }

} // namespace

// The stage protocol.

SplashStage::~SplashStage() { cancelPending(); }

void SplashStage::cancelPending()
{
    if (mPendingStart)
        C::cancelTask(mPendingStart);
    if (mPendingFinish)
        C::cancelTask(mPendingFinish);
    mPendingStart = nullptr;
    mPendingFinish = nullptr;
}

bool SplashStage::addListener(const Listener& listener)
{
    for (const Listener& present : mListeners) {
        if (present == listener)
            return false;
    }
    return mListeners.add(listener) != nullptr;
}

void SplashStage::post(SplashCoordinator* owner)
{
    cancelPending();
    mOwner = owner;
    mPendingStart = postCall(&runStart, this);
}

void SplashStage::finish()
{
    if (mPendingFinish)
        return;
    mPendingFinish = postCall(&runFinish, this);
}

void SplashStage::runStart(void* stage, void*)
{
    auto* self = static_cast<SplashStage*>(stage);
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

void ShowScreenSplashStage::logScreenStart() const
{
    logStageStart("ShowScreenSplashStage " + mLayoutUrl + ",");
}

void ShowScreenSplashStage::start()
{
    logScreenStart();
    finish();
}

void LoadingSplashStage::start()
{
    logStageStart("LoadingSplashStage");
    logScreenStart();
    finish();
}

void VideoSplashStage::start()
{
    if (mpUrlProvider)
        mVideoUrl = mpUrlProvider();
    logStageStart("VideoSplashStage " + mVideoUrl + ",");
    logScreenStart();
    finish();
}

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
    bus.unsubscribeAll(this);
    bus.subscribe(this, kEventSessionStart, &onSessionStart, 0, kSubscriber, "onSessionStart");
    bus.subscribe(this, kEventSessionFailed, &onSessionFailed, 0, kSubscriber, "onSessionFailed");
    ClientAuthenticator* authenticator = ClientAuthenticator::get();
    if (isOnline() && authenticator) {
        authenticator->startSession();
        return;
    }
    bus.unsubscribeAll(this);
    finish();
}

void AuthenticateSplashStage::onSessionStart(void* self)
{
    auto* stage = static_cast<AuthenticateSplashStage*>(self);
    Kiv::Base::gClientEventBus.unsubscribeAll(stage);
    stage->finish();
}

void AuthenticateSplashStage::onSessionFailed(void* self, uint32_t code, const char* text)
{
    auto* stage = static_cast<AuthenticateSplashStage*>(self);
    Kiv::Base::gClientEventBus.unsubscribeAll(stage);
    stage->mFailureCode = code;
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
        message = platformErrorText(text, Kiv::Base::getLocalizedText(kGenericText)).str();
        break;
    }
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        popups->dismissAll();
        Kiv::UI::Popup* popup = popups->showMessage("", message, localizedUtf8(label),
                                                    Kiv::UI::PopupCallback{&pressFailureButton, stage}, false);
        if (popup) {
            if (Kiv::UI::PopupContent* content = popup->content())
                content->setButton(2, "", {}, false);
            popup->setId(Kiv::Base::hashFnv1a(kPopupId));
        }
    }
    char analytics[kAnalyticsTextSize];
    std::snprintf(analytics, sizeof(analytics), "platform_splash_session_failed_%s_%u", stage->mFailureText.c_str(),
                  unsigned(code));
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, static_cast<const char*>(analytics));
}

bool AuthenticateSplashStage::onFailurePopupButton()
{
    switch (mFailureCode) {
    case 403:
    case 503:
        Kiv::Services::openUrl(supportUrl().c_str());
        return false;
    case 426:
        if (isWebAddress(mFailureText))
            Kiv::Services::openUrl(mFailureText.c_str());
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
    C::Scheduler::schedule(C::Callable::fromFunction(&onMinTimeDue, this), nullptr, false, kMinTimeSeconds);
    for (uint32_t id : kHintTexts)
        mHints.add(Kiv::Base::getLocalizedText(id));
}

SplashCoordinator::~SplashCoordinator()
{
    if (InputMap* input = InputMap::get())
        input->leaveSplashInput();
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    C::Scheduler::cancelAllFor(this);
    C::cancelUpdatersFor(this);
    if (C::LayoutNode* view = mView.getView()) {
        if (mpLayer && view->mpParent == mpLayer) {
            if (auto* stack = static_cast<C::LayoutStacked*>(mpLayer->mpLayout))
                stack->removeNode(view);
            view->removeFromParent(false);
        }
    }
    deleteStages();
}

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
    if (InputMap* input = InputMap::get())
        input->enterSplashInput();
    C::LayoutNode* view = mView.getView();
    if (mpLayer && view && !view->hasParent()) {
        if (auto* stack = static_cast<C::LayoutStacked*>(mpLayer->mpLayout))
            stack->addNode(view, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        if (!view->hasParent())
            mpLayer->addChild(view, true);
    }
    const bool firstRun = ClientSettings::isFirstRunSolvane();
    deleteStages();
    mStages.add(new CompatibilityCheckSplashStage());
    if (!mShortSplash) {
        mStages.add(new VideoSplashStage(kVideoLayout, nullptr, &introVideoUrl, !firstRun));
        mStages.add(new ShowScreenSplashStage(kLogoLayout));
        mStages.add(new VideoSplashStage(kVideoLayout, kMakerLogoVideo, nullptr, !firstRun));
        mStages.add(new StartAudioStage(kMenuTrack));
        mStages.add(new VideoSplashStage(kVideoLayout, kThirdVideo, nullptr, true));
    }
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

SplashStage* SplashCoordinator::runningStage() const
{
    return mCurrentStage >= 0 && uint32_t(mCurrentStage) < mStages.count() ? mStages[uint32_t(mCurrentStage)]
                                                                          : nullptr;
}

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
        stage->addListener(SplashStage::Listener{this, nullptr, &onStageEnded});
        stage->post(this);
        return;
    }
    mProgress = mTotalWeight;
    tryHandOver();
}

void SplashCoordinator::onStageEnded(void* self, SplashStage*) { static_cast<SplashCoordinator*>(self)->advance(); }

void SplashCoordinator::tryHandOver()
{
    if (mCurrentStage < int32_t(mStages.count()) || mHandedOver || !mMinTimeElapsed || mLoadingBusy)
        return;
    mHandedOver = 1;
    ClientSettings::clearFirstRunSolvane();
    postCall(&runHandOver, this);
}

void SplashCoordinator::runHandOver(void* self, void*) { static_cast<SplashCoordinator*>(self)->endFlow(); }

void SplashCoordinator::endFlow()
{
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
    const bool on = true;
    mView.setValue("ContentVisible", &on, R::typeOf<bool>());
    mView.setValue("WhiteFadeVisible", &on, R::typeOf<bool>());
    const Kiv::Base::WString main = Kiv::Base::getLocalizedText(kMainText);
    mView.setValue("MainText", &main, R::typeOf<Kiv::Base::WString>());
    if (!mHints.empty()) {
        const Kiv::Base::WString& hint = mHints[uint32_t(Kiv::Base::drawRandom()) % mHints.count()];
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
    if (mCurrentStage < 0) {
        advance();
        return;
    }
    if (SplashStage* stage = runningStage())
        stage->finish();
}

void SplashCoordinator::onCompleteEvent(C::Event&, uint64_t) { onComplete(); }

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
