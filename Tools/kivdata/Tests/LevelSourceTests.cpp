/*
 * Checks how a level outline, a small line-based text, is read and compiled. readLevelOutline
 * turns the text into a LevelOutline or into an error that starts with the source name and a line
 * number; compileLevel goes further and yields a navigation mesh blob and a definitions blob. The
 * tests load the definitions into a DefinitionPool and read the records back by layout offset or
 * through the game's record structs, and load the mesh into Detour to query it. Several tests
 * share kTwoRooms, so their expected coordinates, counts and line numbers all hang on its exact
 * text: inserting a line there shifts the lines they expect.
 */
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Common/Actions/TriggerVolumeShape.h"
#include "KivGameplay/Common/World/NavMeshBlob.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Tools/kivdata/LevelSource.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Solvane::DesignRecord;

namespace {

// Two rooms of one layout, the second with a blocker of its own, a trigger
// outside the rooms and the play camera.
const char kTwoRooms[] = "# two rooms\n"
                         "level Level_Test\n"
                         "cell 0.2\n"
                         "layout Square\n"
                         "floor box -10 -10 10 10\n"
                         "bounds box -10 -10 10 10\n"
                         "locator Entry 0 -8 as Entry\n"
                         "locator Portal 0 8 180 as +Exits Exits\n"
                         "trigger +Approach circle 0 5 2\n"
                         "end\n"
                         "room Test_A_ 0 0 Square\n"
                         "end\n"
                         "room Test_B_ 40 0 Square\n"
                         "wall -10 0 -2 0 1\n"
                         "blocker poly 2 -1 10 -1 10 1 2 1\n"
                         "end\n"
                         "trigger Logic_Outside box 100 100 101 101\n"
                         "floor poly 100 100 102 100 101 102\n"
                         "locator spawn 101 100.5 45 as Group_Start Group_Any\n"
                         "camera 40 0.5 250 55 10 20 15 28\n";

// A loaded navigation mesh with a query on it, for asking about points and walks in the x/z plane.
// It owns both Detour objects, and its questions are asked at height 0.
struct Mesh {
    dtNavMesh* mesh = nullptr;
    // Allocated before the constructor's body runs, so the destructor has a query to free even
    // when the blob could not be loaded.
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // A default Detour filter accepts a polygon only if at least one of its flags is set, so a
    // mesh built with all flags at zero would look empty to every question below.
    dtQueryFilter filter;

    // A blob that cannot be loaded leaves mesh null and the query without a mesh. The constructor
    // does not report this, so a test has to check mesh before it asks anything.
    explicit Mesh(const std::string& blob)
    {
        mesh = Kiv::Gameplay::loadNavMeshBlob(blob.data(), uint32_t(blob.size()));
        // 2048 is the limit on search nodes for one query. A path search that runs out of nodes
        // ends early with a partial path, which pathExists counts as no path.
        if (!mesh || dtStatusFailed(query->init(mesh, 2048)))
            return;
    }
    ~Mesh()
    {
        // The query points at the mesh, so it is released first. Detour's free functions accept
        // null, which covers a failed load.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    // A copy would free the same Detour objects a second time.
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Looks for the closest polygon among those near a box of half size reach around the point,
    // one unit up and down. The result is 0 when there is none, and callers treat that as "not on
    // the mesh".
    dtPolyRef nearest(float x, float z, float reach) const
    {
        const float centre[3] = {x, 0.0f, z};
        const float extents[3] = {reach, 1.0f, reach};
        dtPolyRef polygon = 0;
        float point[3];
        query->findNearestPoly(centre, extents, &filter, &polygon, point);
        return polygon;
    }
    // Whether the mesh covers the point (its nearest mesh point is the point).
    bool covers(float x, float z) const
    {
        const float centre[3] = {x, 0.0f, z};
        // The box is much wider than the tolerance below, so a point just off the mesh still finds
        // a neighbour and is then turned down by its distance. For example (46, 0) in the second
        // room lies inside the blocker, whose nearest edges are one unit away at z = -1 and z = 1.
        const float extents[3] = {2.0f, 1.0f, 2.0f};
        dtPolyRef polygon = 0;
        float point[3];
        query->findNearestPoly(centre, extents, &filter, &polygon, point);
        // The polygon is tested first because point is only meaningful when one was found. Height
        // is left out of the distance, as the mesh surface need not lie at exactly 0.
        return polygon && std::hypot(point[0] - x, point[2] - z) < 0.05f;
    }
    // A path whose last polygon is the one under the goal.
    bool pathExists(float fromX, float fromZ, float toX, float toZ) const
    {
        // The small reach keeps a start or goal well inside a wall or blocker from being moved to
        // a polygon far away on the other side.
        const dtPolyRef start = nearest(fromX, fromZ, 0.3f);
        const dtPolyRef goal = nearest(toX, toZ, 0.3f);
        if (!start || !goal)
            return false;
        const float a[3] = {fromX, 0.0f, fromZ};
        const float b[3] = {toX, 0.0f, toZ};
        dtPolyRef path[256];
        int count = 0;
        const dtStatus status = query->findPath(start, goal, a, b, &filter, path, &count, 256);
        // Detour reports success even when the goal cannot be reached and then returns the way to
        // the closest polygon it found, marked DT_PARTIAL_RESULT. Success alone would therefore
        // join separate rooms. The check on the last polygon also turns down a path cut off at the
        // 256 entries of the array.
        return dtStatusSucceed(status) && !(status & DT_PARTIAL_RESULT) && count > 0 && path[count - 1] == goal;
    }
    // Whether a straight walk from one point to the other stays on the mesh.
    bool clearLine(float fromX, float fromZ, float toX, float toZ) const
    {
        const dtPolyRef start = nearest(fromX, fromZ, 0.3f);
        const float a[3] = {fromX, 0.0f, fromZ};
        const float b[3] = {toX, 0.0f, toZ};
        float hit = 0.0f;
        float normal[3];
        dtPolyRef visited[256];
        int count = 0;
        // Without a start polygon the ray is not cast at all. Detour sets hit to a fraction from 0
        // to 1 where the ray meets an edge of the mesh, and to FLT_MAX when it reaches the end
        // freely, so a value above 1 means the whole line is clear.
        return start && dtStatusSucceed(query->raycast(start, a, b, &filter, &hit, normal, visited, &count, 256)) &&
               hit > 1.0f;
    }
};

// Reads a float from raw record bytes. The copy avoids reading through a pointer of another type
// and asks nothing of the address's alignment.
float f32(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, 4);
    return value;
}

} // namespace

