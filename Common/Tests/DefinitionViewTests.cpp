// Read-only views of design records: bounded reads and the fields of the
// actor and game-mode definitions at their registered offsets.
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kiv::Solvane;

namespace {

// Copies the bytes of the value, so the offset needs no particular alignment. T is taken by value,
// which turns a string literal into a const char*: the record receives the address of the text,
// not its characters.
template <typename T>
void put(uint8_t* record, uint32_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// Finds the field that starts exactly at the offset; an offset in the middle of a field gives
// null.
const Kiv::RTTI::TypeField* fieldAt(const Kiv::RTTI::StructType& type, uint32_t offset)
{
    for (uint32_t i = 0; i < type.value.entryCount(); ++i)
        if (type.value.fields()[i].offset == offset)
            return &type.value.fields()[i];
    return nullptr;
}

} // namespace

TEST(DesignRecord, ReadsStayInsideTheRecord)
{
    alignas(8) uint8_t bytes[24] = {};
    Kiv::Base::writeU32(bytes + 0, 0xfffffffeu);
    Kiv::Base::writeF32(bytes + 4, 2.5f);
    bytes[8] = 1;
    const char* text = "name";
    put(bytes, 16, text);
    // The text pointer fills bytes 16 to 23, so the record ends right behind its last field and
    // the checks below can probe that edge.
    const DesignRecord record(bytes, sizeof bytes);

    // The same four bytes read both ways: 0xfffffffe is -2 as a signed number and 4294967294 as an
    // unsigned one.
    EXPECT_EQ(record.readI32(0), -2);
    EXPECT_EQ(record.readU32(0), 0xfffffffeu);
    EXPECT_EQ(record.readF32(4), 2.5f);
    EXPECT_TRUE(record.readBool(8));
    EXPECT_STREQ(record.readText(16), "name");

    struct Case {
        uint32_t offset;
        const char* what;
    };
    // Past the end, across the end, and offsets whose sum would wrap.
    for (const Case& c : {Case{24, "at the end"}, Case{21, "across the end"}, Case{0xfffffffeu, "wrapping"}}) {
        // For a four-byte read in 24 bytes, 21 + 4 = 25 is one too many. 0xfffffffe + 4 would wrap
        // to 2 in 32 bits and look valid, so the bounds check must not rely on that sum.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record.readU32(c.offset), 0u);
        EXPECT_EQ(record.readF32(c.offset), 0.0f);
        EXPECT_EQ(record.readText(c.offset), nullptr);
        EXPECT_EQ(record.listCount(c.offset), 0u);
        EXPECT_EQ(record.listAt(c.offset, 0), nullptr);
        EXPECT_FALSE(record.embedded(c.offset, 4).isValid());
    }
    EXPECT_FALSE(record.readBool(24));
    // 16 + 8 = 24 just fits, while 16 + 9 = 25 does not. An embedded view that does not fit is
    // invalid as a whole, not shortened.
    EXPECT_TRUE(record.embedded(16, 8).isValid());
    EXPECT_FALSE(record.embedded(16, 9).isValid());

    const DesignRecord empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.readI32(0), 0);
    EXPECT_EQ(empty.readText(0), nullptr);
    // Without data the given size is ignored, so no later bounds check can pass on a null record.
    EXPECT_EQ(DesignRecord(nullptr, 64).size(), 0u);
}

TEST(DesignRecord, ListsEndAtTheFirstNull)
{
    int a = 1, b = 2;
    const void* elements[] = {&a, &b, nullptr};
    alignas(8) uint8_t bytes[16] = {};
    // The record stores the address of the pointer array, not the elements, so a list read goes
    // through two pointers.
    put(bytes, 0, static_cast<const void* const*>(elements));
    const DesignRecord record(bytes, sizeof bytes);

    // No count is stored anywhere; the length comes from walking the array up to its null entry.
    EXPECT_EQ(record.listCount(0), 2u);
    EXPECT_EQ(record.listAt(0, 0), &a);
    EXPECT_EQ(record.listAt(0, 1), &b);
    EXPECT_EQ(record.listAt(0, 2), nullptr);
    EXPECT_EQ(record.listAt(0, 7), nullptr); // never reads past the null
    // A null list reads as empty.
    EXPECT_EQ(record.listCount(8), 0u);
    EXPECT_EQ(record.listAt(8, 0), nullptr);
}

