// The check of a whole settings file against the line grammar.
#include "KivBase/Files/File.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Kiv::Base::IniFile {

namespace {

// What is wrong with one line; null for a line the grammar takes.
const char* lineFault(const char* line)
{
    const char* text = IniLine::skipWhite(line);
    if (*text == '\0' || *text == ';' || *text == '#')
        return nullptr;
    const char* name;
    uint32_t length;
    if (*text == '[')
        return IniLine::parseHeader(text, name, length) ? nullptr : "a section header without \"]\"";
    const char* value;
    if (!IniLine::parseKeyLine(text, name, length, value))
        return "neither a section header, a key line (\"key = value\") nor a comment";
    return length == 0 ? "a key line without a key" : nullptr;
}

} // namespace

bool checkFile(const char* path, std::string& error)
{
    error.clear();
    if (!path || !*path) {
        error = "no path";
        return false;
    }
    File file;
    if (!file.open(path, kFileRead, true)) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    IniLine::Reader reader(file.stream());
    uint32_t number = 1;
    bool lineStart = true;
    while (reader.next()) {
        const char* line = reader.line();
        // Only the first piece of an overlong line is a line's start.
        const char* fault = lineStart ? lineFault(line) : nullptr;
        if (fault) {
            error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
        // Counted by the bytes read, so a zero byte inside a line does not
        // hide its line feed.
        const uint32_t bytes = reader.lineBytes();
        lineStart = bytes > 0 && bytes < uint32_t(IniLine::kLineSize) && line[bytes - 1] == '\n';
        if (lineStart)
            ++number;
    }
    // A folder opens as a stream and fails at its first read.
    if (std::ferror(file.stream())) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace Kiv::Base::IniFile
