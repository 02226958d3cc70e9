/*
 * Mutes the game while the demo's end screen is up and closes it on request or by a countdown. The
 * first actor death after construction starts a tick each second, which ends at zero or once no
 * player is left alive. Both ways of closing share closeScreen, which restores the volumes and
 * dismisses the view. The saved-volume flags make restoring harmless to repeat, so the destructor
 * can do it too.
 */
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivServices/ServiceOpenProductPage.h"

#include <memory>
#include <string>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
namespace C = Kiv::Composite;

namespace {

constexpr float kTickSeconds = 1.0f;
// The world flag of a dead actor.
constexpr uint64_t kDeadFlag = 0x800;
constexpr uint32_t kMaxPlayers = 16;

// The arguments are ignored: any actor's death counts here, not just a player's.
void onDeath(void* self, G::CActor*, G::CActor*, int32_t, float, const void*)
{
    static_cast<DemoEndScreenMC*>(self)->onActorDeath();
}

void onTick(void* self, void*) { static_cast<DemoEndScreenMC*>(self)->tick(); }

// Scheduling and cancelling both build their callable here, so the two always match.
C::Callable tickCallable(DemoEndScreenMC* screen) { return C::Callable::fromFunction(&onTick, screen); }

} // namespace

DemoEndScreenMC::DemoEndScreenMC() : EndScreenMC(kColour)
{
    auto view = std::make_unique<DemoEndScreenVC>();
    mpView = view.get();
    mpView->setListener(this);
    setViewController(std::move(view));
    Kiv::Base::gGameEventBus.subscribe(this, G::ActorLifecycle::kOnActorDeath, &onDeath, 0, "DemoEndScreenMC",
                                       "gameEvent_onActorDeath");
}

DemoEndScreenMC::~DemoEndScreenMC()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    // A tick still scheduled would otherwise run on a destroyed screen.
    if (mbTicking)
        C::Scheduler::cancel(tickCallable(this));
    // Taken away without closing (by the in-game view, or on a peer without
    // authority): the player's volumes must not stay at 0.
    restoreVolumes();
    if (mpView)
        mpView->setListener(nullptr);
}

void DemoEndScreenMC::open()
{
    EndScreenMC::start();
    if (C::LayoutNode* node = mpView->getView()) {
        node->setFlag(C::kNodeVisible, true);
        if (C::FocusEngine* engine = node->getFocusEngine())
            C::registerFocusEngine(engine, true);
    }
    // The flags protect the saved values when open runs twice without a close. With sound at 0.8,
    // the first call saves 0.8 and mutes; a second save would store 0 and lose the player's
    // setting.
    if (!mbHasSavedVoiceOver) {
        mSavedVoiceOverVolume = ClientSettings::voiceOverVolume();
        mbHasSavedVoiceOver = true;
    }
    if (!mbHasSavedSound) {
        mSavedSoundVolume = ClientSettings::soundVolume();
        mbHasSavedSound = true;
    }
    ClientSettings::setVoiceOverVolume(0.0f);
    ClientSettings::setSoundVolume(0.0f);
}

void DemoEndScreenMC::requestClose()
{
    // Fetched before closing, because the dismiss may take this screen off its stack. Without
    // authority the screen is not closed here and only the callback runs.
    const C::Callable callback = closeCallback();
    if (SessionHelpers::isAuthority())
        closeScreen();
    callback.invoke(this);
}

void DemoEndScreenMC::openStorePage()
{
    const std::string url = StartupSettings::value(SettingsMC::kLinksSection, kStorePageKey);
    if (url.empty()) {
        KIV_LOG(Kiv::Base::kLogWarning, "[DemoEndScreenMC] No store page link");
        return;
    }
    Kiv::Services::serviceOpenURL(url.c_str());
}

void DemoEndScreenMC::onActorDeath()
{
    // Later deaths must neither restart the countdown nor schedule a second tick.
    if (mbCountdownStarted)
        return;
    mbCountdownStarted = true;
    mCountdown = kCountdownSeconds;
    mpView->startCountdown(mCountdown);
    C::Scheduler::schedule(tickCallable(this), nullptr, true, kTickSeconds);
    mbTicking = true;
}

// Looks for one living player and returns false at the first. Without the component type, or with
// no player found, the answer is true, so the countdown ends early instead of waiting for nobody.
bool DemoEndScreenMC::everyPlayerDead()
{
    if (CPlayerInfo::sTypeIndex == G::kNoTypeIndex)
        return true;
    G::ComponentQuery query;
    query.mFlags = G::kQueryType;
    query.mTypeIndex = CPlayerInfo::sTypeIndex;
    G::Component* found[kMaxPlayers];
    const uint32_t count = query.collect(found, kMaxPlayers);
    for (uint32_t i = 0; i < count; ++i) {
        auto* info = G::componentAs<CPlayerInfo>(found[i]);
        if (!info)
            continue;
        // Takes the first linked actor, or else the one the info's parent gives. A player with
        // neither does not hold the countdown up.
        G::CActor* actor = info->mLinkedActors.count() ? G::componentAs<G::CActor>(info->mLinkedActors[0].resolve()) : nullptr;
        if (!actor)
            actor = G::componentAs<G::CActor>(info->parent());
        if (actor && (G::getWorldFlags(actor) & kDeadFlag) != kDeadFlag)
            return false;
    }
    return true;
}

void DemoEndScreenMC::tick()
{
    // Tested before the decrement, so 0 stays on display for one tick. Starting from 3, the ticks
    // show 2, 1 and 0, and the fourth closes the screen.
    if (mCountdown <= 0 || everyPlayerDead()) {
        // Stopped before closeScreen, whose dismiss may remove this screen; nothing here touches a
        // member after that call.
        C::Scheduler::cancel(tickCallable(this));
        mbTicking = false;
        closeScreen();
        return;
    }
    --mCountdown;
    mpView->setCountdown(mCountdown);
}

void DemoEndScreenMC::closeScreen()
{
    mpView->hideCountdown();
    MenuPause::leave();
    // The volumes come back before the dismiss, which may take this screen
    // off its stack.
    restoreVolumes();
    // Comes last, when the pause and the volumes no longer need this screen.
    if (C::LayoutNode* node = mpView->getView()) {
        C::Event dismiss(C::EVENT_DISMISS_NAVIGATION, node);
        node->sendEvent(dismiss, false);
    }
}

// Each flag is cleared with its restore, so the destructor's call after a normal close does
// nothing and cannot overwrite a volume changed since.
void DemoEndScreenMC::restoreVolumes()
{
    if (mbHasSavedVoiceOver) {
        ClientSettings::setVoiceOverVolume(mSavedVoiceOverVolume);
        mbHasSavedVoiceOver = false;
    }
    if (mbHasSavedSound) {
        ClientSettings::setSoundVolume(mSavedSoundVolume);
        mbHasSavedSound = false;
    }
}

} // namespace Kiv::Solvane
