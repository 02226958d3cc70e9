/*
 * Compiles the text outline of a level into a navigation mesh, a render mesh and definition
 * records. readLevelOutline goes through the text once, keeps layouts as words and replays them
 * for the rooms that place them, and gathers shapes in a Reader that lives for one parse;
 * checkOutline then tests the whole and fills the navigation geometry. compileLevel passes the
 * finished outline to the mesh builders and to levelDefinitions, whose text goes on to
 * compileDefinitions. Generated remembers the outline line behind each line it writes, so a
 * problem in the generated text can be reported against the outline.
 */
#include "Tools/kivdata/LevelSource.h"

#include "Tools/kivdata/DefinitionSource.h"
#include "Tools/kivdata/LevelMesh.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace Kiv::Tools {

namespace {

constexpr float kDefaultCellSize = 0.25f;
// The message for a cell size out of range spells out this limit and the next, so it has to change
// with them.
constexpr float kMinCellSize = 0.05f;
constexpr float kMaxCellSize = 2.0f;
// Coordinates stay within this distance of the origin.
constexpr float kMaxCoordinate = 100000.0f;
// The voxel grid Recast builds the one tile on.
constexpr uint64_t kMaxGridCells = 16u * 1024u * 1024u;
// The names a locator carries besides its own (its groups).
constexpr size_t kMaxAliases = 5;
// The engine keeps this many points of a volume's polygon: the corners of
// its triangles, three each, so a polygon written as a fan of triangles has
// at most 66 corners.
constexpr size_t kMaxVolumePoints = 192;
// A fan over n corners has n - 2 triangles: 192 points are 64 triangles, hence 66 corners.
// parseArea applies the limit to floors and blockers as well as to volumes.
constexpr size_t kMaxVolumeCorners = kMaxVolumePoints / 3 + 2;
// A level holds at most this many shapes (floors, walls and blockers) and as
// many locators and volumes.
constexpr size_t kMaxItems = 4096;
// Blockers reach this far below and above the floors.
constexpr float kCutBelow = -1.0f;
// Higher than the walls are drawn (kLevelWallHeight, 2.5). The same range serves walls and
// blockers, whatever their drawn height.
constexpr float kCutAbove = 3.0f;
// The level's sun: white, of intensity 1, turned this far about x and y,
// in degrees. A light shines along its -z axis: the negative turn about x
// points it down onto the floor.
constexpr float kSunPitch = -50.0f;
constexpr float kSunYaw = 30.0f;

// A shape line's polygon: x, z pairs.
using Polygon = std::vector<float>;

// The lines of a layout, kept as words to be read again for each room.
struct LayoutLine {
    std::vector<std::string> words;
    // Where the shape is written in the outline. A problem met while a room places the layout is
    // reported at this line, not at the room's.
    int line;
};

// The state of one parse, handed to each read function. The first three members refer to the
// caller's objects, so a Reader must not outlive the call that makes it. It is filled by position,
// so the order of the members matters to readLevelOutline.
struct Reader {
    const std::string& name;
    LevelOutline& outline;
    std::string& error;
    std::vector<Polygon> floors;
    // Walls and blockers together: the checks and the navigation geometry treat them alike, while
    // the outline keeps them apart for the drawn mesh.
    std::vector<Polygon> cuts;
    // By full name, the room's prefix included, so two rooms can each have a locator of the same
    // short name.
    std::map<std::string, int> locatorLines;
    std::map<uint32_t, int> variableLines; // by key

    // The result is always false, so a caller can report a problem and leave in one statement.
    bool fail(int line, const std::string& problem)
    {
        error = name + ":" + std::to_string(line) + ": " + problem;
        return false;
    }
};

// The text counts only if strtof uses all of it: "12x" stops at the x and is refused. errno is
// cleared first because a successful call leaves an older error standing. "inf" and "nan" are read
// without an error, so the finite test has to catch them. `value` is written even when the result
// is false.
bool parseNumber(const std::string& text, float& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}

// Reads words[from...] as numbers; false with the reason.
bool parseNumbers(const std::vector<std::string>& words, size_t from, std::vector<float>& numbers,
                  std::string& reason)
{
    // With `from` at or past the end the list stays empty and the call succeeds, so each caller
    // checks how many numbers it got.
    numbers.clear();
    for (size_t i = from; i < words.size(); ++i) {
        float value = 0.0f;
        if (!parseNumber(words[i], value)) {
            reason = "\"" + words[i] + "\" is not a number (finite, at most " +
                     std::to_string(int(kMaxCoordinate)) + " from 0)";
            return false;
        }
        numbers.push_back(value);
    }
    return true;
}

// Takes corner indices, not positions in the array. The result is twice the signed area of the
// triangle a, b, c: its sign tells on which side of the line a-b the corner c lies, and 0 means on
// it. For (0, 0), (1, 0), (0, 1) it is 1 * 1 - 0 * 0 = 1.
float cross(const Polygon& points, size_t a, size_t b, size_t c)
{
    const float abx = points[2 * b] - points[2 * a];
    const float abz = points[2 * b + 1] - points[2 * a + 1];
    const float acx = points[2 * c] - points[2 * a];
    const float acz = points[2 * c + 1] - points[2 * a + 1];
    return abx * acz - abz * acx;
}

// Every point on the inner side of every edge (or on it), and some area.
bool isConvex(const Polygon& points)
{
    const size_t count = points.size() / 2;
    // Multiplying each cross product by the polygon's own orientation makes the test independent
    // of the direction the corners are written in.
    const float orientation = signedArea2(points);
    // Corners on one line enclose nothing, and the sign of a value this close to 0 could not be
    // relied on in the products below.
    if (std::fabs(orientation) < 1e-6f)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        // Each edge is tested against each corner, not just the next one. That is at most 66 * 66
        // steps, since parseArea limits the corners before it asks.
        for (size_t k = 0; k < count; ++k) {
            if (k != i && k != j && cross(points, i, j, k) * orientation < 0.0f)
                return false;
        }
    }
    return true;
}

