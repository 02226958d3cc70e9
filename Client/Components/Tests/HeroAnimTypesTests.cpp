// The hero animation records in the type list: the nine records in order
// with their sizes, alignments, fields and pointees, found by name, and
// registered only once.
#include "Client/Components/HeroAnimTypes.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::RTTI::TypeInfo;

// Walks the whole linked list, so comparing two calls shows whether a registration in between
// linked in anything new.
uint32_t typeCount()
{
    uint32_t count = 0;
    for (const TypeInfo* type = Kiv::RTTI::firstType(); type; type = type->next)
        ++count;
    return count;
}

TEST(HeroAnimTypesTest, TheNineRecordsInOrder)
{
    // The start-up registration's part, as the game runs it.
    registerWeaponType();
    // For pointer rows the fields value is a placeholder that is not checked.
    struct Row {
        const char* name;
        uint32_t kind;
        uint32_t size;
        uint32_t fields; // structs only
        const TypeInfo* record;
    };
    // Each type comes as value, pointer and pointer to pointer, in that order, which the pointee
    // check below relies on. The sizes follow from 8-byte pointers: WeaponAlias is a 4-byte
    // enumeration, 4 bytes of padding and a pointer, 16 in all.
    const Row rows[] = {
        {"AnimAlias", Kiv::RTTI::kTypeStruct, 16, 2, &gAnimAliasType.value},
        {"AnimAlias*", Kiv::RTTI::kTypePointer, 8, 0, &gAnimAliasType.pointer},
        {"AnimAlias**", Kiv::RTTI::kTypePointer, 8, 0, &gAnimAliasType.list},
        {"WeaponAlias", Kiv::RTTI::kTypeStruct, 16, 2, &gWeaponAliasType.value},
        {"WeaponAlias*", Kiv::RTTI::kTypePointer, 8, 0, &gWeaponAliasType.pointer},
        {"WeaponAlias**", Kiv::RTTI::kTypePointer, 8, 0, &gWeaponAliasType.list},
        {"HeroAnimGraphTuning", Kiv::RTTI::kTypeStruct, 24, 1, &gHeroAnimGraphTuningType.value},
        {"HeroAnimGraphTuning*", Kiv::RTTI::kTypePointer, 8, 0, &gHeroAnimGraphTuningType.pointer},
        {"HeroAnimGraphTuning**", Kiv::RTTI::kTypePointer, 8, 0, &gHeroAnimGraphTuningType.list},
    };
    // Registered before main: the records follow one another in the list.
    const TypeInfo* type = Kiv::RTTI::firstType();
    // Other types may come first in the list, so the walk starts at AnimAlias.
    while (type && type != rows[0].record)
        type = type->next;
    ASSERT_NE(type, nullptr) << "AnimAlias is not in the type list";
    const TypeInfo* previous = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fatal on purpose: if the list ends early, type is null and the lines below would
        // dereference it.
        ASSERT_EQ(type, row.record);
        EXPECT_EQ(type->kind(), row.kind);
        EXPECT_EQ(type->size(), row.size);
        EXPECT_EQ(type->alignment(), 8u);
        // The hash covers the exact spelling, asterisks included.
        EXPECT_EQ(type->nameHash, Kiv::Base::hashLookup2(row.name, Kiv::Base::kLookup2TypeSeed));
        EXPECT_EQ(Kiv::RTTI::findType(type->nameHash), type);
        // Structs are checked for their field count, pointers for their target. The first row is a
        // struct, so previous is set before it is first compared.
        if (row.kind == Kiv::RTTI::kTypeStruct)
            EXPECT_EQ(type->entryCount(), row.fields);
        else
            EXPECT_EQ(type->pointee(), previous) << "the pointee is the record before";
        previous = type;
        type = type->next;
    }

    // The fields name their types; none carries a name.
    const Kiv::RTTI::TypeField* alias = gAnimAliasType.value.fields();
    EXPECT_EQ(alias[0].offset, 0u);
    EXPECT_EQ(alias[0].type, &Kiv::RTTI::gTypeCharPointer);
    EXPECT_EQ(alias[1].offset, 8u);
    EXPECT_EQ(alias[1].type, &Kiv::RTTI::gTypeCharPointer);
    const Kiv::RTTI::TypeField* weapon = gWeaponAliasType.value.fields();
    EXPECT_EQ(weapon[0].offset, 0u);
    EXPECT_EQ(weapon[0].type, &gWeaponType);
    EXPECT_EQ(weapon[1].offset, 8u);
    EXPECT_EQ(weapon[1].type, &gAnimAliasType.list);
    const Kiv::RTTI::TypeField* tuning = gHeroAnimGraphTuningType.value.fields();
    // The record's one described field is its third pointer, after two of 8 bytes each, so the two
    // lists before it do not appear in the type data.
    EXPECT_EQ(tuning[0].offset, 16u);
    EXPECT_EQ(tuning[0].type, &gWeaponAliasType.list);
    for (const Kiv::RTTI::TypeField* f : {&alias[0], &alias[1], &weapon[0], &weapon[1], &tuning[0]})
        EXPECT_EQ(f->reserved, 0u);

    // The weapon type: a nameless 4-byte enumeration without value names.
    EXPECT_EQ(gWeaponType.kind(), Kiv::RTTI::kTypeEnum);
    EXPECT_EQ(gWeaponType.size(), 4u);
    EXPECT_EQ(gWeaponType.nameHash, Kiv::RTTI::kEmptyNameHash);
    EXPECT_EQ(gWeaponType.entryCount(), 0u);
}

TEST(HeroAnimTypesTest, RegisteringAgainAddsNothing)
{
    registerWeaponType();
    // Counted after a first registration, so the test holds even when it runs alone.
    const uint32_t before = typeCount();
    registerHeroAnimTypes();
    registerWeaponType();
    EXPECT_EQ(typeCount(), before);
    // The type count would not reveal fields added twice to an existing record, so the field
    // counts are checked as well.
    EXPECT_EQ(gAnimAliasType.value.entryCount(), 2u);
    EXPECT_EQ(gWeaponAliasType.value.entryCount(), 2u);
    EXPECT_EQ(gHeroAnimGraphTuningType.value.entryCount(), 1u);
}

} // namespace
} // namespace Kiv::Solvane
