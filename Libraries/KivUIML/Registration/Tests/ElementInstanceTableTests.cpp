// The element classes' instance tables: which members have run-time
// setters, which classes create their own scene object, and which control
// styles read which states. A row is live once its element class is built;
// live rows are checked against the registries the start-up fills.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;

class ElementInstances : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }
};

struct SetterRow {
    const char* mClass;
    const char* mMember;
    bool mbLive;
};

// Every member with a run-time setter, by class, in declaration order.
const SetterRow kSetters[] = {
        {"Kiv::UI::DropdownElement", "mEnabled", false},
        {"Kiv::UI::DropdownElement", "mOptions", false},
        {"Kiv::UI::DropdownElement", "mExpandedListHeight", false},
        {"Kiv::UI::DropdownElement", "mSelectedIndex", false},
        {"Kiv::UI::ExternalElement", "mSource", true},
        {"Kiv::UI::ImageButtonElement", "mEnabled", false},
        {"Kiv::UI::ImageElement", "mTint", false},
        {"Kiv::UI::ImageElement", "mAlpha", false},
        {"Kiv::UI::ImageElement", "mSaturation", false},
        {"Kiv::UI::ImageElement", "mFlipV", false},
        {"Kiv::UI::ImageElement", "mFlipH", false},
        {"Kiv::UI::ImageElement", "mScale", false},
        {"Kiv::UI::ImageElement", "mFixedSliceScale", false},
        {"Kiv::UI::ImageElement", "mRotation", false},
        {"Kiv::UI::ImageElement", "mWinding", false},
        {"Kiv::UI::ImageElement", "mWindingPercentStart", false},
        {"Kiv::UI::ImageElement", "mWindingPercentEnd", false},
        {"Kiv::UI::ImageElement", "mSource", false},
        {"Kiv::UI::ImageElement", "mResizeMode", false},
        {"Kiv::UI::ImageElement", "mBlendMode", false},
        {"Kiv::UI::ImageElement", "mCustomShader", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mGamepadButton", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mKeyboardButton", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mIntent", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mColor", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mLongTrigger", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mEnabled", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mTimeToHold", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mHoldTimeInterval", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mHideWhenDisconnected", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mSymbolAtlas", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mKeyboardFont", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mForceShowKeyboard", false},
        {"Kiv::UI::InputDeviceButtonImageElement", "mBackground", false},
        {"Kiv::UI::LabelElement", "mEnabled", false},
        {"Kiv::UI::LabelElement", "mTextColor", false},
        {"Kiv::UI::LabelElement", "mText", false},
        {"Kiv::UI::LabelElement", "mFont", false},
        {"Kiv::UI::LabelElement", "mWrappingAlignment", false},
        {"Kiv::UI::LabelElement", "mTextCellAlignment", false},
        {"Kiv::UI::LabelElement", "mFakeOutline", false},
        {"Kiv::UI::LabelElement", "mWordWrap", false},
        {"Kiv::UI::LabelElement", "mShadow", false},
        {"Kiv::UI::LabelElement", "mShadowColor", false},
        {"Kiv::UI::LayoutElement", "mRespectSafeArea", false},
        {"Kiv::UI::LayoutElement", "mCollapseSafeArea", false},
        {"Kiv::UI::LayoutItemElement", "mUserTag", false},
        {"Kiv::UI::LayoutItemElement", "mStyle", false},
        {"Kiv::UI::LayoutItemElement", "mActive", false},
        {"Kiv::UI::LayoutItemElement", "mVisible", false},
        {"Kiv::UI::LayoutItemElement", "mHittable", false},
        {"Kiv::UI::LayoutItemElement", "mHeight", false},
        {"Kiv::UI::LayoutItemElement", "mWidth", false},
        {"Kiv::UI::LayoutItemElement", "mMinHeight", false},
        {"Kiv::UI::LayoutItemElement", "mMinWidth", false},
        {"Kiv::UI::LayoutItemElement", "mMaxHeight", false},
        {"Kiv::UI::LayoutItemElement", "mMaxWidth", false},
        {"Kiv::UI::LayoutItemElement", "mLayoutWhenHidden", false},
        {"Kiv::UI::LayoutItemElement", "mUseForChildBounds", false},
        {"Kiv::UI::LayoutNodeElement", "mAcceptsFocus", false},
        {"Kiv::UI::LayoutNodeElement", "mPrefersFocus", false},
        {"Kiv::UI::ListItemElement", "mEnabled", false},
        {"Kiv::UI::ListItemElement", "mLabel", false},
        {"Kiv::UI::MusicPlayerElement", "mState", false},
        {"Kiv::UI::MusicPlayerElement", "mVolume", false},
        {"Kiv::UI::MusicPlayerElement", "mPlaying", false},
        {"Kiv::UI::MusicPlayerElement", "mStopOnDestroy", false},
        {"Kiv::UI::PanelButtonElement", "mEnabled", false},
        {"Kiv::UI::ProgressBarElement", "mProgress", false},
        {"Kiv::UI::ProgressBarElement", "mGain", false},
        {"Kiv::UI::ProgressBarElement", "mLabel", false},
        {"Kiv::UI::ProgressBarElement", "mOrientation", false},
        {"Kiv::UI::PushButtonElement", "mEnabled", false},
        {"Kiv::UI::PushButtonElement", "mText", false},
        {"Kiv::UI::RectElement", "mTint", false},
        {"Kiv::UI::RectElement", "mAlpha", false},
        {"Kiv::UI::SliderElement", "mShowNumber", false},
        {"Kiv::UI::SliderElement", "mOrientation", false},
        {"Kiv::UI::SliderElement", "mMinimum", false},
        {"Kiv::UI::SliderElement", "mMaximum", false},
        {"Kiv::UI::SliderElement", "mStep", false},
        {"Kiv::UI::SliderElement", "mValue", false},
        {"Kiv::UI::StackLayoutElement", "mMode", false},
        {"Kiv::UI::StackLayoutElement", "mIndex", false},
        {"Kiv::UI::StackLayoutElement", "mLayoutHiddenItems", false},
        {"Kiv::UI::StackLayoutElement", "mPadding", false},
        {"Kiv::UI::StackLayoutElement", "mVisible", false},
        {"Kiv::UI::StackLayoutElement", "mHittable", false},
        {"Kiv::UI::StackLayoutElement", "mHeight", false},
        {"Kiv::UI::StackLayoutElement", "mWidth", false},
        {"Kiv::UI::StackLayoutElement", "mMinHeight", false},
        {"Kiv::UI::StackLayoutElement", "mMinWidth", false},
        {"Kiv::UI::StackLayoutElement", "mMaxHeight", false},
        {"Kiv::UI::StackLayoutElement", "mMaxWidth", false},
        {"Kiv::UI::TabNavigatorElement", "mSelectedIndex", false},
        {"Kiv::UI::TabBarElement", "mSelectedIndex", true},
        {"Kiv::UI::TextFieldElement", "mPlaceholderText", false},
        {"Kiv::UI::TextFieldElement", "mText", false},
        {"Kiv::UI::TextFieldElement", "mIcon", false},
        {"Kiv::UI::TextFieldElement", "mMaximumCharacters", false},
        {"Kiv::UI::TextFieldElement", "mEditable", false},
        {"Kiv::UI::TextFieldElement", "mSecure", false},
        {"Kiv::UI::TextFieldElement", "mError", false},
        {"Kiv::UI::ToggleButtonElement", "mSelected", true},
        {"Kiv::UI::ToggleButtonElement", "mTogglable", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mTint", false},
        {"Kiv::UI::VideoPlaybackNodeElement", "mBackgroundTint", false},
        {"Kiv::UI::VideoPlaybackNodeElement", "mSource", false},
        {"Kiv::UI::VideoPlaybackNodeElement", "mMask", false},
        {"Kiv::UI::VideoPlaybackNodeElement", "mPlaying", false},
        {"Kiv::UI::VideoPlaybackNodeElement", "mResizeMode", false},
        {"Kiv::UI::ViewNodeElement", "mClip", false},
        {"Kiv::UI::WaitingSymbolElement", "mStarted", false},
};

TEST_F(ElementInstances, LiveSettersAreFoundByMemberAndByAccessorName)
{
    EXPECT_EQ(std::size(kSetters), 113u);
    std::map<std::string, int> perClass;
    for (const SetterRow& row : kSetters) {
        ++perClass[row.mClass];
        if (!row.mbLive)
            continue;
        SCOPED_TRACE(std::string(row.mClass) + "." + row.mMember);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        ASSERT_NE(type, nullptr);
        const std::string member = row.mMember;
        const uint32_t memberHash = hashFnv1a(member.c_str());
        EXPECT_NE(findMemberSetter(type, memberHash), nullptr);
        EXPECT_EQ(memberForSetterKey(hashFnv1a(("Set" + member.substr(1)).c_str())), memberHash);
        EXPECT_NE(type->findProperty(row.mMember), nullptr) << "the member is declared too";
    }
    EXPECT_EQ(perClass.size(), 24u);
    EXPECT_EQ(perClass["Kiv::UI::ImageElement"], 15);
    EXPECT_EQ(perClass["Kiv::UI::LayoutItemElement"], 13);
    EXPECT_EQ(perClass["Kiv::UI::StackLayoutElement"], 12);
}

struct CreatorRow {
    const char* mClass;
    bool mbLive;
};

// The classes that create their own scene object (the plain layout node
// element makes a plain layout node through its own creation step).
const CreatorRow kCreators[] = {
    {"Kiv::UI::LayoutNodeElement", false},      {"Kiv::UI::DropdownElement", true},
    {"Kiv::UI::HitTrapElement", true},          {"Kiv::UI::ImageButtonElement", true},
    {"Kiv::UI::ImageElement", false},           {"Kiv::UI::InputDeviceButtonImageElement", false},
    {"Kiv::UI::LabelElement", false},           {"Kiv::UI::ListElement", false},
    {"Kiv::UI::ListItemElement", false},        {"Kiv::UI::PanelButtonElement", false},
    {"Kiv::UI::PlaqueBarElement", false},       {"Kiv::UI::ProgressBarElement", false},
    {"Kiv::UI::PushButtonElement", false},      {"Kiv::UI::RadioButtonElement", false},
    {"Kiv::UI::RectElement", false},            {"Kiv::UI::ScrollViewElement", false},
    {"Kiv::UI::SliderElement", false},          {"Kiv::UI::SwitchElement", false},
    {"Kiv::UI::TabNavigatorElement", false},    {"Kiv::UI::TabBarElement", true},
    {"Kiv::UI::TextFieldElement", false},       {"Kiv::UI::ToggleButtonElement", true},
    {"Kiv::UI::TooltipElement", false},         {"Kiv::UI::VideoPlaybackNodeElement", false},
    {"Kiv::UI::ViewNodeElement", false},        {"Kiv::UI::WaitingSymbolElement", false},
};

TEST_F(ElementInstances, LiveCreatorsAreRegisteredForExactlyTheirClass)
{
    EXPECT_EQ(std::size(kCreators), 26u);
    for (const CreatorRow& row : kCreators) {
        SCOPED_TRACE(row.mClass);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isKindOf(R::typeOf<LayoutNodeElement>()));
        if (row.mbLive) {
            EXPECT_NE(findLayoutItemCreator(type), nullptr);
        }
    }
    // A derived class does not take its base's creator.
    EXPECT_EQ(findLayoutItemCreator(R::typeOf<LayoutNodeElement>()), nullptr);
}

