#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivRTTI/Schema/TypeRegistration.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kiv::RTTI;

namespace {

uint32_t nameHash(const std::string& name)
{
    return Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x12345678u);
}

// Records are static data in the engine; here fresh ones come from the heap
// and stay reachable through the registration list.
TypeInfo* newRecord()
{
    return new TypeInfo();
}

// Position of `record` in the registration list, or -1.
int listPosition(const TypeInfo* record)
{
    int position = 0;
    for (const TypeInfo* t = firstType(); t; t = t->next, ++position)
        if (t == record)
            return position;
    return -1;
}

const TypeInfo* firstWithHash(uint32_t hash)
{
    for (const TypeInfo* t = firstType(); t; t = t->next)
        if (t->nameHash == hash)
            return t;
    return nullptr;
}

// A struct type registered once per process the way schemas register theirs.
struct Probe {
    StructType type;
    TypeField fields[2];
    uint32_t fieldCount;
};

const Probe& probe()
{
    static Probe p = [] {
        Probe made{};
        made.fields[0] = {0, 0, 0, &gTypeFloat};
        made.fields[1] = {0, 8, 0, &gTypeCharPointer};
        made.fieldCount = 2;
        return made;
    }();
    static const bool registered =
        (registerStructType(p.type, "SchemaProbeRecord", 16, 8, p.fields, &p.fieldCount), true);
    (void)registered;
    return p;
}

} // namespace

TEST(Schema, RegisterPacksTheWord)
{
    struct Case {
        uint32_t kind;
        uint32_t size;
        uint32_t alignment;
        uint32_t word;
    };
    const Case cases[] = {
        {kTypeStruct, 360, 8, 0x100b41u},
        {kTypePointer, 8, 8, 0x100043u},
        {kTypeEnum, 4, 4, 0x80022u},
        {kTypePrimitive, 1, 1, 0x20008u},
        {kTypeStruct, 16383, 15, 0x1ffff9u},
        {kTypeStruct | 8u, 4, 4, 0x80021u}, // the kind keeps three bits
    };
    for (const Case& c : cases) {
        TypeInfo* record = newRecord();
        record->word = 0xffffffffu;
        record->next = record;
        EXPECT_EQ(registerType(record, c.kind, "SchemaPacked", c.size, c.alignment), record);
        EXPECT_EQ(record->word, c.word) << "size " << c.size;
        EXPECT_EQ(record->next, nullptr);
        EXPECT_EQ(record->kind(), c.kind & 7u);
        EXPECT_EQ(record->size(), c.size);
        EXPECT_EQ(record->alignment(), c.alignment);
        EXPECT_EQ(record->subKind(), 0u);
    }
}

TEST(Schema, OversizedLayoutIsReported)
{
    Kiv::Testing::LogCapture capture;
    TypeInfo* record = newRecord();
    registerType(record, kTypeStruct, "SchemaTooBig", 16384, 8);
    EXPECT_EQ(record->size(), 0u);
    EXPECT_TRUE(capture.contains("SchemaTooBig"));
    capture.clear();
    registerType(newRecord(), kTypeStruct, "SchemaAligned16", 16, 16);
    EXPECT_TRUE(capture.contains("SchemaAligned16"));
}

TEST(Schema, RegistrationAppendsAtTheTail)
{
    TypeInfo* first = newRecord();
    TypeInfo* second = newRecord();
    registerType(first, kTypeStruct, "SchemaTailOne", 4, 4);
    registerType(second, kTypeStruct, "SchemaTailTwo", 4, 4);
    ASSERT_GE(listPosition(first), 0);
    EXPECT_EQ(listPosition(second), listPosition(first) + 1);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
}

TEST(Schema, DetailAndCountAreLeftToTheCaller)
{
    static const uint32_t count = 3;
    TypeInfo* record = newRecord();
    record->detail = &count;
    record->count = &count;
    registerType(record, kTypeStruct, "SchemaKeepsDetail", 4, 4);
    EXPECT_EQ(record->detail, &count);
    EXPECT_EQ(record->count, &count);
}

