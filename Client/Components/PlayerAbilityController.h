#pragma once
// The local player's ability controller. It listens to the input map's
// ability lists (mouse buttons, ability keys, the HUD's touch ability
// buttons, pad buttons), checks that the input belongs to its player,
// applies the hold-to-repeat rule, aims (PlayerAbilityAim.cpp) and then
// plays the ability at once or hands it to its request queue, which retries
// it for a short window until the ability can start. It follows the
// chain-dash and aim-assist preferences and the pointer hovering over the
// game view. Frame thread only.
#include "Client/Views/HUD/JoystickInputListener.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Base {
struct Delegate;
}
namespace Kiv::Composite {
class Event;
}
namespace Kiv::Solvane {
class AbilityRequestQueue;
class PlayerMovementController;
}

namespace Kiv::Gameplay {

class CAbility;
class CActor;
class GameWorldView;

class PlayerAbilityController : public Kiv::Solvane::JoystickInputListener {
public:
    // The buff that holds a hero while a chapter waits for other players.
    static constexpr uint32_t kTrapperBuff = 0x08c414fb; // "Buff_RogueChapter_Trapper"

    // Where an ability input came from.
    enum InputSource : uint8_t {
        kSourceGamepad = 1,
        kSourceKeyboard = 2,
        kSourceMouse = 4,
        kSourceTouch = 8,
    };
    // How far aim assist moves the aim point: off (a target is still
    // chosen), toward the aim direction, or to any hostile near by.
    // Any other stored value behaves as directional.
    enum AimAssistLevel : int32_t {
        kAimAssistOff = 0,
        kAimAssistDirectional = 1,
        kAimAssistFull = 2,
    };
    // How a request is aimed.
    static constexpr int8_t kTargetPoint = 1;
    static constexpr int8_t kTargetActor = 2;

    // A held input replays a repeatable ability at most this often (seconds).
    static constexpr double kRepeatInterval = 0.06;
    // The request queue: one request, waiting 0.2 s unless its ability says.
    static constexpr uint32_t kQueuedRequests = 1;
    static constexpr float kQueueWindow = 0.2f;

    // Aim constants.
    static constexpr double kPointerFreshness = 2.0; // seconds since the last hover
    static constexpr float kSearchMargin = 2.0f; // beyond the range
    static constexpr float kDegenerateSquaredLength = 1e-4f;
    static constexpr float kDegenerateLength = 1.1920929e-7f;
    static constexpr float kPresentComponent = 1.1920929e-7f;
    static constexpr float kDegreesToRadians = 0.017453292f;
    // The node flag that asks for hover events.
    static constexpr uint32_t kHoverEventsFlag = 0x10000000;

    // Reads the preferences, makes the request queue when this process is a
    // networked client or the host, and subscribes to the input map's lists
    // and the preference events.
    PlayerAbilityController();
    // Frees the queue, unsubscribes from the client bus and leaves the
    // input map's lists; the joystick base detaches the HUD control.
    ~PlayerAbilityController() override;
    PlayerAbilityController(const PlayerAbilityController&) = delete;
    PlayerAbilityController& operator=(const PlayerAbilityController&) = delete;

    // The player's actor (null clears it); the queue's owner too.
    void setActor(CActor* actor);
    // Listens for the pointer hovering over the view.
    void attachGameView(GameWorldView* view);
    // Stops listening; the view is forgotten in any case.
    void detachGameView();
    void setGamepadInputEnabled(uint8_t enabled) { mbGamepadInputEnabled = enabled; }
    // Retries the queued request; the delta is not read.
    void update(float delta);
    // Gives up the queued requests whose ability is busy (or gone from the
    // actor's set); the others keep waiting.
    void dropBusyRequests();
    // The hover listener: the pointer's position (truncated) and time.
    void onHover(Kiv::Composite::Event& event, uint64_t userValue);

