/*
 * Tests what parsing alone produces: which kind of expression a text builds, what that expression
 * read from its argument, and what the property keeps. describe turns an expression into a pair of
 * strings, so that table rows can be compared with it. Further tests cover copying and reparsing,
 * the record a binding leaves with its owner element, the limit on nesting, and parseArguments,
 * which splits the key=value lists. The fixture registers the test types first, because a tag such
 * as TestMove is known through the registry.
 */
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/ParseArguments.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "MarkupTestTypes.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;

// The kind built and what it read from its argument.
std::pair<std::string, std::string> describe(const MarkupExtension* expression)
{
    // Null stands for a text that built nothing, which has to stay apart from an expression with
    // empty contents.
    if (!expression)
        return {"none", ""};
    if (auto* literal = dynamic_cast<const LiteralExtension*>(expression))
        return {"literal", literal->text()};
    if (auto* resource = dynamic_cast<const ResourceExtension*>(expression))
        return {"resource", resource->name().text()};
    if (auto* localize = dynamic_cast<const LocalizeExtension*>(expression))
        return {"localize", localize->key()};
    // Gives the number of variants kept, not their texts.
    if (auto* idiom = dynamic_cast<const IdiomExtension*>(expression))
        return {"idiom", std::to_string(idiom->variantCount())};
    if (auto* binding = dynamic_cast<const BindingExtension*>(expression))
        return {"binding", "path=" + binding->path() + ";converter=" + binding->converter() +
                               ";default=" + binding->defaultValue().text()};
    if (auto* element = dynamic_cast<const ElementExtension*>(expression))
        return {"element", element->argument()};
    return {"unknown", ""};
}

class PropertyParse : public ::testing::Test {
protected:
    void SetUp() override { MarkupTest::registerTestTypes(); }
};

TEST_F(PropertyParse, TextsBuildTheirKinds)
{
    struct Row {
        const char* mText;
        const char* mKind;
        bool mEmpty;
        bool mParsed;
        const char* mRead;
    };
    // A parse succeeds where the property ends up not empty, so the two flags are opposite in each
    // row. Keywords ignore case, but element tags do not: testmove builds nothing. With a second
    // blank before path, the blank becomes part of the key and the binding stays without a path.
    // Phone and phone fill the same variant and watch is unknown, hence a count of 1. Braces
    // matter when they enclose the whole text; otherwise it is a literal.
    const Row rows[] = {
        {"", "none", true, false, ""},
        {"Hello world", "literal", false, true, "Hello world"},
        {"{Resource X}", "resource", false, true, "X"},
        {"{RES X}", "resource", false, true, "X"},
        {"{r X}", "resource", false, true, "X"},
        {"{ X}", "resource", false, true, "X"},
        {"{resources X}", "none", true, false, ""},
        {"{}", "resource", true, false, ""},
        {"{localize MENU_PLAY, the play button}", "localize", false, true, "MENU_PLAY"},
        {"{Localize}", "localize", true, false, ""},
        {"{binding}", "binding", true, false, "path=;converter=;default="},
        {"{binding  path=Title}", "binding", true, false, "path=;converter=;default="},
        {"{binding path=Score converter=SecTimeConverter}", "binding", false, true,
         "path=Score;converter=SecTimeConverter;default="},
        {"{binding path=Title default={localize TITLE_KEY, heading}}", "binding", false, true,
         "path=Title;converter=;default={localize TITLE_KEY, heading}"},
        {"{onidiom phone=0.5 tablet=0.75 default=1}", "idiom", false, true, "3"},
        {"{onidiom Phone=1 phone=2 watch=3}", "idiom", false, true, "1"},
        {"{onidiom watch=3}", "idiom", true, false, "0"},
        {"{TestMove X=10 Y=20 Duration=0.25}", "element", false, true, "X=10 Y=20 Duration=0.25"},
        {"{testmove X=10 Y=20 Duration=0.25}", "none", true, false, ""},
        {"{Unknown a=b}", "none", true, false, ""},
        {"{only starts", "literal", false, true, "{only starts"},
        {"only ends}", "literal", false, true, "only ends}"},
        {"{", "literal", false, true, "{"},
        {"}", "literal", false, true, "}"},
        {"a {Resource X} b", "literal", false, true, "a {Resource X} b"},
    };
    for (const Row& row : rows) {
        BaseProperty property;
        EXPECT_EQ(property.parse(row.mText), row.mParsed) << row.mText;
        EXPECT_EQ(property.isEmpty(), row.mEmpty) << row.mText;
        // The text is kept even when no expression was built from it.
        EXPECT_EQ(property.text(), row.mText);
        const auto [kind, read] = describe(property.expression());
        EXPECT_EQ(kind, row.mKind) << row.mText;
        EXPECT_EQ(read, row.mRead) << row.mText;
    }
}

