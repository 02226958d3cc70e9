/*
 * Turns touch events, which arrive at arbitrary moments, into a picture that stays steady for a
 * frame. handleTouches writes events into the pending records, and poll copies these to the
 * current records, then ages, retires and compacts the pending side for the next frame. The mutex
 * keeps the two from interleaving. A record's age lets a tap that begins and ends between two
 * polls still be seen down once and lifted once.
 */
#include "KivGameEntry/Input/PointerManager.h"

namespace Kiv::Input {

PointerManager::PointerManager() {
    mMutex.init(false);
}

PointerManager::~PointerManager() {
    mMutex.destroy();
}

void PointerManager::handleTouches(const PlatformTouch* touches, uint32_t count, float scale) {
    if (touches == nullptr) {
        return;
    }
    // Held over the whole set, so a poll sees either none or all of its touches.
    Kiv::Base::ScopedLock lock(mMutex);
    for (uint32_t i = 0; i < count; ++i) {
        const PlatformTouch& touch = touches[i];
        const float x = touch.mX * scale;
        const float y = touch.mY * scale;
        if (touch.mPhase == TouchPhase::Began) {
            beginTouch(touch, x, y);
        } else {
            continueTouch(touch, x, y);
        }
    }
}

void PointerManager::beginTouch(const PlatformTouch& touch, float x, float y) {
    for (Slot& slot : mSlots) {
        TouchRecord& pending = slot.mPending;
        // An ended record keeps its slot until poll has reported it, so a new finger takes a later
        // one.
        if (pending.holdsTouch() || pending.isEnded()) {
            continue;
        }
        pending.mState = TouchRecord::kDown | TouchRecord::kAgeOne;
        if (touch.mTapCount % 2 == 0) {
            pending.mState |= TouchRecord::kEvenTapCount;
        }
        pending.mX = x;
        pending.mY = y;
        pending.mDx = 0.0f;
        pending.mDy = 0.0f;
        pending.mpTouch = touch.mpTouch;
        return;
    }
    // Every slot is busy: the finger is ignored, and so are its later phases.
}

void PointerManager::continueTouch(const PlatformTouch& touch, float x, float y) {
    if (touch.mpTouch == nullptr) {
        return;
    }
    for (Slot& slot : mSlots) {
        TouchRecord& pending = slot.mPending;
        // Matching is by object identity. Skipping ended records lets a touch object that is used
        // again match its new record and not the finished one.
        if (pending.mpTouch != touch.mpTouch || pending.isEnded()) {
            continue;
        }
        if (touch.mPhase == TouchPhase::Ended || touch.mPhase == TouchPhase::Cancelled) {
            // Age 1 means no poll has copied this record yet. Clearing kDown now would hide the
            // press, so the first poll shows it down and the second shows it lifted.
            if (pending.getAge() == 1) {
                // Began after the last poll: keep it down for one poll, then
                // saturate its age so the next poll lifts it.
                pending.mState |= TouchRecord::kAgeBits;
            } else {
                pending.mState &= ~(TouchRecord::kDown | TouchRecord::kEnded);
            }
            pending.mState |= TouchRecord::kEnded;
        }
        // The movement must be taken before the position is overwritten: from x 10 to 14 gives 4.
        pending.mDx = x - pending.mX;
        pending.mDy = y - pending.mY;
        pending.mX = x;
        pending.mY = y;
        return;
    }
}

bool PointerManager::poll() {
    Kiv::Base::ScopedLock lock(mMutex);
    mbAnyTouch = false;

    uint32_t count = 0;
    for (Slot& slot : mSlots) {
        // Copied before any ageing, so the changes below show up one poll later.
        slot.mCurrent = slot.mPending;
        if (slot.mCurrent.holdsTouch()) {
            ++count;
        }
    }
    mTouchCount = count;

    for (Slot& slot : mSlots) {
        TouchRecord& pending = slot.mPending;
        if (!pending.isDown()) {
            // The current copy still has the touch object, so the lifted finger is reported this
            // frame and gone the next.
            pending.mpTouch = nullptr;
        }
        if (pending.holdsTouch()) {
            if (pending.mState < TouchRecord::kAgeBits) {
                pending.mState += TouchRecord::kAgeOne;
            } else {
                // Reached with a saturated age: this frame's copy is still down, and the next one
                // is lifted.
                pending.mState &= ~TouchRecord::kDown;
            }
        }
        if (!slot.mCurrent.holdsTouch()) {
            pending = TouchRecord{};
        }
    }

    // Live pending records move to the front in order; vacated slots clear.
    uint32_t next = 0;
    for (uint32_t from = 0; from < kSlotCount; ++from) {
        if (!mSlots[from].mPending.holdsTouch()) {
            continue;
        }
        // Since next never passes from, no unvisited record is overwritten. With slots 0 and 2
        // live, 2 moves to 1 and its old place is cleared.
        if (from != next) {
            mSlots[next].mPending = mSlots[from].mPending;
            mSlots[from].mPending = TouchRecord{};
        }
        ++next;
    }

    mbAnyTouch = mTouchCount != 0;
    return mbAnyTouch;
}

void PointerManager::reset() {
    Kiv::Base::ScopedLock lock(mMutex);
    for (Slot& slot : mSlots) {
        slot.mCurrent = TouchRecord{};
        slot.mPending = TouchRecord{};
    }
    mTouchCount = 0;
    mbAnyTouch = false;
}

const TouchRecord* PointerManager::getTouch(uint32_t index) const {
    if (index >= mTouchCount) {
        return nullptr;
    }
    uint32_t seen = 0;
    // Current records can have gaps, so index counts touches and not slots: with slots 0 and 2
    // held, index 1 gives slot 2. The pointer refers to the slot itself, whose contents the next
    // poll replaces.
    for (const Slot& slot : mSlots) {
        if (!slot.mCurrent.holdsTouch()) {
            continue;
        }
        if (seen == index) {
            return &slot.mCurrent;
        }
        ++seen;
    }
    return nullptr;
}

} // namespace Kiv::Input
