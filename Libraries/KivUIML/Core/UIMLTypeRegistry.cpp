/*
 * Keeps the lookup tables that turn hashed markup names and reflected types into factories, style
 * hooks, converters and property accessors. Registration fills the tables of one shared instance,
 * and the lookups then search them by 32-bit key. A tag counts as registered once its entry holds
 * a factory; findFactory decides this for registration and for lookup by tag alike. Keyed
 * converters lie in two parallel arrays that must change together.
 */
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/TypeId.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

// A null type and a type without an id both give 0, so callers that must tell null apart test the
// pointer first.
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
    // Only one m is dropped, so mWidth and Width share a key, while mmWidth is hashed as mWidth.
    return Kiv::Base::hashFnv1a(name[0] == 'm' ? name + 1 : name);
}

void* allocateElement(size_t bytes) { return ::operator new(bytes, std::nothrow); }

} // namespace

// createElement reads this pointer on every call, so a replacement also takes effect for factories
// registered before it.
ElementAllocator gElementAllocator = &allocateElement;

// Finds a key in an ascending array by guessing its place from its value, which suits hashes
// because they spread over the whole 32-bit range. A poor guess only costs a longer walk.
int32_t findSortedHash(const uint32_t* hashes, uint32_t count, uint32_t key)
{
    if (!hashes || count == 0)
        return -1;
    // Scales the key to an index from 0 to count - 1, in 64 bits so the product cannot overflow.
    // With 4 hashes, key 0x90000000 gives 0x240000000 >> 32 = 2, where the walk begins.
    int64_t index = int64_t((uint64_t(count) * key) >> 32);
    while (index > 0 && hashes[index] > key)
        --index;
    // Stops at the last element, so the final comparison stays in the array even for a key above
    // every hash.
    while (index < int64_t(count) - 1 && hashes[index] < key)
        ++index;
    return hashes[index] == key ? int32_t(index) : -1;
}

UIMLTypeRegistry& UIMLTypeRegistry::get()
{
    // Built on the first call, so registrations made from static initialisers work in whatever
    // order those run.
    static UIMLTypeRegistry registry;
    return registry;
}

void UIMLTypeRegistry::registerElement(uint32_t tagHash, const R::ITypeInfo* type, ElementFactory factory,
                                       AttachHook styleReader, DetachHook styleRemover)
{
    if (tagHash == 0 || findFactory(tagHash))
        return;
    // A null hook leaves in place what an earlier call stored for the tag.
    if (styleReader)
        mStyleReaders.at(tagHash) = styleReader;
    if (styleRemover)
        mStyleRemovers.at(tagHash) = styleRemover;
    FactoryEntry entry;
    entry.mpFactory = factory;
    // An earlier registration without a factory is completed by this one.
    mElementTypes.at(tagHash) = type;
    mCreators.at(tagHash) = entry;
    if (!type)
        return;
    // By type the last registration stands: a second tag for the same type replaces this entry,
    // while each tag keeps its own.
    mCreatorsByType.at(typeKey(type)) = entry;
    buildMemberIndex(type);
}

bool UIMLTypeRegistry::registerStyleHooks(uint32_t tagHash, AttachHook styleReader, DetachHook styleRemover)
{
    // Everything is tested before the first write, so the tag gets both hooks or neither.
    if (tagHash == 0 || !styleReader || !styleRemover || !findFactory(tagHash) || styleReaderForTag(tagHash) ||
        styleRemoverForTag(tagHash))
        return false;
    mStyleReaders.at(tagHash) = styleReader;
    mStyleRemovers.at(tagHash) = styleRemover;
    return true;
}

void UIMLTypeRegistry::buildMemberIndex(const R::ITypeInfo* type)
{
    if (!type)
        return;
    // Built aside and moved in whole, so no key of an earlier index lingers. The table points into
    // the type's own property records, which must stay in place as long as the index is used.
    SortedKeyMap<const R::PropertyAccessor*> index;
    const R::PropertyAccessor* records = type->getProperties();
    for (uint32_t i = 0; records && i < type->getPropertyCount(); ++i)
        index.at(memberKey(records[i].mName)) = &records[i];
    mProperties.at(typeKey(type)) = std::move(index);
}

void UIMLTypeRegistry::registerConverter(const R::ITypeInfo* source, const R::ITypeInfo* destination,
                                         Converter convert, TextSetter setFromText)
{
    if (!source || !destination || !convert)
        return;
    mConverters.at(typeKey(source)).at(typeKey(destination)) = ConverterEntry{convert, setFromText};
    // Raised for a replaced pair as well, since values converted by the old entry are then out of
    // date.
    ++mConverterRevision;
}

void UIMLTypeRegistry::registerKeyedConverter(uint32_t nameHash, Converter converter)
{
    const size_t at = size_t(std::lower_bound(mKeyedConverterHashes.begin(), mKeyedConverterHashes.end(), nameHash) -
                             mKeyedConverterHashes.begin());
    // The position lies before any equal hash, so adding 9 to {5, 9} inserts at 1, ahead of the
    // older 9. Both arrays use the same position, or hashes and converters would no longer pair
    // up.
    mKeyedConverterHashes.insert(mKeyedConverterHashes.begin() + std::ptrdiff_t(at), nameHash);
    mKeyedConverters.insert(mKeyedConverters.begin() + std::ptrdiff_t(at), converter);
}

