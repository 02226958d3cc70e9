/*
 * Forwards to the C library, apart from the emptiness test, so results and preconditions are those
 * of the C functions. The paired overloads of the searches let a caller with a writable text get a
 * writable pointer back, while a const text stays const.
 */
#include "KivBase/Strings/CString.h"

#include <cstring>
#include <strings.h>

namespace Kiv::Base {

size_t strLength(const char* text) { return std::strlen(text); }
bool strIsEmpty(const char* text) { return !text || !*text; }
// Searching for 0 finds the terminator, so the result is then the end of the text and not null.
const char* strChr(const char* text, int ch) { return std::strchr(text, ch); }
char* strChr(char* text, int ch) { return std::strchr(text, ch); }
const char* strRChr(const char* text, int ch) { return std::strrchr(text, ch); }
char* strRChr(char* text, int ch) { return std::strrchr(text, ch); }
char* strCopyRaw(char* dest, const char* src) { return std::strcpy(dest, src); }
// Writes no terminator when the source has `count` or more characters; a shorter source is padded
// with zeros up to `count`.
char* strCopyN(char* dest, const char* src, size_t count) { return std::strncpy(dest, src, count); }
int strCompare(const char* a, const char* b) { return std::strcmp(a, b); }
int strCompareNoCase(const char* a, const char* b) { return strcasecmp(a, b); }
int strCompareN(const char* a, const char* b, uint32_t count) { return std::strncmp(a, b, count); }
int strCompareNNoCase(const char* a, const char* b, uint32_t count) { return strncasecmp(a, b, count); }
const char* strFind(const char* text, const char* needle) { return std::strstr(text, needle); }
char* strFind(char* text, const char* needle) { return std::strstr(text, needle); }
char* strTokenize(char* text, const char* separators) { return std::strtok(text, separators); }
int memCompare(const void* a, const void* b, size_t count) { return std::memcmp(a, b, count); }

} // namespace Kiv::Base
