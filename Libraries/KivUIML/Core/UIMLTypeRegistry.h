#pragma once
// The markup element type registry. Its tables, sorted key maps (the keyed
// converters two sorted arrays, since their names repeat):
//   element types  tag key (FNV-1a of the tag)        -> the class's type
//   creators       tag key                            -> its factory entry
//   style readers  tag key                            -> hook (controls only)
//   style removers tag key                            -> hook (controls only)
//   keyed converters  FNV-1a of a converter's name    -> the application's
//                  converters; several may share a name, the newest first
//   creators by type  type key (djb2 of the type name) -> factory entry
//   converters     source type key -> destination type key -> entry
//   properties     type key -> member key -> accessor, where a member key is
//                  the FNV-1a of the name without one leading 'm'
// Filled at start-up on the frame thread and read there.
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/SortedKeyMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::UI {

class BaseElement;
struct FactoryEntry;

// The tag every document may use for a plain element, and the one an
// unknown tag falls back to.
constexpr uint32_t kEmptyTag = 0xd1571f8eu;

// Called with the entry it was registered in and an out flag (set when the
// element was created); returns a new element owned by the caller.
using ElementFactory = BaseElement* (*)(const FactoryEntry& entry, bool* created);
// A control's style reader: takes a markup style entry for its owner (false
// refuses it); and its remover, by style name.
using AttachHook = bool (*)(void* owner, BaseElement* entry);
using DetachHook = void (*)(void* owner, const char* name);
// (source type, source value, target type, target) -> true when the target
// was written.
using Converter = bool (*)(const Kiv::RTTI::ITypeInfo* sourceType, const void* source,
                           const Kiv::RTTI::ITypeInfo* targetType, void* target);
// Sets the member `accessor` describes in `object` from a text; the
// converter's answer: false when it refused the text (the member then holds
// what the converter left, as its own conversion would).
using TextSetter = bool (*)(void* object, const Kiv::RTTI::PropertyAccessor& accessor,
                            const Kiv::Base::String& text);

// Two words of creation context, passed through to the factory unread.
struct FactoryEntry {
    uintptr_t mContext[2] = {0, 0};
    ElementFactory mpFactory = nullptr;
};

// A typed converter: the conversion, and for conversions from a text the
// setter that converts straight into a member (else null).
struct ConverterEntry {
    Converter mpConvert = nullptr;
    TextSetter mpSetFromText = nullptr;
};

class UIMLTypeRegistry {
public:
    // The process-wide registry.
    static UIMLTypeRegistry& get();

    // Nothing for tag 0 or a tag that has a factory already (the first
    // registration wins); otherwise records the hooks that are given, the
    // type and the factory under the tag, the factory under the type key,
    // and the type's property table (run resolveInheritedProperties first,
    // so inherited members are in it; of two members with one key the later
    // is kept).
    void registerElement(uint32_t tagHash, const Kiv::RTTI::ITypeInfo* type, ElementFactory factory,
                         AttachHook styleReader, DetachHook styleRemover);
    // Gives a registered tag without style hooks its style reader and
    // remover (for a tag whose control lives in a library this one does
    // not link); false, nothing changed, for tag 0, a tag without a
    // factory, a tag that has either hook already or a null hook.
    bool registerStyleHooks(uint32_t tagHash, AttachHook styleReader, DetachHook styleRemover);
    // Indexes the type's properties by member key (the name without one
    // leading 'm'; of two with one key the later is kept), replacing the
    // type's earlier index.
    void buildMemberIndex(const Kiv::RTTI::ITypeInfo* type);
    // Enters source -> destination; a pair entered again is replaced.
    void registerConverter(const Kiv::RTTI::ITypeInfo* source, const Kiv::RTTI::ITypeInfo* destination,
                           Converter convert, TextSetter setFromText = nullptr);
    // Enters the converter in front of any of the same name.
    void registerKeyedConverter(uint32_t nameHash, Converter converter);

    // The entry of exactly this tag, or null.
    const FactoryEntry* findFactory(uint32_t tagHash) const;
    // The entry of the tag, else that of "Empty" (null while that is not
    // registered either).
    const FactoryEntry* creatorForTag(uint32_t tagHash) const;
    const Kiv::RTTI::ITypeInfo* findType(uint32_t tagHash) const;
    AttachHook styleReaderForTag(uint32_t tagHash) const;
    DetachHook styleRemoverForTag(uint32_t tagHash) const;
    // The factory registered for exactly this type, or null.
    ElementFactory findFactoryForType(const Kiv::RTTI::ITypeInfo* type) const;
    // The entry registered for the type, else that of "Empty".
    const FactoryEntry* creatorForType(const Kiv::RTTI::ITypeInfo* type) const;
    // The property of the type (its own table only) under the member key,
    // or null.
    const Kiv::RTTI::PropertyAccessor* findProperty(const Kiv::RTTI::ITypeInfo* type, uint32_t memberKey) const;
    // The converters of the name, the newest first; empty when none.
    std::vector<Converter> findConverters(uint32_t nameHash) const;
    // The newest converter of the name, or null.
    Converter findKeyedConverter(uint32_t nameHash) const;
    // The entry of the pair of type keys, or null.
    const ConverterEntry* findConverter(uint32_t sourceTypeKey, uint32_t destinationTypeKey) const;
    const ConverterEntry* findConverter(const Kiv::RTTI::ITypeInfo* source,
                                        const Kiv::RTTI::ITypeInfo* destination) const;

    uint32_t tagCount() const { return mCreators.size(); }
    const std::vector<uint32_t>& tagHashes() const { return mCreators.keys(); }
    const std::vector<uint32_t>& converterHashes() const { return mKeyedConverterHashes; }
    // Number of typed converter pairs.
    uint32_t converterCount() const;
    // Counts the changes of the typed converter table (an entered pair, a
    // clear): a value converted while it had one number was converted by
    // the converters that still stand while it has it.
    uint32_t converterRevision() const { return mConverterRevision; }

    // Empties every table (tests and the end of the process).
    void clear();

private:
    SortedKeyMap<const Kiv::RTTI::ITypeInfo*> mElementTypes;
    SortedKeyMap<FactoryEntry> mCreators;
    SortedKeyMap<AttachHook> mStyleReaders;
    SortedKeyMap<DetachHook> mStyleRemovers;
    // Several converters may share a name, so these stay two plain arrays.
    std::vector<uint32_t> mKeyedConverterHashes;
    std::vector<Converter> mKeyedConverters;
    SortedKeyMap<FactoryEntry> mCreatorsByType;
    SortedKeyMap<SortedKeyMap<ConverterEntry>> mConverters;
    SortedKeyMap<SortedKeyMap<const Kiv::RTTI::PropertyAccessor*>> mProperties;
    uint32_t mConverterRevision = 1;
};

// The registration calls of the element types and keyed converters.
void registerElementType(uint32_t tagHash, const Kiv::RTTI::ITypeInfo* type, ElementFactory factory,
                         AttachHook styleReader = nullptr, DetachHook styleRemover = nullptr);
void registerKeyedConverter(uint32_t nameHash, Converter converter);
// The registry's member index of the type (UIMLTypeRegistry::buildMemberIndex).
void buildMemberIndex(const Kiv::RTTI::ITypeInfo* type);

// Where element factories take a new element's storage: by default the
// global allocator without throwing, so an element made here is released by
// its plain delete. Replaced only to make an allocation fail or to hand out
// marked blocks (a replacement takes its blocks from ::operator new too); a
// null answer means no memory.
using ElementAllocator = void* (*)(size_t bytes);
extern ElementAllocator gElementAllocator;

// The factory of class T: storage from the allocator above, zeroed, then
// T's default constructor. Null (nothing created) when the allocator has
// no memory.
template <class T>
BaseElement* createElement(const FactoryEntry&, bool* created)
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (created)
        *created = false;
    void* storage = gElementAllocator(sizeof(T));
    if (!storage)
        return nullptr;
    std::memset(storage, 0, sizeof(T));
    T* element = new (storage) T();
    if (created)
        *created = true;
    return element;
}

// One instance per element class, with the class's type record.
template <class T>
void registerElementType(uint32_t tagHash, AttachHook styleReader = nullptr, DetachHook styleRemover = nullptr)
{
    registerElementType(tagHash, Kiv::RTTI::typeOf<T>(), &createElement<T>, styleReader, styleRemover);
}

} // namespace Kiv::UI
