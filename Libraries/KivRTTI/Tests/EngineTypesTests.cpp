/*
 * Checks the engine record descriptors against two hand-written tables, one of records and one of
 * enumerations. A row's field text is split into offsets and type names, each name is resolved to
 * the address of a descriptor, and the result is compared with the fields that the descriptor
 * reports. The same tables yield the order in which the descriptors should follow each other in
 * the registered list. The other tests cover name hashes, pointer levels, repeated registration
 * and reading a list out of raw memory. The types have to be registered before the first test
 * runs, as the one registerEngineTypes call here is a repeat.
 */
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::RTTI;
using namespace Kiv::RTTI::Engine;

namespace {

// The engine's record types as the data format documents them, in
// registration order: size, alignment, then "offset type" per field, where a
// type is u32, i32, f32, bool, text, a record type embedded by value, "list of"
// a record type, or an enumeration.
struct RecordRow {
    // One StructType holds three descriptors: the value, a pointer to it, and the list, which is a
    // pointer to that pointer. The row keeps a reference because the tests compare descriptor
    // addresses.
    const StructType& type;
    const char* name;
    uint32_t size;
    uint32_t alignment;
    // Padding is not written down, so "0 text; 8 bool; 12 i32" leaves bytes 9 to 11 unnamed.
    const char* fields;
};

// Row order is part of the test: expectedOrder reads the rows from top to bottom, so a new record
// has to go where it is registered. The name is also hashed and looked up, and other rows refer to
// it in their field texts.
const RecordRow kRecords[] = {
    {gAbilityFloatVariable, "AbilityFloatVariable", 8, 4, "0 u32; 4 f32"},
    {gAbilityStringVariable, "AbilityStringVariable", 16, 8, "0 u32; 8 text"},
    {gAbilityTargetAffiliation, "AbilityTargetAffiliation", 3, 1, "0 bool; 1 bool; 2 bool"},
    {gAlternateAnimation, "AlternateAnimation", 24, 8, "0 text; 8 f32; 12 f32; 16 f32; 20 bool"},
    {gAnimGraphParam, "AnimGraphParam", 16, 8, "0 text; 8 f32"},
    {gAnimRandomFiles, "AnimRandomFiles", 24, 8, "0 text; 8 f32; 12 f32; 16 f32; 20 f32"},
    {gAnimTransition, "AnimTransition", 24, 8, "0 text; 8 text; 16 f32; 20 f32"},
    {gColor, "Color", 16, 4, "0 f32; 4 f32; 8 f32; 12 f32"},
    {gFloat, "Float", 4, 4, "0 f32"},
    {gFloatEntry, "FloatEntry", 4, 4, "0 f32"},
    {gHashEntry, "HashEntry", 4, 4, "0 u32"},
    {gNavAgent, "NavAgent", 48, 8,
     "0 text; 8 f32; 12 f32; 16 f32; 20 f32; 24 bool; 25 bool; 26 bool; 28 f32; 32 f32; 36 f32; "
     "40 f32; 44 f32"},
    {gNavMesh, "NavMesh", 16, 8, "0 text; 8 text"},
    {gPreloadAsset, "PreloadAsset", 8, 8, "0 text"},
    {gRingIndicator, "RingIndicator", 24, 8, "0 text; 8 text; 16 f32; 20 f32"},
    {gScalingVar, "ScalingVar", 8, 4, "0 f32; 4 f32"},
    {gShaderParam, "ShaderParam", 4, 4, "0 f32"},
    {gShadowingSettings, "ShadowingSettings", 1, 1, "0 bool"},
    {gSoundBank, "SoundBank", 8, 8, "0 text"},
    {gStringEntry, "StringEntry", 8, 8, "0 text"},
    {gVector2, "Vector2", 8, 4, "0 f32; 4 f32"},
    {gVector3, "Vector3", 12, 4, "0 f32; 4 f32; 8 f32"},
    {gAbilityCharge, "AbilityCharge", 40, 8,
     "0 text; 8 f32; 12 f32; 16 f32; 20 f32; 24 f32; 28 bool; 29 bool; 30 bool; 32 DataEnum17"},
    {gAbilityVariables, "AbilityVariables", 16, 8, "0 list of AbilityStringVariable; 8 list of AbilityFloatVariable"},
    {gAnimClip, "AnimClip", 64, 8,
     "0 text; 8 bool; 12 i32; 16 i32; 24 text; 32 f32; 36 f32; 40 f32; 44 f32; "
     "48 list of AnimRandomFiles; 56 f32"},
    {gBrush, "Brush", 16, 8, "0 text; 8 list of Vector2"},
    {gBuff, "Buff", 40, 8,
     "0 text; 8 DataEnum07; 12 i32; 16 bool; 17 bool; 20 i32; 24 i32; 28 bool; 32 DataEnum06; 36 bool"},
    {gCameraBounds, "CameraBounds", 8, 8, "0 list of Vector3"},
    {gCameraSettings, "CameraSettings", 68, 4,
     "0 f32; 4 f32; 8 f32; 12 Vector3; 24 Vector2; 32 Vector2; 40 Vector2; 48 Vector2; 56 f32; 60 f32; "
     "64 f32"},
    {gFogOfWarOccluder, "FogOfWarOccluder", 8, 8, "0 list of Vector2"},
    {gGlarePlacement, "GlarePlacement", 72, 8,
     "0 Vector3; 16 text; 24 text; 32 Color; 48 f32; 52 f32; 56 f32; 60 bool; 64 DataEnum12"},
    {gLocalizedAsset, "LocalizedAsset", 16, 8, "0 text; 8 list of StringEntry"},
    {gModalSelector, "ModalSelector", 96, 8,
     "0 bool; 1 bool; 4 f32; 8 bool; 12 f32; 16 text; 24 bool; 25 bool; 32 text; 40 text; "
     "48 RingIndicator; 72 DataEnum14; 76 f32; 80 f32; 84 f32; 88 bool; 89 bool; 92 f32"},
    {gNamedAnimation, "NamedAnimation", 40, 8,
     "0 text; 8 text; 16 f32; 20 f32; 24 f32; 28 bool; 32 list of AlternateAnimation"},
    {gPostEffectsSettings, "PostEffectsSettings", 80, 8,
     "0 text; 8 Color; 24 DataEnum05; 32 text; 40 bool; 44 Color; 60 f32; 64 Color"},
    {gPreloadGroup, "PreloadGroup", 40, 8,
     "0 text; 8 list of PreloadAsset; 16 list of PreloadAsset; 24 list of PreloadAsset; "
     "32 list of PreloadAsset"},
    {gShaderParams, "ShaderParams", 16, 8, "0 text; 8 list of ShaderParam"},
    {gShotCollisionVolume, "ShotCollisionVolume", 32, 8, "0 text; 8 list of Vector2; 16 Vector2; 24 f32"},
    {gSoundPlacement, "SoundPlacement", 48, 8,
     "0 Vector3; 12 DataEnum19; 16 text; 24 text; 32 f32; 36 f32; 40 f32; 44 bool"},
    {gSoundReverbPlacement, "SoundReverbPlacement", 24, 4, "0 Vector3; 12 f32; 16 f32; 20 DataEnum16"},
    {gStaticLensFlare, "StaticLensFlare", 24, 8, "0 text; 8 Vector3"},
    {gTransform, "Transform", 36, 4, "0 Vector3; 12 Vector3; 24 Vector3"},
    {gTriggerVolume, "TriggerVolume", 32, 8, "0 text; 8 list of Vector2; 16 Vector2; 24 f32"},
    {gVisibilityVolume, "VisibilityVolume", 32, 8, "0 text; 8 list of Vector2; 16 Vector2; 24 f32"},
    {gAbility, "Ability", 272, 8,
     "0 text; 8 text; 16 text; 24 text; 32 text; 40 text; 48 text; 56 text; 64 AbilityCharge; "
     "104 text; 112 text; 120 f32; 124 i32; 128 f32; 132 f32; 136 f32; 140 bool; 141 bool; 142 bool; "
     "143 bool; 144 bool; 148 ScalingVar; 156 DataEnum03; 160 AbilityVariables; 176 AbilityVariables; "
     "192 bool; 196 f32; 200 DataEnum15; 204 f32; 208 f32; 212 f32; 216 bool; 217 bool; 220 f32; "
     "224 AbilityTargetAffiliation; 228 DataEnum01; 232 DataEnum04; 236 f32; 240 f32; 244 f32; "
     "248 bool; 249 bool; 256 text; 264 text"},
    {gAnimGraphTuning, "AnimGraphTuning", 16, 8, "0 list of AnimGraphParam; 8 list of AnimClip"},
    {gAnimSet, "AnimSet", 16, 8, "0 list of NamedAnimation; 8 list of AnimTransition"},
    {gBuffSet, "BuffSet", 8, 8, "0 list of Buff"},
    {gCollider, "Collider", 56, 8, "0 Transform; 40 text; 48 DataEnum10"},
    {gFogOfWarSettings, "FogOfWarSettings", 56, 8,
     "0 bool; 4 Vector2; 12 Vector2; 20 Color; 36 f32; 40 f32; 44 i32; 48 list of FogOfWarOccluder"},
    {gLightPlacement, "LightPlacement", 192, 8,
     "0 Transform; 36 Color; 52 Color; 68 f32; 72 bool; 73 bool; 76 f32; 80 DataEnum13; 84 f32; "
     "88 f32; 92 f32; 96 f32; 100 f32; 104 bool; 108 i32; 112 f32; 116 f32; 120 Color; 136 Color; "
     "152 Color; 168 text; 176 i32; 180 i32; 184 f32"},
    {gLocator, "Locator", 88, 8, "0 text; 8 text; 16 text; 24 text; 32 text; 40 text; 48 Transform; 84 bool"},
    {gMeshPlacement, "MeshPlacement", 88, 8,
     "0 Transform; 40 text; 48 text; 56 text; 64 DataEnum18; 68 bool; 72 text; 80 u32; 84 bool; "
     "85 bool"},
    {gNamedBone, "NamedBone", 60, 4, "0 u32; 4 u32; 8 Vector3; 20 bool; 24 Transform"},
    {gPFXPlacement, "PFXPlacement", 64, 8, "0 Transform; 40 text; 48 bool; 52 u32; 56 DataEnum18"},
    {gSoundList, "SoundList", 16, 8, "0 list of StringEntry; 8 list of LocalizedAsset"},
    {gAbilitySet, "AbilitySet", 8, 8, "0 list of Ability"},
    {gActorRep, "ActorRep", 80, 8,
     "0 text; 8 text; 16 list of NamedBone; 24 text; 32 list of ShaderParams; 40 bool; 48 AnimSet; "
     "64 f32; 72 SoundBank"},
    {gLightingSettings, "LightingSettings", 32, 8,
     "0 list of LightPlacement; 8 text; 16 list of StaticLensFlare; 24 f32"},
    {gLevelRep, "LevelRep", 344, 8,
     "0 CameraSettings; 72 CameraBounds; 80 LightingSettings; 112 ShadowingSettings; "
     "120 FogOfWarSettings; 176 PostEffectsSettings; 256 list of MeshPlacement; "
     "264 list of MeshPlacement; 272 list of MeshPlacement; 280 list of MeshPlacement; "
     "288 list of PFXPlacement; 296 list of PFXPlacement; 304 list of PFXPlacement; "
     "312 list of GlarePlacement; 320 list of SoundBank; 328 list of SoundPlacement; "
     "336 list of SoundReverbPlacement"},
    {gSimpleActor, "SimpleActor", 152, 8, "0 f32; 8 ActorRep; 88 list of Locator; 96 NavAgent; 144 AbilitySet"},
    {gSimpleLevel, "SimpleLevel", 360, 8, "0 text; 8 LevelRep; 352 list of NavMesh"},
};

// The enumerations: value count and the type they are registered after.
struct EnumRow {
    const TypeInfo& type;
    uint32_t values;
    // Name of a record or of another enumeration. For a record it means after all three of its
    // descriptors. Enumerations can follow one another: DataEnum03 names DataEnum02, which names
    // AnimTransition.
    const char* after;
};

// An enumeration's name comes from its position, so row 0 is DataEnum01 and row 18 is DataEnum19.
// Inserting a row anywhere but at the end renames the rows behind it and breaks the field texts
// and "after" entries that use those names.
const EnumRow kEnums[] = {
    {gDataEnum01, 5, "AbilityTargetAffiliation"},
    {gDataEnum02, 9, "AnimTransition"},
    {gDataEnum03, 2, "DataEnum02"},
    {gDataEnum04, 5, "DataEnum03"},
    {gDataEnum05, 4, "DataEnum04"},
    {gDataEnum06, 4, "DataEnum05"},
    {gDataEnum07, 3, "DataEnum06"},
    {gDataEnum08, 6, "DataEnum07"},
    {gDataEnum09, 5, "DataEnum08"},
    {gDataEnum10, 6, "DataEnum09"},
    {gDataEnum11, 5, "FloatEntry"},
    {gDataEnum12, 2, "DataEnum11"},
    {gDataEnum13, 5, "HashEntry"},
    {gDataEnum14, 5, "DataEnum13"},
    {gDataEnum15, 4, "PreloadAsset"},
    {gDataEnum16, 24, "DataEnum15"},
    {gDataEnum17, 4, "RingIndicator"},
    {gDataEnum18, 16, "ShadowingSettings"},
    {gDataEnum19, 2, "SoundBank"},
};

// Hashes the characters without the terminating null. The seed has to match the one behind the
// registered hashes, otherwise the lookups by name in these tests find nothing.
uint32_t nameHash(const std::string& name)
{
    return Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x12345678u);
}