// The point is inside when it lies on the inner side of each edge; a point exactly on an edge
// counts as inside. This holds only for convex polygons, which parseArea guarantees and walls are
// by construction. For the box (0, 0), (0, 2), (2, 2), (2, 0) the orientation is negative: against
// the first edge, (1, 1) gives side -2, a positive product, while (-1, 1) gives 2 and is outside.
bool contains(const Polygon& points, float x, float z)
{
    const size_t count = points.size() / 2;
    const float orientation = signedArea2(points);
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const float ex = points[2 * j] - points[2 * i];
        const float ez = points[2 * j + 1] - points[2 * i + 1];
        const float side = ex * (z - points[2 * i + 1]) - ez * (x - points[2 * i]);
        if (side * orientation < 0.0f)
            return false;
    }
    return true;
}

// A box or a polygon from words[at...]: "box minX minZ maxX maxZ" or
// "poly x z x z x z ...", moved by the offset; false with the reason.
bool parseArea(const std::vector<std::string>& words, size_t at, const float offset[2], Polygon& polygon,
               std::string& reason)
{
    // `at` is the position of the word box or poly: 1 for floors, blockers and bounds, 2 for
    // triggers, which carry a name first.
    if (at >= words.size()) {
        reason = "expected box or poly after " + words[0];
        return false;
    }
    std::vector<float> numbers;
    if (!parseNumbers(words, at + 1, numbers, reason))
        return false;
    if (words[at] == "box") {
        if (numbers.size() != 4) {
            reason = "a box takes four numbers: minX minZ maxX maxZ";
            return false;
        }
        // Equal limits are refused as well, since the box would have no area. The strict order
        // also fixes the direction in which the corners below turn.
        if (!(numbers[0] < numbers[2]) || !(numbers[1] < numbers[3])) {
            reason = "a box's minimum must be below its maximum";
            return false;
        }
        // "box 0 0 4 2" becomes (0, 0), (0, 2), (4, 2), (4, 0). Every box turns this way, with a
        // negative signed area, which levelDefinitions takes as clockwise.
        polygon = {numbers[0], numbers[1], numbers[0], numbers[3], numbers[2], numbers[3], numbers[2], numbers[1]};
    } else if (words[at] == "poly") {
        if (numbers.size() < 6 || numbers.size() % 2 != 0) {
            reason = "a polygon takes x z pairs, at least three";
            return false;
        }
        // Tested ahead of isConvex, whose work grows with the square of the corner count.
        if (numbers.size() / 2 > kMaxVolumeCorners) {
            reason = "a polygon takes at most " + std::to_string(kMaxVolumeCorners) + " points";
            return false;
        }
        polygon = numbers;
        if (!isConvex(polygon)) {
            reason = "the polygon is not convex (or has no area)";
            return false;
        }
    } else {
        reason = "expected box or poly, not \"" + words[at] + "\"";
        return false;
    }
    // Even positions hold x and take offset[0], odd ones hold z and take offset[1]. The move comes
    // after the checks, so a layout's polygon is judged by its written coordinates and gets the
    // same verdict in each room.
    for (size_t i = 0; i < polygon.size(); ++i)
        polygon[i] += offset[i % 2];
    return true;
}

// Builds a rectangle around the wall's centre line, half the thickness to each side; the ends stop
// at the two given points. For "wall 0 0 4 0 0.2" the length is 4 and the sideways step is nx = 0,
// nz = 4 / 4 * 0.2 * 0.5 = 0.1, so the corners are (0, 0.1), (4, 0.1), (4, -0.1), (0, -0.1).
bool parseWall(const std::vector<std::string>& words, const float offset[2], Polygon& polygon, std::string& reason)
{
    std::vector<float> numbers;
    if (!parseNumbers(words, 1, numbers, reason))
        return false;
    if (numbers.size() != 5) {
        reason = "a wall takes five numbers: x1 z1 x2 z2 thickness";
        return false;
    }
    const float dx = numbers[2] - numbers[0];
    const float dz = numbers[3] - numbers[1];
    const float length = std::sqrt(dx * dx + dz * dz);
    // Must come before the divisions below. Ends so close that their squared distance underflows
    // to 0 are refused here too.
    if (!(length > 0.0f) || !(numbers[4] > 0.0f)) {
        reason = "a wall needs a length and a thickness above 0";
        return false;
    }
    const float nx = -dz / length * numbers[4] * 0.5f;
    const float nz = dx / length * numbers[4] * 0.5f;
    const float x1 = numbers[0] + offset[0];
    const float z1 = numbers[1] + offset[1];
    const float x2 = numbers[2] + offset[0];
    const float z2 = numbers[3] + offset[1];
    polygon = {x1 + nx, z1 + nz, x2 + nx, z2 + nz, x2 - nx, z2 - nz, x1 - nx, z1 - nz};
    return true;
}

