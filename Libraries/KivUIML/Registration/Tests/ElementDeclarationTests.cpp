/*
 * Exercises element classes through their reflection descriptors: how setters are registered and
 * found, where members lie, and what constructing and destroying an element in place does. The
 * setter tests work on global registries, which their fixture empties and later restores. The
 * construction tests take a descriptor, build the element in storage filled with 0xAB, read its
 * defaults and destruct it there; the storage frees the bytes but runs no destructor. Destruction
 * order is read from one global list that a test clears before use. Inherited members can be found
 * once the completion pass has run.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/ApplyActionElement.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/HideElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/PlayMusicElement.h"
#include "KivUIML/Elements/PlaySoundElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/ShakeElement.h"
#include "KivUIML/Elements/ShowElement.h"
#include "KivUIML/Elements/SoundElement.h"
#include "KivUIML/Elements/SpacingElement.h"
#include "KivUIML/Elements/StopElement.h"
#include "KivUIML/Elements/StopMusicElement.h"
#include "KivUIML/Elements/StretchElement.h"
#include "KivUIML/Elements/StrutElement.h"
#include "KivUIML/Elements/TraceElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;

// --- Member setters ---

int gSetterCalls = 0;
bool setterA(BaseElement*, Kiv::Composite::LayoutItem*, const R::ITypeInfo*, const void*, uint32_t)
{
    gSetterCalls += 1;
    return true;
}
// The tests tell the two setters apart by address. Their bodies differ, so a linker that folds
// identical functions cannot give them the same one.
bool setterB(BaseElement*, Kiv::Composite::LayoutItem*, const R::ITypeInfo*, const void*, uint32_t)
{
    gSetterCalls += 10;
    return true;
}

// Works on empty registries; the declared setters come back afterwards.
class MemberSetterRegistry : public ::testing::Test {
protected:
    // Taking the tables leaves the registries empty, the state in which setterKeys() is null. They
    // are process-wide, so setters declared elsewhere would otherwise enter the counts below.
    void SetUp() override { mDeclared = takeMemberSetters(); }
    // Runs after a failed ASSERT as well, so later tests find the declared setters again.
    void TearDown() override { restoreMemberSetters(mDeclared); }

    // Holds the declared tables between SetUp and TearDown; whatever a test registers in the
    // meantime is replaced when they come back.
    MemberSetterTables mDeclared;
};

TEST_F(MemberSetterRegistry, OneMemberForTwoClassesIsOneKeyAndOneMapOfTwo)
{
    // Must stay ahead of the first registration, which creates the registries.
    EXPECT_EQ(setterKeys(), nullptr) << "made by the first registration";
    registerMemberAccessor(R::typeOf<ShowElement>(), "mVisible", &setterA);
    registerMemberAccessor(R::typeOf<HideElement>(), "mVisible", &setterB);

    ASSERT_NE(setterKeys(), nullptr);
    ASSERT_NE(memberSetters(), nullptr);
    // Both classes register the same member name, so they share one key and one entry; the two
    // setters are kept apart by class inside that entry's map.
    EXPECT_EQ(setterKeys()->usedCount(), 1u);
    EXPECT_EQ(memberSetters()->usedCount(), 1u);
    // The setter key is made from the member name by dropping its first letter and putting Set in
    // front: mVisible becomes SetVisible. The lookup leads from that key's hash back to the hash
    // of the member.
    EXPECT_EQ(memberForSetterKey(hashFnv1a("SetVisible")), hashFnv1a("mVisible"));
    const ClassSetterMap* classes = findClassSetters(hashFnv1a("mVisible"));
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->size(), 2u);
    EXPECT_EQ(findMemberSetter(R::typeOf<ShowElement>(), hashFnv1a("mVisible")), &setterA);
    EXPECT_EQ(findMemberSetter(R::typeOf<HideElement>(), hashFnv1a("mVisible")), &setterB);
    // The lookup wants the hash of the full member name; the part behind the prefix finds nothing.
    EXPECT_EQ(findMemberSetter(R::typeOf<ShowElement>(), hashFnv1a("Visible")), nullptr);
}

TEST_F(MemberSetterRegistry, ADerivedClassFindsItsBasesSetterAndItsOwnFirst)
{
    // Registered for the base class alone, so the result for ShakeElement below must come from a
    // search up its bases.
    registerMemberAccessor(R::typeOf<ActionElement>(), "mDuration", &setterA);
    EXPECT_EQ(findMemberSetter(R::typeOf<ShakeElement>(), hashFnv1a("mDuration")), &setterA);
    EXPECT_EQ(findMemberSetter(R::typeOf<AttributeElement>(), hashFnv1a("mDuration")), nullptr)
        << "not an action element";
    // Registered after the base's setter, and found before it: the class itself is asked first,
    // whatever the order of registration.
    registerMemberAccessor(R::typeOf<ShakeElement>(), "mDuration", &setterB);
    EXPECT_EQ(findMemberSetter(R::typeOf<ShakeElement>(), hashFnv1a("mDuration")), &setterB);
    // A sibling still gets the base's setter, which shows that the entry for ShakeElement was
    // added beside it and did not overwrite it.
    EXPECT_EQ(findMemberSetter(R::typeOf<ShowElement>(), hashFnv1a("mDuration")), &setterA);
}

TEST_F(MemberSetterRegistry, ALaterSetterReplacesAndAKeyKeepsItsFirstMember)
{
    registerMemberAccessor(R::typeOf<ShowElement>(), "mVisible", &setterA);
    registerMemberAccessor(R::typeOf<ShowElement>(), "mVisible", &setterB);
    EXPECT_EQ(findMemberSetter(R::typeOf<ShowElement>(), hashFnv1a("mVisible")), &setterB);
    // Registering again for the same class and member replaces the setter in place, so the class
    // map stays at one entry.
    EXPECT_EQ(findClassSetters(hashFnv1a("mVisible"))->size(), 1u);

    // "xVisible" makes the same setter key; the key still names mVisible.
    registerMemberAccessor(R::typeOf<ShowElement>(), "xVisible", &setterA);
    EXPECT_EQ(setterKeys()->usedCount(), 1u);
    // The keys are equal but the member names hash differently, so the member registry gains a
    // second entry while the key registry does not.
    EXPECT_EQ(memberSetters()->usedCount(), 2u);
    EXPECT_EQ(memberForSetterKey(hashFnv1a("SetVisible")), hashFnv1a("mVisible"));
    // An unknown key answers 0, so 0 cannot stand for a member here.
    EXPECT_EQ(memberForSetterKey(hashFnv1a("SetHidden")), 0u);
}

TEST_F(MemberSetterRegistry, ManyMembersKeepTheirMapsAsTheRegistryGrows)
{
    // Enough members to grow both registries several times.
    for (int i = 0; i < 100; ++i)
        registerMemberAccessor(R::typeOf<ShowElement>(), "mMember" + std::to_string(i), i % 2 ? &setterA : &setterB);
    // A second pass after all registrations, so the entries made early are looked up after the
    // registries have grown and moved their contents.
    for (int i = 0; i < 100; ++i) {
        const std::string name = "mMember" + std::to_string(i);
        // For i = 7 the key SetMember7 must lead to mMember7. The temporary string lives until the
        // end of the full expression, so its c_str() is valid during the hash.
        EXPECT_EQ(memberForSetterKey(hashFnv1a(("SetMember" + std::to_string(i)).c_str())), hashFnv1a(name.c_str()));
        // Odd numbers were given setterA and even ones setterB, so an entry mixed up with its
        // neighbour would be noticed.
        EXPECT_EQ(findMemberSetter(R::typeOf<ShowElement>(), hashFnv1a(name.c_str())), i % 2 ? &setterA : &setterB);
    }
}

// --- Declarations ---

TEST(ElementDeclarations, NewMembersHaveTheirTypesAndOffsets)
{
    // Needed before the lookups: mDuration of PlaySoundElement is declared in its base and appears
    // in the derived list through the completion pass.
    registerUIMLCoreTypes();
    // Real objects serve as the reference: the compiler's own address of a member is compared with
    // the one its accessor computes, so no offset has to be written down here.
    PlaySoundElement sound;
    ApplyActionElement apply;
    AttributeElement attribute;
    StrutElement strut;
    // One expected member: the class to search, the object to read from, and the name, type and
    // address the accessor must give.
    struct Expect {
        const R::ITypeInfo* mClass;
        const void* mObject;
        const char* mName;
        const R::ITypeInfo* mType;
        const void* mAddress;
    };
    const Expect expected[] = {
        {R::typeOf<PlaySoundElement>(), &sound, "mSource", R::typeOf<SoundElement*>(), &sound.mSource},
        {R::typeOf<PlaySoundElement>(), &sound, "mVolume", R::typeOf<float>(), &sound.mVolume},
        {R::typeOf<PlaySoundElement>(), &sound, "mKill", R::typeOf<bool>(), &sound.mKill},
        {R::typeOf<PlaySoundElement>(), &sound, "mDuration", R::typeOf<float>(), &sound.mDuration},
        {R::typeOf<ApplyActionElement>(), &apply, "mTarget", R::typeOf<Kiv::Base::String>(), &apply.mTarget},
        {R::typeOf<ApplyActionElement>(), &apply, "mAction", R::typeOf<Kiv::Base::HashedString>(), &apply.mAction},
        {R::typeOf<AttributeElement>(), &attribute, "mMethod", R::typeOf<Kiv::Base::HashedString>(),
         &attribute.mMethod},
        {R::typeOf<StrutElement>(), &strut, "mValue", R::typeOf<UIMLProperty<int>>(), &strut.mValue},
        {R::typeOf<StrutElement>(), &strut, "mExpanding", R::typeOf<UIMLProperty<bool>>(), &strut.mExpanding},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.mName);
        const R::PropertyAccessor* member = e.mClass->findProperty(e.mName);
        // Fatal, because the accessor is dereferenced right after it.
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getType(), e.mType);
        EXPECT_EQ(member->mFlags, 1u);
        void* address = nullptr;
        // getAddress() takes a pointer that is not const. Casting the const away is allowed, as
        // the objects themselves are not const and nothing is written through it.
        member->getAddress(const_cast<void*>(e.mObject), &address);
        EXPECT_EQ(address, e.mAddress);
    }
    EXPECT_EQ(R::typeOf<StretchElement>()->findProperty("mValue"), nullptr) << "not a markup member";
}

TEST(ElementDeclarations, ThePointerFactoryGivesAnEightByteBlock)
{
    R::TypeFactory factory = R::findFactoryByName("Kiv::UI::ShowElement*");
    ASSERT_NE(factory, nullptr);
    // The factory for a pointer type hands out a block that holds one pointer, not an element.
    auto** block = static_cast<ShowElement**>(factory());
    ASSERT_NE(block, nullptr);
    // The whole block is writable (the sanitiser checks the bounds).
    std::memset(static_cast<void*>(block), 0x5A, sizeof(ShowElement*));
    EXPECT_EQ(R::typeOf<ShowElement*>()->getSize(), 8u);
    // The block is full of 0x5A at this point, so the null found below must have been written by
    // construct().
    R::typeOf<ShowElement*>()->construct(block);
    EXPECT_EQ(*block, nullptr);
    // Frees the pointer's own block. No element was made, so there is nothing else to release.
    delete block;

    // The counterpart: these element classes have no descriptor for their pointer type.
    for (const char* name : {"Kiv::UI::ShakeElement*", "Kiv::UI::ActionNodeElement*", "Kiv::UI::AttributeElement*"})
        EXPECT_EQ(R::findDescriptorByName(name), nullptr) << name;
}

// A fresh process (the sanitised death-test child) has built the
// descriptors but not yet run the one-time completion.
TEST(ElementDeclarationsDeathTest, InheritedMembersAppearOnlyAfterCompletion)
{
    // The threadsafe style starts the test program anew for the child instead of continuing a
    // forked copy, so completion run by earlier tests in the parent does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code. It looks mDuration up before and after completion:
    // absent first, then present as a separate accessor in the derived class that carries the
    // base's offset. Asking before completion has to come first, since the pass cannot be undone.
    EXPECT_EXIT(
        {
            const R::ITypeInfo* alpha = R::typeOf<AlphaToElement>();
            const bool before = alpha->findProperty("mDuration") != nullptr;
            R::resolveInheritedProperties();
            const R::PropertyAccessor* after = alpha->findProperty("mDuration");
            const R::PropertyAccessor* own = R::typeOf<ActionElement>()->findProperty("mDuration");
            const bool ok = !before && after && own && after != own && after->mOffset == own->mOffset;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- Construction and destruction ---

// Element storage that outlives no test and starts as 0xAB bytes.
class Storage {
public:
    // The size is rounded up to whole 8-byte words: 20 bytes need (20 + 7) / 8 = 3 words, or 24
    // bytes. Using uint64_t keeps the start aligned for members of up to 8 bytes.
    explicit Storage(const R::ITypeInfo* type) : mSize(type->getSize()), mpBytes(new uint64_t[(mSize + 7) / 8])
    {
        std::memset(mpBytes.get(), 0xAB, mSize);
    }
    // The element in here is destructed by the test. Storage itself releases raw bytes, so an
    // element left alive would keep its children and texts.
    void* get() { return mpBytes.get(); }
    template <class T>
    T* as()
    {
        // Unchecked: T must be the class constructed here, or a base that lies at its start.
        return static_cast<T*>(get());
    }
    bool untouched() const
    {
        // Read as unsigned bytes; as a signed char, 0xAB would be negative and differ from the
        // literal.
        const auto* bytes = reinterpret_cast<const unsigned char*>(mpBytes.get());
        for (uint32_t i = 0; i < mSize; ++i)
            if (bytes[i] != 0xAB)
                return false;
        return true;
    }

private:
    // Declared ahead of mpBytes because members are initialised in this order and the array's
    // length is computed from it.
    uint32_t mSize;
    std::unique_ptr<uint64_t[]> mpBytes;
};

// One class to construct: a name for failure messages, its descriptor, and a check of the defaults
// that takes an untyped address so that all classes fit in one list.
struct Construction {
    const char* mName;
    const R::ITypeInfo* mType;
    std::function<void(void*)> mCheck;
};

template <class T>
Construction made(const char* name, std::function<void(const T&)> check = {})
{
    // Wraps the typed check in an untyped one that casts the address back to T. The check is
    // captured by value, since the row outlives this call. An empty one is tested for here,
    // because calling an empty std::function throws.
    return {name, R::typeOf<T>(), [check](void* at) {
                if (check)
                    check(*static_cast<const T*>(at));
            }};
}

// The part common to the action elements. It takes the base class, so it can be passed directly as
// the check of a class that adds nothing of its own.
void expectNoOwner(const ActionElement& e)
{
    EXPECT_EQ(e.mDuration, 0.0f);
    EXPECT_EQ(e.mpOwner, nullptr);
}

TEST(ElementConstruction, EachClassIsMadeInPlaceWithItsDefaultsAndDestroyedCleanly)
{
    using Kiv::Math::Easing::kLinear;
    // The defaults named here are compared as typed values, while the creation tests compare the
    // same starting values as text after a factory has made the element.
    const std::vector<Construction> rows = {
        made<ActionSequenceElement>("ActionSequence", [](const ActionSequenceElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mKey.mHash, 0u);
            EXPECT_FALSE(e.mLooping);
            EXPECT_EQ(e.mRepeat, 0);
        }),
        made<ActionSpawnElement>("ActionSpawn", expectNoOwner),
        made<DispatchElement>("Dispatch", [](const DispatchElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mEventName.empty());
            EXPECT_TRUE(e.mParameter.empty());
        }),
        made<TriggerElement>("Trigger", [](const TriggerElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mTarget.mHash, 0u);
            EXPECT_EQ(e.mMethod.mHash, 0u);
            EXPECT_TRUE(e.mParameter.empty());
        }),
        made<AlphaToElement>("AlphaTo", [](const AlphaToElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mAlpha, 1.0f);
        }),
        made<TintToElement>("TintTo", [](const TintToElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mColor.mValue, 0xFFFFFFFFu);
        }),
        made<ScaleToElement>("ScaleTo", [](const ScaleToElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mX, 1.0f);
            EXPECT_EQ(e.mY, 1.0f);
        }),
        made<RotateToElement>("RotateTo", [](const RotateToElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mAngle, 0.0f);
        }),
        made<DelayElement>("Delay", expectNoOwner),
        made<MoveToElement>("MoveTo", [](const MoveToElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mX, 0.0f);
            EXPECT_EQ(e.mY, 0.0f);
        }),
        made<MoveByElement>("MoveBy", [](const MoveByElement& e) {
            expectNoOwner(e);
            EXPECT_EQ(e.mEasing, kLinear);
            EXPECT_EQ(e.mX, 0.0f);
            EXPECT_EQ(e.mY, 0.0f);
        }),
        made<ShakeElement>("Shake", [](const ShakeElement& e) {
            expectNoOwner(e);
            // The shake weakens from 5 to 1 by default; these are among the defaults that cleared
            // memory alone would not give.
            EXPECT_EQ(e.mStrengthStart, 5.0f);
            EXPECT_EQ(e.mStrengthEnd, 1.0f);
            EXPECT_EQ(e.mFrequency, 30.0f);
        }),
        made<ShowElement>("Show", expectNoOwner),
        made<HideElement>("Hide", [](const HideElement& e) {
            expectNoOwner(e);
            EXPECT_FALSE(e.mDeactivate);
        }),
        made<PlaySoundElement>("PlaySound", [](const PlaySoundElement& e) {
            expectNoOwner(e);
            // Null matters beyond the default itself: the destructor deletes the source, so a
            // leftover 0xAB pointer would be freed.
            EXPECT_EQ(e.mSource, nullptr);
            EXPECT_EQ(e.mVolume, 1.0f);
            EXPECT_FALSE(e.mLooping);
            EXPECT_FALSE(e.mBlocking);
            EXPECT_FALSE(e.mKill);
        }),
        made<PlayMusicElement>("PlayMusic", [](const PlayMusicElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mTrackName.empty());
            EXPECT_EQ(e.mVolume, 1.0f);
        }),
        made<StopMusicElement>("StopMusic", [](const StopMusicElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mTrackName.empty());
        }),
        made<ApplyActionElement>("ApplyAction", [](const ApplyActionElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mTarget.empty());
            EXPECT_EQ(e.mAction.mHash, 0u);
        }),
        made<StopElement>("Stop", [](const StopElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mTarget.empty());
        }),
        made<TraceElement>("Trace", [](const TraceElement& e) {
            expectNoOwner(e);
            EXPECT_TRUE(e.mMessage.empty());
        }),
        made<ActionNodeElement>("ActionNode"),
        made<ApplicationElement>("Application",
                                 [](const ApplicationElement& e) { EXPECT_EQ(e.mResources, nullptr); }),
        made<AttributeElement>("Attribute", [](const AttributeElement& e) {
            EXPECT_EQ(e.mName.mHash, 0u);
            EXPECT_EQ(e.mItem.mHash, 0u);
            EXPECT_EQ(e.mMethod.mHash, 0u);
        }),
        made<BaseElement>("Base"),
        made<BoxLayoutElement>("BoxLayout"),
        made<SpacingElement>("Spacing", [](const SpacingElement& e) {
            // The value is 1 while the markup text is empty, so the default was set directly and
            // not parsed from a text.
            EXPECT_EQ(e.mValue.mValue, 1);
            EXPECT_TRUE(e.mValue.text().empty());
        }),
        made<StretchElement>("Stretch", [](const StretchElement& e) { EXPECT_EQ(e.mValue.mValue, 1); }),
        made<StrutElement>("Strut", [](const StrutElement& e) {
            EXPECT_EQ(e.mValue.mValue, 1);
            EXPECT_FALSE(e.mExpanding.mValue);
            EXPECT_EQ(e.mExpanding.expression(), nullptr);
        }),
        made<CheckBoxElement>("CheckBox"),
    };
    for (const Construction& row : rows) {
        SCOPED_TRACE(row.mName);
        ASSERT_NE(row.mType, nullptr);
        // A fresh block per row, filled with 0xAB, so a zero found by a check was written by the
        // constructor.
        Storage storage(row.mType);
        row.mType->construct(storage.get());
        // Valid for all rows, since they are BaseElement or derive from it with that base at the
        // start.
        auto* element = storage.as<BaseElement>();
        // The class's own table is in place.
        EXPECT_EQ(element->getTypeInfo(), row.mType);
        EXPECT_TRUE(element->children().empty());
        EXPECT_TRUE(element->bindings().empty());
        row.mCheck(storage.get());
        // Runs the destructor in place without freeing the bytes; Storage does that at the end of
        // the iteration.
        row.mType->destruct(storage.get());
        // Null storage is refused.
        row.mType->destruct(nullptr);
    }
}

TEST(ElementConstruction, TheAbstractActionBaseLeavesItsStorageAlone)
{
    const R::ITypeInfo* type = R::typeOf<ActionElement>();
    Storage storage(type);
    // An abstract class cannot be instantiated, so construct() has nothing to build and must leave
    // the 0xAB pattern intact.
    type->construct(storage.get());
    EXPECT_TRUE(storage.untouched());
    // Called with null and not with the storage, as no object exists there to destroy.
    type->destruct(nullptr);
}

// Records the order in which elements go.
std::vector<int> gGone;

class Recorder : public BaseElement {
public:
    explicit Recorder(int id) : mId(id) {}
    // The body of a derived destructor runs before that of its base, so a Recorder notes its own
    // id before BaseElement releases its children.
    ~Recorder() override { gGone.push_back(mId); }

private:
    int mId;
};

class RecordedSound : public SoundElement {
public:
    // Notes -1, which no Recorder in these tests uses as its id, so a sound can be told from a
    // child in the list.
    ~RecordedSound() override { gGone.push_back(-1); }
};

TEST(ElementConstruction, ChildrenGoOnceInIndexOrderWithTheirParent)
{
    // The list is global and still holds what earlier tests recorded.
    gGone.clear();
    const R::ITypeInfo* type = R::typeOf<StrutElement>();
    Storage storage(type);
    type->construct(storage.get());
    auto* strut = storage.as<StrutElement>();
    for (int id = 0; id < 3; ++id)
        ASSERT_TRUE(strut->addChild(new Recorder(id)));
    auto* nested = new Recorder(3);
    // The nested element takes its child before it is attached itself; the parent then owns the
    // whole subtree through one addChild().
    nested->addChild(new Recorder(4));
    ASSERT_TRUE(strut->addChild(nested));
    // Null is refused with false and leaves no empty slot among the children.
    EXPECT_FALSE(strut->addChild(nullptr));
    // Markup texts of its holders are released with it (the leak check
    // sees them otherwise).
    strut->mValue.parse("a markup text long enough to sit on the heap");
    type->destruct(storage.get());
    // 0, 1 and 2 go in index order, then 3 notes itself, then its child 4. The list holds five
    // entries, so no child was deleted twice.
    EXPECT_EQ(gGone, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ElementConstruction, DestroyingThroughABaseDescriptorDestroysTheDerivedMembers)
{
    // The same element is destroyed once through its direct base and once through the root class;
    // both must reach the derived destructor, as a virtual one does.
    for (const R::ITypeInfo* base : {R::typeOf<ActionElement>(), R::typeOf<BaseElement>()}) {
        SCOPED_TRACE(base->getName());
        // Cleared in each round, or the second base would be judged with the first one's entries
        // in front.
        gGone.clear();
        const R::ITypeInfo* type = R::typeOf<PlaySoundElement>();
        Storage storage(type);
        type->construct(storage.get());
        auto* play = storage.as<PlaySoundElement>();
        // The element takes ownership of the raw pointer, so the test must not delete it.
        play->mSource = new RecordedSound();
        play->addChild(new Recorder(7));
        base->destruct(storage.get());
        // PlaySoundElement's own destructor deletes mSource, and the children follow when
        // BaseElement's destructor runs after it.
        EXPECT_EQ(gGone, (std::vector<int>{-1, 7})) << "the sound first, then the children";
    }
}

TEST(ElementConstruction, APlaySoundElementDeletesItsSource)
{
    gGone.clear();
    {
        // A local object, destroyed at the closing brace, so this covers the plain destructor
        // without a descriptor.
        PlaySoundElement play;
        play.mSource = new RecordedSound();
    }
    EXPECT_EQ(gGone, (std::vector<int>{-1}));
    gGone.clear();
    // The source is null here, which the destructor has to accept without recording anything.
    delete new PlaySoundElement();
    EXPECT_TRUE(gGone.empty());
}

TEST(ElementConstruction, AnApplicationDeletesItsResources)
{
    const R::ITypeInfo* type = R::typeOf<ApplicationElement>();
    Storage storage(type);
    type->construct(storage.get());
    // Replaces the null the constructor left. From here on the application owns the resources and
    // nothing else in the test refers to them.
    storage.as<ApplicationElement>()->mResources = new ResourceElement();
    // The leak check fails when the resources stay behind.
    type->destruct(storage.get());
}

} // namespace
