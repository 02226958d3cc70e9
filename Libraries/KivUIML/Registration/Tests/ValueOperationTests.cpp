// The raw-storage operations of the markup's value, enumeration, pointer,
// array and class descriptors (element classes aside), and the walks over
// properties and array elements.
#include "AllocationCounter.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/MemberIterator.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/Visitor.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::WString;
using R::TypeCategory;

// Every markup type of these kinds that is not an element class.
const char* const kTypeNames[] = {
    "Kiv::Base::HashedString", "Kiv::Base::WString",
    "Kiv::Math::EasingType", "Kiv::Input::GamepadAxis", "Kiv::Input::MouseButton", "Kiv::Input::ControlSource",
    "Kiv::Input::GamepadButton", "Kiv::Input::Key", "Kiv::Input::GamepadJoystick",
    "Kiv::Base::Array<Kiv::Base::String>", "Kiv::Base::Array<Kiv::Base::WString>",
    "Kiv::Base::Array<Kiv::UI::BaseProperty>", "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::String>>",
    "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::WString>>",
    "Kiv::UI::ActionElement*", "Kiv::UI::ActionSequenceElement*", "Kiv::UI::ActionSpawnElement*",
    "Kiv::UI::DispatchElement*", "Kiv::UI::TriggerElement*", "Kiv::UI::AlphaToElement*", "Kiv::UI::TintToElement*",
    "Kiv::UI::ScaleToElement*", "Kiv::UI::RotateToElement*", "Kiv::UI::DelayElement*", "Kiv::UI::MoveToElement*",
    "Kiv::UI::MoveByElement*", "Kiv::UI::ShowElement*", "Kiv::UI::HideElement*", "Kiv::UI::PlaySoundElement*",
    "Kiv::UI::PlayMusicElement*", "Kiv::UI::StopMusicElement*", "Kiv::UI::ApplyActionElement*",
    "Kiv::UI::StopElement*", "Kiv::UI::TraceElement*", "Kiv::UI::ApplicationElement*", "Kiv::UI::BaseElement*",
    "Kiv::UI::BoxLayoutElement*", "Kiv::UI::SpacingElement*", "Kiv::UI::StretchElement*", "Kiv::UI::StrutElement*",
    "Kiv::UI::CheckBoxElement*", "Kiv::UI::ContentPageElement*",
    "Kiv::Base::Color", "Kiv::Base::Size", "Kiv::Math::Vector2", "Kiv::Math::Vector3", "Kiv::Math::Vector4",
    "Kiv::UI::BaseProperty", "Kiv::UI::EventAction",
    "Kiv::UI::UIMLProperty<int>", "Kiv::UI::UIMLProperty<unsigned int>", "Kiv::UI::UIMLProperty<float>",
    "Kiv::UI::UIMLProperty<Kiv::Base::HashedString>", "Kiv::UI::UIMLProperty<Kiv::Math::EasingType>",
    "Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>", "Kiv::UI::UIMLProperty<Kiv::Input::Key>",
    "Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>", "Kiv::UI::UIMLProperty<bool>",
    "Kiv::UI::UIMLProperty<Kiv::Base::Color>", "Kiv::UI::UIMLProperty<Kiv::Base::Size>",
    "Kiv::UI::UIMLProperty<Kiv::Base::String>", "Kiv::UI::UIMLProperty<Kiv::Base::WString>",
    "Kiv::UI::UIMLProperty<Kiv::Math::Vector2>", "Kiv::UI::UIMLProperty<Kiv::Math::Vector3>",
    "Kiv::UI::UIMLProperty<Kiv::Math::Vector4>",
};

// The tests walk the same list of names and treat each descriptor alike, with raw storage in place
// of typed objects. Registration comes first in SetUp(), because the names are looked up afresh in
// each test.
class ValueOperations : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }

    // A name without a descriptor is reported as a failure and left out of the result, so the
    // loops over types() can use each entry without a null check.
    static std::vector<const R::ITypeInfo*> types()
    {
        std::vector<const R::ITypeInfo*> found;
        for (const char* name : kTypeNames) {
            const R::ITypeInfo* type = R::findDescriptorByName(name);
            EXPECT_NE(type, nullptr) << name;
            if (type)
                found.push_back(type);
        }
        return found;
    }
};

// Raw memory in which the descriptors build their values. No destructor runs for what is built
// here, so a value that owns memory has to be given to destruct() by the test itself.
struct alignas(16) Storage {
    unsigned char mBytes[256];
};

