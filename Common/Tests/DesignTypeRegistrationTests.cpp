/*
 * Checks the registered design types against sources computed separately: a golden table of sizes
 * and counts, name hashes from a local lookup2, and offsets derived again from the field tables.
 * Types form one linked list in registration order; the helpers find gAOE.value in it and take the
 * next kRegistrationCount entries, so position i must match line i of the golden file. Further
 * tests pin single records, embedded engine types and lookup by hash. The list is shared by the
 * whole process, and the last test runs registration again to show that it does not grow.
 */
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/WeaponType.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::RTTI;
namespace DesignTypes = Kiv::Solvane::DesignTypes;

namespace {

// lookup2 (Bob Jenkins, 1996), written out here so that the registry's name
// hashes are checked against an independent computation.
void mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    // Each step uses the words just changed by the steps before it, so neither rows nor statements
    // can be swapped. The subtractions rely on unsigned wrap-around.
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

// Takes twelve bytes at a time into a, b and c, then adds the remaining 0 to 11 bytes and mixes
// once more. For "Vector2", 7 bytes long, the loop does not run: bytes 0 to 3 go into a, bytes 4
// to 6 into b, and c receives only the length 7.
uint32_t referenceLookup2(const std::string& name)
{
    const auto* k = reinterpret_cast<const uint8_t*>(name.data());
    uint32_t length = uint32_t(name.size());
    uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = 0x12345678u;
    // Builds the word from single bytes, lowest first, so the result depends on neither the host's
    // byte order nor alignment. The top byte is widened to unsigned before its shift, because a
    // byte of 0x80 or more shifted by 24 would not fit an int.
    auto word = [](const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; };
    while (length >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        k += 12;
        length -= 12;
    }
    // The full length is added here, not the variable length, which by now holds only the
    // remainder.
    c += uint32_t(name.size());
    // The tail's bytes, the lowest byte of c kept for the length.
    for (uint32_t i = length; i-- > 0;) {
        const uint32_t byte = k[i];
        // Byte 8 is shifted by 8 and byte 10 by 24, which leaves the lowest byte of c free. At
        // most 11 bytes remain, so the shift never reaches 32.
        if (i >= 8)
            c += byte << (8 * (i - 7));
        else if (i >= 4)
            b += byte << (8 * (i - 4));
        else
            a += byte << (8 * i);
    }
    // Runs even when no bytes are left, so an empty name and one of exactly 12 bytes are mixed
    // here too.
    mix(a, b, c);
    return c;
}

struct GoldenLine {
    uint32_t kind;
    // The placeholder keeps a token in the column; an empty name would make the stream read the
    // size as the name and shift every later value.
    std::string name; // "-" for an enumeration
    uint32_t size;
    uint32_t alignment;
    uint32_t count;
};

// The game's registrations as the design-data format documents them, one per line:
// kind, name, size, alignment, table count.
std::vector<GoldenLine> golden()
{
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/DesignTypes.golden"));
    std::vector<GoldenLine> lines;
    GoldenLine line;
    // Reading stops at the end or at the first line that does not parse. A missing or damaged file
    // therefore yields too few lines, which the size assertion in the golden test reports.
    while (in >> line.kind >> line.name >> line.size >> line.alignment >> line.count)
        lines.push_back(line);
    return lines;
}

// Returns the game's own stretch of the list. If gAOE.value is not registered, the first loop runs
// to the end and the result is empty.
std::vector<const TypeInfo*> designRegistrations()
{
    std::vector<const TypeInfo*> records;
    const TypeInfo* t = firstType();
    while (t && t != &DesignTypes::gAOE.value)
        t = t->next;
    // The bound keeps out the weapon type and the engine types, which follow in the same list.
    for (; t && records.size() < DesignTypes::kRegistrationCount; t = t->next)
        records.push_back(t);
    return records;
}

std::set<const TypeInfo*> designTypeSet()
{
    const std::vector<const TypeInfo*> records = designRegistrations();
    return {records.begin(), records.end()};
}

// Strips pointer levels, so a field of type T** counts as a use of T. The char pointer is left
// whole because it stands for text, not for a reference to another type.
const TypeInfo* innermost(const TypeInfo* type)
{
    while (type && type->kind() == kTypePointer && type != &gTypeCharPointer)
        type = type->pointee();
    return type;
}

// Gives a record's nesting depth: 0 if it uses no game type, otherwise one more than the deepest
// game type among its fields. The memo is filled only after the loop, so a record that reached
// itself through its fields would recurse without end; the types must form no cycle.
int levelOf(const TypeInfo* record, const std::set<const TypeInfo*>& game, std::map<const TypeInfo*, int>& memo)
{
    auto found = memo.find(record);
    if (found != memo.end())
        return found->second;
    int level = 0;
    for (uint32_t i = 0; i < record->entryCount(); ++i) {
        const TypeInfo* used = innermost(record->fields()[i].type);
        // Primitives, text and engine types are not in the set and add no depth.
        if (!game.count(used))
            continue;
        // An enumeration has no fields to follow and counts as depth 0, so a record whose only
        // game types are enumerations gets level 1.
        const int below = used->kind() == kTypeStruct ? levelOf(used, game, memo) : 0;
        level = std::max(level, below + 1);
    }
    memo[record] = level;
    return level;
}

} // namespace

