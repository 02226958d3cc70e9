/*
 * Turns level outline text into render meshes and checks the result as the engine reads it. Text
 * goes through readLevelOutline, buildLevelMesh and writeMeshRecord, or through compileLevel when
 * the definition document matters too, and Decoded then runs the bytes through the engine's own
 * decoder, so that writer and reader are held to one format. What comes out is compared with
 * numbers worked out by hand or taken from the outline. The tests assert mbOk before they look
 * inside a Decoded, because its index, read and material accessors make no checks of their own.
 * The last test repeats this for the levels listed in the data manifest, read from the source
 * tree.
 */
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Testing/SourceTree.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/LevelMesh.h"
#include "Tools/kivdata/Tests/FlatMeshLayout.h"
#include "Tools/kivdata/LevelSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Tools;

namespace {

namespace R = Kiv::Rasterizer;

struct Vec {
    float x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The order of the operands sets the sign: +z crossed with +x gives +y, (0,0,1) x (1,0,0) =
// (0,1,0). The winding checks rely on this to tell an upward face from one turned over.
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

// A record through the engine's own decoder: what it read, or the reason it
// refused.
class Decoded {
public:
    // The context points into the record, which it keeps.
    explicit Decoded(std::string record) : mRecord(std::move(record))
    {
        // The store has to exist before the decode that fills it. The bytes are taken from mRecord
        // and not from the parameter, which has been moved from and is gone once the constructor
        // returns.
        mStore.create(nullptr);
        mbOk = R::decodeMeshData(reinterpret_cast<const uint8_t*>(mRecord.data()), uint32_t(mRecord.size()), mStore,
                                 mContext, &mpReason);
    }
    ~Decoded()
    {
        // A decode that made no data leaves nothing to release. Where there is data, it goes back
        // while the store it came from still stands, so the release precedes destroy.
        if (mContext.mpData)
            mStore.releaseData(mContext.mpData);
        mStore.destroy();
    }
    // A copy would hold a context pointing into the other object's record, and both destructors
    // would release the same data.
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    std::vector<const R::SubMesh*> subMeshes() const
    {
        // Follows the engine's linked list from its head and gives an empty vector when there is
        // no mesh data. The pointers belong to the decoded mesh, so they are good for as long as
        // this object lives.
        std::vector<const R::SubMesh*> out;
        for (const R::SubMesh* s = mContext.mpData ? mContext.mpData->mpFirstSubMesh : nullptr; s; s = s->mpNext)
            out.push_back(s);
        return out;
    }
    // Two steps: the sub-mesh number picks a name index, and that picks the string. Neither is
    // range checked, so callers assert the number of sub-meshes first.
    const char* material(uint32_t subMesh) const { return mContext.mpNames[mContext.mMaterialIndices[subMesh]]; }
    uint32_t index(uint32_t at) const
    {
        const uint8_t* p = mContext.mpIndexData;
        // Code 1 means 16-bit indices; any other code is read as 32-bit. The position counts
        // indices, not bytes: index 3 starts at byte 6 in the narrow form and at byte 12 in the
        // wide one. Copying with memcpy avoids assuming that the record's bytes are aligned for
        // the type.
        if (mContext.mIndexSizeCode == 1) {
            uint16_t v;
            std::memcpy(&v, p + 2 * at, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, p + 4 * at, 4);
        return v;
    }
    Vec read(uint32_t vertex, uint32_t attribute) const
    {
        // An attribute names its stream and its offset within a vertex, and the stream gives the
        // distance between vertices. With a stride of 24 and an offset of 12, for example, vertex
        // 2 would be read from byte 2 * 24 + 12 = 60. Three floats are taken whatever the
        // attribute is, which suits the position (0) and the normal (1) asked for here.
        const R::MeshAttributeSource& a = mContext.mAttributes[attribute];
        const R::MeshStreamSource& s = mContext.mStreams[a.mStream];
        float v[3];
        std::memcpy(v, s.mpData + vertex * s.mStride + a.mOffset, sizeof v);
        return {v[0], v[1], v[2]};
    }

    // Declared ahead of the store and the context, so it is destroyed after them and the bytes
    // they may refer to outlast both.
    std::string mRecord;
    bool mbOk = false;
    const char* mpReason = nullptr;
    R::MeshManager mStore;
    R::MeshDecodeContext mContext;
};

std::string meshOf(const std::string& text, MeshRecordSource* source = nullptr)
{
    // The steps use EXPECT because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failure the function therefore still writes a record
    // from whatever was built, and the caller's own check on mbOk decides whether to go on.
    LevelOutline outline;
    std::string error;
    EXPECT_TRUE(readLevelOutline(text, "t", outline, error)) << error;
    MeshRecordSource mesh;
    EXPECT_TRUE(buildLevelMesh(outline, "t", mesh, error)) << error;
    // Hands back the mesh as built, before it becomes bytes.
    if (source)
        *source = mesh;
    return writeMeshRecord(mesh);
}

void expectBounds(const float* actual, std::vector<float> expected, const char* what)
{
    // Bounds are the three lows followed by the three highs, each in x, y, z order. The size is
    // asserted because the loop reads six entries; a failure here leaves this helper but not the
    // test that called it.
    ASSERT_EQ(expected.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(actual[k], expected[size_t(k)]) << what << " bound " << k;
}

float polygonArea(const std::vector<float>& points)
{
    // The shoelace sum over x z pairs, which comes to twice the signed area. The sign depends on
    // which way round the points run, and fabs drops it, so both orders of a polygon give one
    // answer. The box -2 1 4 3 sums to -6 + 8 + 18 + 4 = 24, an area of 12.
    float twice = 0.0f;
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        twice += points[2 * i] * points[2 * j + 1] - points[2 * j] * points[2 * i + 1];
    }
    return std::fabs(twice) * 0.5f;
}

float perimeter(const std::vector<float>& points)
{
    float sum = 0.0f;
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // The last point joins back to the first, so the outline is closed without repeating a
        // point. The box -2 1 4 3 gives 6 + 2 + 6 + 2 = 16.
        const size_t j = (i + 1) % n;
        sum += std::hypot(points[2 * j] - points[2 * i], points[2 * j + 1] - points[2 * i + 1]);
    }
    return sum;
}

// Shared by several tests, which depend on its exact size: 4 floor, 20 wall and 15 blocker
// vertices make 39, the number the vertex limit is tried against further down.
constexpr char kOneOfEach[] = "level Level_Each\n"
                              "floor box 0 0 10 10\n"
                              "wall 1 1 9 1 0.5\n"
                              "blocker poly 5 5 7 5 6 7\n";

} // namespace

// A floor, a wall and a blocker: three sub-meshes the engine's decoder
// takes, each naming its material, with the counts of their faces and
// exact bounds.
TEST(KivdataLevelMesh, OneFloorWallAndBlockerDecodeAsThreeSubMeshes)
{
    const Decoded mesh(meshOf(kOneOfEach));
    ASSERT_TRUE(mesh.mbOk) << mesh.mpReason;
    const std::vector<const R::SubMesh*> parts = mesh.subMeshes();
    // Asserted, since the lines below index the parts and the material table without checks.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_STREQ(mesh.material(0), "/Materials/Level_Floor.material");
    EXPECT_STREQ(mesh.material(1), "/Materials/Level_Wall.material");
    EXPECT_STREQ(mesh.material(2), "/Materials/Level_Blocker.material");
    EXPECT_EQ(R::meshMaterialPath(mesh.material(0)), "build://Materials/Level_Floor.material");
    // Floor: one quad. Wall: four sides and a top. Blocker: three sides and
    // a triangle on top. Each face has corners of its own.
    EXPECT_EQ(mesh.mContext.mVertexCount, 4u + 5 * 4 + 3 * 4 + 3);
    // The parts lie end to end in one index list, so each start is the sum of the counts before
    // it: 0, then 6, then 6 + 30 = 36, and 36 + 21 = 57 in all.
    EXPECT_EQ(parts[0]->mFirstIndex, 0u);
    EXPECT_EQ(parts[0]->mIndexCount, 6u);
    EXPECT_EQ(parts[1]->mFirstIndex, 6u);
    EXPECT_EQ(parts[1]->mIndexCount, 5u * 6);
    EXPECT_EQ(parts[2]->mFirstIndex, 36u);
    EXPECT_EQ(parts[2]->mIndexCount, 3u * 6 + 3);
    EXPECT_EQ(mesh.mContext.mIndexCount, 57u);
    // With 39 vertices, 16 bits are enough for an index.
    EXPECT_EQ(mesh.mContext.mIndexSizeCode, 1u);
    // One interleaved stream: position at slot 0, normal at slot 1.
    expectFlatMeshLayout(mesh.mContext);
    expectBounds(parts[0]->mBounds, {0, 0, 0, 10, 0, 10}, "floor");
    // The wall runs from x 1 to 9 along z = 1 and is 0.5 thick, so it reaches 0.25 to either side:
    // z 0.75 to 1.25. Its ends are not lengthened by the thickness, so x stays 1 to 9.
    expectBounds(parts[1]->mBounds, {1, 0, 0.75f, 9, 2.5f, 1.25f}, "wall");
    expectBounds(parts[2]->mBounds, {5, 0, 5, 7, 1.2f, 7}, "blocker");
    // The union of the parts: the floor gives the extent in x and z, the wall, being the tallest,
    // gives the 2.5.
    expectBounds(mesh.mContext.mpData->mBounds, {0, 0, 0, 10, 2.5f, 10}, "mesh");
}

// Every kind of shape: each triangle's normal is flat, of unit length, is
// the triangle's own (b - a) x (c - a) (counter-clockwise seen from
// outside) and faces away from the shape; the tops cover the shape and the
// sides its perimeter at the shape's height.
TEST(KivdataLevelMesh, EveryShapeFacesOutwards)
{
    // An outline and the footprint it should give. The corners may run either way round, since the
    // area, perimeter, centre and bounds taken from them don't depend on direction.
    struct Case {
        const char* name;
        const char* text;
        uint32_t subMesh;            // the sub-mesh holding the shape
        std::vector<float> shape;    // as placed, x z pairs
        float height;                // 0: a floor
    };
    // The diagonal wall runs from (0, 0) to (3, 4), a length of 5, so its direction is (0.6, 0.8)
    // and its sideways unit is (0.8, -0.6). Half of its thickness of 2 is 1, which puts corners at
    // (0.8, -0.6) and (3.8, 3.4), with the other two opposite. In the room case the layout's
    // coordinates are shifted by (40, -20), so a blocker from x -0.5 to 0.5 lands at 39.5 to 40.5.
    // New shapes must be convex for the facing check below to hold.
    const std::vector<Case> cases = {
        {"floor box", "level L\nfloor box -2 1 4 3\n", 0, {-2, 1, 4, 1, 4, 3, -2, 3}, 0.0f},
        {"floor poly clockwise", "level L\nfloor poly 0 0 0 4 3 4 5 1\n", 0, {0, 0, 0, 4, 3, 4, 5, 1}, 0.0f},
        {"floor poly the other way", "level L\nfloor poly 5 1 3 4 0 4 0 0\n", 0, {5, 1, 3, 4, 0, 4, 0, 0}, 0.0f},
        {"wall along x", "level L\nfloor box -9 -9 9 9\nwall -4 2 4 2 1\n", 1, {-4, 1.5f, 4, 1.5f, 4, 2.5f, -4, 2.5f},
         kLevelWallHeight},
        {"diagonal wall", "level L\nfloor box -9 -9 9 9\nwall 0 0 3 4 2\n", 1,
         {0.8f, -0.6f, 3.8f, 3.4f, 2.2f, 4.6f, -0.8f, 0.6f}, kLevelWallHeight},
        {"blocker box", "level L\nfloor box -9 -9 9 9\nblocker box 1 1 2 3\n", 1, {1, 1, 2, 1, 2, 3, 1, 3},
         kLevelBlockerHeight},
        {"blocker poly", "level L\nfloor box -9 -9 9 9\nblocker poly 0 0 2 -1 3 1 1 3\n", 1, {0, 0, 2, -1, 3, 1, 1, 3},
         kLevelBlockerHeight},
        {"a room placing a layout", "level L\nlayout Cell\nfloor box -1 -1 1 1\nblocker box -0.5 0 0.5 0.5\nend\n"
                                    "room A_ 40 -20 Cell\nend\n",
         1, {39.5f, -20, 40.5f, -20, 40.5f, -19.5f, 39.5f, -19.5f}, kLevelBlockerHeight},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below. A failed ASSERT ends the test and with it the
        // remaining cases, while a failed EXPECT lets the loop carry on.
        SCOPED_TRACE(c.name);
        const Decoded mesh(meshOf(c.text));
        ASSERT_TRUE(mesh.mbOk) << mesh.mpReason;
        const std::vector<const R::SubMesh*> parts = mesh.subMeshes();
        ASSERT_LT(c.subMesh, parts.size());
        // Only the kinds the outline has: a wall-less level's blockers follow the floor.
        EXPECT_EQ(parts.size(), c.subMesh + 1);
        const R::SubMesh& part = *parts[c.subMesh];
        // The mean of the corners, which lies inside a convex shape. It is the point that the
        // sides are required to face away from.
        float centreX = 0.0f;
        float centreZ = 0.0f;
        for (size_t i = 0; i < c.shape.size(); i += 2) {
            centreX += c.shape[i] / float(c.shape.size() / 2);
            centreZ += c.shape[i + 1] / float(c.shape.size() / 2);
        }
        float topArea = 0.0f;
        float sideArea = 0.0f;
        // The loop steps by three and reads t + 1 and t + 2, so a leftover index would carry it
        // past the end of this part.
        ASSERT_EQ(part.mIndexCount % 3, 0u);
        // Starts at the part's own first index, because the index list is shared by the whole
        // mesh.
        for (uint32_t t = part.mFirstIndex; t < part.mFirstIndex + part.mIndexCount; t += 3) {
            const uint32_t v[3] = {mesh.index(t), mesh.index(t + 1), mesh.index(t + 2)};
            const Vec a = mesh.read(v[0], 0), b = mesh.read(v[1], 0), cc = mesh.read(v[2], 0);
            const Vec n = mesh.read(v[0], 1);
            // The normals are compared exactly, not nearly: a flat face stores one value at its
            // corners, and any smoothing between faces would show up here.
            for (uint32_t k = 1; k < 3; ++k) {
                const Vec other = mesh.read(v[k], 1);
                EXPECT_TRUE(other.x == n.x && other.y == n.y && other.z == n.z) << "a normal differs in a triangle";
            }
            EXPECT_NEAR(length(n), 1.0f, 1e-5f);
            // The length of this product is twice the triangle's area and its direction shows the
            // winding. It is worked out from positions alone, so it checks the stored normal
            // independently.
            const Vec turn = cross(sub(b, a), sub(cc, a));
            const float area = length(turn) * 0.5f;
            // Has to come before the next check, which divides by the area; a triangle without
            // area has no direction to compare either.
            ASSERT_GT(area, 1e-6f) << "a degenerate triangle";
            // Dividing by twice the area leaves the cosine of the angle between winding and
            // normal. The limit of 0.9999 allows a little under one degree, and a reversed
            // triangle gives about -1.
            EXPECT_GT(dot(turn, n) / (2.0f * area), 0.9999f) << "a triangle winds against its normal";
            // A rough split into tops and sides, with the exact test made inside each branch. A
            // face pointing down falls into the second branch and fails there, as its y is not 0.
            if (n.y > 0.5f) {
                EXPECT_FLOAT_EQ(n.y, 1.0f);
                for (const Vec& p : {a, b, cc})
                    EXPECT_FLOAT_EQ(p.y, c.height);
                topArea += area;
            } else {
                EXPECT_FLOAT_EQ(n.y, 0.0f) << "a face turned down";
                // The triangle's midpoint relative to the shape's centre. For a convex shape, its
                // product with an outward normal is the distance from the centre to that side's
                // plane, so it is positive wherever on the side the triangle lies.
                const float midX = (a.x + b.x + cc.x) / 3.0f - centreX;
                const float midZ = (a.z + b.z + cc.z) / 3.0f - centreZ;
                EXPECT_GT(n.x * midX + n.z * midZ, 0.0f) << "a side faces into its shape";
                for (const Vec& p : {a, b, cc})
                    EXPECT_TRUE(p.y == 0.0f || p.y == c.height) << p.y;
                sideArea += area;
            }
            for (const Vec& p : {a, b, cc}) {
                EXPECT_GE(p.x, part.mBounds[0]);
                EXPECT_LE(p.x, part.mBounds[3]);
                EXPECT_GE(p.z, part.mBounds[2]);
                EXPECT_LE(p.z, part.mBounds[5]);
            }
        }
        // The triangles are checked one by one above; the sums show that none is missing or
        // doubled. The wall along x is 8 by 1, so its top must come to 8 and its sides to 18 times
        // the wall height. A floor has height 0, so its side area must be 0.
        EXPECT_NEAR(topArea, polygonArea(c.shape), 1e-3f);
        EXPECT_NEAR(sideArea, perimeter(c.shape) * c.height, 1e-3f);
        float low[2] = {c.shape[0], c.shape[1]};
        float high[2] = {c.shape[0], c.shape[1]};
        // The shape alternates x and z, so i % 2 picks the axis: even entries go to slot 0 for x,
        // odd ones to slot 1 for z.
        for (size_t i = 0; i < c.shape.size(); ++i) {
            low[i % 2] = std::min(low[i % 2], c.shape[i]);
            high[i % 2] = std::max(high[i % 2], c.shape[i]);
        }
        // Maps the two flat axes onto the six bounds: k = 0 compares entries 0 and 3, the x range,
        // and k = 1 compares entries 2 and 5, the z range. The height is checked separately below.
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(part.mBounds[k * 2], low[k], 1e-5f);
            EXPECT_NEAR(part.mBounds[3 + k * 2], high[k], 1e-5f);
        }
        EXPECT_FLOAT_EQ(part.mBounds[1], 0.0f);
        EXPECT_FLOAT_EQ(part.mBounds[4], c.height);
    }
}

