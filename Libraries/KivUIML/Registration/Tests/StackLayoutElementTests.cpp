// The layout element's safe-area members and the stack layout element: the
// stacked layout a document builds, its children's items, and the run-time
// setters that change the live layout.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StackLayoutElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace StackLayoutTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A parent whose class keeps the base's refusal of child layouts.
class Refuser : public BaseElement {
public:
    using R::RTTIObject::getTypeInfo;
    // Only declared here, because its body returns the address of the descriptor, and the
    // descriptor in turn is built from this class.
    const R::ITypeInfo* getTypeInfo() const override;
};
// The name given here is the one the refusal message prints, and the refusal test matches it word
// for word.
ElementDescriptor<Refuser, BaseElement> sRefuserType("StackLayoutTest::Refuser");
const R::ITypeInfo* Refuser::getTypeInfo() const { return &sRefuserType; }

// Runs the setter the element's class has for the member with the text.
bool setByName(const R::ITypeInfo* type, C::LayoutItem* item, const char* member, const char* text)
{
    // Finds the setter from the element's type alone and runs it straight on the live item, with
    // no view and no named item between.
    MemberSetter setter = findMemberSetter(type, Kiv::Base::hashFnv1a(member));
    EXPECT_NE(setter, nullptr) << member;
    if (!setter)
        return false;
    const Kiv::Base::String value(text);
    // The value is handed over as a string together with its type, and the setter reads the text
    // itself. A true answer means that the setter took the call, not that anything changed: an
    // index out of range also answers true.
    return setter(nullptr, item, R::typeOf<Kiv::Base::String>(), &value, 0);
}

class StackLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made first and destroyed last, so it is there for the harness and every view. If this
        // assertion fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // The view goes before the document it was built from; page() and the two-form test keep
        // the same order.
        mpView.reset();
        mpDocument.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // The layout a page holding the markup builds.
    C::Layout* page(const std::string& layout)
    {
        const std::string xml = "<ContentPage>" + layout + "</ContentPage>";
        // Dropping the old view ends the use of any layout an earlier page() answered, so tests
        // finish their checks on one layout before they build the next.
        mpView.reset();
        mpDocument = std::make_unique<UIMLDocument>();
        mpView = std::make_unique<ViewController>();
        mpDocument->mpRoot = mReader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        EXPECT_NE(mpDocument->mpRoot, nullptr) << xml;
        // A function that returns a value cannot use ASSERT, so the failure is recorded above and
        // the null answer stops the caller.
        if (!mpDocument->mpRoot)
            return nullptr;
        mpView->instantiate(mpDocument.get());
        C::LayoutNode* view = mpView->getView();
        EXPECT_NE(view, nullptr);
        return view ? view->mpLayout : nullptr;
    }
    // Null also when the page's layout is of another class, so the callers' null check tests the
    // class as well.
    C::LayoutStacked* build(const std::string& stack) { return dynamic_cast<C::LayoutStacked*>(page(stack)); }

    static std::string children(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<LayoutNode/>";
        return text;
    }

    // The visibility of each item's node, as "1" or "0" in order.
    static std::string shown(const C::LayoutStacked* stack)
    {
        std::string text;
        // Reads only the node's own visible flag. An item that holds a nested layout has no node
        // and would show as 0.
        for (uint32_t i = 0; i < stack->getItemCount(); ++i) {
            const C::LayoutNode* node = stack->getItemAt(i)->getNode();
            text += node && (node->mFlags & C::kNodeVisible) ? '1' : '0';
        }
        return text;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    UIMLTextDataLoader mReader;
    std::unique_ptr<UIMLDocument> mpDocument;
    std::unique_ptr<ViewController> mpView;
};

