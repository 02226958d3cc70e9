// The element pointer types: what they answer, and with which pointee type
// a visitor receives a pointer.
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/MethodEntry.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/Visitor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// Checks what pointer descriptors answer about themselves and which pointee type they hand to a
// visitor. A null pointer is reported with its declared pointee. Otherwise a reflected method
// named exactly `getTypeInfo` is asked first; without one, a pointee whose descriptor reaches
// `RTTIObject` answers through its own virtual `getTypeInfo`, and any other keeps the declared
// type. The probe classes share the same C++ behaviour and differ only in what their descriptors
// register, so each isolates one of these paths. Their method objects are globals whose call
// counts `SetUp` resets.
const char* const kPointerNames[] = {
    "Kiv::UI::ActionElement*", "Kiv::UI::ActionSequenceElement*", "Kiv::UI::ActionSpawnElement*",
    "Kiv::UI::DispatchElement*", "Kiv::UI::TriggerElement*", "Kiv::UI::AlphaToElement*", "Kiv::UI::TintToElement*",
    "Kiv::UI::ScaleToElement*", "Kiv::UI::RotateToElement*", "Kiv::UI::DelayElement*", "Kiv::UI::MoveToElement*",
    "Kiv::UI::MoveByElement*", "Kiv::UI::ShowElement*", "Kiv::UI::HideElement*", "Kiv::UI::PlaySoundElement*",
    "Kiv::UI::PlayMusicElement*", "Kiv::UI::StopMusicElement*", "Kiv::UI::ApplyActionElement*",
    "Kiv::UI::StopElement*", "Kiv::UI::TraceElement*", "Kiv::UI::ApplicationElement*", "Kiv::UI::BaseElement*",
    "Kiv::UI::BoxLayoutElement*", "Kiv::UI::SpacingElement*", "Kiv::UI::StretchElement*", "Kiv::UI::StrutElement*",
    "Kiv::UI::CheckBoxElement*", "Kiv::UI::ContentPageElement*",
};

// Records what visitPointer received.
class PointerVisitor : public R::Visitor {
public:
    // Each call overwrites the recorded values, so `mCalls` is what proves that a single visit
    // took place. The accessor is ignored, as the tests pass null for it.
    void visitPointer(void* address, const R::ITypeInfo* pointerType, const R::ITypeInfo* pointeeType,
                      const R::PropertyAccessor*) override
    {
        ++mCalls;
        mpAddress = address;
        mpPointerType = pointerType;
        mpPointeeType = pointeeType;
    }
    int mCalls = 0;
    void* mpAddress = nullptr;
    const R::ITypeInfo* mpPointerType = nullptr;
    const R::ITypeInfo* mpPointeeType = nullptr;
};

// A reflected "getTypeInfo" method that stores `mpAnswer` (nothing when
// null) and counts its calls.
class TypeInfoMethod : public R::MethodInvoker {
public:
    // `arguments[0]` is the address of the result slot. With a null `mpAnswer` the slot stays
    // exactly as the caller prepared it, which is how a silent method is imitated.
    void invoke(void*, void** arguments) const override
    {
        ++mCalls;
        if (mpAnswer)
            *static_cast<const R::ITypeInfo**>(arguments[0]) = mpAnswer;
    }
    const R::ITypeInfo* mpAnswer = nullptr;
    // Mutable because `invoke` is const but still has to count.
    mutable int mCalls = 0;
};

// Test pointees, each a reflected object whose own getTypeInfo answers the
// descriptor of the int element.
class Probe : public R::RTTIObject {
public:
    // The answer matches neither a probe's own descriptor nor the type `gAnswering` stores. The
    // reported pointee therefore reveals which path was taken: declared type, reflected method or
    // this virtual.
    const R::ITypeInfo* getTypeInfo() const override { return R::typeOf<IntValueElement>(); }
    using R::RTTIObject::getTypeInfo;
};
struct AnsweringProbe : Probe {};
struct SilentProbe : Probe {};
struct MisnamedProbe : Probe {};
struct BlankProbe : Probe {};
struct ObjectProbe : Probe {};

