#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::Color;
using Kiv::Base::HashedString;
using Kiv::Base::Size;
using Kiv::Base::String;
using Kiv::Base::WString;
using Kiv::Math::EasingType;
using R::TypeCategory;

class RegistrationTable : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }
};

std::vector<std::string> memberNames(const R::ITypeInfo* type)
{
    std::vector<std::string> names;
    const R::PropertyAccessor* members = type->getProperties();
    for (uint32_t i = 0; members && i < type->getPropertyCount(); ++i)
        names.push_back(members[i].mName);
    return names;
}

// One registered name: its kind, whether it can be created by name, its one
// base (or none) and its members in order, inherited ones after its own.
struct Row {
    const char* mName;
    TypeCategory mCategory;
    bool mbFactory;
    const char* mBase;
    std::vector<std::string> mMembers;
};

constexpr TypeCategory kValue = TypeCategory::Value;
constexpr TypeCategory kClass = TypeCategory::Class;
constexpr TypeCategory kArray = TypeCategory::Array;
constexpr TypeCategory kEnum = TypeCategory::Enum;
constexpr TypeCategory kPointer = TypeCategory::Pointer;
constexpr const char* kPropertyBase = "Kiv::UI::BaseProperty";
constexpr const char* kActionBase = "Kiv::UI::ActionElement";

const std::vector<Row>& rows()
{
    static const std::vector<Row> sRows = {
        {"Kiv::UI::BaseProperty", kClass, true, nullptr, {}},
        {"Kiv::Base::Color", kClass, true, nullptr, {}},
        {"Kiv::Base::HashedString", kValue, true, nullptr, {}},
        {"Kiv::Base::Size", kClass, true, nullptr, {}},
        {"Kiv::Base::WString", kValue, true, nullptr, {}},
        {"Kiv::Base::Array<Kiv::Base::String>", kArray, true, nullptr, {}},
        {"Kiv::Base::Array<Kiv::Base::WString>", kArray, true, nullptr, {}},
        {"Kiv::Math::Vector2", kClass, true, nullptr, {}},
        {"Kiv::Math::Vector3", kClass, true, nullptr, {}},
        {"Kiv::Math::Vector4", kClass, true, nullptr, {}},
        {"Kiv::UI::EventAction", kClass, true, nullptr, {}},
        {"Kiv::Base::Array<Kiv::UI::BaseProperty>", kArray, true, nullptr, {}},
        {"Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::String>>", kArray, true, nullptr, {}},
        {"Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::WString>>", kArray, true, nullptr, {}},
        {"Kiv::UI::UIMLProperty<int>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<unsigned int>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<bool>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<float>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Base::String>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Base::WString>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Base::Color>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Base::HashedString>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Base::Size>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Math::EasingType>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector2>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector3>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector4>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Input::Key>", kClass, true, kPropertyBase, {}},
        {"Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>", kClass, true, kPropertyBase, {}},
        {"Kiv::Math::EasingType", kEnum, true, nullptr, {}},
        {"Kiv::Input::GamepadAxis", kEnum, true, nullptr, {}},
        {"Kiv::Input::MouseButton", kEnum, true, nullptr, {}},
        {"Kiv::Input::ControlSource", kEnum, true, nullptr, {}},
        {"Kiv::Input::GamepadButton", kEnum, true, nullptr, {}},
        {"Kiv::Input::Key", kEnum, true, nullptr, {}},
        {"Kiv::Input::GamepadJoystick", kEnum, true, nullptr, {}},
        {"Kiv::UI::ActionElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::ActionSequenceElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::ActionSpawnElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::DispatchElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::TriggerElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::AlphaToElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::TintToElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::ScaleToElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::RotateToElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::DelayElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::MoveToElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::MoveByElement*", kPointer, true, nullptr, {}},
        {"Kiv::UI::ActionElement", kClass, false, "Kiv::UI::BaseElement", {"mDuration"}},
        {"Kiv::UI::ActionSequenceElement", kClass, true, kActionBase, {"mKey", "mLooping", "mRepeat", "mDuration"}},
        {"Kiv::UI::ActionSpawnElement", kClass, true, kActionBase, {"mDuration"}},
        {"Kiv::UI::DispatchElement", kClass, true, kActionBase, {"mEventName", "mParameter", "mDuration"}},
        {"Kiv::UI::TriggerElement", kClass, true, kActionBase, {"mTarget", "mMethod", "mParameter", "mDuration"}},
        {"Kiv::UI::AlphaToElement", kClass, true, kActionBase, {"mAlpha", "mEasing", "mDuration"}},
        {"Kiv::UI::TintToElement", kClass, true, kActionBase, {"mColor", "mEasing", "mDuration"}},
        {"Kiv::UI::ScaleToElement", kClass, true, kActionBase, {"mX", "mY", "mEasing", "mDuration"}},
        {"Kiv::UI::RotateToElement", kClass, true, kActionBase, {"mAngle", "mEasing", "mDuration"}},
        {"Kiv::UI::DelayElement", kClass, true, kActionBase, {"mDuration"}},
        {"Kiv::UI::MoveToElement", kClass, true, kActionBase, {"mEasing", "mX", "mY", "mDuration"}},
        {"Kiv::UI::MoveByElement", kClass, true, kActionBase, {"mEasing", "mX", "mY", "mDuration"}},
        {"Kiv::UI::ShakeElement", kClass, true, kActionBase, {"mStrengthStart", "mStrengthEnd", "mFrequency", "mDuration"}},
        {"Kiv::UI::ShowElement", kClass, true, kActionBase, {"mDuration"}},
        {"Kiv::UI::HideElement", kClass, true, kActionBase, {"mDeactivate", "mDuration"}},
        {"Kiv::UI::PlaySoundElement", kClass, true, kActionBase,
         {"mSource", "mVolume", "mLooping", "mBlocking", "mKill", "mDuration"}},
        {"Kiv::UI::PlayMusicElement", kClass, true, kActionBase, {"mTrackName", "mVolume", "mDuration"}},
        {"Kiv::UI::StopMusicElement", kClass, true, kActionBase, {"mTrackName", "mDuration"}},
        {"Kiv::UI::ApplyActionElement", kClass, true, kActionBase, {"mTarget", "mAction", "mDuration"}},
        {"Kiv::UI::StopElement", kClass, true, kActionBase, {"mTarget", "mDuration"}},
        {"Kiv::UI::TraceElement", kClass, true, kActionBase, {"mMessage", "mDuration"}},
        {"Kiv::UI::AttributeElement", kClass, true, "Kiv::UI::BaseElement", {"mName", "mItem", "mMethod"}},
        {"Kiv::UI::SpacingElement", kClass, true, "Kiv::UI::BaseElement", {"mValue"}},
        {"Kiv::UI::StretchElement", kClass, true, "Kiv::UI::BaseElement", {}},
        {"Kiv::UI::StrutElement", kClass, true, "Kiv::UI::BaseElement", {"mValue", "mExpanding"}},
    };
    return sRows;
}

