/*
 * Tests how a parsed markup text becomes a typed value. The texts go through BaseProperty: resolve
 * writes to a loose destination, while apply on the expression writes to a member of an element
 * through an accessor. The fixture supplies named resources as the context and registers the
 * reflected types first, since elements and resource copies are built through the registry. Log
 * captures check that a refused text is reported from the expected place, and destinations preset
 * to a known value show that a failure left them alone. The later tests drive assignPropertyValue,
 * textReadsWhole and LiteralExtension directly, down to what a literal keeps between conversions.
 */
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "MarkupTestTypes.h"
#include "Testing/LogCapture.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
using Kiv::Base::WString;
using MarkupTest::TestAxis;
namespace R = Kiv::RTTI;

// Every message of that text came from the markup values' source at the line.
void expectValueSource(const Kiv::Testing::LogCapture& log, const std::string& text, int line)
{
    // Counts the matches, since a loop that finds no such message would otherwise pass without
    // having checked anything.
    size_t seen = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        // The caller gives the text without the prefix, and the comparison is exact, so other
        // messages are passed over.
        if (message.text != "[UIML] ERROR " + text)
            continue;
        ++seen;
        EXPECT_EQ(message.file, "Libraries/KivUIML/Core/BaseProperty") << text;
        EXPECT_EQ(message.line, line) << text;
    }
    EXPECT_GT(seen, 0u) << text;
}

// Resources by the FNV-1a of their names.
class Resources : public EvaluationContext {
public:
    // The element stays owned by the map; the caller gets a borrowed pointer, or null for an
    // unknown name.
    BaseElement* findResource(uint32_t nameHash) const override
    {
        const auto found = mElements.find(nameHash);
        return found == mElements.end() ? nullptr : found->second.get();
    }
    // Takes ownership. Adding a name a second time deletes the element held before.
    void add(const char* name, BaseElement* element) { mElements[Kiv::Base::hashFnv1a(name)].reset(element); }

private:
    std::map<uint32_t, std::unique_ptr<BaseElement>> mElements;
};

// googletest builds a new fixture for each test, so resources that a test adds, such as the Loop
// alias, do not reach the next one.
class PropertyEvaluate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before the first parse: a tag such as TestMove builds an element once
        // it is known, and nothing before that.
        MarkupTest::registerTestTypes();
        auto* style = new StyleElement();
        style->mKey = "panelbutton";
        mResources.add("ButtonStyle", style);
        auto* alias = new AliasElement();
        alias->mKey = "Accent";
        // Reads both as plain text and as a TestAxis name, so one alias serves destinations of
        // both types.
        alias->mValue = "Yaw";
        mResources.add("Accent", alias);
        mResources.add("Margin", new IntValueElement(12));
        // A bare element has neither key nor value to give, which is the case that must be
        // refused.
        mResources.add("Nothing", new BaseElement());
    }

    // Parses the text and evaluates it into the destination.
    template <class T>
    bool evaluate(const char* text, T& destination, const EvaluationContext* context = nullptr)
    {
        // A fresh property on each call, so nothing carries over from an earlier text. The static
        // type of the destination picks the conversion through typeOf<T>. A null context stands
        // for the fixture's resources, which is why the check without a context calls resolve
        // itself.
        BaseProperty property;
        property.parse(text);
        return property.resolve(context ? context : &mResources, &destination, R::typeOf<T>());
    }

    Resources mResources;
};

TEST_F(PropertyEvaluate, LiteralsConvertToTheDestination)
{
    String text;
    EXPECT_TRUE(evaluate("Hello world", text));
    EXPECT_EQ(text, "Hello world");
    int number = 0;
    EXPECT_TRUE(evaluate("-42", number));
    EXPECT_EQ(number, -42);
    TestAxis axis = TestAxis::Pitch;
    // The descriptor lists Yaw as 7 ahead of yaw as 8, and both equal yAW when case is ignored, so
    // 7 is expected.
    EXPECT_TRUE(evaluate("yAW", axis));
    EXPECT_EQ(axis, TestAxis::Yaw) << "names ignore case; the first equal name wins";
    EXPECT_TRUE(evaluate("Roll", axis));
    EXPECT_EQ(axis, TestAxis::Roll);
    float real = 0.0f;
    EXPECT_TRUE(evaluate("0.25", real));
    EXPECT_FLOAT_EQ(real, 0.25f);
}