TEST(KivdataLevels, BadOutlinesAreRefusedWithTheirLine)
{
    struct Case {
        // Owns its text, since one of the outlines is put together at run time. The error is only
        // the start of the expected message, so an entry may leave out a long tail.
        std::string text;
        const char* error;
    };
    // A layout of two floors placed 2049 times: one shape too many.
    std::string manyRooms = "level L\nlayout S\nfloor box 0 0 1 1\nfloor box 0 0 1 1\nend\n";
    for (int i = 0; i < 2049; ++i)
        manyRooms += "room R" + std::to_string(i) + "_ 0 0 S\nend\n";
    const Case cases[] = {
        // The level line and the settings.
        {"floor box 0 0 1 1\n", "o:1: the outline starts with: level <Name>"},
        {"# nothing\n", "o:1: the outline names no level"},
        {"level\n", "o:1: expected: level <Name>"},
        {"level L\ncamera 35 0.5 200 60 0 22 16\n", "o:2: expected: camera <fov>"},
        {"level L\ncamera 35 0.5 200 60 0 22 16 x\n", "o:2: expected: camera <fov>"},
        {"level L\ncamera 35 0.5 200 60 0 22 16 30\ncamera 35 0.5 200 60 0 22 16 30\n", "o:3: camera is set twice"},
        {"level L\ncamera 0 0.5 200 60 0 22 16 30\n", "o:2: camera: the field of view lies in (0, 180)"},
        {"level L\ncamera 35 2 1 60 0 22 16 30\n", "o:2: camera: the field of view lies in (0, 180)"},
        {"level L\ncamera 35 0.5 200 60 0 0 16 30\n", "o:2: camera: the field of view lies in (0, 180)"},
        {"level L\nlevel M\n", "o:2: level is named twice (first on line 1)"},
        {"level L\n", "o:1: level \"L\" has no floor"},
        {"level L\nmesh\n", "o:2: expected: mesh <Name>"},
        {"level L\nmesh A\nmesh B\n", "o:3: mesh is named twice"},
        {"level L\ncell 0.01\n", "o:2: cell size 0.01 is out of range (0.05 to 2)"},
        {"level L\ncell fine\n", "o:2: expected: cell <size>"},
        {"level L\ncell 1\ncell 1\n", "o:3: cell is set twice"},
        {"level L\nreflective\nreflective\n", "o:3: reflective is set twice"},
        {"level L\nreflective floors\n", "o:2: expected: reflective"},
        {"level L\njump 1 2\n", "o:2: unknown line \"jump\""},
        // Shapes.
        {"level L\nfloor\n", "o:2: expected box or poly after floor"},
        {"level L\nfloor disc 0 0 1\n", "o:2: expected box or poly, not \"disc\""},
        {"level L\nfloor box 0 0 1\n", "o:2: a box takes four numbers: minX minZ maxX maxZ"},
        {"level L\nfloor box 1 0 0 1\n", "o:2: a box's minimum must be below its maximum"},
        {"level L\nfloor box 0 0 1 x\n", "o:2: \"x\" is not a number"},
        {"level L\nfloor box 0 0 1 nan\n", "o:2: \"nan\" is not a number"},
        {"level L\nfloor box 0 0 1 1e9\n", "o:2: \"1e9\" is not a number"},
        {"level L\nfloor poly 0 0 1 0\n", "o:2: a polygon takes x z pairs, at least three"},
        {"level L\nfloor poly 0 0 1 0 1 1 0\n", "o:2: a polygon takes x z pairs, at least three"},
        {"level L\nfloor poly 0 0 2 0 1 1 2 2 0 2\n", "o:2: the polygon is not convex (or has no area)"},
        {"level L\nfloor poly 0 0 1 1 2 2\n", "o:2: the polygon is not convex (or has no area)"},
        {"level L\nfloor box 0 0 1 1\nwall 0 0 0 0 1\n", "o:3: a wall needs a length and a thickness above 0"},
        {"level L\nfloor box 0 0 1 1\nwall 0 0 1 0 0\n", "o:3: a wall needs a length and a thickness above 0"},
        {"level L\nfloor box 0 0 1 1\nwall 0 0 1 0\n", "o:3: a wall takes five numbers: x1 z1 x2 z2 thickness"},
        {"level L\nfloor box 0 0 1 1\ntrigger T circle 0 0 0\n", "o:3: a circle takes x z and a radius above 0"},
        {"level L\nfloor box 0 0 1 1\ntrigger\n", "o:3: expected: trigger <Logic> box|poly|circle ..."},
        {"level L\nfloor box 0 0 1 1\nbounds box 0 0 1 1\n", "o:3: bounds belong to a room"},
        {"level L\nfloor box 0 0 1 1\ntrigger +A box 0 0 1 1\n", "o:3: trigger \"+A\" takes a room's prefix"},
        {"level L\nfloor box 0 0 2000 2000\n", "o:1: the level's floors span more than"},
        {manyRooms, "o:3: the level holds more than 4096 shapes, locators or volumes"},
        // Locators.
        {"level L\nfloor box 0 0 4 4\nlocator A 1\n", "o:3: expected: locator <Name> <x> <z> [<facing>]"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 1 0 0\n", "o:3: expected: locator <Name> <x> <z> [<facing>]"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 as G\n", "o:3: expected: locator <Name> <x> <z> [<facing>]"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 1 as\n", "o:3: a locator takes one to 5 aliases after as"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 1 as a b c d e f\n", "o:3: a locator takes one to 5 aliases"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 1 as +G\n", "o:3: alias \"+G\" takes a room's prefix"},
        {"level L\nfloor box 0 0 4 4\nlocator A 1 1\nlocator A 2 2\n",
         "o:4: locator \"A\" is defined twice (first on line 3)"},
        {"level L\nfloor box 0 0 4 4\nlocator A 5 1\n", "o:3: locator \"A\" stands on no floor"},
        {"level L\nfloor box 0 0 4 4\nblocker box 0 0 2 2\nlocator A 1 1\n",
         "o:4: locator \"A\" stands in a wall or blocker"},
        {"level L\nfloor box 0 0 4 4\nwall 0 1 4 1 0.5\nlocator A 1 1.2\n",
         "o:4: locator \"A\" stands in a wall or blocker"},
        // Layouts and rooms.
        {"level L\nlayout S\nfloor box 0 0 1 1\n", "o:2: layout \"S\" has no end"},
        {"level L\nlayout S\nroom R_ 0 0\nend\n", "o:3: layout \"S\" has no end"},
        {"level L\nroom R_ 0 0\nroom Q_ 0 0\n", "o:3: room \"R_\" has no end"},
        {"level L\nroom R_ 0 0\nfloor box 0 0 1 1\n", "o:2: room \"R_\" has no end"},
        {"level L\nend\n", "o:2: end without layout or room"},
        {"level L\nroom R_ 0 0\nend now\n", "o:3: end takes nothing after it"},
        {"level L\nlayout S\nend\nlayout S\nend\n", "o:4: layout \"S\" is defined twice"},
        {"level L\nlayout S\nfloor box 0 0 1\nend\n", "o:3: a box takes four numbers"},
        {"level L\nlayout S\nlocator A 0 0\nlocator A 1 1\nend\n", "o:4: locator \"S:A\" is defined twice"},
        {"level L\nroom R_ 0 0 S\nend\n", "o:2: layout \"S\" is not defined above"},
        {"level L\nroom R_ 0\nend\n", "o:2: expected: room <Prefix> <x> <z> [<layout>]"},
        {"level L\nroom R_ a 0\nend\n", "o:2: a room's place is two numbers: x z"},
        {"level L\nroom R_ 0 0\nend\nroom R_ 9 9\nend\n", "o:4: room \"R_\" is defined twice (first on line 2)"},
        // A layout's fault is reported at its own line, for the room that
        // places it.
        {"level L\nlayout S\nfloor box 0 0 4 4\nlocator A 1 1\nend\nroom R_ 0 0 S\nend\nroom Q_ 10 0 S\nblocker box "
         "0 0 2 2\nend\n",
         "o:4: locator \"Q_A\" stands in a wall or blocker"},
        {"level L\nroom R_ 0 0\nfloor box 0 0 4 4\nlocator A 1 1\nend\nfloor box 20 0 24 4\nlocator R_A 21 1\n",
         "o:7: locator \"R_A\" is defined twice (first on line 4)"},
        // Effects.
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 0\n", "o:3: expected: effect <path> <x> <y> <z>"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 0 1 7 7\n", "o:3: expected: effect <path> <x> <y> <z>"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 up 1\n", "o:3: \"up\" is not a number"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.fx.json 1 0 1\n",
         "o:3: an effect's path lies below the data folder and ends in .pfx"},
        {"level L\nfloor box 0 0 4 4\neffect build://Effects/A.pfx 1 0 1\n",
         "o:3: an effect's path lies below the data folder and ends in .pfx"},
        {"level L\nfloor box 0 0 4 4\neffect /Effects/A.pfx 1 0 1\n",
         "o:3: an effect's path lies below the data folder and ends in .pfx"},
        {"level L\nfloor box 0 0 4 4\neffect .pfx 1 0 1\n",
         "o:3: an effect's path lies below the data folder and ends in .pfx"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 0 1 16\n",
         "o:3: an effect's render layer is a whole number from 0 to 15"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 0 1 2.5\n",
         "o:3: an effect's render layer is a whole number from 0 to 15"},
        {"level L\nfloor box 0 0 4 4\neffect Effects/A.pfx 1 0 1 -1\n",
         "o:3: an effect's render layer is a whole number from 0 to 15"},
        // Variables.
        {"level L\nvariable A int\n", "o:2: expected: variable <Name> int|float <value>"},
        {"level L\nvariable A int 1 2\n", "o:2: expected: variable <Name> int|float <value>"},
        {"level L\nvariable A bool 1\n", "o:2: variable \"A\" has the unknown type \"bool\" (int or float)"},
        {"level L\nvariable A Int 1\n", "o:2: variable \"A\" has the unknown type \"Int\" (int or float)"},
        {"level L\nvariable A int 1.5\n", "o:2: variable \"A\": \"1.5\" is not a whole number of 32 bits"},
        {"level L\nvariable A int 0x10\n", "o:2: variable \"A\": \"0x10\" is not a whole number of 32 bits"},
        {"level L\nvariable A int 2147483648\n", "o:2: variable \"A\": \"2147483648\" is not a whole number"},
        {"level L\nvariable A int -2147483649\n", "o:2: variable \"A\": \"-2147483649\" is not a whole number"},
        {"level L\nvariable A float nan\n", "o:2: variable \"A\": \"nan\" is not a finite number"},
        {"level L\nvariable A float 1e39\n", "o:2: variable \"A\": \"1e39\" is not a finite number"},
        {"level L\nvariable A float one\n", "o:2: variable \"A\": \"one\" is not a finite number"},
        {"level L\nfloor box 0 0 4 4\nvariable A int 1\n\nvariable A float 2\n",
         "o:5: variable \"A\" is set twice (first on line 3)"},
        // Two names of one FNV-1a key would set one variable.
        {"level L\nvariable V_yAZo int 1\nvariable V_Acna int 2\n",
         "o:3: variable \"V_Acna\" has the key of \"V_yAZo\" (first on line 2)"},
        {"level L\nroom R_ 0 0\nfloor box 0 0 4 4\nvariable A int 1\nend\n",
         "o:4: a variable belongs to the level, not to a room or a layout"},
        {"level L\nlayout S\nvariable A int 1\nend\n",
         "o:3: a variable belongs to the level, not to a room or a layout"},
    };
    for (const Case& c : cases) {
        // Names the outline in a failure, as the loop's checks share the same source lines.
        SCOPED_TRACE(c.text);
        // A fresh outline for each case, so that names or settings read before one error cannot
        // cause a duplicate in the next.
        LevelOutline outline;
        std::string error;
        EXPECT_FALSE(readLevelOutline(c.text, "o", outline, error));
        // rfind with position 0 can only match at the start, so this is a prefix test. The whole
        // message is printed on failure.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Floors narrower than half a cell give the mesh no cell to stand on: the
// level is refused, not built into an empty heightfield.
TEST(KivdataLevels, FloorsThinnerThanACellAreRefused)
{
    // The first floor is a sliver that widens from nothing to 0.1 at x = 8, the second a strip 0.1
    // wide. Both have an area and are valid outlines, so the refusal comes from building the mesh.
    for (const char* text : {"level L\nfloor poly 0 0 8 0 8 0.1\n", "level L\nfloor box 0 0 0.1 8\n"}) {
        SCOPED_TRACE(text);
        std::string mesh;
        std::string definitions;
        std::string error;
        EXPECT_FALSE(compileLevel(text, "Levels/Thin.level", 0, mesh, definitions, error));
        // This error carries the path but no line number, since the fault belongs to the level as
        // a whole and not to one line of it.
        EXPECT_EQ(error, "Levels/Thin.level: the navigation mesh could not be built");
    }
}

// Follows one layout through the two rooms that place it. Each room gets its own copies, moved by
// the room's place and named with its prefix, in the order of the rooms; markers written outside
// the rooms come last in this outline.
TEST(KivdataLevels, RoomsPlaceTheirLayoutsAndNameTheirMarkers)
{
    LevelOutline outline;
    std::string error;
    ASSERT_TRUE(readLevelOutline(kTwoRooms, "o", outline, error)) << error;
    EXPECT_EQ(outline.name, "Level_Test");
    // The outline has no mesh line, so the mesh takes its name from the level with _NavMesh added.
    EXPECT_EQ(outline.meshName, "Level_Test_NavMesh");
    EXPECT_FLOAT_EQ(outline.geometry.cellSize, 0.2f);
    // Three floors (two rooms and the triangle), the wall and the blocker.
    EXPECT_EQ(outline.geometry.tris.size(), 3u * (2 + 2 + 1));
    // The second room's wall and blocker are kept as cuts and do not add to the floor triangles.
    // tris holds three entries per triangle: two triangles for each box and one for the polygon
    // give 15.
    EXPECT_EQ(outline.geometry.cuts.size(), 2u);

    struct Expected {
        const char* name;
        float x, z, facing;
        int line;
    };
    const Expected locators[] = {{"Test_A_Entry", 0, -8, 0, 7},  {"Test_A_Portal", 0, 8, 180, 8},
                                 {"Test_B_Entry", 40, -8, 0, 7}, {"Test_B_Portal", 40, 8, 180, 8},
                                 {"spawn", 101, 100.5f, 45, 19}};
    ASSERT_EQ(outline.locators.size(), std::size(locators));
    for (size_t i = 0; i < std::size(locators); ++i) {
        SCOPED_TRACE(locators[i].name);
        EXPECT_EQ(outline.locators[i].name, locators[i].name);
        EXPECT_FLOAT_EQ(outline.locators[i].x, locators[i].x);
        EXPECT_FLOAT_EQ(outline.locators[i].z, locators[i].z);
        EXPECT_FLOAT_EQ(outline.locators[i].facing, locators[i].facing);
        EXPECT_EQ(outline.locators[i].line, locators[i].line);
    }
    // Bounds take the room's prefix plus the word Bounds. A trigger written with + has the sign
    // replaced by the prefix, so +Approach becomes Test_A_Approach; Logic_Outside has no + and
    // keeps its name.
    const char* const volumes[] = {"Test_A_Bounds", "Test_A_Approach", "Test_B_Bounds", "Test_B_Approach",
                                   "Logic_Outside"};
    ASSERT_EQ(outline.volumes.size(), std::size(volumes));
    for (size_t i = 0; i < std::size(volumes); ++i)
        EXPECT_EQ(outline.volumes[i].logic, volumes[i]);
    // The second room's bounds moved with it; the approach is a circle.
    EXPECT_EQ(outline.volumes[2].points, (std::vector<float>{30, -10, 30, 10, 50, 10, 50, -10}));
    // Empty points mark a circle, which is described by its centre and radius alone. The layout's
    // centre (0, 5) plus the room's (40, 0) gives (40, 5).
    EXPECT_TRUE(outline.volumes[3].points.empty());
    EXPECT_FLOAT_EQ(outline.volumes[3].centre[0], 40.0f);
    EXPECT_FLOAT_EQ(outline.volumes[3].centre[1], 5.0f);
    EXPECT_FLOAT_EQ(outline.volumes[3].radius, 2.0f);
}

// Compiles the shared outline, loads the definitions as a pool and follows the level record to its
// camera, mesh, locators and trigger volumes. Positions in the lists are those of the outline, so
// index 3 of the locators is the second room's portal.
TEST(KivdataLevels, TheLevelsRecordsNameTheirMeshAndMarkers)
{
    std::string mesh;
    std::string definitions;
    std::string error;
    ASSERT_TRUE(compileLevel(kTwoRooms, "Levels/Test.level", 3, mesh, definitions, error)) << error;
    EXPECT_EQ(levelMeshPath("Levels/Test.level"), "Levels/Test.nav");
    // The extension is looked for in the last part of the path only: the dot of a folder name is
    // left alone and .nav is appended to a name without an extension.
    EXPECT_EQ(levelMeshPath("Levels.v2/Test"), "Levels.v2/Test.nav");

    // Storage handed to the pool, aligned to 16 bytes. It is taken from the heap because 64 KB is
    // a lot for a stack frame, and make_unique clears it to zero.
    struct alignas(16) Block {
        uint8_t bytes[64 * 1024];
    };
    auto memory = std::make_unique<Block>();
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(sizeof(Block), memory.get());
    ASSERT_TRUE(pool.loadBlob(definitions.data(), definitions.size()));
    namespace S = Kiv::Solvane;
    const DesignRecord level(pool.findByName("Level_Test", nullptr), S::LevelLayout::kSize);
    // Everything below reads at offsets inside this record, so the test has to stop here if the
    // level was not found.
    ASSERT_TRUE(level.isValid());
    EXPECT_STREQ(level.readText(S::LevelLayout::kName), "Level_Test");
    // The play camera's settings lie at the head of the level's presentation.
    Kiv::Gameplay::CameraSettings camera;
    std::memcpy(&camera, static_cast<const uint8_t*>(level.data()) + S::LevelLayout::kRepresentation, sizeof(camera));
    EXPECT_EQ(camera.mFieldOfView, 40.0f);
    EXPECT_EQ(camera.mNearPlane, 0.5f);
    EXPECT_EQ(camera.mFarPlane, 250.0f);
    // The outline gives one pair of angles, which is written to every entry of mAngles.
    for (const Kiv::Math::Vector2& angles : camera.mAngles) {
        EXPECT_EQ(angles.x, 55.0f);
        EXPECT_EQ(angles.y, 10.0f);
    }
    EXPECT_EQ(camera.mDistances[0], 20.0f);
    EXPECT_EQ(camera.mDistances[1], 15.0f);
    EXPECT_EQ(camera.mDistances[2], 28.0f);
    // The camera line has no number for the focus, so it stays at zero.
    EXPECT_EQ(camera.mFocus.x, 0.0f);
    // Only the level is a symbol: its parts are reached through it.
    EXPECT_EQ(pool.findByName("Level_Test/NavMesh", nullptr), nullptr);

    ASSERT_EQ(level.listCount(S::LevelLayout::kNavMeshes), 1u);
    EXPECT_EQ(level.listCount(S::LevelLayout::kNavMeshes + 8), 0u);
    const DesignRecord navMesh(level.listAt(S::LevelLayout::kNavMeshes, 0), S::NavMeshLayout::kSize);
    EXPECT_STREQ(navMesh.readText(S::NavMeshLayout::kName), "Level_Test_NavMesh");
    EXPECT_STREQ(navMesh.readText(S::NavMeshLayout::kPath), "build://Levels/Test.nav");

    ASSERT_EQ(level.listCount(S::LevelLayout::kLocators), 5u);
    // Index 3 is the portal of the second room: (0, 8) in the layout becomes x = 40 and z = 8. A
    // locator line has no height, so y is 0, and its facing goes into the rotation about y, in
    // degrees.
    const auto* portal = static_cast<const Kiv::Gameplay::LocatorDefinition*>(level.listAt(S::LevelLayout::kLocators, 3));
    EXPECT_STREQ(portal->mpName, "Test_B_Portal");
    EXPECT_FLOAT_EQ(portal->mPosition[0], 40.0f);
    EXPECT_FLOAT_EQ(portal->mPosition[1], 0.0f);
    EXPECT_FLOAT_EQ(portal->mPosition[2], 8.0f);
    EXPECT_FLOAT_EQ(portal->mRotation[1], 180.0f);
    EXPECT_FLOAT_EQ(portal->mScale[0], 1.0f);
    // A room's "+Exits" is the room's own group; the plain alias is shared.
    EXPECT_STREQ(portal->mpAliases[0], "Test_B_Exits");
    EXPECT_STREQ(portal->mpAliases[1], "Exits");
    // The aliases end with a null pointer, so a reader needs no separate count.
    EXPECT_EQ(portal->mpAliases[2], nullptr);
    const auto* spawn = static_cast<const Kiv::Gameplay::LocatorDefinition*>(level.listAt(S::LevelLayout::kLocators, 4));
    EXPECT_STREQ(spawn->mpName, "spawn");
    EXPECT_STREQ(spawn->mpAliases[0], "Group_Start");
    EXPECT_STREQ(spawn->mpAliases[1], "Group_Any");
    EXPECT_EQ(spawn->mpAliases[2], nullptr);

    ASSERT_EQ(level.listCount(S::LevelLayout::kTriggerVolumes), 5u);
    const auto* bounds =
        static_cast<const Kiv::Gameplay::TriggerVolumeRecord*>(level.listAt(S::LevelLayout::kTriggerVolumes, 2));
    EXPECT_STREQ(bounds->mpName, "Test_B_Bounds");
    std::vector<float> points;
    // The points are a list of pointers ended by null. The y of each two-dimensional point holds
    // the world's z.
    for (size_t i = 0; bounds->mppPoints && bounds->mppPoints[i]; ++i)
        points.insert(points.end(), {bounds->mppPoints[i]->x, bounds->mppPoints[i]->y});
    // The box as two clockwise triangles, as the engine's volumes read their
    // points.
    EXPECT_EQ(points, (std::vector<float>{30, -10, 30, 10, 50, 10, 30, -10, 50, 10, 50, -10}));
    // Passes the record's points to the game's own shape class, which shows that the written order
    // is one it can use and not merely the one expected above.
    Kiv::Gameplay::TriggerVolumeShape shape;
    std::vector<Kiv::Math::Vector2> corners;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        corners.push_back({points[i], points[i + 1]});
    shape.setPolygon(1, corners.data(), uint32_t(corners.size()), -1.0f, 1.0f);
    // Both halves hold points and bodies.
    for (const auto& [x, z] : {std::pair{32.0f, 8.0f}, std::pair{48.0f, -8.0f}}) {
        EXPECT_TRUE(shape.containsPoint(x, 0.0f, z)) << x << ", " << z;
        EXPECT_TRUE(shape.overlapsBody({x, 0.0f, z}, 0.3f)) << x << ", " << z;
    }
    // The moved bounds end at x = 50, so this point is two units outside.
    EXPECT_FALSE(shape.containsPoint(52.0f, 0.0f, 0.0f));
    const auto* approach =
        static_cast<const Kiv::Gameplay::TriggerVolumeRecord*>(level.listAt(S::LevelLayout::kTriggerVolumes, 3));
    // A circle still has a point list, but one whose first entry is null. Code that reads the list
    // must handle this apart from a missing list.
    ASSERT_NE(approach->mppPoints, nullptr);
    EXPECT_EQ(approach->mppPoints[0], nullptr);
    EXPECT_FLOAT_EQ(approach->mCentre.x, 40.0f);
    EXPECT_FLOAT_EQ(approach->mCentre.y, 5.0f);
    // Read at the layout's byte offset rather than through a member, so the offset constant is
    // checked along with the value.
    EXPECT_FLOAT_EQ(f32(reinterpret_cast<const uint8_t*>(approach) + S::VolumeLayout::kRadius), 2.0f);
}

// Effect lines become the placements of the level's presentation: played
// where they stand (a room's offset added), in their render layer.
TEST(KivdataLevels, EffectLinesArePlacedInThePresentation)
{
    // The first effect stands outside any room and names no layer. The second stands in a room at
    // (30, 4) and asks for layer 12.
    const char source[] = "level Level_Fx\n"
                          "floor box -10 -10 10 10\n"
                          "effect Effects/Ambient/Glow.pfx -5 0.5 2\n"
                          "room Fx_A_ 30 4\n"
                          "floor box -5 -5 5 5\n"
                          "effect Effects/Ambient/Sparks.pfx 1 2 3 12\n"
                          "end\n";
    std::string mesh;
    std::string definitions;
    std::string error;
    ASSERT_TRUE(compileLevel(source, "Levels/Fx.level", 3, mesh, definitions, error)) << error;

    struct alignas(16) Block {
        uint8_t bytes[64 * 1024];
    };
    auto memory = std::make_unique<Block>();
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(sizeof(Block), memory.get());
    ASSERT_TRUE(pool.loadBlob(definitions.data(), definitions.size()));
    namespace S = Kiv::Solvane;
    const DesignRecord level(pool.findByName("Level_Fx", nullptr), S::LevelLayout::kSize);
    ASSERT_TRUE(level.isValid());
    // The presentation is embedded in the level record, so it is reached by adding its offset to
    // the level's address.
    const auto* rep = reinterpret_cast<const Kiv::Gameplay::LevelRepRecord*>(static_cast<const uint8_t*>(level.data()) +
                                                                            S::LevelLayout::kRepresentation);
    struct Expected {
        const char* url;
        float position[3];
        int32_t layer;
    };
    // The room moves x and z only: (1, 2, 3) becomes (1 + 30, 2, 3 + 4) = (31, 2, 7). The first
    // effect has no room to move it and gets layer 7, the value used when a line gives none.
    const Expected expected[] = {{"build://Effects/Ambient/Glow.pfx", {-5, 0.5f, 2}, 7},
                                 {"build://Effects/Ambient/Sparks.pfx", {31, 2, 7}, 12}};
    // Checked before the count, which walks the list up to its closing null and would otherwise
    // read through a null pointer.
    ASSERT_NE(rep->mppEffects[0], nullptr);
    size_t count = 0;
    while (rep->mppEffects[0][count])
        ++count;
    ASSERT_EQ(count, std::size(expected));
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].url);
        const Kiv::Gameplay::EffectPlacementRecord& placement = *rep->mppEffects[0][i];
        EXPECT_STREQ(placement.mpEffect, expected[i].url);
        for (int a = 0; a < 3; ++a) {
            EXPECT_FLOAT_EQ(placement.mTransform.mPosition[a], expected[i].position[a]);
            // An effect line holds no rotation or scale, so the placement gets no turn and its
            // natural size. A scale left at zero would shrink the effect to nothing.
            EXPECT_FLOAT_EQ(placement.mTransform.mRotation[a], 0.0f);
            EXPECT_FLOAT_EQ(placement.mTransform.mScale[a], 1.0f);
        }
        EXPECT_EQ(placement.mRenderLayer, expected[i].layer);
        EXPECT_EQ(placement.mbAttachToView, 0);
        EXPECT_EQ(placement.mEffectId, 0u);
    }
    // The other lists stay empty.
    EXPECT_EQ(rep->mppEffects[1], nullptr);
    EXPECT_EQ(rep->mppEffects[2], nullptr);

    // A level without effect lines has no list.
    std::string plain;
    ASSERT_TRUE(compileLevel("level Level_Plain\nfloor box 0 0 4 4\n", "Levels/Plain.level", 3, mesh, plain, error))
        << error;
    Kiv::Gameplay::DefinitionPool plainPool;
    auto plainMemory = std::make_unique<Block>();
    plainPool.init(sizeof(Block), plainMemory.get());
    ASSERT_TRUE(plainPool.loadBlob(plain.data(), plain.size()));
    const DesignRecord plainLevel(plainPool.findByName("Level_Plain", nullptr), S::LevelLayout::kSize);
    ASSERT_TRUE(plainLevel.isValid());
    const auto* plainRep = reinterpret_cast<const Kiv::Gameplay::LevelRepRecord*>(
        static_cast<const uint8_t*>(plainLevel.data()) + S::LevelLayout::kRepresentation);
    // Both forms of "no effects" are accepted, a missing list and a list that ends at once,
    // because a reader of the list has nothing to play in either.
    EXPECT_TRUE(plainRep->mppEffects[0] == nullptr || plainRep->mppEffects[0][0] == nullptr);
}

