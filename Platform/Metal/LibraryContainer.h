#pragma once
// The shader library container: what newLibraryWithData reads and the
// build-time packer writes. Little-endian:
//   "MTLB", u32 function count, then per function: u16 name length, the name,
//   u8 stage (0 vertex, 1 fragment), u32 SPIR-V word count, the words.
#include "Platform/Metal/MetalTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Platform {

// One function of a library before it reaches the device.
struct LibraryRecord {
    std::string name;
    MTLFunctionType type = kMTLFunctionTypeVertex;
    std::vector<uint32_t> words;
};

// The stage's name as source libraries and the packer write it ("vertex",
// "fragment"); false for any other name.
bool libraryStageNamed(const std::string& name, MTLFunctionType& out);
const char* libraryStageName(MTLFunctionType type);

// Splits a container into its records; false and a reason on malformed data.
bool parseLibraryContainer(const void* data, size_t size, std::vector<LibraryRecord>& out, std::string& error);
// The container bytes of the records; false and a reason when a record does
// not fit the container (an empty or too long name, no words).
bool writeLibraryContainer(const std::vector<LibraryRecord>& records, std::vector<uint8_t>& out, std::string& error);
// The same for records known to fit (tests and seeds); empty when one does not.
std::vector<uint8_t> writeLibraryContainer(const std::vector<LibraryRecord>& records);

} // namespace Kiv::Platform
