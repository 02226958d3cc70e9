#pragma once
// The listener list of a client model: {object, context, function}
// records, each listed once (all three words compared), removed by moving
// the last record into the hole, and called on a copy of the list, so a
// listener may add or remove records while it runs. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>

namespace Kiv::Solvane {

class CallbackList {
public:
    using Callback = Kiv::Composite::Callable;

    // False for an empty record or one already listed.
    bool add(const Callback& callback);
    // False when it is not listed.
    bool remove(const Callback& callback);
    bool contains(const Callback& callback) const;
    uint32_t count() const { return mCallbacks.count(); }
    const Callback& at(uint32_t index) const { return mCallbacks[index]; }
    void clear() { mCallbacks.clear(); }

    // Calls every record listed when the call begins, in list order.
    void invokeAll(void* argument) const;

private:
    Kiv::Base::Array<Callback> mCallbacks;
};

} // namespace Kiv::Solvane
