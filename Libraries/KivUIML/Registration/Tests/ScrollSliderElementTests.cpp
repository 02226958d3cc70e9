// The scroll view and slider elements: what a markup scroll view sets up
// in its control and how it places its children, and what a markup slider
// applies, in which order, through its setters and from its styles.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ScrollViewElement.h"
#include "KivUIML/Elements/SliderElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScrollSliderElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Counter = Kiv::UI::Testing::CountingAction;
using Document = Kiv::UI::Testing::OwnedDocument;

// Tests hand markup to open(), which keeps the document and the view as members of the fixture.
// Pointers answered by the open helpers are for use only until the next open() or close(), so a
// test finishes with one control before it asks for another.
class ScrollSliderElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The harness is made first and TearDown resets it last, so the view, the document and the
        // style table are all dropped while it still exists.
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // The view goes before the styles: a styled slider holds a pointer to its record in
        // mpStyle, and the table must not be emptied under a live one.
        close();
        // The style table is reached through a static function and outlives the fixture. A "Knob"
        // left in it would make the reader refuse the first style of that key in a later test.
        Slider::styles().clear();
        mpHarness.reset();
    }
    void close()
    {
        // open() calls close() first, so this also runs before any view exists; getView() is then
        // null.
        if (C::Node* view = mView.getView())
            view->removeFromParent(false);
        // The view lets go of its content before the document is freed, because it was
        // instantiated from a pointer into that document.
        mView.instantiate(nullptr);
        mpDocument.reset();
    }
    // Reads the markup into the view; answers the view's first node.
    C::Node* open(const std::string& xml, void (*prepare)(BaseElement& root) = nullptr)
    {
        close();
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // gtest's ASSERT macros need a function that returns void. A failed read is therefore only
        // recorded here, and callers find out from the null check on the answer.
        EXPECT_NE(root, nullptr) << xml;
        // prepare runs after the read and before the view is built, the one moment when a test can
        // change an element and have the new control take it up.
        if (root && prepare)
            prepare(*root);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        // The outer LayoutNode of the markup becomes the view itself, so the control under test is
        // its first child.
        return mView.getView() ? mView.getView()->mpFirstChild : nullptr;
    }
    ScrollView* openScroll(const std::string& attributes, const std::string& inner = "")
    {
        // The cast answers null both when nothing was built and when the first child is of another
        // class, so the callers' one null check covers the two cases.
        return dynamic_cast<ScrollView*>(
            open("<LayoutNode><ScrollView " + attributes + ">" + inner + "</ScrollView></LayoutNode>"));
    }
    Slider* openSlider(const std::string& attributes, void (*prepare)(BaseElement& root) = nullptr)
    {
        // The name is fixed to S so that setByName("S", ...) finds the slider later.
        return dynamic_cast<Slider*>(open("<LayoutNode><Slider Name=\"S\" " + attributes + "/></LayoutNode>", prepare));
    }
    // Goes the run-time way: the hash of the item's name finds the entry in the view, and the hash
    // of the accessor tells the element which setter to run on the entry's item. It answers false
    // for an unknown name as well as for a setter that is turned down.
    bool setByName(const char* name, const char* accessor, const char* text)
    {
        const NamedItem* entry = mView.findNamedItem(hashFnv1a(name));
        const uint32_t key = hashFnv1a(accessor);
        const Kiv::Base::String value = text;
        return entry && entry->mpElement->invokeSetter(&mView, entry->mpItem, &key, &value, nullptr);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    // Declared last and so destroyed first, ahead of the document it was instantiated from.
    ViewController mView;
};

