// Shader libraries of the display stand-in: the container is split into its
// records and every record's SPIR-V is checked and reflected, as the device
// does before a module reaches the driver.
#include "FuzzSupport.h"

#include "Platform/Metal/MTLLibrary.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Platform;
    std::vector<LibraryRecord> records;
    std::string error;
    if (!parseLibraryContainer(data, size, records, error))
        return 0;
    for (const LibraryRecord& record : records) {
        ShaderInterface shader;
        reflectSpirv(record.words, record.type, shader, error);
    }
    return 0;
}
