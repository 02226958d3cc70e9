#pragma once
// The arena's manager, a child of the arena's level: the stage the arena is
// in and the key of the encounter chapter map that applies to it.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CArenaManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    int32_t mStageState = 0;
    uint32_t mChapterMapKey = 0;
};

} // namespace Kiv::Solvane