TEST_F(ScrollSliderElements, AScrollViewTakesOnlyTheParametersMarkupGives)
{
    // Expected values come from a default-made control and default settings instead of literals,
    // so each row states only what its attribute changes and the test still holds when a default
    // is altered.
    const ScrollView fresh;
    const ScrollSettings defaults;
    struct Row {
        const char* mAttributes;
        float mFriction;
        bool mHorizontal; // whether horizontal scrolling is allowed
        bool mOwnPass;
        uint32_t mStick;
    };
    const Row rows[] = {
        {"", defaults.mFriction, true, fresh.mViewport.hasOwnPass(), fresh.mJoystickStick},
        {"Friction=\"0.5\"", 0.5f, true, fresh.mViewport.hasOwnPass(), fresh.mJoystickStick},
        {"ScrollPolicyH=\"SCROLL_ALWAYS_OFF\"", defaults.mFriction, false, fresh.mViewport.hasOwnPass(),
         fresh.mJoystickStick},
        {"ScrollPolicyH=\"SCROLL_ALWAYS_ON\"", defaults.mFriction, true, fresh.mViewport.hasOwnPass(),
         fresh.mJoystickStick},
        {"Clipping=\"false\"", defaults.mFriction, true, false, fresh.mJoystickStick},
        {"Clipping=\"true\"", defaults.mFriction, true, true, fresh.mJoystickStick},
        {"JoystickScrollingStick=\"GAMEPAD_JOYSTICK_LEFT\"", defaults.mFriction, true, fresh.mViewport.hasOwnPass(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mAttributes);
        ScrollView* scroll = openScroll(row.mAttributes);
        ASSERT_NE(scroll, nullptr);
        const ScrollSettings& settings = scroll->scrollSettings();
        EXPECT_FLOAT_EQ(settings.mFriction, row.mFriction);
        // None of the rows names these six settings. Checking them every time shows that giving
        // the friction does not disturb its neighbours.
        EXPECT_FLOAT_EQ(settings.mTrackingThreshold, defaults.mTrackingThreshold);
        EXPECT_FLOAT_EQ(settings.mVelocityMax, defaults.mVelocityMax);
        EXPECT_FLOAT_EQ(settings.mRubberBandBounce, defaults.mRubberBandBounce);
        EXPECT_FLOAT_EQ(settings.mRubberBandBounceReturn, defaults.mRubberBandBounceReturn);
        EXPECT_FLOAT_EQ(settings.mRubberBandBounceFriction, defaults.mRubberBandBounceFriction);
        EXPECT_FLOAT_EQ(settings.mScrollRate, defaults.mScrollRate);
        // Only SCROLL_ALWAYS_OFF counts as not allowed; with SCROLL_ALWAYS_ON and with no
        // attribute at all the row expects true.
        EXPECT_EQ(scroll->horizontalPolicy() != ScrollPolicy::SCROLL_ALWAYS_OFF, row.mHorizontal);
        EXPECT_EQ(scroll->verticalPolicy(), ScrollPolicy::SCROLL_AS_NEEDED) << "both policies are always set";
        EXPECT_TRUE(scroll->hasRubberBand());
        EXPECT_EQ(scroll->mViewport.hasOwnPass(), row.mOwnPass);
        EXPECT_EQ(scroll->mJoystickStick, row.mStick);
    }
    // Nothing can be set by name on a live view.
    open("<LayoutNode><ScrollView Name=\"V\"/></LayoutNode>");
    EXPECT_FALSE(setByName("V", "SetFriction", "0.1"));
}

TEST_F(ScrollSliderElements, AScrollViewStacksNodeChildrenAndTakesOneLayout)
{
    // The first child asks for ALIGN_LEFT on purpose: the loop below expects ALIGN_CENTER for
    // every item, so a child's own alignment does not reach the box.
    ScrollView* scroll = openScroll("", "<LayoutNode Alignment=\"ALIGN_LEFT\"/><Image/><LayoutNode/>");
    ASSERT_NE(scroll, nullptr);
    // The markup names no layout, yet the content has one: bare node children are put in a
    // top-to-bottom box.
    auto* box = dynamic_cast<C::LayoutBox*>(scroll->contentLayout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDirection(), C::LayoutBox::TOP_TO_BOTTOM);
    ASSERT_EQ(box->getItemCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(box->getItemAt(i)->getAlignment(), uint32_t(C::ALIGN_CENTER)) << i;
        ASSERT_NE(box->getItemAt(i)->getNode(), nullptr);
        // The children hang under the scroll view's inner content node and not under the scroll
        // view itself.
        EXPECT_EQ(box->getItemAt(i)->getNode()->mpParent, &scroll->mContentLayoutNode) << i;
    }

    // A stack layout takes the content; a node after it joins it.
    scroll = openScroll("", "<StackLayout/><LayoutNode/>");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(dynamic_cast<C::LayoutStacked*>(scroll->contentLayout()), nullptr);
    // The stack was empty in the markup, so its single item is the LayoutNode that followed it.
    EXPECT_EQ(scroll->contentLayout()->getItemCount(), 1u);

    // A second layout, and a layout after a node, are refused with their line.
    for (const char* inner : {"<StackLayout/><StackLayout/>", "<LayoutNode/><StackLayout/>"}) {
        SCOPED_TRACE(inner);
        // The capture starts before the markup is opened, since the message is written during the
        // build. Each round has its own, so the count of 1 belongs to one markup only.
        Kiv::Testing::LogCapture log;
        scroll = openScroll("", inner);
        // A refused layout does not stop the build; the scroll view is still made with what came
        // before it.
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(log.contains("Failed to add")) << "the refused layout says so";
        EXPECT_EQ(log.count(), 1u);
    }
}

TEST_F(ScrollSliderElements, ASliderAppliesItsRangeInOrder)
{
    struct Row {
        const char* mAttributes;
        float mMinimum;
        float mMaximum;
        float mStep;
        float mValue;
    };
    // Worked rows: a minimum of 50 over a maximum of 20 ends with both at 20, which leaves a range
    // of 0 and so a step of 0. A step of 500 is cut to the range, 100 - 0 = 100, and -3 becomes 0.
    // With step 5 the value 42.4 lands on 40. With minimum 1 and step 2 the value 4.2 lands on 4,
    // a multiple of 2 and not one of 1, 3, 5, so steps are counted from zero and not from the
    // minimum.
    const Row rows[] = {
        {"", 0.0f, 100.0f, 1.0f, 0.0f},
        {"Minimum=\"50\" Maximum=\"20\"", 20.0f, 20.0f, 0.0f, 20.0f},
        {"Step=\"500\"", 0.0f, 100.0f, 100.0f, 0.0f},
        {"Step=\"-3\"", 0.0f, 100.0f, 0.0f, 0.0f},
        {"Step=\"5\" Value=\"42.4\"", 0.0f, 100.0f, 5.0f, 40.0f},
        {"Value=\"250\"", 0.0f, 100.0f, 1.0f, 100.0f},
        {"Minimum=\"1\" Maximum=\"10\" Step=\"2\" Value=\"4.2\"", 1.0f, 10.0f, 2.0f, 4.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mAttributes);
        Slider* slider = openSlider(row.mAttributes);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), uint32_t(Slider::HORIZONTAL));
        EXPECT_FLOAT_EQ(slider->minimum(), row.mMinimum);
        EXPECT_FLOAT_EQ(slider->maximum(), row.mMaximum);
        EXPECT_FLOAT_EQ(slider->step(), row.mStep);
        EXPECT_FLOAT_EQ(slider->value(), row.mValue);
        EXPECT_FALSE(slider->mNumberLabel.hasFlag(C::kNodeActive)) << "no number label unless asked";
    }
    Slider* slider = openSlider("Orientation=\"VERTICAL\" ShowNumber=\"true\" Labels=\"low,high\"");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), uint32_t(Slider::VERTICAL));
    EXPECT_TRUE(slider->mNumberLabel.hasFlag(C::kNodeActive));
    // Labels do arrive from markup; the by-name test below shows that the same slider class turns
    // down SetLabels at run time.
    EXPECT_EQ(std::string(slider->mLabels.str().c_str()), "low,high");
}

