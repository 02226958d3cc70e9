// A pack file, mounted from a private folder and read through the file
// system: the directory, every probe URL's size, reads in pieces with seeks,
// the whole-file mapping and loadFile.
#include "FuzzSupport.h"

#include "KivBase/Memory/Memory.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"

#include <vector>

namespace vfs = Kiv::VFS;

namespace {

void readThrough(const std::string& url)
{
    vfs::exists(url.c_str());
    vfs::fileSize(url.c_str());

    const int32_t handle = vfs::openFile(url.c_str(), vfs::OpenMode::Read);
    if (handle > 0) {
        const uint64_t total = vfs::size(handle);
        std::vector<uint8_t> piece(97);
        while (vfs::read(handle, piece.data(), int64_t(piece.size()), false) > 0) {
        }
        vfs::seek(handle, int64_t(total / 2));
        vfs::read(handle, piece.data(), int64_t(piece.size()), true);
        const void* mapped = nullptr;
        if (vfs::readAll(handle, mapped) > 0 && mapped)
            vfs::freeBuffer(handle, mapped);
        vfs::closeFile(handle);
    }

    void* loaded = nullptr;
    if (vfs::loadFile(url.c_str(), loaded, false) > 0 && loaded)
        Kiv::Base::memFreeArray(loaded);
    loaded = nullptr;
    if (vfs::loadFile(url.c_str(), loaded, true) > 0 && loaded)
        vfs::freeBuffer(loaded);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string>& urls = Kiv::Fuzz::packProbeUrls();
    const std::string prefix = Kiv::Testing::PackWriter::hashedName(urls[0]).substr(0, 2);
    // One private folder for the whole run (removed at exit); each input
    // replaces the pack, and a new file system mounts it.
    static const Kiv::Testing::TempDir folder;
    if (!folder.write(prefix + ".pack", Kiv::Fuzz::asString(data, size)))
        return 0;
    vfs::createFileSystem(false);
    if (vfs::mount("pack", folder.path().c_str(), true)) {
        for (const std::string& url : urls)
            readThrough(url);
        readThrough("pack://Fuzz/missing.bin");
    }
    vfs::destroyFileSystem();
    return 0;
}