struct StyleRow {
    const char* mClass;
    const char* mTag;
    std::vector<std::string> mStates; // empty: stateless
    bool mbLive;
};

const std::vector<std::string> kButtonStates = {"UP", "DOWN", "DISABLED", "HOVER"};
const std::vector<std::string> kToggleStates = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN",
                                                "SELECTED_DISABLED", "SELECTED_HOVER"};
const std::vector<std::string> kEnabledStates = {"ENABLED", "DISABLED"};

const StyleRow kStyleReaders[] = {
    {"Kiv::UI::DropdownElement", "Dropdown", {"ENABLED", "DISABLED", "HOVER"}, true},
    {"Kiv::UI::ImageButtonElement", "ImageButton", kButtonStates, true},
    {"Kiv::UI::ImageElement", "Image", {}, false},
    {"Kiv::UI::InputDeviceButtonImageElement", "InputDeviceButtonImage", {}, false},
    {"Kiv::UI::LabelElement", "Label", kEnabledStates, false},
    {"Kiv::UI::ListElement", "List", kEnabledStates, false},
    {"Kiv::UI::ListItemElement", "ListItem", {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"},
     false},
    {"Kiv::UI::PanelButtonElement", "PanelButton", kButtonStates, false},
    {"Kiv::UI::ProgressBarElement", "ProgressBar", {}, false},
    {"Kiv::UI::PushButtonElement", "PushButton", kButtonStates, false},
    {"Kiv::UI::RadioButtonElement", "RadioButton", kToggleStates, false},
    {"Kiv::UI::SliderElement", "Slider", {"HORIZONTAL", "VERTICAL"}, false},
    {"Kiv::UI::SwitchElement", "Switch", kToggleStates, false},
    {"Kiv::UI::TabNavigatorElement", "TabNavigator", kEnabledStates, false},
    {"Kiv::UI::TabBarElement", "TabBar", {"UP", "DOWN", "DISABLED"}, true},
    {"Kiv::UI::TextFieldElement", "TextField",
     {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"}, false},
    {"Kiv::UI::ToggleButtonElement", "ToggleButton", kToggleStates, true},
    {"Kiv::UI::TooltipElement", "Tooltip", kEnabledStates, false},
    {"Kiv::UI::PlaqueBarElement", "PlaqueBar", {}, false},
    {"Kiv::UI::WaitingSymbolElement", "WaitingSymbol", {}, false},
};

TEST_F(ElementInstances, LiveStyleReadersNameTheirStatesInReadingOrder)
{
    EXPECT_EQ(std::size(kStyleReaders), 20u);
    for (const StyleRow& row : kStyleReaders) {
        if (!row.mbLive)
            continue;
        SCOPED_TRACE(row.mClass);
        EXPECT_NE(UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a(row.mTag)), nullptr);
        R::TypeFactory factory = R::findFactoryByName(row.mClass);
        ASSERT_NE(factory, nullptr);
        BaseElement* made = static_cast<BaseElement*>(factory());
        auto* element = dynamic_cast<LayoutNodeElement*>(made);
        ASSERT_NE(element, nullptr);
        std::vector<std::string> states;
        for (uint32_t i = 0; element->stateName(i); ++i)
            states.emplace_back(element->stateName(i));
        EXPECT_EQ(states, row.mStates);
        delete made;
    }
}

} // namespace
