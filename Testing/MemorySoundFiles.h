#pragma once
// Test support: the mixer's file callbacks over an in-memory table of
// files, for tests that run the mixer without a file system.
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing::MemorySoundFiles {

// Name -> bytes; cleared by the tests.
std::map<std::string, std::vector<uint8_t>>& files();

using namespace Kiv::Platform::FMOD;
FMOD_RESULT open(const char* name, uint32_t* filesize, void** handle, void* userdata);
FMOD_RESULT close(void* handle, void* userdata);
FMOD_RESULT read(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void* userdata);
FMOD_RESULT seek(void* handle, uint32_t pos, void* userdata);

} // namespace Kiv::Testing::MemorySoundFiles
