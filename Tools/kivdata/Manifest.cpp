/*
 * Turns the manifest text into a list of entries, one for each accepted line, and ends with a
 * message at the first line that breaks a rule. A line is checked in a fixed order: its kind, its
 * path, the further path it may take up, then its options, since which options apply depends on
 * the kind. One set of paths serves the whole read. It holds the derived paths of banks and levels
 * next to the listed ones, so a clash between them shows up here.
 */
#include "Tools/kivdata/Manifest.h"

#include "KivVFS/Url.h"
#include "Tools/kivdata/LevelSource.h"
#include "Tools/kivdata/SourceLines.h"

#include <set>
#include <sstream>

namespace Kiv::Tools {

namespace {

// Expects an option that already starts with "key=", which the caller tests; substr(4) drops those
// four characters. keyChoice is written only on success.
bool parseKeyChoice(const std::string& option, uint8_t& keyChoice)
{
    const std::string value = option.substr(4);
    // Testing length and digits first means std::stoi can neither throw nor overflow: "", "-1",
    // "3x" and "100" stop here, while "07" passes and reads as 7.
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::stoi(value);
    // 0 and 16 to 99 get past the digit test and are refused here. 0 is also what an entry without
    // the option holds.
    if (number < 1 || number > 15)
        return false;
    keyChoice = uint8_t(number);
    return true;
}

} // namespace

// "ui.bank.json" gives "ui.bank". A path without the ending, or one that is nothing but ".json",
// comes back unchanged.
std::string bankPath(const std::string& sourcePath)
{
    const std::string suffix = ".json";
    if (sourcePath.size() > suffix.size() && sourcePath.compare(sourcePath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return sourcePath.substr(0, sourcePath.size() - suffix.size());
    return sourcePath;
}

bool parseManifest(const std::string& text, const std::string& name, std::vector<ManifestEntry>& entries,
                   std::string& error)
{
    // Lives outside the lambda so that it remembers the paths of all earlier lines.
    std::set<std::string> paths;
    return forEachSourceLine(text, name, [&](SourceLine& line) {
        std::istringstream& words = line.words;
        const std::string& where = line.where;
        const std::string& kind = line.keyword;
        ManifestEntry entry;
        entry.line = line.number;
        if (kind == "file") {
            entry.kind = ContentKind::File;
        } else if (kind == "record") {
            entry.kind = ContentKind::Record;
        } else if (kind == "definitions") {
            entry.kind = ContentKind::Definitions;
        } else if (kind == "bundle") {
            entry.kind = ContentKind::Bundle;
        } else if (kind == "level") {
            entry.kind = ContentKind::Level;
        } else if (kind == "markup") {
            entry.kind = ContentKind::Markup;
        } else if (kind == "texture") {
            entry.kind = ContentKind::Texture;
        } else if (kind == "atlas") {
            entry.kind = ContentKind::Atlas;
        } else if (kind == "font") {
            entry.kind = ContentKind::Font;
        } else if (kind == "mesh") {
            entry.kind = ContentKind::Mesh;
        } else if (kind == "library") {
            entry.kind = ContentKind::Library;
        } else if (kind == "material") {
            entry.kind = ContentKind::Material;
        } else if (kind == "skeleton") {
            entry.kind = ContentKind::Skeleton;
        } else if (kind == "clip") {
            entry.kind = ContentKind::Clip;
        } else if (kind == "skinnedmesh") {
            entry.kind = ContentKind::SkinnedMesh;
        } else if (kind == "music") {
            entry.kind = ContentKind::Music;
        } else if (kind == "strings") {
            entry.kind = ContentKind::Strings;
        } else if (kind == "video") {
            entry.kind = ContentKind::Video;
        } else if (kind == "bank") {
            entry.kind = ContentKind::Bank;
        } else if (kind == "pfx") {
            entry.kind = ContentKind::Effect;
        } else {
            error = where + "unknown kind \"" + kind + "\"";
            return false;
        }
        if (!(words >> entry.path)) {
            error = where + "no path";
            return false;
        }
        if (!Kiv::VFS::Url(("build://" + entry.path).c_str()).valid) {
            error = where + "\"" + entry.path + "\" is not a valid path";
            return false;
        }
        // insert reports in .second whether the path was new, so one call both tests and claims
        // it.
        if (!paths.insert(entry.path).second) {
            error = where + "\"" + entry.path + "\" is listed twice";
            return false;
        }
        if (entry.kind == ContentKind::Bank) {
            const std::string suffix = ".bank.json";
            // The "<=" also refuses a path that is only ".bank.json", so every bank has a name
            // before the ending.
            if (entry.path.size() <= suffix.size() || entry.path.compare(entry.path.size() - suffix.size(), suffix.size(), suffix) != 0) {
                error = where + "a bank source \"" + entry.path + "\" must end in .bank.json";
                return false;
            }
            // A bank claims two paths: "ui.bank.json" takes "ui.bank" as well, and a "file
            // ui.bank" on another line is then refused, whichever comes first.
            if (!paths.insert(bankPath(entry.path)).second) {
                error = where + "\"" + bankPath(entry.path) + "\" (the bank) is listed twice";
                return false;
            }
        }
        // A level's mesh takes a path of its own.
        if (entry.kind == ContentKind::Level && !paths.insert(levelMeshPath(entry.path)).second) {
            error = where + "\"" + levelMeshPath(entry.path) + "\" (the level's mesh) is listed twice";
            return false;
        }
        for (std::string option; words >> option;) {
            // An option that matches neither branch, or belongs to another kind, ends the read
            // instead of being ignored.
            if (option == "zlib" && entry.kind == ContentKind::Record) {
                // The next branch lists the kinds that refuse "key=", which leaves record,
                // definitions, level and material. A kind added to ContentKind accepts the option
                // unless it is added to that list.
                entry.compress = true;
            } else if (option.rfind("key=", 0) == 0 && entry.kind != ContentKind::File &&
                       entry.kind != ContentKind::Bundle && entry.kind != ContentKind::Markup &&
                       entry.kind != ContentKind::Texture && entry.kind != ContentKind::Font &&
                       entry.kind != ContentKind::Library && entry.kind != ContentKind::Mesh &&
                       entry.kind != ContentKind::Skeleton && entry.kind != ContentKind::Clip &&
                       entry.kind != ContentKind::SkinnedMesh && entry.kind != ContentKind::Music &&
                       entry.kind != ContentKind::Strings && entry.kind != ContentKind::Atlas &&
                       entry.kind != ContentKind::Video && entry.kind != ContentKind::Bank &&
                       entry.kind != ContentKind::Effect) {
                if (!parseKeyChoice(option, entry.keyChoice)) {
                    error = where + "key choice must be 1 to 15 in \"" + option + "\"";
                    return false;
                }
            } else {
                error = where + "option \"" + option + "\" does not apply to " + kind;
                return false;
            }
        }
        // Reached only when the whole line has passed. Entries of earlier lines stay in the vector
        // when a later line fails.
        entries.push_back(entry);
        return true;
    });
}

} // namespace Kiv::Tools
