/*
 * Tests the reflection layer: descriptors and their registration, kind-of queries, inherited
 * properties, enumeration values and methods. Static descriptors are filled by setup functions
 * during static initialisation, some before the descriptors they refer to exist, and the typeOf
 * specialisations hand out their addresses. The tests query these objects or build local ones that
 * live for a single test. The descriptor list, the registries and the resolved property tables
 * last for the whole process, so a test cannot assume that it runs first. In particular,
 * resolveInheritedProperties changes the static descriptors for good.
 */
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeId.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::RTTI;
using Kiv::Base::String;

namespace {

// Byte offsets measured on a real object (the classes below are not
// standard-layout, so offsetof does not apply).
template <typename T, typename M>
uint32_t offsetIn(M T::*member)
{
    // T is deduced from the member pointer, and an inherited member is typed by the class that
    // declares it: &C::mB would be measured inside B, not C. The probe is static, so one object
    // per instantiation is enough.
    static const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// The static_cast moves the pointer to the base part, and the distance moved is the offset. For A
// inside B it is 8, behind the double of BPad; for B inside C it is 16, behind the two integers of
// CPad.
template <typename Derived, typename Base>
int32_t baseOffset()
{
    static const Derived probe{};
    return int32_t(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                   reinterpret_cast<const char*>(&probe));
}

// A <- B <- C, each base at a non-zero offset inside its derived class.
struct A {
    int32_t mA1 = 0;
    float mA2 = 0;
};
// Comes first among B's bases and so pushes A away from offset 0. Without it a resolver that
// forgot to add base offsets would still pass.
struct BPad {
    double mPad = 0;
};
struct B : BPad, A {
    int32_t mB = 0;
};
// Pushes B to a different non-zero offset than A has inside B, so mixing up the two shifts gives a
// wrong address.
struct CPad {
    int64_t mX = 0;
    int64_t mY = 0;
};
struct C : CPad, B {
    String mTopic;
    int32_t mC = 0;
};

// R <- Q <- P, declared base first.
struct R {
    int32_t mR = 0;
};
struct Q : R {
    int32_t mQ = 0;
};
struct P : Q {
    int32_t mP = 0;
};

// Descriptor-only types (no C++ relation needed).
struct Blank {
    int32_t mUnused = 0;
};

// The order gives RedDiamond to BlueCircle the values 0 to 4, the same numbers that the
// descriptor's setup writes by hand. A change here has to be repeated there.
enum class Symbol : uint32_t { RedDiamond, WhiteDiamond, GreenCircle, WhiteCircle, BlueCircle };

} // namespace

namespace Kiv::RTTI {
// A specialisation has to be declared before its first use, and the setup functions below already
// call these. The bodies follow further down, once the descriptors whose addresses they return
// have been declared.
template <> const ITypeInfo* typeOf<A>();
template <> const ITypeInfo* typeOf<B>();
template <> const ITypeInfo* typeOf<R>();
template <> const ITypeInfo* typeOf<Q>();
} // namespace Kiv::RTTI

namespace {

// Adds only C's own two members. Those of B and A arrive through the base link when
// resolveInheritedProperties runs.
void setupC(TypeDescriptor* d)
{
    // Read back by OwnPropertiesInDeclarationOrder. A descriptor without this call, such as
    // ReflectionA, answers false from hasClassTag.
    d->setClassTag(2);
    // B's descriptor is defined (and built) after this one.
    d->addBaseType(typeOf<B>(), baseOffset<C, B>());
    d->addProperty<String>(offsetIn(&C::mTopic), "mTopic");
    d->addProperty<int>(offsetIn(&C::mC), "mC");
    registerDescriptor(d, &createInstance<C>);
}

void setupB(TypeDescriptor* d)
{
    // Offsets are recorded one level at a time. Resolution adds them up along the chain, so B
    // knows nothing of where it sits inside C.
    d->addBaseType(typeOf<A>(), baseOffset<B, A>());
    d->addProperty<int>(offsetIn(&B::mB), "mB");
    registerDescriptor(d, &createInstance<B>);
}

void setupA(TypeDescriptor* d)
{
    d->addProperty<int>(offsetIn(&A::mA1), "mA1");
    d->addProperty<float>(offsetIn(&A::mA2), "mA2");
    registerDescriptor(d, &createInstance<A>);
}

// Taken by a static initialiser that runs before B's descriptor is built.
const ITypeInfo* const gEarlyB = typeOf<B>();

// Objects in one source file are initialised from top to bottom, so C is built first, then B, then
// A, derived before base. While setupC runs, sBType has an address but no constructed contents, so
// the address may be stored but not read through.
ClassDescriptor<C> sCType("ReflectionC", &setupC);
ClassDescriptor<B> sBType("ReflectionB", &setupB);
ClassDescriptor<A> sAType("ReflectionA", &setupA);

// Neither this setup nor setupQ and setupP calls registerDescriptor. Their properties are expected
// to be inherited all the same.
void setupR(TypeDescriptor* d)
{
    d->addProperty<int>(offsetIn(&R::mR), "mR");
}

void setupQ(TypeDescriptor* d)
{
    d->addBaseType(typeOf<R>(), baseOffset<Q, R>());
    d->addProperty<int>(offsetIn(&Q::mQ), "mQ");
}

void setupP(TypeDescriptor* d)
{
    d->addBaseType(typeOf<Q>(), baseOffset<P, Q>());
    d->addProperty<int>(offsetIn(&P::mP), "mP");
}

// Defined base first, the reverse of C, B and A, so the tests cover both orders of construction.
ClassDescriptor<R> sRType("ReflectionR", &setupR);
ClassDescriptor<Q> sQType("ReflectionQ", &setupQ);
ClassDescriptor<P> sPType("ReflectionP", &setupP);

// A diamond: Diamond -> Left, Right -> Root.
ClassDescriptor<Blank> sRootType("ReflectionRoot");
// The base offsets in this group are plain numbers with no C++ layout behind them. Only the shape
// of the graph matters to isKindOf.
ClassDescriptor<Blank> sLeftType("ReflectionLeft", [](TypeDescriptor* d) { d->addBaseType(&sRootType, 0); });
ClassDescriptor<Blank> sRightType("ReflectionRight", [](TypeDescriptor* d) { d->addBaseType(&sRootType, 4); });
// Two paths lead from here to Root, one through Right and one through Left, so a search has to
// cope with meeting the same base twice.
ClassDescriptor<Blank> sDiamondType("ReflectionDiamond", [](TypeDescriptor* d) {
    d->addBaseType(&sRightType, 8);
    d->addBaseType(&sLeftType, 0);
    d->addBaseType(&sLeftType, 12); // already present: keeps 0
});
// Has no bases and is nobody's base, which makes it the target for queries that must answer false.
ClassDescriptor<Blank> sUnrelatedType("ReflectionUnrelated");

// Registration results, kept by the static initialisers.
bool gUniqueRegistered = false;
// gUniqueRegistered has a constant initialiser and is therefore set before any constructor here
// runs, so the result written by this lambda is not overwritten. It records the first
// registration, which no later test could repeat.
ClassDescriptor<Blank> sUniqueType("ReflectionUnique", [](TypeDescriptor* d) {
    gUniqueRegistered = registerDescriptor(d, &createInstance<Blank>);
});

EnumDescriptor<Symbol> sSymbolType("ReflectionSymbol", [](TypeDescriptor* d) {
    d->addEnumValue("RED_DIAMOND", 0);
    d->addEnumValue("WHITE_DIAMOND", 1);
    d->addEnumValue("GREEN_CIRCLE", 2);
    d->addEnumValue("WHITE_CIRCLE", 3);
    d->addEnumValue("BLUE_CIRCLE", 4);
    registerDescriptor(d, &createInstance<Symbol>);
});

// Does nothing when invoked. The method tests compare its address and never call it.
class NullInvoker : public MethodInvoker {
public:
    void invoke(void*, void**) const override {}
};
const NullInvoker gNullInvoker;

// The two "refresh" entries differ in their invoker, one real and one null, so a lookup that
// returned the later entry would be noticed.
ClassDescriptor<Blank> sMethodsType("ReflectionMethods", [](TypeDescriptor* d) {
    d->addMethod("refresh", &gNullInvoker);
    d->addMethod("getTypeInfo", &gNullInvoker);
    d->addMethod("refresh", nullptr); // a later duplicate is never found
});

} // namespace

namespace Kiv::RTTI {
// These return addresses and read nothing from the objects, which is why they can be called during
// static initialisation before the descriptor is built.
template <> const ITypeInfo* typeOf<A>() { return &sAType; }
template <> const ITypeInfo* typeOf<B>() { return &sBType; }
template <> const ITypeInfo* typeOf<R>() { return &sRType; }
template <> const ITypeInfo* typeOf<Q>() { return &sQType; }
} // namespace Kiv::RTTI

namespace {

// Copies the names in table order, so a comparison also checks where inherited entries were
// placed. With a count of 0 the table pointer may be null, and the loop then never touches it.
std::vector<std::string> propertyNames(const ITypeInfo* type)
{
    std::vector<std::string> names;
    const PropertyAccessor* first = type->getProperties();
    for (uint32_t i = 0; i < type->getPropertyCount(); ++i)
        names.push_back(first[i].mName);
    return names;
}

// ---------------------------------------------------------------------------

TEST(ReflectionTypeId, Djb2OfNames)
{
    struct Case {
        const char* name;
        uint32_t id;
    };
    // The hash starts at 5381, which is what the empty name keeps, and each byte gives hash * 33 +
    // byte. For the two bytes C3 A9, taken as -61 and -87: 5381 * 33 - 61 = 177512, then 177512 *
    // 33 - 87 = 5857809, which is 0x596211.
    const Case cases[] = {
        {"bool", 0x7c94b391u},
        {"char", 0x7c952063u},
        {"int", 0xb888030u},
        {"float", 0xf71e19bu},
        {"char*", 0xf392cedu},
        {"::Kiv::RTTI::RTTIObject", 0x58cea368u},
        {"Kiv::RTTI::RTTIObject", 0x2fcca5f4u},
        {"\xC3\xA9", 0x596211u}, // bytes above 0x7F count as negative
        {"", 5381u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(djb2Hash(c.name), c.id);
    }
}

TEST(ReflectionBaseTypes, EighteenDescriptorsInDeclarationOrder)
{
    struct Case {
        const ITypeInfo* type;
        const char* name;
        TypeCategory category;
        uint32_t size;
        const char* target; // pointee or element type
        // -1 stands for no tag; hasClassTag is expected to be false for exactly that value.
        int32_t classTag;
    };
    // Row order is checked as well as content, because the loop below moves through the descriptor
    // list in step with the rows. The pointer size of 8 holds for a 64-bit build, while the size
    // of String is taken from the type itself.
    const Case cases[] = {
        {typeOf<bool>(), "bool", TypeCategory::Value, 1, nullptr, -1},
        {typeOf<char>(), "char", TypeCategory::Value, 1, nullptr, -1},
        {typeOf<unsigned char>(), "unsigned char", TypeCategory::Value, 1, nullptr, -1},
        {typeOf<short>(), "short", TypeCategory::Value, 2, nullptr, -1},
        {typeOf<unsigned short>(), "unsigned short", TypeCategory::Value, 2, nullptr, -1},
        {typeOf<int>(), "int", TypeCategory::Value, 4, nullptr, -1},
        {typeOf<unsigned int>(), "unsigned int", TypeCategory::Value, 4, nullptr, -1},
        {typeOf<float>(), "float", TypeCategory::Value, 4, nullptr, -1},
        {typeOf<double>(), "double", TypeCategory::Value, 8, nullptr, -1},
        {typeOf<String>(), "Kiv::Base::String", TypeCategory::Value, uint32_t(sizeof(String)), nullptr, -1},
        {typeOf<int*>(), "int*", TypeCategory::Pointer, 8, "int", -1},
        {typeOf<char*>(), "char*", TypeCategory::Pointer, 8, "char", -1},
        {typeOf<ArrayOf<int>>(), "Kiv::Base::Array<int>", TypeCategory::Array, 16, "int", -1},
        {typeOf<ArrayOf<float>>(), "Kiv::Base::Array<float>", TypeCategory::Array, 16, "float", -1},
        {typeOf<ArrayOf<int*>>(), "Kiv::Base::Array<int*>", TypeCategory::Array, 16, "int*", -1},
        {typeOf<ITypeInfo*>(), "Kiv::RTTI::ITypeInfo*", TypeCategory::Pointer, 8, "Kiv::RTTI::ITypeInfo", -1},
        {typeOf<ITypeInfo>(), "Kiv::RTTI::ITypeInfo", TypeCategory::Class, 8, nullptr, -1},
        {typeOf<RTTIObject>(), "::Kiv::RTTI::RTTIObject", TypeCategory::Class, 16, nullptr, 1},
    };

    // They sit next to each other in the descriptor list, in this order.
    const TypeDescriptor* listed = TypeDescriptor::firstInList();
    // Finds the start of the run by address, as other descriptors may come before "bool" in the
    // list.
    while (listed && listed != typeOf<bool>())
        listed = listed->nextInList();
    ASSERT_NE(listed, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If the list ends early, listed is null and differs from c.type, so the test stops here
        // before the next line uses it.
        ASSERT_EQ(listed, c.type);
        listed = listed->nextInList();

        EXPECT_STREQ(c.type->getName(), c.name);
        // The id is the hash of the exact name text, so renaming a type also changes its id.
        EXPECT_EQ(c.type->getTypeId()->value, djb2Hash(c.name));
        EXPECT_EQ(c.type->getCategory(), c.category);
        EXPECT_EQ(c.type->isValue(), c.category == TypeCategory::Value);
        EXPECT_EQ(c.type->isEnum(), false);
        EXPECT_EQ(c.type->isPointer(), c.category == TypeCategory::Pointer);
        EXPECT_EQ(c.type->isArray(), c.category == TypeCategory::Array);
        EXPECT_EQ(c.type->isClass(), c.category == TypeCategory::Class);
        EXPECT_EQ(c.type->getSize(), c.size);
        EXPECT_EQ(c.type->getClassTag(), c.classTag);
        EXPECT_EQ(c.type->hasClassTag(), c.classTag != -1);

        // Only a pointer has a pointee and only an array has an element type. In the other
        // categories both have to be null, so callers can test the result instead of the category.
        const ITypeInfo* pointee = c.type->getPointeeType();
        const ITypeInfo* element = c.type->getElementType();
        if (c.category == TypeCategory::Pointer) {
            ASSERT_NE(pointee, nullptr);
            EXPECT_STREQ(pointee->getName(), c.target);
        } else {
            EXPECT_EQ(pointee, nullptr);
        }
        if (c.category == TypeCategory::Array) {
            ASSERT_NE(element, nullptr);
            EXPECT_STREQ(element->getName(), c.target);
        } else {
            EXPECT_EQ(element, nullptr);
        }

        // Empty tables are reported as a null pointer together with a count of 0, and lookups in
        // them return null. This includes RTTIObject, which lists no method although it has
        // getTypeInfo.
        EXPECT_EQ(c.type->getPropertyCount(), 0u);
        EXPECT_EQ(c.type->getProperties(), nullptr);
        EXPECT_EQ(c.type->getMethodCount(), 0u);
        EXPECT_EQ(c.type->getMethods(), nullptr);
        EXPECT_EQ(c.type->getEnumValueCount(), 0u);
        EXPECT_EQ(c.type->getEnumValues(), nullptr);
        EXPECT_EQ(c.type->findProperty("mName"), nullptr);
        EXPECT_EQ(c.type->findMethod("getTypeInfo"), nullptr);
        EXPECT_TRUE(c.type->isSameType(c.type));
        EXPECT_TRUE(c.type->isKindOf(c.type));
    }
}

TEST(ReflectionBaseTypes, BaseTypesAreAlreadyRegistered)
{
    // "Kiv::RTTI::ITypeInfo" is the one base type left out of the registries.
    static const bool interfaceWasNew = registerDescriptor(typeOf<ITypeInfo>(), nullptr);
    // The result is kept in a static because the registration can succeed only once per process.
    // When gtest repeats the tests, a fresh call would return false.
    EXPECT_TRUE(interfaceWasNew);
    for (const ITypeInfo* type : {typeOf<bool>(), typeOf<String>(), typeOf<char*>(), typeOf<ArrayOf<int*>>(),
                                  typeOf<RTTIObject>()}) {
        SCOPED_TRACE(type->getName());
        EXPECT_FALSE(registerDescriptor(type, &createInstance<int>));
    }
}

TEST(ReflectionObject, ReportsItsDescriptor)
{
    const ITypeInfo* type = typeOf<RTTIObject>();
    EXPECT_STREQ(type->getName(), "::Kiv::RTTI::RTTIObject");
    EXPECT_EQ(type->getTypeId()->value, 0x58cea368u);
    // The leading "::" is part of the registered name and is hashed with it, so the two spellings
    // give different ids and a lookup has to use the right one.
    EXPECT_NE(type->getTypeId()->value, djb2Hash("Kiv::RTTI::RTTIObject"));
    EXPECT_EQ(sizeof(RTTIObject), 16u);

    RTTIObject object;
    EXPECT_EQ(object.mReserved, 0u);
    EXPECT_EQ(object.getTypeInfo(), type);
    // The second overload delivers the descriptor through an out pointer and must agree with the
    // one that returns it.
    const ITypeInfo* out = nullptr;
    object.getTypeInfo(&out);
    EXPECT_EQ(out, type);
    // A null out pointer is accepted; the check passes if the call returns.
    object.getTypeInfo(nullptr);
}

TEST(ReflectionRegistry, SecondDescriptorWithAnExistingIdIsRefused)
{
    EXPECT_TRUE(gUniqueRegistered);
    // Registering the very same object again is refused too, as its id is already taken. A null
    // descriptor gives false as well.
    EXPECT_FALSE(registerDescriptor(&sUniqueType, &createInstance<Blank>));
    EXPECT_FALSE(registerDescriptor(nullptr, &createInstance<Blank>));

    // A second "int": refused, yet fully working and listed.
    const uint32_t listed = TypeDescriptor::listCount();
    ValueDescriptor<int> again("int", [](TypeDescriptor* d) { d->addProperty<float>(4, "mTopic"); });
    // Joining the list and being registered are separate steps: construction alone adds the
    // descriptor to the list, and the refusal that follows does not take it out.
    EXPECT_EQ(TypeDescriptor::listCount(), listed + 1);
    EXPECT_FALSE(registerDescriptor(&again, &createInstance<int>));
    EXPECT_EQ(again.getTypeId()->value, typeOf<int>()->getTypeId()->value);
    // Two distinct objects count as the same type because their ids are equal. The address plays
    // no part in isSameType.
    EXPECT_TRUE(again.isSameType(typeOf<int>()));
    const PropertyAccessor* topic = again.findProperty("mTopic");
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->mOffset, 4u);
    EXPECT_EQ(topic->getType(), typeOf<float>());
    EXPECT_EQ(again.getSize(), 4u);
    // The engine's own "int" is untouched.
    EXPECT_EQ(typeOf<int>()->findProperty("mTopic"), nullptr);
}

// The inner block ends the descriptor's life in the middle of the test, so the list can be
// examined both with and without it.
TEST(ReflectionList, DescriptorsJoinAtTheEndAndLeaveWhenDestroyed)
{
    const uint32_t before = TypeDescriptor::listCount();
    const TypeDescriptor* last = nullptr;
    {
        ClassDescriptor<Blank> local("ReflectionLocal");
        EXPECT_EQ(TypeDescriptor::listCount(), before + 1);
        // Walks to the end, so that last is the final node. It is compared inside the block, while
        // the local descriptor still exists.
        for (const TypeDescriptor* d = TypeDescriptor::firstInList(); d; d = d->nextInList())
            last = d;
        EXPECT_EQ(last, &local);
    }
    EXPECT_EQ(TypeDescriptor::listCount(), before);
    // Counts the nodes by following the links. The stored count alone could be right even if the
    // removal had cut the chain.
    uint32_t walked = 0;
    for (const TypeDescriptor* d = TypeDescriptor::firstInList(); d; d = d->nextInList())
        ++walked;
    EXPECT_EQ(walked, before);
}

TEST(ReflectionKindOf, ThroughTwoLevelsAndNotSideways)
{
    // gEarlyB was taken before sBType was constructed. The address has to be that of the finished
    // descriptor, whose name can be read by now.
    EXPECT_EQ(gEarlyB, &sBType);
    EXPECT_STREQ(gEarlyB->getName(), "ReflectionB");

    struct Case {
        const ITypeInfo* type;
        const ITypeInfo* other;
        bool kind;
    };
    // The relation holds from derived to base, across two levels for C and A, and for a type with
    // itself. From base to derived, between strangers and against null it is false.
    const Case cases[] = {
        {&sCType, &sCType, true},   {&sCType, &sBType, true},   {&sCType, &sAType, true},
        {&sBType, &sAType, true},   {&sAType, &sBType, false},  {&sAType, &sCType, false},
        {&sCType, typeOf<int>(), false}, {&sCType, &sUnrelatedType, false},
        {&sAType, &sAType, true},   {typeOf<int>(), typeOf<int>(), true},
        {&sCType, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type->getName()) + " / " + (c.other ? c.other->getName() : "null"));
        EXPECT_EQ(c.type->isKindOf(c.other), c.kind);
    }
    EXPECT_TRUE(sAType.isDifferentType(&sBType));
    EXPECT_FALSE(sAType.isDifferentType(&sAType));
    // Null counts as a different type, so isDifferentType can be asked without a prior check.
    EXPECT_TRUE(sAType.isDifferentType(nullptr));
}

TEST(ReflectionKindOf, SharedBasesAndCyclesTerminate)
{
    EXPECT_TRUE(sDiamondType.isKindOf(&sLeftType));
    EXPECT_TRUE(sDiamondType.isKindOf(&sRightType));
    EXPECT_TRUE(sDiamondType.isKindOf(&sRootType));
    EXPECT_FALSE(sDiamondType.isKindOf(&sUnrelatedType));
    EXPECT_FALSE(sRootType.isKindOf(&sDiamondType));

    // A faulty declaration that makes two types each other's base.
    ClassDescriptor<Blank> ping("ReflectionPing");
    ClassDescriptor<Blank> pong("ReflectionPong");
    ping.addBaseType(&pong, 0);
    pong.addBaseType(&ping, 0);
    // Names ping as its own base on top of the loop through pong, so the graph branches as well as
    // going in circles. The cycle of tick and tock in the next test has one base per type.
    ping.addBaseType(&ping, 0);
    EXPECT_TRUE(ping.isKindOf(&pong));
    // A negative answer is the demanding case: the search has to visit everything reachable before
    // it can say no, and without a way to notice repeats it would not end.
    EXPECT_FALSE(ping.isKindOf(&sUnrelatedType));
}

TEST(ReflectionKindOf, LongSingleBaseChainsAndSingleBaseCycles)
{
    // Each type's only base is the one before it; the chain is longer than
    // the short walk that single bases take.
    std::vector<std::string> names;
    // All names are made before the first descriptor takes a c_str() pointer. Adding strings later
    // could move them and leave those pointers dangling.
    for (int i = 0; i < 40; ++i)
        names.push_back("ReflectionChain" + std::to_string(i));
    // Each descriptor sits in its own allocation, so its address stays the same while the vector
    // grows. Base links and the descriptor list depend on that. Declared after names, the chain is
    // also destroyed before the strings.
    std::vector<std::unique_ptr<ClassDescriptor<Blank>>> chain;
    for (const std::string& name : names) {
        chain.push_back(std::make_unique<ClassDescriptor<Blank>>(name.c_str()));
        // The first element has no predecessor. After the second push the size is 2, and chain[0]
        // becomes the base of chain[1].
        if (chain.size() > 1)
            chain.back()->addBaseType(chain[chain.size() - 2].get(), 0);
    }
    // Puts a branching graph at the far end of 40 single-base steps, so a query for Root has to
    // pass from one shape to the other.
    chain.front()->addBaseType(&sDiamondType, 0);
    EXPECT_TRUE(chain.back()->isKindOf(chain.front().get()));
    EXPECT_TRUE(chain.back()->isKindOf(&sDiamondType));
    EXPECT_TRUE(chain.back()->isKindOf(&sRootType)) << "past the chain, through the shared bases";
    EXPECT_FALSE(chain.back()->isKindOf(&sUnrelatedType));
    EXPECT_FALSE(chain.front()->isKindOf(chain.back().get()));

    // Two types that are each other's only base.
    ClassDescriptor<Blank> tick("ReflectionTick");
    ClassDescriptor<Blank> tock("ReflectionTock");
    tick.addBaseType(&tock, 0);
    tock.addBaseType(&tick, 0);
    EXPECT_TRUE(tick.isKindOf(&tock));
    // As with ping and pong, the type is not there to be found, so the query returns only if the
    // search stops by itself.
    EXPECT_FALSE(tick.isKindOf(&sUnrelatedType));
}

TEST(ReflectionProperties, OwnPropertiesInDeclarationOrder)
{
    // Resolution may or may not have run by now, depending on test order. These checks hold either
    // way, because inherited entries go behind a type's own and mTopic stays first. The number of
    // properties is not checked for the same reason.
    const PropertyAccessor* topic = sCType.findProperty("mTopic");
    ASSERT_NE(topic, nullptr);
    EXPECT_STREQ(topic->mName, "mTopic");
    EXPECT_EQ(topic->mOffset, offsetIn(&C::mTopic));
    EXPECT_EQ(topic->mType, typeOf<String>());
    EXPECT_EQ(topic->mFlags, 1u);
    // A property added through addProperty<T> stores its type directly and needs no getter.
    EXPECT_EQ(topic->mTypeGetter, nullptr);
    EXPECT_EQ(sCType.getProperties(), topic);

    EXPECT_EQ(sCType.findProperty("mImage"), nullptr);
    EXPECT_EQ(sCType.findProperty(nullptr), nullptr);
    EXPECT_EQ(typeOf<int>()->findProperty("mTopic"), nullptr);
    EXPECT_TRUE(sCType.hasClassTag());
    EXPECT_EQ(sCType.getClassTag(), 2);
    EXPECT_FALSE(sAType.hasClassTag());
}

TEST(ReflectionProperties, ResolutionAppendsBasesWithShiftedOffsets)
{
    resolveInheritedProperties();
    resolveInheritedProperties(); // once per process: nothing more

    // A type's own properties come first, then those of the nearest base, then those of the base
    // beyond it.
    EXPECT_EQ(propertyNames(&sCType), (std::vector<std::string>{"mTopic", "mC", "mB", "mA1", "mA2"}));
    EXPECT_EQ(propertyNames(&sBType), (std::vector<std::string>{"mB", "mA1", "mA2"}));
    EXPECT_EQ(propertyNames(&sAType), (std::vector<std::string>{"mA1", "mA2"}));

    // Every resolved offset reaches the member of a real object.
    C c;
    struct Member {
        const char* name;
        const void* address;
        const ITypeInfo* type;
    };
    // The expected addresses come from the object itself. For mA1 the resolved offset is 16 for B
    // inside C plus 8 for A inside B plus 0 inside A, so 24.
    const Member members[] = {
        {"mTopic", &c.mTopic, typeOf<String>()}, {"mC", &c.mC, typeOf<int>()}, {"mB", &c.mB, typeOf<int>()},
        {"mA1", &c.mA1, typeOf<int>()},          {"mA2", &c.mA2, typeOf<float>()},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const PropertyAccessor* property = sCType.findProperty(m.name);
        ASSERT_NE(property, nullptr);
        void* address = nullptr;
        property->getAddress(&c, &address);
        EXPECT_EQ(address, m.address);
        EXPECT_EQ(property->getType(), m.type);
        EXPECT_EQ(property->mTypeGetter, nullptr);
    }
    // Seen as a B, the same object starts 16 bytes later. B's table counts from there, so it must
    // be given the address of the B part and not that of the whole object.
    B& b = c;
    void* address = nullptr;
    sBType.findProperty("mA2")->getAddress(&b, &address);
    EXPECT_EQ(address, &b.mA2);
}

TEST(ReflectionProperties, BaseResolvedFirstIsInheritedOnce)
{
    resolveInheritedProperties();
    EXPECT_EQ(propertyNames(&sQType), (std::vector<std::string>{"mQ", "mR"}));
    // Once Q is resolved, its table already holds mR. P has to take it from Q or from R but not
    // from both, otherwise mR would be listed twice.
    EXPECT_EQ(propertyNames(&sPType), (std::vector<std::string>{"mP", "mQ", "mR"}));
    P p;
    void* address = nullptr;
    sPType.findProperty("mR")->getAddress(&p, &address);
    EXPECT_EQ(address, &p.mR);
}

TEST(ReflectionProperties, DescriptorBuiltAfterResolutionIsResolvedByTheNextCall)
{
    resolveInheritedProperties();
    // Uses the same setup function as sPType under another name, which gives a second descriptor
    // for the class with a table of its own.
    ClassDescriptor<P> late("ReflectionLateP", &setupP);
    // The resolution above happened before this descriptor existed, so it still has only its own
    // property.
    EXPECT_EQ(propertyNames(&late), (std::vector<std::string>{"mP"}));
    resolveInheritedProperties();
    EXPECT_EQ(propertyNames(&late), (std::vector<std::string>{"mP", "mQ", "mR"}));
    // Repeating the call must leave a resolved table alone; adding to it again would double mQ and
    // mR.
    resolveInheritedProperties();
    EXPECT_EQ(propertyNames(&late), (std::vector<std::string>{"mP", "mQ", "mR"}));
}

// Gives a test access to the raw property table.
class OpenDescriptor : public ClassDescriptor<Blank> {
public:
    using ClassDescriptor<Blank>::ClassDescriptor;
    // Appends the accessor exactly as given. This allows an entry with a type getter and no type,
    // which addProperty<T> does not produce.
    void appendProperty(const PropertyAccessor& property) { mProperties.append(property); }
};

// Answers only for key 0, so a caller that passed any other key would get null and fail the
// comparison with double.
const ITypeInfo* doubleGetter(uint64_t key)
{
    return key == 0 ? typeOf<double>() : nullptr;
}

TEST(ReflectionProperties, InheritedCopiesResolveTheirTypeGetter)
{
    OpenDescriptor base("ReflectionGetterBase");
    // The type is null, so getType has to ask the getter.
    base.appendProperty(PropertyAccessor("mLate", 8, nullptr, 1, &doubleGetter));
    EXPECT_EQ(base.getProperties()->getType(), typeOf<double>());

    ClassDescriptor<Blank> grand("ReflectionGetterGrand", [](TypeDescriptor* d) { d->addProperty<int>(0, "mG"); });
    base.addBaseType(&grand, 16);

    ClassDescriptor<Blank> derived("ReflectionGetterDerived", [](TypeDescriptor* d) { d->addProperty<int>(0, "mD"); });
    // Takes base's own properties and those of base's bases, shifted by 4. mLate goes from 8 to
    // 12, and mG from 0 to 0 + 16 + 4 = 20.
    derived.inheritProperties(&base, 4);
    EXPECT_EQ(propertyNames(&derived), (std::vector<std::string>{"mD", "mLate", "mG"}));
    const PropertyAccessor* late = derived.findProperty("mLate");
    EXPECT_EQ(late->mOffset, 12u);
    // The copy holds the type that the getter returned and drops the getter itself, so later reads
    // need no call.
    EXPECT_EQ(late->mType, typeOf<double>());
    EXPECT_EQ(late->mTypeGetter, nullptr);
    EXPECT_EQ(derived.findProperty("mG")->mOffset, 20u);

    // A table that inherits from itself copies what it held before the call.
    derived.inheritProperties(&derived, 100);
    EXPECT_EQ(propertyNames(&derived), (std::vector<std::string>{"mD", "mLate", "mG", "mD", "mLate", "mG"}));
    // Entry 3 is the copy of mD, moved from 0 to 100. Reading the table while it grew would go on
    // copying the new entries, so exactly six names show that the length was fixed beforehand.
    EXPECT_EQ(derived.getProperties()[3].mOffset, 100u);

    // Neither type nor getter, so getType returns null and set has no way of knowing how much to
    // copy.
    PropertyAccessor untyped("mNothing", 0, nullptr, 1);
    EXPECT_EQ(untyped.getType(), nullptr);
    int target = 5;
    const int source = 9;
    untyped.set(&target, &source); // no type: nothing happens
    EXPECT_EQ(target, 5);
}

TEST(ReflectionEnum, ValuesInDeclarationOrder)
{
    EXPECT_TRUE(sSymbolType.isEnum());
    ASSERT_EQ(sSymbolType.getEnumValueCount(), 5u);
    const EnumValue* values = sSymbolType.getEnumValues();
    const char* names[] = {"RED_DIAMOND", "WHITE_DIAMOND", "GREEN_CIRCLE", "WHITE_CIRCLE", "BLUE_CIRCLE"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(values[i].mName, names[i]);
        // Value and index agree here because the setup adds 0 to 4 in that order; the descriptor
        // stores the values it is given.
        EXPECT_EQ(values[i].mValue, i);
    }
    // Enumeration values have a table of their own and do not appear as properties.
    EXPECT_EQ(sSymbolType.getProperties(), nullptr);
}

TEST(ReflectionMethods, FindMethodAnswersTheFirstEntry)
{
    EXPECT_EQ(sMethodsType.getMethodCount(), 3u);
    const MethodEntry* refresh = sMethodsType.findMethod("refresh");
    ASSERT_NE(refresh, nullptr);
    // The first "refresh" is entry 0 of the table. The result is a pointer into that table, so the
    // position can be checked by address.
    EXPECT_EQ(refresh, sMethodsType.getMethods());
    EXPECT_EQ(refresh->mpInvoker, &gNullInvoker);
    EXPECT_EQ(sMethodsType.findMethod("getTypeInfo"), sMethodsType.getMethods() + 1);
    // An unknown name and a null name both give null, so the result has to be tested before use.
    EXPECT_EQ(sMethodsType.findMethod("missing"), nullptr);
    EXPECT_EQ(sMethodsType.findMethod(nullptr), nullptr);
    EXPECT_EQ(typeOf<int>()->findMethod("refresh"), nullptr);
}

} // namespace