// Goes by the address of the descriptor, because the hash cannot identify an enumeration: the
// Enumerations test expects the same nameHash in all of them.
std::string enumName(const TypeInfo& type)
{
    for (size_t i = 0; i < std::size(kEnums); ++i)
        if (&kEnums[i].type == &type) {
            // "DataEnum" and two digits take ten characters plus the terminator, so 16 bytes are
            // enough.
            char name[16];
            std::snprintf(name, sizeof name, "DataEnum%02zu", i + 1);
            return name;
        }
    return "";
}

// The record a field type of the table stands for, or null.
const TypeInfo* resolve(const std::string& type)
{
    if (type == "u32")
        return &gTypeUnsignedInt;
    if (type == "i32")
        return &gTypeInt;
    if (type == "f32")
        return &gTypeFloat;
    if (type == "bool")
        return &gTypeBool;
    if (type == "text")
        return &gTypeCharPointer;
    for (const EnumRow& row : kEnums)
        if (enumName(row.type) == type)
            return &row.type;
    // The prefix is eight characters long, so "list of Vector2" leaves "Vector2", while a type
    // without the prefix stays whole. Comparing element with type afterwards tells the cases
    // apart: equal means embedded by value, different means the list descriptor.
    std::string element = type.rfind("list of ", 0) == 0 ? type.substr(8) : type;
    for (const RecordRow& row : kRecords)
        if (element == row.name)
            return element == type ? &row.type.value : &row.type.list;
    // RecordLayouts reports a null as an error in the table, not as a wrong descriptor.
    return nullptr;
}