const FactoryEntry* UIMLTypeRegistry::findFactory(uint32_t tagHash) const
{
    const FactoryEntry* entry = mCreators.find(tagHash);
    return entry && entry->mpFactory ? entry : nullptr;
}

const FactoryEntry* UIMLTypeRegistry::creatorForTag(uint32_t tagHash) const
{
    if (const FactoryEntry* entry = findFactory(tagHash))
        return entry;
    // Asks findFactory and not itself, so an unregistered Empty tag ends in null instead of
    // endless recursion.
    return findFactory(kEmptyTag);
}

const R::ITypeInfo* UIMLTypeRegistry::findType(uint32_t tagHash) const
{
    const R::ITypeInfo* const* type = mElementTypes.find(tagHash);
    return type ? *type : nullptr;
}

AttachHook UIMLTypeRegistry::styleReaderForTag(uint32_t tagHash) const
{
    const AttachHook* hook = mStyleReaders.find(tagHash);
    return hook ? *hook : nullptr;
}

DetachHook UIMLTypeRegistry::styleRemoverForTag(uint32_t tagHash) const
{
    const DetachHook* hook = mStyleRemovers.find(tagHash);
    return hook ? *hook : nullptr;
}

ElementFactory UIMLTypeRegistry::findFactoryForType(const R::ITypeInfo* type) const
{
    const FactoryEntry* entry = type ? mCreatorsByType.find(typeKey(type)) : nullptr;
    return entry ? entry->mpFactory : nullptr;
}

const FactoryEntry* UIMLTypeRegistry::creatorForType(const R::ITypeInfo* type) const
{
    const FactoryEntry* entry = type ? mCreatorsByType.find(typeKey(type)) : nullptr;
    if (entry && entry->mpFactory)
        return entry;
    return findFactory(kEmptyTag);
}

const R::PropertyAccessor* UIMLTypeRegistry::findProperty(const R::ITypeInfo* type, uint32_t key) const
{
    if (!type)
        return nullptr;
    const SortedKeyMap<const R::PropertyAccessor*>* table = mProperties.find(typeKey(type));
    if (!table)
        return nullptr;
    const R::PropertyAccessor* const* found = table->find(key);
    return found ? *found : nullptr;
}

std::vector<Converter> UIMLTypeRegistry::findConverters(uint32_t nameHash) const
{
    const auto range = std::equal_range(mKeyedConverterHashes.begin(), mKeyedConverterHashes.end(), nameHash);
    std::vector<Converter> found;
    // Positions in the hash array serve as positions in the converter array.
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(mKeyedConverters[size_t(it - mKeyedConverterHashes.begin())]);
    return found;
}

Converter UIMLTypeRegistry::findKeyedConverter(uint32_t nameHash) const
{
    const auto first = std::lower_bound(mKeyedConverterHashes.begin(), mKeyedConverterHashes.end(), nameHash);
    if (first == mKeyedConverterHashes.end() || *first != nameHash)
        return nullptr;
    return mKeyedConverters[size_t(first - mKeyedConverterHashes.begin())];
}

const ConverterEntry* UIMLTypeRegistry::findConverter(uint32_t sourceTypeKey, uint32_t destinationTypeKey) const
{
    const SortedKeyMap<ConverterEntry>* table = mConverters.find(sourceTypeKey);
    return table ? table->find(destinationTypeKey) : nullptr;
}

const ConverterEntry* UIMLTypeRegistry::findConverter(const R::ITypeInfo* source,
                                                      const R::ITypeInfo* destination) const
{
    // Without this test a null would become key 0 and could match a type that has no id.
    if (!source || !destination)
        return nullptr;
    return findConverter(typeKey(source), typeKey(destination));
}

uint32_t UIMLTypeRegistry::converterCount() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < mConverters.size(); ++i)
        count += mConverters.valueAt(i).size();
    return count;
}

void UIMLTypeRegistry::clear()
{
    mElementTypes.clear();
    mCreators.clear();
    mStyleReaders.clear();
    mStyleRemovers.clear();
    mKeyedConverterHashes.clear();
    mKeyedConverters.clear();
    mCreatorsByType.clear();
    mConverters.clear();
    mProperties.clear();
    // Goes on counting instead of returning to 1, so a number remembered from before the clear
    // does not match the refilled table.
    ++mConverterRevision;
}

void registerElementType(uint32_t tagHash, const R::ITypeInfo* type, ElementFactory factory, AttachHook styleReader,
                         DetachHook styleRemover)
{
    UIMLTypeRegistry::get().registerElement(tagHash, type, factory, styleReader, styleRemover);
}

void registerKeyedConverter(uint32_t nameHash, Converter converter)
{
    UIMLTypeRegistry::get().registerKeyedConverter(nameHash, converter);
}

void buildMemberIndex(const R::ITypeInfo* type) { UIMLTypeRegistry::get().buildMemberIndex(type); }

} // namespace Kiv::UI
