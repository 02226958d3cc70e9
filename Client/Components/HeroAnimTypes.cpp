#include "Client/Components/HeroAnimTypes.h"

#include "KivRTTI/Schema/PrimitiveTypes.h"

namespace Kiv::Solvane {

Kiv::RTTI::StructType gAnimAliasType;
Kiv::RTTI::StructType gWeaponAliasType;
Kiv::RTTI::StructType gHeroAnimGraphTuningType;

namespace {

using Kiv::RTTI::TypeField;

// One guard per initialiser: the field tables and the three structs.
bool gAnimAliasFieldsDone = false;
bool gWeaponAliasFieldsDone = false;
bool gTuningFieldsDone = false;
bool gAnimAliasDone = false;
bool gWeaponAliasDone = false;
bool gTuningDone = false;

// Nameless fields; each names its type through the type's record, read when
// its table is filled.
TypeField gAnimAliasFields[2];
uint32_t gAnimAliasFieldCount = 0;
TypeField gWeaponAliasFields[2];
uint32_t gWeaponAliasFieldCount = 0;
// Only the weapon aliases: the engine reads the first two fields by offset.
TypeField gTuningFields[1];
uint32_t gTuningFieldCount = 0;

TypeField field(size_t offset, const Kiv::RTTI::TypeInfo* type)
{
    TypeField entry{};
    entry.offset = uint16_t(offset);
    entry.type = type;
    return entry;
}

void fillAnimAliasFields()
{
    if (gAnimAliasFieldsDone)
        return;
    gAnimAliasFieldsDone = true;
    gAnimAliasFields[0] = field(offsetof(AnimAlias, mpAliasName), &Kiv::RTTI::gTypeCharPointer);
    gAnimAliasFields[1] = field(offsetof(AnimAlias, mpClipName), &Kiv::RTTI::gTypeCharPointer);
    gAnimAliasFieldCount += 2;
}

void fillWeaponAliasFields()
{
    if (gWeaponAliasFieldsDone)
        return;
    gWeaponAliasFieldsDone = true;
    // The weapon type registers with the design types at start-up; the
    // field names it through its record now.
    gWeaponAliasFields[0] = field(offsetof(WeaponAlias, mWeaponType), &gWeaponType);
    gWeaponAliasFields[1] = field(offsetof(WeaponAlias, mpAliases), &gAnimAliasType.list);
    gWeaponAliasFieldCount += 2;
}

void fillTuningFields()
{
    if (gTuningFieldsDone)
        return;
    gTuningFieldsDone = true;
    gTuningFields[0] = field(offsetof(HeroAnimGraphTuning, mWeaponAliases), &gWeaponAliasType.list);
    gTuningFieldCount += 1;
}

void registerAnimAlias()
{
    fillAnimAliasFields();
    if (gAnimAliasDone)
        return;
    gAnimAliasDone = true;
    Kiv::RTTI::registerStructType(gAnimAliasType, "AnimAlias", sizeof(AnimAlias), alignof(AnimAlias),
                                  gAnimAliasFields, &gAnimAliasFieldCount);
}

void registerWeaponAlias()
{
    fillWeaponAliasFields();
    if (gWeaponAliasDone)
        return;
    gWeaponAliasDone = true;
    Kiv::RTTI::registerStructType(gWeaponAliasType, "WeaponAlias", sizeof(WeaponAlias), alignof(WeaponAlias),
                                  gWeaponAliasFields, &gWeaponAliasFieldCount);
}

void registerTuning()
{
    fillTuningFields();
    if (gTuningDone)
        return;
    gTuningDone = true;
    Kiv::RTTI::registerStructType(gHeroAnimGraphTuningType, "HeroAnimGraphTuning", sizeof(HeroAnimGraphTuning),
                                  alignof(HeroAnimGraphTuning), gTuningFields, &gTuningFieldCount);
}

const bool kRegisteredAtStart = (registerHeroAnimTypes(), true);

} // namespace

void registerHeroAnimTypes()
{
    registerAnimAlias();
    registerWeaponAlias();
    registerTuning();
}

} // namespace Kiv::Solvane
