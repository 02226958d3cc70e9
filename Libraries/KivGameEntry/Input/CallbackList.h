#pragma once
// An ordered list of listeners with no duplicates. Listeners are called on a
// copy of the list, so a listener may add or remove listeners while it runs.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>
#include <vector>

namespace Kiv::Input {

class CallbackList {
public:
    // Appends the callback unless an equal one is present.
    void add(const Callback& callback);
    // Removes the equal callback by moving the last one into its place.
    void remove(const Callback& callback);
    void clear();
    uint32_t count() const { return static_cast<uint32_t>(mCallbacks.size()); }
    bool isEmpty() const { return mCallbacks.empty(); }

    // Calls every listener of a copy of the list, in order.
    void callAll(const void* arg0, const void* arg1) const;

private:
    std::vector<Callback> mCallbacks;
};

} // namespace Kiv::Input