// One shape line; `prefix` is the room's (null outside a room).
bool readShape(Reader& reader, const std::vector<std::string>& words, int line, const std::string* prefix,
               const float offset[2])
{
    const std::string& head = words[0];
    // The limit is tested before the kind of line is known. Floors, walls and blockers count
    // together, locators and volumes each on their own, and one full list stops the next line of
    // whatever kind.
    if (reader.floors.size() + reader.cuts.size() >= kMaxItems || reader.outline.locators.size() >= kMaxItems ||
        reader.outline.volumes.size() >= kMaxItems)
        return reader.fail(line, "the level holds more than " + std::to_string(kMaxItems) +
                                     " shapes, locators or volumes");
    std::string reason;
    Polygon polygon;
    // Each shape is stored twice: in the reader for the checks and the navigation geometry, and in
    // the outline, by kind, for the drawn mesh.
    if (head == "floor" || head == "blocker") {
        if (!parseArea(words, 1, offset, polygon, reason))
            return reader.fail(line, reason);
        (head == "floor" ? reader.floors : reader.cuts).push_back(polygon);
        (head == "floor" ? reader.outline.floors : reader.outline.blockers).push_back(polygon);
        return true;
    }
    if (head == "wall") {
        if (!parseWall(words, offset, polygon, reason))
            return reader.fail(line, reason);
        reader.cuts.push_back(polygon);
        reader.outline.walls.push_back(polygon);
        return true;
    }
    if (head == "locator") {
        const char* const usage = "expected: locator <Name> <x> <z> [<facing>] [as <alias> ...]";
        std::vector<float> numbers;
        if (words.size() < 2)
            return reader.fail(line, usage);
        // Finds the word that parts the numbers from the aliases. The search starts behind the
        // name, so a locator may itself be called "as"; without the word, `as` ends at
        // words.size().
        size_t as = 2;
        while (as < words.size() && words[as] != "as")
            ++as;
        if (!parseNumbers(std::vector<std::string>(words.begin(), words.begin() + as), 2, numbers, reason))
            return reader.fail(line, reason);
        if (numbers.size() != 2 && numbers.size() != 3)
            return reader.fail(line, usage);
        OutlineLocator locator;
        // Without "as", as + 1 would point past the end; the minimum turns that into an empty
        // range. The next test can then tell "no aliases wanted" from "as with nothing after it".
        locator.aliases.assign(words.begin() + std::min(as + 1, words.size()), words.end());
        if (as < words.size() && (locator.aliases.empty() || locator.aliases.size() > kMaxAliases))
            return reader.fail(line, "a locator takes one to " + std::to_string(kMaxAliases) + " aliases after as");
        // "+Group" in a room is the room's own group, <prefix>Group.
        for (std::string& alias : locator.aliases) {
            // splitWords yields no empty words, so the first character exists. In room East_,
            // "+Guards" becomes "East_Guards"; an alias without the plus is kept as written and
            // can be shared between rooms.
            if (alias[0] != '+')
                continue;
            if (!prefix)
                return reader.fail(line, "alias \"" + alias + "\" takes a room's prefix: it belongs to a room");
            alias = *prefix + alias.substr(1);
        }
        // The prefix is joined on without a separator: locator Door in room East_ is East_Door.
        locator.name = (prefix ? *prefix : std::string()) + words[1];
        locator.x = numbers[0] + offset[0];
        locator.z = numbers[1] + offset[1];
        // Taken over unchanged, because placing a room moves its contents but does not turn them.
        locator.facing = numbers.size() == 3 ? numbers[2] : 0.0f;
        locator.line = line;
        // emplace leaves an existing entry alone, so on a duplicate known->second is still the
        // line of the first definition.
        const auto [known, added] = reader.locatorLines.emplace(locator.name, line);
        if (!added)
            return reader.fail(line, "locator \"" + locator.name + "\" is defined twice (first on line " +
                                         std::to_string(known->second) + ")");
        reader.outline.locators.push_back(locator);
        return true;
    }
    // Both kinds become volumes. A bounds line has no name of its own, so its area starts at word
    // 1; a trigger's starts at word 2, after the logic.
    if (head == "bounds" || head == "trigger") {
        OutlineVolume volume;
        volume.line = line;
        size_t at = 1;
        if (head == "bounds") {
            if (!prefix)
                return reader.fail(line, "bounds belong to a room");
            volume.logic = *prefix + "Bounds";
        } else {
            if (words.size() < 2)
                return reader.fail(line, "expected: trigger <Logic> box|poly|circle ...");
            volume.logic = words[1];
            at = 2;
            // "+Name" in a room runs the room's own logic, <prefix>Name.
            if (volume.logic[0] == '+') {
                if (!prefix)
                    return reader.fail(line, "trigger \"" + volume.logic + "\" takes a room's prefix: it belongs to a room");
                volume.logic = *prefix + volume.logic.substr(1);
            }
        }
        // A circle sets centre and radius and leaves the points empty; a box or polygon sets only
        // the points. After bounds the word circle goes to parseArea, which refuses it.
        if (head == "trigger" && at < words.size() && words[at] == "circle") {
            std::vector<float> numbers;
            if (!parseNumbers(words, at + 1, numbers, reason))
                return reader.fail(line, reason);
            if (numbers.size() != 3 || !(numbers[2] > 0.0f))
                return reader.fail(line, "a circle takes x z and a radius above 0");
            volume.centre[0] = numbers[0] + offset[0];
            volume.centre[1] = numbers[1] + offset[1];
            volume.radius = numbers[2];
        } else if (!parseArea(words, at, offset, volume.points, reason)) {
            return reader.fail(line, reason);
        }
        reader.outline.volumes.push_back(volume);
        return true;
    }
    if (head == "effect") {
        const char* const usage = "expected: effect <path> <x> <y> <z> [<layer>]";
        std::vector<float> numbers;
        if (words.size() != 5 && words.size() != 6)
            return reader.fail(line, usage);
        if (reader.outline.effects.size() >= kMaxItems)
            return reader.fail(line, "the level places more than " + std::to_string(kMaxItems) + " effects");
        if (!parseNumbers(words, 2, numbers, reason))
            return reader.fail(line, reason);
        OutlineEffect effect;
        effect.path = words[1];
        const std::string extension = ".pfx";
        // The length test has to stand first: the comparison at the end subtracts the extension's
        // length from the path's, which would wrap for a shorter path. It also refuses a bare
        // ".pfx", which names nothing.
        if (effect.path.size() <= extension.size() || effect.path.front() == '/' ||
            effect.path.find("://") != std::string::npos ||
            effect.path.compare(effect.path.size() - extension.size(), extension.size(), extension) != 0)
            return reader.fail(line, "an effect's path lies below the data folder and ends in .pfx");
        if (numbers.size() == 4) {
            // The layer was read as a float along with the position, so 2.5 gets this far;
            // comparing with its floor refuses it before the cast would cut it to 2.
            if (!(numbers[3] >= 0.0f && numbers[3] <= 15.0f && numbers[3] == std::floor(numbers[3])))
                return reader.fail(line, "an effect's render layer is a whole number from 0 to 15");
            effect.layer = int(numbers[3]);
        }
        // A room's offset is x and z only, so offset[1] goes to the third coordinate and the
        // height stays as written.
        effect.position[0] = numbers[0] + offset[0];
        effect.position[1] = numbers[1];
        effect.position[2] = numbers[2] + offset[1];
        effect.line = line;
        reader.outline.effects.push_back(effect);
        return true;
    }
    // Variables of the level itself never come here, as readLevelOutline gives them to
    // readVariable; this line answers those inside a room or a layout.
    if (head == "variable")
        return reader.fail(line, "a variable belongs to the level, not to a room or a layout");
    return reader.fail(line, "unknown line \"" + head + "\"");
}