TEST_F(StackLayouts, ModeAndIndexFromMarkupDecideWhichChildrenShow)
{
    struct Case {
        const char* mAttributes;
        int mChildren;
        const char* mShown;
        int32_t mIndex;
    };
    // The index is kept apart from the mode. Under STACK_ALL an Index of 3 is stored while all
    // children show, and without an Index it stays -1; STACK_ONE without an Index settles on 0. An
    // index past the end is not cut to the last child: 7 with five children gives 1 and not 4, and
    // 3 with a single child gives 0.
    const Case cases[] = {
        {"", 3, "111", -1},
        {"Mode=\"STACK_ONE\"", 3, "100", 0},
        {"Mode=\"STACK_ONE\" Index=\"2\"", 5, "00100", 2},
        // Past the end the index stays where the first step put it.
        {"Mode=\"STACK_ONE\" Index=\"7\"", 5, "01000", 1},
        {"Mode=\"STACK_ONE\"", 1, "1", 0},
        {"Mode=\"STACK_ONE\" Index=\"3\"", 1, "1", 0},
        {"Mode=\"STACK_ALL\" Index=\"3\"", 5, "11111", 3},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<StackLayout ") + c.mAttributes + ">" + children(c.mChildren) +
                                "</StackLayout>";
        SCOPED_TRACE(xml);
        C::LayoutStacked* stack = build(xml);
        ASSERT_NE(stack, nullptr);
        ASSERT_EQ(stack->getItemCount(), uint32_t(c.mChildren));
        EXPECT_EQ(shown(stack), c.mShown);
        EXPECT_EQ(stack->getCurrentIndex(), c.mIndex);
    }
}

// Padding components are truncated toward zero to unsigned values and kept
// in 16 bits; what is not a number gives 0 and what is past 32 bits is
// clamped first.
TEST_F(StackLayouts, PaddingComponentsAreTruncatedToSixteenUnsignedBits)
{
    C::LayoutStacked* stack = build("<StackLayout Padding=\"-3,4.9,0,70000\"/>");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->mPadding[0], 0u);
    EXPECT_EQ(stack->mPadding[1], 4u);
    EXPECT_EQ(stack->mPadding[2], 0u);
    // 70000 is more than 16 bits hold, and its low half is kept: 70000 - 65536 = 4464.
    EXPECT_EQ(stack->mPadding[3], uint16_t(70000u & 0xffffu));

    // Two steps in order: clamp to 32 unsigned bits, then keep the low 16. 1e20 becomes 4294967295
    // and then 65535, while 65536 passes the clamp and leaves 0. The clamp has to come first,
    // since converting a float outside the range of the integer type is undefined in C++.
    const struct {
        float mValue;
        uint16_t mStored;
    } cases[] = {{NAN, 0}, {1e20f, 65535}, {-1e20f, 0}, {65536.0f, 0}, {65535.9f, 65535}, {-0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mValue);
        EXPECT_EQ(stackPaddingComponent(c.mValue), c.mStored);
    }
}