// The local hash supplies the expected values of other tests, so it is tied to two fixed results
// here: the empty name, which has no bytes to add, and a seven-byte name, which goes through the
// tail.
TEST(DesignTypes, ReferenceHashAgreesWithKnownNames)
{
    EXPECT_EQ(referenceLookup2(""), kEmptyNameHash);
    EXPECT_EQ(referenceLookup2("Vector2"), 0xf67b60f2u);
}

TEST(DesignTypes, RegistryMatchesTheGoldenTable)
{
    const std::vector<GoldenLine> lines = golden();
    // Both sizes are asserted, not just expected, because the loop below indexes the two vectors
    // in step.
    ASSERT_EQ(lines.size(), DesignTypes::kRegistrationCount);
    const std::vector<const TypeInfo*> records = designRegistrations();
    ASSERT_EQ(records.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const GoldenLine& line = lines[i];
        const TypeInfo* record = records[i];
        SCOPED_TRACE(testing::Message() << "position " << i << " " << line.name);
        EXPECT_EQ(record->kind(), line.kind);
        // Enumerations are registered without a name, so their hash is that of the empty string
        // and not of the placeholder in the table.
        EXPECT_EQ(record->nameHash, referenceLookup2(line.kind == kTypeEnum ? "" : line.name));
        EXPECT_EQ(record->size(), line.size);
        EXPECT_EQ(record->alignment(), line.alignment);
        EXPECT_EQ(record->subKind(), 0u);
        EXPECT_EQ(record->entryCount(), line.count);
        if (line.kind == kTypePointer) {
            // "T*" points at the record before it, "T**" at "T*".
            EXPECT_EQ(record->pointee(), records[i - 1]);
            EXPECT_EQ(record->count, nullptr);
        }
    }
    // The last entry is the list pointer of GameModes, which fixes the end of the stretch as
    // gAOE.value fixes its start.
    EXPECT_EQ(records.back(), &DesignTypes::gGameModes.list);
}

TEST(DesignTypes, KindsAndPlaceInTheList)
{
    std::map<uint32_t, int> kinds;
    for (const TypeInfo* record : designRegistrations())
        ++kinds[record->kind()];
    EXPECT_EQ(kinds[kTypeStruct], 144); // the level's variable record among them
    // Twice the number of records: each T brings a T* and a T**.
    EXPECT_EQ(kinds[kTypePointer], 288);
    EXPECT_EQ(kinds[kTypeEnum], 78);

    // Only the presentation types, registered before main where the
    // client's presentation is linked (the hero animation records), may
    // come ahead of the game's design types; the weapon type follows the
    // last of them, and the engine's types follow it.
    const std::set<uint32_t> presentation = {
        referenceLookup2("AnimAlias"),
        referenceLookup2("AnimAlias*"),
        referenceLookup2("AnimAlias**"),
        referenceLookup2("WeaponAlias"),
        referenceLookup2("WeaponAlias*"),
        referenceLookup2("WeaponAlias**"),
        referenceLookup2("HeroAnimGraphTuning"),
        referenceLookup2("HeroAnimGraphTuning*"),
        referenceLookup2("HeroAnimGraphTuning**"),
    };
    uint32_t ahead = 0;
    const TypeInfo* t = firstType();
    for (; t && t != &DesignTypes::gAOE.value; t = t->next, ++ahead)
        EXPECT_EQ(presentation.count(t->nameHash), 1u) << "ahead of the design types: " << std::hex << t->nameHash;
    EXPECT_EQ(t, &DesignTypes::gAOE.value);
    // The nine presentation entries are either all there or all absent, depending on what is
    // linked; a partial set would mean that something else broke the order.
    EXPECT_TRUE(ahead == 0 || ahead == presentation.size()) << ahead;
    EXPECT_EQ(DesignTypes::gGameModes.list.next, &Kiv::Solvane::gWeaponType);
    EXPECT_EQ(Kiv::Solvane::gWeaponType.next, &Engine::gAbilityFloatVariable.value);
}