TEST(DesignRecord, OfTypeWantsTheExpectedType)
{
    alignas(8) uint8_t bytes[656] = {};
    // The second argument is the type the data came with, the third the type the caller wants. The
    // view's size is taken from the type, since no length is passed.
    const DesignRecord mode = DesignRecord::ofType(bytes, &DesignTypes::gGameMode.value, DesignTypes::gGameMode.value);
    ASSERT_TRUE(mode.isValid());
    EXPECT_EQ(mode.size(), 656u);
    // A different type, a missing type and missing data each give an invalid view, so callers have
    // one thing to check.
    EXPECT_FALSE(DesignRecord::ofType(bytes, &DesignTypes::gActor.value, DesignTypes::gGameMode.value).isValid());
    EXPECT_FALSE(DesignRecord::ofType(bytes, nullptr, DesignTypes::gGameMode.value).isValid());
    EXPECT_FALSE(DesignRecord::ofType(nullptr, &DesignTypes::gGameMode.value, DesignTypes::gGameMode.value).isValid());
    // The typed views apply the same rule: GameModes is the type that lists modes, not a mode, and
    // is refused although the bytes themselves are the same.
    EXPECT_FALSE(GameModeDefinition::fromPool(bytes, &DesignTypes::gGameModes.value).isValid());
    EXPECT_FALSE(ActorDefinition::fromPool(bytes, &DesignTypes::gGameMode.value).isValid());
}

