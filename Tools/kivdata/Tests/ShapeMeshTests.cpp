/*
 * Holds the shape mesh compiler to its text format, its geometry and its place in the content
 * build, then checks the shipped game data against it. The first tests feed small sources of boxes
 * and prisms to the reader and compare error texts, or compile them and read the record back
 * through the engine's decoder. The shipped-data tests parse the real manifest, gather the paths
 * of its materials, meshes, skeletons and clips, and then load definition documents to see that
 * the names in the actor records are among them. Those documents are mounted on loading and
 * unmounted at the end of each such test.
 */
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Testing/ResourceWriter.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/ShapeMesh.h"
#include "Tools/kivdata/SkeletonSource.h"
#include "Tools/kivdata/SkinnedShape.h"
#include "Tools/kivdata/Tests/DecodedMesh.h"
#include "Tools/kivdata/Tests/FlatMeshLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Rasterizer::MeshDecodeContext;
using Kiv::Rasterizer::MeshManager;
using Kiv::Rasterizer::SubMesh;

namespace {

// One refused source and the whole message expected for it, with the source name "m" and the line
// that is at fault.
struct Bad {
    std::string source;
    const char* error;
};

// Builds sources large enough to reach the format's limits. The line must bring its own newline,
// or the copies would run together.
std::string repeated(const std::string& line, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line;
    return out;
}

TEST(ShapeMeshSource, BadSourcesAreRefusedWithTheirPlace)
{
    // This part and box are one line each, so the line numbers expected in the limit checks below
    // can be worked out from the counts.
    const std::string part = "part /Materials/A.material\n";
    const std::string box = "box 0 0 0 1 1 1\n";
    // The source with a zero byte inside the material name is built with its length, 31, spelled
    // out; from the bare literal the string would end at that byte and the rest would be lost.
    // Number limits are tried from both directions, with nan and 1e40 as values that a plain parse
    // would let through.
    const Bad cases[] = {
        {"box 0 0 0 1 1 1\n", "m:1: box before any part"},
        {"part /M.material\nsphere 0 0 0 1\n", "m:2: unknown key \"sphere\""},
        {"part\n", "m:1: part takes one material name"},
        {"part /A.material /B.material\n", "m:1: part takes one material name"},
        {"part Materials/A.material\n", "m:1: material \"Materials/A.material\" does not start with \"/\""},
        {std::string("part /Mat\0rial\nbox 0 0 0 1 1 1\n", 31), "m:1: material name holds a character that is not a visible one"},
        {"part /Mat\x7frial\n", "m:1: material name holds a character that is not a visible one"},
        {"part /M\nbox 0 0 0 1 1\n", "m:2: box takes 6 numbers and an optional turn"},
        {"part /M\nbox 0 0 0 1 1 1 0 0\n", "m:2: box takes 6 numbers and an optional turn"},
        {"part /M\nbox 0 0 x 1 1 1\n", "m:2: bad number \"x\" (numbers lie within -1000 to 1000)"},
        {"part /M\nbox 0 0 0 1 1 1 1e40\n", "m:2: bad number \"1e40\" (numbers lie within -1000 to 1000)"},
        {"part /M\nbox 0 0 0 1 nan 1\n", "m:2: bad number \"nan\" (numbers lie within -1000 to 1000)"},
        {"part /M\nbox 0 0 0 1 1 1001\n", "m:2: bad number \"1001\" (numbers lie within -1000 to 1000)"},
        {"part /M\nbox 0 0 0 1 0 1\n", "m:2: box sizes must be above 0"},
        {"part /M\nbox 0 0 0 1 1 -2\n", "m:2: box sizes must be above 0"},
        {"part /M\nprism 0 0 0 0 1 8\n", "m:2: prism radius and height must be above 0"},
        {"part /M\nprism 0 0 0 1 -1 8\n", "m:2: prism radius and height must be above 0"},
        {"part /M\nprism 0 0 0 1 1 2\n", "m:2: prism sides must be a whole number from 3 to 64"},
        {"part /M\nprism 0 0 0 1 1 65\n", "m:2: prism sides must be a whole number from 3 to 64"},
        {"part /M\nprism 0 0 0 1 1 6.5\n", "m:2: prism sides must be a whole number from 3 to 64"},
        {"# nothing\n", "m: no part"},
        {"part /A\nbox 0 0 0 1 1 1\npart /B\n", "m:3: part without shapes"},
        {"part /A\npart /B\nbox 0 0 0 1 1 1\n", "m:1: part without shapes"},
    };
    for (const Bad& bad : cases) {
        MeshRecordSource mesh;
        std::string error;
        EXPECT_FALSE(readShapeMesh(bad.source, "m", mesh, error)) << bad.source;
        EXPECT_EQ(error, bad.error) << bad.source;
    }

    // The record's bounds: 32 parts, and 65,536 vertices (24 a box).
    MeshRecordSource mesh;
    std::string error;
    EXPECT_TRUE(readShapeMesh(repeated(part + box, 32), "m", mesh, error)) << error;
    EXPECT_FALSE(readShapeMesh(repeated(part + box, 33), "m", mesh, error));
    EXPECT_EQ(error, "m:65: more than 32 parts");
    EXPECT_TRUE(readShapeMesh(part + repeated(box, 2730), "m", mesh, error)) << error;
    // The same mesh object was filled by the calls above, so this exact count also shows that the
    // reader starts afresh instead of adding to what it is given.
    EXPECT_EQ(mesh.mVertexCount, 2730u * 24u);
    EXPECT_FALSE(readShapeMesh(part + repeated(box, 2731), "m", mesh, error));
    EXPECT_EQ(error, "m:2732: the mesh would hold more than 65536 vertices");
}

// A decoded record with each vertex's position and normal.
struct Decoded : DecodedMesh {
    using DecodedMesh::DecodedMesh;
    // Reads position and normal in one go: elements 0 to 2 are the position and 3 to 5 the normal.
    // This relies on the two lying next to each other in a single stream of 24 bytes a vertex,
    // which expectFlatMeshLayout checks for the large mesh below.
    std::array<float, 6> vertex(uint32_t index) const { return vertexValue<std::array<float, 6>>(index, 0); }
};

// Bounds are six floats, the smallest x, y and z followed by the largest. The expected list must
// hold all six, since the loop indexes it without looking at its size.
void expectBounds(const float* bounds, std::vector<float> expected, const char* what)
{
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(bounds[k], expected[size_t(k)], 1e-5f) << what << " bound " << k;
}

// Every triangle of the sub-mesh runs counter-clockwise seen from outside:
// its winding's normal is its vertices' normal, and it points away from
// the given centre (each shape is convex around it).
void expectOutward(const Decoded& mesh, const SubMesh& subMesh, const float centre[3], const char* what)
{
    // The indices are read from the sub-mesh's first index on, three for each triangle, and each
    // one is then looked up among the vertices of the whole mesh.
    for (uint32_t t = 0; t < subMesh.mIndexCount; t += 3) {
        const std::array<float, 6> a = mesh.vertex(mesh.index(subMesh.mFirstIndex + t));
        const std::array<float, 6> b = mesh.vertex(mesh.index(subMesh.mFirstIndex + t + 1));
        const std::array<float, 6> c = mesh.vertex(mesh.index(subMesh.mFirstIndex + t + 2));
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of two edges from the first corner. Its direction follows the order of
        // the corners, so a swapped pair would turn it round and fail the comparison with the
        // stored normal.
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Stops at a triangle without area before its length is used as a divisor. Being fatal, it
        // leaves this helper, but the calling test goes on.
        ASSERT_GT(length, 0.0f) << what << " triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(n[k] / length, a[size_t(3 + k)], 1e-4f) << what << " triangle " << t / 3;
            // Faces are flat: all three corners carry the very same normal. That is why a box
            // needs 24 vertices, four for each of its six faces, instead of eight shared corners.
            EXPECT_EQ(a[size_t(3 + k)], b[size_t(3 + k)]);
            EXPECT_EQ(a[size_t(3 + k)], c[size_t(3 + k)]);
        }
        // Winding and normal could agree and still both point inwards. The vector from the shape's
        // centre to the middle of the triangle settles it, as its dot product with an outward
        // normal is positive; the centre passed in must therefore lie inside the shape.
        const float middle[3] = {(a[0] + b[0] + c[0]) / 3 - centre[0], (a[1] + b[1] + c[1]) / 3 - centre[1],
                                 (a[2] + b[2] + c[2]) / 3 - centre[2]};
        EXPECT_GT(middle[0] * a[3] + middle[1] * a[4] + middle[2] * a[5], 0.0f) << what << " triangle " << t / 3;
    }
}

