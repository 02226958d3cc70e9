/*
 * Packs shader interface declarations into 64-bit descriptors and shares them through
 * reference-counted handles. A leaf is packed from scratch, while the derived and scalar packers
 * take a finished leaf and keep its slot and mode. One static object builds the terrain set during
 * static initialisation and deletes its handles at exit, which frees each declaration whose last
 * reference goes. The colours of the clipmap pieces are kept here too.
 */
#include "KivRasterizer/Geometry/TerrainShaderDeclarations.h"

#include "KivRasterizer/Geometry/ClipmapDraw.h"

namespace Kiv::Rasterizer {

namespace {

constexpr uint64_t kLeafTag = 7;
constexpr uint32_t kFragmentMode3 = 3;
constexpr uint32_t kScalarValue = 7;

// Constant-initialised, so it is already null before gDeclarations is constructed and still
// readable when that object is destroyed.
void (*gFreeHook)(const ShaderDeclaration*) = nullptr;

// Masks before shifting, so an oversized value loses its high bits instead of spilling into the
// next field. The count must stay below 64, or the shift is undefined.
uint64_t bits(uint64_t value, uint32_t first, uint32_t count)
{
    return (value & ((uint64_t(1) << count) - 1)) << first;
}

// Bits first .. first + count - 1 of word, in place.
uint64_t keep(uint64_t word, uint32_t first, uint32_t count)
{
    return word & (((uint64_t(1) << count) - 1) << first);
}

// Reads bits 3-7, where the leaf packer puts one of its three copies of the type.
uint64_t leafType(uint64_t leaf) { return (leaf >> 3) & 0x1f; }

// The piece colours the clipmap draw uses (r, g, b, a).
constexpr float kColorA[4] = {0.2f, 0.8f, 0.8f, 1.0f};
constexpr float kColorB[4] = {0.6f, 0.8f, 1.0f, 1.0f};
constexpr float kColorC[4] = {0.8f, 1.0f, 0.8f, 1.0f};
constexpr float kFixupColor[4] = {0.2f, 0.5f, 1.0f, 1.0f};
constexpr float kTrimColor[4] = {0.1f, 0.8f, 0.5f, 1.0f};
constexpr const float* kBlockColors[ClipmapGeometry::kBlockCount] = {
    kColorA, kColorC, kColorB, kColorC, kColorC, kColorB, kColorB, kColorC,
    kColorC, kColorB, kColorC, kColorB, kColorB, kColorC, kColorC, kColorB,
};

const TerrainShaderDeclarations gDeclarations;

} // namespace

// Null for a block past the last one, so callers with an unchecked index must test the result.
const float* clipmapBlockColor(uint32_t block)
{
    return block < ClipmapGeometry::kBlockCount ? kBlockColors[block] : nullptr;
}
const float* clipmapFixupColor() { return kFixupColor; }
const float* clipmapTrimColor() { return kTrimColor; }

uint64_t packLeafDeclaration(uint32_t stage, uint32_t type, uint32_t swizzle, uint32_t slot, uint32_t mode)
{
    // A vertex float4 in slot 0 packs to 0xEE418319: 0x1 for bit 0, 0x18, 0x300 and 0x18000 for
    // type 3, 0xE400000 for the swizzle and 0xE0000000 for the tag. Slot 2 adds a 2 in the upper
    // half, giving 0x2EE418319.
    return 1 | bits(stage, 2, 1) | bits(type, 3, 5) | bits(type, 8, 5) | bits(mode, 13, 2) | bits(type, 15, 5) |
           bits(swizzle, 20, 8) | bits(kLeafTag, 29, 3) | bits(slot, 32, 16);
}

uint64_t packDerivedDeclaration(uint64_t leaf, uint32_t stage, uint32_t type, uint32_t swizzle)
{
    return keep(leaf, 0, 2) | keep(leaf, 13, 2) | keep(leaf, 32, 32) | bits(stage, 2, 1) | bits(type, 3, 5) |
           bits(type, 8, 5) | bits(leafType(leaf), 15, 5) | bits(swizzle, 20, 8) | bits(0xf, 28, 4);
}

uint64_t packScalarDeclaration(uint64_t leaf, uint32_t stage, uint32_t type, uint32_t swizzle, uint32_t value)
{
    // The two types sit the other way round from the derived packing: the leaf's goes to bits 8-12
    // and the new one to bits 15-19. The fragment scalar in slot 18 with value 7 over a float4
    // leaf gives 0x12E0000305.
    return keep(leaf, 0, 2) | keep(leaf, 13, 2) | keep(leaf, 32, 32) | bits(stage, 2, 1) | bits(type, 3, 5) |
           bits(type, 15, 5) | bits(leafType(leaf), 8, 5) | bits(swizzle, 20, 8) | bits(value, 29, 3);
}

ShaderDeclarationHandle::ShaderDeclarationHandle(uint64_t descriptor, uint32_t extra)
    : mpDeclaration(new ShaderDeclaration{1, descriptor, extra})
{
}

ShaderDeclarationHandle::ShaderDeclarationHandle(const ShaderDeclarationHandle& other)
    : mpDeclaration(other.mpDeclaration)
{
    // The count is a plain integer, so handles sharing a declaration must not be copied or
    // destroyed on several threads at once.
    ++mpDeclaration->mReferences;
}

ShaderDeclarationHandle::~ShaderDeclarationHandle()
{
    if (--mpDeclaration->mReferences > 0)
        return;
    // Runs before the delete, so the hook can still read the descriptor, but must not keep the
    // pointer.
    if (gFreeHook)
        gFreeHook(mpDeclaration);
    delete mpDeclaration;
}

VertexFloat4Declaration::VertexFloat4Declaration(uint32_t slot)
    : ShaderDeclarationHandle(packLeafDeclaration(kDeclarationVertex, kDeclarationFloat4, kSwizzleXyzw, slot, 0), 0)
{
}
VertexFloat3Declaration::VertexFloat3Declaration(uint32_t slot)
    : ShaderDeclarationHandle(packLeafDeclaration(kDeclarationVertex, kDeclarationFloat3, kSwizzleXyzz, slot, 0), 0)
{
}
VertexFloat2Declaration::VertexFloat2Declaration(uint32_t slot)
    : ShaderDeclarationHandle(packLeafDeclaration(kDeclarationVertex, kDeclarationFloat2, kSwizzleXyyy, slot, 0), 0)
{
}
Resource13Declaration::Resource13Declaration(uint32_t stage, uint32_t slot)
    : ShaderDeclarationHandle(packLeafDeclaration(stage, kDeclarationResource13, 0, slot, 0), 0)
{
}
Resource9Declaration::Resource9Declaration(uint32_t stage, uint32_t slot)
    : ShaderDeclarationHandle(packLeafDeclaration(stage, kDeclarationResource9, 0, slot, 0), 0)
{
}
FragmentFloat4Declaration::FragmentFloat4Declaration(uint32_t slot, uint32_t mode)
    : ShaderDeclarationHandle(packLeafDeclaration(kDeclarationFragment, kDeclarationFloat4, kSwizzleXyzw, slot, mode),
                              0)
{
}
// The inner leaf supplies the slot and the float4 type that the scalar packing carries along.
FragmentScalarDeclaration::FragmentScalarDeclaration(uint32_t slot, uint32_t value)
    : ShaderDeclarationHandle(
          packScalarDeclaration(packLeafDeclaration(kDeclarationFragment, kDeclarationFloat4, kSwizzleXyzw, slot, 0),
                                kDeclarationFragment, kDeclarationScalar, 0, value),
          0)
{
}

TerrainShaderDeclarations::TerrainShaderDeclarations()
{
    // The pushes below add up to 42: 16 vertex inputs, 9 resources, 1 more vertex input, 9
    // resources and 7 fragment entries. Keep kCount in step when adding one.
    mHandles.reserve(kCount);
    auto resources = [this](uint32_t stage) {
        for (uint32_t slot = 24; slot <= 32; ++slot) {
            if (slot == 27)
                mHandles.push_back(new Resource9Declaration(stage, slot));
            else
                mHandles.push_back(new Resource13Declaration(stage, slot));
        }
    };
    mHandles.push_back(new VertexFloat4Declaration(0));
    mHandles.push_back(new VertexFloat3Declaration(1));
    for (uint32_t slot = 2; slot <= 3; ++slot)
        mHandles.push_back(new VertexFloat4Declaration(slot));
    for (uint32_t slot = 4; slot <= 11; ++slot)
        mHandles.push_back(new VertexFloat2Declaration(slot));
    for (uint32_t slot = 12; slot <= 15; ++slot)
        mHandles.push_back(new VertexFloat4Declaration(slot));
    resources(kDeclarationVertex);
    mHandles.push_back(new VertexFloat4Declaration(16));
    resources(kDeclarationFragment);
    mHandles.push_back(new FragmentFloat4Declaration(17, kFragmentMode3));
    mHandles.push_back(new FragmentScalarDeclaration(18, kScalarValue));
    for (uint32_t slot = 19; slot <= 23; ++slot)
        mHandles.push_back(new FragmentFloat4Declaration(slot, 0));
}

TerrainShaderDeclarations::~TerrainShaderDeclarations()
{
    for (auto handle = mHandles.rbegin(); handle != mHandles.rend(); ++handle)
        delete *handle;
    mHandles.clear();
}

const TerrainShaderDeclarations& getTerrainShaderDeclarations() { return gDeclarations; }

// The hook stays installed until replaced, so it is also called for the static set at exit; pass
// null first if it would not be valid by then.
void setDeclarationFreeHook(void (*hook)(const ShaderDeclaration* declaration)) { gFreeHook = hook; }

} // namespace Kiv::Rasterizer