TEST_F(StackLayouts, SizeLimitsAreSetOnlyWhenGiven)
{
    C::LayoutStacked* plain = build("<StackLayout/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->minimumSize().mWidth, 0u);
    // Without a limit in the markup the maximum stays at 65535, the largest 16-bit value, and the
    // minimum at 0.
    EXPECT_EQ(plain->maximumSize().mWidth, 65535u);
    EXPECT_EQ(plain->maximumSize().mHeight, 65535u);

    C::LayoutStacked* fixed = build("<StackLayout Width=\"100\" MaxHeight=\"40\"/>");
    ASSERT_NE(fixed, nullptr);
    // A Width fixes the size by setting the minimum and the maximum alike; MaxHeight moves only
    // the upper limit.
    EXPECT_EQ(fixed->minimumSize().mWidth, 100u);
    EXPECT_EQ(fixed->maximumSize().mWidth, 100u);
    EXPECT_EQ(fixed->maximumSize().mHeight, 40u);
    EXPECT_EQ(fixed->minimumSize().mHeight, 0u);
}

// A child's constrain-to-parent and position-by-anchor reach its record,
// its affects-parent-size its item, and its margins come from the vector
// with the sides given replacing their own (truncated toward zero).
TEST_F(StackLayouts, AChildsItemMembersReachItsItem)
{
    // The stack is taken from the pool by hand, so that the element's child functions can be
    // called without a document or a view.
    C::LayoutStacked* stack = C::LayoutStacked::create();
    ASSERT_NE(stack, nullptr);
    StackLayoutElement element;
    LayoutNodeElement plainChild, setChild, layoutChild;
    // Each member is given the opposite of what the plain child shows further down, so a value
    // that failed to arrive would be noticed.
    setChild.mConstrainToParent.mValue = false;
    setChild.mPositionByAnchor.mValue = true;
    setChild.mAffectsParentSize.mValue = false;
    setChild.mMargins.mValue = {1.0f, 2.0f, 3.0f, 4.0f};
    ASSERT_TRUE(setChild.mMarginTop.parse("9.7"));
    setChild.mAlignment.mValue = C::ALIGN_TOP_LEFT;
    layoutChild.mAffectsParentSize.mValue = false;
    C::LayoutNode first, second;
    C::LayoutItem* firstItem = element.addChildItem(nullptr, stack, &first, &plainChild);
    C::LayoutItem* secondItem = element.addChildItem(nullptr, stack, &second, &setChild);
    C::LayoutBox* nested = C::LayoutBox::create();
    ASSERT_NE(nested, nullptr);
    // A child layout becomes an item itself, without a wrapper: item 2 is compared with the nested
    // box directly.
    EXPECT_TRUE(element.attachLayout(nullptr, stack, nested, &layoutChild));
    ASSERT_EQ(stack->getItemCount(), 3u);
    EXPECT_EQ(firstItem, stack->getItemAt(0));
    EXPECT_EQ(secondItem, stack->getItemAt(1));

    // The plain child gives the defaults: it fills the parent, is not placed by its anchor and
    // counts toward the parent's size.
    const C::StackedItemRecord* plain = stack->getRecord(0);
    EXPECT_EQ(plain->mFill, 1u);
    EXPECT_EQ(plain->mUseAlignmentAnchor, 0u);
    EXPECT_TRUE(stack->getItemAt(0)->hasItemFlag(C::kItemAffectsParentSize));
    const C::StackedItemRecord* set = stack->getRecord(1);
    EXPECT_EQ(set->mFill, 0u);
    EXPECT_EQ(set->mUseAlignmentAnchor, 1u);
    EXPECT_FALSE(stack->getItemAt(1)->hasItemFlag(C::kItemAffectsParentSize));
    EXPECT_EQ(stack->getItemAt(1)->getAlignment(), uint32_t(C::ALIGN_TOP_LEFT));
    EXPECT_EQ(set->mLeft, 1);
    // The vector gives 1, 2, 3, 4 for left, top, right and bottom. MarginTop was given on its own
    // as 9.7, so it replaces the 2 and is cut to 9.
    EXPECT_EQ(set->mTop, 9);
    EXPECT_EQ(set->mRight, 3);
    EXPECT_EQ(set->mBottom, 4);
    EXPECT_EQ(stack->getItemAt(2), nested);
    EXPECT_FALSE(nested->hasItemFlag(C::kItemAffectsParentSize));
    // Only the stack is released, because the nested box is one of its items by now. The two nodes
    // are locals and still exist at this point.
    C::LayoutPool::release(stack);
}

TEST_F(StackLayouts, SafeAreaFlagsComeFromTheLayoutElement)
{
    C::LayoutStacked* plain = build("<StackLayout/>");
    ASSERT_NE(plain, nullptr);
    // The two options have opposite defaults: respecting the safe area is off and collapsing it is
    // on. The second stack therefore reverses both.
    EXPECT_FALSE(plain->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_TRUE(plain->hasOption(C::kLayoutCollapseSafeArea));
    C::LayoutStacked* set = build("<StackLayout RespectSafeArea=\"true\" CollapseSafeArea=\"false\"/>");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_FALSE(set->hasOption(C::kLayoutCollapseSafeArea));
}

// Each safe-area setter changes its own flag and keeps the other; the
// names of the box direction alias in pairs.
TEST_F(StackLayouts, SafeAreaSettersKeepTheOtherFlagAndDirectionsAlias)
{
    C::LayoutBox* box = C::LayoutBox::create();
    ASSERT_NE(box, nullptr);
    // Both flags start off, so every later step shows one flag moving and the other staying.
    // Respect and collapse go from off, off to on, off, then on, on, then off, on.
    box->setSafeArea(false, false);
    EXPECT_TRUE(setByName(R::typeOf<BoxLayoutElement>(), box, "mRespectSafeArea", "true"));
    EXPECT_TRUE(box->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_FALSE(box->hasOption(C::kLayoutCollapseSafeArea));
    EXPECT_TRUE(setByName(R::typeOf<BoxLayoutElement>(), box, "mCollapseSafeArea", "true"));
    EXPECT_TRUE(box->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_TRUE(box->hasOption(C::kLayoutCollapseSafeArea));
    EXPECT_TRUE(setByName(R::typeOf<BoxLayoutElement>(), box, "mRespectSafeArea", "false"));
    EXPECT_FALSE(box->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_TRUE(box->hasOption(C::kLayoutCollapseSafeArea));
    C::LayoutPool::release(box);

    // VERTICAL reads as TOP_TO_BOTTOM and HORIZONTAL as LEFT_TO_RIGHT; BOTTOM_TO_TOP has a value
    // of its own.
    const struct {
        const char* mName;
        C::LayoutBox::Direction mValue;
    } names[] = {{"VERTICAL", C::LayoutBox::TOP_TO_BOTTOM},
                 {"TOP_TO_BOTTOM", C::LayoutBox::TOP_TO_BOTTOM},
                 {"HORIZONTAL", C::LayoutBox::LEFT_TO_RIGHT},
                 {"BOTTOM_TO_TOP", C::LayoutBox::BOTTOM_TO_TOP}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.mName);
        auto* built = dynamic_cast<C::LayoutBox*>(page(std::string("<BoxLayout Direction=\"") + n.mName + "\"/>"));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->getDirection(), n.mValue);
    }
    // Holds the enumerator to its number, so reordering the enum is noticed here.
    EXPECT_EQ(uint32_t(C::LayoutBox::TOP_TO_BOTTOM), 2u);
}

TEST_F(StackLayouts, LiveModeAndIndexChangeWhatShows)
{
    const R::ITypeInfo* type = R::typeOf<StackLayoutElement>();
    // The index is stored although STACK_ALL shows every child; the switch to STACK_ONE then picks
    // it up and shows the middle one.
    C::LayoutStacked* stack = build("<StackLayout Index=\"1\">" + children(3) + "</StackLayout>");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->getCurrentIndex(), 1);
    EXPECT_TRUE(setByName(type, stack, "mMode", "STACK_ONE"));
    EXPECT_EQ(shown(stack), "010");
    EXPECT_TRUE(setByName(type, stack, "mIndex", "2"));
    EXPECT_EQ(shown(stack), "001");
    EXPECT_TRUE(setByName(type, stack, "mIndex", "3"));
    EXPECT_EQ(stack->getCurrentIndex(), 2) << "out of range changes nothing";
    EXPECT_EQ(shown(stack), "001");
    // The same mode again leaves visibility set by others alone.
    stack->getItemAt(0)->getNode()->setFlag(C::kNodeVisible, true);
    // Setting the mode the stack already has is no change, so the visible flags are not worked out
    // again and child 0, turned on by hand, stays visible beside child 2.
    EXPECT_TRUE(setByName(type, stack, "mMode", "STACK_ONE"));
    EXPECT_EQ(shown(stack), "101");
    EXPECT_TRUE(setByName(type, stack, "mMode", "STACK_ALL"));
    EXPECT_EQ(shown(stack), "111");

    // No index was ever set: switching to one-at-a-time hides them all.
    C::LayoutStacked* fresh = build("<StackLayout>" + children(3) + "</StackLayout>");
    ASSERT_NE(fresh, nullptr);
    // Differs from markup: there STACK_ONE without an Index ends at 0 and shows the first child,
    // but a live switch keeps the -1, which matches no child.
    ASSERT_EQ(fresh->getCurrentIndex(), -1);
    EXPECT_TRUE(setByName(type, fresh, "mMode", "STACK_ONE"));
    EXPECT_EQ(shown(fresh), "000");
}

// A page shown by a live switch enters its focus engine in the engine
// stack, and a page hidden by one takes its engine out.
TEST_F(StackLayouts, LiveSwitchesRegisterTheShownPagesFocusEngines)
{
    const R::ITypeInfo* type = R::typeOf<StackLayoutElement>();
    C::LayoutStacked* stack = build("<StackLayout Mode=\"STACK_ONE\">" + children(3) + "</StackLayout>");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->getItemCount(), 3u);
    // The engine stack is global and may already hold entries, so all counts are taken relative to
    // this one.
    const uint32_t before = C::getFocusEngineCount();
    std::vector<C::FocusEngine*> engines;
    for (uint32_t i = 0; i < 3; ++i) {
        engines.push_back(new C::FocusEngine);
        stack->getItemAt(i)->getNode()->setFocusEngine(engines.back());
    }
    // All three nodes have an engine now, but two of them are hidden, so the count rises by one
    // only.
    ASSERT_EQ(C::getFocusEngineCount(), before + 1) << "only the shown page's engine is in";

    // The steps run on one stack, each from where the last one left it. Index 9 changes nothing.
    // Index 0 under STACK_ALL leaves all three showing but is remembered, which is why the last
    // switch to STACK_ONE shows child 0.
    const struct {
        const char* mSetter;
        const char* mText;
        const char* mShown;
        uint32_t mEngines;
        // The child whose engine has to be on top, or -1 where the order is left open because all
        // three are in.
        int mTop;
    } steps[] = {
        {"mIndex", "2", "001", 1, 2},
        {"mIndex", "9", "001", 1, 2},
        {"mMode", "STACK_ALL", "111", 3, -1},
        {"mIndex", "0", "111", 3, -1},
        {"mMode", "STACK_ONE", "100", 1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.mSetter) + " " + step.mText);
        EXPECT_TRUE(setByName(type, stack, step.mSetter, step.mText));
        EXPECT_EQ(shown(stack), step.mShown);
        EXPECT_EQ(C::getFocusEngineCount(), before + step.mEngines);
        if (step.mTop >= 0) {
            EXPECT_TRUE(C::isTopFocusEngine(engines[size_t(step.mTop)]));
        }
    }
}

