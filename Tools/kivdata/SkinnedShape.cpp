/*
 * Builds a skinned mesh in which each vertex follows exactly one bone. The text is walked once to
 * check its structure, collect the bones of each part and rewrite it as a plain shape source with
 * one part per bone line. readShapeMesh then makes the geometry, and its sub-meshes match the
 * recorded groups by position. From that match each vertex gets its bone and the groups of a part
 * are joined again. The caller's mesh is filled only after the last check, so a failure leaves it
 * empty.
 */
#include "Tools/kivdata/SkinnedShape.h"

#include "Tools/kivdata/ShapeMesh.h"
#include "Tools/kivdata/SkeletonSource.h"
#include "Tools/kivdata/SourceLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Tools {

namespace {

// One run of shapes on one bone, in source order.
struct Group {
    // mPart indexes the list of parts; mTableIndex is a position in that part's own bone list, not
    // a skeleton index.
    size_t mPart;
    uint8_t mTableIndex;
};

struct SourcePart {
    std::string mMaterial;
    std::vector<int> mBones; // skeleton bone indices, first use first
};

void appendBytes(std::string& out, const void* bytes, size_t size)
{
    out.append(static_cast<const char*>(bytes), size);
}

} // namespace

bool readSkinnedShapeMesh(const std::string& text, const std::string& name, const SourceFileReader& readFile,
                          MeshRecordSource& mesh, std::string& error)
{
    mesh = MeshRecordSource{};
    std::vector<SkeletonSourceBone> bones;
    bool haveSkeleton = false;
    std::vector<SourcePart> parts;
    std::vector<Group> groups;
    // Shapes of the open bone group; -1 in a part before its first bone.
    int shapesInGroup = 1;
    int groupLine = 0;
    int partLine = 0;
    // The source as a shape mesh: every bone line becomes a part of its
    // part's material, on the same line, so the shape reader's lines stay.
    std::vector<std::string> shapeLines;
    {
        size_t start = 0;
        // Empty pieces are kept so that element n - 1 is line n. A text that ends in a newline
        // gives one last empty element, and an empty text gives one element.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            shapeLines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    // Called at each point where a group may end: the next part, the next bone and the end of the
    // text.
    auto closeGroup = [&]() {
        if (shapesInGroup == 0) {
            error = name + ":" + std::to_string(groupLine) + ": bone without shapes";
            return false;
        }
        if (shapesInGroup < 0) {
            error = name + ":" + std::to_string(partLine) + ": part without a bone";
            return false;
        }
        return true;
    };
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        // A reference, so the branches below rewrite the line in place. Comments and shape lines
        // stay as they are, and readShapeMesh checks the shapes' numbers later.
        std::string& shapeLine = shapeLines[size_t(line.number - 1)];
        const std::string& keyword = line.keyword;
        if (keyword == "skeleton") {
            if (haveSkeleton || !parts.empty()) {
                error = line.where + "\"skeleton\" comes once, first";
                return false;
            }
            std::string path, extra;
            if (!(line.words >> path) || (line.words >> extra)) {
                error = line.where + "\"skeleton\" needs one path";
                return false;
            }
            if (!readSkeletonBeside(path, name, readFile, line.where, bones, error))
                return false;
            haveSkeleton = true;
            // The line is emptied and not removed; removing it would shift the line numbers in the
            // shape reader's errors.
            shapeLine.clear();
            return true;
        }
        if (!haveSkeleton) {
            error = line.where + "\"skeleton\" comes first";
            return false;
        }
        if (keyword == "part") {
            if (!closeGroup())
                return false;
            SourcePart part;
            std::string extra;
            if (!(line.words >> part.mMaterial) || (line.words >> extra)) {
                error = line.where + "a part needs one material";
                return false;
            }
            parts.push_back(part);
            shapesInGroup = -1;
            partLine = line.number;
            shapeLine.clear();
            return true;
        }
        if (keyword == "bone") {
            if (parts.empty()) {
                error = line.where + "a bone comes after a part";
                return false;
            }
            // A count of -1 is normal here, as this is then the part's first bone; only a previous
            // bone without shapes is refused.
            if (shapesInGroup == 0 && !closeGroup())
                return false;
            std::string bone, extra;
            if (!(line.words >> bone) || (line.words >> extra)) {
                error = line.where + "\"bone\" needs one name";
                return false;
            }
            const int index = findSkeletonBone(bones, bone);
            if (index < 0) {
                error = line.where + "the skeleton has no bone \"" + bone + "\"";
                return false;
            }
            SourcePart& part = parts.back();
            // A bone named again in the same part reuses its entry, and only a new one counts
            // towards the limit. The lines A, B, A give table indices 0, 1, 0 and the list A, B.
            size_t at = 0;
            while (at < part.mBones.size() && part.mBones[at] != index)
                ++at;
            if (at == part.mBones.size()) {
                if (part.mBones.size() == kMaxSkinnedShapePartBones) {
                    error = line.where + "a part names more than " + std::to_string(kMaxSkinnedShapePartBones) +
                            " bones";
                    return false;
                }
                part.mBones.push_back(index);
            }
            groups.push_back({parts.size() - 1, uint8_t(at)});
            shapesInGroup = 0;
            groupLine = line.number;
            // Since each bone line becomes a part, the shape reader's limit of 32 parts applies to
            // the bone lines of the whole source: two parts with 20 bone lines each are refused. A
            // material name it rejects is reported at the bone line.
            shapeLine = "part " + part.mMaterial;
            return true;
        }
        if (keyword == "box" || keyword == "prism") {
            if (parts.empty() || shapesInGroup < 0) {
                error = line.where + "a shape comes after a bone line";
                return false;
            }
            ++shapesInGroup;
            return true;
        }
        error = line.where + "unknown line \"" + keyword + "\"";
        return false;
    });
    // No later line closes the last group, so it is checked here.
    if (!read || !closeGroup())
        return false;
    if (!haveSkeleton) {
        error = name + ": no skeleton";
        return false;
    }
    if (parts.empty()) {
        error = name + ": no part";
        return false;
    }
    std::string shapes;
    for (const std::string& shapeLine : shapeLines)
        shapes += shapeLine + "\n";
    MeshRecordSource rigid;
    if (!readShapeMesh(shapes, name, rigid, error))
        return false;
    // Everything below pairs sub-mesh g with group g and reads stream 0, so both counts must hold
    // first.
    if (rigid.mSubMeshes.size() != groups.size() || rigid.mStreams.size() != 1) {
        error = name + ": the shapes did not make one group a bone";
        return false;
    }

    // Each vertex's bone table index, from the group whose triangles use it.
    std::vector<uint16_t> vertexBone(rigid.mVertexCount, 0);
    for (size_t g = 0; g < groups.size(); ++g) {
        const MeshRecordSubMesh& sub = rigid.mSubMeshes[g];
        // Every face has its own corners, so no vertex is used by two groups and no entry is
        // overwritten with another bone.
        for (uint32_t i = sub.mFirstIndex; i < sub.mFirstIndex + sub.mIndexCount; ++i)
            vertexBone[rigid.mIndices[i]] = groups[g].mTableIndex;
    }
    MeshRecordStream stream;
    stream.mStride = kSkinnedShapeStride;
    const std::string& in = rigid.mStreams[0].mBytes;
    for (uint32_t v = 0; v < rigid.mVertexCount; ++v) {
        appendBytes(stream.mBytes, in.data() + size_t(v) * kShapeMeshStride, kShapeMeshStride);
        // The full weight lies on the first of four bones; the other three indices are 0 and carry
        // no weight.
        const float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        const uint16_t indices[4] = {vertexBone[v], 0, 0, 0};
        appendBytes(stream.mBytes, weights, sizeof weights);
        // Each vertex now has 24 bytes of position and normal, 16 of weights and 8 of indices, 48
        // in all, which has to agree with the stream's stride.
        appendBytes(stream.mBytes, indices, sizeof indices);
    }
    // The groups of one part are one sub-mesh: their indices follow on.
    for (size_t g = 0; g < groups.size(); ++g) {
        const MeshRecordSubMesh& sub = rigid.mSubMeshes[g];
        // Compares the part and not the material, so two parts with the same material stay
        // separate sub-meshes.
        if (g > 0 && groups[g].mPart == groups[g - 1].mPart) {
            MeshRecordSubMesh& merged = mesh.mSubMeshes.back();
            // Raising the count is enough because groups keep source order and their index ranges
            // adjoin: two groups of one box each, 36 indices apiece, become one range of 72.
            merged.mIndexCount += sub.mIndexCount;
            for (int k = 0; k < 3; ++k) {
                // Entries 0 to 2 of the bounds are the minimum and 3 to 5 the maximum.
                merged.mBounds[k] = std::min(merged.mBounds[k], sub.mBounds[k]);
                merged.mBounds[k + 3] = std::max(merged.mBounds[k + 3], sub.mBounds[k + 3]);
            }
            continue;
        }
        MeshRecordSubMesh part = sub;
        const SourcePart& source = parts[groups[g].mPart];
        part.mBoneCount = uint8_t(source.mBones.size());
        for (size_t b = 0; b < source.mBones.size(); ++b)
            part.mBones[b] = uint8_t(source.mBones[b]);
        mesh.mSubMeshes.push_back(part);
    }
    mesh.mNames = rigid.mNames;
    mesh.mIndexSizeCode = rigid.mIndexSizeCode;
    std::memcpy(mesh.mBounds, rigid.mBounds, sizeof mesh.mBounds);
    mesh.mVertexCount = rigid.mVertexCount;
    mesh.mStreams.push_back(std::move(stream));
    // The last number of each attribute is its byte offset in the vertex: 0, 12, 24 and 40 must
    // follow the order in which the stream was appended above.
    mesh.mAttributes = {MeshRecordAttribute{0, 0, 4, 3, 0}, MeshRecordAttribute{1, 0, 4, 3, 12},
                        MeshRecordAttribute{9, 0, 4, 4, 24}, MeshRecordAttribute{10, 0, 1, 4, 40}};
    mesh.mIndices = std::move(rigid.mIndices);
    return true;
}

bool compileSkinnedShapeMesh(const std::string& text, const std::string& name, const SourceFileReader& readFile,
                             std::string& record, std::string& error)
{
    MeshRecordSource mesh;
    if (!readSkinnedShapeMesh(text, name, readFile, mesh, error))
        return false;
    // The record is assigned only after a successful read, so a failure leaves the caller's string
    // as it was.
    record = writeMeshRecord(mesh);
    return true;
}

} // namespace Kiv::Tools
