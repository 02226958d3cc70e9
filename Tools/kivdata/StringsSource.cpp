/*
 * Turns the text of a strings source into the bytes of a table in one pass over its lines.
 * compileStrings cuts each line into key and text, has isCleanUtf8 check both as raw bytes, lets
 * unescape build the final text, and uses keyIdentity to notice a repeated key. Accepted pairs
 * gather in source order and reach the table writer after the last line has passed. The first
 * problem ends the pass, so a failure leaves no partial output.
 */
#include "Tools/kivdata/StringsSource.h"

#include "Testing/StringsWriter.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Kiv::Tools {

namespace {

// The error messages in compileStrings spell these two limits out as digits, so a change here
// needs the same change there.
constexpr size_t kMaxKeyBytes = 255;
constexpr size_t kMaxTextBytes = 65535;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The key as the table tells keys apart: an id key ("#" and eight hex
// digits) in upper case, any other as it stands.
std::string keyIdentity(const std::string& key)
{
    // Nine characters are the "#" and its eight digits. "#12ab34cd" becomes "#12AB34CD", while
    // "#12ab34cg" comes back as written, because the loop returns the untouched key at the first
    // character that is no hex digit.
    if (key.size() != 9 || key[0] != '#')
        return key;
    std::string upper = key;
    for (size_t i = 1; i < upper.size(); ++i) {
        const char c = upper[i];
        if (c >= 'a' && c <= 'f')
            upper[i] = char(c - 'a' + 'A');
        else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return key;
    }
    return upper;
}

// Whether the bytes are UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF) with no control character but the tab.
bool isCleanUtf8(const std::string& text)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // comparisons below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t') || lead == 0x7f)
                return false;
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        // 0xc0 and 0xc1 could start nothing but overlong forms, and 0x80 to 0xbf are continuation
        // bytes, so they all fall through to the refusal.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0fu;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // This must come before the loop, which reads up to bytes[i + length - 1]. The subtraction
        // cannot wrap, since i is below size here.
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xc0u) != 0x80u)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (bytes[i + k] & 0x3fu);
        }
        // Two-byte forms need no check here, since a lead from 0xc2 already gives at least 0x80.
        if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
            (length == 4 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        // C1 controls.
        if (code >= 0x80 && code < 0xa0)
            return false;
        i += length;
    }
    return true;
}

// The text with its escapes replaced; false for an escape not taken.
bool unescape(const std::string& raw, std::string& text, std::string& problem)
{
    text.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        if (i + 1 == raw.size()) {
            problem = "the text ends in a lone backslash";
            return false;
        }
        // Stepping over the escaped character keeps it from being read again: two backslashes and
        // an n give one backslash and the letter n, not a line break.
        const char next = raw[++i];
        if (next == 'n') {
            text += '\n';
        } else if (next == 't') {
            text += '\t';
        } else if (next == '\\') {
            text += '\\';
        } else {
            problem = std::string("unknown escape \"\\") + next + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

bool compileStrings(const std::string& source, const std::string& name, std::string& bytes, std::string& error)
{
    bytes.clear();
    std::vector<std::pair<std::string, std::string>> records;
    std::set<std::string> keys;
    size_t start = 0;
    int number = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(start, end - start);
        start = end + 1;
        ++number;
        // The carriage return is no blank to isBlank, so a line holding nothing else would
        // otherwise pass for a key.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = name + ":" + std::to_string(number) + ": ";
        size_t keyStart = 0;
        while (keyStart < line.size() && isBlank(line[keyStart]))
            ++keyStart;
        if (keyStart == line.size())
            continue;
        size_t keyEnd = keyStart;
        while (keyEnd < line.size() && !isBlank(line[keyEnd]))
            ++keyEnd;
        const std::string key = line.substr(keyStart, keyEnd - keyStart);
        // Just the lone "#" marks a comment; "#note hello" is a record with the key "#note".
        if (key == "#")
            continue;
        if (key.size() > kMaxKeyBytes) {
            error = where + "the key is longer than 255 bytes";
            return false;
        }
        if (!isCleanUtf8(key)) {
            error = where + "the key is not clean UTF-8";
            return false;
        }
        size_t textStart = keyEnd;
        while (textStart < line.size() && isBlank(line[textStart]))
            ++textStart;
        if (textStart == line.size()) {
            error = where + "\"" + key + "\" has no text";
            return false;
        }
        const std::string raw = line.substr(textStart);
        // Checked before unescape, because the line breaks that escapes produce would be refused
        // here as control characters.
        if (!isCleanUtf8(raw)) {
            error = where + "the text is not clean UTF-8";
            return false;
        }
        std::string text;
        std::string problem;
        if (!unescape(raw, text, problem)) {
            error = where + problem;
            return false;
        }
        // The limit applies to the unescaped text, where each two-byte escape counts as one byte.
        if (text.size() > kMaxTextBytes) {
            error = where + "the text is longer than 65535 bytes";
            return false;
        }
        // The identity serves the comparison alone; the record keeps the key as the source spells
        // it.
        if (!keys.insert(keyIdentity(key)).second) {
            error = where + "\"" + key + "\" is listed twice";
            return false;
        }
        records.emplace_back(key, std::move(text));
    }
    bytes = Kiv::Testing::stringsFile(records);
    return true;
}

} // namespace Kiv::Tools
