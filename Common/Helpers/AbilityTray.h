#pragma once
// Where an ability type sits on the hero's ability tray: types 2 to 5
// own a button, every other type has none.
#include <cstdint>

namespace Kiv::Solvane {

// The tray index that means "no button".
constexpr int32_t kNoTrayButton = 4;

// 2 -> 0, 3 -> 1, 4 -> 3, 5 -> 2; any other type -> kNoTrayButton.
constexpr int32_t abilityTypeToTrayIndex(int32_t abilityType)
{
    switch (abilityType) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 3;
    case 5:
        return 2;
    default:
        return kNoTrayButton;
    }
}

} // namespace Kiv::Solvane
