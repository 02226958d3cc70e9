#pragma once
// The keys of client events that other parts of the client subscribe with,
// and the game's own user-interface event ids.
//
// Some client-bus keys are fixed numbers rather than hashes of names: a few
// events are known only by their keys, and the session, progression and
// connectivity keys do not hash from the names they are labelled with.
// Publishers and subscribers use the numbers.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventId.h"

#include <cstdint>

namespace Kiv::Solvane {

// Published with the new flow state (u32) after every flow switch.
inline constexpr uint32_t kEventClientFlowChanged = 0xa9d0cdae;
// Published with 0 as the out-of-game flow begins.
inline constexpr uint32_t kEventOutOfGameFlowStarting = 0x4c1d1213;
// Published when an online game is to start without a hero.
inline constexpr uint32_t kEventDuplicatedSessionDetected = 0x2b38276e;
// "onPhoneCallStarted".
inline constexpr uint32_t kEventPhoneCallStarted = 0xfc8fca82;
// "onControllerCountRequestResult".
inline constexpr uint32_t kEventControllerCountRequestResult = 0xf1e05b06;

// The session and progression events, shared by their keys.
// "clientevent_onSessionStarted": the driver's session record after a full
// sign-in, null after a light one (or no argument).
inline constexpr uint32_t kEventSessionStart = 0x0759C858;
// "clientevent_onSessionFailed": the status code (uint32_t), the reply's
// error text (const char*).
inline constexpr uint32_t kEventSessionFailed = 0x4168FA0E;
// "clientevent_onSignInEnded": no arguments, after every end of a sign-in.
inline constexpr uint32_t kEventSignInEnded = 0x9CE4D4D5;
// "clientevent_onSlotConflict": the save slot (int32_t).
inline constexpr uint32_t kEventSlotConflict = 0xD2C799B1;
// "clientevent_onProgressionReady": no arguments.
inline constexpr uint32_t kEventProgressionReady = 0x60B96BBE;
// "clientevent_onConnectivityUpdated": reachable (bool).
inline constexpr uint32_t kEventConnectivityUpdated = 0xF6F3573C;

// The queueing model's events, fixed keys. Arguments: the ticket id (const
// char*), an error code (int32_t), the PlatformError (const
// Kiv::Platform::PlatformError*), the ticket (const MatchTicket*) or the
// locked-resource ids (const Kiv::Base::Array<uint32_t>*); none otherwise.
inline constexpr uint32_t kEventMatchAllocated = 0x2b99afc7;
inline constexpr uint32_t kEventMatchAllocateFailed = 0xf56a2ad0;
inline constexpr uint32_t kEventMatchStateUpdated = 0xd0120dce;
inline constexpr uint32_t kEventMatchStateFailed = 0xa1d0c37a;
inline constexpr uint32_t kEventMatchTicketCreated = 0x0a84f48e;
inline constexpr uint32_t kEventMatchTicketCreateFailed = 0x80070605;
inline constexpr uint32_t kEventMatchTicketDeleted = 0x0f585f58;
inline constexpr uint32_t kEventMatchTicketDeleteFailed = 0xab9c716c;
inline constexpr uint32_t kEventMatchTicketStatus = 0x4d3424fb;
inline constexpr uint32_t kEventMatchTicketPollFailed = 0xfd72f8dd;
inline constexpr uint32_t kEventLockResourceSuccess = 0xff0c8489;
inline constexpr uint32_t kEventLockResourceFailure = 0xade1a304;
inline constexpr uint32_t kEventResourceAlreadyLocked = 0x2db4b149;
inline constexpr uint32_t kEventGetLockedResourcesSuccess = 0x798282c6;
inline constexpr uint32_t kEventGetLockedResourcesFailure = 0x9ea5da9b;

// Client events keyed by the hash of their names.
inline constexpr uint32_t kEventInGameFlowStarted = Kiv::Base::hashFnv1a("clientevent_inGameFlowStarted");
inline constexpr uint32_t kEventAnalyticsRecoverableError =
    Kiv::Base::hashFnv1a("clientevent_AnalyticsRecoverableError");
inline constexpr uint32_t kEventWaitForUserToExitPostGame =
    Kiv::Base::hashFnv1a("clientevent_onWaitForUserToExitPostGame");
inline constexpr uint32_t kEventSplashExit = Kiv::Base::hashFnv1a("clientevent_onSplashExit");
inline constexpr uint32_t kEventSaveGameState = Kiv::Base::hashFnv1a("clientevent_onSaveGameState");
// The MatchInfo (const MatchInfo*) of a match ready to be joined.
inline constexpr uint32_t kEventStartOnlineGameRequested = Kiv::Base::hashFnv1a("clientevent_startMPGameRequested");
inline constexpr uint32_t kEventChangeVonnelSkin = Kiv::Base::hashFnv1a("clientEvent_change_vonnel_skin");
// Game bus.
inline constexpr uint32_t kEventSuspend = Kiv::Base::hashFnv1a("gameEvent_onSuspend");

// The game's user-interface event ids, made at start-up.
struct GameUIEventIds {
    uint32_t mProcessDeepLink = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_PROCESS_DEEPLINK");
    uint32_t mRequestDismissPopup = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_REQUEST_DISMISS_POPUP");
    uint32_t mRequestCloseScreen = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_REQUEST_CLOSE_SCREEN");
    uint32_t mSelectProfile = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_SELECT_PROFILE");
    uint32_t mHitPlayMenuButton = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_HIT_PLAY_MENU_BUTTON");
    uint32_t mOpenHudMenu = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_OPEN_HUD_MENU");
    uint32_t mCloseHudMenu = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_CLOSE_HUD_MENU");
    uint32_t mRequestLeaveMatch = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_REQUEST_LEAVE_MATCH");
    uint32_t mOpenSettings = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_OPEN_SETTINGS");
    uint32_t mFadeInGameHeroSpawn = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_FADEIN_GAME_HERO_SPAWN");
    uint32_t mFadeInGame = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_FADEIN_GAME");
    uint32_t mFadeOutGame = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_FADEOUT_GAME");
    uint32_t mFadeOutGameInstant = Kiv::Composite::eventIdFromName("SOLVANE::EVENT_FADEOUT_GAME_INSTANT");
};

// The ids, computed on first use.
inline const GameUIEventIds& gameUIEventIds()
{
    static const GameUIEventIds sIds;
    return sIds;
}

} // namespace Kiv::Solvane
