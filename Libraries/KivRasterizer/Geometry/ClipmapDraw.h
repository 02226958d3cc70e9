#pragma once
// Clipmap terrain: three shared meshes (a block, a fix-up strip and a trim
// strip) drawn over every level with 128 bytes of per-draw data that place,
// scale and, where needed, turn them, with the level's texture bound. The
// cells of level L are 2^L times the grid spacing.
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cstdint>

namespace Kiv::Rasterizer {

// Where one piece sits in its level, in level cells; rotated pieces are
// turned by 90 degrees about the vertical axis.
struct ClipmapPlacement {
    float mX = 0.0f;
    float mY = 0.0f;
    bool mbRotated = false;
};

struct ClipmapMesh {
    VertexLayout mVertexBuffer = {};
    IndexBuffer mIndexBuffer = {};
    uint32_t mIndexCount = 0;
};

struct ClipmapGeometry {
    static constexpr uint32_t kBlockCount = 16;
    static constexpr uint32_t kRingBlockCount = 12;
    static constexpr uint32_t kFixupCount = 4;
    static constexpr uint32_t kTrimCount = 6;

    // The modulus of the wrapped origin; the programs also read it.
    int32_t mRingSize = 0;
    uint32_t mLevelCount = 0;
    // Drawn over everything: no depth test, no depth write.
    bool mbDepthOverlay = false;
    uint32_t mPrimitive = 0;
    ClipmapMesh mBlock;
    ClipmapPlacement mBlockPlacements[kBlockCount];
    ClipmapMesh mFixup;
    ClipmapPlacement mFixupPlacements[kFixupCount];
    ClipmapMesh mTrim;
    ClipmapPlacement mTrimPlacements[kTrimCount];
};

// Per-draw data, as floats: 0-2 m, m + 1, 1 / (2m + 2); 4-5 the level
// scale; 6-7 the world offset; 8-9 the grid offset; 12-15 the piece
// colour; 16-31 the rotation, row by row.
constexpr uint32_t kClipmapDrawFloats = 32;
constexpr uint32_t kClipmapDrawBlocks = 2;
constexpr uint32_t kClipmapProgram = 22;
// Back faces culled, no blending, every colour channel written.
constexpr uint64_t kClipmapRenderState = 0x80800001CFFull;

// The piece colours (r, g, b, a).
const float* clipmapBlockColor(uint32_t block);
const float* clipmapFixupColor();
const float* clipmapTrimColor();
// The quarter turn the rotated pieces use (16 floats, row by row).
const float* clipmapRotation();

} // namespace Kiv::Rasterizer
