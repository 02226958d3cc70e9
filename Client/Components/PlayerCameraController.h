#pragma once
// Where the game camera looks, relative to the local player's hero: a fixed
// base offset toward the bottom of the screen plus a look offset that leans
// ahead along the movement input (by the "auto_camera" strength, at most
// 0.8 units a second), follows a drag of the HUD's camera joystick and
// leans toward an aimed ability's aim. It only sets the camera's follow
// offset, which the camera blends to, and publishes the camera's yaw each
// frame. One per client player controller. Frame thread only.
#include "Client/Views/HUD/JoystickInputListener.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CCamera;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class PlayerMovementController;

class PlayerCameraController : public JoystickInputListener {
public:
    static constexpr uint8_t kBlend = 1;
    static constexpr float kBaseDown = 0.75f;
    static constexpr float kEaseSpeed = 0.8f; // units a second
    static constexpr float kMaxLookAhead = 2.0f;
    static constexpr float kDragReach = 50.0f;
    static constexpr float kReleaseKeep = 6.0f;
    static constexpr float kAimShare = 0.25f;
    static constexpr float kAimReach = 12.0f;
    static constexpr float kAimDownShare = 0.18f;

    // Reads the "auto_camera" strength once.
    PlayerCameraController();
    ~PlayerCameraController() override;

    void attachToActor(Kiv::Gameplay::CActor* actor);
    void setMovementController(PlayerMovementController* movement) { mpMovementController = movement; }
    // Places the base offset, or waits for the view's camera.
    void attachToWorldView(Kiv::Gameplay::GameWorldView* view);
    void detachFromWorldView();
    // Forgets a world view that is gone, without reaching into it.
    void forgetWorldView() { mpWorldView = nullptr; }
    // The base offset on the view's camera; false without a camera.
    bool applyBaseOffset();
    // The world view's camera arrived.
    static void onCameraChanged(void* object, uintptr_t userWord, Kiv::Gameplay::GameWorldView* view);

    // Once a frame: the look-ahead step, then the yaw.
    void update();
    void onAimAt(const Kiv::Math::Vector3& aim);
    void onAimCancel();

    void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted, const Kiv::Math::Vector2& direction,
                        float magnitude) override;
    void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Kiv::Math::Vector2& direction,
                           float magnitude) override;
    void onJoystickCancel() override;

    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
    Kiv::Gameplay::WeakHandle mpActor;
    PlayerMovementController* mpMovementController = nullptr;
    Kiv::Math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mBaseOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mDragStartOffset{0.0f, 0.0f, 0.0f};
    float mAutoCameraStrength = 0.5f;
    uint8_t mbSkipAutoUpdate = 0;

private:
    // The view's camera, null (a stale handle reset) without one.
    Kiv::Gameplay::CCamera* camera();
    void applyOffset(Kiv::Gameplay::CCamera& view);
};

} // namespace Kiv::Solvane