// A type by its registered name; the two classes without factory are not in
// the name registry and are named by their C++ type.
const R::ITypeInfo* lookUp(const std::string& name)
{
    if (name == "Kiv::UI::ActionElement")
        return R::typeOf<ActionElement>();
    if (name == "Kiv::UI::BaseElement")
        return R::typeOf<BaseElement>();
    return R::findDescriptorByName(name.c_str());
}

TEST_F(RegistrationTable, EveryNameIsRegisteredWithItsKindFactoryBasesAndMembers)
{
    EXPECT_EQ(R::findDescriptorByName("Kiv::UI::ActionElement"), nullptr);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.mName);
        const R::ITypeInfo* type = lookUp(row.mName);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->getName(), row.mName);
        EXPECT_EQ(type->getCategory(), row.mCategory);
        EXPECT_EQ(R::findFactoryByName(row.mName) != nullptr, row.mbFactory);
        if (row.mBase) {
            // The class word is set by every class that declares a base.
            EXPECT_EQ(type->getClassTag(), 1);
            const R::ITypeInfo* base = lookUp(row.mBase);
            ASSERT_NE(base, nullptr);
            EXPECT_TRUE(type->isKindOf(base));
        } else if (row.mCategory != kClass) {
            EXPECT_FALSE(type->hasClassTag());
        }
        EXPECT_EQ(memberNames(type), row.mMembers);
        const R::PropertyAccessor* members = type->getProperties();
        for (uint32_t i = 0; members && i < type->getPropertyCount(); ++i)
            EXPECT_EQ(members[i].mFlags, 1u) << members[i].mName;
    }
}

