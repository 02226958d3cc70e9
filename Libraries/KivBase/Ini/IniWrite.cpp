// The INI writer: unchanged values leave the file alone, lines of the same
// length are overwritten in place, anything else rebuilds the file in a
// temporary file that is synced and then renamed over the old one.
#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Files/File.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniLine.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/String.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace Kiv::Base::IniFile {

namespace {

constexpr uint32_t kNumberSize = 64;

bool holdsLineFeed(const char* text)
{
    return text && std::strchr(text, '\n');
}

bool needsQuotes(const char* value)
{
    if (std::strpbrk(value, "\";#"))
        return true;
    const size_t length = std::strlen(value);
    // Trailing white space would be trimmed on reading.
    return length > 0 && IniLine::isWhite(value[length - 1]);
}

String formatKeyLine(const char* key, const char* value)
{
    String line(key);
    line += '=';
    if (needsQuotes(value)) {
        line += '"';
        for (const char* at = value; *at; ++at) {
            if (*at == '"')
                line += '\\';
            line += *at;
        }
        line += '"';
    } else {
        line += value;
    }
    line += '\n';
    return line;
}

String formatHeader(const char* section)
{
    String line("[");
    line += section;
    line += "]\n";
    return line;
}

// The output side of a rewrite: remembers whether the text so far ends with
// a line feed.
class Output {
public:
    explicit Output(std::FILE* stream) : mpStream(stream) {}

