#include "KivBase/Components/WeakHandle.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

std::atomic<uint32_t> gNextSerial{1};

uint32_t takeSerial()
{
    uint32_t serial = gNextSerial.fetch_add(1, std::memory_order_relaxed);
    // After 2^32 targets the counter wraps; 0 stays the invalid serial.
    if (serial == kInvalidSerial)
        serial = gNextSerial.fetch_add(1, std::memory_order_relaxed);
    return serial;
}

} // namespace

WeakTarget::WeakTarget() : WeakSerial{takeSerial()} {}

WeakTarget::~WeakTarget() { resetSerial(); }

void WeakHandle::set(WeakTarget* target)
{
    mpTarget = target;
    mSerial = target ? target->serial() : kInvalidSerial;
}

Component* WeakHandle::resolve()
{
    // The target may be dead: its serial is read without touching the object.
    if (mpTarget && mSerial != kInvalidSerial && static_cast<const WeakSerial*>(mpTarget)->mSerial == mSerial)
        return mpTarget->getObject();
    reset();
    return nullptr;
}

} // namespace Kiv::Gameplay