// The FNV-1a hash of a name: a level variable's key.
uint32_t variableKey(const std::string& name)
{
    // The 32-bit offset basis, with the 32-bit prime below. The product is meant to wrap at 2^32,
    // and the cast to uint8_t keeps characters above 127 from being sign-extended into the upper
    // bits.
    uint32_t hash = 0x811c9dc5u;
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * 0x01000193u;
    return hash;
}

// "variable <Name> int|float <value>".
bool readVariable(Reader& reader, const std::vector<std::string>& words, int line)
{
    // Exactly four words, so neither the name nor the value can contain a space.
    if (words.size() != 4)
        return reader.fail(line, "expected: variable <Name> int|float <value>");
    if (reader.outline.variables.size() >= kMaxItems)
        return reader.fail(line, "the level sets more than " + std::to_string(kMaxItems) + " variables");
    OutlineVariable variable;
    variable.name = words[1];
    variable.line = line;
    const std::string& value = words[3];
    // strtoll and strtof report a value out of range through errno and do not clear it themselves.
    errno = 0;
    char* end = nullptr;
    if (words[2] == "int") {
        // Read wider than needed: 2147483648 arrives whole and is refused by the range test, where
        // a 32-bit read would lose it. With base 10, "0x10" stops at the x and is refused.
        const long long number = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
            return reader.fail(line, "variable \"" + variable.name + "\": \"" + value +
                                         "\" is not a whole number of 32 bits");
        variable.intValue = int32_t(number);
    } else if (words[2] == "float") {
        // Not read with parseNumber, whose limit is for coordinates: a variable may hold any
        // finite float.
        variable.floatValue = std::strtof(value.c_str(), &end);
        if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(variable.floatValue))
            return reader.fail(line, "variable \"" + variable.name + "\": \"" + value + "\" is not a finite number");
        variable.isFloat = true;
    } else {
        return reader.fail(line, "variable \"" + variable.name + "\" has the unknown type \"" + words[2] +
                                     "\" (int or float)");
    }
    // Uniqueness goes by key, not by name, because two different names can hash to the same 32
    // bits. The message below tells the two cases apart.
    const auto [known, added] = reader.variableLines.emplace(variableKey(variable.name), line);
    if (!added) {
        // The map holds just a line number, so the earlier variable is looked up by it. A line
        // sets at most one variable, which makes the match unique.
        const OutlineVariable* first = nullptr;
        for (const OutlineVariable& other : reader.outline.variables)
            if (other.line == known->second)
                first = &other;
        const bool same = first && first->name == variable.name;
        return reader.fail(line, "variable \"" + variable.name + "\" " +
                                     (same ? std::string("is set twice")
                                           : "has the key of \"" + (first ? first->name : std::string()) + "\"") +
                                     " (first on line " + std::to_string(known->second) + ")");
    }
    reader.outline.variables.push_back(variable);
    return true;
}