struct ExpectedField {
    uint32_t offset;
    std::string type;
};

// Splits the text first at the semicolons, then each item into its number and the rest. "0 text; 8
// list of Vector2" becomes {0, "text"} and {8, "list of Vector2"}.
std::vector<ExpectedField> parseFields(const char* text)
{
    std::vector<ExpectedField> fields;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ';')) {
        std::stringstream parts(item);
        ExpectedField field;
        // Reading a number skips leading blanks, which takes care of the space after a semicolon.
        parts >> field.offset;
        // The blanks behind the offset are dropped, then the rest of the item is taken whole.
        // Reading the type with >> would stop at the first space and turn "list of Vector2" into
        // "list".
        std::getline(parts >> std::ws, field.type);
        fields.push_back(field);
    }
    return fields;
}

// Every engine record in registration order, as the schema lays it out.
std::vector<const TypeInfo*> expectedOrder()
{
    std::vector<const TypeInfo*> order;
    // A lambda held in an auto variable cannot refer to itself in its own initialiser, so it is
    // passed in as self. The recursion follows chains of enumerations: AnimTransition places
    // DataEnum02, whose name then places DataEnum03, and so on up to DataEnum10. A chain that led
    // back to itself would never end.
    auto placeEnumsAfter = [&](auto&& self, const std::string& name) -> void {
        for (const EnumRow& row : kEnums)
            if (name == row.after) {
                order.push_back(&row.type);
                self(self, enumName(row.type));
            }
    };
    for (const RecordRow& row : kRecords) {
        // A record's three descriptors stay together in this order; enumerations come after the
        // list descriptor, never between them.
        order.push_back(&row.type.value);
        order.push_back(&row.type.pointer);
        order.push_back(&row.type.list);
        placeEnumsAfter(placeEnumsAfter, row.name);
    }
    return order;
}

