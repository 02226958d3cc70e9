/*
 * Turns a manifest of sources into the game's data files, first in memory and then on disk.
 * buildContent parses the manifest, reads each source and passes it to contentFiles, which settles
 * how many files an entry makes and under which paths. For entries of a single file it calls
 * contentBytes, which picks the compiler for the kind; for levels, fonts, libraries and music the
 * call goes the other way. The results gather in one pack writer, and the companion table shared
 * by the definitions sources is added last, before the writer stores everything.
 */
#include "Tools/kivdata/ContentBuild.h"

#include "Common/DesignData/CompanionValues.h"

#include "Testing/UimlWriter.h"
#include "Testing/BankWriter.h"
#include "Testing/EffectWriter.h"
#include "Testing/BlobWriter.h"
#include "Testing/PackWriter.h"
#include "Testing/ResourceWriter.h"
#include "Tools/kivdata/BundleSource.h"
#include "Tools/kivdata/ClipSource.h"
#include "Tools/kivdata/DefinitionSource.h"
#include "Tools/kivdata/FontSource.h"
#include "Tools/kivdata/LevelSource.h"
#include "Tools/kivdata/MaterialSource.h"
#include "Tools/kivdata/MusicSource.h"
#include "Tools/kivdata/ProgramLibrarySource.h"
#include "Tools/kivdata/ShapeMesh.h"
#include "Tools/kivdata/SkeletonSource.h"
#include "Tools/kivdata/SkinnedShape.h"
#include "Tools/kivdata/StringsSource.h"
#include "Tools/kivdata/VideoSource.h"
#include "Tools/kivdata/TextureSource.h"

#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <vector>

namespace Kiv::Tools {

// Reads in binary mode so that no line ending is changed. The check for a regular file comes first
// because a directory can open as a stream on some systems. An empty file is a success with empty
// bytes: copying nothing marks the output stream as failed, not the input stream tested here.
bool readNativeFile(const std::string& path, std::string& bytes)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return static_cast<bool>(in) || in.eof();
}

// Maps the served path back to the written one: an effect entry "fx/hit.pfx" is read from
// "fx/hit.fx.json". The kind is tested too, so another kind of entry ending in .pfx keeps its
// path.
std::string sourceName(const ManifestEntry& entry)
{
    const std::string& path = entry.path;
    if (entry.kind == ContentKind::Effect && path.size() > 4 && path.compare(path.size() - 4, 4, ".pfx") == 0)
        return path.substr(0, path.size() - 4) + ".fx.json";
    return path;
}

namespace {

// A mesh record as the "meshData" store reads it: an RSC0 record of the
// mesh's bytes, under its path.
ContentFile meshFile(const std::string& path, const std::string& record)
{
    return {path, Kiv::Testing::resourceRecord(record, {})};
}

// A bundle may list only documents the manifest builds as definitions.
bool checkBundleDocuments(const ManifestEntry& entry, const std::string& source,
                          const std::set<std::string>& definitions, std::string& error)
{
    // The bundle is compiled again just for the document paths it lists; the bytes made here are
    // dropped.
    std::string bytes;
    std::vector<std::string> documents;
    if (!compileBundle(source, entry.path, bytes, error, &documents))
        return false;
    for (const std::string& document : documents) {
        if (!definitions.count(document)) {
            error = entry.path + " lists \"" + document + "\", which is not listed as definitions";
            return false;
        }
    }
    return true;
}

// Reads the files a source names relative to its own folder.
SourceFileReader besideSource(const ManifestEntry& entry)
{
    // The folder is copied into the returned reader, so the reader does not depend on the entry
    // staying alive. An entry whose folder is empty makes every read fail, which is why
    // buildContent sets the folder before it compiles anything.
    const std::string folder = entry.folder;
    return [folder](const std::string& path, std::string& text) {
        return !folder.empty() && readNativeFile(folder + "/" + path, text);
    };
}

} // namespace

