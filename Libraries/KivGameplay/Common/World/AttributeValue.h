#pragma once
// The value record an attribute set keeps per attribute of its layout.
#include <cstdint>

namespace Kiv::Gameplay {

// The override of a record that has none: the largest finite float.
inline constexpr float kAttributeNoOverride = 3.4028235e38f;

struct AttributeValue {
    float mBase = 0.0f;
    float mCurrent = 0.0f; // written by the attribute's aggregator
    float mOverride = kAttributeNoOverride;
    float mMinimum = 0.0f;
    float mMaximum = 0.0f;
    uint32_t mFlags = 0; // the definition's flags, for the owner's use

    bool hasOverride() const { return mOverride != kAttributeNoOverride; }
};

} // namespace Kiv::Gameplay