// Registration order is lost here, so the set serves for counting and for membership tests.
std::set<const TypeInfo*> engineRecords()
{
    std::vector<const TypeInfo*> order = expectedOrder();
    return {order.begin(), order.end()};
}

} // namespace

TEST(EngineTypes, CountsMatchTheSchema)
{
    EXPECT_EQ(std::size(kRecords), size_t(kEngineRecordTypeCount));
    EXPECT_EQ(std::size(kEnums), size_t(kEngineEnumCount));
    // 62 records with three descriptors each make 186, and 19 enumerations bring it to 205. The
    // set drops duplicates, and an enumeration whose "after" entry matches nothing is not placed,
    // so either mistake in the tables lowers the count.
    EXPECT_EQ(engineRecords().size(), 205u);
}

// An EXPECT failure lets the loops go on, but a failed ASSERT leaves the whole test, so the rows
// behind it are not checked in that run.
TEST(EngineTypes, RecordLayouts)
{
    for (const RecordRow& row : kRecords) {
        SCOPED_TRACE(row.name);
        const TypeInfo& record = row.type.value;
        EXPECT_EQ(record.kind(), uint32_t(kTypeStruct));
        EXPECT_EQ(record.size(), row.size);
        EXPECT_EQ(record.alignment(), row.alignment);
        EXPECT_EQ(record.subKind(), 0u);
        std::vector<ExpectedField> expected = parseFields(row.fields);
        // The counts must agree first, because the loop below indexes the descriptor's fields by
        // the length of the expected list.
        ASSERT_EQ(record.entryCount(), expected.size());
        const TypeField* fields = record.fields();
        ASSERT_NE(fields, nullptr);
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "field " << i << " (" << expected[i].type << ")");
            EXPECT_EQ(fields[i].reserved, 0u);
            EXPECT_EQ(fields[i].reserved2, 0u);
            EXPECT_EQ(fields[i].offset, expected[i].offset);
            const TypeInfo* type = resolve(expected[i].type);
            ASSERT_NE(type, nullptr) << "unknown type in the table";
            // Types are compared by address, so a different descriptor of the same size and
            // alignment, such as Float in place of f32, fails.
            EXPECT_EQ(fields[i].type, type);
        }
    }
}

