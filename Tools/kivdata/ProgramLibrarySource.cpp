/*
 * Compiles a small text source, which names a code and one vertex and one fragment GLSL file, into
 * the bytes of a library container. compileProgramLibrary first reads every line into the code and
 * a two-entry table, then checks that nothing is missing, compiles each file and packs the
 * records. Keys may therefore come in any order, while the records are always vertex first, then
 * fragment.
 */
#include "Tools/kivdata/ProgramLibrarySource.h"

#include "Platform/Metal/LibraryContainer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/SourceLines.h"

#include <filesystem>
#include <vector>

namespace Kiv::Tools {

namespace {

// The error text for a bad code name repeats this limit as a plain 63, so change both together.
constexpr size_t kMaxCodeName = 63;

// One row per function: the key in the source, the name it is packed under and where it was given.
// A line of 0 means not given yet, so the stored line numbers must start at 1.
struct Function {
    const char* keyword;
    const char* packedName;
    Kiv::Platform::MTLFunctionType type;
    std::string file;
    int line = 0;
};

// Includes are files of this machine named from the including file's folder.
bool readInclude(const std::string& from, const std::string& asked, std::string& name, std::string& text)
{
    // Given "a/b/x" as the including file and "../c" as the name asked for, this makes "a/c". On
    // failure the text carries the message instead of the file's content.
    const std::filesystem::path path = std::filesystem::path(from).parent_path() / asked;
    name = path.lexically_normal().string();
    if (!readNativeFile(name, text)) {
        text = "cannot read the included \"" + name + "\"";
        return false;
    }
    return true;
}

// A relative name that stays inside the source's folder: no root and no
// ".." step.
bool insideTheFolder(const std::string& file)
{
    const std::filesystem::path path(file);
    if (path.has_root_path() || path.has_root_name())
        return false;
    // Whole steps are compared, so a name such as "a..b" passes, while "a/../b" is refused even
    // though it would end up inside.
    for (const std::filesystem::path& step : path)
        if (step == "..")
            return false;
    return true;
}

} // namespace

bool isProgramCodeName(const std::string& word)
{
    if (word.size() < 2 || word.size() > kMaxCodeName)
        return false;
    for (char c : word) {
        // Plain ASCII ranges, so the locale has no say. A digit or "_" may also come first.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

bool compileProgramLibrary(const std::string& text, const std::string& name, const std::string& folder,
                           std::string& code, std::string& bytes, std::string& error)
{
    using Kiv::Platform::kMTLFunctionTypeFragment;
    using Kiv::Platform::kMTLFunctionTypeVertex;
    // Empty also means "not given yet" below; this works because an accepted code has at least 2
    // characters.
    code.clear();
    Function functions[2] = {{"vertex", "vertex_program", kMTLFunctionTypeVertex, {}},
                             {"fragment", "fragment_program", kMTLFunctionTypeFragment, {}}};
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        std::string value;
        // Checked before the key itself, so an unknown key without a value is reported as needing
        // one.
        if (!(line.words >> value)) {
            error = line.where + "\"" + line.keyword + "\" needs a value";
            return false;
        }
        if (std::string extra; line.words >> extra) {
            error = line.where + "unexpected \"" + extra + "\"";
            return false;
        }
        if (line.keyword == "code") {
            if (!code.empty()) {
                error = line.where + "the code is given twice";
                return false;
            }
            if (!isProgramCodeName(value)) {
                error = line.where + "\"" + value + "\" is not a code name (2 to 63 letters, digits or '_')";
                return false;
            }
            code = value;
            return true;
        }
        for (Function& function : functions) {
            if (line.keyword != function.keyword)
                continue;
            if (function.line) {
                error = line.where + "the " + function.keyword + " function is given twice";
                return false;
            }
            if (!insideTheFolder(value)) {
                error = line.where + "\"" + value + "\" is not a file inside this source's folder";
                return false;
            }
            function.file = value;
            function.line = line.number;
            return true;
        }
        error = line.where + "unknown key \"" + line.keyword + "\"";
        return false;
    });
    if (!read)
        return false;
    if (code.empty()) {
        error = name + ": no code";
        return false;
    }
    std::vector<Kiv::Platform::LibraryRecord> records;
    for (const Function& function : functions) {
        // Checked as each function's turn comes, so a vertex file that fails to compile is
        // reported before a missing fragment line.
        if (!function.line) {
            error = name + ": no " + function.keyword + " function";
            return false;
        }
        // Problems with a file point at the line that named it, which is why the table keeps the
        // number.
        const std::string where = name + ":" + std::to_string(function.line) + ": ";
        const std::string path = (std::filesystem::path(folder) / function.file).lexically_normal().string();
        std::string source;
        if (!readNativeFile(path, source)) {
            error = where + "cannot read \"" + path + "\"";
            return false;
        }
        Kiv::Platform::LibraryRecord record{function.packedName, function.type, {}};
        std::string problem;
        if (!Kiv::Platform::compileGlslFunction(source, path, function.type, record.words, problem, &readInclude)) {
            error = where + function.file + " does not compile: " + problem;
            return false;
        }
        records.push_back(std::move(record));
    }
    std::vector<uint8_t> library;
    std::string problem;
    if (!Kiv::Platform::writeLibraryContainer(records, library, problem)) {
        error = name + ": " + problem;
        return false;
    }
    // Reached only when everything succeeded; on failure the bytes keep their former content,
    // though the code may already be set.
    bytes.assign(library.begin(), library.end());
    return true;
}

} // namespace Kiv::Tools
