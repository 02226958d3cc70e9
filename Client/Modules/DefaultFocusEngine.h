#pragma once
// The game's focus engine for ordinary screens ("Default", 0x19DC307E). It
// moves the focus like the directional engine but takes its steps from the
// input map's four navigation lists instead of reading keys and pads itself:
// each raise stores one pending direction (the last raise before an update
// wins), which the next update as the active engine uses once. Confirmation
// follows the input context stack, so on a shared screen only the owning
// device confirms, and Space confirms as well as Return and numpad Enter.
// Every step is reported with its direction on the map's tab-scroll list.
// Steps and confirmations both come only while the map's menu input is on.
// Frame thread only.
#include "KivBase/Events/Delegate.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"

#include <cstdint>

namespace Kiv::Composite {

class DefaultFocusEngine : public DirectionalFocusEngine {
public:
    static constexpr uint32_t TYPE = 0x19DC307E; // FNV-1a of "Default"
    static FocusEngine* make();

    // Subscribes to the four navigation lists of the input map (nothing
    // when there is no map).
    DefaultFocusEngine();
    // Unsubscribes from whichever map exists now.
    ~DefaultFocusEngine() override;

    // The top input context; 254 (any device) for an empty stack or without
    // the map.
    int32_t controllerSlot() const override;
    bool acceptsController(int32_t slot) const override;
    // Raises the map's tab-scroll list with the direction.
    void onMoved(uint32_t direction) override;
    // The pending direction, which is cleared (4 none).
    uint32_t readDirection() override;
    // Only while the input map's menu input is on: the keyboard when it has
    // no player slot or owns the top context; the logical OK of the owning
    // pad (any pad with 254 on top).
    bool readActivate() override;

    uint32_t pendingDirection() const { return mPendingDirection; }

private:
    template <uint32_t Direction>
    static void storeDirection(const Kiv::Base::Delegate* self, const void*, const void*, const void*,
                               const void*);

    uint32_t mPendingDirection = kFocusNone;
};

} // namespace Kiv::Composite