// A holder's one base is BaseProperty at offset 0: the inherited walk finds
// nothing of it, and a holder seen as a BaseProperty is the same address.
TEST_F(RegistrationTable, HoldersHaveOneBaseAtOffsetZeroAndNoMembers)
{
    UIMLProperty<Color> colour;
    EXPECT_EQ(static_cast<void*>(static_cast<BaseProperty*>(&colour)), static_cast<void*>(&colour));
    for (const Row& row : rows()) {
        if (!row.mBase || std::string(row.mBase) != kPropertyBase)
            continue;
        SCOPED_TRACE(row.mName);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mName);
        EXPECT_TRUE(type->isKindOf(R::typeOf<BaseProperty>()));
        EXPECT_FALSE(type->isKindOf(R::typeOf<BaseElement>()));
        EXPECT_EQ(type->getPropertyCount(), 0u);
    }
}

TEST_F(RegistrationTable, MembersHaveTheirTypesAndReachTheFields)
{
    MoveToElement move;
    const R::ITypeInfo* type = R::typeOf<MoveToElement>();
    struct Expect {
        const char* mName;
        const R::ITypeInfo* mType;
        const void* mAddress;
    };
    const Expect expected[] = {
        {"mEasing", R::typeOf<EasingType>(), &move.mEasing},
        {"mX", R::typeOf<float>(), &move.mX},
        {"mY", R::typeOf<float>(), &move.mY},
        {"mDuration", R::typeOf<float>(), &move.mDuration},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.mName);
        const R::PropertyAccessor* member = type->findProperty(e.mName);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getType(), e.mType);
        void* address = nullptr;
        member->getAddress(&move, &address);
        EXPECT_EQ(address, e.mAddress);
    }
    EXPECT_EQ(R::typeOf<TintToElement>()->findProperty("mColor")->getType(), R::typeOf<Color>());
    EXPECT_EQ(R::typeOf<ActionSequenceElement>()->findProperty("mKey")->getType(), R::typeOf<HashedString>());
    EXPECT_EQ(R::typeOf<ActionSequenceElement>()->findProperty("mLooping")->getType(), R::typeOf<bool>());
    EXPECT_EQ(R::typeOf<ActionSequenceElement>()->findProperty("mRepeat")->getType(), R::typeOf<int>());
    EXPECT_EQ(R::typeOf<DispatchElement>()->findProperty("mEventName")->getType(), R::typeOf<String>());
    EXPECT_EQ(R::typeOf<MoveToElement*>()->getPointeeType(), R::typeOf<MoveToElement>());
    EXPECT_EQ(R::typeOf<ActionElement*>()->getPointeeType(), R::typeOf<ActionElement>());
}

// Creates the named type with its registered factory and hands it to the
// check; the object is deleted as a T.
template <class T>
void expectCreated(const char* name, const std::function<void(const T&)>& check)
{
    SCOPED_TRACE(name);
    R::TypeFactory factory = R::findFactoryByName(name);
    ASSERT_NE(factory, nullptr);
    T* object = static_cast<T*>(factory());
    ASSERT_NE(object, nullptr);
    check(*object);
    delete object;
}

template <class T>
void expectHolder(const char* name, const T& value)
{
    expectCreated<UIMLProperty<T>>(name, [&](const UIMLProperty<T>& holder) {
        EXPECT_TRUE(holder.text().empty());
        EXPECT_EQ(holder.expression(), nullptr);
        EXPECT_TRUE(holder.mValue == value);
    });
}

