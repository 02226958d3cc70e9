#pragma once
// A named set of bindings that is switched on and off as a whole. Two tables
// of groups keyed by binding id (table 1 runs before table 0), and the set's
// own callbacks, which run after a group's callbacks for every binding of
// the set that fires. Frame thread only.
#include "KivGameEntry/Input/BindingIdMap.h"
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>
#include <vector>

namespace Kiv::Input {

struct Binding;

constexpr uint32_t kBindingTableCount = 2;

class BindingSet {
public:
    explicit BindingSet(uint32_t id) : mId(id) {}
    BindingSet(const BindingSet&) = delete;
    BindingSet& operator=(const BindingSet&) = delete;

    uint32_t getId() const { return mId; }
    bool isActive() const { return mbActive; }
    void setActive(bool active) { mbActive = active; }

    // Appends a copy of the binding to the group of its id in table 0 or 1
    // (the group is made when missing). False for another table.
    bool addBinding(const Binding& binding, uint32_t table);
    // Appends the callback to the group of `id` in table 0 or 1 (the group
    // is made when missing). False for another table.
    bool addCallback(uint32_t id, const Callback& callback, uint32_t table);
    // A callback of the whole set.
    void addSetCallback(const Callback& callback) { mSetCallbacks.push_back(callback); }
    // Both tables lose every group and the set its callbacks; the id and the
    // active flag stay.
    void clear();

    BindingIdMap& getTable(uint32_t table) { return mTables[table]; }
    const BindingIdMap& getTable(uint32_t table) const { return mTables[table]; }
    const std::vector<Callback>& getSetCallbacks() const { return mSetCallbacks; }

private:
    uint32_t mId;
    BindingIdMap mTables[kBindingTableCount];
    std::vector<Callback> mSetCallbacks;
    bool mbActive = false;
};

} // namespace Kiv::Input
