// INI settings: the input as a settings file checked whole, read through
// every getter (for each section the file names, the unnamed section and a
// few fixed keys), a write into it, and the line grammar on each line of the
// input.
#include "FuzzSupport.h"

#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniLine.h"
#include "Testing/TempDir.h"

#include <cstring>

namespace Ini = Kiv::Base::IniFile;
namespace Line = Kiv::Base::IniLine;

namespace {

constexpr int32_t kMaxSections = 4;
const char* const kKeys[] = {"Width", "Name", ""};

void readKeys(const char* section, const char* path)
{
    char value[256];
    for (const char* key : kKeys) {
        Ini::getString(section, key, "none", value, sizeof value, path);
        Ini::getString(section, key, nullptr, value, 3, path);
        Ini::getLong(section, key, -1, path);
        Ini::getFloat(section, key, 0.5f, path);
        Ini::getBool(section, key, true, path);
    }
}

void parseLines(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        const char* name;
        uint32_t length;
        if (Line::parseHeader(line.c_str(), name, length) && name + length > line.c_str() + line.size())
            __builtin_trap();
        const char* value;
        if (Line::parseKeyLine(line.c_str(), name, length, value)) {
            Line::namesEqual(name, length, "Width");
            char out[64];
            if (Line::extractValue(value, out, sizeof out) >= sizeof out)
                __builtin_trap();
            char one[1];
            Line::extractValue(value, one, sizeof one);
        }
        Line::startsSection(line.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Kiv::Fuzz::asString(data, size);
    parseLines(text);

    // One private folder for the whole run (removed at exit); each input
    // replaces the file.
    static const Kiv::Testing::TempDir folder;
    if (!folder.write("settings.ini", text))
        return 0;
    const std::string path = folder.file("settings.ini");
    std::string error;
    if (!Ini::checkFile(path.c_str(), error) && error.empty())
        __builtin_trap();
    readKeys(nullptr, path.c_str());
    char section[256];
    for (int32_t index = 0; index < kMaxSections; ++index) {
        if (Ini::getSection(index, section, sizeof section, path.c_str()) == 0 && section[0] == '\0')
            break;
        readKeys(section, path.c_str());
    }
    Ini::putString("Video", "Width", "1280", path.c_str());
    Ini::putString(section, "Fuzz", "a \"quoted\" value;", path.c_str());
    return 0;
}