TEST_F(PropertyEvaluate, FailedConversionsLogAndKeepTheDestination)
{
    {
        Kiv::Testing::LogCapture log;
        int number = 5;
        // Digits followed by letters are refused, not cut down to 12.
        EXPECT_FALSE(evaluate("12px", number));
        EXPECT_EQ(number, 5);
        TestAxis axis = TestAxis::Roll;
        EXPECT_FALSE(evaluate("Sideways", axis));
        EXPECT_EQ(axis, TestAxis::Roll);
        // Above the int maximum of 2147483647: refused rather than wrapped or clamped, so number
        // stays 5.
        EXPECT_FALSE(evaluate("99999999999", number));
        EXPECT_EQ(number, 5);
        // Fatal, because the lines below index into the messages.
        ASSERT_EQ(log.count(), 3u);
        EXPECT_EQ(log.messages()[0].text, "[UIML] ERROR Failed to convert value for 12px to int");
        EXPECT_EQ(log.messages()[1].text, "[UIML] ERROR Failed to convert value for Sideways to MarkupTest::TestAxis");
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
        expectValueSource(log, "Failed to convert value for 12px to int", 99);
    }
}

TEST_F(PropertyEvaluate, ResourcesByKind)
{
    Kiv::Testing::LogCapture log;
    String text;
    EXPECT_TRUE(evaluate("{Resource ButtonStyle}", text));
    EXPECT_EQ(text, "panelbutton") << "a style gives its key";
    EXPECT_TRUE(evaluate("{r Accent}", text));
    EXPECT_EQ(text, "Yaw") << "an alias gives its value text";
    TestAxis axis = TestAxis::Pitch;
    EXPECT_TRUE(evaluate("{Resource Accent}", axis));
    EXPECT_EQ(axis, TestAxis::Yaw);
    int number = 0;
    EXPECT_TRUE(evaluate("{Resource Margin}", number));
    EXPECT_EQ(number, 12) << "a value element writes its value";
    float real = 0.0f;
    // The element holds an int; its 12 is converted on to 12.0f here and to the text 12 below.
    EXPECT_TRUE(evaluate("{Resource Margin}", real));
    EXPECT_FLOAT_EQ(real, 12.0f);
    EXPECT_TRUE(evaluate("{Resource Margin}", text));
    EXPECT_EQ(text, "12");
    // Taken before the refused cases, to show that none of the lookups above logged.
    EXPECT_EQ(log.count(), 0u);

    // A pointer destination gets a copy it owns.
    StyleElement* style = nullptr;
    // The caller must delete the copy. Another address with the same key shows that it is not the
    // fixture's own element, which mResources will delete itself.
    EXPECT_TRUE(evaluate("{Resource ButtonStyle}", style));
    ASSERT_NE(style, nullptr);
    EXPECT_NE(static_cast<BaseElement*>(style), mResources.findResource(Kiv::Base::hashFnv1a("ButtonStyle")));
    EXPECT_EQ(style->mKey, "panelbutton");
    delete style;
    BaseElement* any = nullptr;
    // The copy keeps its real type behind a BaseElement pointer, which is what makes the cast
    // below valid.
    EXPECT_TRUE(evaluate("{Resource Margin}", any));
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(static_cast<IntValueElement*>(any)->mValue, 12);
    delete any;

    // The name may itself be an expression.
    EXPECT_TRUE(evaluate("{Resource {onidiom default=ButtonStyle}}", text));
    // The text last held 12, so the key can only have come through the inner idiom, whose default
    // names the resource.
    EXPECT_EQ(text, "panelbutton");

    // Unusable kinds log; missing resources leave the destination.
    text = "kept";
    EXPECT_FALSE(evaluate("{Resource Nothing}", text));
    // The style gives its key, panelbutton, which is no int. This is reported as an unusable
    // resource and not as a failed conversion.
    EXPECT_FALSE(evaluate("{Resource ButtonStyle}", number));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "[UIML] ERROR Failed to use resource value"), 2u);
    expectValueSource(log, "Failed to use resource value", 155);
    // Empties the capture so that the count of 0 at the end speaks for the next two cases alone: a
    // missing name and a null context fail without a message.
    log.clear();
    EXPECT_FALSE(evaluate("{Resource Missing}", text));
    EXPECT_EQ(text, "kept");
    BaseProperty property;
    property.parse("{Resource ButtonStyle}");
    EXPECT_FALSE(property.resolve(nullptr, &text, R::typeOf<String>())) << "no context";
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(log.count(), 0u);
}

