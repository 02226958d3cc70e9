#pragma once
// The arena mode selector, in the form the flows need: open fills it from
// a design-data definition (id, then a reserved 0). Its calls are
// recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaModeSelectorMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff6a2a8au;

    ArenaModeSelectorMC();
    ~ArenaModeSelectorMC() override = default;

    void open(uint32_t definitionId, uint32_t reserved)
    {
        ++mOpenCalls;
        mDefinitionId = definitionId;
        mReserved = reserved;
    }
    uint32_t definitionId() const { return mDefinitionId; }
    uint32_t reserved() const { return mReserved; }
    uint32_t openCalls() const { return mOpenCalls; }

private:
    uint32_t mDefinitionId = 0;
    uint32_t mReserved = 0;
    uint32_t mOpenCalls = 0;
};

} // namespace Kiv::Solvane
