#pragma once
// The local player's movement input: the keyboard's movement keys, the left
// stick of the player's pad and the HUD's movement joystick, each turned by
// the camera's yaw from a screen direction (x right, y down: "up" is
// (0, -1)) into a ground direction. The controller never moves the actor
// itself: it sends move and stop requests (replicated actions), probing the
// navigation mesh ahead so that a wall deflects the request along it, and
// while input lasts it turns the actor through a facing override of
// priority 40. One per client player controller, which feeds it and calls
// update once a frame. Frame thread only.
#include "Client/Views/HUD/JoystickInputListener.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Events/Delegate.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CCamera;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The ground direction of a screen direction (a, b) under a camera yaw in
// degrees: (a cos y - b sin y, 0, b cos y + a sin y).
Kiv::Math::Vector3 cameraToWorld(float yawDegrees, float a, float b);

class PlayerMovementController : public JoystickInputListener {
public:
    static constexpr int32_t kFacingPriority = 40;
    // A steady direction sends a request at most this often.
    static constexpr double kResendSeconds = 0.25;
    // A turn whose dot product with the last sent input is below this sends
    // at once (about 30 degrees).
    static constexpr float kTurnDot = 0.866f;
    static constexpr float kMinLookAhead = 2.0f;
    static constexpr float kLookAheadPerSpeed = 0.375f;
    static constexpr int32_t kProbeHalvings = 3;

    PlayerMovementController();
    ~PlayerMovementController() override;

    // Keeps a weak handle of the actor and takes its definition's facing
    // byte (0 without a definition).
    void attachToActor(Kiv::Gameplay::CActor* actor);
    void setWorldView(Kiv::Gameplay::GameWorldView* view) { mpWorldView = view; }
    void clearWorldView() { mpWorldView = nullptr; }
    Kiv::Gameplay::GameWorldView* worldView() const { return mpWorldView; }

    // Once a frame: the keyboard's sum of the frame, then the facing.
    void update();
    bool hadInputLastFrame() const { return mbInputLastFrame != 0; }
    // The last steering input on the ground; zero without a world view whose
    // camera resolves.
    Kiv::Math::Vector3 getWorldInputDirection();

    void steer(const Kiv::Math::Vector2& input);
    void stop();
    // How far along the direction the mesh is known to go, trying
    // length / 2^halvings and doubling up to length; 0 for negative halvings.
    float probeFreeDistance(const Kiv::Math::Vector3& direction, int32_t halvings, float length);
    // The first of the turns by +-15 ... +-75 degrees whose point at length
    // lies on the mesh, with free length `length`; unchanged when none does.
    void findDeflectedDirection(Kiv::Math::Vector3& direction, float& freeLength, float length);

    // The input map's listeners.
    void onMoveKeyHeld(const Kiv::Math::Vector2& direction);
    void onStickTriggered(uint8_t device);
    void onStickHeld(uint8_t device, const Kiv::Math::Vector2& direction);
    void onStickReleased(uint8_t device);
    // The HUD joystick.
    void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted, const Kiv::Math::Vector2& direction,
                        float magnitude) override;
    void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Kiv::Math::Vector2& direction,
                           float magnitude) override;

    Kiv::Gameplay::WeakHandle mpActor;
    Kiv::Gameplay::WeakHandle mpFacingOverride;
    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
    Kiv::Math::Vector2 mKeyboardInput{0.0f, 0.0f};
    Kiv::Math::Vector2 mLastInput{0.0f, 0.0f};
    Kiv::Math::Vector2 mLastSentInput{0.0f, 0.0f};
    uint64_t mLastSentTime = 0;
    uint8_t mbKeyboardMoving = 0;
    uint8_t mbInputThisFrame = 0;
    uint8_t mbInputLastFrame = 0;
    uint8_t mFacingMode = 0;

private:
    Kiv::Gameplay::CActor* actor();
    // The world view's camera, null (a stale handle reset) without one.
    Kiv::Gameplay::CCamera* camera();
    void removeFacingOverride();
    Kiv::Base::Delegate listener(uint32_t which);
};

} // namespace Kiv::Solvane
