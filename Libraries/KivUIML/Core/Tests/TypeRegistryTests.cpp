/*
 * Checks how markup names, reduced to hashes, lead to factories, style hooks, members and value
 * converters. Some tests use a registry of their own and so start empty, while those that go
 * through the global functions share the process registry, where entries from one test are still
 * present in the next. The lookups rest on sorted hash lists, so the search and the sort order are
 * tested as well.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "MarkupTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// These factories and hooks serve as distinct addresses: the tests compare the pointers the
// registry hands back and do not call them.
BaseElement* makeNothing(const FactoryEntry&, bool*) { return nullptr; }
BaseElement* makeOther(const FactoryEntry&, bool*) { return nullptr; }
bool attachHook(void*, BaseElement*) { return true; }
void detachHook(void*, const char*) {}
bool otherAttach(void*, BaseElement*) { return false; }

// Each stored hash must be found at its own index, and a hash that is not stored must give -1. The
// keys mix a dense low cluster with both ends of the 32-bit range, so a position estimated from
// the value alone is often far from the real one.
TEST(SortedHashSearch, FindsEveryKeyFromItsInterpolatedStart)
{
    std::mt19937 random(11);
    std::set<uint32_t> keys = {0u, 1u, 0xFFFFFFFFu, 0x80000000u};
    // A shift by 20 leaves 12 bits, so about a third of the keys fall below 4096.
    while (keys.size() < 300)
        keys.insert(uint32_t(random()) >> (random() % 3 == 0 ? 20 : 0)); // clustered low keys too
    const std::vector<uint32_t> hashes(keys.begin(), keys.end());
    for (size_t i = 0; i < hashes.size(); ++i)
        EXPECT_EQ(findSortedHash(hashes.data(), uint32_t(hashes.size()), hashes[i]), int32_t(i));
    for (uint32_t probe : {2u, 0xFFFFFFFEu, 0x7FFFFFFFu}) {
        // The random keys may include a probe, 2 above all, and then a miss would be the wrong
        // expectation.
        if (keys.count(probe))
            continue;
        EXPECT_EQ(findSortedHash(hashes.data(), uint32_t(hashes.size()), probe), -1) << probe;
    }
    EXPECT_EQ(findSortedHash(nullptr, 0, 5), -1);
    // With a single key the first and last hash are equal, so there is no span to interpolate
    // over; probes on, below and above the key cover that case.
    const uint32_t one = 5;
    EXPECT_EQ(findSortedHash(&one, 1, 5), 0);
    EXPECT_EQ(findSortedHash(&one, 1, 4), -1);
    EXPECT_EQ(findSortedHash(&one, 1, 0xFFFFFFFFu), -1);
}

TEST(TypeRegistry, TheFirstRegistrationOfATagWins)
{
    UIMLTypeRegistry registry;
    const R::ITypeInfo* move = R::typeOf<MarkupTest::TestMoveElement>();
    registry.registerElement(0, move, &makeNothing, &attachHook, &detachHook);
    EXPECT_EQ(registry.tagCount(), 0u) << "tag 0 registers nothing";
    registry.registerElement(30, move, &makeNothing, &attachHook, &detachHook);
    registry.registerElement(10, move, &makeNothing, nullptr, nullptr);
    // Tag 30 is taken already, so its factory, type and both hooks must stay those of the first
    // call.
    registry.registerElement(30, R::typeOf<MarkupTest::TestPlainElement>(), &makeOther, &otherAttach, nullptr);
    // Tag 30 was registered before 10, so this order shows that the list is sorted by hash and not
    // by arrival.
    EXPECT_EQ(registry.tagHashes(), (std::vector<uint32_t>{10, 30}));
    ASSERT_NE(registry.findFactory(30), nullptr);
    EXPECT_EQ(registry.findFactory(30)->mpFactory, &makeNothing);
    EXPECT_EQ(registry.findType(30), move);
    EXPECT_EQ(registry.styleReaderForTag(30), &attachHook);
    EXPECT_EQ(registry.styleRemoverForTag(30), &detachHook);
    EXPECT_EQ(registry.styleReaderForTag(10), nullptr);
    EXPECT_EQ(registry.findFactory(20), nullptr);
    EXPECT_EQ(registry.findFactoryForType(move), &makeNothing);
    // The only registration that named this type was the refused one for tag 30, so the type must
    // not have gained a factory from it.
    EXPECT_EQ(registry.findFactoryForType(R::typeOf<MarkupTest::TestPlainElement>()), nullptr);

    // A registration without a factory is completed by a later one.
    registry.registerElement(20, move, nullptr, nullptr, nullptr);
    // The tag is recorded but counts as not found until it has a factory, so a caller never gets
    // an entry with a null one here.
    EXPECT_EQ(registry.findFactory(20), nullptr);
    registry.registerElement(20, move, &makeOther, nullptr, nullptr);
    ASSERT_NE(registry.findFactory(20), nullptr);
    EXPECT_EQ(registry.findFactory(20)->mpFactory, &makeOther);
    EXPECT_EQ(registry.tagCount(), 3u);
}

TEST(TypeRegistry, MembersAreIndexedWithoutTheirLeadingM)
{
    UIMLTypeRegistry registry;
    const R::ITypeInfo* move = R::typeOf<MarkupTest::TestMoveElement>();
    registry.registerElement(Kiv::Base::hashFnv1a("TestMove"), move, &makeNothing, nullptr, nullptr);
    // The index key is the hash of the name without its m, while the accessor found still carries
    // the full member name.
    const R::PropertyAccessor* duration = registry.findProperty(move, Kiv::Base::hashFnv1a("Duration"));
    ASSERT_NE(duration, nullptr);
    EXPECT_STREQ(duration->mName, "mDuration");
    EXPECT_EQ(registry.findProperty(move, Kiv::Base::hashFnv1a("mDuration")), nullptr);
    // This type was not registered with the local registry, so it has no members to look up there.
    EXPECT_EQ(registry.findProperty(R::typeOf<MarkupTest::TestPlainElement>(), Kiv::Base::hashFnv1a("Count")), nullptr);
}

TEST(TypeRegistry, TheGlobalCallsFillTheProcessRegistry)
{
    // The second call must change nothing: the tag is counted once at the end.
    MarkupTest::registerTestTypes();
    MarkupTest::registerTestTypes();
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const FactoryEntry* entry = registry.findFactory(MarkupTest::kTestMoveTag);
    ASSERT_NE(entry, nullptr);
    bool created = false;
    // The factory receives its own registry entry and reports through the flag that it made an
    // element, which the test then owns and deletes.
    BaseElement* element = entry->mpFactory(*entry, &created);
    EXPECT_TRUE(created);
    ASSERT_NE(dynamic_cast<MarkupTest::TestMoveElement*>(element), nullptr);
    EXPECT_FLOAT_EQ(static_cast<MarkupTest::TestMoveElement*>(element)->mX, -1.0f) << "constructed after zeroing";
    delete element;
    EXPECT_TRUE(std::is_sorted(registry.tagHashes().begin(), registry.tagHashes().end()));
    EXPECT_EQ(std::count(registry.tagHashes().begin(), registry.tagHashes().end(), MarkupTest::kTestMoveTag), 1);
}

// Converters of one name are asked, the newest first, until one writes.
int gCalls = 0;
// Counts its calls and writes nothing, so gCalls shows how far the search went.
bool refuse(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void*)
{
    ++gCalls;
    return false;
}
bool doubleInt(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType, void* target)
{
    ++gCalls;
    if (sourceType != R::typeOf<int>() || targetType != R::typeOf<int>())
        return false;
    *static_cast<int*>(target) = 2 * *static_cast<const int*>(source);
    return true;
}

TEST(TypeRegistry, KeyedConvertersInOrder)
{
    const uint32_t name = Kiv::Base::hashFnv1a("TestDoubler");
    // The same function is registered on both sides of doubleInt; repeats are kept, which gives
    // three converters.
    registerKeyedConverter(name, &refuse);
    registerKeyedConverter(name, &doubleInt);
    registerKeyedConverter(name, &refuse);
    EXPECT_EQ(UIMLTypeRegistry::get().findConverters(name).size(), 3u);
    const int source = 21;
    int target = 0;
    gCalls = 0;
    EXPECT_TRUE(assignPropertyValue(R::typeOf<int>(), &source, R::typeOf<int>(), &target, name));
    EXPECT_EQ(target, 42);
    // The newest refuse is asked first, then doubleInt writes 2 * 21 = 42 and ends the search, so
    // the oldest converter is not reached.
    EXPECT_EQ(gCalls, 2);
    float real = 0.0f;
    // No converter accepts a float target, so the call fails and the target keeps its value.
    EXPECT_FALSE(assignPropertyValue(R::typeOf<int>(), &source, R::typeOf<float>(), &real, name));
    EXPECT_EQ(real, 0.0f);
    const std::vector<uint32_t>& hashes = UIMLTypeRegistry::get().converterHashes();
    EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));
}

// Two members whose names differ only by the leading m, in both orders.
struct TwoValues {
    int mValue = 0;
    int Value = 0;
    int mCount = 0;
};
// The offsets given here are those of the TwoValues members with a 4-byte int: mValue at 0, Value
// at 4, mCount at 8. They must follow any change to the struct.
R::ClassDescriptor<TwoValues> sPrefixedFirst("TypeRegistryTests::PrefixedFirst", [](R::TypeDescriptor* d) {
    d->addProperty<int>(0, "mValue");
    d->addProperty<int>(4, "Value");
});
R::ClassDescriptor<TwoValues> sPlainFirst("TypeRegistryTests::PlainFirst", [](R::TypeDescriptor* d) {
    d->addProperty<int>(4, "Value");
    d->addProperty<int>(0, "mValue");
    d->addProperty<int>(8, "mCount");
});

// "mValue" loses its m and "Value" has none to lose, so both claim the same index key and the one
// added last is found: "Value" for the first descriptor, "mValue" for the second.
TEST(TypeRegistry, TheMemberIndexKeepsTheLaterOfTwoAlikeNames)
{
    const uint32_t value = Kiv::Base::hashFnv1a("Value");
    buildMemberIndex(&sPrefixedFirst);
    buildMemberIndex(&sPlainFirst);
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    ASSERT_NE(registry.findProperty(&sPrefixedFirst, value), nullptr);
    EXPECT_STREQ(registry.findProperty(&sPrefixedFirst, value)->mName, "Value");
    ASSERT_NE(registry.findProperty(&sPlainFirst, value), nullptr);
    EXPECT_STREQ(registry.findProperty(&sPlainFirst, value)->mName, "mValue");
    EXPECT_EQ(registry.findProperty(&sPlainFirst, Kiv::Base::hashFnv1a("mCount")), nullptr)
        << "members are found by the name without the m";
    ASSERT_NE(registry.findProperty(&sPlainFirst, Kiv::Base::hashFnv1a("Count")), nullptr);
}

} // namespace