// Each layout is the one a C compiler would give: fields aligned to their
// type and in order, alignment the largest field's, size rounded up to it.
TEST(EngineTypes, LayoutsFollowNaturalAlignment)
{
    for (const RecordRow& row : kRecords) {
        SCOPED_TRACE(row.name);
        const TypeInfo& record = row.type.value;
        uint32_t end = 0;
        uint32_t alignment = 1;
        for (uint32_t i = 0; i < record.entryCount(); ++i) {
            const TypeField& field = record.fields()[i];
            uint32_t fieldAlignment = field.type->alignment();
            EXPECT_EQ(field.offset % fieldAlignment, 0u) << "field " << i;
            // A field may start later than the previous one ends, since padding is allowed, but it
            // may not overlap it. The exact offsets are held by RecordLayouts.
            EXPECT_GE(field.offset, end) << "field " << i;
            end = field.offset + field.type->size();
            alignment = std::max(alignment, fieldAlignment);
        }
        EXPECT_EQ(record.alignment(), alignment);
        // Integer division rounds end up to a multiple of the alignment. AnimClip's last field is
        // an f32 at 56, so end is 60; with alignment 8 the sum is 67, and 67 / 8 * 8 gives 64.
        // Alignment 1 changes nothing: AbilityTargetAffiliation stays at 3.
        EXPECT_EQ(record.size(), (end + alignment - 1) / alignment * alignment);
    }
}