    // The common path of every ability input.
    void onAbilityInput(uint32_t slotId, uint8_t held, InputSource source);
    // Through the queue when there is one, else played at once.
    void requestAbility(CActor* target, uint32_t slotId, uint8_t requestFlag, uint8_t held,
                        const Kiv::Math::Vector3& position);
    // Executes the play (replicated by the action). A dead caster or one
    // held by the trapper buff plays nothing. A networked client names the
    // requester (the 48-bit world id); elsewhere the play is marked as
    // issued here. True when the ability started.
    static bool playAbility(CActor* actor, CActor* target, uint32_t abilityId, int8_t targetKind, uint64_t requesterId,
                            uint8_t requestFlag, uint8_t held, const Kiv::Math::Vector3& position);
    // The queue's play: playAbility with held 0.
    static bool playBufferedRequest(void* context, CActor* actor, CActor* target, uint32_t abilityId,
                                    uint32_t targetKind, uint64_t requesterId, uint32_t requestFlag,
                                    const Kiv::Math::Vector3& position);

    // The preference events.
    static void onChainDashPreferenceChanged(void* self, bool on);
    static void onAimAssistLevelPreferenceChanged(void* self, int32_t level);

    // Aim (PlayerAbilityAim.cpp). The caller clears the out target first.
    Kiv::Math::Vector3 computeAimPoint(CAbility* ability, CActor*& target);
    Kiv::Math::Vector3 applyAimAssist(CActor*& target, CAbility* ability, const Kiv::Math::Vector3& direction);
    CActor* chooseAimTarget(bool useDirection, const Kiv::Math::Vector3& direction, float range, float coneAngle,
                            float priorityConeAngle, float minimumDistance);

    // The input map's listeners, each in its own list.
    using Payload = const void*;
    static void onMouseButton0Triggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onMouseButton0Held(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onMouseButton1Triggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onMouseButton1Held(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onMouseButton2Triggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onMouseButton2Held(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onAttackTriggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onAttackHeld(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onSpecialTriggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onSpecialHeld(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onToolTriggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onToolHeld(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onDashTriggered(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onDashHeld(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onTouchAbilityPressed(const Kiv::Base::Delegate* self, Payload slot, Payload, Payload, Payload);
    static void onTouchAbilityHeld(const Kiv::Base::Delegate* self, Payload slot, Payload, Payload, Payload);
    static void onTouchAbilityReleased(const Kiv::Base::Delegate* self, Payload, Payload, Payload, Payload);
    static void onGamepadTriggerLeftTriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload,
                                              Payload);
    static void onGamepadTriggerLeftHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadTriggerRightTriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload,
                                               Payload);
    static void onGamepadTriggerRightHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload,
                                          Payload);
    static void onGamepadFaceXTriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceXHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceYTriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceYHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceBTriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceBHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceATriggered(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);
    static void onGamepadFaceAHeld(const Kiv::Base::Delegate* self, Payload device, Payload, Payload, Payload);

    // The live actor, or null (a stale handle is reset).
    CActor* actor();

    GameWorldView* mpGameView = nullptr;
    Kiv::Solvane::PlayerMovementController* mpMovementController = nullptr; // stored by the owner
    WeakHandle mActor;
    Kiv::Solvane::AbilityRequestQueue* mpRequestBuffer = nullptr;
    uint64_t mLastRepeatTicks = 0;
    uint64_t mLastHoverTicks = 0;
    Kiv::Math::Vector2 mHoverPosition{-1.0f, -1.0f};
    uint8_t mbGamepadInputEnabled = 0;
    uint8_t mbChainDashPreference = 1;
    int32_t mAimAssistLevel = kAimAssistFull;
    // Whether a hover event arrived since construction: until then the
    // pointer's position is unknown and the aim does not follow it.
    uint8_t mbHoverSeen = 0;

private:
    void onGamepadInput(const void* device, uint32_t slotId, uint8_t held);
    static PlayerAbilityController* of(const Kiv::Base::Delegate* self);
};

} // namespace Kiv::Gameplay
