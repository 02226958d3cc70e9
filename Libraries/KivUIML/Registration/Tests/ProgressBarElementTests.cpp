// The progress bar element: the order its members reach the control, none
// of them animated, the values pushed by name, and the theme's progress-bar
// styles, one record per style read from the style's own setters.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ProgressBarElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ProgressBarElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::WString;

// Builds a page with one progress bar from markup text and checks what reaches the control through
// attributes, named setters, a binding and theme styles. `show` parses the text into a document,
// instantiates it in the view and returns the bar; `set` then finds the same bar and its element
// again and calls a setter by the hash of its name. The derived fixture skips markup and applies a
// registered style to a control of its own. The view is detached before its document is replaced
// or freed, and controls are released before the style tables are cleared.
std::string narrow(const WString& text)
{
    std::string out;
    // Each character is narrowed to a single `char`, which is exact for the plain ASCII captions
    // compared here.
    for (uint32_t i = 0; i < text.length(); ++i)
        out += char(*text.at(i));
    return out;
}

class ProgressBarPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The harness is created before anything else and reset last, so it surrounds the life of
        // the view's controls and the themes.
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(4);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        mView.instantiate(nullptr);
        mDocument.reset();
        ProgressBar::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
    }

    // Returns null when the markup cannot be read or the named node is no progress bar. Each call
    // tears down the previous page, so a bar from an earlier call must not be used any more.
    ProgressBar* show(const std::string& attributes)
    {
        // The old instance goes first, because assigning `mDocument` below destroys the document
        // it was made from.
        mView.instantiate(nullptr);
        // The attributes are pasted in as written, so callers supply their own quotes and any
        // escaping. The name "P" is what both lookups, here and in `set`, rely on.
        const std::string xml = "<LayoutNode><ProgressBar Name=\"P\" " + attributes + "/></LayoutNode>";
        mDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument->mpRoot)
            return nullptr;
        mView.instantiate(mDocument.get());
        return dynamic_cast<ProgressBar*>(mView.findInstanceNode("P"));
    }

    // Returns false when there is no page to act on, and otherwise passes on the result of the
    // setter call.
    bool set(const char* accessor, const char* text)
    {
        C::LayoutItem* item = mView.findItemByPath("P");
        // Index 0 is right because `show` makes the bar the first child of the root.
        auto* element = mDocument ? dynamic_cast<ProgressBarElement*>(mDocument->mpRoot->children().at(0)) : nullptr;
        if (!item || !element)
            return false;
        // Key and value are passed by address as untyped arguments, so they are kept in locals
        // that live until the call returns.
        const uint32_t key = Kiv::Base::hashFnv1a(accessor);
        const Kiv::Base::String value(text);
        return element->invokeSetter(&mView, item, &key, &value, nullptr);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UIMLDocument> mDocument;
    // Declared after `mDocument`, so it is destroyed before it even when `TearDown` has not run.
    ViewController mView;
    Theme* mpTheme = nullptr;
};