TEST_F(StackLayouts, LiveLayoutSettersDriveTheLayoutNotANode)
{
    const R::ITypeInfo* type = R::typeOf<StackLayoutElement>();
    C::LayoutStacked* stack = build("<StackLayout>" + children(2) + "</StackLayout>");
    ASSERT_NE(stack, nullptr);
    // On a layout the visible member drives the layout's enabled flag as an item. The nodes inside
    // keep their flags, so turning it on again needs no record of which children were showing.
    EXPECT_TRUE(setByName(type, stack, "mVisible", "false"));
    EXPECT_FALSE(stack->hasItemFlag(C::kItemEnabled));
    EXPECT_EQ(shown(stack), "11") << "the children keep their own visibility";
    EXPECT_TRUE(setByName(type, stack, "mVisible", "true"));
    EXPECT_TRUE(stack->hasItemFlag(C::kItemEnabled));

    EXPECT_TRUE(setByName(type, stack, "mHittable", "false"));
    // The setter still answers true; the call is accepted and has no effect on the layout.
    EXPECT_TRUE(stack->hasItemFlag(C::kItemEnabled)) << "a layout has no hit state";
    EXPECT_EQ(shown(stack), "11");

    EXPECT_TRUE(setByName(type, stack, "mPadding", "-3,4.9,0,70000"));
    // The live setter converts as the markup does: -3 gives 0, 4.9 gives 4 and 70000 gives 4464.
    EXPECT_EQ(stack->mPadding[0], 0u);
    EXPECT_EQ(stack->mPadding[1], 4u);
    EXPECT_EQ(stack->mPadding[3], uint16_t(70000u & 0xffffu));
    EXPECT_TRUE(setByName(type, stack, "mLayoutHiddenItems", "true"));
    EXPECT_TRUE(stack->hasOption(C::kLayoutHiddenItems));
    EXPECT_TRUE(setByName(type, stack, "mWidth", "80"));
    // As in markup, a width sets both limits.
    EXPECT_EQ(stack->maximumSize().mWidth, 80u);
    EXPECT_EQ(stack->minimumSize().mWidth, 80u);
    EXPECT_TRUE(setByName(type, stack, "mMaxHeight", "30"));
    EXPECT_EQ(stack->maximumSize().mHeight, 30u);
}

