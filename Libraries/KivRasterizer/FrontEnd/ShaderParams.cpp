/*
 * Packs shader parameters into an array of entries and an array of 32-bit value words, and sends
 * them to the back end. A ShaderParamTable collects entries within a fixed capacity, and compile
 * copies them into a ShaderParamBlock of the exact size, which can then be applied, edited by name
 * hash and released. An entry holds its value inline or only an address, which is followed at each
 * send. The block, not the table, gives back the texture handles stored inline, so a handle passes
 * from one to the other at compile.
 */
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kNameHashSeed = 0x12345678;

uint32_t slotOf(const ParamEntry& entry) { return entry.mWord & kParamSlotMask; }
// For float types the code is the component count less one, 0 for a float up to 3 for a vec4.
// setValue, componentCount, set and get all calculate with this, so the numbering must not change.
uint32_t typeOf(const ParamEntry& entry) { return (entry.mWord >> kParamTypeShift) & kParamTypeMask; }
bool isInlineEntry(const ParamEntry& entry) { return (entry.mWord & kParamInlineBit) != 0; }
uint32_t valueIndexOf(const ParamEntry& entry)
{
    return (entry.mWord >> kParamValueIndexShift) & kParamValueIndexMask;
}

// The address kept in two value words.
const void* storedAddress(const uint32_t* words)
{
    // An address takes two words, which presumes 8-byte pointers. It is copied out because its
    // first word can have an odd index and so be misaligned for a pointer.
    const void* address;
    std::memcpy(&address, words, sizeof address);
    return address;
}

// The entry's value: its own words when inline, else what they point at.
const void* valueOf(const ParamEntry& entry, const uint32_t* values)
{
    const uint32_t* words = values + valueIndexOf(entry);
    return isInlineEntry(entry) ? static_cast<const void*>(words) : storedAddress(words);
}

