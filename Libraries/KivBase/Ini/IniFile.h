#pragma once
// Settings in INI text files: "[Section]" headers, then "key = value" lines
// (":" serves when a line holds no "="), with ";" or "#" comments. Section and
// key names match without regard to ASCII case; lines before the first header
// form the unnamed section, reached with a null or empty section name.
//
// Every call opens the file, does its work and closes it: there is no cache,
// so the file on disk is always the truth. Calls on the same file must not
// overlap (callers serialise them).
//
// Writes keep comments, blank lines and the order of sections and keys. A
// write that does not change the value leaves the file alone; a new line of
// the old line's length is overwritten in place; any other write builds the
// whole file anew in a temporary file (the path with its last character
// replaced by "~") that is synced to the disk and then renamed over the old one.
//
// Values are written in double quotes (inner quotes escaped with "\") when
// they hold a double quote, ";" or "#", or end in white space. Leading blanks
// of a value are lost on reading.
#include <cstdint>
#include <string>

namespace Kiv::Base::IniFile {

// Whether the file is a settings file the readers take as written: it can
// be opened and read, and each of its lines is blank, a comment, a section
// header with its "]" or a key line with a key and a separator (the readers
// pass over any other line without a word). False, with the reason in
// `error` ("cannot be read: ..." or "line N: ..."), for the first fault.
bool checkFile(const char* path, std::string& error);

// The value into `out` (at most size - 1 characters, always terminated);
// returns its length. When the file or the key is missing the default (empty
// for null) is copied instead. 0, nothing written, when key or out is null or
// size is not positive.
uint32_t getString(const char* section, const char* key, const char* defaultValue, char* out, int32_t size,
                   const char* path);
// Base 16 when the value's second character is "x" or "X", else base 10,
// stopping at the first character outside the number. The default when the
// file or key is missing or the value is empty.
int64_t getLong(const char* section, const char* key, int64_t defaultValue, const char* path);
// The value as a double, returned in single precision; the default when
// missing or empty.
float getFloat(const char* section, const char* key, float defaultValue, const char* path);
// True for a value starting with "1", "T" or "Y", false for "0", "F" or "N"
// (any case); otherwise, and when missing, the default.
bool getBool(const char* section, const char* key, bool defaultValue, const char* path);
// The name of the section at the zero-based index (counting headers from the
// top) and its length; the empty text and 0 when there is none. 0 with `out`
// untouched when the index is negative, out is null or size not positive.
uint32_t getSection(int32_t index, char* out, int32_t size, const char* path);

// Sets the key's value, adding the key at the end of its section and the
// section at the end of the file when missing. A null value deletes the key;
// a null key deletes the whole section with its header. True on success
// (deleting what is not there succeeds); false, with the file unchanged, when
// it cannot be created, opened or rewritten, or when the section, key or
// value holds a line feed.
bool putString(const char* section, const char* key, const char* value, const char* path);
// As putString with the decimal text.
bool putLong(const char* section, const char* key, int64_t value, const char* path);
// As putString with the "%f" text. (The path comes before the value.)
bool putFloat(const char* section, const char* key, const char* path, float value);

} // namespace Kiv::Base::IniFile
