#include "KivBase/Files/FileIo.h"

#include <cerrno>
#include <cstdarg>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Base {

std::FILE* fileOpen(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    return std::fopen(path, mode);
}

int fileClose(std::FILE* file)
{
    if (!file)
        return -1;
    return std::fclose(file);
}

uint32_t fileRead(void* buffer, uint32_t elementSize, uint32_t elementCount, std::FILE* file)
{
    if (!file || !buffer)
        return 0;
    return uint32_t(std::fread(buffer, elementSize, elementCount, file));
}

uint32_t fileWrite(const void* data, uint32_t elementSize, uint32_t elementCount, std::FILE* file)
{
    if (!file || !data)
        return 0;
    return uint32_t(std::fwrite(data, elementSize, elementCount, file));
}

char* fileReadLine(char* buffer, int size, std::FILE* file)
{
    if (!file || !buffer)
        return nullptr;
    return std::fgets(buffer, size, file);
}

int filePrintf(std::FILE* file, const char* format, ...)
{
    if (!file || !format)
        return -1;
    va_list args;
    va_start(args, format);
    int result = std::vfprintf(file, format, args);
    va_end(args);
    return result;
}

int fileScan(std::FILE* file, const char* format, ...)
{
    if (!file || !format)
        return EOF;
    va_list args;
    va_start(args, format);
    int result = std::vfscanf(file, format, args);
    va_end(args);
    return result;
}

int fileFlush(std::FILE* file)
{
    // A null stream would flush every open stream: not what a caller holding
    // no file means.
    if (!file)
        return EOF;
    return std::fflush(file);
}

int fileSeek(std::FILE* file, long offset, int origin)
{
    if (!file)
        return -1;
    return std::fseek(file, offset, origin);
}

long fileTell(std::FILE* file)
{
    if (!file)
        return -1;
    return std::ftell(file);
}

bool fileExists(const char* path) { return path && access(path, F_OK) == 0; }

bool isDirectory(const char* path)
{
    struct stat info {};
    return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

uint32_t fileSize(const char* path)
{
    struct stat info {};
    if (!path || stat(path, &info) != 0)
        return 0;
    return uint32_t(uint64_t(info.st_size));
}

int fileRemove(const char* path)
{
    if (!path)
        return -1;
    return unlink(path);
}

int makeDirectory(const char* path)
{
    if (!path)
        return -1;
    return mkdir(path, 0770);
}

void* mapFileReadOnly(void* addressHint, size_t length, std::FILE* file, off_t offset)
{
    errno = 0;
    if (!file)
        return MAP_FAILED;
    return mmap(addressHint, length, PROT_READ, MAP_PRIVATE, fileno(file), offset);
}

int unmapFile(void* address, size_t length) { return munmap(address, length); }

int processId() { return int(getpid()); }

} // namespace Kiv::Base