TEST_F(ValueOperations, EveryTypeHasItsKindAndSize)
{
    struct Row {
        const char* mName;
        TypeCategory mKind;
        uint32_t mSize;
    };
    // The plain numbers fix a size, such as 12 for the three 4-byte floats of Vector3, and the 8
    // for a pointer holds on a 64-bit target. The sizeof rows only require that descriptor and
    // compiler agree, so those classes may grow without a change here.
    const Row rows[] = {
        {"Kiv::Base::HashedString", TypeCategory::Value, 4},
        {"Kiv::Base::WString", TypeCategory::Value, 16},
        {"Kiv::Input::Key", TypeCategory::Enum, 4},
        {"Kiv::Base::Array<Kiv::UI::BaseProperty>", TypeCategory::Array, 16},
        {"Kiv::UI::BaseElement*", TypeCategory::Pointer, 8},
        {"Kiv::Base::Color", TypeCategory::Class, 4},
        {"Kiv::Base::Size", TypeCategory::Class, 8},
        {"Kiv::Math::Vector3", TypeCategory::Class, 12},
        {"Kiv::UI::BaseProperty", TypeCategory::Class, uint32_t(sizeof(BaseProperty))},
        {"Kiv::UI::EventAction", TypeCategory::Class, uint32_t(sizeof(EventAction))},
        {"Kiv::UI::UIMLProperty<bool>", TypeCategory::Class, uint32_t(sizeof(UIMLProperty<bool>))},
    };
    for (const Row& row : rows) {
        const R::ITypeInfo* type = R::findDescriptorByName(row.mName);
        ASSERT_NE(type, nullptr) << row.mName;
        EXPECT_EQ(type->getCategory(), row.mKind) << row.mName;
        EXPECT_EQ(type->getSize(), row.mSize) << row.mName;
    }
    // This is the number of entries in kTypeNames. A type added to or removed from that list needs
    // the same change here, and a name that is not found makes the count fall short.
    EXPECT_EQ(types().size(), 65u);
}

// Built over garbage or over zeroes, a new value has the same bytes: nothing
// of the garbage survives, the vectors included.
TEST_F(ValueOperations, ConstructOnGarbageGivesTheEmptyValue)
{
    for (const R::ITypeInfo* type : types()) {
        // Checked before anything is built, because a type larger than the 256 bytes would be
        // constructed past the end of the buffer.
        ASSERT_LE(type->getSize(), sizeof(Storage)) << type->getName();
        Storage storage;
        std::memset(&storage, 0, sizeof(storage));
        type->construct(&storage);
        // The reference bytes are taken before destruct(), which may change them. Only the type's
        // own size is copied, as the rest of the buffer says nothing about the value.
        std::vector<unsigned char> clean(storage.mBytes, storage.mBytes + type->getSize());
        type->destruct(&storage);

        // A byte that construct() skips, padding included, is 0 in the first round and 0xAB in
        // this one, so the comparison below finds it.
        std::memset(&storage, 0xAB, sizeof(storage));
        // The counter starts after the reference vector has been allocated and is read right after
        // construct(), so it covers that call alone. A new value must not allocate.
        AllocationCounter counter;
        type->construct(&storage);
        EXPECT_EQ(counter.allocations(), 0u) << type->getName();
        EXPECT_EQ(std::memcmp(storage.mBytes, clean.data(), clean.size()), 0) << type->getName();
        type->destruct(&storage);
    }
}

TEST_F(ValueOperations, NewValuesHoldTheirDefaults)
{
    // One buffer serves all the values in turn, and the refill before each keeps an earlier value
    // from passing for a default.
    Storage storage;
    std::memset(&storage, 0xAB, sizeof(storage));
    R::typeOf<Kiv::Base::Color>()->construct(&storage);
    // The default is not all zeroes: the top byte is set. A colour wrapped in a property must
    // start with the same value, as the next block checks.
    EXPECT_EQ(reinterpret_cast<Kiv::Base::Color*>(&storage)->mValue, 0xFF000000u);

    std::memset(&storage, 0xAB, sizeof(storage));
    R::typeOf<UIMLProperty<Kiv::Base::Color>>()->construct(&storage);
    EXPECT_EQ(reinterpret_cast<UIMLProperty<Kiv::Base::Color>*>(&storage)->mValue.mValue, 0xFF000000u);
    R::typeOf<UIMLProperty<Kiv::Base::Color>>()->destruct(&storage);

    std::memset(&storage, 0xAB, sizeof(storage));
    R::typeOf<UIMLProperty<Kiv::Math::Vector4>>()->construct(&storage);
    const auto* vector = reinterpret_cast<UIMLProperty<Kiv::Math::Vector4>*>(&storage);
    EXPECT_EQ(vector->mValue.x, 0.0f);
    EXPECT_EQ(vector->mValue.w, 0.0f);
    // A new property has neither text nor an expression, so expression() can be null and has to be
    // checked before use.
    EXPECT_TRUE(vector->text().empty());
    EXPECT_EQ(vector->expression(), nullptr);
    R::typeOf<UIMLProperty<Kiv::Math::Vector4>>()->destruct(&storage);

    std::memset(&storage, 0xAB, sizeof(storage));
    R::typeOf<WString>()->construct(&storage);
    const auto* wide = reinterpret_cast<WString*>(&storage);
    EXPECT_EQ(wide->length(), 0u);
    EXPECT_EQ(wide->capacity(), 0u);
    // An empty wide string has no buffer at all, not even one for a terminator, so code that reads
    // units() must be ready for null.
    EXPECT_EQ(wide->units(), nullptr);

    std::memset(&storage, 0xAB, sizeof(storage));
    R::typeOf<EventAction>()->construct(&storage);
    EXPECT_EQ(reinterpret_cast<EventAction*>(&storage)->mpAction, nullptr);
    R::typeOf<EventAction>()->destruct(&storage);
}