TEST(DesignTypes, KnownRecords)
{
    struct Case {
        // A reference to the registered object itself, so the case reads the live type information
        // and not a copy.
        const StructType& type;
        uint32_t size;
        uint32_t alignment;
        uint32_t fields;
    };
    const Case cases[] = {
        {DesignTypes::gGameMode, 656, 8, 103},  {DesignTypes::gBotPersonality, 936, 4, 240},
        {DesignTypes::gAOE, 96, 8, 23},         {DesignTypes::gMinimapIconScales, 4, 4, 1},
        {DesignTypes::gVFXSuite, 464, 8, 64},   {DesignTypes::gActor, 488, 8, 43},
        {DesignTypes::gEncounterChapterMap, 280, 8, 66}, {DesignTypes::gWeaponVariables, 536, 8, 112},
        {DesignTypes::gGameModes, 8, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.type.value.size(), c.size);
        EXPECT_EQ(c.type.value.alignment(), c.alignment);
        EXPECT_EQ(c.type.value.entryCount(), c.fields);
    }
    EXPECT_EQ(DesignTypes::gDesignEnum51.entryCount(), 355u);
    EXPECT_EQ(DesignTypes::gDesignEnum42.entryCount(), 55u);
    EXPECT_EQ(DesignTypes::gDesignEnum57.entryCount(), 144u);
    // Same value count, distinct types.
    EXPECT_NE(&DesignTypes::gDesignEnum22, &DesignTypes::gDesignEnum24);
    // The two enumerations must have separate entry tables as well as separate type objects, since
    // equal counts alone could hide one table shared by both.
    EXPECT_NE(DesignTypes::gDesignEnum22.enumEntries(), DesignTypes::gDesignEnum24.enumEntries());

    // BotPersonality's run of 191 floats, and its seven DesignEnum20 fields.
    const TypeField* bot = DesignTypes::gBotPersonality.value.fields();
    // Fields 17 to 207 are the 191 floats. At 4 bytes each, the last one sits at 44 + 190 * 4 =
    // 804, so one missing or extra field in between moves it.
    EXPECT_EQ(bot[17].offset, 44u);
    EXPECT_EQ(bot[17 + 190].offset, 804u);
    int enum20 = 0;
    // The comparison yields 0 or 1, so the sum counts the fields whose type is this very object.
    for (uint32_t i = 0; i < 240; ++i)
        enum20 += bot[i].type == &DesignTypes::gDesignEnum20;
    EXPECT_EQ(enum20, 7);
}