// Past 65,536 vertices the indices are 32-bit and still reach every
// vertex; a mesh beyond the record's bounds is refused with the file named,
// and nothing is made.
TEST(KivdataLevelMesh, LargeLevelsTakeWideIndicesAndTooLargeOnesAreRefused)
{
    std::ostringstream text;
    // Long enough to lie under all the walls: the last one ends at x = 3299 * 0.5 + 0.25 =
    // 1649.75. That has six significant digits, which is as many as the stream prints by default,
    // so the coordinates reach the text unrounded.
    text << "level Level_Big\nfloor box 0 0 2000 10\n";
    // 20 corners a wall: 3,300 walls make 66,000 vertices.
    for (int i = 0; i < 3300; ++i)
        text << "wall " << i * 0.5f << " 5 " << i * 0.5f + 0.25f << " 5 0.1\n";
    MeshRecordSource source;
    const Decoded mesh(meshOf(text.str(), &source));
    ASSERT_TRUE(mesh.mbOk) << mesh.mpReason;
    EXPECT_EQ(mesh.mContext.mVertexCount, 4u + 3300 * 20);
    EXPECT_EQ(mesh.mContext.mIndexSizeCode, 2u);
    // The highest index must be 66,003. Had the indices been cut to 16 bits, nothing above 65,535
    // could appear.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < mesh.mContext.mIndexCount; ++i)
        largest = std::max(largest, mesh.index(i));
    EXPECT_EQ(largest, mesh.mContext.mVertexCount - 1);

    LevelOutline outline;
    std::string error;
    ASSERT_TRUE(readLevelOutline(kOneOfEach, "Levels/Each.level", outline, error)) << error;
    MeshRecordSource refused;
    // A leftover count, set so that the check after the refusal can tell a result that was cleared
    // from one that was never touched.
    refused.mVertexCount = 7;
    // The last argument is the vertex limit. This outline needs 39, so 38 is one too few, and the
    // message must give both numbers along with the name passed in.
    EXPECT_FALSE(buildLevelMesh(outline, "Levels/Each.level", refused, error, 38));
    EXPECT_EQ(error, "Levels/Each.level: the level's mesh would hold 39 vertices, more than the 38 a mesh "
                     "record takes");
    EXPECT_TRUE(refused.mSubMeshes.empty());
    EXPECT_EQ(refused.mVertexCount, 0u);
    // The limit itself is allowed: 39 vertices fit a limit of 39. The same mesh object is used
    // again, so a refusal must not stop a later build into it.
    EXPECT_TRUE(buildLevelMesh(outline, "Levels/Each.level", refused, error, 39)) << error;
}

