#pragma once
// The global shader parameters: 54 named rows laid out once in a block of
// floats that every program sees as its per-pass constant buffer, and an
// array of global textures. Written by name on the frame thread; the back
// end reads the published block when it executes the frame.
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include <cstdint>
#include <set>
#include <string>

namespace Kiv::Rasterizer {

struct Texture;

// Row types.
enum : uint32_t {
    kGlobalFloat = 0,
    kGlobalVec2 = 1,
    kGlobalVec3 = 2,
    kGlobalVec4 = 3,
    kGlobalTexture = 4,
};

struct GlobalParamRow {
    const char* mpName;
    uint32_t mType;
    int32_t mCount; // -1: a light row not set yet
};

constexpr uint32_t kGlobalParamRowCount = 54;

// The definition rows, ended by a row with a null name.
GlobalParamRow* getGlobalParamRows();

// One of the back end's built-in textures (0 white, 1 transparent black,
// 2 the test pattern) as a bindable resource.
class BuiltinTextureBinding : public ResourceObject {
public:
    explicit BuiltinTextureBinding(uint32_t id) : mId(id) {}
    void bind(uint32_t slot) override;
    uint32_t id() const { return mId; }

private:
    uint32_t mId;
};

// A back-end texture its owner made (a render target's depth or colour
// texture) as a bindable resource; binds nothing while it holds none. The
// owner keeps it alive while a table refers to it.
class BackendTextureBinding : public ResourceObject {
public:
    explicit BackendTextureBinding(Texture* texture = nullptr) : mpTexture(texture) {}
    void bind(uint32_t slot) override;
    void setTexture(Texture* texture) { mpTexture = texture; }
    Texture* texture() const { return mpTexture; }

private:
    Texture* mpTexture;
};

BuiltinTextureBinding* getDefaultTextureBinding();
// The bindings of ids 1 and 2, adjacent, in that order.
BuiltinTextureBinding* getDefaultMaskBindings();

// What the back end uploads as buffer 1 of every draw.
struct GlobalShaderBuffer {
    const float* mpFloats = nullptr;
    uint32_t mByteSize = 0;
    ResourceObject* const* mpResources = nullptr;
    uint32_t mResourceCount = 0;
};

class GlobalShaderParams {
public:
    // Lays out the rows, zeroes the floats, nulls the resources, publishes
    // the buffer and raises the dirty flag.
    static GlobalShaderParams* build(GlobalParamRow* rows);
    // Frees the table, withdraws the buffer and clears the current table
    // when it is this one.
    void release();

    // Row index of the exact name, or -1.
    int32_t indexOf(const char* name) const;
    bool isResource(const char* name) const;
    // Null for a row without storage or an element past its count.
    float* floatSlot(int32_t row, uint32_t element) const;
    ResourceObject** resourceSlot(int32_t row, uint32_t element) const;
    float* floatPointer(const char* name, uint32_t element) const;

    // False, writing nothing, for a name that is not a row, a row without
    // storage or an element past its count (one Warning per name). The
    // dirty flag rises when a written component changes.
    bool setFloat(const char* name, uint32_t element, float value);
    bool setVec2(const char* name, uint32_t element, const float* value);
    bool setVec3(const char* name, uint32_t element, const float* value);
    bool setVec4(const char* name, uint32_t element, const float* value);
    bool setVec4At(int32_t row, uint32_t element, const float* value);
    bool setResource(const char* name, uint32_t element, ResourceObject* resource);

    uint32_t rowCount() const { return mRowCount; }
    // Float offset or resource index of a row; -1 without storage.
    int32_t offsetOf(int32_t row) const;
    uint32_t floatCount() const { return mFloatCount; }
    uint32_t resourceCount() const { return mResourceCount; }
    const float* floats() const { return mpFloats; }

private:
    GlobalShaderParams() = default;
    bool writeFloats(const char* name, int32_t row, uint32_t element, const float* value, uint32_t count);
    bool refuse(const char* name, int32_t row);

    GlobalParamRow* mpRows = nullptr;
    uint32_t mRowCount = 0;
    int32_t* mpOffsets = nullptr;
    float* mpFloats = nullptr;
    ResourceObject** mpResources = nullptr;
    uint32_t mFloatCount = 0;
    uint32_t mResourceCount = 0;
    // Rows already warned about.
    uint64_t mWarnedRows = 0;
    std::set<std::string> mWarnedNames;
};

// Writes the element counts of the three directional and four omni rows.
void setLightCounts(int32_t directional, int32_t omni);
// The table the front end built; null outside build .. release.
GlobalShaderParams* getGlobalShaderParams();
const GlobalShaderBuffer& getGlobalShaderBuffer();
bool isGlobalShaderParamsDirty();
void setGlobalShaderParamsDirty(bool dirty);
// "World.Time" wraps at 100 s, "World.RawTime" at 10 hours; both are
// written in place, without raising the dirty flag.
void setWorldTime(float delta);

// The front end's start: light counts (1, 0), the build and the start-up
// values; the release. Both do nothing when already done.
void initGlobalShaderParams();
void releaseGlobalShaderParams();

} // namespace Kiv::Rasterizer
