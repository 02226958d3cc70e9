#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlTextScan.h"
#include "KivRTTI/Xml/XmlVisitor.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Base;

namespace {

// Writes every call as one line: "start a {x=1}", "text hi", ...
class RecordingVisitor : public XmlVisitor {
public:
    void beginDocument() override { mCalls.push_back("begin"); }
    void endDocument() override { mCalls.push_back("end"); }
    void startElement(const char* name, const XmlAttributes& attributes) override
    {
        mCalls.push_back(std::string("start ") + name + " " + describe(attributes));
        mOpen.push_back(&attributes);
    }
    void endElement(const char* name, const XmlAttributes& attributes) override
    {
        mCalls.push_back(std::string("end ") + name + " " + describe(attributes));
        if (mOpen.empty() || mOpen.back() != &attributes)
            mbListMismatch = true;
        if (!mOpen.empty())
            mOpen.pop_back();
    }
    void text(const char* value) override { mCalls.push_back(std::string("text ") + value); }

    // {name=value,...} in the list's name order, checked against get().
    static std::string describe(const XmlAttributes& attributes)
    {
        std::vector<std::string> names;
        for (const char* name : attributes.names())
            names.push_back(name);
        std::sort(names.begin(), names.end());
        std::string out = "{";
        for (const auto& name : names) {
            if (out.size() > 1)
                out += ",";
            out += name + "=" + attributes.get(name.c_str());
        }
        return out + "}";
    }

    std::vector<std::string> mCalls;
    std::vector<const XmlAttributes*> mOpen;
    bool mbListMismatch = false;
};

struct Outcome {
    bool ok;
    std::vector<std::string> calls;
    std::string error;
};

Outcome parseText(const std::string& text)
{
    std::istringstream stream(text);
    XmlReader reader(&stream);
    RecordingVisitor visitor;
    Outcome outcome;
    outcome.ok = reader.parse(visitor);
    outcome.calls = visitor.mCalls;
    outcome.error = reader.errorText();
    EXPECT_FALSE(visitor.mbListMismatch) << text;
    EXPECT_TRUE(visitor.mOpen.empty()) << text;
    return outcome;
}

using Calls = std::vector<std::string>;

std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

const std::regex kErrorPattern("ErrorDesc: .+ Row: ([1-9][0-9]*) Collumn: ([1-9][0-9]*)");

} // namespace

TEST(XmlReader, VisitsInDocumentOrder)
{
    const Outcome outcome = parseText("<a x=\"1\"><b/>hi</a>");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.calls,
              (Calls{"begin", "start a {x=1}", "start b {}", "end b {}", "text hi", "end a {x=1}", "end"}));
    EXPECT_EQ(outcome.error, "");
}

