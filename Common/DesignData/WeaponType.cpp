#include "Common/DesignData/WeaponType.h"

#include "KivRTTI/Schema/TypeRegistration.h"

namespace Kiv::Solvane {

Kiv::RTTI::TypeInfo gWeaponType;

namespace {

bool gWeaponTypeRegistered = false;
// No value names: the table is empty.
const uint32_t kWeaponTypeNameCount = 0;

} // namespace

void registerWeaponType()
{
    if (gWeaponTypeRegistered)
        return;
    gWeaponTypeRegistered = true;
    Kiv::RTTI::registerEnumType(gWeaponType, nullptr, &kWeaponTypeNameCount);
}

} // namespace Kiv::Solvane
