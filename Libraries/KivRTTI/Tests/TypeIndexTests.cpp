// The name-hash index behind findType answers exactly what a walk of the
// registration list answers, before and after the index fills.
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivRTTI/Schema/TypeRegistration.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::RTTI;

namespace {

uint32_t nameHash(const std::string& name)
{
    return Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x12345678u);
}

const TypeInfo* walk(uint32_t hash)
{
    for (const TypeInfo* t = firstType(); t; t = t->next)
        if (t->nameHash == hash)
            return t;
    return nullptr;
}

void expectIndexAgreesWithWalk(uint32_t unknownProbes)
{
    for (const TypeInfo* t = firstType(); t; t = t->next)
        ASSERT_EQ(findType(t->nameHash), walk(t->nameHash));
    for (uint32_t i = 0; i < unknownProbes; ++i) {
        const uint32_t hash = nameHash("TypeIndexNever" + std::to_string(i));
        ASSERT_EQ(findType(hash), walk(hash)) << i;
    }
}

} // namespace

TEST(TypeIndex, AgreesWithTheListWalkAsTheIndexFills)
{
    expectIndexAgreesWithWalk(64);

    // A twin registered later never displaces the first record of its hash.
    auto* first = new StructType();
    auto* twin = new StructType();
    registerStructType(*first, "TypeIndexTwin", 4, 4, nullptr, nullptr);
    registerStructType(*twin, "TypeIndexTwin", 8, 4, nullptr, nullptr);
    EXPECT_EQ(findType(nameHash("TypeIndexTwin")), &first->value);
    EXPECT_EQ(findType(nameHash("TypeIndexTwin**")), &first->list);

    // Far more names than the index takes: the later ones are found by the
    // walk, the earlier ones still by the index, all with the same answers.
    constexpr int kNames = 1500; // three records each
    auto* filler = new StructType[kNames];
    for (int i = 0; i < kNames; ++i)
        registerStructType(filler[i], ("TypeIndexFill" + std::to_string(i)).c_str(), 4, 4, nullptr, nullptr);
    expectIndexAgreesWithWalk(64);
    EXPECT_EQ(findType(nameHash("TypeIndexFill1499*")), &filler[kNames - 1].pointer);
    EXPECT_EQ(findType(nameHash("TypeIndexFill0")), &filler[0].value);

    // After the fill, a twin of an early name still answers the first.
    auto* late = new StructType();
    registerStructType(*late, "TypeIndexTwin", 16, 8, nullptr, nullptr);
    EXPECT_EQ(findType(nameHash("TypeIndexTwin")), &first->value);
}
