#pragma once
// A definition pool: a bump-allocated block of memory (owned by whoever gave
// it, never freed object by object) holding loaded design-data images, and a
// registry from the FNV-1a hash of an object's name to {object, type record}.
// Loading a DEF0 blob copies its image in, descrambles it, makes its pointer
// fields absolute and registers its named objects, so they are used in place.
//
// DEF0 blob (little-endian): "DEF0"; u32 offset of the first chunk; a byte
// not read; the key choice byte (1 to 15 = scrambled with BlobKeyTable's
// entry, else plain); then chunks {u32 tag, u32 size with this header,
// payload}:
//   "INST"  the image
//   "PTCH"  u32 count c, 4 bytes not read, c patches {u32 slot, u32 target}:
//           the pointer at image + slot is set to image + target
//   "SYMB"  u32 object offset, u32 type name hash, zero-terminated name,
//           then an optional u32 key the object is also registered under
//
// No lock: a pool is filled and read on one thread.
#include "KivBase/Hash/HashRegistry.h"

#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {

class DefinitionPool {
public:
    // Symbol chunks beyond this many in one blob are not registered.
    static constexpr uint32_t kMaxSymbols = 512;
    static constexpr uint32_t kNoIndex = Kiv::Base::HashRegistry::kNone;

    DefinitionPool();
    DefinitionPool(const DefinitionPool&) = delete;
    DefinitionPool& operator=(const DefinitionPool&) = delete;

    // Takes `size` bytes at `memory` (bit 31 of the size is dropped) and
    // forgets everything registered before.
    void init(uint32_t size, void* memory);
    // Bump allocation; null when the pool has no room. An unaligned start
    // reserves alignment - 1 extra bytes and rounds the address up.
    void* allocate(uint32_t size, uint32_t alignment);
    // Forgets every object and registration at once.
    void clear();

    // Registers an object under the FNV-1a hash of its name; a name
    // registered again gets a second entry, and lookups answer the first
    // (a list loaded by loadBlob adds up instead, see there).
    // Answers the entry's value index, kNoIndex when memory runs out.
    uint32_t registerSymbol(const char* name, void* object, const Kiv::RTTI::TypeInfo* type);
    // The same under a name hash, for symbols known only by their hash.
    uint32_t registerSymbolHash(uint32_t nameHash, void* object, const Kiv::RTTI::TypeInfo* type);
    // The object registered under the name (or its hash), null when none; its
    // type record goes to `outType` when given.
    void* findByName(const char* name, const Kiv::RTTI::TypeInfo** outType) const;
    void* find(uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType) const;
    // The type record an object was registered with (the first registration
    // of that address), null when the address names no registered object.
    // A walk over every registration: for checks of untrusted data, not for
    // hot paths.
    const Kiv::RTTI::TypeInfo* typeOf(const void* object) const;

    // Moves whenever any pool is given memory, forgets its objects or
    // registers one: whoever keeps what it looked up compares it to know its
    // copy still holds.
    static uint32_t changeCount();

    uint32_t capacity() const { return mCapacity; }
    uint32_t used() const { return mUsed; }
    uint8_t* data() const { return mpData; }

    // Loads a DEF0 blob into the pool. False, with a Warning, when nothing was
    // loaded: the blob is malformed, lacks an image or a patch chunk, or the
    // pool has no room. Patches and symbols that point outside the image are
    // skipped (with a Warning); symbols of unknown types are skipped. A named
    // list ("T**") that the pool already holds under the name and type
    // gathers the blob's entries after its own (the one registration then
    // names both), so that several documents feed one list.
    bool loadBlob(const void* blob, uint64_t size);

private:
    // Points the list registered under the name at a new array of its
    // entries followed by those at `more`; false (nothing changed) when the
    // name holds no list of the type, either list has no end or the pool has
    // no room.
    bool gatherList(uint32_t nameHash, const Kiv::RTTI::TypeInfo* type, const uint8_t* more, uint64_t moreBytes);

    struct Value {
        void* object;
        const Kiv::RTTI::TypeInfo* type;
    };

    uint32_t mUsed = 0;
    uint8_t* mpData = nullptr;
    uint32_t mCapacity = 0;
    Kiv::Base::HashRegistry mRegistry; // name hash -> Value
};

} // namespace Kiv::Gameplay