TEST(ShapeMeshSource, AMeshDecodesThroughTheEngineWithItsPartsBoundsAndOutwardFaces)
{
    // A body of eight sides with a turned head box, then a second part of
    // the same material and a third of another: two names, three sub-meshes.
    const char source[] = "# a stand-in\n"
                          "part /Materials/Body.material\n"
                          "prism 0 0.65 0 0.35 1.3 8\n"
                          "box 0 1.55 0 0.4 0.5 0.4 45\n"
                          "part /Materials/Body.material\n"
                          "prism 2 0.5 -1 1 1 3 90\n"
                          "part /Materials/Other.material\n"
                          "box -3 -0.5 4 2 1 0.5\n";
    std::string record;
    std::string error;
    ASSERT_TRUE(compileShapeMesh(source, "m", record, error)) << error;
    // From here on the checks read what the decoder found in the bytes, not the compiler's own
    // structures, so writer and reader are tested against each other.
    Decoded mesh(record);
    ASSERT_TRUE(mesh.ok) << mesh.reason;
    // Names are stored once each while parts stay apart. The first two parts share the material at
    // index 0 but are not merged into one sub-mesh.
    ASSERT_EQ(mesh.context.mNameCount, 2u);
    EXPECT_STREQ(mesh.context.mpNames[0], "/Materials/Body.material");
    EXPECT_STREQ(mesh.context.mpNames[1], "/Materials/Other.material");
    ASSERT_EQ(mesh.subMeshes.size(), 3u);
    EXPECT_EQ(mesh.context.mMaterialIndices[0], 0u);
    EXPECT_EQ(mesh.context.mMaterialIndices[1], 0u);
    EXPECT_EQ(mesh.context.mMaterialIndices[2], 1u);
    EXPECT_EQ(mesh.context.mpData->mSkinning, 0u);

    // The contract's layout: one stream of stride 24, positions at slot 0,
    // normals at slot 1 offset 12, 16-bit indices.
    expectFlatMeshLayout(mesh.context);
    EXPECT_EQ(mesh.context.mIndexSizeCode, 1u);

    // Counts: a prism of n sides has n quads and two n-gons (6n vertices,
    // 12n - 12 indices), a box 24 vertices and 36 indices.
    EXPECT_EQ(mesh.subMeshes[0]->mFirstIndex, 0u);
    // A face of eight corners is cut into six triangles. Eight quads take 48 indices and the two
    // octagons 36, which makes 84, and the head box in the same part adds its 36.
    EXPECT_EQ(mesh.subMeshes[0]->mIndexCount, 84u + 36u);
    // Index ranges follow one another without gaps: 120 from the body, then 24 for the triangle
    // prism up to 144, then 36 for the last box up to 180.
    EXPECT_EQ(mesh.subMeshes[1]->mFirstIndex, 120u);
    EXPECT_EQ(mesh.subMeshes[1]->mIndexCount, 24u);
    EXPECT_EQ(mesh.subMeshes[2]->mFirstIndex, 144u);
    EXPECT_EQ(mesh.subMeshes[2]->mIndexCount, 36u);
    EXPECT_EQ(mesh.context.mVertexCount, 48u + 24u + 18u + 24u);
    EXPECT_EQ(mesh.context.mIndexCount, 180u);

    // Bounds: the octagon reaches 0.35 on x and z; the head box turned by
    // 45 degrees reaches 0.2 * sqrt(2) on both; the triangle turned by 90
    // degrees has its first corner on -z, the others at x = 2 +- sin(60).
    const float head = 0.2f * std::sqrt(2.0f);
    const float s60 = std::sqrt(3.0f) / 2.0f;
    // A shape is placed by its centre: the prism spans 0.65 on either side of 0.65, from 0 to 1.3,
    // and the head 0.25 on either side of 1.55, which puts the top at 1.8.
    expectBounds(mesh.subMeshes[0]->mBounds, {-0.35f, 0.0f, -0.35f, 0.35f, 1.8f, 0.35f}, "body");
    // With radius 1 around z = -1, the first corner lies at z = -2 and the other two at -1 +
    // cos(60) = -0.5.
    expectBounds(mesh.subMeshes[1]->mBounds, {2.0f - s60, 0.0f, -2.0f, 2.0f + s60, 1.0f, -0.5f}, "prism");
    expectBounds(mesh.subMeshes[2]->mBounds, {-4.0f, -1.0f, 3.75f, -2.0f, 0.0f, 4.25f}, "box");
    // The union of the three sub-meshes: the last box gives the low x and y and the high z, the
    // prism the low z and the high x, and the body the top at 1.8.
    expectBounds(mesh.context.mBounds, {-4.0f, -1.0f, -2.0f, 2.0f + s60, 1.8f, 4.25f}, "mesh");
    // The decoder's bounds must equal those in the record bit for bit, so no tolerance is used.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(mesh.context.mpData->mBounds[k], mesh.context.mBounds[k]);

    // Outward faces, each shape around its own centre.
    const char one[] = "part /M\nprism 0 0.65 0 0.35 1.3 8\n";
    const char turned[] = "part /M\nbox 0 1.55 0 0.4 0.5 0.4 45\n";
    // The body part holds two shapes in one sub-mesh, and no single centre serves for both. The
    // same prism and box are therefore compiled one at a time, each tested around its own centre.
    for (const char* single : {one, turned}) {
        std::string bytes;
        ASSERT_TRUE(compileShapeMesh(single, "m", bytes, error)) << error;
        Decoded shape(bytes);
        ASSERT_TRUE(shape.ok) << shape.reason;
        const float centre[3] = {0.0f, single == one ? 0.65f : 1.55f, 0.0f};
        expectOutward(shape, *shape.subMeshes[0], centre, single);
        // Compares addresses, not text; this works because the loop's pointers are taken from
        // these two arrays.
        if (single == turned)
            expectBounds(shape.context.mBounds, {-head, 1.3f, -head, head, 1.8f, head}, "turned head");
    }
    const float prismCentre[3] = {2.0f, 0.5f, -1.0f};
    expectOutward(mesh, *mesh.subMeshes[1], prismCentre, "triangle prism");
    const float boxCentre[3] = {-3.0f, -0.5f, 4.0f};
    expectOutward(mesh, *mesh.subMeshes[2], boxCentre, "box");
}