// A live change between layout passes asks the view for another, so the
// next pass lays it out; a change of nothing asks for none.
TEST_F(StackLayouts, LiveChangesAreLaidOutAtTheNextPass)
{
    const R::ITypeInfo* stackType = R::typeOf<StackLayoutElement>();
    // Each row starts from a fresh stack of two children, in STACK_ALL and with no index. Setting
    // STACK_ALL is therefore no change, and index 7 is out of range. Index 1 does ask for a pass,
    // although all children show either way.
    const struct {
        const char* mSetter;
        const char* mText;
        bool mRequested;
    } rows[] = {
        {"mPadding", "10,0,0,0", true},     {"mLayoutHiddenItems", "true", true}, {"mVisible", "false", true},
        {"mWidth", "90", true},             {"mMaxHeight", "50", true},           {"mMode", "STACK_ONE", true},
        {"mMode", "STACK_ALL", false},      {"mIndex", "1", true},                {"mIndex", "7", false},
        {"mRespectSafeArea", "true", true}, {"mHittable", "false", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mSetter) + " " + row.mText);
        // The stack sits inside a box on purpose: the request has to climb from the nested layout
        // to the view.
        page("<BoxLayout><StackLayout>" + children(2) + "</StackLayout></BoxLayout>");
        C::LayoutNode* view = mpView->getView();
        auto* box = dynamic_cast<C::LayoutBox*>(view->mpLayout);
        ASSERT_NE(box, nullptr);
        auto* stack = dynamic_cast<C::LayoutStacked*>(box->getItemAt(0)->asLayout());
        ASSERT_NE(stack, nullptr);
        view->setSize(256.0f, 128.0f);
        view->arrangeChildren();
        // The first pass must have used up the request made by the build; otherwise the check
        // after the setter would see that one and prove nothing.
        ASSERT_FALSE(view->isLayoutRequested());
        EXPECT_TRUE(setByName(stackType, stack, row.mSetter, row.mText));
        EXPECT_EQ(view->isLayoutRequested(), row.mRequested);
    }

    // New padding moves the shown child at the next pass.
    C::LayoutStacked* stack = build("<StackLayout>" + children(1) + "</StackLayout>");
    ASSERT_NE(stack, nullptr);
    C::LayoutNode* view = mpView->getView();
    view->setSize(256.0f, 128.0f);
    view->arrangeChildren();
    C::LayoutNode* child = stack->getItemAt(0)->getNode();
    const float before = child->getSize().x;
    EXPECT_TRUE(setByName(stackType, stack, "mPadding", "10,0,6,0"));
    // The setter itself moves nothing; it only asks for a pass, and the child keeps its old size
    // until arrangeChildren() runs.
    ASSERT_TRUE(view->isLayoutRequested());
    view->arrangeChildren();
    // The first and third components are the left and right sides, and 10 + 6 = 16 is what the
    // child's width loses.
    EXPECT_EQ(child->getSize().x, before - 16.0f);
}

