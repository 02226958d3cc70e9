#pragma once
// A sorted map from binding id to group: ids in ascending order with a
// parallel array of groups. Lookups start at the position the id would have
// if ids were spread evenly over 32 bits and walk from there.
#include "KivGameEntry/Input/BindingGroup.h"

#include <cstdint>
#include <vector>

namespace Kiv::Input {

class BindingIdMap {
public:
    uint32_t count() const { return static_cast<uint32_t>(mIds.size()); }
    uint32_t idAt(uint32_t index) const { return mIds[index]; }
    BindingGroup& groupAt(uint32_t index) { return mGroups[index]; }
    const BindingGroup& groupAt(uint32_t index) const { return mGroups[index]; }

    // Null when the id has no group.
    BindingGroup* find(uint32_t id);
    // The id's group, inserted empty at its place when missing. Groups move
    // when one is inserted.
    BindingGroup& findOrInsert(uint32_t id);
    // Frees every group's arrays; no ids are left.
    void clear();

private:
    // The first position whose id is not smaller than `id`.
    uint32_t lowerBound(uint32_t id) const;

    std::vector<uint32_t> mIds;
    std::vector<BindingGroup> mGroups;
};

} // namespace Kiv::Input
