#include "Tools/kivdata/ShapeMesh.h"

#include "Tools/kivdata/SourceLines.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::Tools {

namespace {

constexpr float kMaxNumber = 1000.0f;
constexpr int kMinSides = 3;
constexpr int kMaxSides = 64;
constexpr double kPi = 3.14159265358979323846;

struct Point {
    float x, y, z;
};

Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One part's faces; each face has corners of its own (normals are flat).
struct Part {
    std::string material;
    int line = 0;
    std::vector<Point> positions;
    std::vector<Point> normals;
    std::vector<uint32_t> indices; // into this part's vertices

    // A convex face, its corners in either order, facing along the normal:
    // a fan of triangles counter-clockwise seen from the side it faces.
    void face(std::vector<Point> corners, Point normal)
    {
        Point turn{0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point c = cross(corners[i], corners[(i + 1) % corners.size()]);
            turn = {turn.x + c.x, turn.y + c.y, turn.z + c.z};
        }
        if (dot(turn, normal) < 0.0f)
            std::reverse(corners.begin(), corners.end());
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (const Point& corner : corners) {
            positions.push_back(corner);
            normals.push_back(normal);
        }
        for (uint32_t i = 2; i < corners.size(); ++i)
            indices.insert(indices.end(), {base, base + i - 1, base + i});
    }
};

// Turns (x, z) offsets from a centre about y.
struct Turn {
    float c = 1.0f;
    float s = 0.0f;

    explicit Turn(float degrees)
    {
        const double radians = double(degrees) * kPi / 180.0;
        c = float(std::cos(radians));
        s = float(std::sin(radians));
    }
    Point offset(Point centre, float dx, float dy, float dz) const
    {
        return {centre.x + dx * c + dz * s, centre.y + dy, centre.z + dz * c - dx * s};
    }
    Point direction(float dx, float dy, float dz) const { return {dx * c + dz * s, dy, dz * c - dx * s}; }
};

void addBox(Part& part, Point centre, const float size[3], float degrees)
{
    const Turn turn(degrees);
    const float hx = size[0] * 0.5f;
    const float hy = size[1] * 0.5f;
    const float hz = size[2] * 0.5f;
    auto corner = [&](int sx, int sy, int sz) { return turn.offset(centre, float(sx) * hx, float(sy) * hy, float(sz) * hz); };
    for (int sign : {-1, 1}) {
        part.face({corner(sign, -1, -1), corner(sign, 1, -1), corner(sign, 1, 1), corner(sign, -1, 1)},
                  turn.direction(float(sign), 0.0f, 0.0f));
        part.face({corner(-1, sign, -1), corner(1, sign, -1), corner(1, sign, 1), corner(-1, sign, 1)},
                  turn.direction(0.0f, float(sign), 0.0f));
        part.face({corner(-1, -1, sign), corner(1, -1, sign), corner(1, 1, sign), corner(-1, 1, sign)},
                  turn.direction(0.0f, 0.0f, float(sign)));
    }
}

void addPrism(Part& part, Point centre, float radius, float height, int sides, float degrees)
{
    const Turn turn(degrees);
    const float half = height * 0.5f;
    std::vector<float> xs(static_cast<size_t>(sides));
    std::vector<float> zs(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * kPi * i / sides;
        xs[size_t(i)] = radius * float(std::cos(angle));
        zs[size_t(i)] = radius * float(std::sin(angle));
    }
    std::vector<Point> top, bottom;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const size_t a = size_t(i), b = size_t(j);
        const double middle = 2.0 * kPi * (i + 0.5) / sides;
        part.face({turn.offset(centre, xs[a], -half, zs[a]), turn.offset(centre, xs[b], -half, zs[b]),
                   turn.offset(centre, xs[b], half, zs[b]), turn.offset(centre, xs[a], half, zs[a])},
                  turn.direction(float(std::cos(middle)), 0.0f, float(std::sin(middle))));
        top.push_back(turn.offset(centre, xs[a], half, zs[a]));
        bottom.push_back(turn.offset(centre, xs[a], -half, zs[a]));
    }
    part.face(std::move(top), {0.0f, 1.0f, 0.0f});
    part.face(std::move(bottom), {0.0f, -1.0f, 0.0f});
}

bool parseNumber(const std::string& text, float& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value) && std::fabs(value) <= kMaxNumber;
}

// The shape's numbers: `count` of them, then an optional turn.
bool readNumbers(const std::vector<std::string>& words, size_t count, float* values, float& degrees,
                 std::string& reason)
{
    const std::string& shape = words[0];
    if (words.size() < count + 1 || words.size() > count + 2) {
        reason = shape + " takes " + std::to_string(count) + " numbers and an optional turn";
        return false;
    }
    degrees = 0.0f;
    for (size_t i = 1; i < words.size(); ++i) {
        float& value = i <= count ? values[i - 1] : degrees;
        if (!parseNumber(words[i], value)) {
            reason = "bad number \"" + words[i] + "\" (numbers lie within -1000 to 1000)";
            return false;
        }
    }
    return true;
}

void widen(float bounds[6], Point p)
{
    bounds[0] = std::min(bounds[0], p.x);
    bounds[1] = std::min(bounds[1], p.y);
    bounds[2] = std::min(bounds[2], p.z);
    bounds[3] = std::max(bounds[3], p.x);
    bounds[4] = std::max(bounds[4], p.y);
    bounds[5] = std::max(bounds[5], p.z);
}

