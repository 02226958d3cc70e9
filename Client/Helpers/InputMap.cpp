#include "Client/Helpers/InputMap.h"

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

bool InputMap::popContext()
{
    if (mContexts.empty())
        return false;
    return mContexts.eraseAt(mContexts.count() - 1);
}

bool InputMap::removeListener(const Listener& listener)
{
    for (uint32_t i = 0; i < mListeners.count(); ++i) {
        if (mListeners[i] == listener)
            return mListeners.eraseAt(i);
    }
    return false;
}

} // namespace Kiv::Solvane
