#pragma once
// The owner of a virtual joystick's node: it creates the node, is its
// handler, and turns the node's callbacks into calls on the bound input
// listener with the stick's direction and magnitude and the touch controls'
// device id 128. Callers reach the node (getView) for sizes, placement,
// demonstrations, handed-over touches and the cancel zone.
//
// The node is handed to the layout that shows it, which owns it from then
// on; a node never placed is the creator's to delete.
//
// The HUD's own set-up speaks of options A to G (index 0 to 6): visible at
// rest, follow finger, centre on touch-down, centre on drag start, instant
// drag, pass touches on and visuals enabled; what it sets is kept for
// read-back besides reaching the node.
#include "Client/Views/HUD/VirtualJoystickVC.h"

#include <cstdint>

namespace Kiv::Solvane {

class JoystickInputListener;

class VirtualJoystick : public VirtualJoystickHandler {
public:
    static constexpr uint32_t kOptionCount = 7;
    static constexpr uint8_t kDeviceId = 128;

    VirtualJoystick();
    // The bound listener forgets this joystick.
    ~VirtualJoystick() override;
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    VirtualJoystickVC* getView() const { return mpNode; }
    VirtualJoystickVC* getNode() const { return mpNode; }

    void setEnabled(bool on);
    bool isEnabled() const { return mbEnabled; }
    void setVisibleAtRest(bool on);
    void setFollowFinger(bool on);
    void setCentreOnTouchDown(bool on);
    void setCentreOnDragStart(bool on);
    void setInstantDrag(bool on);
    void setPassTouchesOn(bool on);
    void setVisualsEnabled(bool on);

    // Links the listener (the previous one forgets this joystick without a
    // call back); nothing when it is bound already.
    void bindListener(JoystickInputListener* listener);
    // Clears the listener; with notify it forgets this joystick.
    void unbindListener(bool notify);
    JoystickInputListener* getListener() const { return mpListener; }

    // The HUD's set-up: option by index (others ignored), the stick's size
    // and maximum radius, the drag threshold, the minimum-size override
    // (below 0: none) and the placement in the node's area.
    void setOption(uint32_t index, bool on);
    bool getOption(uint32_t index) const { return index < kOptionCount && mOptions[index]; }
    void setAreaSize(float area, float ring);
    void setParameter(float value);
    void setOverrideValue(int32_t value);
    void setStickPlacement(uint32_t alignment, float left, float bottom);
    void playDemonstration();

    // The node's callbacks.
    void onJoystickBegin() override;
    void onJoystickMove(bool dragging, bool justStarted, const Kiv::Math::Vector2& centre,
                        const Kiv::Math::Vector2& knob, float maxRadius) override;
    void onJoystickRelease(bool wasDragging, const Kiv::Math::Vector2& centre, const Kiv::Math::Vector2& knob,
                           float maxRadius) override;
    void onJoystickCancel() override;

    // Direction and magnitude of a stick: with the flag and |knob - centre|
    // above 1 the unit direction and |d| / maxRadius, else d and 0.
    static void directionOf(bool dragging, const Kiv::Math::Vector2& centre, const Kiv::Math::Vector2& knob,
                            float maxRadius, Kiv::Math::Vector2& direction, float& magnitude);

    VirtualJoystickVC* mpNode;
    JoystickInputListener* mpListener = nullptr;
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