// Variable lines become the level's LevelVariable records, in their order,
// each with its type's value; a level without them has no list.
TEST(KivdataLevels, VariableLinesBecomeTheLevelsStartingValues)
{
    // Covers the edges of what a value may look like: a comment after it, both ends of the 32-bit
    // range, a leading plus and a negative zero. The first variable stands before any floor, so
    // the order of the two does not matter.
    const char source[] = "level Level_Vars\n"
                          "variable Counter int 3 # before the floors\n"
                          "floor box -10 -10 10 10\n"
                          "variable Limit int -2147483648\n"
                          "variable Rate float 0.25\n"
                          "variable Zero float -0\n"
                          "variable Top int +2147483647\n";
    // Both values are compared for each variable: the one that does not belong to its type must be
    // zero, in the outline and in the record.
    struct Expected {
        const char* name;
        bool isFloat;
        int32_t intValue;
        float floatValue;
        int line;
    };
    const Expected expected[] = {{"Counter", false, 3, 0.0f, 2},
                                 {"Limit", false, INT32_MIN, 0.0f, 4},
                                 {"Rate", true, 0, 0.25f, 5},
                                 {"Zero", true, 0, 0.0f, 6},
                                 {"Top", false, INT32_MAX, 0.0f, 7}};
    LevelOutline outline;
    std::string error;
    ASSERT_TRUE(readLevelOutline(source, "o", outline, error)) << error;
    ASSERT_EQ(outline.variables.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(outline.variables[i].name, expected[i].name);
        EXPECT_EQ(outline.variables[i].isFloat, expected[i].isFloat);
        EXPECT_EQ(outline.variables[i].intValue, expected[i].intValue);
        EXPECT_EQ(outline.variables[i].floatValue, expected[i].floatValue);
        EXPECT_EQ(outline.variables[i].line, expected[i].line);
    }

    std::string mesh;
    std::string definitions;
    ASSERT_TRUE(compileLevel(source, "Levels/Vars.level", 3, mesh, definitions, error)) << error;
    struct alignas(16) Block {
        uint8_t bytes[64 * 1024];
    };
    auto memory = std::make_unique<Block>();
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(sizeof(Block), memory.get());
    ASSERT_TRUE(pool.loadBlob(definitions.data(), definitions.size()));
    namespace S = Kiv::Solvane;
    const DesignRecord level(pool.findByName("Level_Vars", nullptr), S::LevelLayout::kSize);
    ASSERT_TRUE(level.isValid());
    // An assertion and not an expectation, since the loop below reads as many list entries as the
    // table has.
    ASSERT_EQ(level.listCount(S::LevelLayout::kVariables), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const DesignRecord variable(level.listAt(S::LevelLayout::kVariables, uint32_t(i)), S::LevelVariableLayout::kSize);
        ASSERT_TRUE(variable.isValid());
        EXPECT_STREQ(variable.readText(S::LevelVariableLayout::kName), expected[i].name);
        // The type field tells a reader which of the two value fields counts; both are present in
        // every record.
        EXPECT_EQ(variable.readU32(S::LevelVariableLayout::kType),
                  expected[i].isFloat ? S::LevelVariableLayout::kTypeFloat : S::LevelVariableLayout::kTypeInt);
        EXPECT_EQ(variable.readI32(S::LevelVariableLayout::kInt), expected[i].intValue);
        EXPECT_EQ(variable.readF32(S::LevelVariableLayout::kFloat), expected[i].floatValue);
    }
    // Like the locators, the variables are reached through the level only.
    EXPECT_EQ(pool.findByName("Level_Vars/Variable/0", nullptr), nullptr);

    std::string plain;
    ASSERT_TRUE(compileLevel("level Level_Plain\nfloor box 0 0 4 4\n", "Levels/Plain.level", 3, mesh, plain, error))
        << error;
    Kiv::Gameplay::DefinitionPool plainPool;
    auto plainMemory = std::make_unique<Block>();
    plainPool.init(sizeof(Block), plainMemory.get());
    ASSERT_TRUE(plainPool.loadBlob(plain.data(), plain.size()));
    const DesignRecord plainLevel(plainPool.findByName("Level_Plain", nullptr), S::LevelLayout::kSize);
    ASSERT_TRUE(plainLevel.isValid());
    EXPECT_EQ(plainLevel.listCount(S::LevelLayout::kVariables), 0u);
}