TEST(Schema, NamesHashWithLookup2)
{
    TypeInfo* vector = newRecord();
    registerType(vector, kTypeStruct, "Vector2", 8, 4);
    EXPECT_EQ(vector->nameHash, 0xf67b60f2u);

    TypeInfo* empty = newRecord();
    registerType(empty, kTypeEnum, "", 4, 4);
    EXPECT_EQ(empty->nameHash, 0x3df641a9u);
    EXPECT_EQ(empty->nameHash, kEmptyNameHash);

    TypeInfo* unnamed = newRecord();
    registerType(unnamed, kTypeEnum, nullptr, 4, 4);
    EXPECT_EQ(unnamed->nameHash, kEmptyNameHash);
}

TEST(Schema, FindReturnsTheFirstRecordWithTheHash)
{
    TypeInfo* twinA = newRecord();
    TypeInfo* twinB = newRecord();
    registerType(twinA, kTypeStruct, "SchemaTwin", 4, 4);
    registerType(twinB, kTypeStruct, "SchemaTwin", 8, 4);
    EXPECT_GE(listPosition(twinB), 0);
    EXPECT_EQ(findType(nameHash("SchemaTwin")), firstWithHash(nameHash("SchemaTwin")));
    EXPECT_LT(listPosition(findType(nameHash("SchemaTwin"))), listPosition(twinB));

    // "Vector2" twins: whichever was registered first answers.
    TypeInfo* vector = newRecord();
    registerType(vector, kTypeStruct, "Vector2", 8, 4);
    const TypeInfo* found = findType(0xf67b60f2u);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, firstWithHash(0xf67b60f2u));
    EXPECT_LE(listPosition(found), listPosition(vector));

    // Empty-named records all share one hash; the earliest one answers.
    EXPECT_EQ(findType(kEmptyNameHash), firstWithHash(kEmptyNameHash));
}

TEST(Schema, FindOfAnUnknownHashIsNull)
{
    uint32_t hash = nameHash("SchemaNeverRegistered");
    ASSERT_EQ(firstWithHash(hash), nullptr);
    EXPECT_EQ(findType(hash), nullptr);
}

TEST(Schema, StructTypeRegistersThreeRecordsInOrder)
{
    const Probe& p = probe();
    const TypeInfo& value = p.type.value;
    const TypeInfo& pointer = p.type.pointer;
    const TypeInfo& list = p.type.list;

    EXPECT_EQ(value.word, (kTypeStruct | 16u << 3 | 8u << 17));
    EXPECT_EQ(value.fields(), p.fields);
    EXPECT_EQ(value.entryCount(), 2u);
    EXPECT_EQ(value.pointee(), nullptr);

    EXPECT_EQ(pointer.word, 0x100043u);
    EXPECT_EQ(pointer.pointee(), &value);
    EXPECT_EQ(pointer.count, nullptr);
    EXPECT_EQ(list.word, 0x100043u);
    EXPECT_EQ(list.pointee(), &pointer);

    EXPECT_EQ(findType(nameHash("SchemaProbeRecord")), &value);
    EXPECT_EQ(findType(nameHash("SchemaProbeRecord*")), &pointer);
    EXPECT_EQ(findType(nameHash("SchemaProbeRecord**")), &list);

    int position = listPosition(&value);
    ASSERT_GE(position, 0);
    EXPECT_EQ(listPosition(&pointer), position + 1);
    EXPECT_EQ(listPosition(&list), position + 2);
}

