#pragma once
// Level outlines: a level's walkable floors, its walls and blockers, its
// named locators and its volumes, written as text. From one outline the
// content tool makes the level's navigation mesh (a navmesh blob built with
// Recast), the mesh it is drawn with (LevelMesh.h: walls stand 2.5 m high,
// blockers 1.2 m) and the level's definition document (the Level record
// with its NavMesh, MeshPlacement, Locator, TriggerVolume and LevelVariable
// records, a white directional light, the sun, in its representation's
// lighting, and the particle effects it places).
//
//   # a comment
//   level <Name>                 the Level record's name (once, first)
//   mesh <Name>                  the walk mesh's name (default <level>_NavMesh)
//   cell <size>                  voxel size in metres, 0.05 to 2 (default 0.25)
//   camera <fov> <near> <far> <pitch> <yaw> <distance> <near distance> <far distance>
//                                the play camera (once): field of view and
//                                pitch and yaw in degrees, the clip planes,
//                                the distances of zoom modes 0, 1 and 2
//   reflective                   the drawn geometry is reflective (once): the
//                                view's reflections, when switched on, mirror
//                                what stands on its floors
//
//   layout <Name>                a room shape that rooms place
//     <shape lines>
//   end
//   room <Prefix> <x> <z> [<layout>]
//     <shape lines>              added to the layout's
//   end
//
// Shape lines; inside a room and a layout the coordinates are the room's
// own (the room's x and z are added), elsewhere they are the level's:
//   floor box <minX> <minZ> <maxX> <maxZ>      walkable ground
//   floor poly <x> <z> <x> <z> <x> <z> ...     a convex walkable polygon
//   wall <x1> <z1> <x2> <z2> <thickness>       a straight wall, cut out of the floor
//   blocker box ... | blocker poly ...         cut out of the floor
//   locator <Name> <x> <z> [<facing>] [as <alias> ...]
//                                              facing in degrees about y
//                                              (0 looks along +z, 90 along +x);
//                                              a room's locator names get its prefix;
//                                              up to five aliases (group names, as given;
//                                              in a room "+Group" is <prefix>Group)
//   bounds box ... | bounds poly ...           a room's bounds: a trigger volume
//                                              running the level logic <prefix>Bounds
//   trigger <Logic> box ... | poly ... | circle <x> <z> <radius>
//                                              a trigger volume running <Logic>;
//                                              in a room "+Name" runs <prefix>Name
//   variable <Name> int|float <value>          a level variable (the level's only,
//                                              not a room's or a layout's) that
//                                              holds the value when the level
//                                              starts; its key is the FNV-1a hash
//                                              of the name, set once
//   effect <path> <x> <y> <z> [<layer>]        a particle effect (build://<path>, a
//                                              .pfx the manifest packs) played from
//                                              the level's start where it stands, in
//                                              the render layer 0 to 15 (default 7)
//
// Every locator must stand on a floor and outside every wall and blocker;
// names of locators and room prefixes are unique. All floors lie at height 0.
#include "Tools/kivdata/NavMeshBuild.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

struct OutlineLocator {
    std::string name;
    float x = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
    std::vector<std::string> aliases;
    int line = 0;
};

struct OutlineVolume {
    std::string logic;
    std::vector<float> points; // x, z pairs; empty for a circle
    float centre[2] = {0.0f, 0.0f};
    float radius = 0.0f;
    int line = 0;
};

struct OutlineEffect {
    std::string path; // below the data folder
    float position[3] = {0.0f, 0.0f, 0.0f};
    int layer = 7;
    int line = 0;
};

struct OutlineVariable {
    std::string name;
    bool isFloat = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    int line = 0;
};

struct LevelOutline {
    std::string name;
    int line = 0; // of the level line
    std::string meshName;
    NavMeshGeometry geometry;
    std::vector<OutlineLocator> locators;
    std::vector<OutlineVolume> volumes;
    std::vector<OutlineEffect> effects;
    std::vector<OutlineVariable> variables;
    // The shapes as placed, in level coordinates (x, z pairs): the floors,
    // the walls (their four corners) and the blockers.
    std::vector<std::vector<float>> floors;
    std::vector<std::vector<float>> walls;
    std::vector<std::vector<float>> blockers;
    int cameraLine = 0; // 0: no camera line
    int reflectiveLine = 0; // 0: the geometry is not reflective
    float camera[8] = {};
};

// The outline of the source; false with "<name>:<line>: <problem>" in
// `error` at the first problem.
bool readLevelOutline(const std::string& text, const std::string& name, LevelOutline& outline, std::string& error);

// The voxel grid an outline's mesh is built on, in cells.
uint64_t outlineGridCells(const LevelOutline& outline);

// The URL path of the mesh a level source at `path` makes: the path with its
// extension replaced by ".nav".
std::string levelMeshPath(const std::string& path);

// The mesh the level is drawn with (LevelMesh.h): its path below the data
// folder and its mesh record.
struct LevelRenderMesh {
    std::string path;
    std::string record;
};

// The products of the level source at `path`: the navmesh blob, the DEF0
// blob of the level's records (the NavMesh record names build://<mesh path>,
// the representation places the drawn mesh build://<render mesh path>) and,
// when asked, the drawn mesh. False with "<path>:<line>: <problem>" (or
// "<path>: <problem>") in `error`.
bool compileLevel(const std::string& text, const std::string& path, uint8_t keyChoice, std::string& mesh,
                  std::string& definitions, std::string& error, LevelRenderMesh* renderMesh = nullptr);

} // namespace Kiv::Tools