class LocalizedEvaluate : public PropertyEvaluate {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as evaluate relies on its types and resources.
        PropertyEvaluate::SetUp();
        Kiv::Base::Localization::init();
        const std::string table = Kiv::Testing::stringsRecord("MENU_PLAY", "Play") +
                                  Kiv::Testing::stringsRecord("COUNT", "17");
        // A fatal failure in SetUp keeps the test body from running without its table; TearDown
        // still runs and shuts the localization down.
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override { Kiv::Base::Localization::shutdown(); }
};

TEST_F(LocalizedEvaluate, LocalizedTexts)
{
    Kiv::Testing::LogCapture log;
    WString wide;
    // The key ends at the comma; the rest is a note and plays no part in the lookup.
    EXPECT_TRUE(evaluate("{localize MENU_PLAY, the play button}", wide));
    EXPECT_EQ(wide, WString("Play"));
    String text;
    EXPECT_TRUE(evaluate("{localize MENU_PLAY}", text));
    EXPECT_EQ(text, "Play");
    int number = 0;
    EXPECT_TRUE(evaluate("{localize COUNT}", number));
    EXPECT_EQ(number, 17);
    // An unknown key counts as success: it writes the empty text over Play and logs nothing.
    EXPECT_TRUE(evaluate("{localize MISSING}", wide));
    EXPECT_TRUE(wide.isEmpty());
    EXPECT_EQ(log.count(), 0u);
    // Play is no int. The message names the key, not the localized text, and number keeps the 17
    // it got from COUNT.
    EXPECT_FALSE(evaluate("{localize MENU_PLAY}", number));
    EXPECT_EQ(number, 17);
    EXPECT_TRUE(log.contains("[UIML] ERROR Failed to convert localized string value for MENU_PLAY"));
    expectValueSource(log, "Failed to convert localized string value for MENU_PLAY", 203);
}

TEST_F(PropertyEvaluate, IdiomVariants)
{
    String text = "kept";
    // Without a manager the idiom is desktop.
    ASSERT_EQ(UIMLDocumentManager::get(), nullptr);
    // The idiom numbers match the variant names: 2 picks desktop here, and further down 1 picks
    // tablet and 3 picks console.
    EXPECT_EQ(UIMLDocumentManager::mode(), 2);
    EXPECT_TRUE(evaluate("{onidiom phone=P tablet=T desktop=D}", text));
    EXPECT_EQ(text, "D");

    // From here to destroy the checks are all EXPECT: a failing ASSERT would return early and
    // leave the manager behind, while this test itself starts by requiring that there is none.
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    manager->setIdiom(1);
    EXPECT_TRUE(evaluate("{onidiom phone=P tablet=T default=X}", text));
    EXPECT_EQ(text, "T");
    EXPECT_TRUE(evaluate("{onidiom phone=P default=X}", text));
    EXPECT_EQ(text, "X") << "the default when the idiom has no variant";
    EXPECT_TRUE(evaluate("{onidiom phone=P}", text));
    EXPECT_EQ(text, "") << "the empty text without a default";
    int number = 3;
    EXPECT_FALSE(evaluate("{onidiom phone=1}", number)) << "the empty text is no int";
    EXPECT_EQ(number, 3);
    float real = 0.0f;
    EXPECT_TRUE(evaluate("{onidiom phone=0.5 tablet=0.75 default=1}", real));
    EXPECT_FLOAT_EQ(real, 0.75f);
    // Variant names ignore case. The chosen text is parsed as a property again, so number goes
    // from 3 by way of Margin to 12.
    EXPECT_TRUE(evaluate("{onidiom TABLET={Resource Margin}}", number));
    EXPECT_EQ(number, 12) << "a variant is a property text";
    text = "kept";
    // Nope is no known keyword, so the variant builds no expression. That fails, unlike the absent
    // variant above, which gave the empty text.
    EXPECT_FALSE(evaluate("{onidiom tablet={Nope x}}", text)) << "a variant without expression";
    EXPECT_EQ(text, "kept");
    manager->setIdiom(3);
    EXPECT_TRUE(evaluate("{onidiom console=C default=X}", text));
    EXPECT_EQ(text, "C");
    UIMLDocumentManager::destroy();
}

