#pragma once
// Buff descriptors for test worlds: the "*AllBuffs*" design-data list of
// definition pool 0, written as a DEF0 blob and loaded into the running
// world.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct TestBuff {
    std::string name;
    int32_t stackingMode = 0;
    uint32_t maxStacks = 1;
    bool removeAtZero = false;
    bool persistent = false;
    bool serverExpiry = false;
    float defaultDuration = 0.0f; // 0: none
};

// A blob holding one descriptor per buff and the list "*AllBuffs*" of them.
std::string buffDescriptorBlob(const std::vector<TestBuff>& buffs);
// Loads that blob into definition pool 0 of the running world.
bool loadBuffDescriptors(const std::vector<TestBuff>& buffs);
// The game's own descriptors of the named buffs, read from its packed data's
// definition documents (in the order of the names; a name they lack is left
// out, with an Error naming it; with `missing` given, the names it lacks are
// added there instead).
std::vector<TestBuff> shippedBuffs(const std::vector<std::string>& names,
                                   std::vector<std::string>* missing = nullptr);

} // namespace Kiv::Testing
