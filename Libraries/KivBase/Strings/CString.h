#pragma once
// The thin layer through which engine code reaches the C library's string
// functions. These add nothing to the C functions: null arguments are the
// caller's to avoid (except strIsEmpty, which accepts null).
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

size_t strLength(const char* text);
bool strIsEmpty(const char* text);
const char* strChr(const char* text, int ch);
char* strChr(char* text, int ch);
const char* strRChr(const char* text, int ch);
char* strRChr(char* text, int ch);

char* strCopyRaw(char* dest, const char* src);
// For records that hold one fixed field at their start: copies into the record
// and hands the record back.
template <typename Record>
Record* strCopyRaw(Record* record, const char* src)
{
    strCopyRaw(reinterpret_cast<char*>(record), src);
    return record;
}
char* strCopyN(char* dest, const char* src, size_t count);

int strCompare(const char* a, const char* b);
int strCompareNoCase(const char* a, const char* b);
int strCompareN(const char* a, const char* b, uint32_t count);
int strCompareNNoCase(const char* a, const char* b, uint32_t count);

const char* strFind(const char* text, const char* needle);
char* strFind(char* text, const char* needle);
// strtok: keeps a hidden position; use only on the calling thread's own buffers.
char* strTokenize(char* text, const char* separators);
int memCompare(const void* a, const void* b, size_t count);

} // namespace Kiv::Base