TEST_F(RegistrationTable, FactoriesGiveTheDefaultValues)
{
    expectCreated<BaseProperty>("Kiv::UI::BaseProperty", [](const BaseProperty& p) {
        EXPECT_TRUE(p.text().empty());
        EXPECT_EQ(p.expression(), nullptr);
    });
    expectCreated<Color>("Kiv::Base::Color", [](const Color& c) { EXPECT_EQ(c.mValue, 0xFF000000u); });
    expectCreated<HashedString>("Kiv::Base::HashedString", [](const HashedString& h) { EXPECT_EQ(h.mHash, 0u); });
    expectCreated<Size>("Kiv::Base::Size", [](const Size& s) { EXPECT_TRUE(s == Size{}); });
    expectCreated<WString>("Kiv::Base::WString", [](const WString& w) { EXPECT_EQ(w.length(), 0u); });
    expectCreated<R::ArrayOf<String>>("Kiv::Base::Array<Kiv::Base::String>", [](const R::ArrayOf<String>& a) {
        EXPECT_EQ(a.mCount, 0u);
        EXPECT_EQ(a.mpElements, nullptr);
    });
    expectCreated<Kiv::Math::Vector3>("Kiv::Math::Vector3", [](const Kiv::Math::Vector3& v) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    });
    expectCreated<EventAction>("Kiv::UI::EventAction", [](const EventAction& e) {
        EXPECT_EQ(e.mpAction, nullptr);
        EXPECT_TRUE(e.mProperty.text().empty());
        EXPECT_EQ(e.mProperty.expression(), nullptr);
    });
    for (const char* name : {"Kiv::Math::EasingType", "Kiv::Input::GamepadAxis", "Kiv::Input::MouseButton",
                             "Kiv::Input::ControlSource", "Kiv::Input::GamepadButton", "Kiv::Input::Key",
                             "Kiv::Input::GamepadJoystick"})
        expectCreated<uint32_t>(name, [](const uint32_t& v) { EXPECT_EQ(v, 0u); });
    expectCreated<MoveToElement*>("Kiv::UI::MoveToElement*", [](MoveToElement* const& p) { EXPECT_EQ(p, nullptr); });
    expectCreated<ActionElement*>("Kiv::UI::ActionElement*", [](ActionElement* const& p) { EXPECT_EQ(p, nullptr); });

    expectHolder<bool>("Kiv::UI::UIMLProperty<bool>", false);
    expectHolder<int>("Kiv::UI::UIMLProperty<int>", 0);
    expectHolder<unsigned int>("Kiv::UI::UIMLProperty<unsigned int>", 0u);
    expectHolder<float>("Kiv::UI::UIMLProperty<float>", 0.0f);
    expectHolder<String>("Kiv::UI::UIMLProperty<Kiv::Base::String>", String());
    expectHolder<Color>("Kiv::UI::UIMLProperty<Kiv::Base::Color>", Color{0xFF000000u});
    expectHolder<HashedString>("Kiv::UI::UIMLProperty<Kiv::Base::HashedString>", HashedString{});
    expectHolder<Size>("Kiv::UI::UIMLProperty<Kiv::Base::Size>", Size{});
    expectHolder<EasingType>("Kiv::UI::UIMLProperty<Kiv::Math::EasingType>", Kiv::Math::Easing::kInstant);
    expectHolder<Kiv::Input::GamepadButton>("Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>",
                                            Kiv::Input::GAMEPAD_BUTTON_LEFT);
    expectHolder<Kiv::Input::Key>("Kiv::UI::UIMLProperty<Kiv::Input::Key>", Kiv::Input::KEY_A);
    expectHolder<Kiv::Input::GamepadJoystick>("Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>",
                                              Kiv::Input::GAMEPAD_JOYSTICK_LEFT);
}

TEST_F(RegistrationTable, ActionElementFactoriesGiveTheirDefaults)
{
    expectCreated<ActionSequenceElement>("Kiv::UI::ActionSequenceElement", [](const ActionSequenceElement& e) {
        EXPECT_EQ(e.mKey.mHash, 0u);
        EXPECT_FALSE(e.mLooping);
        EXPECT_EQ(e.mRepeat, 0);
        EXPECT_EQ(e.mDuration, 0.0f);
    });
    expectCreated<TriggerElement>("Kiv::UI::TriggerElement", [](const TriggerElement& e) {
        EXPECT_EQ(e.mTarget.mHash, 0u);
        EXPECT_EQ(e.mMethod.mHash, 0u);
        EXPECT_TRUE(e.mParameter.empty());
    });
    expectCreated<AlphaToElement>("Kiv::UI::AlphaToElement", [](const AlphaToElement& e) {
        EXPECT_EQ(e.mEasing, Kiv::Math::Easing::kLinear);
        EXPECT_EQ(e.mAlpha, 1.0f);
    });
    expectCreated<TintToElement>("Kiv::UI::TintToElement", [](const TintToElement& e) {
        EXPECT_EQ(e.mEasing, Kiv::Math::Easing::kLinear);
        EXPECT_EQ(e.mColor.mValue, 0xFFFFFFFFu);
    });
    expectCreated<ScaleToElement>("Kiv::UI::ScaleToElement", [](const ScaleToElement& e) {
        EXPECT_EQ(e.mX, 1.0f);
        EXPECT_EQ(e.mY, 1.0f);
    });
    expectCreated<MoveByElement>("Kiv::UI::MoveByElement", [](const MoveByElement& e) {
        EXPECT_EQ(e.mEasing, Kiv::Math::Easing::kLinear);
        EXPECT_EQ(e.mX, 0.0f);
        EXPECT_EQ(e.mY, 0.0f);
        EXPECT_EQ(e.mDuration, 0.0f);
    });
}