TEST(EngineTypes, NamedLayoutFacts)
{
    const TypeField* level = gSimpleLevel.value.fields();
    EXPECT_EQ(gSimpleLevel.value.size(), 360u);
    // LevelRep starts at 8 and is 344 bytes long, so the list behind it starts at 352, and its
    // 8-byte pointer ends the record at 360.
    EXPECT_EQ(level[1].offset, 8u);
    EXPECT_EQ(level[1].type, &gLevelRep.value);
    EXPECT_EQ(level[2].offset, 352u);
    EXPECT_EQ(level[2].type, &gNavMesh.list);

    const TypeField* rep = gLevelRep.value.fields();
    EXPECT_EQ(gLevelRep.value.size(), 344u);
    // ShadowingSettings is a single byte at 112, yet the next field starts at 120, because
    // FogOfWarSettings contains a pointer and needs 8-byte alignment.
    EXPECT_EQ(rep[3].offset, 112u);
    EXPECT_EQ(rep[3].type, &gShadowingSettings.value);
    EXPECT_EQ(rep[4].offset, 120u);
    EXPECT_EQ(rep[4].type, &gFogOfWarSettings.value);
    EXPECT_EQ(gShadowingSettings.value.size(), 1u);
    EXPECT_EQ(gShadowingSettings.value.alignment(), 1u);

    EXPECT_EQ(gTransform.value.size(), 36u);
    EXPECT_EQ(gTransform.value.alignment(), 4u);
    // Transform fills 36 bytes at alignment 4. The text pointer behind it must start at a multiple
    // of 8, so it moves to 40 and bytes 36 to 39 are padding.
    EXPECT_EQ(gCollider.value.fields()[1].offset, 40u);
    EXPECT_EQ(gCollider.value.fields()[1].type, &gTypeCharPointer);

    EXPECT_EQ(gSimpleActor.value.size(), 152u);
    EXPECT_EQ(gSimpleLevel.value.word, 0x100b41u);
}

TEST(EngineTypes, NamesAndPointerTypes)
{
    for (const RecordRow& row : kRecords) {
        SCOPED_TRACE(row.name);
        std::string name = row.name;
        // The hashed names follow C notation: "Vector2" for the value, "Vector2*" for the pointer
        // and "Vector2**" for the list.
        EXPECT_EQ(row.type.value.nameHash, nameHash(name));
        EXPECT_EQ(row.type.pointer.nameHash, nameHash(name + "*"));
        EXPECT_EQ(row.type.list.nameHash, nameHash(name + "**"));
        EXPECT_EQ(findType(nameHash(name)), &row.type.value);
        EXPECT_EQ(findType(nameHash(name + "*")), &row.type.pointer);
        EXPECT_EQ(findType(nameHash(name + "**")), &row.type.list);
        EXPECT_EQ(row.type.pointer.word, 0x100043u);
        EXPECT_EQ(row.type.list.word, 0x100043u);
        // From the list it takes two pointee steps to reach the value, list to pointer and pointer
        // to value. ListFieldWalk depends on this chain.
        EXPECT_EQ(row.type.pointer.pointee(), &row.type.value);
        EXPECT_EQ(row.type.list.pointee(), &row.type.pointer);
    }
    // The literal does not pass through the nameHash helper, so this lookup holds the registry to
    // a fixed number.
    EXPECT_EQ(findType(0xf67b60f2u), &gVector2.value);
}

