/*
 * Checks how assignText puts attribute text into a described member of an element. Target has a
 * member for each kind of conversion tried here, and its descriptor makes them findable by name.
 * The fixture looks a member up and hands it to assignText with the reader and the text; the tests
 * then compare the returned flag and read the field itself.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDataLoader.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace R = Kiv::RTTI;

// South is the second name but has the value 2, so a conversion that stored the position 1 would
// fail the comparison.
enum class Facing : uint32_t { North = 0, South = 2 };
R::EnumDescriptor<Facing> sFacingType("AttributeAssignmentTests::Facing", [](R::TypeDescriptor* d) {
    d->addEnumValue("North", 0);
    d->addEnumValue("South", 2);
});

// The texts tried on this type are all refused; the 3 shows that a refused assignment wrote
// nothing.
struct Opaque {
    int mValue = 3;
};
R::ClassDescriptor<Opaque> sOpaqueType("AttributeAssignmentTests::Opaque");

struct Target : public BaseElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;

    int mCount = 1;
    Facing mFacing = Facing::North;
    UIMLProperty<int> mWidth{4};
    EventAction mPressed;
    Kiv::Math::Vector2 mOffset{3.0f, 4.0f};
    Opaque mOpaque;
    String mLabel;
};

void declareTarget(R::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&Target::mCount), "mCount", R::typeOf<int>());
    d->addPropertyOfType(elementMemberOffset(&Target::mFacing), "mFacing", &sFacingType);
    d->addProperty<UIMLProperty<int>>(elementMemberOffset(&Target::mWidth), "mWidth");
    d->addProperty<EventAction>(elementMemberOffset(&Target::mPressed), "mPressed");
    d->addProperty<Kiv::Math::Vector2>(elementMemberOffset(&Target::mOffset), "mOffset");
    d->addPropertyOfType(elementMemberOffset(&Target::mOpaque), "mOpaque", &sOpaqueType);
    d->addProperty<String>(elementMemberOffset(&Target::mLabel), "mLabel");
}

ElementDescriptor<Target, BaseElement, ElementFactoryKind::Registered, &declareTarget>
    sTargetType("AttributeAssignmentTests::Target");
// Defined after the descriptor because it returns its address, while the descriptor needs the
// complete Target.
const R::ITypeInfo* Target::getTypeInfo() const { return &sTargetType; }

// A reader whose resources are a map by name hash.
class Reader : public UIMLDataLoader {
public:
    BaseElement* findResource(uint32_t nameHash) const override
    {
        // A miss leaves the map as it is and gives null; the map keeps ownership of an element it
        // returns.
        const auto found = mResources.find(nameHash);
        return found == mResources.end() ? nullptr : found->second.get();
    }
    uint32_t contentStamp(const char*) const override { return 0; }
    BaseElement* read(const uint8_t*, size_t) override { return nullptr; }
    uint8_t createFlag() const override { return 0; }

    std::map<uint32_t, std::unique_ptr<BaseElement>> mResources;
};

class AttributeAssignment : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture. The key is hashed because findResource receives a
    // hash, not the name.
    void SetUp() override
    {
        registerUIMLCoreTypes();
        mReader.mResources[Kiv::Base::hashFnv1a("Gap")] = std::make_unique<IntValueElement>(12);
    }

    const R::PropertyAccessor* member(const char* name) { return sTargetType.findProperty(name); }
    bool assign(const char* name, const char* text) { return assignText(&mReader, &mTarget, member(name), text); }

    // Declared before the target, so it is destroyed after it and the resources outlive the
    // element.
    Reader mReader;
    Target mTarget;
};

TEST_F(AttributeAssignment, EnumerationsTakeNamesInAnyCaseAndNoNumbers)
{
    EXPECT_TRUE(assign("mFacing", "south"));
    EXPECT_EQ(mTarget.mFacing, Facing::South);
    EXPECT_TRUE(assign("mFacing", "NORTH"));
    EXPECT_EQ(mTarget.mFacing, Facing::North);
    // 2 is the value of South and Sou a prefix of its name; the member is North by now, so
    // accepting either as South would show below.
    EXPECT_FALSE(assign("mFacing", "2"));
    EXPECT_FALSE(assign("mFacing", "Sou"));
    EXPECT_EQ(mTarget.mFacing, Facing::North);
}

TEST_F(AttributeAssignment, AResourceResolvesAtOnceOnAPlainMemberAndIsKeptByAHolder)
{
    EXPECT_TRUE(assign("mCount", "{resource Gap}"));
    EXPECT_EQ(mTarget.mCount, 12);
    EXPECT_TRUE(assign("mWidth", "{resource Gap}"));
    EXPECT_EQ(mTarget.mWidth.text(), "{resource Gap}") << "the holder keeps the text to resolve later";
    // Still the start value: the holder took the text without resolving it to 12.
    EXPECT_EQ(mTarget.mWidth.mValue, 4);
}

TEST_F(AttributeAssignment, ABracedTextThatNamesNoMarkupValueIsALiteral)
{
    EXPECT_TRUE(assign("mLabel", "{not a markup value}"));
    EXPECT_EQ(mTarget.mLabel, "{not a markup value}");
}

TEST_F(AttributeAssignment, AnEmptyEventActionDropsTheOldAction)
{
    // Action and text are both set by hand, so the empty assignment has two things to clear.
    mTarget.mPressed.mpAction = new MoveToElement();
    mTarget.mPressed.mProperty.parse("{MoveTo X=1}");
    EXPECT_TRUE(assign("mPressed", ""));
    EXPECT_EQ(mTarget.mPressed.mpAction, nullptr);
    EXPECT_EQ(mTarget.mPressed.mProperty.text(), "");
    EXPECT_TRUE(assign("mPressed", "{MoveTo X=5}"));
    EXPECT_EQ(mTarget.mPressed.mProperty.text(), "{MoveTo X=5}");
    EXPECT_TRUE(mTarget.bindings().empty());
}

TEST_F(AttributeAssignment, TextsThatDoNotConvertLeaveTheMemberUnchanged)
{
    // Both components are checked, so a half-written vector would show too.
    EXPECT_FALSE(assign("mOffset", "abc"));
    EXPECT_FLOAT_EQ(mTarget.mOffset.x, 3.0f);
    EXPECT_FLOAT_EQ(mTarget.mOffset.y, 4.0f);
    // Even the resource Gap, which exists, is refused: its integer does not convert to Opaque.
    for (const char* text : {"", "1", "abc", "{resource Gap}"}) {
        EXPECT_FALSE(assign("mOpaque", text)) << text;
        EXPECT_EQ(mTarget.mOpaque.mValue, 3) << text;
    }
    EXPECT_FALSE(assignText(&mReader, &mTarget, nullptr, "1"));
}

} // namespace