TEST_F(PropertyEvaluate, BindingsEvaluateTheirDefault)
{
    String text = "kept";
    // No data source is involved: evaluating a binding means evaluating its default, which may
    // itself be an expression, as the next case shows.
    EXPECT_TRUE(evaluate("{binding path=Title default=Untitled}", text));
    EXPECT_EQ(text, "Untitled");
    EXPECT_TRUE(evaluate("{binding path=Title default={Resource ButtonStyle}}", text));
    EXPECT_EQ(text, "panelbutton");
    text = "kept";
    EXPECT_FALSE(evaluate("{binding path=Title}", text)) << "no default expression";
    EXPECT_EQ(text, "kept");
}

TEST_F(PropertyEvaluate, ElementsBuildActionElements)
{
    Kiv::Testing::LogCapture log;
    // The later checks compare with this baseline, so they do not depend on the count being 0 at
    // the start.
    const int live = MarkupTest::gLiveMoves;
    ActionElement* action = nullptr;
    EXPECT_TRUE(evaluate("{TestMove X=10 Y=20 Duration=0.25}", action));
    // The pointer type says no more than ActionElement; the cast shows that the tag's own class
    // was built.
    auto* move = dynamic_cast<MarkupTest::TestMoveElement*>(action);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->mX, 10.0f);
    EXPECT_FLOAT_EQ(move->mY, 20.0f);
    EXPECT_FLOAT_EQ(move->mDuration, 0.25f);
    delete move;
    // A member's text is evaluated like a property of its own: Margin gives the int 12, which is
    // converted for the float member.
    EXPECT_TRUE(evaluate("{TestMove X={Resource Margin}}", action));
    EXPECT_FLOAT_EQ(static_cast<MarkupTest::TestMoveElement*>(action)->mX, 12.0f);
    delete action;
    EXPECT_EQ(log.count(), 0u);

    // An unknown member logs and the element goes.
    action = nullptr;
    // The key Speed is looked up as mSpeed, which TestMoveElement does not have. The destination
    // was set to null first, because it still held the address of the deleted element.
    EXPECT_FALSE(evaluate("{TestMove X=1 Speed=3}", action));
    EXPECT_EQ(action, nullptr);
    // Equal to the baseline, so no element begun for this text is left alive after the failure.
    EXPECT_EQ(MarkupTest::gLiveMoves, live);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "[UIML] ERROR Failed to find member from mSpeed"), 1u);
    expectValueSource(log, "Failed to find member from mSpeed", 381);

    // Only an action element pointer takes an element; a tag of another
    // kind builds nothing.
    BaseElement* base = nullptr;
    EXPECT_FALSE(evaluate("{TestMove X=1}", base));
    // TestPlain is a registered tag, but its class does not derive from ActionElement.
    EXPECT_FALSE(evaluate("{TestPlain Count=1}", action));
    EXPECT_EQ(action, nullptr);
    EXPECT_EQ(MarkupTest::gLiveMoves, live);
}