// Everything from the first # on is a comment. Without one, find returns npos and substr takes the
// whole line. Extraction skips any run of white space, a carriage return at the line's end
// included, so no word is empty and a blank or comment line gives no words.
std::vector<std::string> splitWords(const std::string& line)
{
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The checks that need the whole outline: floors exist, every locator
// stands on a floor and outside the cuts, the grid has a bounded size.
bool checkOutline(Reader& reader, int levelLine)
{
    if (reader.floors.empty())
        return reader.fail(levelLine, "level \"" + reader.outline.name + "\" has no floor");
    // One floor under a locator is enough, so floors may overlap or touch. contains counts edges
    // as inside, which works both ways: a locator on a floor's border stands on it, and one
    // exactly on a wall's face stands in the wall.
    for (const OutlineLocator& locator : reader.outline.locators) {
        bool onFloor = false;
        for (const Polygon& floor : reader.floors)
            onFloor = onFloor || contains(floor, locator.x, locator.z);
        if (!onFloor)
            return reader.fail(locator.line, "locator \"" + locator.name + "\" stands on no floor");
        for (const Polygon& cut : reader.cuts)
            if (contains(cut, locator.x, locator.z))
                return reader.fail(locator.line, "locator \"" + locator.name + "\" stands in a wall or blocker");
    }
    // outlineGridCells measures the geometry's vertices, so the floors have to be added before the
    // size test below.
    for (const Polygon& floor : reader.floors)
        reader.outline.geometry.addPolygon(floor);
    for (const Polygon& cut : reader.cuts)
        reader.outline.geometry.cuts.push_back({cut, kCutBelow, kCutAbove});
    // 16,777,216 cells are a square of 4096 by 4096, which at the default cell size of 0.25 is a
    // level just under 1024 m on each side.
    if (outlineGridCells(reader.outline) > kMaxGridCells)
        return reader.fail(levelLine, "the level's floors span more than " + std::to_string(kMaxGridCells) +
                                          " cells of " + std::to_string(reader.outline.geometry.cellSize) + " m");
    return true;
}

// Nine significant digits are enough to read back the same float, so the values survive the way
// through the text. 0.1f is written as 0.100000001.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

// The definitions source of the outline's records, each line with the
// outline line it comes from.
struct Generated {
    std::string text;
    // Entry i belongs to generated line i + 1; compileLevel relies on this to translate error
    // positions.
    std::vector<int> origins;

    // `content` must be a single line. A line break inside it would add a line of text without an
    // origin and shift the positions of all that follow.
    void line(const std::string& content, int origin)
    {
        text += content + "\n";
        origins.push_back(origin);
    }
};

// Writes the Level object first, with references to its parts, then each part as a local object of
// its own. A reference and its object are joined only by the name, <level>/<Kind>/<index>, which
// is put together in two places; both must run over the same list in the same order.
Generated levelDefinitions(const LevelOutline& outline, const std::string& meshPath, const std::string& renderMeshPath)
{
    const int levelLine = outline.line;
    Generated out;
    const std::string& level = outline.name;
    // Two locators in level Hall give "Locators Hall/Locator/0 Hall/Locator/1". With none, the
    // line is the bare field name.
    std::string locators = "Locators";
    for (size_t i = 0; i < outline.locators.size(); ++i)
        locators += " " + level + "/Locator/" + std::to_string(i);
    std::string volumes = "TriggerVolumes";
    for (size_t i = 0; i < outline.volumes.size(); ++i)
        volumes += " " + level + "/Volume/" + std::to_string(i);
    out.line("object Level " + level, levelLine);
    out.line("Name " + level, levelLine);
    out.line("NavMeshes[0] " + level + "/NavMesh", levelLine);
    out.line(locators, levelLine);
    out.line(volumes, levelLine);
    // The level's own geometry, drawn where it stands.
    out.line("Representation.Meshes " + level + "/Mesh", levelLine);
    // The sun that lights the level and casts its shadows.
    out.line("Representation.Lighting.Lights " + level + "/Sun", levelLine);
    // The line is written only if there are variables, and front() needs at least one. The whole
    // list is charged to the first variable's line; effects are handled the same way.
    if (!outline.variables.empty()) {
        std::string variables = "Variables";
        for (size_t i = 0; i < outline.variables.size(); ++i)
            variables += " " + level + "/Variable/" + std::to_string(i);
        out.line(variables, outline.variables.front().line);
    }
    if (!outline.effects.empty()) {
        std::string effects = "Representation.Effects";
        for (size_t i = 0; i < outline.effects.size(); ++i)
            effects += " " + level + "/Effect/" + std::to_string(i);
        out.line(effects, outline.effects.front().line);
    }
    // Outline lines are counted from 1, so 0 stands for "no camera line" and no camera fields are
    // written. reflectiveLine works alike. The values keep the order of the camera line: field of
    // view, near, far, pitch, yaw, then the three distances.
    if (outline.cameraLine) {
        // The play camera: the three zoom modes share the pitch and yaw.
        const float* c = outline.camera;
        const int at = outline.cameraLine;
        out.line("Representation.Camera.FieldOfView " + number(c[0]), at);
        out.line("Representation.Camera.NearPlane " + number(c[1]), at);
        out.line("Representation.Camera.FarPlane " + number(c[2]), at);
        for (const char* angles : {"Angles", "Angles1", "Angles2"}) {
            out.line(std::string("Representation.Camera.") + angles + ".X " + number(c[3]), at);
            out.line(std::string("Representation.Camera.") + angles + ".Y " + number(c[4]), at);
        }
        for (int i = 0; i < 3; ++i)
            out.line("Representation.Camera.Distances[" + std::to_string(i) + "] " + number(c[5 + i]), at);
    }
    out.line("end", levelLine);
    // No position or rotation is written: the render mesh's vertices already include the room
    // offsets and are in the level's coordinates.
    out.line("object MeshPlacement " + level + "/Mesh local", levelLine);
    out.line("Mesh build://" + renderMeshPath, levelLine);
    for (const char* axis : {"X", "Y", "Z"})
        out.line(std::string("Transform.Scale.") + axis + " 1", levelLine);
    out.line("CastsShadows true", levelLine);
    if (outline.reflectiveLine)
        out.line("Reflective true", outline.reflectiveLine);
    out.line("end", levelLine);
    out.line("object LightPlacement " + level + "/Sun local", levelLine);
    out.line("Type 2", levelLine);
    out.line("Transform.Rotation.X " + number(kSunPitch), levelLine);
    out.line("Transform.Rotation.Y " + number(kSunYaw), levelLine);
    for (const char* axis : {"X", "Y", "Z"})
        out.line(std::string("Transform.Scale.") + axis + " 1", levelLine);
    for (const char* channel : {"Red", "Green", "Blue", "Alpha"})
        out.line(std::string("Colour.") + channel + " 1", levelLine);
    out.line("Intensity 1", levelLine);
    out.line("EmitDiffuse true", levelLine);
    out.line("EmitSpecular true", levelLine);
    out.line("CastsShadows true", levelLine);
    out.line("end", levelLine);
    for (size_t i = 0; i < outline.effects.size(); ++i) {
        const OutlineEffect& effect = outline.effects[i];
        out.line("object PFXPlacement " + level + "/Effect/" + std::to_string(i) + " local", effect.line);
        out.line("Effect build://" + effect.path, effect.line);
        const char* const axes[3] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            out.line(std::string("Transform.Position.") + axes[a] + " " + number(effect.position[a]), effect.line);
            out.line(std::string("Transform.Scale.") + axes[a] + " 1", effect.line);
        }
        out.line("RenderLayer " + std::to_string(effect.layer), effect.line);
        out.line("end", effect.line);
    }
    out.line("object NavMesh " + level + "/NavMesh local", levelLine);
    out.line("Name " + outline.meshName, levelLine);
    out.line("Path build://" + meshPath, levelLine);
    out.line("end", levelLine);
    for (size_t i = 0; i < outline.locators.size(); ++i) {
        const OutlineLocator& locator = outline.locators[i];
        out.line("object Locator " + level + "/Locator/" + std::to_string(i) + " local", locator.line);
        out.line("Name " + locator.name, locator.line);
        // Only x and z are written, since a locator line gives no height.
        out.line("Transform.Position.X " + number(locator.x), locator.line);
        out.line("Transform.Position.Z " + number(locator.z), locator.line);
        out.line("Transform.Rotation.Y " + number(locator.facing), locator.line);
        for (size_t a = 0; a < locator.aliases.size(); ++a)
            out.line("Aliases[" + std::to_string(a) + "] " + locator.aliases[a], locator.line);
        for (const char* axis : {"X", "Y", "Z"})
            out.line(std::string("Transform.Scale.") + axis + " 1", locator.line);
        out.line("end", locator.line);
    }
    for (size_t i = 0; i < outline.variables.size(); ++i) {
        // The value type is the script variables' code: 0 integer, 2 float.
        const OutlineVariable& variable = outline.variables[i];
        out.line("object LevelVariable " + level + "/Variable/" + std::to_string(i) + " local", variable.line);
        out.line("Name " + variable.name, variable.line);
        out.line(variable.isFloat ? "Type 2" : "Type 0", variable.line);
        // Only the field that matches the type is written.
        out.line(variable.isFloat ? "Float " + number(variable.floatValue) : "Int " + std::to_string(variable.intValue),
                 variable.line);
        out.line("end", variable.line);
    }
    // Counts on across all volumes, so that point names stay unique within the level.
    size_t pointCount = 0;
    for (size_t i = 0; i < outline.volumes.size(); ++i) {
        const OutlineVolume& volume = outline.volumes[i];
        // The record's points are the corners of triangles: the convex
        // polygon as a fan from its first corner, each triangle turning
        // clockwise, the way the engine's volumes test bodies against them.
        const size_t count = volume.points.size() / 2;
        // A circle has no points; the count test keeps signedArea2 from being called on an empty
        // polygon.
        const bool clockwise = count >= 3 && signedArea2(volume.points) < 0.0f;
        // Reverses a counter-clockwise polygon while keeping its first corner: with four corners,
        // 0, 1, 2, 3 map to 0, 3, 2, 1. The modulo brings p = 0 back to 0 instead of 4.
        const auto corner = [count, clockwise](size_t p) { return clockwise ? p : (count - p) % count; };
        std::vector<size_t> corners;
        // Four corners give the triangles 0, 1, 2 and 0, 2, 3, so six points; the 66 corners
        // parseArea allows give 64 triangles and exactly 192 points. For a circle the loop does
        // not run and the Points line stays bare.
        for (size_t p = 2; p < count; ++p)
            corners.insert(corners.end(), {corner(0), corner(p - 1), corner(p)});
        std::string points = "Points";
        // Held back until the volume's own "end" is written; written at once, the point objects
        // would land before the volume that refers to them. A point's Y holds the level's z, and
        // so does Centre.Y below.
        std::vector<std::string> pointObjects;
        for (size_t p : corners) {
            const std::string pointName = level + "/Point/" + std::to_string(pointCount++);
            points += " " + pointName;
            pointObjects.push_back("object Vector2 " + pointName + " local\nX " + number(volume.points[2 * p]) + "\nY " +
                                   number(volume.points[2 * p + 1]) + "\nend");
        }
        out.line("object TriggerVolume " + level + "/Volume/" + std::to_string(i) + " local", volume.line);
        out.line("Name " + volume.logic, volume.line);
        out.line(points, volume.line);
        out.line("Centre.X " + number(volume.centre[0]), volume.line);
        out.line("Centre.Y " + number(volume.centre[1]), volume.line);
        out.line("Radius " + number(volume.radius), volume.line);
        out.line("end", volume.line);
        for (const std::string& object : pointObjects) {
            // Taken apart again because Generated::line records one origin for each line.
            std::istringstream lines(object);
            for (std::string text; std::getline(lines, text);)
                out.line(text, volume.line);
        }
    }
    return out;
}

} // namespace