TEST_F(PropertyParse, ParsingLogsNothing)
{
    // Captures all levels, so a mere warning would fail the test as well. Among the parse tests
    // here, the nesting limit is the one case that logs.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    for (const char* text : {"{Unknown a=b}", "{binding  path=Title}", "{TestMove X=1 Y", "{onidiom =}", "{{{"}) {
        BaseProperty property;
        property.parse(text);
    }
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(PropertyParse, NullTextClearsTheProperty)
{
    BaseProperty property;
    ASSERT_TRUE(property.parse("{Resource X}"));
    // Null is taken as a request to clear: parse returns false, and the expression from the line
    // before is gone.
    EXPECT_FALSE(property.parse(nullptr));
    EXPECT_TRUE(property.text().empty());
    EXPECT_EQ(property.expression(), nullptr);
    Kiv::Base::String destination = "kept";
    EXPECT_FALSE(property.resolve(nullptr, &destination, Kiv::RTTI::typeOf<Kiv::Base::String>()));
    EXPECT_EQ(destination, "kept");
}

// The text a holder keeps: its own text parsed again stays, an empty one
// leaves none, a text that builds no expression is still kept, and a copy
// keeps its own text when the original changes.
TEST_F(PropertyParse, AHolderKeepsItsOwnText)
{
    BaseProperty property;
    ASSERT_TRUE(property.parse("{Resource Count}"));
    // The argument points into the property's own string, so parse must not overwrite or release
    // that text before it has finished reading it.
    EXPECT_TRUE(property.parse(property.text().c_str()));
    EXPECT_EQ(property.text(), "{Resource Count}");
    EXPECT_EQ(describe(property.expression()).first, "resource");

    EXPECT_FALSE(property.parse(""));
    EXPECT_TRUE(property.text().empty());
    EXPECT_EQ(property.expression(), nullptr);
    EXPECT_TRUE(property.isEmpty());

    EXPECT_FALSE(property.parse("{NoSuchKeyword x}"));
    EXPECT_EQ(property.text(), "{NoSuchKeyword x}");
    EXPECT_EQ(property.expression(), nullptr);

    UIMLProperty<int32_t> original(3);
    ASSERT_TRUE(original.parse("12"));
    const UIMLProperty<int32_t> copy = original;
    ASSERT_TRUE(original.parse("{Resource Other}"));
    EXPECT_EQ(copy.text(), "12");
    EXPECT_EQ(describe(copy.expression()).first, "literal");
    // Parsing 12 did not touch mValue: it is still the 3 from the constructor, and the copy took
    // that along with the text.
    EXPECT_EQ(copy.mValue, 3);
    const BaseProperty unset;
    EXPECT_TRUE(unset.text().empty());
    EXPECT_TRUE(unset.isEmpty());
}

TEST_F(PropertyParse, ReparsingReplacesTheExpression)
{
    BaseProperty property;
    ASSERT_TRUE(property.parse("{binding path=Title}"));
    ASSERT_TRUE(property.parse("{onidiom phone=1}"));
    EXPECT_EQ(describe(property.expression()).first, "idiom");
    ASSERT_TRUE(property.parse("plain"));
    EXPECT_EQ(describe(property.expression()).first, "literal");
}

// Does nothing and reports success. It is registered so that BaseElement counts as having a setter
// for mText, without which no binding would be recorded.
bool takeText(BaseElement*, Kiv::Composite::LayoutItem*, const Kiv::RTTI::ITypeInfo*, const void*, uint32_t)
{
    return true;
}