TEST_F(ProgressBarPage, TheMembersAreReflectedInTheirOrder)
{
    const R::ITypeInfo* type = R::typeOf<ProgressBarElement>();
    const char* const expected[] = {"mProgress", "mGain", "mLabel", "mOrientation"};
    // At least four, not exactly four: further properties may follow, but these have to come first
    // and in this order.
    ASSERT_GE(type->getPropertyCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_STREQ(type->getProperties()[i].mName, expected[i]) << i;
}

struct ApplyCase {
    const char* mpAttributes;
    float mProgress;
    float mGain;
    uint32_t mOrientation;
    // The complete flag word is compared. In the table it follows the direction: orientations 0
    // and 1 give 0x1807, while 2 and 3 give 0x1870.
    uint16_t mLayoutWord;
    const char* mpLabel;
};

TEST_F(ProgressBarPage, MarkupValuesReachTheControlUnanimated)
{
    // Progress is clamped to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. Gain is not
    // clamped: 1.5 on top of a progress of 0.25 and even -0.5 are kept as given.
    const ApplyCase cases[] = {
        {"", 0.0f, 0.0f, ProgressBar::LEFT_TO_RIGHT, 0x1807, ""},
        {"Progress=\"1.5\"", 1.0f, 0.0f, 0, 0x1807, ""},
        {"Progress=\"-0.2\"", 0.0f, 0.0f, 0, 0x1807, ""},
        {"Progress=\"0.25\" Gain=\"1.5\"", 0.25f, 1.5f, 0, 0x1807, ""},
        {"Gain=\"-0.5\"", 0.0f, -0.5f, 0, 0x1807, ""},
        {"Orientation=\"RIGHT_TO_LEFT\"", 0.0f, 0.0f, 1, 0x1807, ""},
        // The registered names pass their values through unchanged.
        {"Orientation=\"TOP_TO_BOTTOM\"", 0.0f, 0.0f, 3, 0x1870, ""},
        {"Orientation=\"BOTTOM_TO_TOP\"", 0.0f, 0.0f, 2, 0x1870, ""},
        {"Label=\"Loading\" Progress=\"0.5\"", 0.5f, 0.0f, 0, 0x1807, "Loading"},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        ProgressBar* bar = show(c.mpAttributes);
        ASSERT_NE(bar, nullptr);
        // Exact comparison is fine, since the expected values, such as 0.25 and 1.5, have exact
        // float representations.
        EXPECT_EQ(bar->progress(), c.mProgress);
        EXPECT_EQ(bar->gain(), c.mGain);
        EXPECT_EQ(bar->orientation(), c.mOrientation);
        EXPECT_EQ(bar->getLayoutFlags(), c.mLayoutWord);
        EXPECT_EQ(narrow(bar->mLabel.getText()), c.mpLabel);
        EXPECT_EQ(bar->mTweenHost.mpActions, nullptr) << "nothing is animated";
    }
}

TEST_F(ProgressBarPage, TheStyleAndOrientationComeBeforeTheLayoutNodeMembers)
{
    // A vertical bar whose markup fixes its width: the layout-node members
    // come after the orientation, so the bar keeps its fixed size.
    ProgressBar* bar = show("Orientation=\"TOP_TO_BOTTOM\" Width=\"20\" Style=\"none\"");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLayoutFlags(), 0x1870);
    // The single `Width` attribute sets both limits to 20, which is what fixes the width.
    EXPECT_EQ(bar->mMinWidth, 20u);
    EXPECT_EQ(bar->mMaxWidth, 20u);
    // No style named "none" is registered, yet the bar still stores the hash of that name as its
    // style id.
    EXPECT_EQ(bar->mStyleId, Kiv::Base::hashFnv1a("none"));
}

TEST_F(ProgressBarPage, SettersApplyAtOnceAndTheCurrentOrientationDoesNotRelayout)
{
    auto style = Kiv::UI::Testing::makeStyle("slow", {{"AnimationEasing", "EASE_OUT_BACK"}, {"AnimationDuration", "2"}});
    // Registered before the page is shown, so that the bar can find the style when it is
    // instantiated.
    ASSERT_TRUE(ProgressBarElement::registerStyle(mpTheme, style.get()));
    ProgressBar* bar = show("Style=\"slow\" Label=\"{Binding Path=Caption}\" Progress=\"0.1\"");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->currentStateStyle(), nullptr);
    // Without these guards the check for a missing tween further down would prove nothing, as a
    // bar with no easing has nothing to animate with.
    ASSERT_NE(bar->currentStateStyle()->mpEasing, nullptr);

    EXPECT_TRUE(set("SetProgress", "0.5"));
    EXPECT_EQ(bar->progress(), 0.5f);
    EXPECT_EQ(bar->mTweenHost.mpActions, nullptr) << "no tween, though the style has an easing";
    EXPECT_TRUE(set("SetGain", "2"));
    EXPECT_EQ(bar->gain(), 2.0f);

    // Cleared by hand so that the flag, if seen afterwards, can only have been raised by the
    // setter under test.
    bar->setFlag(C::kNodeLayoutRequested, false);
    EXPECT_TRUE(set("SetOrientation", "LEFT_TO_RIGHT"));
    EXPECT_FALSE(bar->hasFlag(C::kNodeLayoutRequested)) << "the current orientation changes nothing";
    EXPECT_TRUE(set("SetOrientation", "BOTTOM_TO_TOP"));
    EXPECT_EQ(bar->orientation(), 2u);
    EXPECT_EQ(bar->getLayoutFlags(), 0x1870);
    EXPECT_TRUE(bar->hasFlag(C::kNodeLayoutRequested));
    // A name that is no orientation makes the setter fail before it changes anything: the bar
    // stays at 2 from the previous call.
    EXPECT_FALSE(set("SetOrientation", "DIAGONAL"));
    EXPECT_EQ(bar->orientation(), 2u);

    // A label pushed through its binding, also an empty one.
    const WString caption("Saving");
    // The value is passed as an untyped address, so the type argument has to describe what it
    // really points to.
    mView.setValue("Caption", &caption, R::typeOf<WString>());
    EXPECT_EQ(narrow(bar->mLabel.getText()), "Saving");
    const WString empty;
    mView.setValue("Caption", &empty, R::typeOf<WString>());
    EXPECT_EQ(narrow(bar->mLabel.getText()), "");
}