// Goes through the text once with three states: at the level, inside a layout, or inside a room.
// Inside a layout, lines are only stored; elsewhere they take effect at once. The first problem
// ends the call with false, and the outline may then be partly filled.
bool readLevelOutline(const std::string& text, const std::string& name, LevelOutline& outline, std::string& error)
{
    outline = LevelOutline{};
    outline.geometry.cellSize = kDefaultCellSize;
    Reader reader{name, outline, error, {}, {}, {}, {}};
    std::map<std::string, std::vector<LayoutLine>> layouts;
    std::map<std::string, int> roomLines;
    // Points into `layouts` while a layout is open and is null otherwise; it also serves as the
    // flag for that state.
    std::vector<LayoutLine>* openLayout = nullptr;
    // Name and line of the layout or room opened last, kept for the message when the text ends
    // before its "end". One pair is enough, as the two cannot be nested.
    std::string openName;
    int openLine = 0;
    bool inRoom = false;
    std::string roomPrefix;
    float roomOffset[2] = {0.0f, 0.0f};
    const float origin[2] = {0.0f, 0.0f};
    int levelLine = 0;
    bool sawMesh = false;
    bool sawCell = false;

    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number is the one an editor shows.
        ++number;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty())
            continue;
        const std::string& head = words[0];
        if (head == "end") {
            if (words.size() != 1)
                return reader.fail(number, "end takes nothing after it");
            if (!openLayout && !inRoom)
                return reader.fail(number, "end without layout or room");
            // A layout's lines are checked where they stand, placed or not.
            if (openLayout) {
                // The trial run fills a scratch outline that is thrown away, with no offset and a
                // made-up prefix, so that bounds and "+" names are accepted as they would be in a
                // room. It shares `error`, so its message reaches the caller. What depends on the
                // placement, such as a floor under a locator, is tested on the real outline later.
                LevelOutline scratch;
                Reader check{name, scratch, error, {}, {}, {}, {}};
                const std::string prefix = openName + ":";
                for (const LayoutLine& shape : *openLayout)
                    if (!readShape(check, shape.words, shape.line, &prefix, origin))
                        return false;
            }
            openLayout = nullptr;
            inRoom = false;
            continue;
        }
        if (openLayout) {
            // These words cannot stand in a layout, so meeting one most likely means that the
            // "end" was forgotten, and saying so helps more than "unknown line". Any other line is
            // stored and judged when the layout closes.
            if (head == "layout" || head == "room" || head == "level" || head == "mesh" || head == "cell")
                return reader.fail(number, "layout \"" + openName + "\" has no end");
            openLayout->push_back({words, number});
            continue;
        }
        if (inRoom && (head == "layout" || head == "room" || head == "level" || head == "mesh" || head == "cell"))
            return reader.fail(number, "room \"" + roomPrefix + "\" has no end");
        if (head == "level") {
            if (levelLine)
                return reader.fail(number, "level is named twice (first on line " + std::to_string(levelLine) + ")");
            if (words.size() != 2)
                return reader.fail(number, "expected: level <Name>");
            outline.name = words[1];
            outline.line = levelLine = number;
            continue;
        }
        // Past this point the level has a name and levelLine is not 0, which the lines below and
        // checkOutline count on.
        if (!levelLine)
            return reader.fail(number, "the outline starts with: level <Name>");
        if (head == "mesh") {
            if (sawMesh || words.size() != 2)
                return reader.fail(number, sawMesh ? "mesh is named twice" : "expected: mesh <Name>");
            outline.meshName = words[1];
            sawMesh = true;
            continue;
        }
        if (head == "cell") {
            float size = 0.0f;
            if (sawCell || words.size() != 2 || !parseNumber(words[1], size))
                return reader.fail(number, sawCell ? "cell is set twice" : "expected: cell <size>");
            if (!(size >= kMinCellSize && size <= kMaxCellSize))
                return reader.fail(number, "cell size " + words[1] + " is out of range (0.05 to 2)");
            outline.geometry.cellSize = size;
            sawCell = true;
            continue;
        }
        if (head == "reflective") {
            if (outline.reflectiveLine || words.size() != 1)
                return reader.fail(number, outline.reflectiveLine ? "reflective is set twice" : "expected: reflective");
            outline.reflectiveLine = number;
            continue;
        }
        if (head == "camera") {
            float values[8] = {};
            // The line's own word and eight numbers. The loop stops at the first number that
            // cannot be read, and values[i - 1] stays within the array because of this count.
            bool read = words.size() == 9;
            for (size_t i = 1; read && i < words.size(); ++i)
                read = parseNumber(words[i], values[i - 1]);
            if (outline.cameraLine || !read)
                return reader.fail(number, outline.cameraLine ? "camera is set twice"
                                                              : "expected: camera <fov> <near> <far> <pitch> <yaw> "
                                                                "<distance> <near distance> <far distance>");
            if (!(values[0] > 0.0f && values[0] < 180.0f) || !(values[1] > 0.0f && values[2] > values[1]) ||
                !(values[5] > 0.0f && values[6] > 0.0f && values[7] > 0.0f))
                return reader.fail(number, "camera: the field of view lies in (0, 180), the planes are 0 < near < far "
                                           "and every distance is positive");
            std::copy(values, values + 8, outline.camera);
            outline.cameraLine = number;
            continue;
        }
        if (head == "layout") {
            if (words.size() != 2)
                return reader.fail(number, "expected: layout <Name>");
            if (layouts.count(words[1]))
                return reader.fail(number, "layout \"" + words[1] + "\" is defined twice");
            openName = words[1];
            openLine = number;
            // The lookup creates the entry, so a layout without lines is still defined and a room
            // can place it.
            openLayout = &layouts[words[1]];
            continue;
        }
        if (head == "room") {
            if (words.size() != 4 && words.size() != 5)
                return reader.fail(number, "expected: room <Prefix> <x> <z> [<layout>]");
            const auto [known, added] = roomLines.emplace(words[1], number);
            if (!added)
                return reader.fail(number, "room \"" + words[1] + "\" is defined twice (first on line " +
                                               std::to_string(known->second) + ")");
            if (!parseNumber(words[2], roomOffset[0]) || !parseNumber(words[3], roomOffset[1]))
                return reader.fail(number, "a room's place is two numbers: x z");
            roomPrefix = words[1];
            inRoom = true;
            openName = roomPrefix;
            openLine = number;
            // Placing a layout does not close the room: lines up to its "end" are added to the
            // layout's, with the same prefix and offset. A layout's "locator Spawn 1 2" in "room
            // East_ 10 0" becomes East_Spawn at (11, 2).
            if (words.size() == 5) {
                // Only layouts already closed further up are found, as the text is read once from
                // top to bottom.
                const auto layout = layouts.find(words[4]);
                if (layout == layouts.end())
                    return reader.fail(number, "layout \"" + words[4] + "\" is not defined above");
                for (const LayoutLine& shape : layout->second)
                    if (!readShape(reader, shape.words, shape.line, &roomPrefix, roomOffset))
                        return false;
            }
            continue;
        }
        // In a room the line falls through to readShape, which refuses it with a reason.
        if (head == "variable" && !inRoom) {
            if (!readVariable(reader, words, number))
                return false;
            continue;
        }
        // Outside a room the prefix is null, and readShape takes that as the sign to refuse bounds
        // and "+" names.
        if (!readShape(reader, words, number, inRoom ? &roomPrefix : nullptr, inRoom ? roomOffset : origin))
            return false;
    }
    if (openLayout || inRoom)
        return reader.fail(openLine, std::string(openLayout ? "layout" : "room") + " \"" + openName + "\" has no end");
    // Reached only when the text holds nothing but blank and comment lines; any other first line
    // has failed by now.
    if (!levelLine)
        return reader.fail(number, "the outline names no level");
    if (!sawMesh)
        outline.meshName = outline.name + "_NavMesh";
    return checkOutline(reader, levelLine);
}

