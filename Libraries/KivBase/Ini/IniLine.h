#pragma once
// The INI line grammar shared by the reader and the writer, and the line
// reader that remembers where each line starts. Internal to Ini/.
#include <cstdint>
#include <cstdio>

namespace Kiv::Base::IniLine {

// Lines are read into this many bytes; a longer line comes in pieces, each
// piece counting as a line.
constexpr int kLineSize = 4096;

// White space: the characters 1 to 32.
inline bool isWhite(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte >= 1 && byte <= 32;
}

const char* skipWhite(const char* text);

// True when the first non-white character is "[" (a header, or at least the
// end of the section before it).
bool startsSection(const char* line);
// A section header: "[" first and a "]" later. `name` and `length` give the
// text between "[" and the last "]", trimmed.
bool parseHeader(const char* line, const char*& name, uint32_t& length);
// A key line: not a comment, holding "=" or, failing that, ":". `key` and
// `length` give the trimmed key; `value` points just after the separator.
bool parseKeyLine(const char* line, const char*& key, uint32_t& length, const char*& value);
// The `length` characters at `text` equal `name` (null counts as empty),
// ASCII case ignored.
bool namesEqual(const char* text, uint32_t length, const char* name);
// The value of a key line from just after its separator: leading white space
// skipped, cut at a ";" or "#" outside double quotes, trailing white space
// trimmed, surrounding quotes removed with their escapes. Writes at most
// size - 1 characters and a terminator (size > 0); returns the length.
uint32_t extractValue(const char* value, char* out, uint32_t size);

// Reads the lines of a stream with their start offsets and byte counts
// (exact even when a line holds a zero byte).
class Reader {
public:
    explicit Reader(std::FILE* stream) : mpStream(stream) {}

    // The next line or piece into line(); false at the end of the stream.
    bool next();
    const char* line() const { return mLine; }
    // Bytes of the current line as stored, line feed included.
    uint32_t lineBytes() const { return static_cast<uint32_t>(mNextOffset - mLineOffset); }
    long lineOffset() const { return mLineOffset; }

private:
    std::FILE* mpStream;
    long mLineOffset = 0;
    long mNextOffset = 0;
    char mLine[kLineSize];
};

// The entry of `key` in `section` (null or empty: the lines before the first
// header), searched from the stream's current position. On true its value is
// in `value` and the reader stands on its line.
bool findEntry(Reader& reader, const char* section, const char* key, char* value, uint32_t size);
// The header of the section at `index`, counting from the top; on true the
// reader stands on its line.
bool findSectionAt(Reader& reader, int32_t index);

} // namespace Kiv::Base::IniLine