TEST_F(PropertyEvaluate, ApplyWritesMembers)
{
    struct Target : public BaseElement {
        ActionElement* mpAction = nullptr;
        BaseElement* mpStyle = nullptr;
    } target;
    // Distance of a member from the start of target. Target has no descriptor of its own, so the
    // accessors are made by hand from these offsets.
    const auto offset = [&target](const void* member) {
        return uint32_t(static_cast<const char*>(member) - reinterpret_cast<const char*>(&target));
    };
    const R::PropertyAccessor actionMember("mAction", offset(&target.mpAction), R::typeOf<ActionElement*>(), 1);
    const R::PropertyAccessor styleMember("mStyle", offset(&target.mpStyle), R::typeOf<BaseElement*>(), 1);
    BaseProperty property;
    property.parse("{TestMove X=3}");
    // The expression belongs to property and is replaced by the next parse, so it is fetched anew
    // for each apply.
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &actionMember));
    ASSERT_NE(target.mpAction, nullptr);
    EXPECT_FLOAT_EQ(static_cast<MarkupTest::TestMoveElement*>(target.mpAction)->mX, 3.0f);
    // Target does not delete what its members point at; the element written there is the test's to
    // free.
    delete target.mpAction;
    property.parse("{Resource ButtonStyle}");
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &styleMember));
    ASSERT_NE(target.mpStyle, nullptr);
    EXPECT_EQ(static_cast<StyleElement*>(target.mpStyle)->mKey, "panelbutton");
    delete target.mpStyle;

    // An unknown member, applied, logs at its own line and leaves nothing.
    Kiv::Testing::LogCapture log;
    // Clears the address deleted above, so that null afterwards means the failed apply stored
    // nothing.
    target.mpAction = nullptr;
    property.parse("{TestMove X=3 Speed=1}");
    EXPECT_FALSE(property.expression()->apply(&mResources, &target, &actionMember));
    EXPECT_EQ(target.mpAction, nullptr);
    expectValueSource(log, "Failed to find member from mSpeed", 411);
}

TEST_F(PropertyEvaluate, AppliedValuesTakeTheAttributeRoad)
{
    struct Target : public BaseElement {
        TestAxis mAxis = TestAxis::Pitch;
        int mCount = 4;
    } target;
    const auto offset = [&target](const void* member) {
        return uint32_t(static_cast<const char*>(member) - reinterpret_cast<const char*>(&target));
    };
    const R::PropertyAccessor axisMember("mAxis", offset(&target.mAxis), R::typeOf<TestAxis>(), 1);
    const R::PropertyAccessor countMember("mCount", offset(&target.mCount), R::typeOf<int>(), 1);
    // Resolves in steps: Indirect gives {Resource Accent}, Accent gives Yaw, and the enumeration
    // turns that into 7.
    auto* indirect = new AliasElement();
    indirect->mValue = "{Resource Accent}";
    mResources.add("Indirect", indirect);
    // Refers to itself by name, the shortest possible cycle.
    auto* loop = new AliasElement();
    loop->mValue = "{Resource Loop}";
    mResources.add("Loop", loop);
    BaseProperty property;

    // An alias' text is an attribute text of its own: it may name another
    // resource, which is then applied.
    property.parse("{Resource Indirect}");
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &axisMember));
    EXPECT_EQ(target.mAxis, TestAxis::Yaw);
    property.parse("{Resource Margin}");
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &countMember));
    EXPECT_EQ(target.mCount, 12);

    // A chain that comes back to itself ends, refused.
    target.mCount = 4;
    property.parse("{Resource Loop}");
    EXPECT_FALSE(property.expression()->apply(&mResources, &target, &countMember));
    EXPECT_EQ(target.mCount, 4);

    // A binding without a default leaves the member until a push.
    property.parse("{binding path=Count}");
    // Success here means that the binding was accepted, not that a value was written. Evaluating
    // such a text into a loose destination returns false instead.
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &countMember));
    EXPECT_EQ(target.mCount, 4);
    property.parse("{binding path=Count default=9}");
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &countMember));
    EXPECT_EQ(target.mCount, 9);

    // A literal takes enumeration names in any case, and no numbers.
    property.parse("roll");
    EXPECT_TRUE(property.expression()->apply(&mResources, &target, &axisMember));
    EXPECT_EQ(target.mAxis, TestAxis::Roll);
    property.parse("7");
    // 7 is the value of Yaw, yet as a text it is compared with the names and matches none. An int
    // source is different: assignPropertyValue stores it directly.
    EXPECT_FALSE(property.expression()->apply(&mResources, &target, &axisMember));
    EXPECT_EQ(target.mAxis, TestAxis::Roll);
}

