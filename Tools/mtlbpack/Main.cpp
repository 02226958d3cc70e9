// mtlbpack: packs compiled SPIR-V functions into one shader library container
// for newLibraryWithData. Run by the build (cmake/KivMetalLibrary.cmake):
//   mtlbpack OUTPUT NAME STAGE FILE.spv [NAME STAGE FILE.spv]...
// STAGE is "vertex" or "fragment". The output is written whole or not at all.
#include "Platform/Metal/LibraryContainer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Platform;

namespace {

// Compared as a word in the machine's own byte order, so a module stored in the opposite order
// reads as 0x03022307 and is refused.
constexpr uint32_t kSpirvMagic = 0x07230203;

// Returns the exit status so that main can report and leave in one statement. Status 1 means the
// work failed, 2 a wrong command line.
int fail(const std::string& message)
{
    std::fprintf(stderr, "mtlbpack: %s\n", message.c_str());
    return 1;
}

bool readSpirv(const std::string& path, std::vector<uint32_t>& words, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The empty case must be caught here, because words[0] is read below.
    if (bytes.empty() || bytes.size() % 4 != 0) {
        error = "\"" + path + "\" is not a whole number of SPIR-V words";
        return false;
    }
    words.resize(bytes.size() / 4);
    // Copied byte by byte into the word vector, which gives the words proper alignment.
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(words.data()));
    if (words[0] != kSpirvMagic) {
        error = "\"" + path + "\" is not a SPIR-V module";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Program and output take two arguments, each function three more: 5 or 8 pass, 6 leaves a
    // remainder of 1 and prints the usage.
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: mtlbpack OUTPUT NAME STAGE FILE.spv [NAME STAGE FILE.spv]...\n");
        return 2;
    }
    const std::string output = argv[1];
    std::vector<LibraryRecord> records;
    std::set<std::string> names;
    std::string error;
    for (int i = 2; i < argc; i += 3) {
        LibraryRecord record;
        record.name = argv[i];
        // The insert doubles as the duplicate test; a name may occur once even if the stages
        // differ.
        if (!names.insert(record.name).second)
            return fail("function " + record.name + " is named twice");
        if (!libraryStageNamed(argv[i + 1], record.type))
            return fail(std::string("function ") + argv[i] + ": unknown stage \"" + argv[i + 1] + "\"");
        if (!readSpirv(argv[i + 2], record.words, error))
            return fail(error);
        records.push_back(std::move(record));
    }
    std::vector<uint8_t> bytes;
    if (!writeLibraryContainer(records, bytes, error))
        return fail(error);
    // Written beside the output and renamed, so a failed run leaves no half library.
    const std::string partial = output + ".partial";
    {
        // The inner block closes the stream before the rename, and truncation drops what an
        // interrupted run left behind.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Also catches a failed open or write, since the stream keeps its error state until this
        // test.
        if (!out.flush()) {
            std::remove(partial.c_str());
            return fail("cannot write \"" + output + "\"");
        }
    }
    // Both paths lie in the same folder, so the rename stays within one file system and an older
    // output stays in place until then.
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail("cannot write \"" + output + "\"");
    }
    return 0;
}
