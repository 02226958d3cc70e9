#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeId.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/RectElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// djb2 over unsigned bytes, the form a signed-byte hash must differ from.
uint32_t unsignedDjb2(const char* name)
{
    uint32_t hash = 5381;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(name); *byte; ++byte)
        hash = hash * 33 + *byte;
    return hash;
}

std::vector<std::string> propertyNames(const R::ITypeInfo* type)
{
    std::vector<std::string> names;
    const R::PropertyAccessor* first = type->getProperties();
    for (uint32_t i = 0; first && i < type->getPropertyCount(); ++i)
        names.push_back(first[i].mName);
    return names;
}

struct Plain {};

// --- A three-level chain declared base first, and one declared derived
// first; each level has a member of its own at a non-zero offset. ---
struct EarlyGrand : BaseElement {
    int32_t mGrand = 1;
};
struct EarlyParent : EarlyGrand {
    int32_t mParent = 2;
};
struct EarlyChild : EarlyParent {
    int32_t mChild = 3;
};
struct LateGrand : BaseElement {
    int32_t mGrand = 1;
};
struct LateParent : LateGrand {
    int32_t mParent = 2;
};
struct LateChild : LateParent {
    int32_t mChild = 3;
};
// A class that declares again a member its base declares.
struct Shadowed : BaseElement {
    int32_t mValue = 0;
};
struct Shadowing : Shadowed {
    int32_t mValue = 0;
};

} // namespace

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<EarlyGrand>();
template <> const ITypeInfo* typeOf<EarlyParent>();
template <> const ITypeInfo* typeOf<LateGrand>();
template <> const ITypeInfo* typeOf<LateParent>();
template <> const ITypeInfo* typeOf<Shadowed>();
} // namespace Kiv::RTTI

namespace {

template <auto Field>
void declareMember(R::TypeDescriptor* d, const char* name)
{
    d->addPropertyOfType(elementMemberOffset(Field), name, R::typeOf<int>());
}
void declareGrand(R::TypeDescriptor* d) { declareMember<&EarlyGrand::mGrand>(d, "mGrand"); }
void declareParent(R::TypeDescriptor* d) { declareMember<&EarlyParent::mParent>(d, "mParent"); }
void declareChild(R::TypeDescriptor* d) { declareMember<&EarlyChild::mChild>(d, "mChild"); }
void declareLateGrand(R::TypeDescriptor* d) { declareMember<&LateGrand::mGrand>(d, "mGrand"); }
void declareLateParent(R::TypeDescriptor* d) { declareMember<&LateParent::mParent>(d, "mParent"); }
void declareLateChild(R::TypeDescriptor* d) { declareMember<&LateChild::mChild>(d, "mChild"); }

ElementDescriptor<EarlyGrand, BaseElement, ElementFactoryKind::Registered, &declareGrand>
    sEarlyGrand("MarkupTest::EarlyGrand");
ElementDescriptor<EarlyParent, EarlyGrand, ElementFactoryKind::Registered, &declareParent>
    sEarlyParent("MarkupTest::EarlyParent");
ElementDescriptor<EarlyChild, EarlyParent, ElementFactoryKind::Abstract, &declareChild>
    sEarlyChild("MarkupTest::EarlyChild");

ElementDescriptor<LateChild, LateParent, ElementFactoryKind::Registered, &declareLateChild>
    sLateChild("MarkupTest::LateChild");
ElementDescriptor<LateParent, LateGrand, ElementFactoryKind::Registered, &declareLateParent>
    sLateParent("MarkupTest::LateParent");
ElementDescriptor<LateGrand, BaseElement, ElementFactoryKind::Registered, &declareLateGrand>
    sLateGrand("MarkupTest::LateGrand");

void declareShadowed(R::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&Shadowed::mValue), "mValue", R::typeOf<int>());
}
void declareShadowing(R::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&Shadowing::mValue), "mValue", R::typeOf<float>());
}
ElementDescriptor<Shadowed, BaseElement, ElementFactoryKind::Registered, &declareShadowed>
    sShadowed("MarkupTest::Shadowed");
ElementDescriptor<Shadowing, Shadowed, ElementFactoryKind::Registered, &declareShadowing>
    sShadowing("MarkupTest::Shadowing");

// A descriptor that counts how often it is compared with another.
class CountingDescriptor : public R::ClassDescriptor<Plain> {
public:
    using R::ClassDescriptor<Plain>::ClassDescriptor;
    bool isSameType(const R::ITypeInfo* other) const override
    {
        ++mComparisons;
        return R::ClassDescriptor<Plain>::isSameType(other);
    }
    mutable int mComparisons = 0;
};

TEST(MarkupDescriptors, NamesHashWithDjb2OverSignedBytes)
{
    R::ClassDescriptor<Plain> accented("MarkupTest::Caf\xC3\xA9");
    R::ClassDescriptor<Plain> empty("");
    struct Case {
        const R::ITypeInfo* mpType;
        bool mbSameAsUnsigned;
    };
    const Case cases[] = {
        {R::typeOf<RectElement>(), true},
        {&sEarlyChild, true},
        {&accented, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpType->getName());
        EXPECT_EQ(c.mpType->getTypeId()->value == unsignedDjb2(c.mpType->getName()), c.mbSameAsUnsigned);
        EXPECT_EQ(c.mpType->getTypeId()->value, R::djb2Hash(c.mpType->getName()));
    }
    EXPECT_EQ(empty.getTypeId()->value, 5381u);
    // Signed: each byte 0xC3, 0xA9 enters as 0xC3 - 256 and 0xA9 - 256.
    const uint32_t prefix = unsignedDjb2("MarkupTest::Caf");
    EXPECT_EQ(accented.getTypeId()->value, (prefix * 33u + uint32_t(-61)) * 33u + uint32_t(-87));
}