// The level's definition document places its mesh once: by URL, where it
// stands, casting shadows; and it lights the level with one white sun.
TEST(KivdataLevelMesh, TheLevelDocumentPlacesItsMeshUnderASun)
{
    std::string navMesh;
    std::string definitions;
    std::string error;
    LevelRenderMesh drawn;
    ASSERT_TRUE(compileLevel(kOneOfEach, "Levels/Each.level", 3, navMesh, definitions, error, &drawn)) << error;
    // The name comes from the level line in the text, not from the source path, which says Each.
    EXPECT_EQ(drawn.path, "Meshes/Level_Each.mesh");
    // The bytes handed out here are the bare mesh record, ready to decode, whereas the packed
    // files in the last test carry a header in front.
    const Decoded mesh(drawn.record);
    ASSERT_TRUE(mesh.mbOk) << mesh.mpReason;
    EXPECT_EQ(mesh.subMeshes().size(), 3u);

    struct alignas(16) Block {
        uint8_t bytes[64 * 1024];
    };
    // The pool is given a raw pointer to this block. Being declared first, the block is freed
    // after the pool is gone, and it must outlive the records read from the pool below.
    auto memory = std::make_unique<Block>();
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(sizeof(Block), memory.get());
    ASSERT_TRUE(pool.loadBlob(definitions.data(), definitions.size()));
    namespace S = Kiv::Solvane;
    const Kiv::Solvane::DesignRecord level(pool.findByName("Level_Each", nullptr), S::LevelLayout::kSize);
    ASSERT_TRUE(level.isValid());
    // List positions are byte offsets from the start of the level record, so the offset of the
    // nested representation is added to that of the list within it.
    const uint32_t meshes = S::LevelLayout::kRepresentation + S::LevelRepLayout::kMeshes;
    ASSERT_EQ(level.listCount(meshes), 1u);
    // The other three mesh lists stay empty.
    for (uint32_t list = 1; list < 4; ++list)
        EXPECT_EQ(level.listCount(meshes + 8 * list), 0u);
    const auto* placement = static_cast<const Kiv::Gameplay::MeshPlacementRecord*>(level.listAt(meshes, 0));
    ASSERT_NE(placement, nullptr);
    EXPECT_STREQ(placement->mpMesh, "build://Meshes/Level_Each.mesh");
    // An identity transform: the mesh's vertices are already in level coordinates, so any move,
    // turn or scale here would shift the drawn level away from its outline.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(placement->mTransform.mPosition[k], 0.0f);
        EXPECT_EQ(placement->mTransform.mRotation[k], 0.0f);
        EXPECT_EQ(placement->mTransform.mScale[k], 1.0f);
    }
    EXPECT_EQ(placement->mbCastsShadows, 1u);
    EXPECT_EQ(placement->mRenderLayer, 0);
    EXPECT_EQ(placement->mGroupKey, 0u);
    EXPECT_EQ(placement->mbReflective, 0u);
    EXPECT_TRUE(placement->mpLightmap == nullptr || placement->mpLightmap[0] == '\0');

    const uint32_t lights =
        S::LevelLayout::kRepresentation + S::LevelRepLayout::kLighting + S::LightingSettingsLayout::kLights;
    ASSERT_EQ(level.listCount(lights), 1u);
    const auto* sun = static_cast<const Kiv::Gameplay::LightPlacement*>(level.listAt(lights, 0));
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->mType, 2); // directional
    EXPECT_EQ(sun->mIntensity, 1.0f);
    for (float channel : {sun->mColour.mRed, sun->mColour.mGreen, sun->mColour.mBlue, sun->mColour.mAlpha})
        EXPECT_EQ(channel, 1.0f);
    EXPECT_EQ(sun->mFlags[0], 1u);
    EXPECT_EQ(sun->mFlags[1], 1u);
    EXPECT_EQ(sun->mbFlag, 1u); // casts the level's shadows
    // Turned down: a light shines along its -z axis, which a negative turn
    // about x tips towards the floor.
    EXPECT_LT(sun->mTransform.mRotation[0], 0.0f);
    EXPECT_EQ(sun->mTransform.mScale[1], 1.0f);
}

