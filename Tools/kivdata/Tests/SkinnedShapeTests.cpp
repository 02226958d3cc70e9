/*
 * Checks sources that hang boxes and prisms on the bones of a skeleton, compiled into a mesh
 * record. The compiler fetches the skeleton through a reader callback, which beside() answers from
 * kSkeleton in memory, so no file is needed. Refused sources are matched against their exact
 * messages. A good record is decoded by the engine's decoder and its vertices are traced back to
 * the shapes and bones they came from. A last test covers the manifest's line for this kind.
 */
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Testing/ResourceWriter.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/SkinnedShape.h"
#include "Tools/kivdata/Tests/DecodedMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Rasterizer::MeshDecodeContext;
using Kiv::Rasterizer::MeshManager;
using Kiv::Rasterizer::SubMesh;

namespace {

// The order of the lines sets the bone indices that the decoding test expects: root 0, hips 1,
// head 2, arm 3. Adding or moving a bone here changes its tables.
constexpr char kSkeleton[] = "bone root - 0 0 0\n"
                             "bone hips root 0 0.75 0\n"
                             "bone head hips 0 0.6 0\n"
                             "bone arm hips 0.4 0.4 0\n";

SourceFileReader beside()
{
    return [](const std::string& path, std::string& text) {
        // Any other path fails, which is how the "Other.skeleton" case gets its "cannot read"
        // error.
        if (path != "Body.skeleton")
            return false;
        text = kSkeleton;
        return true;
    };
}

TEST(SkinnedShapeSource, BadSourcesAreRefusedWithTheirPlace)
{
    const std::string head = "skeleton Body.skeleton\npart /Materials/A.material\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "s: no skeleton"},
        {"skeleton Body.skeleton\n", "s: no part"},
        {"part /Materials/A.material\n", "s:1: \"skeleton\" comes first"},
        {"skeleton Other.skeleton\n", "s:1: cannot read the skeleton \"Other.skeleton\""},
        {"skeleton /Body.skeleton\n", "s:1: the skeleton's path is relative to this source's folder"},
        {"skeleton Body.skeleton extra\n", "s:1: \"skeleton\" needs one path"},
        {head + "skeleton Body.skeleton\n", "s:3: \"skeleton\" comes once, first"},
        {"skeleton Body.skeleton\nbone hips\n", "s:2: a bone comes after a part"},
        {head + "box 0 1 0 1 1 1\n", "s:3: a shape comes after a bone line"},
        {head, "s:2: part without a bone"},
        {head + "bone hips\n", "s:3: bone without shapes"},
        {"skeleton Body.skeleton\npart\n", "s:2: a part needs one material"},
        {"skeleton Body.skeleton\npart /A /B\n", "s:2: a part needs one material"},
        {head + "bone hips\nbone head\nbox 0 1 0 1 1 1\n", "s:3: bone without shapes"},
        {head + "bone hips\npart /Materials/B.material\n", "s:3: bone without shapes"},
        {head + "bone tail\n", "s:3: the skeleton has no bone \"tail\""},
        {head + "bone hips head\n", "s:3: \"bone\" needs one name"},
        {head + "bone hips\nsphere 0 0 0 1\n", "s:4: unknown line \"sphere\""},
        // The shapes' own checks keep their lines.
        {head + "bone hips\nbox 0 1 0 1 1\n", "s:4: box takes 6 numbers and an optional turn"},
        {head + "bone hips\n\n# note\nprism 0 1 0 1 1 2\n", "s:6: prism sides must be a whole number from 3 to 64"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source);
        std::string record;
        std::string error;
        EXPECT_FALSE(compileSkinnedShapeMesh(source, "s", beside(), record, error));
        EXPECT_EQ(error, expected);
    }
}

// A decoded record with each vertex's position, weights and bones.
struct Decoded : DecodedMesh {
    using DecodedMesh::DecodedMesh;
    // Three floats from byte 0 of the vertex: y, axis 1, is at byte 4.
    float position(uint32_t vertex, int axis) const { return vertexValue<float>(vertex, 4 * size_t(axis)); }
    // Four floats from byte 24, so k runs from 0 to 3 and the last weight starts at byte 36.
    float weight(uint32_t vertex, int k) const { return vertexValue<float>(vertex, 24 + 4 * size_t(k)); }
    // Four 16-bit entries directly after the weights, from byte 40 to byte 47. The offsets here
    // must follow the vertex layout that the compiler writes.
    uint16_t bone(uint32_t vertex, int k) const { return vertexValue<uint16_t>(vertex, 40 + 2 * size_t(k)); }
};