// A "mesh" manifest line packs the source's record as the RSC0 record the
// "meshData" store reads, under the line's path; a bad source names its
// file and line, and a key choice is no option of a mesh.
TEST(ShapeMeshSource, TheManifestKindPacksTheRecordUnderItsPath)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("mesh Meshes/Hero.mesh\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Mesh);
    EXPECT_FALSE(parseManifest("mesh Meshes/Hero.mesh key=3\n", "m", entries, error));
    EXPECT_EQ(error, "m:1: option \"key=3\" does not apply to mesh");

    const std::string source = "part /Materials/A.material\nbox 0 0.5 0 1 1 1\n";
    std::string record;
    // The expected record is compiled directly from the same text, so the comparison further down
    // is about the packing alone.
    ASSERT_TRUE(compileShapeMesh(source, "Meshes/Hero.mesh", record, error)) << error;
    const ManifestEntry entry{ContentKind::Mesh, "Meshes/Hero.mesh", false, 0, 1};
    std::vector<ContentFile> files;
    ASSERT_TRUE(contentFiles(entry, source, files, error)) << error;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, "Meshes/Hero.mesh");
    // The packed file must be the compiled record inside the resource wrapper, byte for byte, with
    // nothing added to the wrapper's second argument.
    EXPECT_EQ(files[0].bytes, Kiv::Testing::resourceRecord(record, {}));

    // The same entry with a box that lacks a number. The message begins with the entry's path,
    // which shows that contentFiles hands that path to the compiler as the source's name.
    EXPECT_FALSE(contentFiles(entry, "part /A\nbox 0 0 0 1 1\n", files, error));
    EXPECT_EQ(error, "Meshes/Hero.mesh:2: box takes 6 numbers and an optional turn");
}

