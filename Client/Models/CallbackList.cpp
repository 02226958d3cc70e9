/*
 * Finds records by linear search with the callable's own equality; since add refuses duplicates,
 * remove can stop at the first match.
 */
#include "Client/Models/CallbackList.h"

namespace Kiv::Solvane {

bool CallbackList::add(const Callback& callback)
{
    if (callback.isEmpty() || contains(callback))
        return false;
    return mCallbacks.add(callback) != nullptr;
}

bool CallbackList::remove(const Callback& callback)
{
    for (uint32_t i = 0; i < mCallbacks.count(); ++i) {
        if (mCallbacks[i] == callback)
            return mCallbacks.removeAt(i);
    }
    return false;
}

bool CallbackList::contains(const Callback& callback) const
{
    for (const Callback& listed : mCallbacks) {
        if (listed == callback)
            return true;
    }
    return false;
}

void CallbackList::invokeAll(void* argument) const
{
    // If the copy cannot be reserved, no listener is called. A record removed by an earlier
    // callback is still called from the copy.
    Kiv::Base::Array<Callback> copy;
    if (!copy.reserve(mCallbacks.count()))
        return;
    for (const Callback& listed : mCallbacks)
        copy.add(listed);
    for (const Callback& callback : copy)
        callback.invoke(argument);
}

} // namespace Kiv::Solvane
