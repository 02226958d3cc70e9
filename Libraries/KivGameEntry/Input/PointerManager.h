#pragma once
// The touch pointer: 32 finger slots, each a current record (what queries
// read, written only by the frame's poll) and a pending record (what touch
// events write on the main thread). Both sides hold the device's mutex for
// their whole work.
#include "KivBase/Threads/Mutex.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameEntry/Input/TouchRecord.h"

#include <cstdint>

namespace Kiv::Input {

class PointerManager {
public:
    static constexpr uint32_t kSlotCount = 32;

    PointerManager();
    virtual ~PointerManager();
    PointerManager(const PointerManager&) = delete;
    PointerManager& operator=(const PointerManager&) = delete;

    // The frame step: turns pending records into current ones, ages and
    // compacts the pending side. Answers whether any touch is current.
    virtual bool poll();

    // Writes a platform touch set into the pending records (main thread).
    // Positions are window points times scale.
    void handleTouches(const PlatformTouch* touches, uint32_t count, float scale);

    // Clears every slot, current and pending, and the touch count.
    void reset();

    uint32_t getTouchCount() const { return mTouchCount; }
    // The index-th current record that holds a touch, in slot order; null
    // when index is at or above the touch count.
    const TouchRecord* getTouch(uint32_t index) const;
    bool hasAnyTouch() const { return mbAnyTouch; }
    // Direct slot access for inspection; slot below kSlotCount.
    const TouchRecord& getCurrent(uint32_t slot) const { return mSlots[slot].mCurrent; }

private:
    struct Slot {
        TouchRecord mCurrent;
        TouchRecord mPending;
    };

    void beginTouch(const PlatformTouch& touch, float x, float y);
    void continueTouch(const PlatformTouch& touch, float x, float y);

    Slot mSlots[kSlotCount];
    uint32_t mTouchCount = 0;
    Kiv::Base::Mutex mMutex;
    bool mbAnyTouch = false;
};

} // namespace Kiv::Input
