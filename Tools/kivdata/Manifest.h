#pragma once
// The manifest that tells kivdata what goes into the game data. One entry a
// line, '#' starts a comment:
//
//   <kind> <path> [options]
//
// The path names the source below the data folder and the file's URL,
// build://<path>. Kinds:
//   file         the bytes as they are
//   record       an RSC0 resource record of the bytes; options "zlib" and
//                "key=N" (N from 1 to 15)
//   definitions  a definition document compiled from a definitions source;
//                option "key=N"
//   bundle       a bundle compiled from a bundle source; every document it
//                lists must be listed as definitions or level
//   level        a level outline (LevelSource.h): the level's definition
//                document under the path and its navigation mesh under the
//                path with the extension ".nav"; option "key=N"
//   markup       a user-interface layout compiled from its XML text into the
//                form the document manager reads
//   texture      a texture drawn from a texture source (TextureSource.h)
//                into the form the renderer's texture manager reads
//   atlas        the same, whose regions may also be generated shapes
//                packed in rows (TextureSource.h)
//   font         a font set (FontSource.h): its ".font" document under the
//                path, its face files beside it
//   mesh         a static mesh drawn from a shape source (ShapeMesh.h) into
//                the RSC0 mesh record the "meshData" store reads
//   library      a program library (ProgramLibrarySource.h): its GLSL
//                functions compiled and packed where the back end looks the
//                library's code name up, build://<first two letters>/<code>;
//                nothing is stored under the path
//   material     a material (MaterialSource.h) compiled into the shader data
//                file the "shaderData" store reads: an RSC0 record of it,
//                found at the path's hashed name; option "key=N"
//   skeleton     a skeleton (SkeletonSource.h) compiled into the skeleton
//                file the animation system loads by the path's URL
//   clip         a looping clip of a skeleton's bones (ClipSource.h)
//                compiled into the "animData" item the animation manager
//                loads by the path's URL
//   skinnedmesh  a mesh of shapes riding a skeleton's bones (SkinnedShape.h)
//                into the RSC0 mesh record the "meshData" store reads; the
//                skinned engine draws it with the pose of its actor's clips
//   strings      a localisation table compiled from a strings source
//                (StringsSource.h) into the table file the game loads
//   music        a music source (MusicSource.h): each part it describes
//                made into a PCM WAV file beside it, build://<folder>/<file>;
//                nothing is stored under the path
//   video        a video source (VideoSource.h) made into the MPEG-4 clip
//                the video player plays, stored under the path with ".mp4"
//                in place of its extension; nothing under the path itself
//   bank         a sound bank source ("*.bank.json", BankFile.h's JSON)
//                validated and packed into the bank the sound layer loads,
//                stored under the path without ".json"
//   pfx          a particle effect compiled from its effect source
//                (Testing/EffectWriter.h) into the ".pfx" bytes the
//                particle system loads; a path <name>.pfx reads the source
//                <name>.fx.json
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

enum class ContentKind {
    File,
    Record,
    Definitions,
    Bundle,
    Level,
    Markup,
    Texture,
    Font,
    Mesh,
    Library,
    Material,
    Skeleton,
    Clip,
    SkinnedMesh,
    Music,
    Strings,
    Atlas,
    Video,
    Bank,
    Effect,
};

// Where a bank source's bank is stored: its path without ".json".
std::string bankPath(const std::string& sourcePath);

struct ManifestEntry {
    ContentKind kind;
    std::string path;
    bool compress = false;
    uint8_t keyChoice = 0;
    int line = 0;
    // The folder of this machine the source lies in (set by the build; a
    // program library names its files from it).
    std::string folder = {};
};

// False with "<name>:<line>: <problem>" in `error` at the first bad line.
bool parseManifest(const std::string& text, const std::string& name, std::vector<ManifestEntry>& entries,
                   std::string& error);

} // namespace Kiv::Tools
