#pragma once
// The match's listener on the touch controls until the player controllers
// take them over: the movement joystick's callbacks with the direction and
// magnitude it reports ("joystick <kind> device <id> ..."), and the ability
// buttons' presses as they reach the input map's lists ("ability <kind>
// slot <name>"), each go to the host trace. listen joins the input map's
// lists; the destructor leaves them. Frame thread only.
#include "Client/Views/HUD/JoystickInputListener.h"

#include <cstdint>

namespace Kiv::Solvane {

class TouchControlsListener : public JoystickInputListener {
public:
    TouchControlsListener() = default;
    ~TouchControlsListener() override;

    // Joins the input map's pressed, held and released lists (once).
    void listen();

    void onJoystickBegin(uint8_t deviceId) override;
    void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted, const Kiv::Math::Vector2& direction,
                        float magnitude) override;
    void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Kiv::Math::Vector2& direction,
                           float magnitude) override;
    void onJoystickCancel() override;

private:
    static void onPressed(void* owner, uint32_t slotHash, void* controller);
    static void onHeld(void* owner, uint32_t slotHash, void* controller);
    static void onReleased(void* owner, uint32_t slotHash, void* controller);

    bool mbListening = false;
};

} // namespace Kiv::Solvane
