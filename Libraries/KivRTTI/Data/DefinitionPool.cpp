#include "KivRTTI/Data/DefinitionPool.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

std::atomic<uint32_t> gChangeCount{0};

void noteChange() { gChangeCount.fetch_add(1, std::memory_order_relaxed); }

// The entries of the list at `at` before its null entry, or -1 when it has
// none inside `bytes`.
int64_t listLength(const uint8_t* at, uint64_t bytes)
{
    for (uint64_t i = 0; (i + 1) * sizeof(void*) <= bytes; ++i) {
        void* entry;
        std::memcpy(&entry, at + i * sizeof(void*), sizeof entry);
        if (!entry)
            return int64_t(i);
    }
    return -1;
}

} // namespace

uint32_t DefinitionPool::changeCount() { return gChangeCount.load(std::memory_order_relaxed); }

DefinitionPool::DefinitionPool()
    : mRegistry(sizeof(Value))
{
}

void DefinitionPool::init(uint32_t size, void* memory)
{
    mUsed = 0;
    mpData = static_cast<uint8_t*>(memory);
    mCapacity = size & 0x7fffffffu;
    mRegistry.clear();
    noteChange();
}

void* DefinitionPool::allocate(uint32_t size, uint32_t alignment)
{
    if (!mpData)
        return nullptr;
    if (alignment == 0)
        alignment = 1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(mpData) + mUsed;
    const uintptr_t misalignment = address % alignment;
    if (misalignment == 0) {
        if (uint64_t(mUsed) + size > mCapacity)
            return nullptr;
        mUsed += size;
        return mpData + (address - reinterpret_cast<uintptr_t>(mpData));
    }
    const uint64_t needed = uint64_t(mUsed) + size + alignment - 1;
    if (needed > mCapacity)
        return nullptr;
    const uint32_t start = mUsed + uint32_t(alignment - misalignment);
    mUsed = uint32_t(needed);
    return mpData + start;
}

void DefinitionPool::clear()
{
    mUsed = 0;
    mRegistry.clear();
    noteChange();
}

uint32_t DefinitionPool::registerSymbol(const char* name, void* object, const Kiv::RTTI::TypeInfo* type)
{
    return registerSymbolHash(Kiv::Base::hashFnv1a(name), object, type);
}

uint32_t DefinitionPool::registerSymbolHash(uint32_t nameHash, void* object, const Kiv::RTTI::TypeInfo* type)
{
    const Value value{object, type};
    const uint32_t index = mRegistry.append(&value);
    if (index == kNoIndex)
        return kNoIndex;
    Kiv::Base::HashPair* pair = mRegistry.insertNew(nameHash);
    if (!pair) {
        mRegistry.release(index);
        return kNoIndex;
    }
    pair->index = index;
    noteChange();
    return index;
}

void* DefinitionPool::findByName(const char* name, const Kiv::RTTI::TypeInfo** outType) const
{
    return find(Kiv::Base::hashFnv1a(name), outType);
}

void* DefinitionPool::find(uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType) const
{
    const uint32_t index = mRegistry.find(nameHash);
    const auto* value = static_cast<const Value*>(mRegistry.value(index));
    if (!value)
        return nullptr;
    if (outType)
        *outType = value->type;
    return value->object;
}

const Kiv::RTTI::TypeInfo* DefinitionPool::typeOf(const void* object) const
{
    if (!object)
        return nullptr;
    for (uint32_t i = 0; i < mRegistry.valueCount(); ++i) {
        const auto* value = static_cast<const Value*>(mRegistry.value(i));
        if (value && value->object == object)
            return value->type;
    }
    return nullptr;
}

bool DefinitionPool::gatherList(uint32_t nameHash, const Kiv::RTTI::TypeInfo* type, const uint8_t* more,
                                uint64_t moreBytes)
{
    const uint32_t index = mRegistry.find(nameHash);
    auto* value = static_cast<Value*>(mRegistry.value(index));
    if (!value || value->type != type || !value->object)
        return false;
    const auto* earlier = static_cast<const uint8_t*>(value->object);
    // Only a list that lies in the pool's memory is walked.
    if (earlier < mpData || earlier >= mpData + mCapacity)
        return false;
    const int64_t earlierCount = listLength(earlier, mCapacity - uint64_t(earlier - mpData));
    const int64_t moreCount = listLength(more, moreBytes);
    if (earlierCount < 0 || moreCount < 0)
        return false;
    const uint64_t bytes = uint64_t(earlierCount + moreCount + 1) * sizeof(void*);
    auto* gathered = bytes <= 0xffffffffu ? static_cast<uint8_t*>(allocate(uint32_t(bytes), 8)) : nullptr;
    if (!gathered) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition pool has no room to add %lld entries to the list %08x",
                static_cast<long long>(moreCount), nameHash);
        return false;
    }
    std::memcpy(gathered, earlier, size_t(earlierCount) * sizeof(void*));
    std::memcpy(gathered + earlierCount * sizeof(void*), more, size_t(moreCount + 1) * sizeof(void*));
    value->object = gathered;
    noteChange();
    return true;
}

} // namespace Kiv::Gameplay
