/*
 * Splits settings lines into names and values and searches a stream for a section or key.
 * Reader::next loads one line into a single buffer, the parse functions return pointers into it,
 * and the find functions join the two. Those names are not terminated, so they are valid only with
 * their length and only until the next call of next. The find functions go forward from where the
 * reader stands and never rewind.
 */
#include "KivBase/Ini/IniLine.h"

#include "KivBase/Files/FileIo.h"

#include <cstring>

namespace Kiv::Base::IniLine {

namespace {

char lowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The end of [begin, end) with trailing white space removed.
const char* trimEnd(const char* begin, const char* end)
{
    while (end > begin && isWhite(end[-1]))
        --end;
    return end;
}

} // namespace

const char* skipWhite(const char* text)
{
    while (isWhite(*text))
        ++text;
    return text;
}

bool startsSection(const char* line)
{
    return *skipWhite(line) == '[';
}

bool parseHeader(const char* line, const char*& name, uint32_t& length)
{
    const char* open = skipWhite(line);
    if (*open != '[')
        return false;
    // The last bracket closes the header, so "[a]b]" names the section "a]b".
    const char* close = std::strrchr(open, ']');
    if (!close)
        return false;
    const char* begin = skipWhite(open + 1);
    // In "[ ]" the skip lands on the closing bracket itself, which gives an empty name.
    const char* end = begin < close ? trimEnd(begin, close) : begin;
    name = begin;
    length = static_cast<uint32_t>(end - begin);
    return true;
}

bool parseKeyLine(const char* line, const char*& key, uint32_t& length, const char*& value)
{
    const char* begin = skipWhite(line);
    if (*begin == ';' || *begin == '#' || *begin == '[')
        return false;
    // A colon counts only when the line has no equals sign: "a:b=c" has the key "a:b" and the
    // value "c". A line such as "=x" is accepted with a key of length 0.
    const char* separator = std::strchr(begin, '=');
    if (!separator)
        separator = std::strchr(begin, ':');
    if (!separator)
        return false;
    key = begin;
    length = static_cast<uint32_t>(trimEnd(begin, separator) - begin);
    value = separator + 1;
    return true;
}

bool namesEqual(const char* text, uint32_t length, const char* name)
{
    if (!name)
        return length == 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (name[i] == '\0' || lowerAscii(text[i]) != lowerAscii(name[i]))
            return false;
    }
    // Rejects a name that merely begins with the text: "Vol" matches the first three characters of
    // "Volume", but name[3] is not the terminator.
    return name[length] == '\0';
}

uint32_t extractValue(const char* value, char* out, uint32_t size)
{
    const char* begin = skipWhite(value);
    // The value ends at a comment outside double quotes. A doubled quote or
    // an escaped one is a literal and neither opens nor closes.
    bool quoted = false;
    // For the text "a;b" in quotes followed by ; note, the first semicolon is inside quotes and is
    // passed over, and the second ends the value. After trimming and unquoting, a;b remains.
    const char* end = begin;
    for (; *end; ++end) {
        if ((end[0] == '"' || end[0] == '\\') && end[1] == '"') {
            ++end;
            continue;
        }
        if (*end == '"')
            quoted = !quoted;
        else if (!quoted && (*end == ';' || *end == '#'))
            break;
    }
    end = trimEnd(begin, end);

    // Surrounding quotes go, and with them the escapes of inner quotes.
    const bool unquote = end - begin >= 2 && begin[0] == '"' && end[-1] == '"';
    if (unquote) {
        ++begin;
        --end;
    }
    uint32_t written = 0;
    const uint32_t limit = size - 1;
    for (const char* at = begin; at < end && written < limit; ++at) {
        // Only a backslash or quote directly before an inner quote is dropped, so the backslash in
        // C:\dir stays.
        if (unquote && (at[0] == '\\' || at[0] == '"') && at + 1 < end && at[1] == '"')
            ++at;
        out[written++] = *at;
    }
    out[written] = '\0';
    return written;
}

bool Reader::next()
{
    // Moved before the read, so lineBytes() is 0 once the stream has ended.
    mLineOffset = mNextOffset;
    if (!fileReadLine(mLine, kLineSize, mpStream))
        return false;
    const size_t length = std::strlen(mLine);
    // A full buffer or a final line feed proves that strlen saw every byte read. A zero byte makes
    // strlen stop early, and then the stream position gives the true end.
    const bool complete = length == static_cast<size_t>(kLineSize - 1) || (length > 0 && mLine[length - 1] == '\n');
    if (complete || std::feof(mpStream)) {
        mNextOffset = mLineOffset + static_cast<long>(length);
        if (!complete) {
            // The last line, without a line feed; a zero byte in it hides
            // its true end, so ask the stream.
            const long end = fileTell(mpStream);
            if (end >= 0)
                mNextOffset = end;
        }
    } else {
        // A zero byte inside the line: the stream knows where it ended.
        const long end = fileTell(mpStream);
        mNextOffset = end >= 0 ? end : mLineOffset + static_cast<long>(length);
    }
    return true;
}

bool findEntry(Reader& reader, const char* section, const char* key, char* value, uint32_t size)
{
    if (section && *section) {
        bool inSection = false;
        while (!inSection && reader.next()) {
            const char* name;
            uint32_t length;
            inSection = parseHeader(reader.line(), name, length) && namesEqual(name, length, section);
        }
        if (!inSection)
            return false;
    }
    while (reader.next()) {
        const char* line = reader.line();
        // Any line starting with a bracket ends the search, even one parseHeader would refuse.
        // Only the first section of a given name is therefore searched, and within it the first
        // matching key wins.
        if (startsSection(line))
            return false;
        const char* name;
        uint32_t length;
        const char* text;
        if (parseKeyLine(line, name, length, text) && namesEqual(name, length, key)) {
            extractValue(text, value, size);
            return true;
        }
    }
    return false;
}

bool findSectionAt(Reader& reader, int32_t index)
{
    int32_t seen = 0;
    while (reader.next()) {
        const char* name;
        uint32_t length;
        // The count advances only for lines parseHeader accepts, so a bracket without its partner
        // takes no index.
        if (parseHeader(reader.line(), name, length) && seen++ == index)
            return true;
    }
    return false;
}

} // namespace Kiv::Base::IniLine