// Only this one is given an answer, in `SetUp`. The other three keep a null `mpAnswer` and serve
// through their call counts.
TypeInfoMethod gAnswering;
TypeInfoMethod gSilent;
TypeInfoMethod gMisnamed;
TypeInfoMethod gBlank;

R::ClassDescriptor<AnsweringProbe> sAnsweringType("Test::AnsweringProbe", [](R::TypeDescriptor* d) {
    d->addMethod("getTypeInfo", &gAnswering);
});
// Derives from the object base too: the method still comes first.
R::ClassDescriptor<SilentProbe> sSilentType("Test::SilentProbe", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<R::RTTIObject>(), 0);
    d->addMethod("getTypeInfo", &gSilent);
});
// The name differs from the expected one by its capital G. The descriptor also names no base, so
// although the C++ class derives from `RTTIObject`, the virtual is not asked and the declared type
// remains.
R::ClassDescriptor<MisnamedProbe> sMisnamedType("Test::MisnamedProbe", [](R::TypeDescriptor* d) {
    d->addMethod("GetTypeInfo", &gMisnamed);
});
R::ClassDescriptor<BlankProbe> sBlankType("Test::BlankProbe", [](R::TypeDescriptor* d) {
    // Here the difference is the trailing blank: the name must match in full, not just by its
    // beginning.
    d->addMethod("getTypeInfo ", &gBlank);
});
// With the base registered and no method, the virtual `getTypeInfo` is the only source of an
// answer besides the declared type.
R::ClassDescriptor<ObjectProbe> sObjectType("Test::ObjectProbe", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<R::RTTIObject>(), 0);
});

} // namespace

namespace Kiv::RTTI {
// Explicit specializations must be declared before anything instantiates `typeOf` for these types,
// so they stand ahead of the pointer descriptors. They also need the template's own namespace,
// which is why the unnamed one is closed and reopened around them.
template <> const ITypeInfo* typeOf<AnsweringProbe>() { return &sAnsweringType; }
template <> const ITypeInfo* typeOf<SilentProbe>() { return &sSilentType; }
template <> const ITypeInfo* typeOf<MisnamedProbe>() { return &sMisnamedType; }
template <> const ITypeInfo* typeOf<BlankProbe>() { return &sBlankType; }
template <> const ITypeInfo* typeOf<ObjectProbe>() { return &sObjectType; }
} // namespace Kiv::RTTI

namespace {

R::PointerDescriptor<AnsweringProbe*> sAnsweringPointer("Test::AnsweringProbe*");
R::PointerDescriptor<SilentProbe*> sSilentPointer("Test::SilentProbe*");
R::PointerDescriptor<MisnamedProbe*> sMisnamedPointer("Test::MisnamedProbe*");
R::PointerDescriptor<BlankProbe*> sBlankPointer("Test::BlankProbe*");
R::PointerDescriptor<ObjectProbe*> sObjectPointer("Test::ObjectProbe*");
// The declared pointee is the object base itself, so any derived object can be visited through
// this one descriptor.
R::PointerDescriptor<R::RTTIObject*> sRttiObjectPointer("Test::RTTIObject*");

class PointerTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // Set after `registerUIMLCoreTypes`, in every test, so the answer is a type that is
        // already registered.
        gAnswering.mpAnswer = R::typeOf<ActionSequenceElement>();
        // The counters are globals and would otherwise carry calls over from an earlier test.
        for (TypeInfoMethod* method : {&gAnswering, &gSilent, &gMisnamed, &gBlank})
            method->mCalls = 0;
    }

    // `pointer` is the address of the variable that holds the pointer, not the pointee's address,
    // so `P` is itself a pointer type in these calls. The visitor is returned by value and can be
    // examined after the visit.
    template <class P>
    static PointerVisitor visit(const R::ITypeInfo* type, P* pointer)
    {
        PointerVisitor visitor;
        type->accept(pointer, visitor, nullptr);
        return visitor;
    }
};