class ProgressBarStyles : public ProgressBarPage {
protected:
    // The control goes before the base class clears the style tables, since it still refers to a
    // record in them.
    void TearDown() override
    {
        mpControl.reset();
        ProgressBarPage::TearDown();
    }
    // Registers the style, then looks it up again through a fresh control, so the result is what a
    // bar would really use. It is null if registration is refused. The pointer must not be used
    // after the next call or `TearDown`, which release the control.
    const ProgressBarStyle* read(StyleElement& style)
    {
        if (!ProgressBarElement::registerStyle(mpTheme, &style))
            return nullptr;
        mpControl = std::make_unique<ProgressBar>();
        mpControl->setStyleName(style.mKey.c_str());
        mpControl->applyStyle();
        return mpControl->currentStateStyle();
    }
    std::unique_ptr<ProgressBar> mpControl;
};

TEST_F(ProgressBarStyles, TheRecordKeepsItsDefaultsForKeysTheStyleLacks)
{
    auto plain = Kiv::UI::Testing::makeStyle("plain", {});
    // A style without a single value is still registered and still yields a record, made of
    // defaults only.
    const ProgressBarStyle* record = read(*plain);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpEasing, nullptr);
    EXPECT_EQ(record->mMaxWidth, 0xffffu);
    EXPECT_EQ(record->mMaxHeight, 0xffffu);
    EXPECT_EQ(record->mAnimationDuration, 1.0f);
    EXPECT_EQ(record->mLabelStyleKey, "");
    EXPECT_FALSE(record->mFill.hasContent());
}

TEST_F(ProgressBarStyles, KeysReachTheirFieldsAndStatesAreIgnored)
{
    // Key and field names do not always agree: `FillLeftSource` lands in `mFillStart`,
    // `LeftFillBuffer` in `mStartBuffer`. Pairs are width first, so "300,40" gives a maximum width
    // of 300 and height of 40.
    auto styled = Kiv::UI::Testing::makeStyle(
        "styled", {{"AnimationEasing", "EASE_OUT_BACK"}, {"Max", "300,40"}, {"Min", "10,4"}, {"Hint", "120,16"},
                   {"AnimationDuration", "0.5"}, {"FillLeftSource", "build://UI/Plaque.tex:fill"},
                   {"LeftFillBuffer", "0.25"}, {"RightFillBuffer", "x"}, {"Padding", "3"}, {"PaddingTop", "5"},
                   {"LabelPadding", "2"}, {"LabelStyleKey", "small"}});
    // Both keys also exist in the style with other values, so 3 and "small" below show that the
    // state was passed over.
    Kiv::UI::Testing::addStyleState(*styled, "DISABLED", {{"Padding", "9"}, {"LabelStyleKey", "other"}});
    const ProgressBarStyle* record = read(*styled);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpEasing, Kiv::Math::Easing::get(Kiv::Math::Easing::kBackOut));
    EXPECT_EQ(record->mMaxWidth, 300u);
    EXPECT_EQ(record->mMaxHeight, 40u);
    EXPECT_EQ(record->mMinWidth, 10u);
    EXPECT_EQ(record->mHintWidth, 120u);
    EXPECT_EQ(record->mHintHeight, 16u);
    EXPECT_EQ(record->mAnimationDuration, 0.5f);
    EXPECT_TRUE(record->mFillStart.hasContent());
    // The left source must not spill into the main fill, which has a field of its own.
    EXPECT_FALSE(record->mFill.hasContent());
    EXPECT_EQ(record->mStartBuffer, 0.25f);
    EXPECT_EQ(record->mEndBuffer, 0.0f) << "a value that does not convert leaves the field";
    EXPECT_EQ(record->mPadding, 3u) << "a state's value is ignored";
    EXPECT_EQ(record->mPaddingTop, 5u);
    EXPECT_EQ(record->mLabelPadding, 2u);
    EXPECT_EQ(record->mLabelStyleKey, "small");
}

