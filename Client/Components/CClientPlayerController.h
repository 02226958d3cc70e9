#pragma once
// The client's component on each local player's actor (a pool of four). It
// owns the player's movement, ability and camera controllers, hands them
// the actor, the world view and the player's input device, and runs them
// once a frame (phase 4: ability, movement, camera). Its messages: a
// visibility change (MsgModifyVisibility: the actor seen and the value)
// sets the seen actor's CClientVisibility and shows or hides everything
// under that actor (MsgSetVisible); an applied aim of the player's own
// (flag byte 0) leans the camera, an aim cancel lets it ease back; the
// loadout's controller message (MsgEquipAimIndicators) equips the actor's
// abilities with their (hidden) aim indicators, as the attach does for an
// actor whose loadout is already set. The gamepad's two option buttons of
// the player's device open the inventory or toggle the pause menu. A tap on
// the game view it sees through (and the input map's pointer action) places
// an armed ping or closes the narrative dialog; it never attacks. Frame
// thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {
class InGameView;
class PlayerCameraController;
class PlayerMovementController;
} // namespace Kiv::Solvane

namespace Kiv::Gameplay {

class CActor;
class GameWorldView;
class PlayerAbilityController;

class CClientPlayerController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMsgModifyVisibility = 0x4afa074c;
    // Equips the controlled hero's abilities with their aim indicators.
    static constexpr uint32_t kMsgEquipAimIndicators = 0x443006e8;
    static constexpr uint8_t kAnyDevice = 254;

    // Makes the three controllers, links them and subscribes the option
    // buttons and the game views' teardown.
    CClientPlayerController();
    // Unsubscribes, detaches, then deletes the movement, camera and ability
    // controllers in this order.
    ~CClientPlayerController() override;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 4: the ability, the movement and then the camera controller.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t hash, ...);

    // Gives the local player's actor its controller, once, attached as the
    // player of the slot with the slot's input device, and tells it that it
    // sees itself, as every observer does. A change announced before the
    // controller was made reached no one: a client that learns which actor
    // is its own after the server said the actor sees itself would otherwise
    // keep its own hero hidden after the hero's spawn. Null without an actor
    // or when the pool is full (reported).
    static CClientPlayerController* attach(CActor* actor, uint32_t slot = 0);

    // The actor becomes this controller's and the slot's local player (see
    // the source for the steps).
    void attachToActor(CActor* actor, uint32_t playerSlot);
    // The game view's world view: the movement and camera controllers see
    // through it, the ability controller hears the pointer hovering over it
    // and takes the pads' buttons from then on; null forgets it.
    void attachToWorldView(GameWorldView* view);
    // A match's game view: its world view as above; the movement
    // controller also takes the HUD's movement joystick, the camera
    // controller its second (aim) joystick, and the HUD's touch ring goes
    // inactive. Null does nothing.
    void attachToGameView(Kiv::Solvane::InGameView* view);
    void detachFromGameView();
    void setInputDevice(uint8_t device);
    Kiv::Solvane::PlayerMovementController* getMovementController() const { return mpMovementController; }
    Kiv::Solvane::PlayerCameraController* getCameraController() const { return mpCameraController; }
    PlayerAbilityController* getAbilityController() const { return mpAbilityController; }

    void onInventoryButton(uint8_t device);
    void onPauseButton(uint8_t device);

    // What a tap on a game view did.
    enum class Tap : uint8_t { kIgnored, kPingPlaced, kDialogClosed };
    // The modifier bit of the pointer action that also walks the actor to
    // the ground point.
    static constexpr uint8_t kControlModifier = 4;
    // The touch listener bound to the game view: the tap's screen point,
    // truncated toward zero, projected onto the ground through the view's
    // camera places the armed ping there, else closes the narrative dialog
    // the view's screen stack shows. Ignored when the point misses the
    // ground.
    Tap onTouchTriggered(Kiv::Composite::Event& event, GameWorldView* view);
    // The same for a pointer action at (x, y); with the control modifier the
    // living actor is also ordered to the ground point.
    Tap onPointerAction(float x, float y, uint8_t modifiers, GameWorldView* view);
    // The view the touch listener is bound to, or null.
    GameWorldView* touchView() const { return mpTouchView; }

    WeakHandle mpActor;
    uint32_t mPlayerSlot = 0;
    Kiv::Solvane::PlayerMovementController* mpMovementController = nullptr;
    PlayerAbilityController* mpAbilityController = nullptr;
    Kiv::Solvane::PlayerCameraController* mpCameraController = nullptr;
    GameWorldView* mpWorldView = nullptr;
    uint8_t mInputDevice = kAnyDevice;
    // The world view is the play camera's (ClientWorld::gameWorldView),
    // which the world's stop destroys before the actors go: the movement
    // and camera controllers see through it until a game view comes, and
    // forget it without reaching into it once it is gone.
    uint8_t mbPlayCameraView = 0;

    CActor* mpLastVisibilityTarget = nullptr;
    int32_t mLastVisibility = 0;
    uint32_t mVisibilityMessages = 0;

private:
    // Projects and applies a tap; writes the ground point and whether the
    // point reached the ground.
    Tap handleTap(GameWorldView* view, float x, float y, Kiv::Math::Vector3& ground, bool& projected);
    // Binds the touch listener to the view (made hittable, so a tap that no
    // control above it takes lands on it); unbinding leaves a view that is
    // already gone untouched.
    void bindTouch(GameWorldView* view);
    void unbindTouch();

    GameWorldView* mpTouchView = nullptr;

    // Drops (or replaces) a play camera view that is gone.
    void checkPlayCameraView();
    // The movement controller sees through the play camera's view.
    void usePlayCameraView(GameWorldView* view);
    bool acceptsButton(uint8_t device) const { return device == mInputDevice || mInputDevice == kAnyDevice; }
};

} // namespace Kiv::Gameplay
