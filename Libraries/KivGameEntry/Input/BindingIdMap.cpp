/*
 * Keeps ids and groups in two parallel vectors, where an index means the same entry in both.
 * Lookup and insertion share lowerBound, which is what keeps the ids ascending and unique.
 */
#include "KivGameEntry/Input/BindingIdMap.h"

#include <algorithm>
#include <cstddef>

namespace Kiv::Input {

namespace {

// Arrays grow to the larger of twice their capacity and one more element.
template <typename T>
void reserveForOneMore(std::vector<T>& array) {
    if (array.size() == array.capacity()) {
        array.reserve(std::max<std::size_t>(array.capacity() * 2, array.size() + 1));
    }
}

} // namespace

uint32_t BindingIdMap::lowerBound(uint32_t id) const {
    const uint32_t n = count();
    if (n == 0) {
        return 0;
    }
    // The product is formed in 64 bits and is below n after the shift, so the guess is a valid
    // index: with n = 4 and id 0x80000000 it is 2.
    uint32_t index = static_cast<uint32_t>((static_cast<uint64_t>(n) * id) >> 32);
    while (index > 0 && mIds[index] > id) {
        --index;
    }
    while (index < n && mIds[index] < id) {
        ++index;
    }
    return index;
}

BindingGroup* BindingIdMap::find(uint32_t id) {
    const uint32_t index = lowerBound(id);
    return index < count() && mIds[index] == id ? &mGroups[index] : nullptr;
}

BindingGroup& BindingIdMap::findOrInsert(uint32_t id) {
    const uint32_t index = lowerBound(id);
    if (index < count() && mIds[index] == id) {
        return mGroups[index];
    }
    // Both arrays get their room before either changes size, so a failed allocation here cannot
    // leave an id without its group.
    reserveForOneMore(mIds);
    reserveForOneMore(mGroups);
    mIds.insert(mIds.begin() + index, id);
    return *mGroups.insert(mGroups.begin() + index, BindingGroup{});
}

void BindingIdMap::clear() {
    mIds.clear();
    mGroups.clear();
}

} // namespace Kiv::Input
