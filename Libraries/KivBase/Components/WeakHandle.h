#pragma once
// Weak references: a target carries a serial from a process-wide counter and
// resets it to 0 when it dies; a handle remembers the target and the serial
// and resolves only while they still agree.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;

constexpr uint32_t kInvalidSerial = 0;

// The serial, in a plain base apart from the virtual interface: a handle
// reads it after its target has died.
struct WeakSerial {
    uint32_t mSerial;
};

// Secondary base of the component classes that can be referred to weakly.
class WeakTarget : private WeakSerial {
public:
    WeakTarget();
    virtual ~WeakTarget();
    WeakTarget(const WeakTarget&) = delete;
    WeakTarget& operator=(const WeakTarget&) = delete;

    virtual const Component* getObject() const = 0;
    virtual Component* getObject() = 0;

    uint32_t serial() const { return mSerial; }
    // Writes the invalid serial; every handle to the target stops resolving.
    // The write is volatile: done by the destructor, it must outlive the
    // object, and a plain store to a dying object may be dropped.
    void resetSerial() { *static_cast<volatile uint32_t*>(&mSerial) = kInvalidSerial; }

private:
    friend class WeakHandle;
};

class WeakHandle {
public:
    WeakHandle() = default;
    // {target, its current serial}, or {null, 0} for no target.
    explicit WeakHandle(WeakTarget* target) { set(target); }

    void set(WeakTarget* target);
    void reset()
    {
        mpTarget = nullptr;
        mSerial = kInvalidSerial;
    }
    // The target's object while the serials agree; otherwise resets the
    // handle and answers null.
    Component* resolve();

    WeakTarget* target() const { return mpTarget; }
    uint32_t serial() const { return mSerial; }

private:
    WeakTarget* mpTarget = nullptr;
    uint32_t mSerial = kInvalidSerial;
};

} // namespace Kiv::Gameplay
