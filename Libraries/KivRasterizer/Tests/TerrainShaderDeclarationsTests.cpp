/*
 * Checks how terrain shader declarations are packed into 64-bit descriptors, how they are shared
 * and freed, and which colours the clipmap blocks get. The expected list is written out by hand
 * and compared with the built set index by index, so both order and content count. The packing
 * test feeds in a leaf with unusual bits to see which of them survive. The lifetime test installs
 * a free hook that logs addresses in a global vector, which has to be emptied before each part.
 */
#include "KivRasterizer/Geometry/ClipmapDraw.h"
#include "KivRasterizer/Geometry/TerrainShaderDeclarations.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Rasterizer;

namespace {

// The bit table, field by field.
uint64_t field(uint64_t word, uint32_t first, uint32_t count) { return (word >> first) & ((uint64_t(1) << count) - 1); }

// One expected descriptor in unpacked form. The scalar flag selects the other layout check, in
// which the two type fields from bit 8 and bit 15 differ.
struct Expected {
    uint32_t stage;
    uint32_t type;
    uint32_t swizzle;
    uint32_t slot;
    uint32_t mode;
    bool scalar;
};

// Builds the 42 entries in order: 16 plain ones, 9 resources and slot 16 for stage 0, then 9
// resources, slot 17, the scalar at 18 and slots 19 to 23 for stage 1. Slots do not simply ascend,
// since 24 to 32 come before 16.
std::vector<Expected> expectedList()
{
    std::vector<Expected> list;
    // Adds one entry per slot, with last included, so equal bounds give a single entry.
    auto add = [&list](uint32_t stage, uint32_t type, uint32_t swizzle, uint32_t first, uint32_t last,
                       uint32_t mode = 0) {
        for (uint32_t slot = first; slot <= last; ++slot)
            list.push_back({stage, type, swizzle, slot, mode, false});
    };
    auto resources = [&list](uint32_t stage) {
        // Both stages list the same nine slots, and slot 27 alone has type 9.
        for (uint32_t slot = 24; slot <= 32; ++slot)
            list.push_back({stage, slot == 27 ? 9u : 13u, 0, slot, 0, false});
    };
    add(0, 3, 0xE4, 0, 0);
    add(0, 2, 0xA4, 1, 1);
    add(0, 3, 0xE4, 2, 3);
    add(0, 1, 0x54, 4, 11);
    add(0, 3, 0xE4, 12, 15);
    resources(0);
    add(0, 3, 0xE4, 16, 16);
    resources(1);
    add(1, 3, 0xE4, 17, 17, 3);
    list.push_back({1, 0, 0, 18, 0, true});
    add(1, 3, 0xE4, 19, 23);
    return list;
}

TEST(TerrainShaderDeclarations, TheBuiltListHasTheStatedOrderAndPackings)
{
    const std::vector<ShaderDeclarationHandle*>& handles = getTerrainShaderDeclarations().handles();
    const std::vector<Expected> expected = expectedList();
    ASSERT_EQ(expected.size(), size_t(TerrainShaderDeclarations::kCount));
    ASSERT_EQ(handles.size(), expected.size());
    for (size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        const ShaderDeclaration* declaration = handles[i]->get();
        const uint64_t d = declaration->mDescriptor;
        // The set holds the only reference to each declaration.
        EXPECT_EQ(declaration->mReferences, 1);
        EXPECT_EQ(declaration->mExtra, 0u);
        // Together the fields checked from here on cover all 64 bits, so a stray bit anywhere
        // fails the test.
        EXPECT_EQ(field(d, 0, 1), 1u);
        EXPECT_EQ(field(d, 1, 1), 0u);
        EXPECT_EQ(field(d, 2, 1), e.stage);
        EXPECT_EQ(field(d, 3, 5), e.type);
        EXPECT_EQ(field(d, 13, 2), e.mode);
        EXPECT_EQ(field(d, 20, 8), e.swizzle);
        EXPECT_EQ(field(d, 32, 16), e.slot);
        EXPECT_EQ(field(d, 48, 16), 0u);
        if (!e.scalar) {
            EXPECT_EQ(field(d, 8, 5), e.type);
            EXPECT_EQ(field(d, 15, 5), e.type);
            EXPECT_EQ(field(d, 28, 1), 0u);
            EXPECT_EQ(field(d, 29, 3), 7u);
        } else {
            // Over a fragment float4 leaf: the leaf's type in bits 8-12,
            // its own in 15-19, bit 28 clear, the value 7 above it.
            EXPECT_EQ(field(d, 8, 5), 3u);
            EXPECT_EQ(field(d, 15, 5), 0u);
            EXPECT_EQ(field(d, 28, 1), 0u);
            EXPECT_EQ(field(d, 29, 3), 7u);
        }
    }
}

TEST(TerrainShaderDeclarations, DerivedAndScalarPackingsTakeTheLeafsBits)
{
    // A leaf with every kept bit set: bits 1, 13-14 and 48-63 too.
    const uint64_t leaf = packLeafDeclaration(1, 13, 0x1B, 0xBEEF, 2) | 0x2 | (uint64_t(0xCAFE) << 48);
    // The low byte 0x6F is 01101 111 in binary: type 13 above the stage bit and the two lowest
    // bits. The top nibble 0xE is bit 28 clear with the value 7 above it.
    EXPECT_EQ(leaf, 0xCAFEBEEFE1B6CD6Full);
    // Stage, type and swizzle all differ from the leaf's, so each field shows whether it was
    // replaced or kept. The leaf's type 13 moves to bits 15-19, and bit 28 becomes set, turning
    // the nibble 0xE into 0xF.
    const uint64_t derived = packDerivedDeclaration(leaf, 0, 3, 0xE4);
    EXPECT_EQ(field(derived, 0, 2), 3u);
    EXPECT_EQ(field(derived, 2, 1), 0u);
    EXPECT_EQ(field(derived, 3, 5), 3u);
    EXPECT_EQ(field(derived, 8, 5), 3u);
    EXPECT_EQ(field(derived, 13, 2), 2u);
    EXPECT_EQ(field(derived, 15, 5), 13u);
    EXPECT_EQ(field(derived, 20, 8), 0xE4u);
    EXPECT_EQ(field(derived, 28, 4), 0xFu);
    EXPECT_EQ(field(derived, 32, 32), 0xCAFEBEEFu);

    // The types sit the other way round from the derived packing: the leaf's 13 in bits 8-12 and
    // the own type 1 in bits 15-19. The last argument must replace the leaf's 7, because merging
    // the two would give 7 | 5 = 7.
    const uint64_t scalar = packScalarDeclaration(leaf, 0, 1, 0x54, 5);
    EXPECT_EQ(field(scalar, 0, 2), 3u);
    EXPECT_EQ(field(scalar, 2, 1), 0u);
    EXPECT_EQ(field(scalar, 3, 5), 1u);
    EXPECT_EQ(field(scalar, 8, 5), 13u);
    EXPECT_EQ(field(scalar, 13, 2), 2u);
    EXPECT_EQ(field(scalar, 15, 5), 1u);
    EXPECT_EQ(field(scalar, 20, 8), 0x54u);
    EXPECT_EQ(field(scalar, 28, 1), 0u);
    EXPECT_EQ(field(scalar, 29, 3), 5u);
    EXPECT_EQ(field(scalar, 32, 32), 0xCAFEBEEFu);
}

// Global because the hook is a plain function with no context argument. The pointers are only
// compared, never followed, since their declarations are being freed.
std::vector<const ShaderDeclaration*> gFreed;
void recordFree(const ShaderDeclaration* declaration) { gFreed.push_back(declaration); }

TEST(TerrainShaderDeclarations, HandlesShareTheirDeclarationAndTeardownFreesEachOnceInReverse)
{
    gFreed.clear();
    setDeclarationFreeHook(&recordFree);
    {
        VertexFloat4Declaration handle(5);
        // Allocated on the heap so that the copy can be dropped while the first handle is still
        // alive. The count goes from 2 to 1 and nothing is freed until the scope ends.
        ShaderDeclarationHandle* copy = new ShaderDeclarationHandle(handle);
        EXPECT_EQ(copy->get(), handle.get());
        EXPECT_EQ(handle.get()->mReferences, 2);
        delete copy;
        EXPECT_EQ(handle.get()->mReferences, 1);
        EXPECT_TRUE(gFreed.empty());
    }
    ASSERT_EQ(gFreed.size(), 1u);

    gFreed.clear();
    std::vector<const ShaderDeclaration*> built;
    {
        TerrainShaderDeclarations set;
        // The addresses must be noted while the set is alive; the closing brace then frees them
        // with the hook still installed.
        for (const ShaderDeclarationHandle* handle : set.handles())
            built.push_back(handle->get());
    }
    // Taken out before the checks, because the ASSERT_EQ below may leave the test early.
    setDeclarationFreeHook(nullptr);
    ASSERT_EQ(built.size(), size_t(TerrainShaderDeclarations::kCount));
    // Equality with the reversed list covers the order and also that none is missing or freed
    // twice.
    EXPECT_EQ(gFreed, std::vector<const ShaderDeclaration*>(built.rbegin(), built.rend()));
}

TEST(TerrainShaderDeclarations, PieceColours)
{
    const char order[] = "ACBCCBBCCBCBBCCB";
    const float a[4] = {0.2f, 0.8f, 0.8f, 1.0f};
    const float b[4] = {0.6f, 0.8f, 1.0f, 1.0f};
    const float c[4] = {0.8f, 1.0f, 0.8f, 1.0f};
    for (uint32_t i = 0; i < 16; ++i) {
        // Block 0 is the only A, and any letter other than A or B selects c.
        const float* want = order[i] == 'A' ? a : order[i] == 'B' ? b : c;
        EXPECT_EQ(std::vector<float>(clipmapBlockColor(i), clipmapBlockColor(i) + 4), std::vector<float>(want, want + 4))
            << i;
    }
    // Index 16 is the first past the table and yields null, so a caller must keep to 0 to 15
    // before reading four floats.
    EXPECT_EQ(clipmapBlockColor(16), nullptr);
}

} // namespace