TEST_F(ValueOperations, DestroyingNothingOrAnEmptyValueFreesNothing)
{
    for (const R::ITypeInfo* type : types()) {
        AllocationCounter counter;
        // Each listed descriptor has to accept null and do nothing with it.
        type->destruct(nullptr);
        EXPECT_EQ(counter.releases(), 0u) << type->getName();
    }
    for (const R::ITypeInfo* type : types()) {
        // Only arrays and wide strings take part in the second half, so for the other types this
        // test covers just the null case.
        if (!type->isArray() && type != R::typeOf<WString>())
            continue;
        Storage storage;
        type->construct(&storage);
        // Created after construct(), so that only the work of destruct() is counted.
        AllocationCounter counter;
        type->destruct(&storage);
        EXPECT_EQ(counter.releases(), 0u) << type->getName();
        EXPECT_EQ(counter.allocations(), 0u) << type->getName();
    }
}

TEST_F(ValueOperations, AWideTextCopyHasUnitsOfItsOwn)
{
    const R::ITypeInfo* type = R::typeOf<WString>();
    const WString source("new text");
    // A plain byte buffer lets the test decide when the value in it is built and destroyed.
    // Nothing is freed when it goes out of scope.
    alignas(WString) unsigned char storage[sizeof(WString)];
    auto* target = new (storage) WString("old");
    // copyConstruct() does not release what the storage held before, so this pointer is the only
    // way left to reach the old units. They are freed by hand further down; a copy that freed them
    // itself would make that a double free.
    const Kiv::Base::WUnit* oldUnits = target->units();

    // The copy builds into the storage as into raw memory.
    type->copyConstruct(storage, &source);
    // The old units are still allocated at this point, so new ones can't happen to get the same
    // address.
    EXPECT_NE(target->units(), oldUnits);
    EXPECT_NE(target->units(), source.units());
    EXPECT_TRUE(*target == source);
    // The copy reserves just what it needs: "new text" has 8 units, so its capacity is 8.
    EXPECT_EQ(target->capacity(), source.length());
    Kiv::Base::memFreeArray(const_cast<Kiv::Base::WUnit*>(oldUnits));

    // An empty source gives an empty target without units; destroy leaves
    // the storage empty, so a second destroy frees nothing.
    type->destruct(storage);
    const WString empty;
    // The storage was emptied by the destroy above, so copying over it loses no memory.
    type->copyConstruct(storage, &empty);
    EXPECT_EQ(target->units(), nullptr);
    // Building over the storage is fine only because the target has no units now; otherwise they
    // would be lost.
    new (storage) WString("again");
    type->destruct(storage);
    EXPECT_EQ(target->units(), nullptr);
    AllocationCounter counter;
    type->destruct(storage);
    EXPECT_EQ(counter.releases(), 0u);
}

// A copy onto its own storage leaves every value as it was, owned memory
// included (no double owner, no loss).
TEST_F(ValueOperations, ACopyOntoItselfChangesNothing)
{
    for (const R::ITypeInfo* type : types()) {
        Storage storage;
        // The zero fill gives any padding bytes a known value before they are compared.
        std::memset(&storage, 0, sizeof(storage));
        type->construct(&storage);
        // Types that can own memory are given something to own first, as an empty value would hide
        // a copy that frees or doubles its buffer. The long text keeps a property off its inline
        // buffer, and arrays get one element. The remaining types keep the value they were built
        // with.
        if (type == R::typeOf<WString>())
            reinterpret_cast<WString*>(&storage)->assign("wide text");
        else if (type->isClass() && type->isKindOf(R::typeOf<BaseProperty>()))
            reinterpret_cast<BaseProperty*>(&storage)->parse("a property text longer than the inline buffer");
        else if (type->isArray())
            type->appendElement(&storage);
        const std::vector<unsigned char> before(storage.mBytes, storage.mBytes + type->getSize());
        type->copyConstruct(&storage, &storage);
        // The compared bytes include the pointers to owned memory. A copy that allocated a new
        // buffer would change them and fail here even if the contents were equal.
        EXPECT_EQ(std::memcmp(storage.mBytes, before.data(), before.size()), 0) << type->getName();
        type->destruct(&storage);
    }
}