TEST(XmlReader, WalkTable)
{
    struct Case {
        const char* name;
        const char* text;
        Calls calls;
    };
    const Case cases[] = {
        {"declaration and comments report nothing",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top -->\n<a><!-- inner --></a>\n<!-- tail -->",
         {"begin", "start a {}", "end a {}", "end"}},
        {"nesting and several texts", "<r>one<s k='v'>two</s>three</r>",
         {"begin", "start r {}", "text one", "start s {k=v}", "text two", "end s {k=v}", "text three", "end r {}",
          "end"}},
        {"entities decoded", "<a t=\"&lt;&amp;&quot;\">&lt;b&gt; &amp; &#65;</a>",
         {"begin", "start a {t=<&\"}", "text <b> & A", "end a {t=<&\"}", "end"}},
        {"CDATA is text", "<a><![CDATA[x<y>&z]]></a>", {"begin", "start a {}", "text x<y>&z", "end a {}", "end"}},
        {"blank-only text between elements dropped", "<a>\n  <b/>\n  <c/>\n</a>",
         {"begin", "start a {}", "start b {}", "end b {}", "start c {}", "end c {}", "end a {}", "end"}},
        {"two top-level elements", "<a/><b/>", {"begin", "start a {}", "end a {}", "start b {}", "end b {}", "end"}},
        {"utf-8 names and values kept as bytes", "\xEF\xBB\xBF<a n=\"\xC3\xA9t\xC3\xA9\">\xE2\x82\xAC</a>",
         {"begin", "start a {n=\xC3\xA9t\xC3\xA9}", "text \xE2\x82\xAC", "end a {n=\xC3\xA9t\xC3\xA9}", "end"}},
        {"DOCTYPE ignored", "<!DOCTYPE a>\n<a/>", {"begin", "start a {}", "end a {}", "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = parseText(c.text);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.calls, c.calls);
    }
}

TEST(XmlReader, AttributesFoundByExactName)
{
    struct Capture : XmlVisitor {
        void beginDocument() override {}
        void endDocument() override {}
        void startElement(const char*, const XmlAttributes& attributes) override
        {
            count = attributes.count();
            for (const char* name : {"b", "B", "a", "_z", "zz", "missing"})
                values.push_back(attributes.get(name) != nullptr ? attributes.get(name) : "(null)");
            first = attributes.get("b");
            names = attributes.names();
        }
        void endElement(const char*, const XmlAttributes&) override {}
        void text(const char*) override {}
        uint32_t count = 0;
        std::vector<std::string> values;
        const char* first = nullptr;
        std::set<const char*> names;
    };
    std::istringstream stream("<e b='2' B='1' zz='' a='3' _z='4'/>");
    XmlReader reader(&stream);
    Capture capture;
    ASSERT_TRUE(reader.parse(capture));
    EXPECT_EQ(capture.count, 5u);
    EXPECT_EQ(capture.values, (std::vector<std::string>{"2", "1", "3", "4", "", "(null)"}));
    EXPECT_EQ(capture.names.size(), 5u);
}

TEST(XmlAttributes, InsertKeepsFirstValueAndNameOrder)
{
    XmlAttributes attributes;
    const char* names[] = {"m", "a", "z", "m", "B"};
    const char* values[] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i)
        attributes.insert(names[i], values[i]);
    EXPECT_EQ(attributes.count(), 4u);
    EXPECT_STREQ(attributes.get("m"), "1");
    EXPECT_STREQ(attributes.get("B"), "5");
    EXPECT_EQ(attributes.get("b"), nullptr);
    EXPECT_EQ(attributes.get(nullptr), nullptr);
    // names() hands back the very texts that were inserted.
    const std::set<const char*> set = attributes.names();
    EXPECT_EQ(set, (std::set<const char*>{names[0], names[1], names[2], names[4]}));
}

TEST(XmlAttributes, GetIntReadsLeadingInteger)
{
    struct Case {
        const char* value; // null: attribute missing
        int32_t expected;
    };
    const Case cases[] = {
        {nullptr, 0},         {"12px", 12},         {"12", 12},         {"-7", -7},
        {"+5", 5},            {"  42", 42},         {"abc", 0},         {"", 0},
        {"3.9", 3},           {"0x10", 0},          {"007", 7},         {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX}, {"99999999999999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        XmlAttributes attributes;
        if (c.value != nullptr)
            attributes.insert("v", c.value);
        EXPECT_EQ(attributes.getInt("v"), c.expected) << (c.value != nullptr ? c.value : "(missing)");
    }
}

TEST(XmlReader, ErrorsGiveRowAndColumnFromOne)
{
    struct Case {
        const char* name;
        std::string text;
        const char* error; // whole text, or null: only its shape is checked
    };
    const Case cases[] = {
        {"unclosed element", "<a>\n  <b>\n</a>", "ErrorDesc: Error reading end tag. Row: 3 Collumn: 1"},
        {"mismatched end", "<a><b></a>", "ErrorDesc: Error reading end tag. Row: 1 Collumn: 7"},
        {"open at end of text", "<a>\n  <b>", "ErrorDesc: Error reading Element value. Row: 2 Collumn: 6"},
        {"empty stream", "", "ErrorDesc: Error document empty. Row: 1 Collumn: 1"},
        {"blanks only", "  \n ", "ErrorDesc: Error document empty. Row: 2 Collumn: 2"},
        {"no markup", "hello", "ErrorDesc: Error document empty. Row: 1 Collumn: 6"},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", "ErrorDesc: Error parsing Element. Row: 1 Collumn: 10"},
        {"NUL byte in text", std::string("<a>\n\tx\0y</a>", 11),
         "ErrorDesc: Error null (0) or unexpected EOF found in input stream. Row: 2 Collumn: 6"},
        {"unquoted value with quote", "<a x=b'>", nullptr},
        {"unterminated attribute", "<a x='1", nullptr},
        {"element name missing", "<a", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = parseText(c.text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.calls.empty()); // no partial walk
        if (c.error != nullptr) {
            EXPECT_EQ(outcome.error, c.error);
        }
        EXPECT_TRUE(std::regex_match(outcome.error, kErrorPattern)) << outcome.error;
    }
}

TEST(XmlReader, BadInputsFailCleanly)
{
    // Truncations of a valid document at every length and assorted garbage:
    // each either parses with balanced calls or fails with a placed error and
    // no visitor call.
    const std::string valid = "<?xml version=\"1.0\"?><!-- c --><root a=\"1\" b='x>y'><item n=\"2\">t&amp;u</item>"
                              "<![CDATA[<raw>]]><empty/></root>";
    std::vector<std::string> inputs;
    for (size_t length = 0; length < valid.size(); ++length)
        inputs.push_back(valid.substr(0, length));
    const char* garbage[] = {
        "<",    "</",       "<>",         "<!",         "<!--",          "<?",       "<?xml",       "<![CDATA[",
        "&",    "<a>&",     "<a>&#",      "<a>&#x;</a>", "<a>&#99999999;</a>", "<a b>",   "<a b=>",      "<a =1>",
        "<a/ >", "<a></a",  "</a>",       "<1/>",       "<a><b></b></c>", "\xFF\xFE<\0a\0/\0>\0", "\xEF\xBB",
        "\xEF\xBB\xBF",     "<\x80\x81/>", "<a>\xC3</a>", "<a x='\xF0\x9F'/>", "]]>",     "<a>]]></a>",  "<?xml encoding=\"UTF-16\"?><a/>",
    };
    for (const char* g : garbage)
        inputs.push_back(g);
    std::mt19937 rng(99);
    for (int i = 0; i < 100; ++i) {
        std::string noise(rng() % 64, '\0');
        for (auto& ch : noise)
            ch = static_cast<char>("<>/=\"'!?-[]&;ax \n\t\x80\xC3"[rng() % 21]);
        inputs.push_back(noise);
    }
    for (const auto& input : inputs) {
        SCOPED_TRACE(input);
        const Outcome outcome = parseText(input);
        if (outcome.ok) {
            ASSERT_GE(outcome.calls.size(), 2u);
            EXPECT_EQ(outcome.calls.front(), "begin");
            EXPECT_EQ(outcome.calls.back(), "end");
        } else {
            EXPECT_TRUE(outcome.calls.empty());
            EXPECT_TRUE(std::regex_match(outcome.error, kErrorPattern)) << outcome.error;
        }
    }
}

TEST(XmlReader, MutatedDocumentsNeverCrash)
{
    const std::string valid = "<ui>\n <panel id=\"main\" w='12px'>\n  <label text=\"a &lt; b\">hello</label>\n"
                              "  <!-- note --><img src=\"x.png\"/>\n </panel>\n</ui>\n";
    std::mt19937 rng(4242);
    for (int round = 0; round < 400; ++round) {
        std::string text = valid;
        const int edits = 1 + static_cast<int>(rng() % 5);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0:
                text[at] = static_cast<char>(rng());
                break;
            case 1:
                text.erase(at, 1 + rng() % 8);
                break;
            default:
                text.insert(at, 1, "<>/\"'=&!"[rng() % 8]);
                break;
            }
            if (text.empty())
                text = "<";
        }
        SCOPED_TRACE(text);
        const Outcome outcome = parseText(text);
        if (!outcome.ok) {
            EXPECT_TRUE(outcome.calls.empty());
            EXPECT_TRUE(std::regex_match(outcome.error, kErrorPattern)) << outcome.error;
        }
    }
}

TEST(XmlReader, NestingLimit)
{
    {
        SCOPED_TRACE("at the limit");
        const Outcome outcome = parseText(nested(static_cast<int>(kXmlMaxDepth), "<a>", "</a>"));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.calls.size(), 2 * kXmlMaxDepth + 2);
    }
    {
        SCOPED_TRACE("one deeper");
        const Outcome outcome = parseText("<r>\n" + nested(static_cast<int>(kXmlMaxDepth), "<a>", "</a>") + "</r>");
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.calls.empty());
        const std::string expected = "ErrorDesc: Elements nested too deep. Row: 2 Collumn: " +
                                     std::to_string(3 * (kXmlMaxDepth - 1) + 1);
        EXPECT_EQ(outcome.error, expected);
    }
    // Far deeper than the stack would take, in forms that hide tags from a
    // careless count: quoted "/>" and "</" in attribute values, unclosed
    // elements, and siblings that close in between.
    const std::string deepInputs[] = {
        nested(200000, "<a>", ""),
        nested(200000, "<a x=\"/>\" y='</b>'>", "</a>"),
        nested(200000, "<a\n x = '>'>", ""),
        nested(100000, "<a><b/><!-- </a> --><![CDATA[</a>]]>", "</a>"),
    };
    for (const auto& text : deepInputs) {
        const Outcome outcome = parseText(text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.starts_with("ErrorDesc: Elements nested too deep.")) << outcome.error.substr(0, 80);
    }
    // Tags inside comments, CDATA and values are not elements.
    const Outcome wide = parseText("<r x='" + nested(2000, "<a>", "") + "'><!--" + nested(2000, "<a>", "") +
                                   "--><![CDATA[" + nested(2000, "<a>", "") + "]]>" + nested(2000, "<b/>", "") +
                                   "</r>");
    EXPECT_TRUE(wide.ok) << wide.error;
}

