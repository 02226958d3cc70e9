/*
 * Keeps listeners unique and calls them over a copy, so that a listener may add or remove entries,
 * itself included, during callAll. One removed midway is still called in that round.
 */
#include "KivGameEntry/Input/CallbackList.h"

#include <cstddef>

namespace Kiv::Input {

void CallbackList::add(const Callback& callback) {
    for (const Callback& present : mCallbacks) {
        if (present == callback) {
            return;
        }
    }
    mCallbacks.push_back(callback);
}

void CallbackList::remove(const Callback& callback) {
    for (std::size_t i = 0; i < mCallbacks.size(); ++i) {
        if (mCallbacks[i] == callback) {
            // The last entry fills the gap, so the calling order can change: A, B, C without A
            // becomes C, B.
            mCallbacks[i] = mCallbacks.back();
            mCallbacks.pop_back();
            return;
        }
    }
}

void CallbackList::clear() {
    mCallbacks.clear();
    mCallbacks.shrink_to_fit();
}

void CallbackList::callAll(const void* arg0, const void* arg1) const {
    if (mCallbacks.empty()) {
        return;
    }
    const std::vector<Callback> copy = mCallbacks;
    for (const Callback& callback : copy) {
        if (callback.mpFunction != nullptr) {
            callback.mpFunction(&callback, arg0, arg1);
        }
    }
}

} // namespace Kiv::Input
