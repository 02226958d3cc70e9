// The INI reader: every call opens the file, scans it from the top and
// closes it.
#include "KivBase/Files/File.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniLine.h"

#include <cstdlib>
#include <cstring>

namespace Kiv::Base::IniFile {

namespace {

// Buffers of the typed readers.
constexpr uint32_t kNumberSize = 64;
// Room for one character and the terminator, as getBool looks only at the first: "Yes" arrives as
// "Y".
constexpr uint32_t kBoolSize = 2;

// Copies at most size - 1 characters of `text` and a terminator.
uint32_t copyBounded(char* out, uint32_t size, const char* text)
{
    uint32_t length = 0;
    if (text) {
        // Stops one short of size to leave room for the terminator: "abcdef" with size 4 is copied
        // as "abc".
        while (length + 1 < size && text[length])
            ++length;
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return length;
}

// The value into `out` (size > 0); false, `out` untouched, when the file or
// the key is missing.
bool readValue(const char* section, const char* key, char* out, uint32_t size, const char* path)
{
    File file;
    if (!path || !file.open(path, kFileRead, true))
        return false;
    IniLine::Reader reader(file.stream());
    return IniLine::findEntry(reader, section, key, out, size);
}

} // namespace

uint32_t getString(const char* section, const char* key, const char* defaultValue, char* out, int32_t size,
                   const char* path)
{
    if (!key || !out || size <= 0)
        return 0;
    const uint32_t room = static_cast<uint32_t>(size);
    // A key that is present but empty counts as found: the result is the empty text and not the
    // default, unlike in getLong and getFloat.
    if (readValue(section, key, out, room, path))
        return static_cast<uint32_t>(std::strlen(out));
    return copyBounded(out, room, defaultValue);
}

int64_t getLong(const char* section, const char* key, int64_t defaultValue, const char* path)
{
    char value[kNumberSize];
    if (!key || !readValue(section, key, value, sizeof value, path) || value[0] == '\0')
        return defaultValue;
    // For a one-character value, value[1] is the terminator, so base 10 applies. "0x1F" gives 31,
    // while "010" is decimal and gives 10.
    const int base = value[1] == 'x' || value[1] == 'X' ? 16 : 10;
    // Text that is no number gives 0 and not the default, and strtoll clamps a number out of range
    // to the nearest 64-bit limit.
    return std::strtoll(value, nullptr, base);
}

float getFloat(const char* section, const char* key, float defaultValue, const char* path)
{
    char value[kNumberSize];
    if (!key || !readValue(section, key, value, sizeof value, path) || value[0] == '\0')
        return defaultValue;
    // As in getLong, text without a leading number gives 0 and not the default.
    return static_cast<float>(std::strtod(value, nullptr));
}

bool getBool(const char* section, const char* key, bool defaultValue, const char* path)
{
    char value[kBoolSize];
    if (!key || !readValue(section, key, value, sizeof value, path))
        return defaultValue;
    // An empty value needs no test of its own: its terminator matches no case and gives the
    // default, as do "on" and "off".
    switch (value[0]) {
    case '1':
    case 't':
    case 'T':
    case 'y':
    case 'Y':
        return true;
    case '0':
    case 'f':
    case 'F':
    case 'n':
    case 'N':
        return false;
    default:
        return defaultValue;
    }
}

uint32_t getSection(int32_t index, char* out, int32_t size, const char* path)
{
    if (index < 0 || !out || size <= 0)
        return 0;
    const uint32_t room = static_cast<uint32_t>(size);
    File file;
    if (path && file.open(path, kFileRead, true)) {
        IniLine::Reader reader(file.stream());
        if (IniLine::findSectionAt(reader, index)) {
            const char* name;
            uint32_t length;
            // Repeats the parse findSectionAt has just accepted on the same line, so it succeeds
            // and sets name and length. The name lies in the reader's buffer and must be copied
            // out before the reader goes out of scope.
            IniLine::parseHeader(reader.line(), name, length);
            // A long name is cut to fit: "Display" with size 4 becomes "Dis" and 3 is returned.
            if (length > room - 1)
                length = room - 1;
            std::memcpy(out, name, length);
            out[length] = '\0';
            return length;
        }
    }
    // Reached for a null path, a file that does not open and an index past the last header alike,
    // so the caller cannot tell them apart.
    out[0] = '\0';
    return 0;
}

} // namespace Kiv::Base::IniFile
