#include "Client/Helpers/InputMap.h"

#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Log/Log.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

InputMap* gpInputMap = nullptr;

} // namespace

InputMap* InputMap::create()
{
    if (!gpInputMap)
        gpInputMap = new InputMap();
    return gpInputMap;
}

void InputMap::destroy()
{
    delete gpInputMap;
    gpInputMap = nullptr;
}

InputMap* InputMap::get() { return gpInputMap; }

bool InputMap::applyAssignment(const LocalPlayerSlots& assignment)
{
    if (mAssignment.equals(assignment))
        return false;
    mAssignment.copyFrom(assignment);
    // A copy of the records is called, so listeners may change the list.
    Kiv::Base::Array<Listener> round;
    if (round.reserve(mListeners.count())) {
        for (const Listener& listener : mListeners)
            round.add(listener);
    }
    for (const Listener& listener : round)
        listener.invoke(this);
    return true;
}

bool InputMap::pushContext(uint8_t device)
{
    const uint8_t context = device == kSlotZeroAlias ? 0 : device;
    if (mContextCount > 0 && topInputContext() == context)
        return false;
    if (mContextCount == kContextCapacity) {
        std::string contexts;
        for (uint32_t i = 0; i < mContextCount; ++i) {
            const uint32_t at = (mContextHead + kContextCapacity - mContextCount + i) % kContextCapacity;
            contexts += std::to_string(unsigned(mContexts[at]));
            contexts += i + 1 < mContextCount ? "," : "";
        }
        KIV_LOG(Kiv::Base::kLogError, "[InputMap] Input context overflow. Contexts: %s", contexts.c_str());
        return false;
    }
    mContexts[mContextHead] = context;
    mContextHead = (mContextHead + 1) % kContextCapacity;
    ++mContextCount;
    return true;
}

bool InputMap::popContext()
{
    if (mContextCount == 0)
        return false;
    mContextHead = (mContextHead + kContextCapacity - 1) % kContextCapacity;
    --mContextCount;
    return true;
}

uint8_t InputMap::topInputContext() const
{
    if (mContextCount == 0)
        return kNoContext;
    return mContexts[(mContextHead + kContextCapacity - 1) % kContextCapacity];
}

void InputMap::clearContexts()
{
    mContextHead = 0;
    mContextCount = 0;
    announceContext();
}

void InputMap::setLocalCoopInput(bool on)
{
    mbLocalCoopInput = on;
    announceContext();
}

void InputMap::announceContext()
{
    const uint8_t top = topInputContext();
    Kiv::Base::Array<ContextRecord> round;
    if (round.reserve(mContextListeners.count())) {
        for (const ContextRecord& record : mContextListeners)
            round.add(record);
    }
    for (const ContextRecord& record : round)
        record.mpFunction(record.mpOwner, top);
}

bool InputMap::addContextListener(void* owner, ContextListener listener)
{
    if (!listener)
        return false;
    for (const ContextRecord& record : mContextListeners) {
        if (record.mpOwner == owner && record.mpFunction == listener)
            return false;
    }
    return mContextListeners.add(ContextRecord{owner, listener}) != nullptr;
}

bool InputMap::removeContextListener(void* owner, ContextListener listener)
{
    for (uint32_t i = 0; i < mContextListeners.count(); ++i) {
        if (mContextListeners[i].mpOwner == owner && mContextListeners[i].mpFunction == listener)
            return mContextListeners.removeAt(i);
    }
    return false;
}

bool InputMap::addInputListener(uint32_t list, const InputListener& listener)
{
    if (list >= kListCount || !listener.mpFunction)
        return false;
    for (const InputListener& present : mInputs[list]) {
        if (present == listener)
            return false;
    }
    return mInputs[list].add(listener) != nullptr;
}

bool InputMap::removeInputListener(uint32_t list, const InputListener& listener)
{
    if (list >= kListCount)
        return false;
    Kiv::Base::Array<InputListener>& listeners = mInputs[list];
    for (uint32_t i = 0; i < listeners.count(); ++i) {
        if (listeners[i] == listener)
            return listeners.removeAt(i);
    }
    return false;
}

const InputMap::InputListener* InputMap::inputListenerAt(uint32_t list, uint32_t index) const
{
    return list < kListCount && index < mInputs[list].count() ? &mInputs[list][index] : nullptr;
}

void InputMap::notify(uint32_t list, int32_t value)
{
    if (list >= kListCount)
        return;
    Kiv::Base::Array<InputListener> round;
    if (round.reserve(mInputs[list].count())) {
        for (const InputListener& listener : mInputs[list])
            round.add(listener);
    }
    for (const InputListener& listener : round)
        listener.mpFunction(listener.mpOwner, value);
}

std::string InputMap::releasedNotificationName(uint32_t button, uint32_t pad)
{
    static const char* const kButtons[kPadButtonCount] = {
        "GamepadStickLeftClick_%d_released", "GamepadStickRightClick_%d_released",
        "GamepadBumperLeft_%d_released",     "GamepadTriggerLeft_%d_released",
        "GamepadBumperRight_%d_released",    "GamepadTriggerRight_%d_released",
        "Gamepad_FaceX__%d_released",        "Gamepad_FaceY__%d_released",
        "Gamepad_FaceB__%d_released",        "Gamepad_FaceA__%d_released",
        "GamepadButtonOptionLeft_%d_released", "GamepadButtonOptionRight_%d_released",
        "GamepadDpadLeft_%d_released",       "GamepadDpadTop_%d_released",
        "GamepadDpadRight_%d_released",      "GamepadDpadBottom_%d_released",
    };
    if (button >= kPadButtonCount || pad >= kGamepadCount)
        return std::string();
    char name[64];
    std::snprintf(name, sizeof(name), kButtons[button], int(pad));
    return name;
}

bool InputMap::removeListener(const Listener& listener)
{
    for (uint32_t i = 0; i < mListeners.count(); ++i) {
        if (mListeners[i] == listener)
            return mListeners.eraseAt(i);
    }
    return false;
}

void InputMap::enterSplashInput()
{
    if (ClientSettings::mouseLock())
        mbMouseLocked = false;
    mbSplashInput = true;
}

void InputMap::leaveSplashInput()
{
    mbMouseLocked = ClientSettings::mouseLock();
    mbSplashInput = false;
}

} // namespace Kiv::Solvane