TEST_F(ProgressBarStyles, AnEasingNameThatDoesNotConvertLeavesTheField)
{
    ProgressBar control;
    ProgressBarStyle record;
    // Filled in beforehand, because the default is null: a failed conversion that reset the field
    // would otherwise look the same as one that left it alone.
    record.mpEasing = Kiv::Math::Easing::get(Kiv::Math::Easing::kBackOut);
    auto bad = Kiv::UI::Testing::makeStyle("bad", {{"AnimationEasing", "EASE_SIDEWAYS"}});
    ProgressBarElement::readStateStyle(control, *bad, "", record, "");
    EXPECT_EQ(record.mpEasing, Kiv::Math::Easing::get(Kiv::Math::Easing::kBackOut));
    // A prefix goes before every key.
    auto prefixed = Kiv::UI::Testing::makeStyle("prefixed", {{"BarAnimationEasing", "EASE_LINEAR"}, {"BarMax", "5,6"}});
    // The same record is read into again, without any registration. With the prefix "Bar", the key
    // for the maximum becomes "BarMax", and "5,6" gives a width of 5.
    ProgressBarElement::readStateStyle(control, *prefixed, "", record, "Bar");
    EXPECT_EQ(record.mpEasing, Kiv::Math::Easing::get(Kiv::Math::Easing::kLinear));
    EXPECT_EQ(record.mMaxWidth, 5u);
}

TEST_F(ProgressBarStyles, ADuplicateKeyIsRefusedAndUnregisteringFreesTheRecord)
{
    auto first = Kiv::UI::Testing::makeStyle("bar", {{"Padding", "1"}});
    auto second = Kiv::UI::Testing::makeStyle("bar", {{"Padding", "2"}});
    ASSERT_TRUE(ProgressBarElement::registerStyle(mpTheme, first.get()));
    EXPECT_FALSE(ProgressBarElement::registerStyle(mpTheme, second.get()));
    ProgressBar control;
    control.setStyleName("bar");
    control.applyStyle();
    ASSERT_NE(control.currentStateStyle(), nullptr);
    // A padding of 1 shows that the refused style, which has 2, did not overwrite the record
    // already there.
    EXPECT_EQ(control.currentStateStyle()->mPadding, 1u);
    StyleTable* table = ProgressBar::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    ProgressBarElement::unregisterStyle(mpTheme, "other");
    // The table is keyed by the hash of the style name, so removing "other" must leave this entry
    // alone.
    EXPECT_TRUE(table->contains(Kiv::Base::hashFnv1a("bar")));
    ProgressBarElement::unregisterStyle(mpTheme, "bar");
    EXPECT_FALSE(table->contains(Kiv::Base::hashFnv1a("bar")));
    // The key "bar" is free again by now, so the refusal is due to the null theme and not to a
    // duplicate.
    EXPECT_FALSE(ProgressBarElement::registerStyle(nullptr, first.get()));
}

} // namespace ProgressBarElementTest
