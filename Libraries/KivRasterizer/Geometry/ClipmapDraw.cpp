/*
 * Draws a clipmap terrain instance level by level, from its finest level to its coarsest. The
 * execute method sets the program, render state, depth state and world matrix once, then fills the
 * level's entries of one 32-float array. For each block, fix-up and trim, drawPiece adds the
 * piece's own entries to that array, hands it over and issues the draw. The pieces share the
 * array, so a level's entries must be written before its first piece is drawn.
 */
#include "KivRasterizer/Geometry/ClipmapDraw.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/Metal/MetalTextures.h"

#include <cmath>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kAllAttributes = 0xffff;
// Levels past this would shift the origin by the word's width.
constexpr uint32_t kLevelLimit = 31;
constexpr char kInconsistency[] = "Inconsistency";

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The quarter turn from the single-precision sine and cosine of pi / 2.
struct QuarterTurn {
    QuarterTurn()
    {
        // The cosine of the single-precision angle is a tiny non-zero number, so the turned axes
        // are not exactly 0 and 1.
        const float angle = 3.1415927f * 0.5f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float rows[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        std::memcpy(mMatrix, rows, sizeof(mMatrix));
    }
    float mMatrix[16];
};
const QuarterTurn gQuarterTurn;

// Floored modulo: a negative value wraps to the top of [0, m). With m < 0
// the result lies in (m, 0]; with m = 0 the value is kept. Worked in 64
// bits, so no quotient overflows.
int32_t wrapModulo(int32_t value, int32_t m)
{
    if (m == 0)
        return value;
    int64_t r = int64_t(value) % int64_t(m);
    // The remainder takes the sign of the value: -3 % 8 is -3, and adding 8 gives 5.
    if (r != 0 && ((r < 0) != (m < 0)))
        r += m;
    return int32_t(r);
}

// Fills the per-piece entries and draws one mesh.
void drawPiece(float* data, uint32_t primitive, const ClipmapMesh& mesh, const ClipmapPlacement& placement,
               const float* base, float scale, int32_t wrappedX, int32_t wrappedY, const float* color, bool turn)
{
    // Placements count level cells, while the base is already in world units. With spacing 0.5 at
    // level 2 the scale is 2, so an origin of 12 and a placement of 3 give 6 + 3 * 2 = 12.
    data[6] = base[0] + placement.mX * scale;
    data[7] = base[1] + placement.mY * scale;
    data[8] = placement.mX + float(wrappedX);
    data[9] = placement.mY + float(wrappedY);
    std::memcpy(&data[12], color, 4 * sizeof(float));
    // Both conditions count: blocks pass false and stay unturned whatever their placement says.
    std::memcpy(&data[16], turn && placement.mbRotated ? gQuarterTurn.mMatrix : kIdentity, 16 * sizeof(float));
    // Each draw consumes the data it was handed.
    Backend::setMatrixPalette(data, kClipmapDrawBlocks);
    Backend::drawIndexed(primitive, &mesh.mIndexBuffer, &mesh.mVertexBuffer, 0, mesh.mIndexCount, kAllAttributes, 0);
}

} // namespace

const float* clipmapRotation() { return gQuarterTurn.mMatrix; }

