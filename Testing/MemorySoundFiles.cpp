/*
 * Implements FMOD's file callbacks over a table of named byte vectors. The handle that open
 * returns carries a private copy and a read position through read and seek until close deletes it,
 * so those three need no lock.
 */
#include "Testing/MemorySoundFiles.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Kiv::Testing::MemorySoundFiles {

namespace {

struct OpenFile {
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
};

std::mutex sMutex;

} // namespace

std::map<std::string, std::vector<uint8_t>>& files()
{
    static std::map<std::string, std::vector<uint8_t>> sFiles;
    return sFiles;
}

FMOD_RESULT open(const char* name, uint32_t* filesize, void** handle, void*)
{
    std::lock_guard<std::mutex> lock(sMutex);
    auto found = files().find(name);
    if (found == files().end())
        return FMOD_ERR_FILE_NOTFOUND;
    // A copy: the table may change while the mixer's loader reads.
    auto* file = new OpenFile{found->second};
    *filesize = uint32_t(file->bytes.size());
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT close(void* handle, void*)
{
    delete static_cast<OpenFile*>(handle);
    return FMOD_OK;
}

FMOD_RESULT read(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void*)
{
    auto* file = static_cast<OpenFile*>(handle);
    const uint32_t left = uint32_t(file->bytes.size()) - file->position;
    const uint32_t n = std::min(left, sizebytes);
    // Skips memcpy when nothing is left, as an empty vector's data may be null.
    if (n > 0)
        std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    *bytesread = n;
    // A short read still delivers its bytes: at position 90 of 100, asking for 16 copies 10 and
    // reports end of file, while asking for exactly 10 returns OK.
    return n < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT seek(void* handle, uint32_t pos, void*)
{
    auto* file = static_cast<OpenFile*>(handle);
    // Clamping to the size keeps the unsigned subtraction in read from wrapping.
    file->position = std::min<uint32_t>(pos, uint32_t(file->bytes.size()));
    return FMOD_OK;
}

} // namespace Kiv::Testing::MemorySoundFiles