    void write(const char* bytes, size_t count)
    {
        if (count == 0)
            return;
        if (std::fwrite(bytes, 1, count, mpStream) != count)
            mbFailed = true;
        mbEndsLine = bytes[count - 1] == '\n';
    }
    void write(const String& text) { write(text.data(), text.size()); }
    void endLine()
    {
        if (!mbEndsLine)
            write("\n", 1);
    }
    bool failed() const { return mbFailed || std::ferror(mpStream); }

private:
    std::FILE* mpStream;
    bool mbEndsLine = true;
    bool mbFailed = false;
};

bool createFile(const char* section, const char* key, const char* value, const char* path)
{
    std::FILE* file = fileOpen(path, "wb");
    if (!file) {
        KIV_LOG(kLogError, "Ini: cannot create \"%s\" (errno %d)", path, errno);
        return false;
    }
    Output out(file);
    if (section && *section)
        out.write(formatHeader(section));
    out.write(formatKeyLine(key, value));
    const bool failed = out.failed();
    if (fileClose(file) != 0 || failed) {
        KIV_LOG(kLogError, "Ini: cannot write \"%s\"", path);
        return false;
    }
    return true;
}

bool overwriteLine(long offset, const String& line, const char* path)
{
    std::FILE* file = fileOpen(path, "r+b");
    if (!file) {
        KIV_LOG(kLogError, "Ini: cannot open \"%s\" for writing (errno %d)", path, errno);
        return false;
    }
    bool written = fileSeek(file, offset, SEEK_SET) == 0 &&
                   fileWrite(line.data(), 1, static_cast<uint32_t>(line.size()), file) == line.size();
    written = fileClose(file) == 0 && written;
    if (!written)
        KIV_LOG(kLogError, "Ini: cannot write \"%s\"", path);
    return written;
}

// Copies `in` into `out` with the change made: the key's line replaced,
// dropped or added, or the whole section dropped (`key` null).
void copyWithChange(IniLine::Reader& in, Output& out, const char* section, const char* key, const char* value)
{
    enum Phase { kBeforeSection, kInSection, kAfterChange };
    const bool named = section && *section;
    const bool dropSection = !key;
    const bool addLine = key && value;
    Phase phase = named ? kBeforeSection : kInSection;

    while (in.next()) {
        const char* line = in.line();
        switch (phase) {
        case kBeforeSection: {
            const char* name;
            uint32_t length;
            if (IniLine::parseHeader(line, name, length) && IniLine::namesEqual(name, length, section)) {
                phase = kInSection;
                if (dropSection)
                    continue;
            }
            break;
        }
        case kInSection: {
            if (IniLine::startsSection(line)) {
                // The section ends here: a missing key goes before the next
                // header.
                if (addLine)
                    out.write(formatKeyLine(key, value));
                phase = kAfterChange;
                break;
            }
            if (dropSection)
                continue;
            const char* name;
            uint32_t length;
            const char* text;
            if (IniLine::parseKeyLine(line, name, length, text) && IniLine::namesEqual(name, length, key)) {
                if (addLine)
                    out.write(formatKeyLine(key, value));
                phase = kAfterChange;
                continue;
            }
            break;
        }
        case kAfterChange:
            break;
        }
        out.write(line, in.lineBytes());
    }

    if (!addLine)
        return;
    if (phase == kBeforeSection) {
        out.endLine();
        out.write(formatHeader(section));
        out.write(formatKeyLine(key, value));
    } else if (phase == kInSection) {
        out.endLine();
        out.write(formatKeyLine(key, value));
    }
}

bool rewriteFile(File& in, const char* section, const char* key, const char* value, const char* path)
{
    String temporary(path);
    temporary.back() = '~';
    if (temporary == path) {
        // The temporary file would be the settings file itself.
        KIV_LOG(kLogError, "Ini: cannot rewrite \"%s\": its name ends in \"~\"", path);
        return false;
    }
    std::FILE* tempFile = fileOpen(temporary.c_str(), "wb");
    if (!tempFile) {
        KIV_LOG(kLogError, "Ini: cannot create \"%s\" (errno %d)", temporary.c_str(), errno);
        return false;
    }

    IniLine::Reader reader(in.stream());
    Output out(tempFile);
    copyWithChange(reader, out, section, key, value);
    const bool readFailed = std::ferror(in.stream()) != 0;
    in.close();
    const bool writeFailed = out.failed();
    // The copy is on the disk before it takes the settings' name: renamed
    // while still in the cache, a power loss could leave the settings empty.
    const bool synced =
        !writeFailed && fileFlush(tempFile) == 0 && fileOperations().fsync(::fileno(tempFile)) == 0;
    const int closed = fileClose(tempFile);

    // Only a complete copy may replace the settings.
    if (readFailed || writeFailed || !synced || closed != 0) {
        KIV_LOG(kLogError, "Ini: cannot rewrite \"%s\"", path);
        fileRemove(temporary.c_str());
        return false;
    }
    // The rename replaces the old file in one step: at no time is there no
    // settings file.
    if (std::rename(temporary.c_str(), path) != 0) {
        KIV_LOG(kLogError, "Ini: cannot replace \"%s\" (errno %d)", path, errno);
        fileRemove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool putString(const char* section, const char* key, const char* value, const char* path)
{
    if (!path || !*path)
        return false;
    if (holdsLineFeed(section) || holdsLineFeed(key) || holdsLineFeed(value)) {
        KIV_LOG(kLogError, "Ini: line feed in a section, key or value for \"%s\"", path);
        return false;
    }
    const bool deleting = !key || !value;

    File in;
    if (!in.open(path, kFileRead, true)) {
        if (deleting)
            return true;
        return createFile(section, key, value, path);
    }

    if (key) {
        IniLine::Reader reader(in.stream());
        char current[IniLine::kLineSize];
        const bool found = IniLine::findEntry(reader, section, key, current, sizeof current);
        if (!found && !value)
            return true;
        if (found && value) {
            if (std::strcmp(current, value) == 0)
                return true;
            const String line = formatKeyLine(key, value);
            if (line.size() == reader.lineBytes()) {
                const long offset = reader.lineOffset();
                in.close();
                return overwriteLine(offset, line, path);
            }
        }
        std::rewind(in.stream());
    }
    return rewriteFile(in, section, key, value, path);
}

bool putLong(const char* section, const char* key, int64_t value, const char* path)
{
    char text[kNumberSize];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return putString(section, key, text, path);
}

bool putFloat(const char* section, const char* key, const char* path, float value)
{
    char text[kNumberSize];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return putString(section, key, text, path);
}

} // namespace Kiv::Base::IniFile