// A reflective outline's geometry is placed reflective: the view's
// reflections mirror what stands on it. Without the line it is not.
TEST(KivdataLevelMesh, AReflectiveOutlinePlacesItsMeshReflective)
{
    const struct {
        const char* outline;
        uint8_t reflective;
    } cases[] = {{"level Level_Each\nreflective\nfloor box 0 0 10 10\n", 1},
                 {"level Level_Each\nfloor box 0 0 10 10\n", 0}};
    // Both outlines have the same name and floor and differ in the reflective line alone, so a
    // change in the flag can come from nothing else.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outline);
        std::string navMesh;
        std::string definitions;
        std::string error;
        // No mesh is asked for this time; the null pointer leaves that output out, and the
        // definitions must still compile.
        ASSERT_TRUE(compileLevel(c.outline, "Levels/Each.level", 3, navMesh, definitions, error, nullptr)) << error;
        struct alignas(16) Block {
            uint8_t bytes[64 * 1024];
        };
        auto memory = std::make_unique<Block>();
        Kiv::Gameplay::DefinitionPool pool;
        pool.init(sizeof(Block), memory.get());
        ASSERT_TRUE(pool.loadBlob(definitions.data(), definitions.size()));
        namespace S = Kiv::Solvane;
        const S::DesignRecord level(pool.findByName("Level_Each", nullptr), S::LevelLayout::kSize);
        ASSERT_TRUE(level.isValid());
        const uint32_t meshes = S::LevelLayout::kRepresentation + S::LevelRepLayout::kMeshes;
        ASSERT_EQ(level.listCount(meshes), 1u);
        const auto* placement = static_cast<const Kiv::Gameplay::MeshPlacementRecord*>(level.listAt(meshes, 0));
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->mbReflective, c.reflective);
        // Shadows stay on in both cases, so being reflective does not replace casting them.
        EXPECT_EQ(placement->mbCastsShadows, 1u);
    }
}