TEST(MarkupDescriptors, KindOfWalksEachBaseOnce)
{
    CountingDescriptor root("MarkupTest::Root");
    R::ClassDescriptor<Plain> left("MarkupTest::Left");
    R::ClassDescriptor<Plain> right("MarkupTest::Right");
    R::ClassDescriptor<Plain> diamond("MarkupTest::Diamond");
    R::ClassDescriptor<Plain> unrelated("MarkupTest::Unrelated");
    left.addBaseType(&root, 0);
    right.addBaseType(&root, 0);
    diamond.addBaseType(&left, 0);
    diamond.addBaseType(&right, 0);

    EXPECT_TRUE(diamond.isKindOf(&diamond));
    EXPECT_TRUE(diamond.isKindOf(&root));
    root.mComparisons = 0;
    EXPECT_FALSE(diamond.isKindOf(&unrelated));
    EXPECT_EQ(root.mComparisons, 1) << "the shared base is compared once";
    EXPECT_FALSE(root.isKindOf(&diamond));
    EXPECT_TRUE(sEarlyChild.isKindOf(&sEarlyGrand));
    EXPECT_TRUE(sEarlyChild.isKindOf(R::typeOf<BaseElement>()));
    EXPECT_FALSE(sEarlyGrand.isKindOf(&sEarlyChild));
    EXPECT_FALSE(sEarlyChild.isKindOf(&sLateGrand));
}

TEST(MarkupDescriptors, AnElementDescriptorDeclaresTagBaseAndFactory)
{
    EXPECT_EQ(sEarlyParent.getClassTag(), 1);
    EXPECT_TRUE(sEarlyParent.isClass());
    EXPECT_NE(R::findFactoryByName("MarkupTest::EarlyParent"), nullptr);
    EXPECT_EQ(R::findFactoryByName("MarkupTest::EarlyChild"), nullptr) << "declared abstract";
    EXPECT_EQ(R::findDescriptorByName("MarkupTest::EarlyChild"), nullptr);
    auto* element = static_cast<EarlyParent*>(R::findFactoryByName("MarkupTest::EarlyParent")());
    EXPECT_EQ(element->mGrand, 1);
    EXPECT_EQ(element->mParent, 2);
    delete static_cast<BaseElement*>(element);
}

TEST(MarkupDescriptors, EmptyTablesAnswerNullAndOwnRecordsComeFirst)
{
    buildUIMLCoreTypes();
    R::resolveInheritedProperties();
    // A class that neither declares nor inherits a member.
    const R::ITypeInfo* item = R::typeOf<BaseElement>();
    EXPECT_EQ(item->getPropertyCount(), 0u);
    EXPECT_EQ(item->getProperties(), nullptr);
    EXPECT_EQ(item->findProperty("mName"), nullptr);

    const R::PropertyAccessor* found = sShadowing.findProperty("mValue");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getType(), R::typeOf<float>()) << "the class's own record";
    EXPECT_EQ(found->mOffset, elementMemberOffset(&Shadowing::mValue));
    EXPECT_EQ(propertyNames(&sShadowing), (std::vector<std::string>{"mValue", "mValue"}));
}

TEST(MarkupDescriptors, CompletionCopiesEachInheritedRecordOnceInEitherOrder)
{
    R::resolveInheritedProperties();
    const std::vector<std::string> child = {"mChild", "mParent", "mGrand"};
    const std::vector<std::string> parent = {"mParent", "mGrand"};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first completion" : "completion run again");
        EXPECT_EQ(propertyNames(&sEarlyChild), child);
        EXPECT_EQ(propertyNames(&sEarlyParent), parent);
        EXPECT_EQ(propertyNames(&sEarlyGrand), (std::vector<std::string>{"mGrand"}));
        EXPECT_EQ(propertyNames(&sLateChild), child);
        EXPECT_EQ(propertyNames(&sLateParent), parent);
        EXPECT_EQ(propertyNames(&sLateGrand), (std::vector<std::string>{"mGrand"}));
        R::resolveInheritedProperties();
    }
    // Each copied record reaches the member of a real object.
    EarlyChild early;
    LateChild late;
    struct Member {
        const R::ITypeInfo* mpType;
        void* mpObject;
        const char* mpName;
        const void* mpAddress;
    };
    const Member members[] = {
        {&sEarlyChild, &early, "mGrand", &early.mGrand}, {&sEarlyChild, &early, "mParent", &early.mParent},
        {&sEarlyChild, &early, "mChild", &early.mChild}, {&sLateChild, &late, "mGrand", &late.mGrand},
        {&sLateChild, &late, "mParent", &late.mParent},  {&sLateChild, &late, "mChild", &late.mChild},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(std::string(m.mpType->getName()) + "." + m.mpName);
        const R::PropertyAccessor* property = m.mpType->findProperty(m.mpName);
        ASSERT_NE(property, nullptr);
        void* address = nullptr;
        property->getAddress(m.mpObject, &address);
        EXPECT_EQ(address, m.mpAddress);
        EXPECT_EQ(property->getType(), R::typeOf<int>());
    }
}

} // namespace

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<EarlyGrand>() { return &sEarlyGrand; }
template <> const ITypeInfo* typeOf<EarlyParent>() { return &sEarlyParent; }
template <> const ITypeInfo* typeOf<LateGrand>() { return &sLateGrand; }
template <> const ITypeInfo* typeOf<LateParent>() { return &sLateParent; }
template <> const ITypeInfo* typeOf<Shadowed>() { return &sShadowed; }
} // namespace Kiv::RTTI
