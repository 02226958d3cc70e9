#pragma once
// A platform module's listener list: each listener once, in registration
// order, behind the module's recursive lock. A call reaches the listeners
// over a copy of the list, so a listener may remove itself (or another) while
// it is called; one removed meanwhile is skipped. Each listener knows its
// module (its `mpModule`) so that its destructor can leave the list; when the
// list ends, that link is cleared and nobody is called.
#include "KivBase/Threads/Mutex.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kiv::Platform {

template <class Listener, class Module>
class ModuleListeners {
public:
    ModuleListeners() { mLock.init(true); }
    ~ModuleListeners()
    {
        {
            Kiv::Base::ScopedLock lock(mLock);
            for (Listener* listener : mListeners)
                listener->mpModule = nullptr;
            mListeners.clear();
        }
        mLock.destroy();
    }
    ModuleListeners(const ModuleListeners&) = delete;
    ModuleListeners& operator=(const ModuleListeners&) = delete;

    void add(Listener* listener, Module* module)
    {
        if (!listener)
            return;
        Kiv::Base::ScopedLock lock(mLock);
        if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
        listener->mpModule = module;
    }
    void remove(Listener* listener)
    {
        if (!listener)
            return;
        Kiv::Base::ScopedLock lock(mLock);
        const auto at = std::find(mListeners.begin(), mListeners.end(), listener);
        if (at == mListeners.end())
            return;
        mListeners.erase(at);
        listener->mpModule = nullptr;
        if (mListeners.empty())
            mListeners.shrink_to_fit();
    }
    uint32_t count()
    {
        Kiv::Base::ScopedLock lock(mLock);
        return uint32_t(mListeners.size());
    }
    // Calls `call(listener)` for each listener, under the lock.
    template <class Call>
    void notify(Call call)
    {
        Kiv::Base::ScopedLock lock(mLock);
        const std::vector<Listener*> listeners = mListeners;
        for (Listener* listener : listeners) {
            if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
                call(*listener);
        }
    }

private:
    Kiv::Base::Mutex mLock;
    std::vector<Listener*> mListeners;
};

} // namespace Kiv::Platform