TEST_F(StackLayouts, AParentThatCannotHoldALayoutRefusesItAndTheLayoutGoesBack)
{
    Kiv::Testing::LogCapture log;
    Refuser parent;
    StackLayoutElement element;
    // Counted before the element makes its layout. The same count after the refusal shows that the
    // layout was given back and not left over.
    const uint32_t before = C::LayoutPool::getCount();
    EXPECT_EQ(element.createLayoutItem(nullptr, &parent, nullptr), nullptr);
    EXPECT_EQ(C::LayoutPool::getCount(), before);
    EXPECT_TRUE(log.contains("Failed to add StackLayoutElement to parent StackLayoutTest::Refuser"));
}

// Out-of-range indices, an unknown mode, padding that is not a number or
// far too large, and stacks nested in stacks build from the text and the
// compiled form alike (ASan and UBSan clean).
TEST_F(StackLayouts, BadValuesBuildFromTextAndCompiledForms)
{
    // The first stack carries an index past its end and odd padding. The second carries a mode
    // that does not exist, a negative index and padding that is partly no number. Neither may stop
    // the rest of the page from being built.
    const std::string xml =
        "<ContentPage><BoxLayout Direction=\"TOP_TO_BOTTOM\"><StackLayout Mode=\"STACK_ONE\" Index=\"7\" "
        "Padding=\"-3,4.9,0,70000\" RespectSafeArea=\"true\"><LayoutNode/><LayoutNode/></StackLayout>"
        "<StackLayout Mode=\"SIDEWAYS\" Index=\"-9\" Padding=\"nan,1e20,x\" Width=\"100\" "
        "LayoutHiddenItems=\"1\"><StackLayout/></StackLayout></BoxLayout></ContentPage>";
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    UIMLBinaryDataLoader compiled;
    // Both rounds make the same checks on the same markup, so a value that one reader treats
    // differently shows up under its trace name.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "text" : "compiled");
        mpView.reset();
        mpDocument = std::make_unique<UIMLDocument>();
        mpDocument->mpRoot =
            form == 0 ? mReader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())
                      : compiled.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(mpDocument->mpRoot, nullptr);
        mpView = std::make_unique<ViewController>();
        mpView->instantiate(mpDocument.get());
        ASSERT_NE(mpView->getView(), nullptr);
        auto* box = dynamic_cast<C::LayoutBox*>(mpView->getView()->mpLayout);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->getItemCount(), 2u);
        auto* one = dynamic_cast<C::LayoutStacked*>(box->getItemAt(0)->asLayout());
        auto* other = dynamic_cast<C::LayoutStacked*>(box->getItemAt(1)->asLayout());
        ASSERT_NE(one, nullptr);
        ASSERT_NE(other, nullptr);
        // Index 7 with two children ends at 1, by the same rule as with five.
        EXPECT_EQ(one->getCurrentIndex(), 1);
        // "nan" becomes 0 and "1e20" becomes 65535, the same answers stackPaddingComponent gives
        // for those floats.
        EXPECT_EQ(other->mPadding[0], 0u);
        EXPECT_EQ(other->mPadding[1], 65535u);
        EXPECT_EQ(other->getItemCount(), 1u) << "a stack nests in a stack";
    }
}

