#include "KivUIML/Core/UIMLTypeRegistry.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/TypeId.h"

#include <algorithm>
#include <cstddef>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

uint32_t typeKey(const R::ITypeInfo* type)
{
    const R::TypeId* id = type ? type->getTypeId() : nullptr;
    return id ? id->value : 0;
}

// FNV-1a of a member name without its one leading "m".
uint32_t memberKey(const char* name)
{
    if (!name)
        return 0;
    return Kiv::Base::hashFnv1a(name[0] == 'm' ? name + 1 : name);
}

} // namespace

int32_t findSortedHash(const uint32_t* hashes, uint32_t count, uint32_t key)
{
    if (!hashes || count == 0)
        return -1;
    int64_t index = int64_t((uint64_t(count) * key) >> 32);
    while (index > 0 && hashes[index] > key)
        --index;
    while (index < int64_t(count) - 1 && hashes[index] < key)
        ++index;
    return hashes[index] == key ? int32_t(index) : -1;
}

UIMLTypeRegistry& UIMLTypeRegistry::get()
{
    static UIMLTypeRegistry registry;
    return registry;
}

void UIMLTypeRegistry::registerElement(uint32_t tagHash, const R::ITypeInfo* type, ElementFactory factory,
                                       AttachHook attach, DetachHook detach)
{
    if (tagHash == 0 || findFactory(tagHash))
        return;
    if (attach)
        mAttachHooks[tagHash] = attach;
    if (detach)
        mDetachHooks[tagHash] = detach;
    const size_t at = size_t(std::lower_bound(mTagHashes.begin(), mTagHashes.end(), tagHash) - mTagHashes.begin());
    FactoryEntry entry;
    entry.mpFactory = factory;
    if (at < mTagHashes.size() && mTagHashes[at] == tagHash) {
        // An earlier registration without a factory: this one completes it.
        mFactories[at] = entry;
        mTypes[at] = type;
    } else {
        mTagHashes.insert(mTagHashes.begin() + std::ptrdiff_t(at), tagHash);
        mFactories.insert(mFactories.begin() + std::ptrdiff_t(at), entry);
        mTypes.insert(mTypes.begin() + std::ptrdiff_t(at), type);
    }
    if (!type)
        return;
    mFactoriesByType[typeKey(type)] = factory;
    auto& members = mMembers[typeKey(type)];
    members.clear();
    const R::PropertyAccessor* properties = type->getProperties();
    for (uint32_t i = 0; properties && i < type->getPropertyCount(); ++i)
        members[memberKey(properties[i].mName)] = &properties[i];
}

void UIMLTypeRegistry::registerKeyedConverter(uint32_t nameHash, Converter converter)
{
    const size_t at = size_t(std::upper_bound(mConverterHashes.begin(), mConverterHashes.end(), nameHash) -
                             mConverterHashes.begin());
    mConverterHashes.insert(mConverterHashes.begin() + std::ptrdiff_t(at), nameHash);
    mConverters.insert(mConverters.begin() + std::ptrdiff_t(at), converter);
}

const FactoryEntry* UIMLTypeRegistry::findFactory(uint32_t tagHash) const
{
    const int32_t index = findSortedHash(mTagHashes.data(), uint32_t(mTagHashes.size()), tagHash);
    if (index < 0 || !mFactories[size_t(index)].mpFactory)
        return nullptr;
    return &mFactories[size_t(index)];
}

const R::ITypeInfo* UIMLTypeRegistry::findType(uint32_t tagHash) const
{
    const int32_t index = findSortedHash(mTagHashes.data(), uint32_t(mTagHashes.size()), tagHash);
    return index < 0 ? nullptr : mTypes[size_t(index)];
}

AttachHook UIMLTypeRegistry::findAttachHook(uint32_t tagHash) const
{
    const auto found = mAttachHooks.find(tagHash);
    return found == mAttachHooks.end() ? nullptr : found->second;
}

DetachHook UIMLTypeRegistry::findDetachHook(uint32_t tagHash) const
{
    const auto found = mDetachHooks.find(tagHash);
    return found == mDetachHooks.end() ? nullptr : found->second;
}

ElementFactory UIMLTypeRegistry::findFactoryForType(const R::ITypeInfo* type) const
{
    const auto found = mFactoriesByType.find(typeKey(type));
    return found == mFactoriesByType.end() ? nullptr : found->second;
}

const R::PropertyAccessor* UIMLTypeRegistry::findMember(const R::ITypeInfo* type, uint32_t key) const
{
    const auto table = mMembers.find(typeKey(type));
    if (table == mMembers.end())
        return nullptr;
    const auto found = table->second.find(key);
    return found == table->second.end() ? nullptr : found->second;
}

std::vector<Converter> UIMLTypeRegistry::findConverters(uint32_t nameHash) const
{
    const auto range = std::equal_range(mConverterHashes.begin(), mConverterHashes.end(), nameHash);
    std::vector<Converter> found;
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(mConverters[size_t(it - mConverterHashes.begin())]);
    return found;
}

void UIMLTypeRegistry::clear()
{
    mTagHashes.clear();
    mFactories.clear();
    mTypes.clear();
    mAttachHooks.clear();
    mDetachHooks.clear();
    mFactoriesByType.clear();
    mMembers.clear();
    mConverterHashes.clear();
    mConverters.clear();
}

void registerElementType(uint32_t tagHash, const R::ITypeInfo* type, ElementFactory factory, AttachHook attach,
                         DetachHook detach)
{
    UIMLTypeRegistry::get().registerElement(tagHash, type, factory, attach, detach);
}

void registerConverter(uint32_t nameHash, Converter converter)
{
    UIMLTypeRegistry::get().registerKeyedConverter(nameHash, converter);
}

} // namespace Kiv::UI
