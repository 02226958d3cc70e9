// The element classes' instance tables: which members have run-time
// setters, which classes create their own scene object, and which control
// styles read which states. A row is live once its element class is built;
// live rows are checked against the registries the start-up fills.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The fixture holds no data of its own. What its tests read sits in process-wide tables, namely
// the descriptors and factories of the reflection library and the registry behind
// UIMLTypeRegistry::get(), so tests in one process share it and nothing here clears it between
// them.
class ElementInstances : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration has to bear being repeated in one
    // process. The start-up test of the ElementRegistry suite checks that a second call adds
    // neither tags nor converters.
    void SetUp() override { registerUIMLCoreTypes(); }
};

// One expected setter. Both names are matched as text at run time, the class with its full
// namespace, so a misspelt row compiles and then fails in the loop that walks the table.
struct SetterRow {
    const char* mClass;
    // Spelled with the leading m, because the accessor's name is made by dropping the first letter
    // and putting Set in front: mTint gives SetTint.
    const char* mMember;
    // Whether the row is looked up in the registries. The names of an off row are not checked
    // against anything.
    bool mbLive;
};

// Every member with a run-time setter, by class, in declaration order.
const SetterRow kSetters[] = {
        {"Kiv::UI::DropdownElement", "mEnabled", true},
        {"Kiv::UI::DropdownElement", "mOptions", true},
        {"Kiv::UI::DropdownElement", "mExpandedListHeight", true},
        {"Kiv::UI::DropdownElement", "mSelectedIndex", true},
        {"Kiv::UI::ExternalElement", "mSource", true},
        {"Kiv::UI::ImageButtonElement", "mEnabled", true},
        {"Kiv::UI::ImageElement", "mTint", true},
        {"Kiv::UI::ImageElement", "mAlpha", true},
        {"Kiv::UI::ImageElement", "mSaturation", true},
        {"Kiv::UI::ImageElement", "mFlipV", true},
        {"Kiv::UI::ImageElement", "mFlipH", true},
        {"Kiv::UI::ImageElement", "mScale", true},
        {"Kiv::UI::ImageElement", "mFixedSliceScale", true},
        {"Kiv::UI::ImageElement", "mRotation", true},
        {"Kiv::UI::ImageElement", "mWinding", true},
        {"Kiv::UI::ImageElement", "mWindingPercentStart", true},
        {"Kiv::UI::ImageElement", "mWindingPercentEnd", true},
        {"Kiv::UI::ImageElement", "mSource", true},
        {"Kiv::UI::ImageElement", "mResizeMode", true},
        {"Kiv::UI::ImageElement", "mBlendMode", true},
        {"Kiv::UI::ImageElement", "mCustomShader", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mGamepadButton", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mKeyboardButton", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mIntent", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mColor", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mLongTrigger", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mEnabled", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mTimeToHold", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mHoldTimeInterval", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mHideWhenDisconnected", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mSymbolAtlas", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mKeyboardFont", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mForceShowKeyboard", true},
        {"Kiv::UI::InputDeviceButtonImageElement", "mBackground", true},
        {"Kiv::UI::LabelElement", "mEnabled", true},
        {"Kiv::UI::LabelElement", "mTextColor", true},
        {"Kiv::UI::LabelElement", "mText", true},
        {"Kiv::UI::LabelElement", "mFont", true},
        {"Kiv::UI::LabelElement", "mWrappingAlignment", true},
        {"Kiv::UI::LabelElement", "mTextCellAlignment", true},
        {"Kiv::UI::LabelElement", "mFakeOutline", true},
        {"Kiv::UI::LabelElement", "mWordWrap", true},
        {"Kiv::UI::LabelElement", "mShadow", true},
        {"Kiv::UI::LabelElement", "mShadowColor", true},
        {"Kiv::UI::LayoutElement", "mRespectSafeArea", true},
        {"Kiv::UI::LayoutElement", "mCollapseSafeArea", true},
        {"Kiv::UI::LayoutItemElement", "mUserTag", true},
        {"Kiv::UI::LayoutItemElement", "mStyle", true},
        {"Kiv::UI::LayoutItemElement", "mActive", true},
        {"Kiv::UI::LayoutItemElement", "mVisible", true},
        {"Kiv::UI::LayoutItemElement", "mHittable", true},
        {"Kiv::UI::LayoutItemElement", "mHeight", true},
        {"Kiv::UI::LayoutItemElement", "mWidth", true},
        {"Kiv::UI::LayoutItemElement", "mMinHeight", true},
        {"Kiv::UI::LayoutItemElement", "mMinWidth", true},
        {"Kiv::UI::LayoutItemElement", "mMaxHeight", true},
        {"Kiv::UI::LayoutItemElement", "mMaxWidth", true},
        {"Kiv::UI::LayoutItemElement", "mLayoutWhenHidden", true},
        {"Kiv::UI::LayoutItemElement", "mUseForChildBounds", true},
        {"Kiv::UI::LayoutNodeElement", "mAcceptsFocus", true},
        {"Kiv::UI::LayoutNodeElement", "mPrefersFocus", true},
        {"Kiv::UI::ListItemElement", "mEnabled", true},
        {"Kiv::UI::ListItemElement", "mLabel", true},
        {"Kiv::UI::MusicPlayerElement", "mState", true},
        {"Kiv::UI::MusicPlayerElement", "mVolume", true},
        {"Kiv::UI::MusicPlayerElement", "mPlaying", true},
        {"Kiv::UI::MusicPlayerElement", "mStopOnDestroy", true},
        {"Kiv::UI::PanelButtonElement", "mEnabled", true},
        {"Kiv::UI::ProgressBarElement", "mProgress", true},
        {"Kiv::UI::ProgressBarElement", "mGain", true},
        {"Kiv::UI::ProgressBarElement", "mLabel", true},
        {"Kiv::UI::ProgressBarElement", "mOrientation", true},
        {"Kiv::UI::PushButtonElement", "mEnabled", true},
        {"Kiv::UI::PushButtonElement", "mText", true},
        {"Kiv::UI::RectElement", "mTint", true},
        {"Kiv::UI::RectElement", "mAlpha", true},
        {"Kiv::UI::SliderElement", "mShowNumber", true},
        {"Kiv::UI::SliderElement", "mOrientation", true},
        {"Kiv::UI::SliderElement", "mMinimum", true},
        {"Kiv::UI::SliderElement", "mMaximum", true},
        {"Kiv::UI::SliderElement", "mStep", true},
        {"Kiv::UI::SliderElement", "mValue", true},
        {"Kiv::UI::StackLayoutElement", "mMode", true},
        {"Kiv::UI::StackLayoutElement", "mIndex", true},
        {"Kiv::UI::StackLayoutElement", "mLayoutHiddenItems", true},
        {"Kiv::UI::StackLayoutElement", "mPadding", true},
        {"Kiv::UI::StackLayoutElement", "mVisible", true},
        {"Kiv::UI::StackLayoutElement", "mHittable", true},
        {"Kiv::UI::StackLayoutElement", "mHeight", true},
        {"Kiv::UI::StackLayoutElement", "mWidth", true},
        {"Kiv::UI::StackLayoutElement", "mMinHeight", true},
        {"Kiv::UI::StackLayoutElement", "mMinWidth", true},
        {"Kiv::UI::StackLayoutElement", "mMaxHeight", true},
        {"Kiv::UI::StackLayoutElement", "mMaxWidth", true},
        {"Kiv::UI::TabNavigatorElement", "mSelectedIndex", true},
        {"Kiv::UI::TabBarElement", "mSelectedIndex", true},
        {"Kiv::UI::TextFieldElement", "mPlaceholderText", true},
        {"Kiv::UI::TextFieldElement", "mText", true},
        {"Kiv::UI::TextFieldElement", "mIcon", true},
        {"Kiv::UI::TextFieldElement", "mMaximumCharacters", true},
        {"Kiv::UI::TextFieldElement", "mEditable", true},
        {"Kiv::UI::TextFieldElement", "mSecure", true},
        {"Kiv::UI::TextFieldElement", "mError", true},
        {"Kiv::UI::ToggleButtonElement", "mSelected", true},
        {"Kiv::UI::ToggleButtonElement", "mTogglable", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mTint", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mBackgroundTint", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mSource", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mMask", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mPlaying", true},
        {"Kiv::UI::VideoPlaybackNodeElement", "mResizeMode", true},
        {"Kiv::UI::ViewNodeElement", "mClip", true},
        {"Kiv::UI::WaitingSymbolElement", "mStarted", true},
};

// Walks the table once and looks each live setter up in three ways: by class and member hash, by
// the hash of its accessor name, and as a reflected property. The numbers at the end guard the
// table itself, since a loop over the rows cannot notice a row that was lost.
TEST_F(ElementInstances, LiveSettersAreFoundByMemberAndByAccessorName)
{
    // Adding or removing a row means changing this total, and also the class's own figure below if
    // it has one there.
    EXPECT_EQ(std::size(kSetters), 113u);
    std::map<std::string, int> perClass;
    for (const SetterRow& row : kSetters) {
        // Counted before the live check, so that switching a row off leaves the per-class figures
        // as they are.
        ++perClass[row.mClass];
        if (!row.mbLive)
            continue;
        SCOPED_TRACE(std::string(row.mClass) + "." + row.mMember);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        // ASSERT leaves the whole test body, so an unknown class name ends the run at this row
        // instead of passing a null descriptor on to the lookups below.
        ASSERT_NE(type, nullptr);
        const std::string member = row.mMember;
        const uint32_t memberHash = hashFnv1a(member.c_str());
        // A setter belongs to a class and a member together. StackLayoutElement has rows of its
        // own for mVisible and mWidth, for instance, although its base LayoutItemElement has rows
        // for them as well.
        EXPECT_NE(findMemberSetter(type, memberHash), nullptr);
        // For mTint the hashed text is SetTint, and the lookup has to give back the hash of mTint.
        // No class is passed, so equal member names in different classes, such as mText in
        // LabelElement and PushButtonElement, must resolve to the same hash.
        EXPECT_EQ(memberForSetterKey(hashFnv1a(("Set" + member.substr(1)).c_str())), memberHash);
        EXPECT_NE(type->findProperty(row.mMember), nullptr) << "the member is declared too";
    }
    // The size is read before the lookups below because operator[] of a map inserts an entry for a
    // missing key. In the other order a misspelt class name there would change the size too.
    EXPECT_EQ(perClass.size(), 24u);
    EXPECT_EQ(perClass["Kiv::UI::ImageElement"], 15);
    EXPECT_EQ(perClass["Kiv::UI::LayoutItemElement"], 13);
    EXPECT_EQ(perClass["Kiv::UI::StackLayoutElement"], 12);
}

// One class expected to create a scene object. The check is a plain function pointer, so instances
// of one template for unrelated scene classes fit in the same array.
struct CreatorRow {
    const char* mClass;
    // Whether the node is of exactly the class the creator makes; null
    // while the row is off.
    bool (*mpMakes)(const C::Node* node);
};

// Exact match, not a kind-of test: typeid of a dereferenced polymorphic pointer gives the class of
// the object itself, so makes<PushButton> rejects a ToggleButton node. The null test has to come
// first, since typeid of a dereferenced null pointer throws std::bad_typeid.
template <class SceneObject>
bool makes(const C::Node* node)
{
    return node && typeid(*node) == typeid(SceneObject);
}

// The classes that create their own scene object (the plain layout node
// element makes a plain layout node through its own creation step).
const CreatorRow kCreators[] = {
    {"Kiv::UI::LayoutNodeElement", nullptr},
    {"Kiv::UI::DropdownElement", &makes<Dropdown>},
    {"Kiv::UI::HitTrapElement", &makes<C::HitTrapNode>},
    {"Kiv::UI::ImageButtonElement", &makes<ImageButton>},
    {"Kiv::UI::ImageElement", &makes<Image>},
    {"Kiv::UI::InputDeviceButtonImageElement", &makes<InputDeviceButtonImage>},
    {"Kiv::UI::LabelElement", &makes<Label>},
    {"Kiv::UI::ListElement", &makes<List>},
    {"Kiv::UI::ListItemElement", &makes<ListItem>},
    {"Kiv::UI::PanelButtonElement", &makes<MarkupPanelButton>},
    {"Kiv::UI::PlaqueBarElement", nullptr},
    {"Kiv::UI::ProgressBarElement", &makes<ProgressBar>},
    {"Kiv::UI::PushButtonElement", &makes<PushButton>},
    {"Kiv::UI::RadioButtonElement", &makes<RadioButton>},
    {"Kiv::UI::RectElement", &makes<C::RectNode>},
    {"Kiv::UI::ScrollViewElement", &makes<ScrollView>},
    {"Kiv::UI::SliderElement", &makes<Slider>},
    {"Kiv::UI::SwitchElement", &makes<Switch>},
    {"Kiv::UI::TabNavigatorElement", &makes<TabNavigator>},
    {"Kiv::UI::TabBarElement", &makes<TabBar>},
    {"Kiv::UI::TextFieldElement", &makes<TextField>},
    {"Kiv::UI::ToggleButtonElement", &makes<ToggleButton>},
    {"Kiv::UI::TooltipElement", &makes<Tooltip>},
    {"Kiv::UI::VideoPlaybackNodeElement", &makes<VideoPlaybackNode>},
    {"Kiv::UI::ViewNodeElement", &makes<C::ViewNode>},
    {"Kiv::UI::WaitingSymbolElement", &makes<WaitingSymbol>},
};

// Compares the table with reflection and with the creator lookup without creating anything. Rows
// that are off, such as PlaqueBarElement, still need a descriptor of the right kind; what they are
// excused from is the creator.
TEST_F(ElementInstances, LiveCreatorsAreRegisteredForExactlyTheirClass)
{
    EXPECT_EQ(std::size(kCreators), 26u);
    for (const CreatorRow& row : kCreators) {
        SCOPED_TRACE(row.mClass);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        ASSERT_NE(type, nullptr);
        // isKindOf also holds for the class itself, which the row for LayoutNodeElement depends
        // on.
        EXPECT_TRUE(type->isKindOf(R::typeOf<LayoutNodeElement>()));
        if (row.mpMakes) {
            EXPECT_NE(findLayoutItemCreator(type), nullptr);
        }
    }
    // A derived class does not take its base's creator.
    EXPECT_EQ(findLayoutItemCreator(R::typeOf<LayoutNodeElement>()), nullptr);
}

// Each live creator places a scene object of its own class in the parent.
TEST_F(ElementInstances, LiveCreatorsMakeTheirOwnSceneClass)
{
    // The pool and the task list are set up before the first scene object and taken down after the
    // last one. They serve all rows, so anything a row fails to give back shows up in the count at
    // the end.
    C::LayoutPool::create();
    C::createPostedTaskList();
    for (const CreatorRow& row : kCreators) {
        if (!row.mpMakes)
            continue;
        SCOPED_TRACE(row.mClass);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        // The null descriptor is kept away from the lookup. An unknown class then shows up as a
        // missing creator in the check below.
        const LayoutItemCreator creator = type ? findLayoutItemCreator(type) : nullptr;
        const R::TypeFactory factory = R::findFactoryByName(row.mClass);
        ASSERT_NE(creator, nullptr);
        ASSERT_NE(factory, nullptr);
        // The factory returns an untyped pointer, and a static_cast from that adjusts nothing, so
        // the address has to be that of the BaseElement. The dynamic_cast after it does the
        // checked step down to the layout node element.
        std::unique_ptr<BaseElement> made(static_cast<BaseElement*>(factory()));
        auto* element = dynamic_cast<LayoutNodeElement*>(made.get());
        ASSERT_NE(element, nullptr);
        // View, parent and host are new for each row, so no row sees the children of an earlier
        // one. They are declared after the element and therefore destroyed before it, which keeps
        // the element alive for as long as the nodes made from it.
        ViewController view;
        LayoutNodeElement parent;
        C::LayoutNode host;
        // The parent's own layout item, which the creator needs in order to place the new one.
        // Nothing else releases it, hence the explicit release at the end of the row.
        C::LayoutNodeItem* hostItem = C::LayoutNodeItem::create(&host, 0, 0);
        ASSERT_NE(hostItem, nullptr);
        // The creator returns a layout item and not the scene object itself; the node is reached
        // through that item.
        C::LayoutItem* item = creator(&view, element, &parent, hostItem);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(row.mpMakes(item->getNode()));
        EXPECT_TRUE(item->getNode() && item->getNode()->hasFlag(C::kNodeOwnedByParent));
        // Takes the layout off the host before its children are deleted. Apart from hostItem no
        // item is released by name here, so those the creator took have to go back with the layout
        // or with their nodes.
        host.setLayout(nullptr);
        // The loop ends because deleteNode unlinks the node from its parent, which makes the next
        // sibling the first child. Without the unlinking it would meet the same deleted node
        // again.
        while (host.mpFirstChild)
            C::deleteNode(host.mpFirstChild);
        C::LayoutPool::release(hostItem);
    }
    C::destroyPostedTaskList();
    // Must be read before the pool is destroyed. Zero means that the items of all rows went back
    // to the pool.
    EXPECT_EQ(C::LayoutPool::getCount(), 0u);
    C::LayoutPool::destroy();
}

// One style reader. The class name leads to the factory and the tag to the reader, so the two
// texts have to belong to the same element.
struct StyleRow {
    const char* mClass;
    const char* mTag;
    std::vector<std::string> mStates; // empty: stateless
    bool mbLive;
};

// Position matters: the third name here is what stateName(2) must answer. These lists must also
// stay above the table that copies them, because objects at namespace scope are initialised in the
// order of their definitions, and a table placed earlier would copy lists not yet built.
const std::vector<std::string> kButtonStates = {"UP", "DOWN", "DISABLED", "HOVER"};
// The first four repeat the button states in the same order and the last four are their selected
// forms, so a state and its selected form lie four apart: DOWN at 1, SELECTED_DOWN at 5.
const std::vector<std::string> kToggleStates = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN",
                                                "SELECTED_DISABLED", "SELECTED_HOVER"};
