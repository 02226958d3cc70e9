// The text field element (what reaches the control always and only when
// given, the setters that change the control but not the element, the
// editing actions) and the tooltip element, with the theme styles of both.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/TextFieldElement.h"
#include "KivUIML/Elements/TooltipElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TextFieldTooltipElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::WString;
using Kiv::Platform::RootView;

// Writes down the event each action was asked for.
struct EventLog : public Kiv::UI::Testing::CountingAction {
    // Both pointers are borrowed, so the vector has to exist for as long as an event can still
    // reach the action.
    EventLog(std::vector<std::string>* lines, const char* name) : mpLines(lines), mpName(name) {}
    C::Action* createAction(ViewController* view, BaseElement* owner, C::Node* node, C::Event* event) override
    {
        // The line is written before the base class is called, so the vector holds the order in
        // which the actions were asked for. An action named "start" asked with event id 7 writes
        // "start 7"; without an event it writes "start -".
        mpLines->push_back(std::string(mpName) + " " + (event ? std::to_string(event->mId) : "-"));
        return CountingAction::createAction(view, owner, node, event);
    }
    std::vector<std::string>* mpLines;
    const char* mpName;
};

// Holds one document and the view built from it. show() loads markup into both, field() narrows
// that to a single text field, and set() drives the setters of that field's element against the
// live control. A new show() replaces document and view, so control pointers from an earlier call
// must not be used after it.
class MarkupControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root view is shared by the whole process, so it is reset at both ends of a test;
        // otherwise a text field left on it by one test could be taken for the next one's.
        RootView::shared().reset();
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs, so
        // TearDown has to cope with members that were never filled.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        createThemeRegistry();
        // The theme can only be registered once its registry exists. The style tests hand this
        // pointer to registerStyle().
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("markup-controls"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The view is emptied while the document it was built from still exists, and the controls
        // go before the style tables they took their values from.
        mView.instantiate(nullptr);
        mDocument.reset();
        mpControl.reset();
        mpHarness.reset();
        // The style tables are static and outlive a test. A test may leave its key registered, as
        // the one with the "entry" state values does, and the next registration of that key could
        // then be refused as a duplicate.
        TextField::styles().clear();
        Tooltip::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
        RootView::shared().reset();
    }

    // Answers null when the text can't be read, and mDocument then stays without a root. Otherwise
    // the result is the root of the freshly built view.
    C::LayoutNode* show(const std::string& xml)
    {
        // The assignment on the next line frees the former document, so the view has to let go of
        // it first.
        mView.instantiate(nullptr);
        mDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument->mpRoot)
            return nullptr;
        mView.instantiate(mDocument.get());
        return mView.getView();
    }

    // The attributes are pasted into the markup as they stand, so they must be well-formed XML.
    // Null means that the document didn't read or that "F" is no TextField.
    TextField* field(const std::string& attributes)
    {
        if (!show("<LayoutNode><TextField Name=\"F\" " + attributes + "/></LayoutNode>"))
            return nullptr;
        return dynamic_cast<TextField*>(mView.findInstanceNode("F"));
    }

    // Gives the declaration, not the control built from it: the first child of the document's
    // root. The root itself is followed without a check, so reading must have succeeded before.
    TextFieldElement* fieldElement() const
    {
        return mDocument ? dynamic_cast<TextFieldElement*>(mDocument->mpRoot->children().at(0)) : nullptr;
    }

    // Calls the setter as markup would reach it, by the hash of the accessor name and with the
    // value as text, for example "SetMaximumCharacters" with "4". False means that there is no
    // such item or element, or that the setter itself refused.
    bool set(const char* accessor, const char* text)
    {
        // The setter needs both halves: the live item, which it changes, and the element, which
        // knows how to convert the text.
        C::LayoutItem* item = mView.findItemByPath("F");
        TextFieldElement* element = fieldElement();
        if (!item || !element)
            return false;
        const uint32_t key = Kiv::Base::hashFnv1a(accessor);
        const Kiv::Base::String value(text);
        return element->invokeSetter(&mView, item, &key, &value, nullptr);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // Declared before mView, so that even without TearDown the view is destroyed first and the
    // document after it.
    std::unique_ptr<UIMLDocument> mDocument;
    // Owns a control that a test creates directly instead of through the view.
    std::unique_ptr<Control> mpControl;
    ViewController mView;
    // Comes from registerTheme() and is not deleted here; it must not be used once the registry is
    // destroyed.
    Theme* mpTheme = nullptr;
};