// Recomputes each record's layout from its fields alone, as a C++ compiler would place them, and
// compares offsets, alignment and size with what was registered. A wrong field type shows up here
// as a shifted offset even if the golden numbers were changed along with it.
TEST(DesignTypes, LayoutRulesHoldForEveryRecord)
{
    const std::set<const TypeInfo*> game = designTypeSet();
    std::map<const TypeInfo*, int> levels;
    std::map<int, int> perLevel;
    std::map<uint32_t, int> perAlignment;
    for (const TypeInfo* record : designRegistrations()) {
        if (record->kind() == kTypeEnum) {
            SCOPED_TRACE("enumeration");
            for (uint32_t i = 0; i < record->entryCount(); ++i) {
                EXPECT_EQ(record->enumEntries()[i].reserved, 0u);
                // Values run from 0 without gaps, so an entry's index and its value are
                // interchangeable.
                EXPECT_EQ(record->enumEntries()[i].value, i);
            }
            continue;
        }
        if (record->kind() != kTypeStruct)
            continue;
        SCOPED_TRACE(testing::Message() << "record of " << record->size() << " bytes, hash " << record->nameHash);
        // Holds the first byte after the previous field; the next offset is derived from it.
        uint32_t end = 0;
        uint32_t largest = 1;
        const TypeField* fields = record->fields();
        ASSERT_NE(fields, nullptr);
        for (uint32_t i = 0; i < record->entryCount(); ++i) {
            const TypeField& field = fields[i];
            const TypeInfo* type = field.type;
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(field.reserved, 0u);
            const uint32_t alignment = type->alignment();
            ASSERT_GT(alignment, 0u);
            // Ascending, aligned, and only padding between fields.
            EXPECT_EQ(field.offset % alignment, 0u) << "field " << i;
            // Rounds the previous end up to the field's alignment: an end of 12 with alignment 8
            // gives (12 + 7) / 8 * 8 = 16. Requiring equality rules out overlaps as well as gaps
            // larger than alignment calls for.
            EXPECT_EQ(field.offset, (end + alignment - 1) / alignment * alignment) << "field " << i;
            end = field.offset + type->size();
            largest = std::max(largest, alignment);
            // Base types, text, enumerations, records by value and lists of
            // records; no other pointer.
            if (type->kind() == kTypePointer && type != &gTypeCharPointer) {
                // A pointer field has to be T** with T a record. The first step is asserted
                // because the next line follows the pointer once more.
                ASSERT_EQ(type->pointee()->kind(), uint32_t(kTypePointer)) << "field " << i;
                EXPECT_EQ(type->pointee()->pointee()->kind(), uint32_t(kTypeStruct)) << "field " << i;
            }
            if (type->kind() == kTypePrimitive) {
                const uint32_t id = type->subKind();
                EXPECT_TRUE(id == kPrimitiveInt || id == kPrimitiveUnsignedInt || id == kPrimitiveFloat
                            || id == kPrimitiveBool)
                    << "field " << i;
            }
        }
        EXPECT_EQ(record->alignment(), largest);
        // The size is padded to the largest alignment so that elements stay aligned in an array:
        // an end of 20 with alignment 8 gives 24.
        EXPECT_EQ(record->size(), (end + largest - 1) / largest * largest);
        ++perAlignment[record->alignment()];
        ++perLevel[levelOf(record, game, levels)];
    }
    // With the level's variable record (8-aligned, of level 0).
    EXPECT_EQ(perAlignment[8], 119);
    EXPECT_EQ(perAlignment[4], 25);
    // The levels add up to 55 + 53 + 27 + 8 + 1 = 144, the same total as 119 + 25 by alignment, so
    // each record is counted once in both maps.
    EXPECT_EQ(perLevel, (std::map<int, int>{{0, 55}, {1, 53}, {2, 27}, {3, 8}, {4, 1}}));
    EXPECT_EQ(levels[&DesignTypes::gGameModes.value], 4);
    EXPECT_EQ(levels[&DesignTypes::gActorFlags.value], 1);
}

