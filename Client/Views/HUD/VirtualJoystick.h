#pragma once
// The controller of a virtual joystick and its node. Its boolean options A
// to G and its values are what the HUD sets; their meaning is the stick's.
#include "Client/Views/HUD/VirtualJoystickVC.h"

#include <cstdint>

namespace Kiv::Solvane {

class VirtualJoystick {
public:
    static constexpr uint32_t kOptionCount = 7;

    // The node is created here and handed to the layout, which owns it.
    VirtualJoystick() : mpNode(new VirtualJoystickVC()) {}
    virtual ~VirtualJoystick() = default;
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    VirtualJoystickVC* getNode() const { return mpNode; }

    // Options A to G by index 0 to 6; other indices are ignored.
    void setOption(uint32_t index, bool on)
    {
        if (index < kOptionCount)
            mOptions[index] = on;
    }
    bool getOption(uint32_t index) const { return index < kOptionCount && mOptions[index]; }
    void setEnabled(bool on) { mbEnabled = on; }
    bool isEnabled() const { return mbEnabled; }
    void setAreaSize(float area, float ring)
    {
        mAreaSize = area;
        mRingSize = ring;
    }
    void setParameter(float value) { mParameter = value; }
    void setOverrideValue(int32_t value) { mOverride = value; }
    void setStickPlacement(uint32_t alignment, float left, float bottom)
    {
        mPlacementAlignment = alignment;
        mPlacementLeft = left;
        mPlacementBottom = bottom;
    }
    void playDemonstration() { ++mDemonstrations; }

    VirtualJoystickVC* mpNode;
    bool mOptions[kOptionCount] = {};
    bool mbEnabled = false;
    float mAreaSize = 0.0f;
    float mRingSize = 0.0f;
    float mParameter = 0.0f;
    int32_t mOverride = -1;
    uint32_t mPlacementAlignment = 0;
    float mPlacementLeft = 0.0f;
    float mPlacementBottom = 0.0f;
    uint32_t mDemonstrations = 0;
};

} // namespace Kiv::Solvane