// Reads a file of the source tree as it stands, with no newline translation. A file that cannot be
// opened gives an empty string and no error, so the callers notice it through what they then fail
// to find.
std::string sourceText(const std::string& relative)
{
    std::ifstream in(Kiv::Testing::sourcePath(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every shipped actor that stands for a body in the world is drawn: its
// packed record names one of the shipped shape meshes (which compile, name
// shipped materials, and are static: no skeleton) or skinned shape meshes
// (which name a shipped skeleton too), while the helpers the content places
// unseen (markers, effect anchors, the darkness area, the couch camera, the
// boss's pizza dropper, the two-boss room's trigger actors, the lair keeper's
// unseen dialogue partner, the astral orb's explosion anchors) name none.
TEST(ShippedActorMeshes, EveryBodyNamesAShippedMesh)
{
    // The asterisks are part of the actors' names and not wildcards; the set is searched for an
    // exact match. An actor listed here must have no mesh, so giving it one means taking it off
    // this list.
    const std::set<std::string> unseen = {"*GenericActor*",
                                          "*GenericEffectsLocator*",
                                          "*AstralDarkDarknessActor*",
                                          "*CameraActor*",
                                          "*Boss_PizzaPartyDropper*",
                                          "*Marker_Mirefang_DiveIn*",
                                          "*Marker_Mirefang_DiveOut*",
                                          "*GenericTandWSecondNibbotTriggerActor*",
                                          "*GenericTandWThirdNibbotTriggerActor*",
                                          "*Threnkel_Invisible_Interactor*",
                                          "*AstralHeavyExplosionActor_Fire*",
                                          "*AstralHeavyExplosionActor_Lightning*",
                                          "*AstralHeavyExplosionActor_Water*",
                                          "*AstralHeavyExplosionActor_Ooze*"};
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest(sourceText("Data/Manifest.txt"), "Manifest.txt", entries, error)) << error;
    // Gathered in a pass of their own, so a mesh may stand above its materials in the manifest.
    // The leading "/" matches the way shape sources write material names.
    std::set<std::string> materials;
    for (const ManifestEntry& entry : entries)
        if (entry.kind == ContentKind::Material)
            materials.insert("/" + entry.path);
    std::set<std::string> meshes;
    for (const ManifestEntry& entry : entries) {
        if (entry.kind != ContentKind::Mesh)
            continue;
        // Each part's material is one the game data ships.
        MeshRecordSource mesh;
        EXPECT_TRUE(readShapeMesh(sourceText("Data/" + entry.path), entry.path, mesh, error)) << error;
        for (const std::string& material : mesh.mNames)
            EXPECT_EQ(materials.count(material), 1u) << entry.path << " names " << material;
        meshes.insert("build://" + entry.path);
    }
    ASSERT_FALSE(meshes.empty());
    std::set<std::string> skinned;
    std::set<std::string> skeletons;
    for (const ManifestEntry& entry : entries) {
        if (entry.kind == ContentKind::Skeleton)
            skeletons.insert("build://" + entry.path);
        if (entry.kind != ContentKind::SkinnedMesh)
            continue;
        // A skinned shape refers to other files by paths relative to its own folder. The reader
        // function takes a copy of the folder and puts it in front of each path it is asked for.
        const std::string folder = Kiv::Testing::sourcePath("Data/" + entry.path.substr(0, entry.path.rfind('/')));
        const SourceFileReader beside = [folder](const std::string& path, std::string& text) {
            return readNativeFile(folder + "/" + path, text);
        };
        MeshRecordSource mesh;
        EXPECT_TRUE(readSkinnedShapeMesh(sourceText("Data/" + entry.path), entry.path, beside, mesh, error)) << error;
        for (const std::string& material : mesh.mNames)
            EXPECT_EQ(materials.count(material), 1u) << entry.path << " names " << material;
        // A skinned mesh goes into both sets: into the one any visible actor may choose from, and
        // into the one that decides whether a skeleton is required.
        meshes.insert("build://" + entry.path);
        skinned.insert("build://" + entry.path);
    }

    Kiv::Solvane::registerStartupTypes();
    // Counts the visible actors for each mesh name. The final check uses the number of different
    // meshes in it.
    std::map<std::string, uint32_t> drawnBy;
    uint32_t actors = 0;
    // Anchored to the start of the line, so an indented object is not counted. The name is
    // whatever follows up to the next blank, asterisks included.
    const std::regex actor("^object Actor (\\S+)");
    for (const ManifestEntry& entry : entries) {
        if (entry.kind != ContentKind::Definitions)
            continue;
        const std::string text = sourceText("Data/" + entry.path);
        std::vector<std::string> names;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            // The names come from the document's text and are looked up afterwards in the loaded
            // pool, so an actor that the loader dropped is noticed as an invalid record.
            if (std::regex_search(line, match, actor))
                names.push_back(match[1]);
        }
        // Documents that define no actor are not loaded at all.
        if (names.empty())
            continue;
        // A pool of 1 MiB for this document alone, given up at the end of the round, so a name can
        // be found only in the document that defines it.
        Kiv::Testing::PrivateDefinitionPool held(1u << 20);
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(("build://" + entry.path).c_str(), held.pool)) << entry.path;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ++actors;
            const Kiv::Solvane::DesignRecord record(held.pool.findByName(name.c_str(), nullptr),
                                                    Kiv::Solvane::ActorLayout::kSize);
            ASSERT_TRUE(record.isValid());
            // The representation lies inside the actor record, so its fields are reached by adding
            // their offsets to this one.
            const uint32_t at = Kiv::Solvane::ActorLayout::kRepresentation;
            const char* mesh = record.readText(at + Kiv::Solvane::ActorRepLayout::kMeshName);
            const char* skeleton = record.readText(at + Kiv::Solvane::ActorRepLayout::kSkeletonName);
            // The rule runs both ways: a skinned mesh must name a shipped skeleton, and an actor
            // with a static mesh or with none must not name any. A null name and an empty one both
            // count as no name.
            if (mesh && skinned.count(mesh)) {
                ASSERT_NE(skeleton, nullptr) << mesh;
                EXPECT_EQ(skeletons.count(skeleton), 1u) << skeleton;
            } else {
                EXPECT_TRUE(!skeleton || !*skeleton);
            }
            if (unseen.count(name)) {
                EXPECT_TRUE(!mesh || !*mesh) << mesh;
                // Leaves before the count below, so unseen actors add nothing to drawnBy.
                continue;
            }
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(meshes.count(mesh), 1u) << mesh;
            ++drawnBy[mesh];
        }
    }
    // Guards against a hollow pass: if the pattern or the manifest stopped matching, the loops
    // would run over nothing and no other check on the actors would fail.
    EXPECT_GE(actors, 76u); // the shipped actors were all found
    Kiv::Testing::unmountShippedData();
    // Every shipped body mesh is drawn by one; the meshes under UI/ (the aim
    // reticles) are drawn by the local hero's indicators instead.
    size_t bodyMeshes = 0;
    // rfind with position 0 looks at the start of the string only, so this tests whether the path
    // begins with the prefix.
    for (const std::string& mesh : meshes)
        if (mesh.rfind("build://UI/", 0) != 0)
            ++bodyMeshes;
    // A body mesh that no visible actor names makes the right side larger. Adding such a mesh to
    // the manifest thus needs an actor that uses it.
    EXPECT_EQ(drawnBy.size(), bodyMeshes);
}