template <typename T>
void append(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

} // namespace

bool readShapeMesh(const std::string& text, const std::string& name, MeshRecordSource& mesh, std::string& error)
{
    mesh = MeshRecordSource{};
    std::vector<Part> parts;
    uint64_t vertices = 0;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        std::vector<std::string> words{line.keyword};
        for (std::string word; line.words >> word;)
            words.push_back(word);
        const std::string& key = line.keyword;
        auto fail = [&](const std::string& reason) {
            error = line.where + reason;
            return false;
        };
        if (key == "part") {
            if (words.size() != 2)
                return fail("part takes one material name");
            if (words[1].size() < 2 || words[1][0] != '/')
                return fail("material \"" + words[1] + "\" does not start with \"/\"");
            if (parts.size() == kMaxShapeMeshParts)
                return fail("more than " + std::to_string(kMaxShapeMeshParts) + " parts");
            parts.push_back(Part{words[1], line.number, {}, {}, {}});
            return true;
        }
        if (key != "box" && key != "prism")
            return fail("unknown key \"" + key + "\"");
        if (parts.empty())
            return fail(key + " before any part");
        float values[6] = {};
        float degrees = 0.0f;
        std::string reason;
        if (!readNumbers(words, 6, values, degrees, reason))
            return fail(reason);
        const Point centre{values[0], values[1], values[2]};
        Part& part = parts.back();
        const size_t before = part.positions.size();
        if (key == "box") {
            if (!(values[3] > 0.0f && values[4] > 0.0f && values[5] > 0.0f))
                return fail("box sizes must be above 0");
            addBox(part, centre, values + 3, degrees);
        } else {
            if (!(values[3] > 0.0f && values[4] > 0.0f))
                return fail("prism radius and height must be above 0");
            const float sides = values[5];
            if (!(sides >= float(kMinSides) && sides <= float(kMaxSides)) || sides != std::floor(sides))
                return fail("prism sides must be a whole number from 3 to 64");
            addPrism(part, centre, values[3], values[4], int(sides), degrees);
        }
        vertices += part.positions.size() - before;
        if (vertices > kMaxShapeMeshVertices)
            return fail("the mesh would hold more than " + std::to_string(kMaxShapeMeshVertices) + " vertices");
        return true;
    });
    if (!read)
        return false;
    if (parts.empty()) {
        error = name + ": no part";
        return false;
    }
    for (const Part& part : parts) {
        if (part.positions.empty()) {
            error = name + ":" + std::to_string(part.line) + ": part without shapes";
            return false;
        }
    }

    MeshRecordStream stream;
    stream.mStride = kShapeMeshStride;
    stream.mBytes.reserve(size_t(vertices) * kShapeMeshStride);
    for (const Part& part : parts) {
        MeshRecordSubMesh subMesh;
        const auto named = std::find(mesh.mNames.begin(), mesh.mNames.end(), part.material);
        subMesh.mMaterial = static_cast<uint16_t>(named - mesh.mNames.begin());
        if (named == mesh.mNames.end())
            mesh.mNames.push_back(part.material);
        subMesh.mFirstIndex = static_cast<uint32_t>(mesh.mIndices.size());
        subMesh.mIndexCount = static_cast<uint32_t>(part.indices.size());
        const Point& start = part.positions.front();
        const float seed[6] = {start.x, start.y, start.z, start.x, start.y, start.z};
        std::copy(seed, seed + 6, subMesh.mBounds);
        for (size_t v = 0; v < part.positions.size(); ++v) {
            const Point& position = part.positions[v];
            const Point& normal = part.normals[v];
            for (float value : {position.x, position.y, position.z, normal.x, normal.y, normal.z})
                append(stream.mBytes, value);
            widen(subMesh.mBounds, position);
        }
        for (uint32_t index : part.indices)
            mesh.mIndices.push_back(mesh.mVertexCount + index);
        mesh.mVertexCount += static_cast<uint32_t>(part.positions.size());
        if (mesh.mSubMeshes.empty())
            std::copy(subMesh.mBounds, subMesh.mBounds + 6, mesh.mBounds);
        for (int k = 0; k < 3; ++k) {
            mesh.mBounds[k] = std::min(mesh.mBounds[k], subMesh.mBounds[k]);
            mesh.mBounds[k + 3] = std::max(mesh.mBounds[k + 3], subMesh.mBounds[k + 3]);
        }
        mesh.mSubMeshes.push_back(subMesh);
    }
    mesh.mIndexSizeCode = 1;
    mesh.mStreams.push_back(std::move(stream));
    mesh.mAttributes.push_back(MeshRecordAttribute{0, 0, 4, 3, 0});  // position
    mesh.mAttributes.push_back(MeshRecordAttribute{1, 0, 4, 3, 12}); // normal
    return true;
}

bool compileShapeMesh(const std::string& text, const std::string& name, std::string& record, std::string& error)
{
    MeshRecordSource mesh;
    if (!readShapeMesh(text, name, mesh, error))
        return false;
    record = writeMeshRecord(mesh);
    return true;
}

} // namespace Kiv::Tools
