#pragma once
// A capture point of a level, its tuning and the records it was made from.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CCapturePoint : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    int32_t mRequiredPlayers = 2;
    float mCaptureRate = 0.5f;
    float mCaptureTime = 2.0f;
    float mDecayFactor = 0.8f;
    float mContestFactor = 0.2f;
    uint32_t mProgress = 0;
    int32_t mOwnerTeam = 255;
    uint32_t mState = 0;
    uint16_t mFlags = 256;
    uint16_t mTicks = 0;
    float mScale = 1.0f;
    uint32_t mReserved[2] = {};
    // The point's "CapturePoint" record and the two display texts of the
    // outpost entry that placed it (null when the entry has none).
    const void* mpDefinition = nullptr;
    const char* mpDisplayTexts[2] = {};
};

} // namespace Kiv::Solvane