TEST_F(MarkupControls, TheTextFieldMembersAreReflectedInTheirOrder)
{
    const R::ITypeInfo* type = R::typeOf<TextFieldElement>();
    const char* const expected[] = {"mTextUpdated", "mTextEditStart", "mTextEditEnd", "mPlaceholderText",
                                    "mText",        "mIcon",          "mMaximumCharacters", "mEditable",
                                    "mSecure",      "mError",         "mShadow",       "mTextColor",
                                    "mShadowColor"};
    // The type may have more properties than the listed ones, but these must come first and in
    // this order. The check also keeps the loop's index inside the property array.
    ASSERT_GE(type->getPropertyCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_STREQ(type->getProperties()[i].mName, expected[i]) << i;
    EXPECT_TRUE(type->isKindOf(R::typeOf<ImageElement>()));
    TextFieldElement element;
    EXPECT_STREQ(element.stateName(4), "FOCUSED_ERROR");
    // An index past the last state answers null instead of a name.
    EXPECT_EQ(element.stateName(7), nullptr);
}

// One row of the table test: the attributes as written in markup, and what the finished control
// must then show.
struct FieldCase {
    const char* mpAttributes;
    bool mEnabled;
    bool mSecure;
    bool mError;
    const char* mpText;
    const char* mpPlaceholder;
    int64_t mMaxCharacters; // -1: the control's own
    bool mOwnIcon;
};

TEST_F(MarkupControls, AFieldTakesItsAlwaysMembersAndTheOthersOnlyWhenGiven)
{
    // A control made without markup supplies the defaults, so the test compares against them
    // instead of fixing their numbers.
    TextField fresh;
    const uint32_t ownColor = fresh.mInput.getColor();
    const uint32_t ownLimit = fresh.mInput.mMaxCharacters;
    // Two pairs carry the edge cases. A limit of "0" is a given value and must arrive as 0, not
    // fall back to the default. The icon "heart" has no atlas part before a colon and leaves the
    // control without an icon of its own, while "icons:heart" gives it one.
    const FieldCase cases[] = {
        {"", true, false, false, "", "", -1, false},
        {"MaximumCharacters=\"0\"", true, false, false, "", "", 0, false},
        {"MaximumCharacters=\"12\" Text=\"abc\" PlaceholderText=\"Name\"", true, false, false, "abc", "Name", 12,
         false},
        {"Editable=\"false\"", false, false, false, "", "", -1, false},
        {"Secure=\"true\" Text=\"pin\"", true, true, false, "pin", "", -1, false},
        {"Error=\"true\"", true, false, true, "", "", -1, false},
        {"Icon=\"heart\"", true, false, false, "", "", -1, false},
        {"Icon=\"icons:heart\"", true, false, false, "", "", -1, true},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        TextField* control = field(c.mpAttributes);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->mInput.mbEnabled != 0, c.mEnabled);
        EXPECT_EQ(control->isSecure(), c.mSecure);
        EXPECT_EQ(control->mInput.mbError != 0, c.mError);
        EXPECT_EQ(control->text().str(), c.mpText);
        EXPECT_EQ(control->mInput.mPlaceholderNode.layout().getText().str(), c.mpPlaceholder);
        // Both sides are widened to int64_t, so that -1 can mark "not given" without wrapping to a
        // large unsigned limit. The row with 12 expects 12, a row with -1 expects ownLimit.
        EXPECT_EQ(int64_t(control->mInput.mMaxCharacters), c.mMaxCharacters < 0 ? int64_t(ownLimit) : c.mMaxCharacters);
        EXPECT_EQ(control->mbOwnIcon != 0, c.mOwnIcon);
        EXPECT_EQ(control->mInput.getColor(), ownColor) << "no text colour given";
    }
    TextField* errored = field("Error=\"true\"");
    ASSERT_NE(errored, nullptr);
    EXPECT_EQ(errored->getState(), TextField::kStateUnfocusedError);
    TextField* disabled = field("Editable=\"false\" Error=\"true\"");
    ASSERT_NE(disabled, nullptr);
    // Being disabled wins over the error: the same Error="true" that gave the unfocused error
    // state above has no say here.
    EXPECT_EQ(disabled->getState(), TextField::kStateDisabled);
    TextField* coloured = field("TextColor=\"#FF0000\" ShadowColor=\"#00FF00\" Shadow=\"true\"");
    ASSERT_NE(coloured, nullptr);
    // The colour is kept with red in the highest byte and alpha in the lowest. "#FF0000" names no
    // alpha and becomes opaque, so ff 00 00 is followed by ff.
    EXPECT_EQ(coloured->mInput.getColor(), 0xff0000ffu);
}

