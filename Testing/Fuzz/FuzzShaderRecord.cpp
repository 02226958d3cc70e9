// Shader data records and the shader files they name: the input is a u16
// record length, the record, then the file's bytes, served from memory at
// the place the record's name gives (when it gives one). Each record is
// loaded twice, the second time from the function caches.
#include "FuzzSupport.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MemoryFileDevice.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Rasterizer::bindBackend(Kiv::Rasterizer::kBackendMetal);
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(gpDevice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t recordLength = size_t(data[0]) | size_t(data[1]) << 8;
    if (recordLength > size - 2)
        recordLength = size - 2;
    // Copies of exactly the stated sizes, so a read past either shows.
    const std::vector<uint8_t> record(data + 2, data + 2 + recordLength);
    std::vector<uint8_t> file(data + 2 + recordLength, data + size);

    gpDevice->clearFiles();
    if (recordLength >= 4) {
        const size_t offset = 4 + (size_t(record[2]) | size_t(record[3]) << 8);
        if (offset < recordLength) {
            const char* name = reinterpret_cast<const char*>(record.data() + offset);
            const size_t length = strnlen(name, recordLength - offset);
            if (length >= 2 && length < recordLength - offset)
                gpDevice->putFile(std::string(name, 2) + "/" + std::string(name, length), std::move(file));
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        Kiv::Rasterizer::Program program = {};
        program.construct();
        program.load(record.data(), uint32_t(record.size()));
        program.destroy();
    }
    return 0;
}