// Loads the mesh of the shared outline and walks it. The first room is the open control and the
// second has the obstacles, so the same line or point is asked in both and only the obstacles can
// account for a different answer.
TEST(KivdataLevels, TheMeshLeadsRoundWallsAndBlockers)
{
    std::string blob;
    std::string definitions;
    std::string error;
    ASSERT_TRUE(compileLevel(kTwoRooms, "Levels/Test.level", 0, blob, definitions, error)) << error;
    Mesh mesh(blob);
    // The questions below need a mesh behind the query, so a failed load must end the test here.
    ASSERT_NE(mesh.mesh, nullptr);

    // Each room's entry reaches its portal; the rooms are not joined.
    EXPECT_TRUE(mesh.pathExists(0, -8, 0, 8));
    EXPECT_TRUE(mesh.pathExists(40, -8, 40, 8));
    // The first room's floor ends at x = 10 and the second's begins at x = 30. With no floor in
    // the gap of 20 units, Detour can offer only a partial path, which must not count.
    EXPECT_FALSE(mesh.pathExists(0, -8, 40, -8));
    EXPECT_TRUE(mesh.covers(101, 100.5f));
    // The first room is open: a straight line crosses it. In the second the
    // wall and the blocker stand in the way: no mesh under them, and the
    // path goes round.
    EXPECT_TRUE(mesh.clearLine(-5, -5, -5, 5));
    // In the second room the wall runs from x = 30 to 38 at z = 0 and the blocker covers x = 42 to
    // 50 between z = -1 and 1. The lines at x = 35 and x = 45 therefore each meet one of them.
    EXPECT_FALSE(mesh.clearLine(35, -5, 35, 5));
    EXPECT_FALSE(mesh.clearLine(45, -5, 45, 5));
    EXPECT_FALSE(mesh.covers(35, 0));
    EXPECT_TRUE(mesh.covers(6, 0)); // the first room has no blocker there
    EXPECT_FALSE(mesh.covers(46, 0));
    // Two units beyond the blocker's edge at z = 1, so the cut must not have taken the floor
    // around it as well.
    EXPECT_TRUE(mesh.covers(46, 3));
    // The way round is the opening between the wall's end at x = 38 and the blocker's side at x =
    // 42. Both paths have to pass through it, so a mesh that closed this gap would fail here even
    // though its cuts are in place.
    EXPECT_TRUE(mesh.pathExists(35, -5, 35, 5));
    EXPECT_TRUE(mesh.pathExists(45, -5, 45, 5));
}