// Makes the bytes of one entry with the compiler for its kind. Compilers that are given the
// entry's path put it into their messages themselves; the markup, effect and bank writers are not,
// so the path is put in front of their errors here. Companion values are passed on for definitions
// alone.
bool contentBytes(const ManifestEntry& entry, const std::string& source, std::string& bytes, std::string& error,
                  Kiv::Solvane::CompanionValues* companions)
{
    switch (entry.kind) {
    case ContentKind::File:
        bytes = source;
        return true;
    case ContentKind::Record:
        bytes = Kiv::Testing::resourceRecord(source, {entry.compress, entry.keyChoice});
        // An empty record is how a failure of the record writer is recognised, since it gives no
        // reason of its own.
        if (bytes.empty()) {
            error = entry.path + ": the record could not be made";
            return false;
        }
        return true;
    case ContentKind::Definitions: {
        std::string blob;
        // One companion table takes a definitions source once: compiling the same source into it
        // again fails on the values already there.
        if (!compileDefinitions(source, entry.path, entry.keyChoice, blob, error, companions))
            return false;
        bytes = Kiv::Testing::definitionDocument(blob);
        return true;
    }
    case ContentKind::Bundle:
        return compileBundle(source, entry.path, bytes, error);
    case ContentKind::Markup:
        if (!Kiv::Testing::compileUiml(source, bytes, error)) {
            error = entry.path + ": " + error;
            return false;
        }
        return true;
    case ContentKind::Effect:
        if (!Kiv::Testing::compileEffect(source, bytes, error)) {
            error = entry.path + ": " + error;
            return false;
        }
        return true;
    case ContentKind::Texture:
        return compileTexture(source, entry.path, bytes, error);
    case ContentKind::Atlas:
        return compileAtlas(source, entry.path, bytes, error);
    case ContentKind::Strings:
        return compileStrings(source, entry.path, bytes, error);
    case ContentKind::Video:
        return compileVideo(source, entry.path, bytes, error);
    case ContentKind::Bank: {
        std::vector<uint8_t> bank;
        if (!Kiv::Testing::packBank(source, bank, error)) {
            error = entry.path + ": " + error;
            return false;
        }
        bytes.assign(bank.begin(), bank.end());
        return true;
    }
    case ContentKind::Mesh: {
        std::string record;
        if (!compileShapeMesh(source, entry.path, record, error))
            return false;
        // Just the wrapped bytes are wanted here; the path is attached by contentFiles.
        bytes = meshFile(entry.path, record).bytes;
        return true;
    }
    case ContentKind::Skeleton:
        return compileSkeleton(source, entry.path, bytes, error);
    case ContentKind::Clip:
        return compileClip(source, entry.path, besideSource(entry), bytes, error);
    case ContentKind::SkinnedMesh: {
        std::string record;
        if (!compileSkinnedShapeMesh(source, entry.path, besideSource(entry), record, error))
            return false;
        bytes = meshFile(entry.path, record).bytes;
        return true;
    }
    case ContentKind::Material: {
        std::string file;
        if (!compileMaterial(source, entry.path, file, error))
            return false;
        // A material record is written with the compress option off whatever the entry says; the
        // key choice still comes from the entry.
        bytes = Kiv::Testing::resourceRecord(file, {false, entry.keyChoice});
        if (bytes.empty()) {
            error = entry.path + ": the record could not be made";
            return false;
        }
        return true;
    }
    case ContentKind::Level:
    case ContentKind::Font:
    case ContentKind::Library:
    case ContentKind::Music: {
        // These kinds make their files in contentFiles, and the first one stands for the entry.
        // This does not loop, because contentFiles handles each of the four without calling back
        // here.
        std::vector<ContentFile> files;
        if (!contentFiles(entry, source, files, error))
            return false;
        bytes = files.front().bytes;
        return true;
    }
    }
    // Reached when the kind matches no case above, so that such an entry fails with a message.
    error = entry.path + ": unknown kind";
    return false;
}

// Clears the list and fills it with the files of one entry. The order matters: contentBytes takes
// the first file as the entry's own, so a font's document comes before its faces and a level's
// definitions before its meshes. After a failure the list may hold a file with unfinished bytes
// and is not to be used.
bool contentFiles(const ManifestEntry& entry, const std::string& source, std::vector<ContentFile>& files,
                  std::string& error, Kiv::Solvane::CompanionValues* companions)
{
    files.clear();
    if (entry.kind == ContentKind::Font) {
        std::string document;
        std::vector<ContentFile> faces;
        if (!compileFontSource(source, entry.path, document, faces, error))
            return false;
        files.push_back({entry.path, std::move(document)});
        files.insert(files.end(), faces.begin(), faces.end());
        return true;
    }
    if (entry.kind == ContentKind::Library) {
        ContentFile library;
        std::string code;
        if (!compileProgramLibrary(source, entry.path, entry.folder, code, library.bytes, error))
            return false;
        // A library is filed by its code name, not by the entry's path: code "abcd" gives
        // "ab/abcd". The named flag makes buildContent store it under that name unhashed.
        library.path = code.substr(0, 2) + "/" + code;
        library.named = true;
        files.push_back(std::move(library));
        return true;
    }
    if (entry.kind == ContentKind::Music) {
        std::vector<MusicFile> parts;
        if (!compileMusic(source, entry.path, parts, error))
            return false;
        for (MusicFile& part : parts)
            files.push_back({std::move(part.mPath), std::move(part.mBytes)});
        return true;
    }
    if (entry.kind == ContentKind::Video) {
        // The entry is pushed with empty bytes first so the compiler can write straight into its
        // final place.
        files.push_back({videoPathOf(entry.path), {}});
        return compileVideo(source, entry.path, files.back().bytes, error);
    }
    if (entry.kind == ContentKind::Bank) {
        // The bank's file is stored under the path bankPath derives, while its messages still use
        // the entry's path.
        files.push_back({bankPath(entry.path), {}});
        return contentBytes(entry, source, files.back().bytes, error, companions);
    }
    if (entry.kind != ContentKind::Level) {
        files.push_back({entry.path, {}});
        return contentBytes(entry, source, files.back().bytes, error, companions);
    }
    std::string mesh;
    std::string blob;
    LevelRenderMesh drawn;
    if (!compileLevel(source, entry.path, entry.keyChoice, mesh, blob, error, &drawn))
        return false;
    // Three files come from one level source: the definitions wrapped as a document, the mesh
    // bytes under levelMeshPath as compileLevel made them, and the drawn mesh wrapped as a
    // resource record.
    files.push_back({entry.path, Kiv::Testing::definitionDocument(blob)});
    files.push_back({levelMeshPath(entry.path), mesh});
    files.push_back(meshFile(drawn.path, drawn.record));
    return true;
}

