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

bool DefinitionPool::appendToEarlierList(const char* name, void* list, const Kiv::RTTI::TypeInfo* type)
{
    // Only a list (a null-terminated array of pointers to records) adds up.
    const Kiv::RTTI::TypeInfo* element = type->kind() == Kiv::RTTI::kTypePointer ? type->pointee() : nullptr;
    if (!element || element->kind() != Kiv::RTTI::kTypePointer)
        return false;
    const uint32_t index = mRegistry.find(Kiv::Base::hashFnv1a(name));
    auto* earlier = static_cast<Value*>(mRegistry.value(index));
    if (!earlier || earlier->type != type)
        return false;
    const auto count = [](const void* entries) {
        uint32_t n = 0;
        for (const auto* entry = static_cast<void* const*>(entries); entry && *entry; ++entry)
            ++n;
        return n;
    };
    const uint32_t first = count(earlier->object);
    const uint32_t second = count(list);
    auto* merged = static_cast<void**>(allocate((first + second + 1) * uint32_t(sizeof(void*)), alignof(void*)));
    if (!merged) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition pool has no room to add %u entries to the list %s", second, name);
        return true;
    }
    if (first)
        std::memcpy(merged, earlier->object, first * sizeof(void*));
    if (second)
        std::memcpy(merged + first, list, second * sizeof(void*));
    merged[first + second] = nullptr;
    earlier->object = merged;
    noteChange();
    return true;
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

} // namespace Kiv::Gameplay
