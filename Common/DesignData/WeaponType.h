#pragma once
// The weapon type of the design data: nine values, 0 to 8, registered as a
// nameless enumeration without value names. A hero's "Weapon" definition
// carries one; the hero graph plays the weapon's clip aliases by it. The
// names say only the number.
#include "KivRTTI/Schema/TypeInfo.h"

#include <cstdint>

namespace Kiv::Solvane {

enum class WeaponType : uint32_t {
    kType0 = 0,
    kType1 = 1,
    kType2 = 2,
    kType3 = 3,
    kType4 = 4,
    kType5 = 5,
    kType6 = 6,
    kType7 = 7,
    kType8 = 8,
};
constexpr uint32_t kWeaponTypeCount = 9;
static_assert(sizeof(WeaponType) == 4);

// The type record; registered once, by the start-up registration right
// after the design types (later calls add nothing).
extern Kiv::RTTI::TypeInfo gWeaponType;
void registerWeaponType();

} // namespace Kiv::Solvane
