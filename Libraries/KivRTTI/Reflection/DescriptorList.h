#pragma once
// The list of every descriptor constructed so far, in construction order.
// A descriptor joins it when constructed and leaves it when destroyed.
#include <cstdint>

namespace Kiv::RTTI {

class DescriptorListEntry {
public:
    DescriptorListEntry(const DescriptorListEntry&) = delete;
    DescriptorListEntry& operator=(const DescriptorListEntry&) = delete;

    // Walk in construction order.
    static DescriptorListEntry* firstEntry();
    DescriptorListEntry* nextEntry() const { return mpNext; }
    static uint32_t entryCount();

    // Called with each entry as it leaves the list (tests that watch the
    // teardown order); null, the default, calls nothing.
    using RemovalObserver = void (*)(const DescriptorListEntry* entry);
    static void setRemovalObserver(RemovalObserver observer);

protected:
    DescriptorListEntry();
    ~DescriptorListEntry();

private:
    DescriptorListEntry* mpPrevious = nullptr;
    DescriptorListEntry* mpNext = nullptr;
};

} // namespace Kiv::RTTI