void ClipmapDrawRecord::execute()
{
    const TerrainInstance* instance = mpInstance;
    const ClipmapGeometry* geometry = instance ? instance->mpClipmap : nullptr;
    if (!geometry)
        return;
    Backend::useBuiltinProgram(kClipmapProgram);
    Backend::setRenderState(kClipmapRenderState, 0);
    // Both branches set the compare and the write flag, so neither is inherited from an earlier
    // draw.
    if (geometry->mbDepthOverlay) {
        Backend::setDepthCompare(kCompareAlways);
        Backend::setDepthWrite(false);
    } else {
        Backend::setDepthCompare(kCompareLessEqual);
        Backend::setDepthWrite(true);
    }
    Backend::setMatrix(0, instance->mWorld);

    const int32_t m = geometry->mRingSize;
    float data[kClipmapDrawFloats] = {};
    data[0] = float(m);
    data[1] = float(m) + 1.0f;
    data[2] = 1.0f / (2.0f * float(m) + 2.0f);
    if (instance->mFinestLevel >= geometry->mLevelCount)
        return;
    const ClipmapOrigin* origins = instance->mpLevelOrigins;
    if (!origins) {
        Kiv::Base::setErrorText(kInconsistency);
        return;
    }
    Texture* textures = instance->mpLevelTextures[instance->mTextureSet != 0 ? 1 : 0];
    const float spacing = instance->mGridSpacing;

    for (uint32_t level = instance->mFinestLevel; level < geometry->mLevelCount; ++level) {
        // Stopping here also keeps the mask below valid: at level 30, 2u << 30 still fits in 32
        // bits.
        if (level >= kLevelLimit) {
            Kiv::Base::setErrorText(kInconsistency);
            break;
        }
        const ClipmapOrigin& origin = origins[level];
        // Origins count finest-grid cells, and the shift turns them into cells of this level,
        // rounding down. With a ring of 8 at level 1, an origin of -3 becomes -2 and wraps to 6.
        const int32_t wrappedX = wrapModulo(origin.mX >> level, m);
        const int32_t wrappedY = wrapModulo(origin.mY >> level, m);
        // A positive ring size cannot fail this test; zero or a negative one does. The error text
        // is set and the level is still drawn.
        if (wrappedX < 0 || wrappedX >= m || wrappedY < 0 || wrappedY >= m)
            Kiv::Base::setErrorText(kInconsistency);
        const float scale = std::ldexp(spacing, int(level));
        data[4] = scale;
        data[5] = scale;
        // Uses the spacing, not the level's scale, because the origins of all levels share the
        // finest grid's unit.
        const float base[2] = {float(origin.mX) * spacing, float(origin.mY) * spacing};
        if (textures)
            Backend::bindTexture(0, &textures[level]);

        const bool finest = level == instance->mFinestLevel;
        // Coarser levels draw only the first 12 placements, so the four they leave out must be the
        // last in the array.
        const uint32_t blocks = finest ? ClipmapGeometry::kBlockCount : ClipmapGeometry::kRingBlockCount;
        for (uint32_t block = 0; block < blocks; ++block)
            drawPiece(data, geometry->mPrimitive, geometry->mBlock, geometry->mBlockPlacements[block], base, scale,
                      wrappedX, wrappedY, clipmapBlockColor(block), false);
        for (uint32_t fixup = 0; fixup < ClipmapGeometry::kFixupCount; ++fixup)
            drawPiece(data, geometry->mPrimitive, geometry->mFixup, geometry->mFixupPlacements[fixup], base, scale,
                      wrappedX, wrappedY, clipmapFixupColor(), true);

        // The finest level has no finer one inside it and takes four fixed trims.
        uint32_t trims[4] = {1, 3, 4, 5};
        uint32_t trimCount = 4;
        if (!finest) {
            // The sides facing the finer level's offset inside this one.
            const ClipmapOrigin& finer = origins[level - 1];
            // The mask covers two cells of this level. At level 1 it is 3: a finer origin of 6
            // gives 6 & 3 = 2 and picks trim 3, while 8 gives 0 and picks trim 2. The unsigned
            // cast makes negative origins follow the same pattern.
            const uint32_t mask = (2u << level) - 1u;
            trims[0] = (uint32_t(finer.mX) & mask) != 0 ? 3 : 2;
            trims[1] = (uint32_t(finer.mY) & mask) != 0 ? 1 : 0;
            trimCount = 2;
        }
        for (uint32_t t = 0; t < trimCount; ++t)
            drawPiece(data, geometry->mPrimitive, geometry->mTrim, geometry->mTrimPlacements[trims[t]], base, scale,
                      wrappedX, wrappedY, clipmapTrimColor(), true);
    }
}

} // namespace Kiv::Rasterizer