// The number of cells in the rectangle around all floor vertices, gaps between floors included,
// since the grid covers them too. Cuts are not counted in. It is 0 without vertices or without a
// positive cell size.
uint64_t outlineGridCells(const LevelOutline& outline)
{
    const std::vector<float>& verts = outline.geometry.verts;
    if (verts.empty() || !(outline.geometry.cellSize > 0.0f))
        return 0;
    // Vertices are x, y, z triples: index 0 is the first x and index 2 the first z. The height
    // plays no part.
    float minX = verts[0], maxX = verts[0], minZ = verts[2], maxZ = verts[2];
    for (size_t i = 0; i + 2 < verts.size(); i += 3) {
        minX = std::fmin(minX, verts[i]);
        maxX = std::fmax(maxX, verts[i]);
        minZ = std::fmin(minZ, verts[i + 2]);
        maxZ = std::fmax(maxZ, verts[i + 2]);
    }
    const double cell = outline.geometry.cellSize;
    // A level of 10 by 6 with cells of 0.25 gives 41 * 25 = 1025. The product needs 64 bits: a
    // span of 200,000 with cells of 0.05 is about 4 million cells a side, or 1.6e13 in all.
    return uint64_t((double(maxX) - minX) / cell + 1.0) * uint64_t((double(maxZ) - minZ) / cell + 1.0);
}