// The slot is passed apart from the entry so that an override's value can go to the slot of the
// base entry it replaces.
void send(uint32_t slot, const ParamEntry& entry, const uint32_t* values)
{
    const void* value = valueOf(entry, values);
    switch (typeOf(entry)) {
    case kParamFloat:
        Backend::setConstantFloat(slot, *static_cast<const float*>(value));
        break;
    case kParamVec2:
        Backend::setConstantVec2(slot, static_cast<const float*>(value));
        break;
    case kParamVec3:
        Backend::setConstantVec3(slot, static_cast<const float*>(value));
        break;
    case kParamVec4:
        Backend::setConstantVec4(slot, static_cast<const float*>(value));
        break;
    case kParamResource: {
        // Inline: the words hold the object's address; by reference, the
        // address of a location holding it.
        ResourceObject* resource;
        std::memcpy(&resource, value, sizeof resource);
        // With a null resource no bind is made, which is how an entry reserved for a later texture
        // behaves.
        if (resource)
            resource->bind(slot);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The seed is part of the result, so a name matches a stored hash only if that was made with the
// same seed. A null name gives 0, the hash the colour ramps also carry.
uint32_t paramNameHash(const char* name)
{
    if (!name)
        return 0;
    return Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), kNameHashSeed);
}

// Linear search in entry order; with duplicate hashes only the first entry can be reached by hash.
const ParamEntry* ShaderParamBlock::find(uint32_t hash) const
{
    for (uint32_t i = 0; i < entryCount(); ++i) {
        if (mpEntries[i].mNameHash == hash)
            return &mpEntries[i];
    }
    return nullptr;
}

// Frees the contents, not the block object. Entries by reference are passed over, since the
// location they point at belongs to someone else.
void ShaderParamBlock::release()
{
    for (uint32_t i = 0; i < entryCount(); ++i) {
        const ParamEntry& entry = mpEntries[i];
        if (typeOf(entry) != kParamResource || !isInlineEntry(entry))
            continue;
        // The words were written from a ResourceObject pointer, so they must be read back as one
        // before the cast down. That cast also requires every inline resource to be a
        // TextureHandle.
        auto* handle = static_cast<TextureHandle*>(
            static_cast<ResourceObject*>(const_cast<void*>(storedAddress(mpValues + valueIndexOf(entry)))));
        if (handle)
            ResourceManager::getInstance()->release(handle);
    }
    // With the count at 0 and both arrays null, a second release does nothing.
    mCount = 0;
    delete[] mpEntries;
    delete[] mpValues;
    mpEntries = nullptr;
    mpValues = nullptr;
}

// Fills the first inline resource entry at the slot. The address it held is overwritten without
// being released, so the caller must account for it; the new one is given back by release(). False
// means no such entry, and the caller still holds the resource.
bool ShaderParamBlock::storeResourceAtSlot(uint32_t slot, ResourceObject* resource)
{
    for (uint32_t i = 0; i < entryCount(); ++i) {
        const ParamEntry& entry = mpEntries[i];
        if (typeOf(entry) == kParamResource && isInlineEntry(entry) && slotOf(entry) == slot) {
            std::memcpy(mpValues + valueIndexOf(entry), &resource, sizeof resource);
            return true;
        }
    }
    return false;
}

void ShaderParamBlock::mapConstantSlots(uint32_t (*map)(const void* context, uint32_t slot), const void* context)
{
    for (uint32_t i = 0; i < entryCount(); ++i) {
        ParamEntry& entry = mpEntries[i];
        // Resource entries keep their slots; only constants are renumbered. The change is made in
        // place, so a second call would map slots that are already mapped.
        if (typeOf(entry) == kParamResource)
            continue;
        // Masked so that a large result cannot spill into the index, type or inline bits of the
        // word.
        const uint32_t slot = map(context, slotOf(entry)) & kParamSlotMask;
        entry.mWord = (entry.mWord & ~kParamSlotMask) | slot;
    }
}

// The block's own values go first and the overrides after them, so the overrides have the last
// word.
void ShaderParamBlock::apply(const ShaderParamBlock* overrides) const
{
    for (uint32_t i = 0; i < entryCount(); ++i)
        send(slotOf(mpEntries[i]), mpEntries[i], mpValues);
    if (overrides)
        applyOverrides(overrides);
}

void ShaderParamBlock::applyOverrides(const ShaderParamBlock* overrides) const
{
    for (uint32_t i = 0; i < overrides->entryCount(); ++i) {
        const ParamEntry& entry = overrides->mpEntries[i];
        // Matching is by name hash and the override's own slot is ignored: an override at slot 0
        // whose base entry has slot 5 is sent to 5. One with no base entry is skipped. Type and
        // value come from the override.
        if (const ParamEntry* base = find(entry.mNameHash))
            send(slotOf(*base), entry, overrides->mpValues);
    }
}

bool ShaderParamBlock::contains(uint32_t hash) const { return find(hash) != nullptr; }

uint32_t ShaderParamBlock::componentCount(uint32_t hash) const
{
    const ParamEntry* entry = find(hash);
    if (!entry || typeOf(*entry) == kParamResource)
        return 0;
    return typeOf(*entry) + 1;
}

void ShaderParamBlock::setFloat(uint32_t hash, float value) { set(hash, 1, &value); }
void ShaderParamBlock::setVec2(uint32_t hash, const float* value) { set(hash, 2, value); }
void ShaderParamBlock::setVec3(uint32_t hash, const float* value) { set(hash, 3, value); }
void ShaderParamBlock::setVec4(uint32_t hash, const float* value) { set(hash, 4, value); }

// Entries by reference are refused, since writing there would overwrite an address or change a
// value shared with others.
void ShaderParamBlock::set(uint32_t hash, uint32_t count, const float* source)
{
    if (count < 1 || count > 4)
        return;
    const ParamEntry* entry = find(hash);
    if (!entry || !isInlineEntry(*entry) || typeOf(*entry) == kParamResource)
        return;
    // Never more words than the entry holds.
    const uint32_t held = typeOf(*entry) + 1;
    // A vec4 set on a vec2 entry writes two words; more would run into the next entry's value. A
    // float set on a vec4 changes only its first component.
    std::memcpy(mpValues + valueIndexOf(*entry), source, sizeof(float) * (count < held ? count : held));
}

// Answers how many floats were written to out, which may be fewer than asked; the rest of out is
// left as it was.
uint32_t ShaderParamBlock::get(uint32_t hash, uint32_t count, float* out) const
{
    if (count < 1 || count > 4 || !out)
        return 0;
    const ParamEntry* entry = find(hash);
    if (!entry || !isInlineEntry(*entry) || typeOf(*entry) == kParamResource)
        return 0;
    const uint32_t held = typeOf(*entry) + 1;
    const uint32_t read = count < held ? count : held;
    std::memcpy(out, mpValues + valueIndexOf(*entry), sizeof(float) * read);
    return read;
}

ResourceObject* ShaderParamBlock::findResource(uint32_t hash) const
{
    const ParamEntry* entry = find(hash);
    // A resource held by reference also answers null here, even when one is present at its
    // location.
    if (!entry || typeOf(*entry) != kParamResource || !isInlineEntry(*entry))
        return nullptr;
    return static_cast<ResourceObject*>(const_cast<void*>(storedAddress(mpValues + valueIndexOf(*entry))));
}

// Both arrays are allocated at full capacity, so append never has to move them.
ShaderParamTable* ShaderParamTable::create()
{
    auto* table = new ShaderParamTable();
    table->mpEntries = new ParamEntry[kMaxParamEntries];
    table->mpValues = new uint32_t[kMaxParamValueWords];
    return table;
}

// Blocks compiled from the table carry the same handles, so giving them back here as well would
// release them twice. The caller's pointer is set to null.
void ShaderParamTable::destroy(ShaderParamTable** owner)
{
    if (!owner || !*owner)
        return;
    ShaderParamTable* table = *owner;
    // Emptied first: a builder gives back none of its handles.
    table->mCount = 0;
    table->ShaderParamBlock::release();
    delete table;
    *owner = nullptr;
}

// Adds the entry whole or not at all: every limit is checked before the first write. The slot is
// checked because it is put into the word unmasked.
bool ShaderParamTable::append(uint32_t slot, uint32_t type, bool isInline, uint32_t nameHash, const void* words,
                              uint32_t wordCount)
{
    const uint32_t count = entryCount();
    const uint32_t used = valueWords();
    if (count + 1 > kMaxParamEntries || used + wordCount > kMaxParamValueWords || slot > kMaxParamSlot) {
        KIV_LOG(Kiv::Base::kLogWarning,
                "Rasterizer: parameter %08x (slot %u, %u words) refused by a table of %u entries, %u words",
                nameHash, slot, wordCount, count, used);
        return false;
    }
    mpEntries[count].mWord = slot | (used << kParamValueIndexShift) | (type << kParamTypeShift) |
                             (isInline ? kParamInlineBit : 0u);
    mpEntries[count].mNameHash = nameHash;
    std::memcpy(mpValues + used, words, sizeof(uint32_t) * wordCount);
    // Entry count and word total share one field. A float, a vec3 and a resource start at words 0,
    // 1 and 4 and leave 3 entries and 6 words.
    mCount = (count + 1) | ((used + wordCount) << kParamWordsShift);
    return true;
}

bool ShaderParamTable::bindTexture(uint32_t slot, TextureHandle* handle, const char* name)
{
    // Converted to the base pointer before its bytes are stored, because readers take the words as
    // a ResourceObject address.
    ResourceObject* resource = handle;
    return append(slot, kParamResource, true, paramNameHash(name), &resource, 2);
}

bool ShaderParamTable::bindResourceByHash(uint32_t slot, ResourceObject* resource, uint32_t nameHash)
{
    return append(slot, kParamResource, true, nameHash, &resource, 2);
}

// Stores where the resource pointer lives, not the pointer itself. The location must outlive every
// block compiled from this table.
bool ShaderParamTable::bindResourceRef(uint32_t slot, ResourceObject* const* resource, const char* name)
{
    return append(slot, kParamResource, false, paramNameHash(name), &resource, 2);
}

bool ShaderParamTable::setValue(uint32_t slot, const float* source, uint32_t count, bool isInline, uint32_t nameHash)
{
    // A count outside 2 to 4 is taken as a single float, so 0 and 5 both store one value.
    const uint32_t type = (count >= 2 && count <= 4) ? count - 1 : kParamFloat;
    if (isInline)
        return append(slot, type, true, nameHash, source, type + 1);
    // By reference the address of source is kept, two words whatever the type, so source must stay
    // valid as long as any block uses it.
    return append(slot, type, false, nameHash, &source, 2);
}

bool ShaderParamTable::setValueByName(uint32_t slot, const float* source, uint32_t count, bool isInline,
                                      const char* name)
{
    return setValue(slot, source, count, isInline, paramNameHash(name));
}

bool ShaderParamTable::addVec2Ref(uint32_t slot, const float* value, const char* name)
{
    return setValue(slot, value, 2, false, paramNameHash(name));
}

bool ShaderParamTable::addVec3Ref(uint32_t slot, const float* value, const char* name)
{
    return setValue(slot, value, 3, false, paramNameHash(name));
}

bool ShaderParamTable::addVec4Ref(uint32_t slot, const float* value, const char* name)
{
    return setValue(slot, value, 4, false, paramNameHash(name));
}

// Handles are copied as plain addresses with no reference added, so two blocks compiled from one
// table would each give back the same handles. An empty table yields a block with no entries, not
// null.
ShaderParamBlock* ShaderParamTable::compile() const
{
    auto* block = new ShaderParamBlock();
    block->mpEntries = new ParamEntry[entryCount()];
    block->mpValues = new uint32_t[valueWords()];
    std::memcpy(block->mpEntries, mpEntries, sizeof(ParamEntry) * entryCount());
    std::memcpy(block->mpValues, mpValues, sizeof(uint32_t) * valueWords());
    block->mCount = mCount;
    return block;
}

} // namespace Kiv::Rasterizer
