/*
 * Serves the mixer's file requests from the virtual file system. open() turns the name into its
 * hashed path, opens it and hands out a heap block holding the file handle. read() and seek() take
 * the handle from that block, and close() closes the file and frees the block, after which the
 * mixer must not use it again.
 */
#include "KivSound/FMOD/FMODKivLowLevelIOHook.h"

#include "KivBase/Log/Log.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"

#include <string>

namespace Kiv::Sound::FMODHook {

namespace {

constexpr int32_t kReadMode = Kiv::VFS::OpenMode::Read;

} // namespace

FMOD_RESULT open(const char* name, uint32_t* filesize, void** handle, void*)
{
    // A null name becomes an empty one, which has no scheme and so fails to resolve.
    const std::string vfsPath = name ? name : "";
    Kiv::Base::String resolved;
    if (!Kiv::VFS::hashedPath(vfsPath.c_str(), resolved)) {
        KIV_LOG(Kiv::Base::kLogError, "[FMOD] Could not resolve VFS path. VFS: '%s'", vfsPath.c_str());
        return FMOD_ERR_FILE_NOTFOUND;
    }
    const int32_t file = Kiv::VFS::openFile(resolved.c_str(), kReadMode);
    if (file == -1) {
        KIV_LOG(Kiv::Base::kLogError, "[FMOD] Could not open file. Resolved: '%s' VFS: '%s'", resolved.c_str(),
            vfsPath.c_str());
        return FMOD_ERR_FILE_NOTFOUND;
    }
    const uint64_t size = Kiv::VFS::fileSize(resolved.c_str());
    // A size past 32 bits is reported as 0xFFFFFFFF instead of wrapping: 4294967297 would
    // otherwise read as 1.
    if (filesize)
        *filesize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(size);
    auto* block = new int32_t(file);
    if (handle)
        *handle = block;
    else {
        Kiv::VFS::closeFile(file);
        delete block;
    }
    return FMOD_OK;
}

FMOD_RESULT close(void* handle, void*)
{
    if (!handle) {
        Kiv::Base::setErrorText("Inconsistency");
        return FMOD_ERR_INVALID_HANDLE;
    }
    auto* block = static_cast<int32_t*>(handle);
    Kiv::VFS::closeFile(*block);
    delete block;
    return FMOD_OK;
}

FMOD_RESULT read(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void*)
{
    if (!handle) {
        Kiv::Base::setErrorText("Inconsistency");
        if (bytesread)
            *bytesread = 0;
        return FMOD_ERR_INVALID_HANDLE;
    }
    const int64_t got = Kiv::VFS::read(*static_cast<int32_t*>(handle), buffer, sizebytes, false);
    // A negative result counts as 0 bytes instead of wrapping to a huge count. Asking for 4096 and
    // getting 1000 reports 1000 with FMOD_ERR_FILE_EOF.
    const uint32_t n = got > 0 ? uint32_t(got) : 0;
    if (bytesread)
        *bytesread = n;
    return n < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT seek(void* handle, uint32_t pos, void*)
{
    if (!handle) {
        Kiv::Base::setErrorText("Inconsistency");
        return FMOD_ERR_INVALID_HANDLE;
    }
    Kiv::VFS::seek(*static_cast<int32_t*>(handle), int64_t(pos));
    return FMOD_OK;
}

} // namespace Kiv::Sound::FMODHook