// Checks where records held by value begin. Some rows confirm one another: in gLevel the engine
// part starts at 24 and is 344 bytes long, so the minimap settings must start at 368.
TEST(DesignTypes, EmbeddedTypesSitAtTheirOffsets)
{
    struct Case {
        const StructType& record;
        uint32_t offset;
        const TypeInfo* type;
    };
    const Case cases[] = {
        {DesignTypes::gActor, 160, &Engine::gActorRep.value},
        {DesignTypes::gActor, 248, &Engine::gNavAgent.value},
        {DesignTypes::gActor, 304, &Engine::gAbilitySet.value},
        {DesignTypes::gActor, 312, &DesignTypes::gAttributes.value},
        {DesignTypes::gActor, 408, &DesignTypes::gActorFlags.value},
        {DesignTypes::gActor, 416, &DesignTypes::gActorAbilityModifiers.value},
        {DesignTypes::gLevel, 24, &Engine::gLevelRep.value},
        {DesignTypes::gLevel, 368, &DesignTypes::gMinimapSettings.value},
        {DesignTypes::gSpawnCampGroup, 8, &DesignTypes::gSpawnCamp.value},
        {DesignTypes::gGameMode, 160, &DesignTypes::gInfluenceMapSettings.value},
        {DesignTypes::gGameMode, 196, &DesignTypes::gInfluenceMapSettings.value},
        {DesignTypes::gGameMode, 472, &DesignTypes::gPVE_RoomSequenceEntry.value},
        {DesignTypes::gBannerVariables, 16, &Engine::gDataEnum02},
        {DesignTypes::gWeapon, 88, &DesignTypes::gDesignEnum78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const TypeField* fields = c.record.value.fields();
        const TypeField* found = nullptr;
        // Searches by offset and not by index, so a row stays valid if fields before it are split
        // or merged without moving it.
        for (uint32_t i = 0; i < c.record.value.entryCount(); ++i)
            if (fields[i].offset == c.offset)
                found = &fields[i];
        // Asserted because the next line dereferences the result; an offset that falls inside a
        // field or in padding finds nothing.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type, c.type);
    }
    EXPECT_EQ(Engine::gLevelRep.value.size(), 344u);
    EXPECT_EQ(DesignTypes::gMinimapSettings.value.size(), 112u);
}

// The game's records embed engine types by value, so a changed engine size would move every field
// behind it. Pinning the sizes here points to the engine type itself instead of the records that
// hold it.
TEST(DesignTypes, EngineTypesAgreeWithTheGamesUse)
{
    struct Case {
        const TypeInfo& type;
        uint32_t size;
        uint32_t alignment;
    };
    const Case cases[] = {
        {Engine::gStringEntry.value, 8, 8},     {Engine::gHashEntry.value, 4, 4},
        {Engine::gVector2.value, 8, 4},         {Engine::gVector3.value, 12, 4},
        {Engine::gTransform.value, 36, 4},      {Engine::gScalingVar.value, 8, 4},
        {Engine::gLocalizedAsset.value, 16, 8}, {Engine::gAbilitySet.value, 8, 8},
        {Engine::gActorRep.value, 80, 8},       {Engine::gNavAgent.value, 48, 8},
        {Engine::gLevelRep.value, 344, 8},      {Engine::gLocator.value, 88, 8},
        {Engine::gNavMesh.value, 16, 8},        {Engine::gCameraSettings.value, 68, 4},
        {Engine::gTriggerVolume.value, 32, 8},  {Engine::gVisibilityVolume.value, 32, 8},
        {Engine::gShotCollisionVolume.value, 32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.type.size(), c.size);
        EXPECT_EQ(c.type.alignment(), c.alignment);
    }
    EXPECT_EQ(Engine::gDataEnum02.entryCount(), 9u);
    EXPECT_EQ(Engine::gDataEnum02.nameHash, kEmptyNameHash);
}

TEST(DesignTypes, FindTypeByName)
{
    EXPECT_EQ(DesignTypes::gGameMode.value.nameHash, referenceLookup2("GameMode"));
    // A lookup must return the registered object itself, not an equal one, because types are
    // compared by address throughout.
    EXPECT_EQ(findType(referenceLookup2("GameMode")), &DesignTypes::gGameMode.value);
    EXPECT_EQ(findType(referenceLookup2("GameModes*")), &DesignTypes::gGameModes.pointer);
    EXPECT_EQ(findType(referenceLookup2("GameModes**")), &DesignTypes::gGameModes.list);
    EXPECT_EQ(DesignTypes::gGameModes.list.pointee(), &DesignTypes::gGameModes.pointer);
    EXPECT_EQ(findType(referenceLookup2("NoSuchDesignRecord")), nullptr);
    // Every enumeration and base type shares the empty name; the first of
    // them answers.
    EXPECT_EQ(findType(kEmptyNameHash), &DesignTypes::gDesignEnum01);
}

// Registration may be entered more than once in a process and must then have no effect. Entries
// are chained through their own next member, so linking one a second time could cut the list or
// close it into a loop.
TEST(DesignTypes, SecondStartUpRegistersNothing)
{
    size_t length = 0;
    for (const TypeInfo* t = firstType(); t; t = t->next)
        ++length;
    // Both entry points are called again, since either could append on its own.
    Kiv::Solvane::registerStartupTypes();
    DesignTypes::registerAll();
    size_t after = 0;
    for (const TypeInfo* t = firstType(); t; t = t->next)
        ++after;
    EXPECT_EQ(after, length);
    // An equal length alone would not show that the order and links survived, so a lookup through
    // the list is made as well.
    EXPECT_EQ(findType(referenceLookup2("AOE")), &DesignTypes::gAOE.value);
}
