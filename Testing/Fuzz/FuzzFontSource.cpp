// A font source as the content tool reads it: refused with a reason naming
// its place, or compiled into a document the engine's reader takes with as
// many faces as the source names. Faces are read from the machine's font
// folder only, so the fuzzer does not wander through the file system.
#include "FuzzSupport.h"

#include "KivComposite/Text/Document/FontDocument.h"
#include "Tools/kivdata/FontSource.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/";

// False when a face line names a file outside the font folder.
bool facesInFontFolder(const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        std::string path;
        if (words >> word && word == "face" && words >> path &&
            (path.rfind(kFontFolder, 0) != 0 || path.find("..") != std::string::npos))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    if (!facesInFontFolder(text))
        return 0;
    std::string document;
    std::vector<Kiv::Tools::ContentFile> faces;
    std::string error;
    if (!Kiv::Tools::compileFontSource(text, "fuzz.font", document, faces, error)) {
        if (error.rfind("fuzz.font", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    Kiv::Composite::FontDocument read;
    if (!read.read(reinterpret_cast<const uint8_t*>(document.data()), document.size(), "fuzz.font") ||
        read.kind() != 2 || read.faceCount() == 0 || faces.empty() || faces.size() > read.faceCount())
        std::abort(); // whatever the tool writes, the engine must read
    return 0;
}
