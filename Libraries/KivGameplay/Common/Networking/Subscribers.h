#pragma once
// A small list of (function, context) subscribers told one value. Each
// notification walks a copy of the list, so a subscriber may add or remove
// entries, itself included, while it is called. Frame thread only.
#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::Gameplay {

template <typename Value>
class SubscriberList {
public:
    using Function = void (*)(void* context, Value value);

    void add(Function function, void* context)
    {
        if (function && std::find(mEntries.begin(), mEntries.end(), Entry{function, context}) == mEntries.end())
            mEntries.push_back({function, context});
    }
    void remove(Function function, void* context)
    {
        std::erase(mEntries, Entry{function, context});
    }
    void notify(Value value) const
    {
        const std::vector<Entry> copy = mEntries;
        for (const Entry& entry : copy)
            entry.first(entry.second, value);
    }

private:
    using Entry = std::pair<Function, void*>;
    std::vector<Entry> mEntries;
};

} // namespace Kiv::Gameplay
