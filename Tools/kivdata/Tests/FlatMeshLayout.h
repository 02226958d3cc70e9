#pragma once
// The vertex layout every flat-shaded mesh the content tool builds is
// decoded with: one interleaved stream of stride 24, position float3 at
// slot 0 offset 0, normal float3 at slot 1 offset 12.
#include "KivRasterizer/Meshes/MeshLoad.h"

#include <gtest/gtest.h>

#include <cstdint>

inline void expectFlatMeshLayout(const Kiv::Rasterizer::MeshDecodeContext& context)
{
    ASSERT_EQ(context.mStreamCount, 1u);
    EXPECT_EQ(context.mStreams[0].mStride, 24u);
    ASSERT_EQ(context.mAttributeCount, 2u);
    EXPECT_EQ(context.mAttributes[0].mSlot, 0u);
    EXPECT_EQ(context.mAttributes[0].mOffset, 0u);
    EXPECT_EQ(context.mAttributes[1].mSlot, 1u);
    EXPECT_EQ(context.mAttributes[1].mOffset, 12u);
    for (uint32_t a = 0; a < 2; ++a) {
        EXPECT_EQ(context.mAttributes[a].mFormat, 4u) << "attribute " << a;
        EXPECT_EQ(context.mAttributes[a].mComponents, 3u) << "attribute " << a;
    }
}