TEST_F(PointerTypes, EveryElementPointerTypeNamesItsPointee)
{
    for (const char* name : kPointerNames) {
        const R::ITypeInfo* type = R::findDescriptorByName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->isPointer()) << name;
        // Eight bytes is the size of the pointer slot on a 64-bit platform, regardless of how
        // large the element is.
        EXPECT_EQ(type->getSize(), 8u) << name;
        ASSERT_NE(type->getPointeeType(), nullptr) << name;
        EXPECT_TRUE(type->getPointeeType()->isClass()) << name;
        // The two names are tied together: "Kiv::UI::DelayElement*" must lead to a pointee named
        // "Kiv::UI::DelayElement".
        EXPECT_EQ(std::string(type->getPointeeType()->getName()) + "*", name);
        EXPECT_EQ(type->getPropertyCount(), 0u) << name;
        EXPECT_EQ(type->getMethodCount(), 0u) << name;

        // A new slot from the factory, and a constructed one, hold null.
        R::TypeFactory factory = R::findFactoryByName(name);
        ASSERT_NE(factory, nullptr) << name;
        void** slot = static_cast<void**>(factory());
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_EQ(*slot, nullptr) << name;
        // The factory hands over a heap slot that the caller must free. Deleting it releases the
        // slot only; it holds null.
        delete slot;
        // A non-zero pattern makes sure the null seen afterwards was written by `construct` and
        // was not there by chance.
        void* garbage = reinterpret_cast<void*>(uintptr_t(0xABABABABABABABABull));
        type->construct(&garbage);
        EXPECT_EQ(garbage, nullptr) << name;
    }
    EXPECT_EQ(R::typeOf<BaseElement*>()->getPointeeType(), R::typeOf<BaseElement>());
    EXPECT_STREQ(R::typeOf<BaseElement*>()->getPointeeType()->getName(), "Kiv::UI::BaseElement");
    // Types that are not pointers, a class as well as a plain int, answer null for the pointee.
    EXPECT_EQ(R::typeOf<BaseElement>()->getPointeeType(), nullptr);
    EXPECT_EQ(R::typeOf<int>()->getPointeeType(), nullptr);
}

TEST_F(PointerTypes, ACopyCopiesThePointerOnly)
{
    ActionSequenceElement element;
    ActionElement* source = &element;
    ActionElement* target = nullptr;
    const R::ITypeInfo* type = R::typeOf<ActionElement*>();
    type->copyConstruct(&target, &source);
    EXPECT_EQ(target, &element);
    // Source and destination are the same slot here, which must keep its value.
    type->copyConstruct(&target, &target);
    EXPECT_EQ(target, &element);
    // The element lives on the stack and is not owned by the slot, so destroying the pointer value
    // must neither delete it nor clear the slot.
    type->destruct(&target);
    EXPECT_EQ(target, &element);
}

TEST_F(PointerTypes, NullPassesTheDeclaredPointeeAndAsksNothing)
{
    AnsweringProbe* none = nullptr;
    PointerVisitor visitor = visit(&sAnsweringPointer, &none);
    EXPECT_EQ(visitor.mCalls, 1);
    EXPECT_EQ(visitor.mpAddress, &none);
    EXPECT_EQ(visitor.mpPointerType, &sAnsweringPointer);
    EXPECT_EQ(visitor.mpPointeeType, &sAnsweringType);

    // Even the slot address may be null. The visit still happens once, without reading through it.
    // `P` is spelled out because it cannot be deduced from `nullptr`.
    PointerVisitor noStorage = visit<AnsweringProbe*>(&sAnsweringPointer, nullptr);
    EXPECT_EQ(noStorage.mCalls, 1);
    EXPECT_EQ(noStorage.mpPointeeType, &sAnsweringType);
    // Covers both visits above: with no object to ask, the reflected method is not invoked.
    EXPECT_EQ(gAnswering.mCalls, 0);
}