TEST(EngineTypes, Enumerations)
{
    for (const EnumRow& row : kEnums) {
        SCOPED_TRACE(enumName(row.type));
        EXPECT_EQ(row.type.word, 0x80022u);
        // With one hash shared by all enumerations, findType cannot tell them apart; a field has
        // to refer to its enumeration by address.
        EXPECT_EQ(row.type.nameHash, 0x3df641a9u);
        // Guards the loop below, which reads as many entries as the table states.
        ASSERT_EQ(row.type.entryCount(), row.values);
        for (uint32_t i = 0; i < row.values; ++i) {
            EXPECT_EQ(row.type.enumEntries()[i].reserved, 0u);
            // Values run from 0 without gaps, so DataEnum16 with its 24 entries holds 0 to 23.
            EXPECT_EQ(row.type.enumEntries()[i].value, i);
        }
    }
}

TEST(EngineTypes, RegistrationOrder)
{
    std::set<const TypeInfo*> engine = engineRecords();
    std::vector<const TypeInfo*> registered;
    // Types that are not the engine's are skipped, so this pass checks relative order and would
    // accept a foreign type in between. The second pass does not.
    for (const TypeInfo* t = firstType(); t; t = t->next)
        if (engine.count(t))
            registered.push_back(t);
    std::vector<const TypeInfo*> expected = expectedOrder();
    ASSERT_EQ(registered.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(registered[i], expected[i]) << "position " << i;

    // The engine's records form one unbroken run of the list.
    const TypeInfo* t = firstType();
    // Passes over whatever was registered before the first engine record. If that record is not in
    // the list, t ends as null and the first ASSERT below fails.
    while (t && t != expected.front())
        t = t->next;
    for (const TypeInfo* record : expected) {
        // The expected pointers are not null, so a list that ends early stops the test here,
        // before t->next is read through a null pointer.
        ASSERT_EQ(t, record);
        t = t->next;
    }
}

TEST(EngineTypes, RegisteringAgainChangesNothing)
{
    // This descriptor ends the engine's run, since no enumeration is placed after SimpleLevel. Its
    // link is where anything added directly behind the run would show.
    const TypeInfo* after = gSimpleLevel.list.next;
    registerEngineTypes();
    EXPECT_EQ(gSimpleLevel.list.next, after);
    EXPECT_EQ(findType(nameHash("AbilityFloatVariable")), &gAbilityFloatVariable.value);
}

// A consumer walks a list field through the records: the field's type is a
// pointer to a pointer, and the list ends at the first null pointer.
TEST(EngineTypes, ListFieldWalk)
{
    struct Case {
        const char* what;
        int records; // -1: the field itself is null
    };
    const Case cases[] = {{"null list", -1}, {"only the terminator", 0}, {"three records", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffers have the sizes that kRecords gives for one SimpleLevel and three NavMesh
        // records, 360 and 16 bytes, and must change with them. Both records ask for 8-byte
        // alignment.
        alignas(8) unsigned char level[360] = {};
        alignas(8) unsigned char meshes[3][16] = {};
        // Three entries and the null that ends the list. The second case overwrites the first
        // entry with null, so the walk has to stop without reaching the other two.
        void* list[4] = {meshes[0], meshes[1], meshes[2], nullptr};
        if (c.records == 0)
            list[0] = nullptr;
        void** stored = c.records < 0 ? nullptr : list;

        const TypeField& field = gSimpleLevel.value.fields()[2];
        // Writes the address of the list, not its entries, into bytes 352 to 359 of the record.
        // Copying bytes avoids accessing the char buffer as if it were a pointer object.
        std::memcpy(level + field.offset, &stored, sizeof stored);

        // The field's type is peeled twice, list and then pointer, before the record type appears.
        // Each result is checked before pointee is called on it.
        const TypeInfo* outer = TypeInfo::asPointer(field.type);
        ASSERT_NE(outer, nullptr);
        const TypeInfo* inner = TypeInfo::asPointer(outer->pointee());
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->pointee(), &gNavMesh.value);

        void** walk;
        std::memcpy(&walk, level + field.offset, sizeof walk);
        int seen = 0;
        // Testing walk first covers the null field, and testing *walk ends the list. EXPECT_EQ
        // evaluates its arguments once, so seen advances by one per entry.
        for (; walk && *walk; ++walk)
            EXPECT_EQ(*walk, meshes[seen++]);
        EXPECT_EQ(seen, c.records < 0 ? 0 : c.records);
    }
}
