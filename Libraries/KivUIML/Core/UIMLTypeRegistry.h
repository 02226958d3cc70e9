#pragma once
// The markup element type registry: per tag (FNV-1a of the element class
// name without "Element") the class's type record, its factory entry and the
// optional attach and detach hooks; per type (the djb2 key of its registered
// name) its factory and its members by the FNV-1a of their names without the
// leading "m"; and the application's converters by the FNV-1a of their
// names. Tables are sorted by hash and searched from an interpolated start.
// Filled at start-up on the frame thread and read there.
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::UI {

class BaseElement;
struct FactoryEntry;

// Called with the entry it was registered in and an out flag (set when the
// element was created); returns a new element owned by the caller.
using ElementFactory = BaseElement* (*)(const FactoryEntry& entry, bool* created);
// A markup element entry recorded by the document manager for its owner
// (false refuses it), and its removal by name.
using AttachHook = bool (*)(void* owner, BaseElement* entry);
using DetachHook = void (*)(void* owner, const char* name);
// (source type, source value, target type, target) -> true when the target
// was written.
using Converter = bool (*)(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                           const Kiv::RTTI::ITypeInfo* targetType, void* target);

// Two words of creation context, passed through to the factory unread.
struct FactoryEntry {
    uintptr_t mContext[2] = {0, 0};
    ElementFactory mpFactory = nullptr;
};

// Index of `key` in an ascending hash array, or -1: the walk starts at
// count * key / 2^32, goes down while the hash there is greater, then up
// while it is smaller.
int32_t findSortedHash(const uint32_t* hashes, uint32_t count, uint32_t key);

class UIMLTypeRegistry {
public:
    // The process-wide registry.
    static UIMLTypeRegistry& get();

    // Nothing for tag 0 or a tag that has a factory already (the first
    // registration wins); otherwise records the hooks that are given, the
    // type, the factory under the tag and under the type key, and the type's
    // member index.
    void registerElement(uint32_t tagHash, const Kiv::RTTI::ITypeInfo* type, ElementFactory factory,
                         AttachHook attach, DetachHook detach);
    // Inserts at the sorted place of the hash, after entries of equal hash.
    void registerKeyedConverter(uint32_t nameHash, Converter converter);

    // The entry of the tag, or null.
    const FactoryEntry* findFactory(uint32_t tagHash) const;
    const Kiv::RTTI::ITypeInfo* findType(uint32_t tagHash) const;
    AttachHook findAttachHook(uint32_t tagHash) const;
    DetachHook findDetachHook(uint32_t tagHash) const;
    // The factory registered for the type, or null.
    ElementFactory findFactoryForType(const Kiv::RTTI::ITypeInfo* type) const;
    // The member of the type by the FNV-1a of its name without "m", or null.
    const Kiv::RTTI::PropertyAccessor* findMember(const Kiv::RTTI::ITypeInfo* type, uint32_t memberKey) const;
    // The converters of the name in table order; empty when none.
    std::vector<Converter> findConverters(uint32_t nameHash) const;

    uint32_t tagCount() const { return uint32_t(mTagHashes.size()); }
    const std::vector<uint32_t>& tagHashes() const { return mTagHashes; }
    const std::vector<uint32_t>& converterHashes() const { return mConverterHashes; }

    // Empties every table (tests and the end of the process).
    void clear();

private:
    std::vector<uint32_t> mTagHashes;
    std::vector<FactoryEntry> mFactories;
    std::vector<const Kiv::RTTI::ITypeInfo*> mTypes;
    std::map<uint32_t, AttachHook> mAttachHooks;
    std::map<uint32_t, DetachHook> mDetachHooks;
    std::map<uint32_t, ElementFactory> mFactoriesByType;
    std::map<uint32_t, std::map<uint32_t, const Kiv::RTTI::PropertyAccessor*>> mMembers;
    std::vector<uint32_t> mConverterHashes;
    std::vector<Converter> mConverters;
};

// The registration calls of the element types and converters.
void registerElementType(uint32_t tagHash, const Kiv::RTTI::ITypeInfo* type, ElementFactory factory,
                         AttachHook attach = nullptr, DetachHook detach = nullptr);
void registerConverter(uint32_t nameHash, Converter converter);

// The factory of class T: zeroed storage, then T's default constructor.
template <class T>
BaseElement* createElement(const FactoryEntry&, bool* created)
{
    void* storage = ::operator new(sizeof(T));
    std::memset(storage, 0, sizeof(T));
    T* element = new (storage) T();
    if (created)
        *created = true;
    return element;
}

// One instance per element class, with the class's type record.
template <class T>
void registerElementType(uint32_t tagHash, AttachHook attach = nullptr, DetachHook detach = nullptr)
{
    registerElementType(tagHash, Kiv::RTTI::typeOf<T>(), &createElement<T>, attach, detach);
}

} // namespace Kiv::UI