// Each call adds its kind and a space to one string, so a single comparison shows both which
// operations ran and how often. An object whose member was visited too would give "object value ".
class CountingVisitor : public R::Visitor {
public:
    void visitValue(void*, const R::ITypeInfo*, const R::PropertyAccessor*) override { mCalls += "value "; }
    void visitObject(void*, const R::ITypeInfo*, const R::PropertyAccessor*) override { mCalls += "object "; }
    void visitArray(void*, const R::ITypeInfo*, const R::PropertyAccessor*) override { mCalls += "array "; }
    void visitPointer(void*, const R::ITypeInfo*, const R::ITypeInfo*, const R::PropertyAccessor*) override
    {
        mCalls += "pointer ";
    }
    std::string mCalls;
};

TEST_F(ValueOperations, VisitCallsTheOperationOfTheKind)
{
    for (const R::ITypeInfo* type : types()) {
        Storage storage;
        type->construct(&storage);
        CountingVisitor visitor;
        // The null stands for the property record, as the value is visited on its own and not as a
        // member of something.
        type->accept(&storage, visitor, nullptr);
        // Enumerations have no operation of their own and fall through to "value ". A class gives
        // just "object ", even one with members such as Vector3, so accept() does not go down into
        // the members by itself.
        const char* expected = type->isArray() ? "array " : type->isPointer() ? "pointer "
                                                        : type->isClass()     ? "object "
                                                                              : "value ";
        EXPECT_EQ(visitor.mCalls, expected) << type->getName();
        type->destruct(&storage);
    }
}

TEST_F(ValueOperations, WalksWithoutMembersEndAtOnceAndStayAtTheEnd)
{
    Kiv::Base::HashedString hashed{7};
    // A hashed string counts as a plain value and has no properties, so its walk is at the end
    // right after begin(). Calling next() there must leave it at the end and not run past it.
    R::MemberIterator properties = R::typeOf<Kiv::Base::HashedString>()->createIterator(&hashed);
    properties.begin();
    EXPECT_TRUE(properties.atEnd());
    properties.next();
    EXPECT_TRUE(properties.atEnd());
    EXPECT_EQ(properties.name(), nullptr);

    const R::ITypeInfo* texts = R::typeOf<R::ArrayOf<Kiv::Base::String>>();
    R::ArrayOf<Kiv::Base::String> empty;
    // An array without elements ends in the same way, although this walk goes over elements and
    // not over properties.
    R::MemberIterator none = texts->createIterator(&empty);
    none.begin();
    EXPECT_TRUE(none.atEnd());
    none.next();
    EXPECT_TRUE(none.atEnd());
}

TEST_F(ValueOperations, ElementWalksNameNothingAndGiveTheElementType)
{
    const R::ITypeInfo* texts = R::typeOf<R::ArrayOf<Kiv::Base::String>>();
    R::ArrayOf<Kiv::Base::String> array;
    texts->appendElement(&array);
    texts->appendElement(&array);
    // Only the second element is written, so the walk has to report the first as the empty
    // default: "" and then "second".
    array.elements()[1] = "second";

    R::MemberIterator walk = texts->createIterator(&array);
    walk.begin();
    std::vector<std::string> seen;
    while (!walk.atEnd()) {
        // The name is null for each element while the walk is still going. A null name is
        // therefore no sign of the end, and loops have to ask atEnd().
        EXPECT_EQ(walk.name(), nullptr);
        EXPECT_EQ(walk.type(), R::typeOf<Kiv::Base::String>());
        void* address = nullptr;
        // The walk hands out the element's address, so the text is copied into seen before moving
        // on.
        walk.address(&address);
        seen.push_back(*static_cast<Kiv::Base::String*>(address));
        walk.next();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "second"}));
    // Past the last element the walk stays at its end.
    walk.next();
    walk.next();
    EXPECT_TRUE(walk.atEnd());
    // The elements were added through the descriptor, and this releases them.
    texts->destruct(&array);
}

} // namespace