void* otherFactory() { return nullptr; }

TEST_F(RegistrationTable, ASecondFactoryForANameIsRefusedAndTheFirstKept)
{
    const R::TypeFactory first = R::findFactoryByName("Kiv::Base::Color");
    EXPECT_FALSE(R::registerDescriptor(R::typeOf<Color>(), &otherFactory));
    EXPECT_EQ(R::findFactoryByName("Kiv::Base::Color"), first);
}

struct Tag {
    const char* mText;
    const R::ITypeInfo* mType;
};

TEST_F(RegistrationTable, ActionTagsAreRegisteredWithTheirTypesFactoriesAndMembers)
{
    const Tag tags[] = {
        {"Actions", R::typeOf<ActionSequenceElement>()}, {"ParallelActions", R::typeOf<ActionSpawnElement>()},
        {"Dispatch", R::typeOf<DispatchElement>()},      {"Trigger", R::typeOf<TriggerElement>()},
        {"AlphaTo", R::typeOf<AlphaToElement>()},        {"TintTo", R::typeOf<TintToElement>()},
        {"ScaleTo", R::typeOf<ScaleToElement>()},        {"RotateTo", R::typeOf<RotateToElement>()},
        {"Delay", R::typeOf<DelayElement>()},            {"MoveTo", R::typeOf<MoveToElement>()},
        {"MoveBy", R::typeOf<MoveByElement>()},
    };
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    EXPECT_EQ(Kiv::Base::hashFnv1a("ParallelActions"), 0x91d3f549u);
    for (const Tag& tag : tags) {
        SCOPED_TRACE(tag.mText);
        const uint32_t hash = Kiv::Base::hashFnv1a(tag.mText);
        EXPECT_EQ(registry.findType(hash), tag.mType);
        const FactoryEntry* entry = registry.findFactory(hash);
        ASSERT_NE(entry, nullptr);
        bool created = false;
        BaseElement* element = entry->mpFactory(*entry, &created);
        EXPECT_TRUE(created);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTypeInfo(), tag.mType);
        EXPECT_NE(dynamic_cast<ActionElement*>(element), nullptr);
        delete element;
        // The inherited duration is a member markup can set on every tag.
        EXPECT_NE(registry.findProperty(tag.mType, Kiv::Base::hashFnv1a("Duration")), nullptr);
    }
    // The base has neither tag nor factory.
    EXPECT_EQ(registry.findFactory(Kiv::Base::hashFnv1a("Action")), nullptr);
    EXPECT_EQ(registry.findFactoryForType(R::typeOf<ActionElement>()), nullptr);
}

TEST_F(RegistrationTable, RegisteringAgainKeepsTheTagsAndAClearedRegistryIsFilledAgain)
{
    UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const uint32_t count = registry.tagCount();
    const FactoryEntry* before = registry.findFactory(Kiv::Base::hashFnv1a("MoveTo"));
    ASSERT_NE(before, nullptr);
    const ElementFactory factory = before->mpFactory;
    registerUIMLCoreTypes();
    EXPECT_EQ(registry.tagCount(), count);
    EXPECT_EQ(registry.findFactory(Kiv::Base::hashFnv1a("MoveTo"))->mpFactory, factory);
    EXPECT_EQ(memberNames(R::typeOf<MoveToElement>()),
              (std::vector<std::string>{"mEasing", "mX", "mY", "mDuration"}));

    registry.clear();
    EXPECT_EQ(registry.findFactory(Kiv::Base::hashFnv1a("MoveTo")), nullptr);
    registerUIMLCoreTypes();
    EXPECT_EQ(registry.tagCount(), count);
    EXPECT_NE(registry.findFactory(Kiv::Base::hashFnv1a("MoveTo")), nullptr);
}

} // namespace
