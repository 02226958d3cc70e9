#pragma once
// The game's input map, in its least form: the copy of the controller
// assignment it plays by (a local player slots map), told of a new one by
// applying it, and the kind of the input device used last. One per process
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

    // The kind of the device used last as stored (255 none), and as the
    // readers of the current kind see it (0 to 3, anything above 0).
    void setDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    uint8_t storedDeviceKind() const { return mDeviceKind; }
    uint8_t currentDeviceKind() const { return readInputDeviceKind(mDeviceKind); }

private:
    LocalPlayerSlots mAssignment;
    Kiv::Base::Array<Listener> mListeners;
    uint8_t mDeviceKind = kNoDeviceKind;
};

} // namespace Kiv::Solvane