// A dot counts as an extension only after the last slash: "Levels/Hall.level" becomes
// "Levels/Hall.nav", while "Levels/v1.2/Hall" keeps its folder's dot and becomes
// "Levels/v1.2/Hall.nav".
std::string levelMeshPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".nav";
}

// The outputs are written one after another, so on false some of them may already be filled; they
// belong together only when the result is true.
bool compileLevel(const std::string& text, const std::string& path, uint8_t keyChoice, std::string& mesh,
                  std::string& definitions, std::string& error, LevelRenderMesh* renderMesh)
{
    LevelOutline outline;
    if (!readLevelOutline(text, path, outline, error))
        return false;
    // Built even if the caller wants no render mesh, so a level over the vertex limit fails in
    // either case.
    MeshRecordSource geometry;
    if (!buildLevelMesh(outline, path, geometry, error))
        return false;
    if (renderMesh) {
        renderMesh->path = levelRenderMeshPath(outline);
        renderMesh->record = writeMeshRecord(geometry);
    }
    const std::vector<uint8_t> blob = buildNavMeshBlob(outline.geometry);
    if (blob.empty()) {
        error = path + ": the navigation mesh could not be built";
        return false;
    }
    mesh.assign(blob.begin(), blob.end());

    // The navigation mesh is named after the source's path, the render mesh after the level's
    // name, so renaming the level moves only the latter.
    const Generated generated = levelDefinitions(outline, levelMeshPath(path), levelRenderMeshPath(outline));
    if (compileDefinitions(generated.text, path, keyChoice, definitions, error))
        return true;
    // The generated line's number becomes the outline line it comes from.
    const std::string lead = path + ":";
    if (error.rfind(lead, 0) == 0) {
        const size_t colon = error.find(':', lead.size());
        // atoi gives 0 for text that is not a number, and the range test below then leaves the
        // message as it is.
        const int line = std::atoi(error.substr(lead.size(), colon - lead.size()).c_str());
        if (colon != std::string::npos && line >= 1 && size_t(line) <= generated.origins.size())
            error = lead + std::to_string(generated.origins[size_t(line) - 1]) + error.substr(colon);
    }
    return false;
}

} // namespace Kiv::Tools
