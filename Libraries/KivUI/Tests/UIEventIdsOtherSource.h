#pragma once
#include <cstdint>

namespace Kiv::UI::Testing {

struct PerSourceIds {
    uint32_t mIds[8];
    // The address of the source's own copy of one id.
    const uint32_t* mpCopy;
};

PerSourceIds perSourceIdsOfOtherSource();

} // namespace Kiv::UI::Testing
