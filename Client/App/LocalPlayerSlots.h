#pragma once
// Which input device plays as which of the four local players of a shared
// screen game. Devices are bytes: controllers 0 to 7, the keyboard-and-touch
// device 128, none 255; slots are 0 to 3, none 255. The controller tracker
// owns the live map, the input map keeps copies to see changes, and the
// screens and sessions ask which devices have slots. Listeners are called
// after every change, with the map as their argument.
//
// Header-defined: every user includes the same operations. Frame thread
// only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Solvane {

class LocalPlayerSlots {
public:
    static constexpr uint8_t kNoDevice = 255;
    static constexpr uint8_t kNoSlot = 255;
    static constexpr uint8_t kKeyboardAndTouch = 128;
    // The highest controller id whose slot entry compact keeps up to date.
    static constexpr uint8_t kLastController = 7;
    static constexpr uint8_t kSlotCount = 4;
    static constexpr uint32_t kTableSize = 255;

    // Called with the map (a LocalPlayerSlots*) as the argument.
    using Listener = Kiv::Composite::Callable;

    LocalPlayerSlots()
    {
        std::memset(mDeviceOfSlot, kNoDevice, sizeof(mDeviceOfSlot));
        for (uint32_t& slot : mSlotOfDevice)
            slot = kNoSlot;
        std::memset(mUsedSlots, 0, sizeof(mUsedSlots));
    }
    virtual ~LocalPlayerSlots() = default;
    LocalPlayerSlots(const LocalPlayerSlots&) = delete;
    LocalPlayerSlots& operator=(const LocalPlayerSlots&) = delete;

    void addListener(const Listener& listener) { mListeners.add(listener); }
    // Removes the first record equal to the listener; false without one.
    bool removeListener(const Listener& listener)
    {
        for (uint32_t i = 0; i < mListeners.count(); ++i) {
            if (mListeners[i] == listener)
                return mListeners.eraseAt(i);
        }
        return false;
    }
    uint32_t listenerCount() const { return mListeners.count(); }

    // Nothing for device 255 or a slot above 3. The slot's previous device
    // keeps its own entry.
    void assign(uint8_t device, uint8_t slot)
    {
        if (device == kNoDevice || slot >= kSlotCount)
            return;
        mDeviceOfSlot[slot] = device;
        mSlotOfDevice[device] = slot;
        setUsed(slot, true);
        notify();
    }

    // The keyboard-and-touch device always frees slot 0; another device
    // frees its slot, nothing when it has none.
    void release(uint8_t device)
    {
        if (device == kNoDevice)
            return;
        const uint32_t slot = device == kKeyboardAndTouch ? 0 : mSlotOfDevice[device];
        if (slot >= kSlotCount)
            return;
        mSlotOfDevice[device] = kNoSlot;
        mDeviceOfSlot[slot] = kNoDevice;
        setUsed(uint8_t(slot), false);
        notify();
    }

    uint8_t slotOfDevice(uint8_t device) const
    {
        if (device == kKeyboardAndTouch)
            return 0;
        if (device == kNoDevice)
            return kNoSlot;
        return uint8_t(mSlotOfDevice[device]);
    }
    // The device's own entry (no special case for the keyboard-and-touch
    // device); false for device 255, which has no entry.
    bool hasSlot(uint8_t device) const { return device < kTableSize && mSlotOfDevice[device] < kSlotCount; }
    // 255 for a free slot, and for slot 255, which has no entry.
    uint8_t deviceOfSlot(uint8_t slot) const { return slot < kTableSize ? mDeviceOfSlot[slot] : kNoDevice; }
    bool isSlotUsed(uint8_t slot) const { return (mUsedSlots[slot >> 3] >> (slot & 7)) & 1; }

    // True unless the used slots are exactly 0 to n-1 for some n.
    bool hasGaps() const
    {
        const uint32_t low = mUsedSlots[0];
        return (low & (low + 1)) != 0;
    }

    // Moves devices towards slot 0: for every free slot i below 3, each later
    // slot k that holds a device swaps with slot i in turn (the scan goes on
    // after a swap), one listener round per swap. Only controllers 0 to 7
    // get their slot entries updated; the keyboard-and-touch device reads
    // slot 0 anyway.
    void compact()
    {
        for (uint8_t i = 0; i + 1 < kSlotCount; ++i) {
            if (mDeviceOfSlot[i] != kNoDevice)
                continue;
            for (uint8_t k = i + 1; k < kSlotCount; ++k) {
                const uint8_t moved = mDeviceOfSlot[k];
                if (moved == kNoDevice)
                    continue;
                const uint8_t held = mDeviceOfSlot[i];
                mDeviceOfSlot[i] = moved;
                mDeviceOfSlot[k] = held;
                const bool usedI = isSlotUsed(i);
                setUsed(i, isSlotUsed(k));
                setUsed(k, usedI);
                if (moved <= kLastController)
                    mSlotOfDevice[moved] = i;
                if (held <= kLastController)
                    mSlotOfDevice[held] = k;
                notify();
            }
        }
    }

    // The set and both tables, not the listeners; nothing onto itself.
    void copyFrom(const LocalPlayerSlots& other)
    {
        if (&other == this)
            return;
        std::memcpy(mUsedSlots, other.mUsedSlots, sizeof(mUsedSlots));
        std::memcpy(mDeviceOfSlot, other.mDeviceOfSlot, sizeof(mDeviceOfSlot));
        std::memcpy(mSlotOfDevice, other.mSlotOfDevice, sizeof(mSlotOfDevice));
    }

    // Every device's slot entry, all 255 of them.
    bool equals(const LocalPlayerSlots& other) const
    {
        return std::memcmp(mSlotOfDevice, other.mSlotOfDevice, sizeof(mSlotOfDevice)) == 0;
    }

private:
    void setUsed(uint8_t slot, bool used)
    {
        const uint8_t bit = uint8_t(1u << (slot & 7));
        if (used)
            mUsedSlots[slot >> 3] |= bit;
        else
            mUsedSlots[slot >> 3] &= uint8_t(~bit);
    }

    // A copy of the records is called, so listeners may change the list.
    void notify()
    {
        if (mListeners.empty())
            return;
        Kiv::Base::Array<Listener> round;
        if (!round.reserve(mListeners.count()))
            return;
        for (const Listener& listener : mListeners)
            round.add(listener);
        for (const Listener& listener : round)
            listener.invoke(this);
    }

    Kiv::Base::Array<Listener> mListeners;
    uint8_t mDeviceOfSlot[kTableSize];
    uint32_t mSlotOfDevice[kTableSize];
    uint8_t mUsedSlots[32];
};

// The input map's current device kind as its readers see it: 0 to 3 as
// stored, anything above as 0.
inline uint8_t readInputDeviceKind(uint32_t stored) { return stored <= 3 ? uint8_t(stored) : 0; }

} // namespace Kiv::Solvane
