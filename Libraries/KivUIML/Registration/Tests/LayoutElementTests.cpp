/*
 * Checks how box, grid, spacer and content page elements turn their members into live composite
 * layouts. Elements come from markup, compiled to bytes and read back into a tree, or are filled
 * in by hand. createLayoutItem then makes a layout and offers it to a parent element, and the
 * tests inspect the layout and the node or item that received it. A second route skips creation
 * and writes to an existing box through hashed setter keys. Core types are registered before
 * elements are used, and layouts leave their nodes before the base fixture tears down. The last
 * test runs without a fixture and starts and stops the subsystems itself.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Text/FontManager.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/ContentPageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Elements/GridLayoutElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/SpacingElement.h"
#include "KivUIML/Elements/StretchElement.h"
#include "KivUIML/Elements/StrutElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/LogCapture.h"
#include "Testing/StringsWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// A parent that makes every child layout the layout of its node.
class HostElement : public BaseElement {
public:
    // Accepts any layout and ignores the other three arguments, which is why the fixtures can pass
    // a null view and a null parent item when they create one.
    bool attachLayout(ViewController*, C::LayoutItem*, C::Layout* layout, BaseElement*) override
    {
        mNode.setLayout(layout);
        return true;
    }
    // A plain member, so it is destroyed with the fixture, after TearDown has run. The fixtures
    // therefore empty it by hand first.
    C::LayoutNode mNode;
};

// Builds box layout elements in a host that accepts them and looks at the resulting layout.
class BoxLayouts : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // The host outlives TearDown, so its layout has to be taken out here, before the base
        // fixture finishes with the pool.
        mHost.mNode.setLayout(nullptr);
        LayoutPoolTest::TearDown();
    }

    // Compiles the markup to the binary form and loads that; the caller owns the tree. A compile
    // error is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value, so reading still goes on with whatever bytes there are.
    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        return std::unique_ptr<BaseElement>(mReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // The box layout the markup's root element makes in the host.
    C::LayoutBox* build(const std::string& xml)
    {
        // The tree is kept in the fixture because tests go on to use its children. A further build
        // destroys the previous tree.
        mRoot = read(xml);
        auto* element = dynamic_cast<BoxLayoutElement*>(mRoot.get());
        // EXPECT does not leave the function, so the null case needs its own return below. Callers
        // get null and stop at their own ASSERT.
        EXPECT_NE(element, nullptr) << xml;
        if (!element)
            return nullptr;
        // Only the root's own layout is made here. Child elements stay without items until a test
        // calls createLayoutItem on them.
        C::LayoutItem* item = element->createLayoutItem(nullptr, &mHost, nullptr);
        // The returned item must be the very layout the host was given, not a wrapper around it.
        EXPECT_EQ(item, mHost.mNode.mpLayout);
        return dynamic_cast<C::LayoutBox*>(item);
    }

    // Sides are stored as unsigned 16-bit values in the order left, top, right, bottom. The cast
    // brings the sign back: -7 is stored as 65529 and reads as -7 again.
    static void expectPadding(const C::Layout* layout, int left, int top, int right, int bottom)
    {
        EXPECT_EQ(int16_t(layout->mPadding[0]), left);
        EXPECT_EQ(int16_t(layout->mPadding[1]), top);
        EXPECT_EQ(int16_t(layout->mPadding[2]), right);
        EXPECT_EQ(int16_t(layout->mPadding[3]), bottom);
    }

    UIMLBinaryDataLoader mReader;
    HostElement mHost;
    // Owns the tree of the latest build. Declared last, so it is destroyed before the host and the
    // reader.
    std::unique_ptr<BaseElement> mRoot;
};

TEST_F(BoxLayouts, WithoutAttributesTheLayoutKeepsItsOwnDefaults)
{
    C::LayoutBox* box = build("<BoxLayout/>");
    ASSERT_NE(box, nullptr);
    // A layout made without an element serves as the reference, so the test does not spell out the
    // default spacing and limits and keeps working if they change.
    C::LayoutBox* plain = C::LayoutBox::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(box->getDirection(), C::LayoutBox::LEFT_TO_RIGHT);
    EXPECT_FALSE(box->hasOption(C::kLayoutHiddenItems));
    EXPECT_FALSE(box->hasOption(C::kLayoutRespectSafeArea));
    EXPECT_TRUE(box->hasOption(C::kLayoutCollapseSafeArea));
    expectPadding(box, 0, 0, 0, 0);
    EXPECT_EQ(box->mSpacing, plain->mSpacing);
    EXPECT_EQ(box->minimumSize().mWidth, plain->minimumSize().mWidth);
    EXPECT_EQ(box->maximumSize().mWidth, plain->maximumSize().mWidth);
    EXPECT_EQ(box->maximumSize().mHeight, plain->maximumSize().mHeight);
    // This one was never given to a node, so the test has to return it to the pool itself.
    C::LayoutPool::release(plain);
}

// The padding vector gives all four sides; a side member given in markup
// replaces only its own side.
TEST_F(BoxLayouts, PaddingComesFromTheVectorAndTheSidesGivenInMarkup)
{
    struct Case {
        const char* mXml;
        int mLeft, mTop, mRight, mBottom;
    };
    // In the second row the top side 2 replaces the vector's 8 and the rest stay 4, 12 and 16. In
    // the third there is no vector, so the sides not given are 0. In the last, fractions are cut
    // toward zero: 7.9 becomes 7 and -7.9 becomes -7, not -8.
    const Case cases[] = {
        {"<BoxLayout Padding=\"4,8,12,16\"/>", 4, 8, 12, 16},
        {"<BoxLayout Padding=\"4,8,12,16\" PaddingTop=\"2\"/>", 4, 2, 12, 16},
        {"<BoxLayout PaddingLeft=\"5\"/>", 5, 0, 0, 0},
        {"<BoxLayout Padding=\"7.9,-7.9,0,0\"/>", 7, -7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mXml);
        // Each round replaces both the tree and the layout in the host, so no padding carries over
        // from the row before.
        C::LayoutBox* box = build(c.mXml);
        ASSERT_NE(box, nullptr);
        expectPadding(box, c.mLeft, c.mTop, c.mRight, c.mBottom);
    }
}

// A component that is not a number is 0, and one past the int range is
// clamped before it is stored in 16 bits.
TEST_F(BoxLayouts, PaddingComponentsOutsideTheIntRangeAreClamped)
{
    BoxLayoutElement element;
    // Set directly, without parsing, and still applied: the vector's stored value counts even when
    // markup did not give it.
    element.mPadding.mValue = {NAN, 1e20f, -1e20f, 7.9f};
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mHost, nullptr);
    ASSERT_NE(item, nullptr);
    const C::Layout* box = item->asLayout();
    EXPECT_EQ(box->mPadding[0], 0u);
    // The clamp is to the int range, not to 16 bits, and the store then keeps the low half.
    // INT32_MAX is 0x7FFFFFFF, which leaves 0xFFFF; read as signed, as expectPadding does, that is
    // -1.
    EXPECT_EQ(box->mPadding[1], uint16_t(INT32_MAX));
    // INT32_MIN is 0x80000000, whose low 16 bits are 0, so a hugely negative side ends up as no
    // padding.
    EXPECT_EQ(box->mPadding[2], uint16_t(INT32_MIN));
    EXPECT_EQ(box->mPadding[3], 7u);
}

// Width stands for both limits at once, and it wins over MinWidth in the same element: the minimum
// is 100, not 50. MaxHeight sets just the upper limit of the other axis.
TEST_F(BoxLayouts, AWidthOverridesTheMinimumGivenWithIt)
{
    C::LayoutBox* box = build("<BoxLayout Width=\"100\" MinWidth=\"50\" MaxHeight=\"40\" Spacing=\"6\"/>");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimumSize().mWidth, 100u);
    EXPECT_EQ(box->maximumSize().mWidth, 100u);
    EXPECT_EQ(box->maximumSize().mHeight, 40u);
    EXPECT_EQ(box->mSpacing, 6);
}

TEST_F(BoxLayouts, OptionsAndDirectionComeFromTheirMembers)
{
    C::LayoutBox* box = build("<BoxLayout Direction=\"bottom_to_top\" LayoutHiddenItems=\"true\"/>");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDirection(), C::LayoutBox::BOTTOM_TO_TOP);
    EXPECT_TRUE(box->hasOption(C::kLayoutHiddenItems));
    // Turning one option on must not clear another that is on by default.
    EXPECT_TRUE(box->hasOption(C::kLayoutCollapseSafeArea));
}

// Spacers run along the box's axis: across x for the horizontal
// directions, along y for VERTICAL and BOTTOM_TO_TOP.
TEST_F(BoxLayouts, SpacersFollowTheDirectionOfTheirBox)
{
    struct Case {
        const char* mDirection;
        bool mVertical;
    };
    // VERTICAL is the markup name for the top-to-bottom direction, so both vertical directions are
    // covered here along with one horizontal one.
    const Case cases[] = {{"LEFT_TO_RIGHT", false}, {"VERTICAL", true}, {"BOTTOM_TO_TOP", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDirection);
        C::LayoutBox* box = build(std::string("<BoxLayout Direction=\"") + c.mDirection +
                                  "\"><Spacing Value=\"9\"/><Spacing/></BoxLayout>");
        ASSERT_NE(box, nullptr);
        // The children are elements so far; the box itself is still empty, which is why the
        // indices below start at 0.
        ASSERT_EQ(mRoot->children().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            // A spacer needs both parents: the box element, which it checks for, and the box
            // layout, to which it is added and whose direction it follows.
            C::LayoutItem* item = mRoot->children()[i]->createLayoutItem(nullptr, mRoot.get(), box);
            auto* spacer = dynamic_cast<C::LayoutSpacer*>(item);
            ASSERT_NE(spacer, nullptr);
            EXPECT_EQ(box->getItemAt(uint32_t(i)), item) << "spacers are appended in order";
            // The first spacer has Value 9, the second has no Value and falls back to 1.
            const uint32_t along = i == 0 ? 9u : 1u;
            // For a horizontal box the first spacer is 9 wide and 0 high, with a fixed width and a
            // minimum height policy. For a vertical box the two axes swap.
            EXPECT_EQ(c.mVertical ? spacer->mHeight : spacer->mWidth, along);
            EXPECT_EQ(c.mVertical ? spacer->mWidth : spacer->mHeight, 0u);
            EXPECT_EQ(c.mVertical ? spacer->verticalPolicy() : spacer->horizontalPolicy(), C::SizePolicy::FIXED);
            EXPECT_EQ(c.mVertical ? spacer->horizontalPolicy() : spacer->verticalPolicy(), C::SizePolicy::MINIMUM);
        }
    }
}

TEST_F(BoxLayouts, StretchAndStrutSpacers)
{
    C::LayoutBox* box = build("<BoxLayout><Stretch Value=\"4\"/><Strut Value=\"20\" Expanding=\"true\"/><Strut/>"
                              "</BoxLayout>");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(mRoot->children().size(), 3u);
    // Makes the item of the i-th child and adds it to the box. A null result means the child made
    // nothing or made something other than a spacer.
    auto make = [&](size_t i) {
        return dynamic_cast<C::LayoutSpacer*>(mRoot->children()[i]->createLayoutItem(nullptr, mRoot.get(), box));
    };
    C::LayoutSpacer* stretch = make(0);
    ASSERT_NE(stretch, nullptr);
    // Value="4" is in the markup but has no effect on the result; the factor stays 1.
    EXPECT_EQ(stretch->getStretch(), 1u) << "a stretch's factor is not a member";
    EXPECT_EQ(stretch->horizontalPolicy(), C::SizePolicy::EXPANDING);
    C::LayoutSpacer* expanding = make(1);
    ASSERT_NE(expanding, nullptr);
    EXPECT_EQ(expanding->mWidth, 20u);
    // Expanding changes the policy along the box from MINIMUM to EXPANDING; the size of 20 is kept
    // either way. The plain strut below shows the other case, with a size of 1.
    EXPECT_EQ(expanding->horizontalPolicy(), C::SizePolicy::EXPANDING);
    EXPECT_EQ(expanding->verticalPolicy(), C::SizePolicy::FIXED);
    C::LayoutSpacer* strut = make(2);
    ASSERT_NE(strut, nullptr);
    EXPECT_EQ(strut->mWidth, 1u);
    EXPECT_EQ(strut->horizontalPolicy(), C::SizePolicy::MINIMUM);
}

// Spacers stand only directly in a box layout element; elsewhere they make
// nothing and say nothing.
TEST_F(BoxLayouts, ASpacerOutsideABoxMakesNothing)
{
    // Has to exist before the calls below, as the test also proves that none of them logs.
    Kiv::Testing::LogCapture log;
    GridLayoutElement grid;
    // A real grid layout is passed along, so what makes the spacers refuse is the kind of parent,
    // not a missing item.
    C::LayoutGrid* layout = C::LayoutGrid::create();
    ASSERT_NE(layout, nullptr);
    SpacingElement spacing;
    StretchElement stretch;
    StrutElement strut;
    EXPECT_EQ(spacing.createLayoutItem(nullptr, &grid, layout), nullptr);
    EXPECT_EQ(stretch.createLayoutItem(nullptr, &grid, layout), nullptr);
    EXPECT_EQ(strut.createLayoutItem(nullptr, &grid, layout), nullptr);
    EXPECT_EQ(layout->getItemCount(), 0u);
    EXPECT_EQ(log.count(), 0u);
    C::LayoutPool::release(layout);
}

// A parent that takes no layout refuses the box: the error names the
// parent's type and the layout goes back to the pool.
TEST_F(BoxLayouts, ARefusedBoxIsLoggedAndReleased)
{
    Kiv::Testing::LogCapture log;
    ActionNodeElement actionNode;
    BoxLayoutElement element;
    // Taken before the attempt. An equal count afterwards shows that the layout made for the
    // refused box was given back and not leaked.
    const uint32_t before = C::LayoutPool::getCount();
    EXPECT_EQ(element.createLayoutItem(nullptr, &actionNode, nullptr), nullptr);
    EXPECT_EQ(C::LayoutPool::getCount(), before);
    ASSERT_EQ(log.count(), 1u);
    const Kiv::Testing::LoggedMessage message = log.messages()[0];
    EXPECT_EQ(message.level, Kiv::Base::kLogError);
    // The element appears under its short name, the parent under its full type name with
    // namespaces.
    EXPECT_EQ(message.text, "[UIML] ERROR Failed to add BoxLayoutElement to parent Kiv::UI::ActionNodeElement");
    EXPECT_EQ(message.file, "Libraries/KivUIML/Elements/BoxLayoutElement");
    // File and line are compared literally, so a change to what the log call reports has to be
    // repeated here.
    EXPECT_EQ(message.line, 111);
}

// A child's node and a child's layout join the box with the child's
// stretch, alignment and affects-parent-size flag.
TEST_F(BoxLayouts, ChildrenJoinWithTheirStretchAndAlignment)
{
    C::LayoutBox* box = build("<BoxLayout/>");
    ASSERT_NE(box, nullptr);
    // The cast needs no check, since build has already verified the type with a dynamic_cast
    // before it returned a box.
    auto* element = static_cast<BoxLayoutElement*>(mRoot.get());
    BoxLayoutElement child;
    child.mStretch.mValue = 3;
    // The extra bit lies outside the alignment expected below. The item must come back with
    // ALIGN_TOP_RIGHT alone, which shows that stray bits are masked off on the way in.
    child.mAlignment.mValue = C::ALIGN_TOP_RIGHT | 0x40;
    child.mAffectsParentSize.mValue = false;
    // The host node adopts it and frees it.
    auto* node = new C::LayoutNode();
    // Set before the node is placed, so that it already counts as owned when the host node takes
    // it in.
    node->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutItem* item = element->addChildItem(nullptr, box, node, &child);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNode(), node);
    // The parent is the node that holds the box, not the box: layouts arrange nodes but are not
    // part of the node tree.
    EXPECT_EQ(node->mpParent, &mHost.mNode);
    EXPECT_EQ(item->getStretch(), 3u);
    EXPECT_EQ(item->getAlignment(), uint32_t(C::ALIGN_TOP_RIGHT));
    EXPECT_FALSE(item->hasItemFlag(C::kItemAffectsParentSize));

    // No release follows for this one, because a successful attachLayout hands it to the box.
    C::LayoutBox* nested = C::LayoutBox::create();
    ASSERT_NE(nested, nullptr);
    // Flipped from the node case above, so the two calls together show that the flag follows the
    // child element in both directions.
    child.mAffectsParentSize.mValue = true;
    EXPECT_TRUE(element->attachLayout(nullptr, box, nested, &child));
    EXPECT_EQ(box->getItemAt(1), nested);
    EXPECT_TRUE(nested->hasItemFlag(C::kItemAffectsParentSize));

    // Without a layout in the item nothing is placed.
    C::LayoutNode other;
    // A null parent item is refused with a null result here and with false below; the node and the
    // layout passed in stay with the caller.
    EXPECT_EQ(element->addChildItem(nullptr, nullptr, &other, &child), nullptr);
    EXPECT_FALSE(element->attachLayout(nullptr, nullptr, box, &child));
}

} // namespace

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The run-time setters of a live box layout, reached the way a trigger
// reaches them: a setter key and a text.
class BoxSetters : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
        // The box stands alone, in no node, so the fixture owns it and returns it to the pool in
        // TearDown.
        mpBox = C::LayoutBox::create();
        ASSERT_NE(mpBox, nullptr);
    }
    void TearDown() override
    {
        C::LayoutPool::release(mpBox);
        LayoutPoolTest::TearDown();
    }

    // What the setter of the member answers for the text.
    bool set(const char* member, const char* text)
    {
        MemberSetter setter = findMemberSetter(mElement.getTypeInfo(), Kiv::Base::hashFnv1a(member));
        EXPECT_NE(setter, nullptr) << member;
        const Kiv::Base::String value(text);
        return setter && setter(&mElement, mpBox, R::typeOf<Kiv::Base::String>(), &value, 0);
    }
    // The same through the element's setter key, as a trigger calls it.
    void invoke(const char* setterName, const char* text)
    {
        const uint32_t key = Kiv::Base::hashFnv1a(setterName);
        const Kiv::Base::String value(text);
        mElement.invokeSetter(nullptr, mpBox, &key, &value, nullptr);
    }

    // Supplies the type information and the setters. The values themselves go to mpBox, the target
    // passed with each call.
    BoxLayoutElement mElement;
    C::LayoutBox* mpBox = nullptr;
};

TEST_F(BoxSetters, ANegativeSpacingStoresTheDefault)
{
    invoke("SetSpacing", "12");
    EXPECT_EQ(mpBox->mSpacing, 12);
    // Any negative spacing is meant to read as "use the default", which is stored as -1; -5 itself
    // is not kept.
    invoke("SetSpacing", "-5");
    EXPECT_EQ(mpBox->mSpacing, -1);
}

TEST_F(BoxSetters, AWidthSetsBothLimitsAndALaterMinimumOnlyTheMinimum)
{
    invoke("SetWidth", "100");
    EXPECT_EQ(mpBox->minimumSize().mWidth, 100u);
    EXPECT_EQ(mpBox->maximumSize().mWidth, 100u);
    // Run-time setters act in the order they are called, unlike markup, where Width wins over
    // MinWidth. Here the later minimum of 30 stands and the maximum stays 100.
    invoke("SetMinWidth", "30");
    EXPECT_EQ(mpBox->minimumSize().mWidth, 30u);
    EXPECT_EQ(mpBox->maximumSize().mWidth, 100u);
    invoke("SetMaxHeight", "70");
    invoke("SetMinHeight", "20");
    EXPECT_EQ(mpBox->minimumSize().mHeight, 20u);
    EXPECT_EQ(mpBox->maximumSize().mHeight, 70u);
    // Both height limits were set apart, to 20 and 70; one SetHeight overwrites the pair with 50.
    invoke("SetHeight", "50");
    EXPECT_EQ(mpBox->minimumSize().mHeight, 50u);
    EXPECT_EQ(mpBox->maximumSize().mHeight, 50u);
}

// Visibility and hittability write the one item flag they share, and
// nothing else of the flag word.
TEST_F(BoxSetters, HittableAndVisibleWriteTheSameFlag)
{
    // The remaining bits of the flag word, compared again at the end to show that four writes left
    // them alone.
    const uint16_t others = uint16_t(mpBox->mItemFlags & ~C::kItemEnabled);
    invoke("SetVisible", "true");
    EXPECT_TRUE(mpBox->hasItemFlag(C::kItemEnabled));
    // The last writer wins: the item was just made visible, and turning hittable off clears that
    // same flag.
    invoke("SetHittable", "false");
    EXPECT_FALSE(mpBox->hasItemFlag(C::kItemEnabled));
    invoke("SetVisible", "true");
    EXPECT_TRUE(mpBox->hasItemFlag(C::kItemEnabled));
    invoke("SetVisible", "false");
    EXPECT_FALSE(mpBox->hasItemFlag(C::kItemEnabled));
    EXPECT_EQ(uint16_t(mpBox->mItemFlags & ~C::kItemEnabled), others);
}

TEST_F(BoxSetters, SpacingAndTheHiddenItemsOptionLeaveEachOtherAlone)
{
    invoke("SetSpacing", "7");
    // Read after the spacing was set, so the comparison below covers just the effect of the
    // option's setter.
    const uint8_t options = mpBox->mOptions;
    invoke("SetLayoutHiddenItems", "true");
    EXPECT_TRUE(mpBox->hasOption(C::kLayoutHiddenItems));
    EXPECT_EQ(mpBox->mSpacing, 7);
    EXPECT_EQ(uint8_t(mpBox->mOptions & ~C::kLayoutHiddenItems), uint8_t(options & ~C::kLayoutHiddenItems));
    // The opposite order: writing the spacing again must not drop the option set before it.
    invoke("SetSpacing", "3");
    EXPECT_TRUE(mpBox->hasOption(C::kLayoutHiddenItems));
}

// A value that does not convert answers 0 and changes nothing: a
// direction converts through the direction's names (in any case, whole
// names only), and a value of a type without a converter to the member's
// type is refused. (The markup's number and truth texts convert any text.)
TEST_F(BoxSetters, AValueThatDoesNotConvertChangesNothing)
{
    EXPECT_TRUE(set("mDirection", "vertical"));
    EXPECT_EQ(mpBox->getDirection(), C::LayoutBox::TOP_TO_BOTTOM);
    EXPECT_FALSE(set("mDirection", "SIDEWAYS"));
    // A prefix of a valid name is no match, so VERT is refused although VERTICAL is accepted.
    EXPECT_FALSE(set("mDirection", "VERT"));
    EXPECT_EQ(mpBox->getDirection(), C::LayoutBox::TOP_TO_BOTTOM);

    // Serves as a value that is neither a number nor a truth value and has no converter to either.
    const Kiv::Math::Vector4 vector{1.0f, 2.0f, 3.0f, 4.0f};
    const R::ITypeInfo* vectorType = R::findDescriptorByName("Kiv::Math::Vector4");
    ASSERT_NE(vectorType, nullptr);
    // Gives the width limits a value other than the default, so a refused mWidth that still reset
    // them would show up.
    invoke("SetWidth", "100");
    const uint16_t flags = mpBox->mItemFlags;
    // Covers both number and truth members, as each kind has its own target type to convert to.
    for (const char* member : {"mSpacing", "mWidth", "mMinHeight", "mVisible", "mHittable", "mLayoutHiddenItems"}) {
        SCOPED_TRACE(member);
        MemberSetter setter = findMemberSetter(mElement.getTypeInfo(), Kiv::Base::hashFnv1a(member));
        ASSERT_NE(setter, nullptr);
        EXPECT_FALSE(setter(&mElement, mpBox, vectorType, &vector, 0));
    }
    // Spacing and minimum height still have their defaults, -1 and 0, and the width limits keep
    // the 100 set above.
    EXPECT_EQ(mpBox->mSpacing, -1);
    EXPECT_EQ(mpBox->minimumSize().mWidth, 100u);
    EXPECT_EQ(mpBox->maximumSize().mWidth, 100u);
    EXPECT_EQ(mpBox->minimumSize().mHeight, 0u);
    EXPECT_EQ(mpBox->mItemFlags, flags);
    EXPECT_FALSE(mpBox->hasOption(C::kLayoutHiddenItems));
}

// A value already of the member's type is taken as it is.
TEST_F(BoxSetters, AValueOfTheMembersTypeIsTakenDirectly)
{
    MemberSetter setter = findMemberSetter(mElement.getTypeInfo(), Kiv::Base::hashFnv1a("mSpacing"));
    ASSERT_NE(setter, nullptr);
    const int spacing = 9;
    // The type passed is exactly the member's, so no converter is needed and the int behind the
    // pointer is read as it stands.
    EXPECT_TRUE(setter(&mElement, mpBox, R::typeOf<int>(), &spacing, 0));
    EXPECT_EQ(mpBox->mSpacing, 9);
    EXPECT_EQ(findMemberSetter(mElement.getTypeInfo(), Kiv::Base::hashFnv1a("mPadding")), nullptr)
        << "the padding members have no setters";
}

} // namespace

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// Fills the grid element's members by hand instead of through markup, then builds it in the host.
class GridLayouts : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mHost.mNode.setLayout(nullptr);
        LayoutPoolTest::TearDown();
    }

    // The members are read while the layout is made, so a test sets them before calling this. A
    // later change needs another build.
    C::LayoutGrid* build()
    {
        C::LayoutItem* item = mElement.createLayoutItem(nullptr, &mHost, nullptr);
        EXPECT_EQ(item, mHost.mNode.mpLayout);
        return dynamic_cast<C::LayoutGrid*>(item);
    }

    GridLayoutElement mElement;
    HostElement mHost;
};

// The grid's padding is the element's margins, each side replaced by its
// own member when that is given in markup.
TEST_F(GridLayouts, MarginsGiveThePaddingAndASideMemberReplacesItsSide)
{
    ASSERT_TRUE(mElement.mMargins.parse("4,8,4,8"));
    // parse stores the value and also marks the member as given in markup. Writing mValue directly
    // would do only the first, and the side would not replace the margin.
    ASSERT_TRUE(mElement.mMarginTop.parse("2"));
    C::LayoutGrid* grid = build();
    ASSERT_NE(grid, nullptr);
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    grid->getPadding(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 4u);
    // The margins give 8 for the top, and the side member replaces it with 2; the bottom keeps its
    // 8.
    EXPECT_EQ(top, 2u);
    EXPECT_EQ(right, 4u);
    EXPECT_EQ(bottom, 8u);
}

// Stored sizes that markup did not give are not applied.
TEST_F(GridLayouts, OnlySizesGivenInMarkupAreApplied)
{
    // Stored but not marked as given, so the grid must come out with the same limits as one made
    // without an element.
    mElement.mWidth.mValue = 40;
    mElement.mMaxHeight.mValue = 10;
    C::LayoutGrid* grid = build();
    ASSERT_NE(grid, nullptr);
    C::LayoutGrid* plain = C::LayoutGrid::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(grid->minimumSize().mWidth, plain->minimumSize().mWidth);
    EXPECT_EQ(grid->maximumSize().mWidth, plain->maximumSize().mWidth);
    EXPECT_EQ(grid->maximumSize().mHeight, plain->maximumSize().mHeight);
    C::LayoutPool::release(plain);

    // Removes the first grid from the host, so the next build starts from an empty node.
    mHost.mNode.setLayout(nullptr);
    // The same member again, this time through parse: now it counts as given and sets both limits
    // to 300.
    ASSERT_TRUE(mElement.mWidth.parse("300"));
    grid = build();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->minimumSize().mWidth, 300u);
    EXPECT_EQ(grid->maximumSize().mWidth, 300u);
}

// A child takes the cell of its row and column; its spans are 1 unless
// markup gives them, whatever they store.
TEST_F(GridLayouts, AChildTakesItsCellAndTheSpansGivenInMarkup)
{
    C::LayoutGrid* grid = build();
    ASSERT_NE(grid, nullptr);
    LayoutItemElement single;
    // Row and column are used as stored, without the need to be given in markup; the spans below
    // are treated differently.
    single.mRow.mValue = 1;
    single.mColumn.mValue = 2;
    // Never parsed, so this 5 must not reach the grid; the record has a span of 1.
    single.mColumnSpan.mValue = 5;
    single.mAlignment.mValue = C::ALIGN_BOTTOM_LEFT;
    auto* first = new C::LayoutNode();
    first->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutItem* item = mElement.addChildItem(nullptr, grid, first, &single);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNode(), first);
    EXPECT_EQ(item->getAlignment(), uint32_t(C::ALIGN_BOTTOM_LEFT));
    // Records follow the order in which children were added: the node is at 0 and the nested grid
    // further down at 1.
    const C::GridItemRecord* record = grid->getRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mRow, 1);
    EXPECT_EQ(record->mColumn, 2);
    EXPECT_EQ(record->mRowSpan, 1);
    EXPECT_EQ(record->mColumnSpan, 1) << "a stored span that markup did not give is not used";

    LayoutItemElement wide;
    // Parsed and therefore used, while the row span, not given, stays 1.
    ASSERT_TRUE(wide.mColumnSpan.parse("3"));
    wide.mAffectsParentSize.mValue = false;
    C::LayoutGrid* nested = C::LayoutGrid::create();
    ASSERT_NE(nested, nullptr);
    // On success the nested grid belongs to the outer one, so the test does not release it.
    EXPECT_TRUE(mElement.attachLayout(nullptr, grid, nested, &wide));
    record = grid->getRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpItem, nested);
    EXPECT_EQ(record->mColumnSpan, 3);
    EXPECT_EQ(record->mRowSpan, 1);
    EXPECT_FALSE(nested->hasItemFlag(C::kItemAffectsParentSize));

    // An item that holds no grid takes nothing.
    C::LayoutNode loose;
    EXPECT_EQ(mElement.addChildItem(nullptr, nullptr, &loose, &single), nullptr);
    EXPECT_FALSE(mElement.attachLayout(nullptr, nullptr, grid, &single));
}

TEST_F(GridLayouts, ARefusedGridIsLoggedAndGoesBackToThePool)
{
    Kiv::Testing::LogCapture log;
    ActionNodeElement actionNode;
    EXPECT_EQ(mElement.createLayoutItem(nullptr, &actionNode, nullptr), nullptr);
    // Nothing else in this test takes from the pool, so the count can be compared with 0 directly.
    EXPECT_EQ(C::LayoutPool::getCount(), 0u);
    ASSERT_EQ(log.count(), 1u);
    const Kiv::Testing::LoggedMessage message = log.messages()[0];
    EXPECT_EQ(message.text, "[UIML] ERROR Failed to add GridLayoutElement to parent Kiv::UI::ActionNodeElement");
    EXPECT_EQ(message.file, "Libraries/KivUIML/Elements/GridLayoutElement");
    EXPECT_EQ(message.line, 60);
}

} // namespace

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A box layout element that counts the setups run on its layout's node.
class CountingBox : public BoxLayoutElement {
public:
    // Records the call and does not pass it on to the base class, so none of the element's item
    // members reach the node in tests that use this type.
    void setupLayoutItem(ViewController*, C::LayoutNode* node) override
    {
        ++mSetups;
        mpSetupNode = node;
    }
    int mSetups = 0;
    C::LayoutNode* mpSetupNode = nullptr;
};

// Sets up a view node with its root item. Which of the two kinds of item is passed as the parent,
// the root item or a layout, decides how the page places a layout.
class ContentPages : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
        mpRootItem = C::LayoutNodeItem::create(&mView, 0, 0);
        ASSERT_NE(mpRootItem, nullptr);
    }
    void TearDown() override
    {
        // The root item refers to the view's node, so it goes first; then the view's layout, and
        // last the base fixture.
        C::LayoutPool::release(mpRootItem);
        mView.setLayout(nullptr);
        LayoutPoolTest::TearDown();
    }

    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        return std::unique_ptr<BaseElement>(mReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    UIMLBinaryDataLoader mReader;
    ContentPageElement mPage;
    // The view's node and its root item, which places it.
    C::LayoutNode mView;
    C::LayoutNodeItem* mpRootItem = nullptr;
};

// A layout child's layout becomes the view's own, and the layout element's
// item members are applied to the view; a second one replaces the first.
TEST_F(ContentPages, ALayoutChildBecomesTheLayoutOfTheView)
{
    CountingBox first;
    // The root item stands for a node, so the page puts the layout straight into that node and
    // then runs the element's setup on it.
    C::LayoutItem* firstLayout = first.createLayoutItem(nullptr, &mPage, mpRootItem);
    ASSERT_NE(firstLayout, nullptr);
    EXPECT_EQ(mView.mpLayout, firstLayout);
    EXPECT_EQ(first.mSetups, 1);
    EXPECT_EQ(first.mpSetupNode, &mView);

    CountingBox second;
    C::LayoutItem* secondLayout = second.createLayoutItem(nullptr, &mPage, mpRootItem);
    ASSERT_NE(secondLayout, nullptr);
    EXPECT_EQ(mView.mpLayout, secondLayout);
    EXPECT_EQ(C::LayoutPool::getCount(), 2u) << "the root item and the second layout; the first went back";
}

// The box layout element's item members (sizes) land on the view itself.
TEST_F(ContentPages, TheLayoutElementsItemMembersAreAppliedToTheView)
{
    // A plain box element this time, as CountingBox would swallow the setup whose effect is tested
    // here.
    BoxLayoutElement element;
    ASSERT_TRUE(element.mWidth.parse("120"));
    ASSERT_TRUE(element.mMinHeight.parse("30"));
    ASSERT_NE(element.createLayoutItem(nullptr, &mPage, mpRootItem), nullptr);
    // The width of 120 becomes both limits of the view's node, just as it does for a layout; the
    // minimum height sets one limit only.
    EXPECT_EQ(mView.mMinWidth, 120u);
    EXPECT_EQ(mView.mMaxWidth, 120u);
    EXPECT_EQ(mView.mMinHeight, 30u);
}

// Inside a layout item the page nests the layout in a new node, placed with
// the layout element's alignment and affects-parent-size; no setup runs.
TEST_F(ContentPages, InALayoutItemTheLayoutIsNestedInANewNode)
{
    C::LayoutBox* outer = C::LayoutBox::create();
    ASSERT_NE(outer, nullptr);
    // The outer box has to be in the view first: this is how a node added to the box finds the
    // view as its parent.
    mView.setLayout(outer);
    CountingBox element;
    element.mAlignment.mValue = C::ALIGN_TOP_LEFT;
    element.mAffectsParentSize.mValue = false;
    // The parent item is now a layout and has no node of its own to fill, so the page creates one
    // as a holder.
    C::LayoutItem* layout = element.createLayoutItem(nullptr, &mPage, outer);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(outer->getItemCount(), 1u);
    C::LayoutItem* holderItem = outer->getItemAt(0);
    C::LayoutNode* holder = holderItem->getNode();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mpLayout, layout);
    EXPECT_EQ(holder->mpParent, &mView) << "the view adopts the new node";
    EXPECT_TRUE((holder->mFlags & C::kNodeOwnedByParent) != 0);
    EXPECT_EQ(holderItem->getAlignment(), uint32_t(C::ALIGN_TOP_LEFT));
    EXPECT_EQ(holderItem->getStretch(), 0u);
    EXPECT_FALSE(holderItem->hasItemFlag(C::kItemAffectsParentSize));
    EXPECT_EQ(element.mSetups, 0);
    mView.setLayout(nullptr);
    // The view owns the holder and would keep it until the fixture is destroyed, after TearDown.
    // Deleting it here gets rid of it while the pool is still in use.
    delete holder;
}

TEST_F(ContentPages, AnItemWithNeitherNodeNorLayoutRefusesTheLayout)
{
    // A spacer is an item that holds neither a node nor a layout, so the page has no place to put
    // the box.
    C::LayoutSpacer* spacer = C::LayoutSpacer::create(1, 1, 0, 0, 0);
    ASSERT_NE(spacer, nullptr);
    C::LayoutBox* box = C::LayoutBox::create();
    ASSERT_NE(box, nullptr);
    BoxLayoutElement element;
    EXPECT_FALSE(mPage.attachLayout(nullptr, spacer, box, &element));
    EXPECT_FALSE(mPage.attachLayout(nullptr, nullptr, box, &element));
    EXPECT_EQ(mView.mpLayout, nullptr);
    // attachLayout leaves a refused layout with its caller. createLayoutItem does the release for
    // its own layout, but here the test made the box and must return it.
    C::LayoutPool::release(box);
    C::LayoutPool::release(spacer);
}

TEST_F(ContentPages, ThePageContextHoldsTheViewTwiceAndNoNestedView)
{
    ViewController view;
    // The caller owns the new context.
    std::unique_ptr<PageContext> context(mPage.createPageContext(&view));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->mpView, &view);
    EXPECT_EQ(context->mpOwnerView, &view);
    EXPECT_EQ(context->nestedViewController(), nullptr);
}

TEST_F(ContentPages, TitleAndFocusEngineComeFromMarkup)
{
    auto root = read("<ContentPage Title=\"Armoury\" FocusEngine=\"MenuFocus\"/>");
    auto* page = dynamic_cast<ContentPageElement*>(root.get());
    ASSERT_NE(page, nullptr);
    // The element keeps the hash of the name, not the text, so the comparison is by hash.
    EXPECT_EQ(page->mFocusEngine.mHash, Kiv::Base::hashFnv1a("MenuFocus"));
    // Resolves the member to a wide string without any page context, which is enough for a literal
    // title.
    const Kiv::Base::WString title = effectiveValue(page->mTitle, nullptr, R::typeOf<Kiv::Base::WString>());
    Kiv::Base::String text;
    title.toString(text);
    EXPECT_EQ(text, "Armoury");

    auto plain = read("<ContentPage/>");
    auto* empty = dynamic_cast<ContentPageElement*>(plain.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mFocusEngine.mHash, 0u) << "no focus engine";
    EXPECT_TRUE(empty->mTitle.isEmpty());
}


// A title written as a localized value is read again when the language
// changes: the language switch reloads every registered view on the next
// scene update, and the rebuilt page has the new language's text.
TEST(ContentPageTitles, ALocalizedTitleIsNewAfterALanguageReload)
{
    registerUIMLCoreTypes();
    Kiv::Base::Localization::init();
    Kiv::Composite::initialize(nullptr);
    Kiv::VFS::createFileSystem(false);
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(Kiv::VFS::mount("pages", dir.path().c_str(), false));
    // Compiles a page and stores it under the hashed form of its URL. An ASSERT in here leaves
    // just the lambda, not the test.
    auto put = [&](const char* url, const std::string& xml) {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(dir.path(), url, bytes));
    };
    put("pages://App.xaml", "<Application/>");
    put("pages://Shop.xaml", "<ContentPage Title=\"{localize SHOP_TITLE}\"><BoxLayout/></ContentPage>");
    auto load = [](const char* text) {
        const std::string table = Kiv::Testing::stringsRecord("SHOP_TITLE", text);
        return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    };
    // The table must be loaded before the view is built, since that is when the title is looked
    // up.
    ASSERT_TRUE(load("Shop"));
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    manager->setApplicationDocument("Solvane", "pages://App");
    auto titleOf = [](const ViewController& view) {
        Kiv::Base::String text;
        view.title().toString(text);
        return text;
    };
    {
        // The inner block destroys the view before the document manager and the other subsystems
        // are shut down.
        ViewController view;
        view.setLayout("pages://Shop");
        EXPECT_EQ(titleOf(view), "Shop");

        // Replaces the text for the same key. That alone does not touch a page already built, as
        // the next check shows.
        ASSERT_TRUE(load("Boutique"));
        EXPECT_EQ(titleOf(view), "Shop") << "the title is read when the page is built";
        Kiv::Composite::reloadFonts();
        // The reload request takes effect in the update, not in the call above, so the title is
        // checked after both.
        Kiv::Composite::update(0.016f);
        EXPECT_EQ(titleOf(view), "Boutique");
    }
    // Shuts down in reverse order of the start: documents, file system, composite, then
    // localization.
    UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::shutdown();
    Kiv::Base::Localization::shutdown();
}

} // namespace
