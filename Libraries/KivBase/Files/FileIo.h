#pragma once
// The one doorway from engine code to the C library's streams, the file
// system and the process. Results are the C library's own (null streams, -1,
// short counts) and nothing is logged: callers decide.
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

namespace Kiv::Base {

std::FILE* fileOpen(const char* path, const char* mode);
// -1 for a null stream (the C library is not called).
int fileClose(std::FILE* file);
// Elements read or written; 0 for a null stream.
uint32_t fileRead(void* buffer, uint32_t elementSize, uint32_t elementCount, std::FILE* file);
uint32_t fileWrite(const void* data, uint32_t elementSize, uint32_t elementCount, std::FILE* file);
// fgets; null for a null stream or buffer.
char* fileReadLine(char* buffer, int size, std::FILE* file);
int filePrintf(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fileScan(std::FILE* file, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int fileFlush(std::FILE* file);
int fileSeek(std::FILE* file, long offset, int origin);
long fileTell(std::FILE* file);

// True when the path exists (is accessible).
bool fileExists(const char* path);
bool isDirectory(const char* path);
// Size in bytes, the low 32 bits; 0 when stat fails.
uint32_t fileSize(const char* path);
int fileRemove(const char* path);
// mkdir with permissions 0770 (less the umask); parents are not made.
int makeDirectory(const char* path);

// Maps the stream's file read-only and private (copy on write) at `offset`;
// errno is cleared first. MAP_FAILED on failure.
void* mapFileReadOnly(void* addressHint, size_t length, std::FILE* file, off_t offset);
int unmapFile(void* address, size_t length);

int processId();

} // namespace Kiv::Base
