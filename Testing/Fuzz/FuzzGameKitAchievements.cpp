// The GameKit stand-in's achievements file (another process of the account
// writes it under the shared cloud root): the bytes through the file's
// reader; every record it gives has its percent within 0..100, and is
// completed exactly at 100.
#include "FuzzSupport.h"

#include "Platform/GameKit/GKAchievement.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<Kiv::Platform::GKAchievement> records;
    const bool read = Kiv::Platform::GKAchievements::parseFile(bytes, records);
    if (!read && !records.empty())
        __builtin_trap();
    for (const Kiv::Platform::GKAchievement& record : records) {
        if (!(record.mPercentComplete >= 0.0 && record.mPercentComplete <= 100.0))
            __builtin_trap();
        if (record.mbCompleted != (record.mPercentComplete >= 100.0))
            __builtin_trap();
    }
    return 0;
}