TEST_F(MarkupControls, FieldSettersChangeTheControlAndTheElementKeepsItsLoadedValues)
{
    TextField* control = field("Text=\"loaded\" Secure=\"true\"");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(set("SetText", "typed"));
    EXPECT_EQ(control->text().str(), "typed");
    EXPECT_TRUE(set("SetSecure", "false"));
    EXPECT_FALSE(control->isSecure());
    EXPECT_TRUE(set("SetError", "true"));
    EXPECT_EQ(control->mInput.mbError, 1);
    EXPECT_TRUE(set("SetMaximumCharacters", "4"));
    EXPECT_EQ(control->mInput.mMaxCharacters, 4u);
    EXPECT_TRUE(set("SetEditable", "false"));
    EXPECT_EQ(control->mInput.mbEnabled, 0);
    EXPECT_TRUE(set("SetPlaceholderText", "Who?"));
    EXPECT_EQ(control->mInput.mPlaceholderNode.layout().getText().str(), "Who?");
    // An icon that names no picture sets nothing, and the value converted.
    EXPECT_TRUE(set("SetIcon", "plain"));
    EXPECT_EQ(control->mbOwnIcon, 0);
    EXPECT_TRUE(set("SetIcon", "icons:star"));
    EXPECT_EQ(control->mbOwnIcon, 1);

    // The element still holds what it was loaded with: the view built
    // again shows it.
    ASSERT_NE(fieldElement(), nullptr);
    // The control pointer from above must not be used from here on; the rebuilt field is looked up
    // by name again.
    mView.instantiate(nullptr);
    mView.instantiate(mDocument.get());
    auto* again = dynamic_cast<TextField*>(mView.findInstanceNode("F"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text().str(), "loaded");
    EXPECT_TRUE(again->isSecure());
    // The error was set on the former control only and never stood in the markup, so the new one
    // starts without it.
    EXPECT_EQ(again->mInput.mbError, 0);
}

TEST_F(MarkupControls, TypingRunsTheEditingActionsInOrderWithTheirEvents)
{
    // The document is read by hand instead of through field(), because the actions have to be on
    // the element before the view is built from it.
    const std::string xml = "<LayoutNode><TextField Name=\"F\" Secure=\"true\"/></LayoutNode>";
    mDocument = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    TextFieldElement* element = fieldElement();
    ASSERT_NE(element, nullptr);
    std::vector<std::string> lines;
    element->mTextEditStart.mpAction = new EventLog(&lines, "start");
    element->mTextUpdated.mpAction = new EventLog(&lines, "updated");
    element->mTextEditEnd.mpAction = new EventLog(&lines, "end");
    mView.instantiate(mDocument.get());
    auto* control = dynamic_cast<TextField*>(mView.findInstanceNode("F"));
    ASSERT_NE(control, nullptr);
    // The field has to be hosted for the harness's steps to reach it during the editing session.
    mpHarness->host(*mView.getView());
    mpHarness->step();

    control->beginEditing();
    mpHarness->step();
    // Plays the part of the system keyboard opening. The checks that follow need a text field on
    // top of the shared root view.
    ASSERT_TRUE(Kiv::Platform::injectTextBegin());
    ASSERT_NE(RootView::shared().topTextField(), nullptr);
    EXPECT_TRUE(RootView::shared().topTextField()->isSecureTextEntry()) << "the keyboard follows the masking";
    // Marker lines split the log into phases, so the final comparison shows not only the order of
    // the events but also when they came: the start before "begun", three updates before "typed",
    // and the last two lines only after editing ended.
    lines.push_back("begun");
    for (const char* typed : {"a", "b", "c"}) {
        ASSERT_TRUE(Kiv::Platform::injectTextType(typed));
        mpHarness->step();
    }
    lines.push_back("typed");
    EXPECT_EQ(control->text().str(), "abc");
    ASSERT_TRUE(Kiv::Platform::injectTextEnd());
    mpHarness->step(2);

    const std::string start = "start " + std::to_string(EVENT_TEXT_BEGIN);
    const std::string updated = "updated " + std::to_string(EVENT_TEXT_UPDATED);
    const std::string end = "end " + std::to_string(EVENT_TEXT_ENDED);
    // One update per typed change; ending hands the final text over once
    // more before the end.
    EXPECT_EQ(lines, (std::vector<std::string>{start, "begun", updated, updated, updated, "typed", updated, end}));
    // The harness must give up the view before TearDown empties it.
    mpHarness->unhost(*mView.getView());
}

// Adds a way to test styles on a bare control, without a document or a view.
class FieldStyles : public MarkupControls {
protected:
    // The style must be registered before this call, since the control finds it by name. The
    // fixture owns the control, so the reference holds until mpControl is reset or styled() is
    // called again.
    TextField& styled(StyleElement& style)
    {
        auto* control = new TextField();
        mpControl.reset(control);
        control->setStyleName(style.mKey.c_str());
        control->applyStyle();
        return *control;
    }
};

TEST_F(FieldStyles, EachStateTakesItsOwnValuesElseTheStylesGeneralOnes)
{
    // "MarginLeft" is more specific than "Margins" and keeps the left side at 6 in every state,
    // even in FOCUSED, whose own "Margins" is 8. "MinWidth" with 7 has no effect on the result,
    // because "Min" gives 50 by 20.
    auto style = Kiv::UI::Testing::makeStyle(
        "entry", {{"Margins", "4"}, {"MarginLeft", "6"}, {"IconGap", "3"}, {"Hint", "200,40"}, {"Min", "50,20"},
                  {"TextStyle", "entrytext"}, {"IconSource", "icons:key"}, {"Source", "icons:frame"},
                  {"MinWidth", "7"}});
    Kiv::UI::Testing::addStyleState(*style, "FOCUSED", {{"Margins", "8"}, {"TextStyle", "focusedtext"}});
    Kiv::UI::Testing::addStyleState(*style, "HOVER_ERROR", {{"IconGap", ""}});
    ASSERT_TRUE(TextFieldElement::registerStyle(mpTheme, style.get()));
    TextField& control = styled(*style);
    // Runs through all states, so those without an entry of their own are shown to get a full
    // record as well.
    for (uint8_t state = 0; state < TextField::kStateNameCount; ++state) {
        SCOPED_TRACE(TextField::kStateNames[state]);
        const TextFieldStateStyle* record = control.stateStyle(state);
        ASSERT_NE(record, nullptr);
        const bool focused = state == TextField::kStateFocused;
        EXPECT_EQ(record->mPadding, focused ? 8u : 4u);
        EXPECT_EQ(record->mPaddingLeft, 6u);
        EXPECT_EQ(record->mSpacing, 3) << "an empty state value falls back to the style's";
        EXPECT_EQ(record->mFixedWidth, 200u);
        EXPECT_EQ(record->mFixedHeight, 40u);
        EXPECT_EQ(record->mMinWidth, 50u);
        EXPECT_EQ(record->mMinHeight, 20u);
        EXPECT_EQ(record->mInputStyle, focused ? "focusedtext" : "entrytext");
        EXPECT_TRUE(record->mIconAsset.mRegionCount != 0);
        EXPECT_TRUE(record->mAsset.mRegionCount != 0);
    }
    // The hint is the control's size; "Min" its least size.
    EXPECT_EQ(control.sizeHint().mWidth, 200u);
    EXPECT_EQ(control.mMinWidth, 50u);
    EXPECT_EQ(control.mMinHeight, 20u);
}

TEST_F(FieldStyles, ADuplicateKeyIsRefusedAndUnregisteringFreesTheRecord)
{
    auto first = Kiv::UI::Testing::makeStyle("entry", {{"Margins", "1"}});
    auto second = Kiv::UI::Testing::makeStyle("entry", {{"Margins", "2"}});
    ASSERT_TRUE(TextFieldElement::registerStyle(mpTheme, first.get()));
    // The key alone decides. The padding of 1 checked below proves that the refused style left the
    // first one's values untouched.
    EXPECT_FALSE(TextFieldElement::registerStyle(mpTheme, second.get()));
    TextField& control = styled(*first);
    ASSERT_NE(control.stateStyle(0), nullptr);
    EXPECT_EQ(control.stateStyle(0)->mPadding, 1u);
    // The control is released before the style record it was built on is withdrawn.
    mpControl.reset();
    StyleTable* table = TextField::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    TextFieldElement::unregisterStyle(mpTheme, "entry");
    EXPECT_FALSE(table->contains(Kiv::Base::hashFnv1a("entry")));
    // The remaining refusals: no theme to register in, and an element that is no style at all.
    EXPECT_FALSE(TextFieldElement::registerStyle(nullptr, first.get()));
    BaseElement notAStyle;
    EXPECT_FALSE(TextFieldElement::registerStyle(mpTheme, &notAStyle));
}

// ---- Tooltip ----

TEST_F(MarkupControls, ATooltipWithoutAStyleKeepsTheControlsOwn)
{
    ASSERT_NE(show("<LayoutNode><Tooltip Name=\"T\"/><Tooltip Name=\"U\" Style=\"hint\"/></LayoutNode>"), nullptr);
    auto* plain = dynamic_cast<Tooltip*>(mView.findInstanceNode("T"));
    auto* named = dynamic_cast<Tooltip*>(mView.findInstanceNode("U"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(named, nullptr);
    // Compared with a newly made tooltip, so the test holds whatever the control's own style id
    // is.
    EXPECT_EQ(plain->mStyleId, Tooltip().mStyleId);
    EXPECT_EQ(plain->defaultStyleId(), 0xdefe5eb0u);
    // The name given in markup is kept as its FNV-1a hash.
    EXPECT_EQ(named->mStyleId, Kiv::Base::hashFnv1a("hint"));
    TooltipElement element;
    EXPECT_STREQ(element.stateName(0), "ENABLED");
    EXPECT_STREQ(element.stateName(1), "DISABLED");
    EXPECT_EQ(element.stateName(2), nullptr);
}

TEST_F(MarkupControls, ARefusedTooltipIsLoggedAndDeleted)
{
    // The capture has to exist before the call whose message it is to hold.
    Kiv::Testing::LogCapture log;
    Kiv::UI::Testing::RefusingParent parent;
    parent.mbRefuse = true;
    C::LayoutNode host;
    C::LayoutNodeItem hostItem(&host, 0, 0);
    TooltipElement element;
    EXPECT_EQ(element.createLayoutItem(&mView, &parent, &hostItem), nullptr);
    // The element must not leave its tooltip attached to the host item when the parent refuses it.
    EXPECT_EQ(host.mpFirstChild, nullptr);
    EXPECT_TRUE(log.contains("Failed to add Kiv::UI::TooltipElement to parent Kiv::UI::Testing::RefusingParent"));
}

TEST_F(MarkupControls, TooltipStatesInheritWhatTheirStateDoesNotSet)
{
    auto style = Kiv::UI::Testing::makeStyle(
        "hint", {{"ArrowTopSource", "icons:up"}, {"LabelColor", "#FF0000"}, {"Padding", "5"}, {"ArrowInset", "2"},
                 {"BackgroundSource", "icons:bubble"}, {"BackgroundTint", "#00FF00"}});
    Kiv::UI::Testing::addStyleState(*style, "ENABLED", {{"Width", "300"}});
    ASSERT_TRUE(TooltipElement::registerStyle(mpTheme, style.get()));
    auto second = Kiv::UI::Testing::makeStyle("hint", {});
    // The second style sets nothing at all and is still refused, because its key is taken.
    EXPECT_FALSE(TooltipElement::registerStyle(mpTheme, second.get()));
    auto* control = new Tooltip();
    mpControl.reset(control);
    control->setStyleName("hint");
    control->applyStyle();
    const TooltipStateStyle* enabled = control->stateStyle(0);
    const TooltipStateStyle* disabled = control->stateStyle(1);
    ASSERT_TRUE(enabled && disabled);
    EXPECT_EQ(enabled->mWidth, 300u);
    EXPECT_EQ(disabled->mWidth, 0u) << "set only for ENABLED";
    // Both states share the style's general values. Only the top arrow was given a source, so the
    // bottom one stays without regions in both.
    for (const TooltipStateStyle* record : {enabled, disabled}) {
        EXPECT_TRUE(record->mArrowTop.mRegionCount != 0);
        EXPECT_FALSE(record->mArrowBot.mRegionCount != 0);
        EXPECT_TRUE(record->mBackground.mRegionCount != 0);
        EXPECT_EQ(record->mLabel.mTextColour, 0xff0000ffu);
        EXPECT_EQ(record->mPadding, 5u);
        EXPECT_EQ(record->mArrowInset, 2);
    }
    // As with the text field, the control goes before the style it uses.
    mpControl.reset();
    TooltipElement::unregisterStyle(mpTheme, "hint");
    EXPECT_FALSE(Tooltip::styles().hasStyle("hint"));
}

} // namespace TextFieldTooltipElementTest
