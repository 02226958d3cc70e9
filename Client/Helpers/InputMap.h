#pragma once
// The game's input map, in its least form: the copy of the controller
// assignment it plays by (a local player slots map), told of a new one by
// applying it, the stack of input contexts and the kind of the input
// device used last. One per process
// between create and destroy (the client game makes it). Frame thread only.
#include "Client/App/LocalPlayerSlots.h"

#include <cstdint>

namespace Kiv::Solvane {

class InputMap {
public:
    static constexpr uint8_t kNoDeviceKind = 255;

    // Called with the input map (an InputMap*) after the assignment changed.
    using Listener = Kiv::Composite::Callable;

    // A second create keeps the first.
    static InputMap* create();
    static void destroy();
    // Null outside create and destroy.
    static InputMap* get();

    InputMap() = default;
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // Copies the assignment when it differs from the current one and then
    // tells the listeners; the same assignment changes nothing. True when
    // it changed.
    bool applyAssignment(const LocalPlayerSlots& assignment);
    const LocalPlayerSlots& assignment() const { return mAssignment; }
    uint8_t deviceOfSlot(uint8_t slot) const { return mAssignment.deviceOfSlot(slot); }
    bool isSlotAssigned(uint8_t slot) const { return mAssignment.isSlotUsed(slot); }

    void addListener(const Listener& listener) { mListeners.add(listener); }
    bool removeListener(const Listener& listener);

    // Input contexts: while one is pushed, only its device's input counts
    // (the any-gamepad device 254 accepts every pad). Pop answers false
    // when none is pushed.
    void pushContext(uint8_t device) { mContexts.add(device); }
    bool popContext();
    uint32_t inputContextCount() const { return mContexts.count(); }
    // The device of the newest context, 255 without one.
    uint8_t topInputContext() const { return mContexts.empty() ? LocalPlayerSlots::kNoDevice : mContexts[mContexts.count() - 1]; }

    // The kind of the device used last as stored (255 none), and as the
    // readers of the current kind see it (0 to 3, anything above 0).
    void setDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    uint8_t storedDeviceKind() const { return mDeviceKind; }
    uint8_t currentDeviceKind() const { return readInputDeviceKind(mDeviceKind); }

private:
    LocalPlayerSlots mAssignment;
    Kiv::Base::Array<Listener> mListeners;
    Kiv::Base::Array<uint8_t> mContexts;
    uint8_t mDeviceKind = kNoDeviceKind;
};

} // namespace Kiv::Solvane