// The setters registered while it lives are forgotten, and the declared
// ones put back, when it goes.
struct SetAsideSetters {
    SetAsideSetters() : mTables(takeMemberSetters()) {}
    ~SetAsideSetters() { restoreMemberSetters(mTables); }
    MemberSetterTables mTables;
};

TEST_F(PropertyParse, BindingRegistersWithItsOwnerAndACopyDoesNot)
{
    // Declared first: it must take the tables out before takeText is registered, and as the first
    // local it is destroyed last, after the owner and the properties.
    SetAsideSetters setters;
    BaseElement owner;
    // A binding is only recorded for a member the owner's class can set.
    registerMemberAccessor(Kiv::RTTI::typeOf<BaseElement>(), "mText", &takeText);
    const Kiv::RTTI::PropertyAccessor member("mText", 0, Kiv::RTTI::typeOf<Kiv::Base::String>(), 1);
    BaseProperty original;
    ASSERT_TRUE(original.parse("{binding path=Title converter=Upper}", &owner, &member));
    ASSERT_EQ(owner.bindings().size(), 1u);
    // The record holds the FNV-1a hashes of the names, not the strings.
    EXPECT_EQ(owner.bindings()[0].mMember, Kiv::Base::hashFnv1a("mText"));
    EXPECT_EQ(owner.bindings()[0].mPath, Kiv::Base::hashFnv1a("Title"));
    EXPECT_EQ(owner.bindings()[0].mConverter, Kiv::Base::hashFnv1a("Upper"));

    BaseProperty copy;
    copy.assign(original);
    EXPECT_EQ(describe(copy.expression()), describe(original.expression()));
    BaseProperty constructed(original);
    EXPECT_EQ(describe(constructed.expression()).first, "binding");
    EXPECT_EQ(owner.bindings().size(), 1u) << "copies register with no owner";

    // No converter registers 0; no path or no member registers nothing.
    BaseProperty plain;
    plain.parse("{binding path=Score}", &owner, &member);
    ASSERT_EQ(owner.bindings().size(), 2u);
    EXPECT_EQ(owner.bindings()[1].mConverter, 0u);
    // Parsing plain again does not take its earlier record back. The count stays at 2 because
    // neither of these two calls adds one.
    plain.parse("{binding converter=Upper}", &owner, &member);
    plain.parse("{binding path=Score}", &owner, nullptr);
    EXPECT_EQ(owner.bindings().size(), 2u);
}

TEST_F(PropertyParse, TypedPropertyCopiesItsValue)
{
    UIMLProperty<int> source(42);
    source.parse("{Resource Count}");
    UIMLProperty<int> target;
    target.assign(source);
    EXPECT_EQ(target.mValue, 42);
    EXPECT_EQ(target.text(), "{Resource Count}");
    // From an untyped property only the text comes.
    BaseProperty untyped;
    untyped.parse("7");
    // The 42 stays although the text is now 7: assigning copies the text and does not evaluate it
    // into mValue.
    target.assign(untyped);
    EXPECT_EQ(target.mValue, 42);
    EXPECT_EQ(target.text(), "7");
}

TEST(EventAction, DeletesItsHandlerBeforeItsText)
{
    // Records the owner's text from inside its destructor, the moment at which the order can be
    // seen. The string it writes to is declared outside the holder's scope, so it outlives both.
    struct Handler : public Kiv::RTTI::RTTIObject {
        explicit Handler(const EventAction* owner, std::string* seen) : mpOwner(owner), mpSeen(seen) {}
        ~Handler() override { *mpSeen = mpOwner->mProperty.text(); }
        const EventAction* mpOwner;
        std::string* mpSeen;
    };
    std::string seen;
    {
        EventAction holder;
        EXPECT_EQ(holder.mpAction, nullptr);
        EXPECT_TRUE(holder.mProperty.isEmpty());
        holder.mProperty.parse("OnCloseClicked");
        // The holder takes ownership and deletes the handler at the end of this scope.
        holder.mpAction = new Handler(&holder, &seen);
    }
    EXPECT_EQ(seen, "OnCloseClicked") << "the text was still there when the handler went";
}