// Alignments are written by name in markup; a name must reach the child's
// item (a name read as a number gave the default).
TEST_F(StackLayouts, AChildsAlignmentNameFromMarkupReachesItsItem)
{
    // Uses a name other than the default, so a child whose name was not understood would fail the
    // check below.
    C::LayoutStacked* stack = build("<StackLayout><LayoutNode Alignment=\"ALIGN_TOP_LEFT\"/></StackLayout>");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->getItemCount(), 1u);
    EXPECT_EQ(stack->getItemAt(0)->getAlignment(), uint32_t(C::ALIGN_TOP_LEFT));
}

// A page's second layout replaces its first while the walk still holds the
// items made inside the first: they are finished before the first goes back
// to the pool (ASan/UBSan report the released layout otherwise).
TEST_F(StackLayouts, APagesSecondLayoutReplacesTheFirstOnceTheWalkIsOver)
{
    // Taken before the page is built, as the figure to return to.
    const uint32_t pooled = C::LayoutPool::getCount();
    // Three layouts are made: the box, the stack inside it, and the second stack that takes the
    // box's place. The first two are the ones replaced while the build is still under way.
    C::Layout* layout = page("<BoxLayout><StackLayout Mode=\"STACK_ONE\"><LayoutNode/><LayoutNode/></StackLayout>"
                             "</BoxLayout><StackLayout Mode=\"STACK_ONE\" Index=\"1\">" +
                             children(2) + "</StackLayout>");
    auto* stack = dynamic_cast<C::LayoutStacked*>(layout);
    ASSERT_NE(stack, nullptr) << "the second layout is the page's";
    EXPECT_EQ(stack->getCurrentIndex(), 1);
    // Only the view is dropped and the document stays, so the count below speaks for layouts that
    // the view held.
    mpView.reset();
    EXPECT_EQ(C::LayoutPool::getCount(), pooled) << "both layouts went back to the pool";
}

} // namespace StackLayoutTest
