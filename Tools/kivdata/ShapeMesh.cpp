/*
 * Parses a text of boxes and prisms into parts made of flat faces and assembles them into one
 * mesh. Each line is checked on its own and adds corners to the part opened last, so a part line
 * must come before its shapes. Parts are gathered in a local list, and the caller's mesh is filled
 * only after the whole text has passed; a failed read leaves it empty. compileShapeMesh adds the
 * step from mesh to record bytes.
 */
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
    // At 90 degrees c is 0 and s is 1, so the offset (1, 0) in x and z becomes (0, -1): +x turns
    // towards -z. Height is not affected.
    MeshPoint offset(MeshPoint centre, float dx, float dy, float dz) const
    {
        return {centre.x + dx * c + dz * s, centre.y + dy, centre.z + dz * c - dx * s};
    }
    // The same turn without the centre, for normals; a unit vector keeps its length.
    MeshPoint direction(float dx, float dy, float dz) const { return {dx * c + dz * s, dy, dz * c - dx * s}; }
};

// Each pass of the loop adds the two opposite faces' halves of three pairs, one for x, y and z.
// Both signs list their corners in the same order, so one face of a pair runs the other way round
// seen from outside; the normal passed along names the outward side.
void addBox(MeshPart& part, MeshPoint centre, const float size[3], float degrees)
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

// A prism of 6 sides hands over 6 quads of 4 corners and 2 caps of 6, which makes 36 corners. Side
// faces and caps repeat the same positions because each face has a normal of its own.
void addPrism(MeshPart& part, MeshPoint centre, float radius, float height, int sides, float degrees)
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
    std::vector<MeshPoint> top, bottom;
    for (int i = 0; i < sides; ++i) {
        // The last side wraps round to corner 0: with 4 sides, side 3 joins corners 3 and 0.
        const int j = (i + 1) % sides;
        const size_t a = size_t(i), b = size_t(j);
        // The normal points through the middle of the side, half a step past its first corner: for
        // side 0 of 4 that is 45 degrees, between corners at 0 and 90.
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

// The whole word must be one number, so "12x" is refused.
bool parseNumber(const std::string& text, float& value)
{
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // An empty text would otherwise pass as 0, since the end pointer then stands on the
    // terminator. strtof also accepts "inf" and "nan", which isfinite turns away.
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value) && std::fabs(value) <= kMaxNumber;
}

// The shape's numbers: `count` of them, then an optional turn.
bool readNumbers(const std::vector<std::string>& words, size_t count, float* values, float& degrees,
                 std::string& reason)
{
    const std::string& shape = words[0];
    // words[0] is the shape's key. With a count of 6, 7 words give no turn and 8 words give one.
    if (words.size() < count + 1 || words.size() > count + 2) {
        reason = shape + " takes " + std::to_string(count) + " numbers and an optional turn";
        return false;
    }
    degrees = 0.0f;
    for (size_t i = 1; i < words.size(); ++i) {
        // Words 1 to count fill values; the one after them can only be the turn.
        float& value = i <= count ? values[i - 1] : degrees;
        if (!parseNumber(words[i], value)) {
            reason = "bad number \"" + words[i] + "\" (numbers lie within -1000 to 1000)";
            return false;
        }
    }
    return true;
}

} // namespace

bool readShapeMesh(const std::string& text, const std::string& name, MeshRecordSource& mesh, std::string& error)
{
    mesh = MeshRecordSource{};
    std::vector<MeshPart> parts;
    // Runs parallel to parts, so that a part found empty after the last line can still be reported
    // at its own line.
    std::vector<int> partLines; // where each part starts
    uint64_t vertices = 0;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        std::vector<std::string> words{line.keyword};
        for (std::string word; line.words >> word;)
            words.push_back(word);
        const std::string& key = line.keyword;
        // Sets the message and returns false, so a check can refuse its line in one statement.
        auto fail = [&](const std::string& reason) {
            error = line.where + reason;
            return false;
        };
        if (key == "part") {
            if (words.size() != 2)
                return fail("part takes one material name");
            if (words[1].size() < 2 || words[1][0] != '/')
                return fail("material \"" + words[1] + "\" does not start with \"/\"");
            // The record ends each name at its first zero byte: only visible
            // characters, so the name written is the name given.
            for (const char c : words[1])
                if (c <= ' ' || c > '~')
                    return fail("material name holds a character that is not a visible one");
            // Checked before the push: part 32 is accepted and part 33 refused.
            if (parts.size() == kMaxShapeMeshParts)
                return fail("more than " + std::to_string(kMaxShapeMeshParts) + " parts");
            parts.push_back(MeshPart{words[1], {}, {}, {}});
            partLines.push_back(line.number);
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
        const MeshPoint centre{values[0], values[1], values[2]};
        MeshPart& part = parts.back();
        const size_t before = part.mPositions.size();
        if (key == "box") {
            if (!(values[3] > 0.0f && values[4] > 0.0f && values[5] > 0.0f))
                return fail("box sizes must be above 0");
            addBox(part, centre, values + 3, degrees);
        } else {
            if (!(values[3] > 0.0f && values[4] > 0.0f))
                return fail("prism radius and height must be above 0");
            const float sides = values[5];
            // The range is tested before the conversion to int, and the floor comparison refuses
            // values such as 4.5.
            if (!(sides >= float(kMinSides) && sides <= float(kMaxSides)) || sides != std::floor(sides))
                return fail("prism sides must be a whole number from 3 to 64");
            addPrism(part, centre, values[3], values[4], int(sides), degrees);
        }
        // Only the corners this shape added are counted, so the total runs over all parts. A box
        // adds 24: 2730 boxes make 65520 vertices, and one more would pass the limit of 65536 that
        // 16-bit indices can reach.
        vertices += part.mPositions.size() - before;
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
    // A part line is complete only when a shape follows, which cannot be known before the next
    // part or the end of the text.
    for (size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].mPositions.empty()) {
            error = name + ":" + std::to_string(partLines[p]) + ": part without shapes";
            return false;
        }
    }
    mesh = assembleFlatMesh(parts);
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
