#pragma once
// The parameter record of AB_SetFacingDirection (content also builds it
// directly): where the owner's facing comes from and the options handed to
// the ability's facing service with it.
//
// Modes: 0 the ability's own targeting, 1 only where no local player actor
// exists, 2 only for the local player's own actor, 3 the owner's current
// facing, 4 the point below.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct FacingParams {
    // Mode 0, no point, no rate (-1 is passed), options A to C clear, D set,
    // no lifetime limit, option word 70, no correction.
    FacingParams() = default;

    void initWithMode(uint8_t facingMode) { mMode = facingMode; }
    // Mode 4 towards the point.
    void initWithPoint(const TypedVec3& target)
    {
        mMode = 4;
        mPoint = target;
    }
    void setRate(const TypedValue32& value) { mRate = value; }
    void setOptionB() { mbOptionB = true; }
    void clearOptionD() { mbOptionD = false; }
    // Seconds the facing override lives (counted down by the frame's game
    // delta); 0 = no limit.
    void setLifetime(float seconds) { mLifetime = seconds; }
    // After facing, a server also sends a position and facing correction of
    // the owner; elsewhere the element only removes the facing override.
    void setSendCorrection() { mbSendCorrection = true; }

    uint8_t mMode = 0;
    TypedVec3 mPoint;
    TypedValue32 mRate;
    bool mbOptionA = false;
    bool mbOptionB = false;
    bool mbOptionC = false;
    bool mbOptionD = true;
    float mLifetime = 0.0f;
    uint32_t mOptionWord = 70;
    bool mbSendCorrection = false;
};

} // namespace Kiv::Gameplay