// The hero's two drones stand on the drone skeleton, whose "gun" and
// "casing_upper" the muzzle flash and the propeller ride, and their
// animation set plays "deploy" and "shoot" from shipped clips of that
// skeleton.
TEST(ShippedActorMeshes, TheDronesCarryTheirJointsAndClips)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest(sourceText("Data/Manifest.txt"), "Manifest.txt", entries, error)) << error;
    std::set<std::string> clips;
    for (const ManifestEntry& entry : entries)
        if (entry.kind == ContentKind::Clip)
            clips.insert(entry.path);
    std::vector<SkeletonSourceBone> bones;
    ASSERT_TRUE(readSkeletonSource(sourceText("Data/Skeletons/Drone.skeleton"), "Drone.skeleton", bones, error))
        << error;
    // The result is the bone's index, and 0 is a valid one; a negative value means that no bone
    // has this name.
    for (const char* joint : {"gun", "casing_upper"})
        EXPECT_GE(findSkeletonBone(bones, joint), 0) << joint;

    Kiv::Solvane::registerStartupTypes();
    Kiv::Testing::PrivateDefinitionPool held(1u << 20);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Definitions/Powers/Metal.def", held.pool));
    for (const char* name : {"*AttackDrone*", "*ZhelkDrone*"}) {
        SCOPED_TRACE(name);
        const Kiv::Solvane::DesignRecord record(held.pool.findByName(name, nullptr), Kiv::Solvane::ActorLayout::kSize);
        ASSERT_TRUE(record.isValid());
        const uint32_t at = Kiv::Solvane::ActorLayout::kRepresentation;
        const char* mesh = record.readText(at + Kiv::Solvane::ActorRepLayout::kMeshName);
        const char* skeleton = record.readText(at + Kiv::Solvane::ActorRepLayout::kSkeletonName);
        // EXPECT_STREQ reports a null pointer as a failure, so a record without a name needs no
        // check beforehand.
        EXPECT_STREQ(mesh, "build://Meshes/Actor_Drone.mesh");
        EXPECT_STREQ(skeleton, "build://Skeletons/Drone.skeleton");
        // The list sits three layouts deep: the representation in the actor, the animation set in
        // the representation, and the animations in the set. The offsets add up because each is
        // embedded in the one before.
        const uint32_t list = at + Kiv::Solvane::ActorRepLayout::kAnimSet + Kiv::Solvane::AnimSetLayout::kAnimations;
        std::map<std::string, std::string> slots;
        for (uint32_t i = 0; i < record.listCount(list); ++i) {
            const Kiv::Solvane::DesignRecord slot(record.listAt(list, i), 24);
            const char* slotName = slot.readText(Kiv::Solvane::NamedAnimationLayout::kSlotName);
            const char* clip = slot.readText(Kiv::Solvane::NamedAnimationLayout::kClipName);
            // Fatal, because both pointers become std::string on the next line, which must not be
            // built from null.
            ASSERT_TRUE(slotName && clip);
            slots[slotName] = clip;
        }
        for (const char* slot : {"deploy", "shoot"}) {
            SCOPED_TRACE(slot);
            // Must come before the lookup below: operator[] would add an empty entry for a missing
            // slot, and the failure would then be about the URL instead of the slot.
            ASSERT_EQ(slots.count(slot), 1u);
            const std::string url = slots[slot];
            ASSERT_EQ(url.rfind("build://", 0), 0u) << url;
            const std::string path = url.substr(8);
            EXPECT_EQ(clips.count(path), 1u) << "not shipped";
            // The clip moves the drone skeleton.
            std::istringstream lines(sourceText("Data/" + path));
            std::string first;
            // Takes the first line that is neither empty nor a comment. The test for an empty
            // result ends the loop one line after the match, so a later line cannot replace it.
            for (std::string line; std::getline(lines, line) && first.empty();)
                if (!line.empty() && line[0] != '#')
                    first = line;
            // The path is relative to the clip's own folder and is compared as text, so the clip
            // has to write it in exactly this way.
            EXPECT_EQ(first, "skeleton ../Skeletons/Drone.skeleton");
        }
    }
    Kiv::Testing::unmountShippedData();
}

} // namespace