TEST(Schema, AsPointerTellsPointersApart)
{
    const Probe& p = probe();
    EXPECT_EQ(TypeInfo::asPointer(&p.type.list), &p.type.list);
    EXPECT_EQ(TypeInfo::asPointer(&p.type.pointer), &p.type.pointer);
    EXPECT_EQ(TypeInfo::asPointer(&p.type.value), nullptr);
    EXPECT_EQ(TypeInfo::asPointer(&gTypeFloat), nullptr);
    EXPECT_EQ(TypeInfo::asPointer(nullptr), nullptr);

    // A list type is a pointer whose pointee is a pointer; its innermost
    // record is the struct.
    const TypeInfo* outer = TypeInfo::asPointer(&p.type.list);
    ASSERT_NE(outer, nullptr);
    const TypeInfo* inner = TypeInfo::asPointer(outer->pointee());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->pointee(), &p.type.value);
    EXPECT_EQ(TypeInfo::asPointer(p.type.pointer.pointee()), nullptr);
}

TEST(Schema, PrimitiveRecords)
{
    struct Case {
        const TypeInfo* record;
        uint32_t subKind;
        uint32_t size;
    };
    const Case cases[] = {
        {&gTypeChar, kPrimitiveChar, 1},
        {&gTypeSignedChar, kPrimitiveChar, 1},
        {&gTypeUnsignedChar, kPrimitiveUnsignedChar, 1},
        {&gTypeShort, kPrimitiveShort, 2},
        {&gTypeUnsignedShort, kPrimitiveUnsignedShort, 2},
        {&gTypeInt, kPrimitiveInt, 4},
        {&gTypeUnsignedInt, kPrimitiveUnsignedInt, 4},
        {&gTypeFloat, kPrimitiveFloat, 4},
        {&gTypeDouble, kPrimitiveDouble, 8},
        {&gTypeBool, kPrimitiveBool, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-kind " << c.subKind);
        EXPECT_EQ(c.record->kind(), uint32_t(kTypePrimitive));
        EXPECT_EQ(c.record->subKind(), c.subKind);
        EXPECT_EQ(c.record->size(), c.size);
        EXPECT_EQ(c.record->alignment(), c.size);
        EXPECT_EQ(c.record->nameHash, kEmptyNameHash);
        EXPECT_EQ(c.record->detail, nullptr);
        EXPECT_GE(listPosition(c.record), 0);
    }
    EXPECT_EQ(gTypeFloat.word, (6u << 21) | (4u << 17) | (4u << 3));
}

TEST(Schema, CharPointerIsTheTextType)
{
    EXPECT_EQ(gTypeCharPointer.word, 0x100043u);
    EXPECT_EQ(gTypeCharPointer.pointee(), &gTypeChar);
    EXPECT_EQ(gTypeCharPointer.nameHash, nameHash("char*"));
    EXPECT_EQ(findType(nameHash("char*")), &gTypeCharPointer);
    // Text is a single pointer, not a list.
    EXPECT_EQ(TypeInfo::asPointer(gTypeCharPointer.pointee()), nullptr);
}

TEST(Schema, PrimitivesRegisterOnlyOnce)
{
    int position = listPosition(&gTypeCharPointer);
    registerPrimitiveTypes();
    EXPECT_EQ(listPosition(&gTypeCharPointer), position);
}

TEST(Schema, EnumerationRecords)
{
    static const EnumEntry values[] = {{0, 0}, {0, 1}, {0, 2}};
    static const uint32_t count = 3;
    TypeInfo* record = newRecord();
    registerEnumType(*record, values, &count);
    EXPECT_EQ(record->word, 0x80022u);
    EXPECT_EQ(record->nameHash, kEmptyNameHash);
    EXPECT_EQ(record->enumEntries(), values);
    EXPECT_EQ(record->entryCount(), 3u);
    EXPECT_EQ(record->fields(), nullptr);
}

TEST(Schema, OverlongStructNameIsReported)
{
    Kiv::Testing::LogCapture capture;
    std::string name(300, 'N');
    auto* type = new StructType();
    registerStructType(*type, name.c_str(), 4, 4, nullptr, nullptr);
    EXPECT_TRUE(capture.contains("too long"));
    EXPECT_EQ(type->value.nameHash, nameHash(name));
    EXPECT_EQ(type->list.pointee(), &type->pointer);
}
