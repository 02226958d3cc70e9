#pragma once
// The factories of the timeline elements the engine provides. The game
// registers them (registerTimelineElement) under the FNV-1a hash of the
// names given; each builds its element in the current scratch arena from the
// caller's parameter record (null: the defaults below) and answers null when
// the arena has no memory.
//
//   "AB_Time"                ValueSource (the duration; default 0)
//   "AB_Callback"            TimelineCallbackParams
//   "AB_EstimateStop"        none
//   "AB_DelayUntil"          DelayUntilParams
//   "AB_TrackOwner"          none
//   "AB_TrackTarget"         none
//   "AB_LockMovement"        LockMovementElementParams
//   "AB_LockAbilities"       LockAbilitiesElementParams
//   "AB_CancelAbilities"     none
//   "AB_SetFacingDirection"  FacingParams
//   "AB_MarkFinished"        none
//   "AB_NotifyFinished"      none
//   "AB_Teleport"            TeleportParams
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class TimelineContext;
class TimelineElement;

struct TimelineCallbackParams {
    void (*mpfnCallback)(TimelineContext& context) = nullptr;
};

struct DelayUntilParams {
    uint8_t mbWaitForMovement = 0;
    bool (*mpfnPredicate)(TimelineContext& context) = nullptr;
    TypedValue32 mTimeLimit; // kind 0: none
};

struct LockMovementElementParams {
    uint8_t mbLock = 1;
    // Clear: the facing is locked too.
    uint8_t mbMovementOnly = 1;
};

struct LockAbilitiesElementParams {
    uint8_t mbLock = 1;
};

TimelineElement* createTimeElement(const void* params);
TimelineElement* createCallbackElement(const void* params);
TimelineElement* createEstimateStopElement(const void* params);
TimelineElement* createDelayUntilElement(const void* params);
TimelineElement* createTrackOwnerElement(const void* params);
TimelineElement* createTrackTargetElement(const void* params);
TimelineElement* createLockMovementElement(const void* params);
TimelineElement* createLockAbilitiesElement(const void* params);
TimelineElement* createCancelAbilitiesElement(const void* params);
TimelineElement* createSetFacingDirectionElement(const void* params);
TimelineElement* createMarkFinishedElement(const void* params);
TimelineElement* createNotifyFinishedElement(const void* params);
TimelineElement* createTeleportElement(const void* params);

} // namespace Kiv::Gameplay