std::string nested(int levels)
{
    // For example, nested(2) gives {Resource {Resource X}}.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "{Resource ";
    text += "X";
    text.append(size_t(levels), '}');
    return text;
}

TEST_F(PropertyParse, NestingIsCapped)
{
    {
        Kiv::Testing::LogCapture log;
        BaseProperty property;
        // 32 levels are the most that still parse; the 33 below are the first to be refused.
        EXPECT_TRUE(property.parse(nested(32).c_str()));
        EXPECT_EQ(describe(property.expression()).first, "resource");
        EXPECT_EQ(log.count(), 0u);
    }
    // 5000 shows that a depth far beyond the limit ends the same way, with a single message
    // instead of one per level. The text is kept although it builds no expression.
    for (int levels : {33, 5000}) {
        Kiv::Testing::LogCapture log;
        BaseProperty property;
        EXPECT_FALSE(property.parse(nested(levels).c_str())) << levels;
        EXPECT_EQ(property.expression(), nullptr);
        EXPECT_EQ(property.text(), nested(levels));
        ASSERT_EQ(log.count(), 1u) << levels;
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
        // Searching backwards from position 0 tests for the prefix alone; the rest of the message
        // is left open.
        EXPECT_EQ(log.messages()[0].text.rfind("[UIML] ERROR ", 0), 0u);
    }
    // Defaults and variants count as levels too.
    std::string deep = "X";
    // Wraps X 40 times, with binding defaults on even rounds and idiom defaults on odd ones. That
    // makes 20 of each, below 32 on their own, so the refusal shows that both kinds count toward
    // one limit.
    for (int i = 0; i < 40; ++i)
        deep = (i % 2 ? "{onidiom default=" : "{binding path=P default=") + deep + "}";
    Kiv::Testing::LogCapture log;
    BaseElement owner;
    const Kiv::RTTI::PropertyAccessor member("mText", 0, Kiv::RTTI::typeOf<Kiv::Base::String>(), 1);
    BaseProperty property;
    EXPECT_FALSE(property.parse(deep.c_str(), &owner, &member));
    EXPECT_EQ(property.expression(), nullptr);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(owner.bindings().empty()) << "a refused text registers nothing";
}

TEST(ParseArguments, ListsReadAsStated)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        const char* mText;
        Pairs mPairs;
    };
    // The expected pairs stand in key order, since they are compared with the map as it iterates.
    // A value starts after the first = and ends at a blank outside braces, so a==b gives =b. A
    // later k replaces the earlier one. Reading stops at a word without = or at an unclosed brace
    // and keeps the pairs before it, while a stray closing brace in the first value leaves
    // nothing. A second blank becomes part of the next key.
    const Row rows[] = {
        {"", {}},
        {"a=1", {{"a", "1"}}},
        {"a=", {{"a", ""}}},
        {"path=Title default={localize KEY, note}", {{"default", "{localize KEY, note}"}, {"path", "Title"}}},
        {"x={a {b c}} y=1", {{"x", "{a {b c}}"}, {"y", "1"}}},
        {"k=1 k=2", {{"k", "2"}}},
        {"a=1 tail", {{"a", "1"}}},
        {"a=1 b={open value", {{"a", "1"}}},
        {"z=1 a=2 B=3 _=4", {{"B", "3"}, {"_", "4"}, {"a", "2"}, {"z", "1"}}},
        {" path=Title", {{" path", "Title"}}},
        {"a=1  b=2", {{" b", "2"}, {"a", "1"}}},
        {"a=1 ", {{"a", "1"}}},
        {"a==b", {{"a", "=b"}}},
        {"a=} b=1", {}},
    };
    for (const Row& row : rows) {
        const ArgumentMap map = parseArguments(row.mText);
        EXPECT_EQ(Pairs(map.begin(), map.end()), row.mPairs) << row.mText;
    }
    EXPECT_TRUE(parseArguments(nullptr).empty());
}

TEST(ParseArguments, KeysAreInByteOrder)
{
    // The bytes C3 A9 lie above the 7A of z when compared as unsigned, so that key comes last;
    // compared as signed chars it would come first.
    const ArgumentMap map = parseArguments("\xC3\xA9=1 z=2 A=3");
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "z", "\xC3\xA9"}));
}

} // namespace