// The element classes declare no such method and do not reach the object
// base, so a pointer member is visited with its declared pointee.
TEST_F(PointerTypes, AnElementIsVisitedAsTheDeclaredPointee)
{
    EXPECT_FALSE(R::typeOf<BaseElement>()->isKindOf(R::typeOf<R::RTTIObject>()));
    ActionSequenceElement sequence;
    ActionElement* member = &sequence;
    const PointerVisitor visitor = visit(R::typeOf<ActionElement*>(), &member);
    // The object is really an `ActionSequenceElement`, but a visitor learns only the type of the
    // member and must not take it for the most derived one.
    EXPECT_EQ(visitor.mpPointeeType, R::typeOf<ActionElement>());
    EXPECT_STREQ(visitor.mpPointeeType->getName(), "Kiv::UI::ActionElement");

    // A picture held through a layout-node member, and an empty member.
    ImageElement image;
    LayoutNodeElement* node = &image;
    const PointerVisitor held = visit(R::typeOf<LayoutNodeElement*>(), &node);
    EXPECT_EQ(held.mpPointeeType, R::typeOf<LayoutNodeElement>());
    LayoutNodeElement* empty = nullptr;
    const PointerVisitor none = visit(R::typeOf<LayoutNodeElement*>(), &empty);
    EXPECT_EQ(none.mpPointeeType, R::typeOf<LayoutNodeElement>());
}

TEST_F(PointerTypes, TheReflectedMethodIsAskedFirstAndByItsExactName)
{
    AnsweringProbe answering;
    AnsweringProbe* pointer = &answering;
    // The virtual would have given `IntValueElement` and the declaration `AnsweringProbe`, so this
    // answer can only come from the reflected method.
    EXPECT_EQ(visit(&sAnsweringPointer, &pointer).mpPointeeType, R::typeOf<ActionSequenceElement>());
    EXPECT_EQ(gAnswering.mCalls, 1);

    // A method that stores nothing leaves the declared pointee, and the
    // object base is not asked although the pointee derives from it.
    SilentProbe silent;
    SilentProbe* silentPointer = &silent;
    EXPECT_EQ(visit(&sSilentPointer, &silentPointer).mpPointeeType, &sSilentType);
    EXPECT_EQ(gSilent.mCalls, 1);

    MisnamedProbe misnamed;
    MisnamedProbe* misnamedPointer = &misnamed;
    EXPECT_EQ(visit(&sMisnamedPointer, &misnamedPointer).mpPointeeType, &sMisnamedType);
    BlankProbe blank;
    BlankProbe* blankPointer = &blank;
    EXPECT_EQ(visit(&sBlankPointer, &blankPointer).mpPointeeType, &sBlankType);
    // Counts cannot be negative, so a zero sum proves that neither method was called.
    EXPECT_EQ(gMisnamed.mCalls + gBlank.mCalls, 0);
}

TEST_F(PointerTypes, AnObjectPointeeGivesTheObjectsOwnAnswer)
{
    ASSERT_STREQ(R::typeOf<R::RTTIObject>()->getName(), "::Kiv::RTTI::RTTIObject");
    Probe probe;
    R::RTTIObject* object = &probe;
    EXPECT_EQ(visit(&sRttiObjectPointer, &object).mpPointeeType, R::typeOf<IntValueElement>());

    ObjectProbe derived;
    ObjectProbe* derivedPointer = &derived;
    // The declared pointee is `ObjectProbe`, and the base entry in its descriptor is what allows
    // the object to be asked.
    EXPECT_EQ(visit(&sObjectPointer, &derivedPointer).mpPointeeType, R::typeOf<IntValueElement>());
}

} // namespace
