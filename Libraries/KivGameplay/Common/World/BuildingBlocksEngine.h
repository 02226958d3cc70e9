#pragma once
// The building blocks the engine itself provides. The game registers their
// factories (registerBuildingBlock) under the names given; each factory
// builds its block in the current scratch arena from a copy of the
// parameter record (null: the defaults below) and calls its onCreated.
//
//   "BB_Callback"             calls a function with the context
//   "BB_ExpandDuration"       lengthens the buff's time left to the duration of its re-application
//   "BB_SaveReapplyVariables" stores the re-application's parameters in the buff
//   "BB_SetDuration"          sets the buff's time left (CBuff::setRemaining)
//   "BB_LockMovement"         locks or unlocks the bearer's navigation
//   "BB_LockAbilities"        locks or unlocks the bearer's ability set
//   "BB_CancelAbilities"      cancels the bearer's running (and queued) abilities
#include <cstdint>

namespace Kiv::Gameplay {

class BuildingBlock;
class EvalContext;

// What a buff hands its onReapply handlers when it is applied again.
struct BuffReapplyRecord {
    uint32_t mWord3;
    uint32_t mWord4;
    float mNewDuration;
    int32_t mStackChange; // after clamping to the allowed range
    float mFloat1;
    float mFloat2;
    float mFloat3;
    uint32_t mWord1;
    uint32_t mWord2;
};

struct CallbackBlockParams {
    void (*mpfnCallback)(EvalContext& context) = nullptr;
};

struct SetDurationBlockParams {
    float mDuration = 0.0f;
};

struct LockMovementBlockParams {
    uint8_t mbLock = 1;
    // Clear: the facing is locked too.
    uint8_t mbMovementOnly = 1;
};

struct LockAbilitiesBlockParams {
    uint8_t mbLock = 1;
};

struct CancelAbilitiesBlockParams {
    uint8_t mbCancelQueued = 0;
    uint8_t mbIncludeProtected = 0;
};

BuildingBlock* createCallbackBlock(const void* params);
BuildingBlock* createExpandDurationBlock(const void* params);
BuildingBlock* createSaveReapplyVariablesBlock(const void* params);
BuildingBlock* createSetDurationBlock(const void* params);
BuildingBlock* createLockMovementBlock(const void* params);
BuildingBlock* createLockAbilitiesBlock(const void* params);
BuildingBlock* createCancelAbilitiesBlock(const void* params);

} // namespace Kiv::Gameplay
