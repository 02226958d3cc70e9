#pragma once
// Clipmap terrain fixtures: a terrain source, the geometry of a clipmap of
// ring size m (blocks of m x m cells, fix-ups of m x 2, trims of
// (2m + 2) x 1) with its placements, level origins centred on the world
// origin and two texture sets. On a live back end it also makes the three
// meshes (a grid of cells in the x-z plane) and one coloured 2 x 2
// texture per level. Header only: it needs the renderer, which the test
// support library does not link.
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Geometry/ClipmapDraw.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/Metal/MetalTextures.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

class TestTerrainSource : public Kiv::Rasterizer::TerrainSource {
public:
    const Kiv::Rasterizer::TerrainInstance* getTerrainInstance(Kiv::Rasterizer::RenderFrame*,
                                                               Kiv::Rasterizer::RenderPass*,
                                                               Kiv::Rasterizer::RenderTask*,
                                                               Kiv::Rasterizer::DrawList*) override
    {
        ++mAsked;
        return mpInstance;
    }
    const Kiv::Rasterizer::TerrainInstance* mpInstance = nullptr;
    std::atomic<uint32_t> mAsked{0};
};

// The golden scene's level colours (levels 0 to 2) and its camera: from
// (0, 34, 46) towards the origin, y up, a vertical field of view of one
// radian, near 1 and far 200 (row-vector matrices, clip depth -1..1).
inline constexpr uint8_t kClipmapGoldenColors[3][4] = {
    {255, 230, 160, 255}, {170, 230, 255, 255}, {255, 170, 200, 255}};

inline void clipmapGoldenView(float* view, float* projection, uint32_t width, uint32_t height)
{
    const float eye[3] = {0.0f, 34.0f, 46.0f};
    float back[3] = {eye[0], eye[1], eye[2]};
    const float length = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
    for (float& v : back)
        v /= length;
    // right = up x back, up' = back x right.
    float right[3] = {back[2], 0.0f, -back[0]};
    const float rightLength = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    right[0] /= rightLength;
    right[2] /= rightLength;
    const float up[3] = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                         back[0] * right[1] - back[1] * right[0]};
    auto dot = [&eye](const float* axis) { return axis[0] * eye[0] + axis[1] * eye[1] + axis[2] * eye[2]; };
    const float viewValues[16] = {right[0], up[0], back[0], 0, right[1], up[1], back[1], 0,
                                  right[2], up[2], back[2], 0, -dot(right), -dot(up), -dot(back), 1};
    std::memcpy(view, viewValues, sizeof viewValues);
    const float aspect = float(width) / float(height);
    const float f = 1.0f / std::tan(0.5f);
    const float n = 1.0f;
    const float far = 200.0f;
    const float projectionValues[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (n + far) / (n - far), -1,
                                        0, 0, 2 * n * far / (n - far), 0};
    std::memcpy(projection, projectionValues, sizeof projectionValues);
}

