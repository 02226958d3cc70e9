#pragma once
// Shader-parameter tables: the named inputs one program hands to the GPU,
// as 8-byte entries over a value area. A ShaderParamTable is the builder
// (fixed capacity), compiled into a ShaderParamBlock of exact size; both
// answer every read and apply operation. A block can be applied with a
// second block of overrides on top, matched by name hash. Frame-thread only.
#include <cstdint>

namespace Kiv::Rasterizer {

// Anything an entry can bind. The destructor's two forms and bind are the
// virtual operations, in that order.
class ResourceObject {
public:
    virtual ~ResourceObject() = default;
    virtual void bind(uint32_t slot) = 0;
};

class TextureHandle;

// Word 0 of an entry: slot, value index, type and inline bit.
enum : uint32_t {
    kParamSlotMask = 0xfff,
    kParamValueIndexShift = 12,
    kParamValueIndexMask = 0xffff,
    kParamTypeShift = 28,
    kParamTypeMask = 0x7,
    kParamInlineBit = 1u << 31,
};

// Entry types.
enum : uint32_t {
    kParamFloat = 0,
    kParamVec2 = 1,
    kParamVec3 = 2,
    kParamVec4 = 3,
    kParamResource = 4,
};

// The count word: entries in bits 0-15, value words in use in 16-31.
enum : uint32_t {
    kParamCountMask = 0xffff,
    kParamWordsShift = 16,
};

constexpr uint32_t kMaxParamEntries = 512;
constexpr uint32_t kMaxParamValueWords = 2048;
constexpr uint32_t kMaxParamSlot = 4095;

struct ParamEntry {
    uint32_t mWord;
    uint32_t mNameHash; // 0 for an entry added without a name
};

// hashLookup2 of the name with 0x12345678; 0 for a null name.
uint32_t paramNameHash(const char* name);

class ShaderParamBlock {
public:
    uint32_t entryCount() const { return mCount & kParamCountMask; }
    uint32_t valueWords() const { return mCount >> kParamWordsShift; }
    const ParamEntry* entries() const { return mpEntries; }
    const uint32_t* values() const { return mpValues; }

    // Gives back every non-null inline texture handle to the texture
    // manager, empties the block and frees both arrays. The caller frees the
    // block itself.
    void release();
    // Sends every entry to the back end in order, then the overrides.
    void apply(const ShaderParamBlock* overrides) const;
    // Each override entry whose hash a base entry carries is sent with its
    // own type and value at the first such base entry's slot.
    void applyOverrides(const ShaderParamBlock* overrides) const;
    bool contains(uint32_t hash) const;
    // 0 for a resource or a missing hash, else the component count.
    uint32_t componentCount(uint32_t hash) const;
    // Write the value words of the first inline entry with the hash; a
    // missing hash changes nothing.
    void setFloat(uint32_t hash, float value);
    void setVec2(uint32_t hash, const float* value);
    void setVec3(uint32_t hash, const float* value);
    void setVec4(uint32_t hash, const float* value);
    // count 1 to 4; any other count changes nothing.
    void set(uint32_t hash, uint32_t count, const float* source);
    // Reads up to count (1 to 4) value words of the first inline entry with
    // the hash into out; the number read, 0 for a missing hash or a resource.
    uint32_t get(uint32_t hash, uint32_t count, float* out) const;
    // The resource stored inline in the first entry with the hash; null
    // when there is none or it is no resource.
    ResourceObject* findResource(uint32_t hash) const;
    // Stores the resource in the first inline resource entry with the slot;
    // false, storing nothing, when there is none.
    bool storeResourceAtSlot(uint32_t slot, ResourceObject* resource);
    // The slot of every entry that is not a resource, passed through map.
    void mapConstantSlots(uint32_t (*map)(const void* context, uint32_t slot), const void* context);

protected:
    friend class ShaderParamTable;
    const ParamEntry* find(uint32_t hash) const;

    ParamEntry* mpEntries = nullptr;
    uint32_t* mpValues = nullptr;
    uint32_t mCount = 0;
};

class ShaderParamTable : public ShaderParamBlock {
public:
    static ShaderParamTable* create();
    // Empties the builder without giving back its handles, frees it and
    // nulls the owner's pointer.
    static void destroy(ShaderParamTable** owner);

    // Every add appends one entry. It is refused (false, builder unchanged,
    // one Warning) when it would pass kMaxParamEntries entries or
    // kMaxParamValueWords value words, or its slot is above kMaxParamSlot.
    bool bindTexture(uint32_t slot, TextureHandle* handle, const char* name);
    // An inline resource entry under a hash rather than a name.
    bool bindResourceByHash(uint32_t slot, ResourceObject* resource, uint32_t nameHash);
    // The resource is read through *resource at apply time.
    bool bindResourceRef(uint32_t slot, ResourceObject* const* resource, const char* name);
    // count 1 to 4 (any other count is a float). Inline copies the words;
    // otherwise the source's address is kept and read at apply time.
    bool setValue(uint32_t slot, const float* source, uint32_t count, bool isInline, uint32_t nameHash);
    bool setValueByName(uint32_t slot, const float* source, uint32_t count, bool isInline, const char* name);
    bool addVec2Ref(uint32_t slot, const float* value, const char* name);
    bool addVec3Ref(uint32_t slot, const float* value, const char* name);
    bool addVec4Ref(uint32_t slot, const float* value, const char* name);
    // A new block holding exact-size copies; release it, then delete it.
    ShaderParamBlock* compile() const;

private:
    ShaderParamTable() = default;
    bool append(uint32_t slot, uint32_t type, bool isInline, uint32_t nameHash, const void* words,
                uint32_t wordCount);
};

} // namespace Kiv::Rasterizer