TEST(DefinitionViews, FieldsSitAtTheRegisteredOffsets)
{
    struct Case {
        const Kiv::RTTI::StructType& record;
        uint32_t offset;
        const Kiv::RTTI::TypeInfo* type;
    };
    // Pairs each layout constant with the type registered at that offset. A list entry expects a
    // pointer to a null-terminated array there, so mixing up list and value would misread the
    // field.
    const Case cases[] = {
        {DesignTypes::gActor, ActorLayout::kLocators, &Kiv::RTTI::Engine::gLocator.list},
        {DesignTypes::gActor, ActorLayout::kNavAgent, &Kiv::RTTI::Engine::gNavAgent.value},
        {DesignTypes::gActor, ActorLayout::kAbilities, &Kiv::RTTI::Engine::gAbilitySet.value},
        {DesignTypes::gActor, ActorLayout::kAttributes, &DesignTypes::gAttributes.value},
        {DesignTypes::gGameMode, GameModeLayout::kOutposts, &DesignTypes::gOutpost.list},
        {DesignTypes::gGameMode, GameModeLayout::kSpawnCamps, &DesignTypes::gSpawnCamp.list},
        {DesignTypes::gGameMode, GameModeLayout::kSpawnCampGroups, &DesignTypes::gSpawnCampGroup.list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Kiv::RTTI::TypeField* field = fieldAt(c.record, c.offset);
        // Has to stop the test, because the next line reads through the field.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->type, c.type);
    }
    // Matching sizes matter as well as offsets, as the registered size is what bounds reads on
    // records from a pool.
    EXPECT_EQ(DesignTypes::gActor.value.size(), ActorLayout::kSize);
    EXPECT_EQ(DesignTypes::gGameMode.value.size(), GameModeLayout::kSize);
    EXPECT_EQ(DesignTypes::gAttributes.value.size(), ActorLayout::kAttributeCount * ActorLayout::kAttributeStride);
}

TEST(DefinitionViews, ActorReadsInPlace)
{
    // The offsets below are plain numbers and not the layout constants, so a wrong constant cannot
    // cancel itself out in this test.
    alignas(16) uint8_t actor[488] = {};
    Kiv::Gameplay::LocatorDefinition hand{};
    hand.mpName = "hand";
    const Kiv::Gameplay::LocatorDefinition* locators[] = {&hand, nullptr};
    put(actor, 240, static_cast<const void*>(locators));
    Kiv::Gameplay::AbilityDefinition swing{};
    swing.mpName = "swing";
    const Kiv::Gameplay::AbilityDefinition* abilities[] = {&swing, nullptr};
    put(actor, 304, static_cast<const void*>(abilities));
    put(actor, 248, "navmesh");
    // The nav agent lies inside the actor record: its name pointer takes the first 8 bytes, so its
    // first setting starts at 248 + 8 = 256.
    put(actor, 248 + 8, 1.5f);
    put(actor, 312, 100.0f);
    put(actor, 316, 5.0f);
    // Attributes are pairs of floats, 8 bytes each, so number 8 starts at 312 + 64 = 376. Number
    // 9, at 384, is never written and must read as zero.
    put(actor, 312 + 8 * 8, 3.0f);

    const ActorDefinition view(actor);
    ASSERT_TRUE(view.isValid());
    ASSERT_EQ(view.locatorCount(), 1u);
    EXPECT_STREQ(view.locator(0)->mpName, "hand");
    EXPECT_EQ(view.locator(1), nullptr);
    ASSERT_EQ(view.abilityCount(), 1u);
    EXPECT_STREQ(view.ability(0)->mpName, "swing");
    ASSERT_NE(view.navAgent(), nullptr);
    EXPECT_STREQ(view.navAgent()->mpNavMeshName, "navmesh");
    EXPECT_EQ(view.navAgent()->mSettingsA[0], 1.5f);
    EXPECT_EQ(view.attribute(0).mFirst, 100.0f);
    EXPECT_EQ(view.attribute(0).mSecond, 5.0f);
    EXPECT_EQ(view.attribute(8).mFirst, 3.0f);
    EXPECT_EQ(view.attribute(9).mFirst, 0.0f);

    // A view without a record answers with zero counts and null pointers, so callers need not test
    // it before each read.
    const ActorDefinition empty;
    EXPECT_EQ(empty.locatorCount(), 0u);
    EXPECT_EQ(empty.navAgent(), nullptr);
    EXPECT_EQ(empty.ability(0), nullptr);
}

TEST(DefinitionViews, GameModeListsReadInPlace)
{
    alignas(16) uint8_t mode[656] = {};
    alignas(8) uint8_t camp[152] = {};
    alignas(8) uint8_t group[160] = {};
    put(camp, 0, "camp");
    // The group begins with an int, and its camp is embedded at offset 8: 8 + 152 = 160, the full
    // size of the group.
    put(group, 0, int32_t(4));
    put(group, 8, "grouped camp"); // the embedded SpawnCamp's first field
    // The same camp is listed twice; entries are counted by their slots, not by distinct records.
    const void* camps[] = {camp, camp, nullptr};
    const void* groups[] = {group, nullptr};
    put(mode, 144, static_cast<const void*>(camps));
    put(mode, 152, static_cast<const void*>(groups));

    const GameModeDefinition view(mode);
    // The outpost field was left zero, which reads as an empty list, and asking for an element
    // gives an invalid view.
    EXPECT_EQ(view.outpostCount(), 0u);
    EXPECT_FALSE(view.outpost(0).isValid());
    ASSERT_EQ(view.spawnCampCount(), 2u);
    EXPECT_STREQ(view.spawnCamp(1).readText(0), "camp");
    EXPECT_EQ(view.spawnCamp(1).size(), 152u);
    ASSERT_EQ(view.spawnCampGroupCount(), 1u);
    const DesignRecord grouped = view.spawnCampGroup(0);
    EXPECT_EQ(grouped.readI32(0), 4);
    // Here the camp is part of the group, not behind a pointer, so it is reached as a bounded view
    // within the group's own bytes.
    EXPECT_STREQ(grouped.embedded(SpawnCampGroupLayout::kCamp, SpawnCampLayout::kSize).readText(0), "grouped camp");
}