struct ClipmapFixture {
    ClipmapFixture(int32_t ringSize = 4, uint32_t levels = 3) : mOrigins(levels), mTextures{std::vector<Kiv::Rasterizer::Texture>(levels), std::vector<Kiv::Rasterizer::Texture>(levels)}
    {
        using Kiv::Rasterizer::ClipmapPlacement;
        const int32_t m = ringSize;
        mGeometry.mRingSize = m;
        mGeometry.mLevelCount = levels;
        mGeometry.mPrimitive = Kiv::Rasterizer::kPrimitiveTriangles;
        const float mf = float(m);
        auto at = [mf](int32_t i) { return i < 2 ? float(i) * mf : float(i) * mf + 2.0f; };
        // The ring first (all a coarser level draws), then the centre.
        const int32_t cells[16][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2},
                                      {0, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
        for (uint32_t b = 0; b < 16; ++b)
            mGeometry.mBlockPlacements[b] = ClipmapPlacement{at(cells[b][0]), at(cells[b][1]), false};
        mGeometry.mFixupPlacements[0] = ClipmapPlacement{2.0f * mf, mf, true};
        mGeometry.mFixupPlacements[1] = ClipmapPlacement{0.0f, 2.0f * mf, false};
        mGeometry.mFixupPlacements[2] = ClipmapPlacement{3.0f * mf + 2.0f, 2.0f * mf, false};
        mGeometry.mFixupPlacements[3] = ClipmapPlacement{2.0f * mf, 4.0f * mf + 2.0f, true};
        // Trims line a coarser level's hole on the side its finer level
        // leaves open; at the finest level 4 and 5 run through the centre.
        mGeometry.mTrimPlacements[0] = ClipmapPlacement{mf, 3.0f * mf + 1.0f, false};
        mGeometry.mTrimPlacements[1] = ClipmapPlacement{mf, mf, false};
        mGeometry.mTrimPlacements[2] = ClipmapPlacement{3.0f * mf + 1.0f, 3.0f * mf + 2.0f, true};
        mGeometry.mTrimPlacements[3] = ClipmapPlacement{mf, 3.0f * mf + 2.0f, true};
        mGeometry.mTrimPlacements[4] = ClipmapPlacement{mf, 2.0f * mf, false};
        mGeometry.mTrimPlacements[5] = ClipmapPlacement{2.0f * mf, 3.0f * mf + 2.0f, true};
        // Level 0 centred; each coarser one a block and a cell further out,
        // so its finer level leaves the hole's first column and row open.
        int64_t corner = -(2 * int64_t(m) + 1);
        for (uint32_t level = 0; level < levels; ++level) {
            if (level > 0 && level < 31)
                corner -= (int64_t(1) << level) * (int64_t(m) + 1);
            mOrigins[level] = Kiv::Rasterizer::ClipmapOrigin{int32_t(corner), int32_t(corner)};
        }
        mInstance.mpClipmap = &mGeometry;
        mInstance.mpLevelOrigins = mOrigins.data();
        mInstance.mpLevelTextures[0] = mTextures[0].data();
        mInstance.mpLevelTextures[1] = mTextures[1].data();
        mSource.mpInstance = &mInstance;
    }
    ~ClipmapFixture() { releaseDeviceObjects(); }

    // The three meshes on the back end that runs.
    void createMeshes()
    {
        const float m = float(mGeometry.mRingSize);
        makeGrid(mGeometry.mBlock, uint32_t(m), uint32_t(m));
        makeGrid(mGeometry.mFixup, uint32_t(m), 2);
        makeGrid(mGeometry.mTrim, uint32_t(2 * m + 2), 1);
        mbMeshes = true;
    }

    // Set s, level L: a 2 x 2 checker of the colour and its half.
    void createTextures(uint32_t set, const uint8_t (*colors)[4])
    {
        for (uint32_t level = 0; level < mTextures[set].size(); ++level) {
            const uint8_t* c = colors[level];
            const uint8_t half[4] = {uint8_t(c[0] / 2), uint8_t(c[1] / 2), uint8_t(c[2] / 2), 255};
            uint8_t pixels[16];
            for (uint32_t p = 0; p < 4; ++p)
                for (uint32_t k = 0; k < 4; ++k)
                    pixels[p * 4 + k] = (p == 0 || p == 3) ? c[k] : half[k];
            Kiv::Rasterizer::Texture& texture = mTextures[set][level];
            texture.construct();
            texture.create(pixels, sizeof pixels, 2, 2, 1, 1, 0, 0);
            texture.setAddressModes(1, 1, 1);
            texture.setFilters(0, 0, 0);
            mCreatedTextures.push_back(&texture);
        }
    }

    void releaseDeviceObjects()
    {
        for (Kiv::Rasterizer::Texture* texture : mCreatedTextures)
            texture->destroy();
        mCreatedTextures.clear();
        if (mbMeshes) {
            for (Kiv::Rasterizer::ClipmapMesh* mesh : {&mGeometry.mBlock, &mGeometry.mFixup, &mGeometry.mTrim}) {
                mesh->mIndexBuffer.destroy();
                mesh->mVertexBuffer.destroy();
            }
            mbMeshes = false;
        }
    }

    Kiv::Rasterizer::ClipmapGeometry mGeometry;
    std::vector<Kiv::Rasterizer::ClipmapOrigin> mOrigins;
    std::vector<Kiv::Rasterizer::Texture> mTextures[2];
    Kiv::Rasterizer::TerrainInstance mInstance;
    TestTerrainSource mSource;

private:
    // width x depth cells of two triangles each, positions (x, 0, z).
    static void makeGrid(Kiv::Rasterizer::ClipmapMesh& mesh, uint32_t width, uint32_t depth)
    {
        std::vector<float> positions;
        for (uint32_t z = 0; z <= depth; ++z)
            for (uint32_t x = 0; x <= width; ++x) {
                positions.push_back(float(x));
                positions.push_back(0.0f);
                positions.push_back(float(z));
            }
        std::vector<uint16_t> indexes;
        const uint32_t row = width + 1;
        for (uint32_t z = 0; z < depth; ++z)
            for (uint32_t x = 0; x < width; ++x) {
                const uint16_t a = uint16_t(z * row + x);
                const uint16_t b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + row);
                const uint16_t d = uint16_t(c + 1);
                for (uint16_t index : {a, c, b, b, c, d})
                    indexes.push_back(index);
            }
        const uint32_t vertexCount = uint32_t(positions.size() / 3);
        mesh.mVertexBuffer.construct();
        mesh.mVertexBuffer.reset(vertexCount);
        const int32_t buffer =
            mesh.mVertexBuffer.addBuffer(positions.data(), uint32_t(positions.size() * sizeof(float)), 4, 0);
        mesh.mVertexBuffer.addAttribute(0, uint32_t(buffer), Kiv::Rasterizer::kAttributeFloat, 3, 0, true);
        mesh.mIndexBuffer.construct();
        mesh.mIndexBuffer.create(indexes.data(), uint32_t(indexes.size()), Kiv::Rasterizer::kIndex16);
        mesh.mIndexCount = uint32_t(indexes.size());
    }

    std::vector<Kiv::Rasterizer::Texture*> mCreatedTextures;
    bool mbMeshes = false;
};

} // namespace Kiv::Testing