TEST(XmlTextScan, Positions)
{
    struct Case {
        const char* text;
        size_t offset;
        int row;
        int column;
    };
    const Case cases[] = {
        {"abc", 0, 1, 1},      {"abc", 3, 1, 4},    {"a\nb", 2, 2, 1},     {"a\r\nb", 3, 2, 1},
        {"a\rb", 2, 2, 1},     {"a\n\rb", 3, 2, 1}, {"a\n\nb", 3, 3, 1},   {"\tx", 1, 1, 5},
        {"ab\tx", 3, 1, 5},    {"abcd\tx", 5, 1, 9},
    };
    for (const auto& c : cases) {
        const XmlTextPosition position = xmlTextPosition(c.text, c.offset);
        EXPECT_EQ(position.row, c.row) << c.text << " @" << c.offset;
        EXPECT_EQ(position.column, c.column) << c.text << " @" << c.offset;
    }
}

TEST(XmlReader, NoStreamFails)
{
    Kiv::Testing::LogCapture capture;
    XmlReader reader(nullptr);
    RecordingVisitor visitor;
    EXPECT_FALSE(reader.parse(visitor));
    EXPECT_TRUE(visitor.mCalls.empty());
    EXPECT_EQ(reader.errorText(), "");
    EXPECT_EQ(capture.count(), 1u);
}

TEST(XmlReader, ErrorTextStaysEmptyOnSuccessAndReadsWholeStream)
{
    // Content after the root is read too (and, not being markup, ignored).
    std::istringstream stream("<a/>\n<b>x</b> trailing");
    XmlReader reader(&stream);
    RecordingVisitor visitor;
    EXPECT_TRUE(reader.parse(visitor));
    EXPECT_EQ(reader.errorText(), "");
    EXPECT_EQ(visitor.mCalls, (Calls{"begin", "start a {}", "end a {}", "start b {}", "text x", "end b {}", "end"}));
    EXPECT_EQ(stream.rdbuf()->sgetc(), std::char_traits<char>::eof());
}