TEST(AssignPropertyValue, BadInputFails)
{
    int number = 4;
    const String text = "5";
    // Each call leaves out one of the four pointers, and the shared check afterwards shows that
    // number was not touched.
    EXPECT_FALSE(assignPropertyValue(nullptr, &text, R::typeOf<int>(), &number));
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), nullptr, R::typeOf<int>(), &number));
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &text, nullptr, &number));
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &text, R::typeOf<int>(), nullptr));
    EXPECT_EQ(number, 4);
    EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &text, R::typeOf<int>(), &number, 0x1234u))
        << "a converter name nobody registered falls back to the reading of the pair";
    EXPECT_EQ(number, 5);
    const int source = 9;
    TestAxis axis = TestAxis::Pitch;
    // 9 is the value of Roll, and axis starts at Pitch, 0, so the number must have been carried
    // over.
    EXPECT_TRUE(assignPropertyValue(R::typeOf<int>(), &source, R::typeOf<TestAxis>(), &axis));
    EXPECT_EQ(uint32_t(axis), 9u) << "an integer goes into an enumeration as it is";
    bool flag = false;
    for (const char* yes : {"true", "TRUE", "1"}) {
        const String value = yes;
        // Cleared in each round, as the true from the round before would hide a conversion that
        // writes nothing.
        flag = false;
        EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &value, R::typeOf<bool>(), &flag)) << yes;
        EXPECT_TRUE(flag);
    }
    const String maybe = "maybe";
    EXPECT_FALSE(assignPropertyValue(R::typeOf<String>(), &maybe, R::typeOf<bool>(), &flag));
}