// Every shipped level is packed with a mesh the engine decodes, named by
// its placement, covering its floors.
TEST(KivdataLevelMesh, EveryShippedLevelsMeshDecodes)
{
    const std::string sources = Kiv::Testing::sourcePath("Data");
    std::ifstream manifestFile(sources + "/Manifest.txt");
    std::stringstream manifest;
    manifest << manifestFile.rdbuf();
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest(manifest.str(), "Manifest.txt", entries, error)) << error;
    // Counted so that a manifest that is empty or lists no levels fails at the end instead of
    // passing with nothing checked.
    int levels = 0;
    for (const ManifestEntry& entry : entries) {
        if (entry.kind != ContentKind::Level)
            continue;
        SCOPED_TRACE(entry.path);
        ++levels;
        std::ifstream file(sources + "/" + entry.path);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<ContentFile> files;
        ASSERT_TRUE(contentFiles(entry, text.str(), files, error)) << error;
        // Read a second time, apart from the packing, to learn what the packed files should hold:
        // the mesh's path, which kinds of shape there are, and the locators.
        LevelOutline outline;
        ASSERT_TRUE(readLevelOutline(text.str(), entry.path, outline, error)) << error;
        // Points into the vector of files, which is not changed afterwards, so the pointer stays
        // good for the rest of this pass.
        const ContentFile* packed = nullptr;
        for (const ContentFile& f : files)
            if (f.path == levelRenderMeshPath(outline))
                packed = &f;
        ASSERT_NE(packed, nullptr);
        // A plain RSC0 record: its 32-byte header, then the mesh record.
        ASSERT_GT(packed->bytes.size(), 32u);
        EXPECT_EQ(packed->bytes.substr(0, 4), "RSC0");
        const Decoded mesh(packed->bytes.substr(32));
        ASSERT_TRUE(mesh.mbOk) << mesh.mpReason;
        const std::vector<const R::SubMesh*> parts = mesh.subMeshes();
        ASSERT_FALSE(parts.empty());
        EXPECT_STREQ(mesh.material(0), kLevelFloorMaterial);
        // Each test adds 0 or 1 to the floor's one part: a level with walls but no blockers must
        // have 1 + 1 + 0 = 2.
        EXPECT_EQ(parts.size(), 1u + !outline.walls.empty() + !outline.blockers.empty());
        // Every locator stands inside the floor's bounds.
        for (const OutlineLocator& locator : outline.locators) {
            // Entries 0 and 3 are the floor's x range and entries 2 and 5 its z range. A locator
            // right on the edge passes. This compares with the bounding box, so it does not tell
            // whether there is floor directly under the locator.
            EXPECT_GE(locator.x, parts[0]->mBounds[0]) << locator.name;
            EXPECT_LE(locator.x, parts[0]->mBounds[3]) << locator.name;
            EXPECT_GE(locator.z, parts[0]->mBounds[2]) << locator.name;
            EXPECT_LE(locator.z, parts[0]->mBounds[5]) << locator.name;
        }
    }
    EXPECT_GT(levels, 0);
}