// Builds the whole manifest and stops at the first problem. Nothing touches the disk until each
// entry has been compiled and compared with the files made before it.
bool buildContent(const ContentFolders& folders, std::string& error)
{
    std::string manifest;
    if (!readNativeFile(folders.manifest, manifest)) {
        error = folders.manifest + ": cannot read the manifest";
        return false;
    }
    std::vector<ManifestEntry> entries;
    if (!parseManifest(manifest, folders.manifest, entries, error))
        return false;

    // Definitions and levels make definition documents a bundle may list.
    std::set<std::string> definitions;
    // Gathered in a pass of its own, so that a bundle may stand in the manifest before the
    // documents it lists.
    for (const ManifestEntry& entry : entries) {
        if (entry.kind == ContentKind::Definitions || entry.kind == ContentKind::Level)
            definitions.insert(entry.path);
    }

    Kiv::Testing::PackWriter writer;
    // Shared by all entries, so a companion value set for the same object name in two sources is
    // found as a conflict.
    Kiv::Solvane::CompanionValues companions;
    // Files another entry made too (font sets sharing a face) must agree.
    std::map<std::string, std::string> made;
    for (ManifestEntry& entry : entries) {
        const std::string path = folders.sources + "/" + sourceName(entry);
        // Taken from the source's full path, so files named inside a source are looked up beside
        // it and not beside the manifest.
        entry.folder = std::filesystem::path(path).parent_path().string();
        std::string source;
        if (!readNativeFile(path, source)) {
            error = folders.manifest + ":" + std::to_string(entry.line) + ": cannot read " + path;
            return false;
        }
        std::vector<ContentFile> files;
        if (!contentFiles(entry, source, files, error, &companions))
            return false;
        if (entry.kind == ContentKind::Bundle && !checkBundleDocuments(entry, source, definitions, error)) {
            error = folders.manifest + ":" + std::to_string(entry.line) + ": " + error;
            return false;
        }
        for (const ContentFile& file : files) {
            const auto found = made.find(file.path);
            // The same path with the same bytes is stored once and skipped afterwards. Different
            // bytes are an error, because otherwise the order of the manifest would decide which
            // file the game gets.
            if (found != made.end()) {
                if (found->second == file.bytes)
                    continue;
                error = folders.manifest + ":" + std::to_string(entry.line) + ": " + file.path +
                        " is made again with other bytes";
                return false;
            }
            made.emplace(file.path, file.bytes);
            // A named file is added by the part after the last slash: "ab/abcd" is passed on as
            // "abcd". Other files are added by their full URL.
            if (file.named)
                writer.addNamedFile("build", file.path.substr(file.path.rfind('/') + 1), file.bytes);
            else
                writer.addFile("build://" + file.path, file.bytes);
        }
    }
    // The table is complete only after the last entry, so it is encoded here, outside the loop. It
    // is added even when no source set a companion value.
    writer.addFile(Kiv::Solvane::CompanionValues::kTableUrl, companions.encode());
    if (!writer.writePacks(folders.pack)) {
        error = folders.pack + ": cannot write the pack files";
        return false;
    }
    std::error_code code;
    // A folder that exists already is not an error here, so building again into the same place
    // works.
    std::filesystem::create_directories(folders.data, code);
    if (code || !writer.writeHashedFolder(folders.data)) {
        error = folders.data + ": cannot write the hashed folder";
        return false;
    }
    return true;
}

} // namespace Kiv::Tools