TEST_F(ScrollSliderElements, ASliderIsMovedByNameAndRunsItsChangeAction)
{
    // Static because prepare is a plain function pointer: only a lambda without captures converts
    // to one, and such a lambda can still reach a static.
    static Counter* counter;
    Slider* slider = openSlider("", [](BaseElement& root) {
        auto* element = dynamic_cast<SliderElement*>(root.children().at(0));
        // A failure here leaves only the lambda, not the test.
        ASSERT_NE(element, nullptr);
        counter = new Counter;
        element->mChanged.mpAction = counter;
    });
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(counter->mBuilt, 0) << "the change during setup comes before the binding";
    EXPECT_TRUE(setByName("S", "SetValue", "30"));
    EXPECT_FLOAT_EQ(slider->value(), 30.0f);
    // Moving from 0 to 30 is one change and gives one count.
    EXPECT_EQ(counter->mBuilt, 1);
    struct Row {
        const char* mAccessor;
        const char* mText;
        bool mApplied;
    };
    // The rows run in order on one slider whose value is 30. The range 10 to 50 still holds 30,
    // and 30 is a multiple of the step 5, so no setter has to correct what another one set.
    const Row rows[] = {
        {"SetMaximum", "50", true},
        {"SetMinimum", "10", true},
        {"SetStep", "5", true},
        {"SetOrientation", "VERTICAL", true},
        {"SetShowNumber", "true", true},
        {"SetLabels", "a,b", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(setByName("S", row.mAccessor, row.mText), row.mApplied) << row.mAccessor;
    EXPECT_FLOAT_EQ(slider->maximum(), 50.0f);
    EXPECT_FLOAT_EQ(slider->minimum(), 10.0f);
    EXPECT_FLOAT_EQ(slider->step(), 5.0f);
    EXPECT_EQ(slider->orientation(), uint32_t(Slider::VERTICAL));
    EXPECT_TRUE(slider->mNumberLabel.hasFlag(C::kNodeActive));
    // The refused SetLabels left the text empty, as the markup had it.
    EXPECT_EQ(slider->mLabels.length(), 0u);
}

TEST_F(ScrollSliderElements, SliderStylesKeepOneRecordPerOrientation)
{
    Theme theme{0x54};
    // These entries are the base for both orientations. The state added next overrides two of them
    // for VERTICAL alone, and the rest are expected unchanged in both records.
    auto style = Kiv::UI::Testing::makeStyle(
        "Knob", {{"TrackFillSource", "build://UI/Buttons:first"}, {"ThumbFillUpSource", "build://UI/Buttons:second"},
                 {"Min", "40,12"}, {"Hint", "x"}, {"NumberStyle", "Digits"}, {"Step", "0.5"}, {"Padding", "2"},
                 {"PaddingLeft", "3"}, {"PaddingTop", "4"}, {"PaddingRight", "5"}, {"PaddingBottom", "6"}});
    Kiv::UI::Testing::addStyleState(*style, "VERTICAL", {{"ThumbLength", "9"}, {"NumberStyle", "Tall"}});
    // The reader is looked up by its tag and not called directly, so the test also covers its
    // registration by registerUIMLCoreTypes().
    const auto reader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("Slider"));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader(&theme, style.get()));
    auto twin = Kiv::UI::Testing::makeStyle("Knob", {});
    EXPECT_FALSE(reader(&theme, twin.get())) << "the first style of a key stays";

    StyleTable* table = Slider::styles().findTable(theme.getId());
    ASSERT_NE(table, nullptr);
    Slider slider;
    // Styles are stored per theme id and then by the hash of the style's name; apply() points the
    // slider's mpStyle at the record found.
    StyleTable::apply(*table, slider, hashFnv1a("Knob"));
    ASSERT_NE(slider.mpStyle, nullptr);
    style.reset(); // the records hold copies
    const SliderStyleStates& states = Slider::Styles::of(slider.mpStyle)->mData;
    // Record 1 is the vertical one: only there is the overriding state's thumb length of 9
    // expected.
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SliderStyle& record = states.mStates[i];
        EXPECT_EQ(record.mThumbLength, i == 1 ? 9u : 0u);
        EXPECT_EQ(record.mNumberStyle, i == 1 ? "Tall" : "Digits");
        // One "Min" text fills two fields, "40,12" giving the width 40 and the height 12.
        EXPECT_EQ(record.mMinWidth, 40u);
        EXPECT_EQ(record.mMinHeight, 12u);
        EXPECT_EQ(record.mHintWidth, 0u) << "a value that does not read leaves the field";
        EXPECT_FLOAT_EQ(record.mStep, 0.5f);
        // The common padding and the four sides are stored side by side; the sides do not
        // overwrite the 2, nor does the 2 fill them.
        EXPECT_EQ(record.mPadding, 2u);
        EXPECT_EQ(record.mPaddingLeft, 3u);
        EXPECT_EQ(record.mPaddingTop, 4u);
        EXPECT_EQ(record.mPaddingRight, 5u);
        EXPECT_EQ(record.mPaddingBottom, 6u);
        EXPECT_NE(record.mTrack.mRegionCount, 0u);
        EXPECT_NE(record.mThumb.mRegionCount, 0u);
        // Different hashes show that the track and the thumb each took their own source.
        EXPECT_NE(record.mTrack.mRegionHashes[0], record.mThumb.mRegionHashes[0]);
        EXPECT_EQ(record.mThumbDown.mRegionCount, 0u);
    }
    // The remover takes the style's name as text, while the lookup above took its hash.
    UIMLTypeRegistry::get().styleRemoverForTag(hashFnv1a("Slider"))(&theme, "Knob");
    EXPECT_TRUE(reader(&theme, twin.get())) << "removing frees the key";
}

} // namespace ScrollSliderElementTest