// The strict reading of numbers and flags, per type: the whole text, in
// the type's range; every other type leaves the decision to its converter.
TEST(AssignPropertyValue, TextsReadWholeAsNumbersAndFlags)
{
    struct Case {
        const R::ITypeInfo* mpType;
        const char* mpText;
        bool mbReads;
    };
    // Several rows sit on both sides of a limit: 4294967295 is the largest 32-bit unsigned number
    // and one more fails; 3.4e38 lies below the float maximum of about 3.403e38 and 3.5e38 above
    // it. A char is read as a number, so 65 passes and A fails. A flag allows no trailing blank.
    // String and TestAxis pass even with a text such as x, which names no axis, because their
    // converter decides.
    const Case cases[] = {
        {R::typeOf<int>(), "-12", true},        {R::typeOf<int>(), "+12", true},
        {R::typeOf<int>(), "", false},          {R::typeOf<int>(), "-", false},
        {R::typeOf<int>(), "1.5", false},       {R::typeOf<int>(), "+-1", false},
        {R::typeOf<unsigned int>(), "4294967295", true},
        {R::typeOf<unsigned int>(), "4294967296", false},
        {R::typeOf<unsigned int>(), "-1", false},
        {R::typeOf<short>(), "-32768", true},   {R::typeOf<short>(), "32768", false},
        {R::typeOf<unsigned short>(), "65535", true},
        {R::typeOf<unsigned char>(), "255", true}, {R::typeOf<unsigned char>(), "256", false},
        {R::typeOf<char>(), "65", true},        {R::typeOf<char>(), "A", false},
        {R::typeOf<float>(), "3.4e38", true},   {R::typeOf<float>(), "3.5e38", false},
        {R::typeOf<float>(), "inf", true},      {R::typeOf<float>(), ".5", true},
        {R::typeOf<double>(), "1e300", true},   {R::typeOf<double>(), "1e400", false},
        {R::typeOf<double>(), "1,5", false},
        {R::typeOf<bool>(), "False", true},     {R::typeOf<bool>(), "Yes", true},
        {R::typeOf<bool>(), "on", false},       {R::typeOf<bool>(), "true ", false},
        {R::typeOf<String>(), "", true},        {R::typeOf<String>(), "12x", true},
        {R::typeOf<TestAxis>(), "x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textReadsWhole(String(c.mpText), c.mpType), c.mbReads)
            << c.mpType->getName() << " \"" << c.mpText << "\"";
}

TEST(LiteralExtension, EvaluateWholeRefusesWhatTheConverterWouldCut)
{
    Kiv::Testing::LogCapture log;
    int number = 5;
    EXPECT_TRUE(LiteralExtension("-3").evaluateWhole(nullptr, &number, R::typeOf<int>()));
    EXPECT_EQ(number, -3);
    // The blank in front means that the text is not a number as a whole; number keeps its -3.
    EXPECT_FALSE(LiteralExtension(" 7").evaluateWhole(nullptr, &number, R::typeOf<int>()));
    EXPECT_EQ(number, -3);
    String text;
    EXPECT_TRUE(LiteralExtension("12x").evaluateWhole(nullptr, &text, R::typeOf<String>()));
    EXPECT_EQ(text, "12x");
    ASSERT_EQ(log.count(), 1u);
    // Two blanks stand before the 7: one belongs to the message, the other to the text.
    expectValueSource(log, "Failed to convert value for  7 to int", 99);
}

} // namespace

// What a literal keeps of its last conversion is handed out again only for
// the same type and while the converter table stands as it was: a pair
// entered again, or a cleared table, converts anew.
int32_t gConvertedTo = 0;
// Ignores the source and writes gConvertedTo as it stands at the time of the call. The target must
// be an int, which holds because the test registers it for that destination type alone.
bool convertToFixed(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void* target)
{
    *static_cast<int*>(target) = gConvertedTo;
    return true;
}

TEST_F(PropertyEvaluate, KeptLiteralsFollowTheTypeAndTheConverterTable)
{
    auto& registry = UIMLTypeRegistry::get();
    // One literal serves all steps, since the kept value lives in the literal; a new one per step
    // would have nothing to hand out.
    const LiteralExtension literal("7");
    int number = 0;
    float real = 0.0f;
    WString wide;
    struct Step {
        const char* mpWhat;
        int32_t mConverter; // 0: none entered at this step
        bool mbClear;
        int mNumber;
    };
    // The fifth step enters the same function again with another gConvertedTo. A check that merely
    // compared converter pointers would still answer 42, so the expected 43 needs the registration
    // itself to count as a change. Clearing the table then brings back the built-in reading, 7.
    const Step steps[] = {
        {"the built-in reading", 0, false, 7},
        {"kept", 0, false, 7},
        {"a converter entered", 42, false, 42},
        {"kept under the converter", 0, false, 42},
        {"the pair entered again", 43, false, 43},
        {"the table cleared", 0, true, 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mpWhat);
        if (step.mConverter != 0) {
            gConvertedTo = step.mConverter;
            registry.registerConverter(R::typeOf<String>(), R::typeOf<int>(), &convertToFixed);
        }
        if (step.mbClear)
            registry.clear();
        // No step expects -1, so an evaluate that returns true without writing is caught.
        number = -1;
        ASSERT_TRUE(literal.evaluate(nullptr, &number, R::typeOf<int>()));
        EXPECT_EQ(number, step.mNumber);
    }
    registry.clear();
    // The clear dropped the element tags along with the converters, so they are entered again.
    MarkupTest::registerTestTypes();
    // Another type never takes the kept bytes; a text that does not convert
    // keeps nothing: refused and logged each time.
    Kiv::Testing::LogCapture log;
    // Each round asks for float, WString, double and int in turn, so a value kept for one type is
    // at hand when the next type asks; handing it over would store bytes of the wrong type. The
    // second round repeats this with a literal that has already been used.
    const LiteralExtension half("2.5");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(half.evaluate(nullptr, &real, R::typeOf<float>()));
        EXPECT_EQ(real, 2.5f);
        // Reset so that the text must be written anew in both rounds.
        wide = WString("old");
        ASSERT_TRUE(half.evaluate(nullptr, &wide, R::typeOf<WString>()));
        EXPECT_EQ(wide, WString("2.5"));
        double precise = 0.0;
        ASSERT_TRUE(half.evaluate(nullptr, &precise, R::typeOf<double>()));
        EXPECT_EQ(precise, 2.5);
        number = 5;
        // Refused although the same literal converted to double just before.
        EXPECT_FALSE(half.evaluate(nullptr, &number, R::typeOf<int>()));
        EXPECT_EQ(number, 5);
    }

    const LiteralExtension letter("x");
    for (int i = 0; i < 2; ++i) {
        number = 5;
        EXPECT_FALSE(letter.evaluate(nullptr, &number, R::typeOf<int>()));
        EXPECT_EQ(number, 5);
    }
    // Two refusals of 2.5 as an int and two of x, with one message each; the successful
    // conversions add none.
    EXPECT_EQ(log.count(), 4u);
    // An enumeration keeps its value as well.
    TestAxis axis{};
    // The axis starts at zero, which is Pitch, so the first round has to write Roll, 9.
    const LiteralExtension named("roll");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(named.evaluate(nullptr, &axis, R::typeOf<TestAxis>()));
        EXPECT_EQ(axis, TestAxis::Roll);
    }
}