const std::vector<std::string> kEnabledStates = {"ENABLED", "DISABLED"};

// An empty list is an expectation too: the element must then report no state at all. The one row
// that is off, PlaqueBarElement, counts towards the total and is otherwise skipped.
const StyleRow kStyleReaders[] = {
    {"Kiv::UI::DropdownElement", "Dropdown", {"ENABLED", "DISABLED", "HOVER"}, true},
    {"Kiv::UI::ImageButtonElement", "ImageButton", kButtonStates, true},
    {"Kiv::UI::ImageElement", "Image", {}, true},
    {"Kiv::UI::InputDeviceButtonImageElement", "InputDeviceButtonImage", {}, true},
    {"Kiv::UI::LabelElement", "Label", kEnabledStates, true},
    {"Kiv::UI::ListElement", "List", kEnabledStates, true},
    {"Kiv::UI::ListItemElement", "ListItem", {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"},
     true},
    {"Kiv::UI::PanelButtonElement", "PanelButton", kButtonStates, true},
    {"Kiv::UI::ProgressBarElement", "ProgressBar", {}, true},
    {"Kiv::UI::PushButtonElement", "PushButton", kButtonStates, true},
    {"Kiv::UI::RadioButtonElement", "RadioButton", kToggleStates, true},
    {"Kiv::UI::SliderElement", "Slider", {"HORIZONTAL", "VERTICAL"}, true},
    {"Kiv::UI::SwitchElement", "Switch", kToggleStates, true},
    {"Kiv::UI::TabNavigatorElement", "TabNavigator", kEnabledStates, true},
    {"Kiv::UI::TabBarElement", "TabBar", {"UP", "DOWN", "DISABLED"}, true},
    {"Kiv::UI::TextFieldElement", "TextField",
     {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"}, true},
    {"Kiv::UI::ToggleButtonElement", "ToggleButton", kToggleStates, true},
    {"Kiv::UI::TooltipElement", "Tooltip", kEnabledStates, true},
    {"Kiv::UI::PlaqueBarElement", "PlaqueBar", {}, false},
    {"Kiv::UI::WaitingSymbolElement", "WaitingSymbol", {}, true},
};

// Checks that the tag has a reader, then makes an element and asks it for its state names by
// index. The vectors are compared element by element, so a right set of names in the wrong order
// fails.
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
        // A null name ends the list, so the names must have no gap. For TabBar the indices 0 to 2
        // give UP, DOWN and DISABLED and index 3 gives null; for Image index 0 is null already and
        // the result is empty.
        for (uint32_t i = 0; element->stateName(i); ++i)
            states.emplace_back(element->stateName(i));
        EXPECT_EQ(states, row.mStates);
        delete made;
    }
}

} // namespace
