// A program library source as the content tool reads it, its files named
// from a folder holding one small vertex and one small fragment function:
// refused with a reason that names its place, or compiled into a library
// container that the back end's reader takes whole, both functions in it.
#include "FuzzSupport.h"

#include "Platform/Metal/LibraryContainer.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/ProgramLibrarySource.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Kiv::Testing::TempDir> gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    gFolder = std::make_unique<Kiv::Testing::TempDir>();
    gFolder->write("v.vert", "#version 450\nlayout(location = 0) in vec3 aPosition;\n"
                             "void main() { gl_Position = vec4(aPosition, 1.0); }\n");
    gFolder->write("f.frag", "#version 450\nlayout(location = 0) out vec4 oColour;\n"
                             "void main() { oColour = vec4(1.0); }\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::string code;
    std::string bytes;
    std::string error;
    if (!Kiv::Tools::compileProgramLibrary(text, "fuzz", gFolder->path(), code, bytes, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    if (!Kiv::Tools::isProgramCodeName(code))
        std::abort();
    std::vector<Kiv::Platform::LibraryRecord> records;
    if (!Kiv::Platform::parseLibraryContainer(bytes.data(), bytes.size(), records, error) || records.size() != 2)
        std::abort(); // whatever the tool writes, the back end must read
    return 0;
}
