#pragma once
// The controller mapping screen before a local co-op game: every player
// claims one of the four local player slots with a controller of their own.
// OK on a gamepad (or a key on the keyboard, device 7) joins at the lowest
// free slot, BACK leaves (the players above move down in their order), and
// once at least two players hold the first slots without gaps they may
// continue, which writes the working map into the input map. A
// process-wide result hook hears how it ended: (1, players) after a
// confirmation, once the input map holds the new map, and (2, 0) after a
// cancel; either way the screen asks the root for Back. A back request of
// the navigation is used up by a player's leave since the last one, or
// while any player has joined; otherwise the screen goes. The view
// (ControllerMappingVC) shows the slots again after every change of the
// working map. Frame thread only.
#include "Client/App/LocalPlayerSlots.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <functional>

namespace Kiv::Solvane {

class ControllerMappingVC;

class ControllerMappingMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kResultConfirmed = 1;
    static constexpr uint32_t kResultBack = 2;
    // The device the keyboard joins under.
    static constexpr uint8_t kKeyboardDevice = 7;
    // nextPlayerSlot while all four slots are taken.
    static constexpr uint8_t kAllTaken = 7;
    // The join pulse: intensity, sharpness and seconds.
    static constexpr float kPulseIntensity = 0.4f;
    static constexpr float kPulseSharpness = 1.0f;
    static constexpr float kPulseDuration = 0.12f;
    using ResultHook = std::function<void(uint32_t code, uint32_t value)>;

    ControllerMappingMC();
    ~ControllerMappingMC() override;

    // The hook every mapping screen calls (replacing the previous).
    static void setResultHook(ResultHook hook);
    static void clearResultHook();

    // The hook hears (2, 0), then the screen goes.
    void cancel();
    // The working map into the input map, the screen goes, then the hook
    // hears (1, taken slots).
    void confirm();
    // Two or more slots taken, and no gap below a taken one.
    bool canContinue() const;
    const LocalPlayerSlots& devices() const { return mDevices; }
    // A device that holds a slot and disconnects leaves it.
    void onGamepadConnectionChanged(uint8_t device, bool connected);
    void continueIfPossible();
    // The device takes the lowest free slot, with a pulse; nothing when it
    // holds one or all are taken.
    void join(uint8_t device);
    // A device without a slot cancels; one with a slot leaves it.
    void leave(uint8_t device);
    void joinWithKeyboard();
    // Return: confirms when the players may continue and the keyboard is
    // among them, else joins the keyboard.
    void keyboardContinueOrJoin();
    // The navigation's back request: true while it is used up here.
    bool handleBack();

    uint8_t nextPlayerSlot() const { return mNextPlayerSlot; }
    bool leftSinceBack() const { return mbLeftSinceBack; }
    uint32_t takenSlots() const;
    ControllerMappingVC* view() const { return mpView; }
    // The view node, or null.
    Kiv::Composite::LayoutNode* viewNode() const;

private:
    static void onDevicesChanged(void* self, void* map);
    void release(uint8_t device);
    void recomputeNextSlot();
    void finish(uint32_t code, uint32_t value, bool hookFirst);

    ControllerMappingVC* mpView = nullptr;
    LocalPlayerSlots mDevices;
    uint8_t mNextPlayerSlot = 0;
    bool mbLeftSinceBack = false;
};

} // namespace Kiv::Solvane