// The engine's decoder takes the record as a mesh skinned on the GPU: each
// part a sub-mesh listing the bones it names, and each vertex weighted
// wholly to the table entry of the bone its shape rides.
TEST(SkinnedShapeSource, TheRecordDecodesAsAGpuSkinnedMeshWithEachPartsBones)
{
    // The head is named twice in the first part, with the hips between, to show that a bone used
    // again gets no second table entry. The arm stands alone in a second part, so its table starts
    // again at 0.
    const std::string source = "skeleton Body.skeleton\n"
                               "part /Materials/Body.material\n"
                               "bone head\n"
                               "box 0 1.5 0 0.4 0.4 0.4\n"
                               "bone hips\n"
                               "prism 0 0.9 0 0.3 0.3 8\n"
                               "bone head\n"
                               "box 0 1.8 0 0.1 0.1 0.1   # a hat on the head again\n"
                               "part /Materials/Arm.material\n"
                               "bone arm\n"
                               "box 0.5 1.1 0 0.1 0.5 0.1\n";
    std::string record;
    std::string error;
    ASSERT_TRUE(compileSkinnedShapeMesh(source, "s", beside(), record, error)) << error;
    Decoded mesh(record);
    ASSERT_TRUE(mesh.ok) << mesh.reason;
    EXPECT_EQ(mesh.context.mpData->mSkinning, 2u);
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    // Skeleton bones: root 0, hips 1, head 2, arm 3.
    const std::vector<std::vector<uint8_t>> tables = {{2, 1}, {3}};
    // The shapes' y ranges and the table index of their bone.
    struct Shape {
        // Half the height on either side of the centre: the first box is at y 1.5 with height 0.4,
        // which gives 1.3 to 1.7.
        float low, high;
        // An index into the part's own bone table, not into the skeleton. The head is skeleton
        // bone 2 but entry 0 of the first part.
        uint16_t entry;
    };
    // The ranges within a part are kept apart, so a vertex's height alone tells which shape it
    // belongs to. The closest two, 1.7 and 1.75, are much further apart than the 1e-5 of slack
    // used below.
    const std::vector<std::vector<Shape>> shapes = {{{1.3f, 1.7f, 0}, {0.75f, 1.05f, 1}, {1.75f, 1.85f, 0}},
                                                    {{0.85f, 1.35f, 0}}};
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const SubMesh& part = *mesh.subMeshes[s];
        // The size is checked before the entries are read, and a repeated head would show up here
        // as 3 instead of 2.
        ASSERT_EQ(part.mBoneCount, tables[s].size());
        for (size_t b = 0; b < tables[s].size(); ++b)
            EXPECT_EQ(part.mBones[b], tables[s][b]);
        // With no indices the loop below would check nothing and still pass.
        EXPECT_GT(part.mIndexCount, 0u);
        // Goes through the indices, not the vertex list, so it looks at the vertices the part
        // draws; one shared by several triangles is checked again each time.
        for (uint32_t i = part.mFirstIndex; i < part.mFirstIndex + part.mIndexCount; ++i) {
            const uint32_t v = mesh.index(i);
            const float y = mesh.position(v, 1);
            bool matched = false;
            for (const Shape& shape : shapes[s]) {
                if (y >= shape.low - 1e-5f && y <= shape.high + 1e-5f) {
                    EXPECT_EQ(mesh.bone(v, 0), shape.entry) << "vertex " << v << " at y " << y;
                    matched = true;
                }
            }
            // Catches a vertex outside all the expected ranges, which would otherwise skip the
            // bone check unnoticed.
            EXPECT_TRUE(matched) << "vertex " << v << " at y " << y;
            EXPECT_FLOAT_EQ(mesh.weight(v, 0), 1.0f);
            EXPECT_EQ(mesh.weight(v, 1) + mesh.weight(v, 2) + mesh.weight(v, 3), 0.0f);
            // The bitwise OR is 0 only if all three spare entries are 0.
            EXPECT_EQ(mesh.bone(v, 1) | mesh.bone(v, 2) | mesh.bone(v, 3), 0);
        }
    }
    // The first part's bounds hold its three shapes.
    EXPECT_NEAR(mesh.subMeshes[0]->mBounds[1], 0.75f, 1e-5f);
    // Elements 1 and 4 are the lowest and highest y. The prism gives 0.9 - 0.15 = 0.75 and the hat
    // gives 1.8 + 0.05 = 1.85, so a bound taken from the first box alone would fail.
    EXPECT_NEAR(mesh.subMeshes[0]->mBounds[4], 1.85f, 1e-5f);
}

TEST(SkinnedShapeSource, TheManifestKindPacksTheRecordUnderItsPath)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("skinnedmesh Meshes/Hero.mesh\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::SkinnedMesh);
    // The same line with an option added is refused, so the option is the only possible cause.
    EXPECT_FALSE(parseManifest("skinnedmesh Meshes/Hero.mesh key=2\n", "m", entries, error));
    EXPECT_EQ(error, "m:1: option \"key=2\" does not apply to skinnedmesh");
}

} // namespace
