// Styles, states and setters as documents declare them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/TemplateElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;

// Feeds markup text through the same steps a document takes, compile to bytes and then load, and
// checks what the resulting styles answer. The fixture registers the element types first, because
// the loader builds the tree from registered types. Its read helper hands back an owned
// StyleElement that the first tests query by state and key. Later tests add states by hand to
// strain the state lookup, and a derived fixture registers styles with a theme to follow parent
// chains into a control's record.
class StyleElements : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }

    // Returns null when the root is something other than a style. The checks are EXPECT because
    // the fatal ASSERT forms need a void function, so callers test the pointer themselves before
    // using it.
    std::unique_ptr<StyleElement> read(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        UIMLBinaryDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        auto* style = dynamic_cast<StyleElement*>(root);
        EXPECT_NE(style, nullptr) << xml;
        // The loader's result is a raw pointer that the caller owns. A root of another type will
        // not go into the returned pointer, so it has to be freed here.
        if (!style)
            delete root;
        return std::unique_ptr<StyleElement>(style);
    }
};

TEST_F(StyleElements, DeclaredValuesAsDocumentsGiveThem)
{
    struct Case {
        const char* what;
        const char* xml;
        const char* state;
        const char* key;
        const char* value;
    };
    // An empty state asks for the style's own setters; a named state is tried first and the style
    // answers when the state gives nothing. In the Padding row "pressed" holds "", so the lookup
    // goes on to the style and yields "4". A key found in neither place compares equal to the
    // empty string.
    const Case cases[] = {
        {"the later of two setters", "<Style Key=\"s\"><Setter Property=\"Tint\" Value=\"#111111\"/>"
                                     "<Setter Property=\"Tint\" Value=\"#222222\"/></Style>",
         "", "Tint", "#222222"},
        {"a state found in any case", "<Style Key=\"s\"><State Name=\"Hover\">"
                                      "<Setter Property=\"Text\" Value=\"h\"/></State></Style>",
         "HOVER", "Text", "h"},
        {"an empty state value does not hide the style's",
         "<Style Key=\"s\"><Setter Property=\"Padding\" Value=\"4\"/>"
         "<State Name=\"pressed\"><Setter Property=\"Padding\" Value=\"\"/></State></Style>",
         "pressed", "Padding", "4"},
        {"the later of two states of one name",
         "<Style Key=\"s\"><State Name=\"hover\"><Setter Property=\"Text\" Value=\"first\"/></State>"
         "<State Name=\"HOVER\"><Setter Property=\"Text\" Value=\"second\"/></State></Style>",
         "hover", "Text", "second"},
        {"a setter without a property changes nothing",
         "<Style Key=\"s\"><Setter Property=\"Text\" Value=\"kept\"/><Setter Property=\"\" Value=\"lost\"/></Style>",
         "", "Text", "kept"},
        {"a missing key", "<Style Key=\"s\"><Setter Property=\"Text\" Value=\"t\"/></Style>", "hover", "Tint", ""},
        {"a state without a name is never found",
         "<Style Key=\"s\"><Setter Property=\"Text\" Value=\"own\"/>"
         "<State><Setter Property=\"Text\" Value=\"unnamed\"/></State></Style>",
         "", "Text", "own"},
    };
    for (const Case& c : cases) {
        auto style = read(c.xml);
        ASSERT_NE(style, nullptr) << c.what;
        EXPECT_EQ(findStyleValue(*style, c.state, c.key), c.value) << c.what;
    }
}

TEST_F(StyleElements, StatesAreChildrenNamedInLowerCaseAndSettersAreNot)
{
    // Two setters sit directly under the style, but the one with an empty property is dropped,
    // which is why the count expected below is 1. The state names differ only in case, so they
    // collide once lower-cased.
    auto style = read("<Style Key=\"s\"><Setter Property=\"Tint\" Value=\"#111111\"/>"
                      "<State Name=\"Hover\"><Setter Property=\"Text\" Value=\"a\"/></State>"
                      "<State Name=\"hover\"><Setter Property=\"Text\" Value=\"b\"/></State>"
                      "<State><Setter Property=\"Text\" Value=\"c\"/></State>"
                      "<Setter Property=\"\" Value=\"x\"/></Style>");
    ASSERT_NE(style, nullptr);
    // Three states stay children (freed once with the style); no setter does.
    ASSERT_EQ(style->children().size(), 3u);
    // The size check before this loop is fatal because the code below indexes the children
    // directly.
    for (BaseElement* child : style->children())
        EXPECT_NE(dynamic_cast<StateElement*>(child), nullptr);
    EXPECT_EQ(static_cast<StateElement*>(style->children()[0])->mName, "hover");
    EXPECT_EQ(style->setters().size(), 1u);

    // The caller's name is matched without being changed.
    std::string asked = "HoVeR";
    const SetterContainer* found = findState(*style, asked.c_str());
    // Both "Hover" and "hover" remain children, yet the lookup gives the second, at index 1. The
    // earlier one can still be reached through children().
    EXPECT_EQ(found, style->children()[1]);
    EXPECT_EQ(asked, "HoVeR");
    // The document does hold a state without a name, so this shows that an empty name does not
    // match it. A null name is accepted and finds nothing as well.
    EXPECT_EQ(findState(*style, ""), nullptr);
    EXPECT_EQ(findState(*style, nullptr), nullptr);
    EXPECT_EQ(findState(*style, "pressed"), nullptr);
}

// Copying differs from findStyleValue in how it treats an empty value: the lookup passes over it,
// the copy writes it.
TEST_F(StyleElements, CopyingSettersReplacesValuesEmptyOnesIncluded)
{
    auto style = read("<Style Key=\"s\"><Setter Property=\"Padding\" Value=\"4\"/>"
                      "<Setter Property=\"Tint\" Value=\"#111111\"/>"
                      "<State Name=\"pressed\"><Setter Property=\"Padding\" Value=\"\"/>"
                      "<Setter Property=\"Text\" Value=\"p\"/></State></Style>");
    ASSERT_NE(style, nullptr);
    std::map<Kiv::Base::String, Kiv::Base::String> values;
    // The order matters, since a later copy overwrites an earlier one. The style puts in Padding
    // "4" and Tint; the state then turns Padding into "" and adds Text "p", while Tint stays
    // because the state does not name it.
    style->copySettersTo(values);
    const SetterContainer* pressed = findState(*style, "pressed");
    ASSERT_NE(pressed, nullptr);
    pressed->copySettersTo(values);
    const std::map<Kiv::Base::String, Kiv::Base::String> expected = {
        {"Padding", ""}, {"Text", "p"}, {"Tint", "#111111"}};
    EXPECT_EQ(values, expected);
}

// Whatever order the children come in, the template, the states and the
// setters are freed once (the leak and address sanitizers check).
TEST_F(StyleElements, AStyleFreesItsTemplateAndStatesOnce)
{
    // The same parts in two orders, with the template first and then last, and a setter between
    // states, so that ownership cannot depend on which child arrives first.
    const char* documents[] = {
        "<Style Key=\"s\"><Style.Template><Template/></Style.Template>"
        "<State Name=\"a\"/><Setter Property=\"P\" Value=\"1\"/><State Name=\"b\"/><State Name=\"c\"/></Style>",
        "<Style Key=\"s\"><State Name=\"a\"/><State Name=\"b\"/><Setter Property=\"P\" Value=\"1\"/>"
        "<State Name=\"c\"/><Style.Template><Template/></Style.Template></Style>",
    };
    for (const char* xml : documents) {
        auto style = read(xml);
        ASSERT_NE(style, nullptr);
        EXPECT_NE(dynamic_cast<TemplateElement*>(style->mTemplate), nullptr) << xml;
        // Three states make three children: the template is held in mTemplate and is not counted
        // among them. The style is destroyed at the end of each pass, which is when a part owned
        // twice or by nobody would show.
        EXPECT_EQ(style->children().size(), 3u) << xml;
        EXPECT_EQ(style->setters().size(), 1u) << xml;
    }
}

// A style holding a state of each name, given through addChild as the
// loader gives them; the states are children of the style.
std::unique_ptr<StyleElement> styleWithStates(const std::vector<std::string>& names)
{
    auto style = std::make_unique<StyleElement>();
    for (const std::string& name : names) {
        auto* state = new StateElement();
        // The name has to be set before addChild, which lower-cases it and enters the state under
        // it. The pointer is not deleted here because the style takes the state over as a child.
        state->mName = name;
        EXPECT_TRUE(style->addChild(state)) << name;
    }
    return style;
}

// The state child of the style whose name (lower-cased when it was added)
// is the name given; the last of them when several share it.
const SetterContainer* stateNamed(const StyleElement& style, const std::string& name)
{
    const SetterContainer* found = nullptr;
    for (BaseElement* child : style.children()) {
        if (static_cast<StateElement*>(child)->mName == name)
            found = static_cast<const SetterContainer*>(child);
    }
    return found;
}

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(StyleElements, TheStateTableFindsEveryNameWhateverTheLoad)
{
    // Names whose hashes share one home slot of the first table size, and a
    // name of that slot that no state has.
    const uint32_t firstCapacity = styleWithStates({"probe"})->stateRegistry().capacity();
    // Two colliding names must fit in the first table and still leave a free pair, which takes
    // more than two places.
    ASSERT_GT(firstCapacity, 2u);
    std::vector<std::string> sharing;
    // Searches by trial for names whose hash modulo the capacity equals that of "state0". The
    // first hit is "state0" itself; the first two become states and the third is kept as the
    // absent name.
    for (int i = 0; sharing.size() < 3; ++i) {
        const std::string name = "state" + std::to_string(i);
        if (StyleElement::stateHash(name.c_str()) % firstCapacity ==
            StyleElement::stateHash("state0") % firstCapacity)
            sharing.push_back(name);
    }
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i)
        many.push_back("Visual" + std::to_string(i));
    // Numbers 200 to 399 do not overlap the stored 0 to 199, and the names are already in lower
    // case, so a miss comes from the number and not from the case.
    std::vector<std::string> manyAbsent;
    for (int i = 200; i < 400; ++i)
        manyAbsent.push_back("visual" + std::to_string(i));

    struct Case {
        const char* what;
        std::vector<std::string> states;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"one state", {"hover"}, {"down", "hover2"}},
        {"names that share a home slot", {sharing[0], sharing[1]}, {sharing[2]}},
        {"a table grown many times over", many, manyAbsent},
        {"one name given twice, the later kept", {"Up", "Down", "UP"}, {"disabled"}},
    };
    for (const Case& c : cases) {
        auto style = styleWithStates(c.states);
        // Counts names as the table sees them. "Up", "Down" and "UP" reduce to "up" and "down", so
        // stateCount is 2 while the children number 3.
        std::set<std::string> distinct;
        for (const std::string& name : c.states) {
            std::string lower = name;
            for (char& ch : lower)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            distinct.insert(lower);
            const SetterContainer* expected = stateNamed(*style, lower);
            ASSERT_NE(expected, nullptr) << c.what << ": " << name;
            // Asked once as written and once in upper case; both must reach the child that the
            // plain walk found. For "Up" that is the state added as "UP".
            EXPECT_EQ(findState(*style, name.c_str()), expected) << c.what << ": " << name;
            EXPECT_EQ(findState(*style, upper(name).c_str()), expected) << c.what << ": " << name;
        }
        EXPECT_EQ(style->stateCount(), distinct.size()) << c.what;
        EXPECT_EQ(style->children().size(), c.states.size()) << c.what << ": every state stays a child";
        for (const std::string& name : c.absent)
            EXPECT_EQ(findState(*style, name.c_str()), nullptr) << c.what << ": " << name;
        // Of the rows above, just the one with the colliding names has two states. Home slots
        // depend on the capacity, so a table that had grown could scatter these names and the row
        // would no longer test a collision.
        if (c.states.size() == 2) {
            EXPECT_EQ(style->stateRegistry().capacity(), firstCapacity) << c.what << ": the names still collide";
        }
        // A probe always meets a free pair, so a miss ends.
        EXPECT_LT(style->stateRegistry().usedCount(), style->stateRegistry().capacity()) << c.what;
    }
}

// A control family of the tests: its records hold two style values and the
// keys of the styles whose reader ran into them.
struct ChainData {
    std::string mTrackFill;
    std::string mPaddingLeft;
    // Each reader run appends its key and a semicolon, so the text keeps the order of the runs, as
    // in "B;A;".
    std::string mRead;
};

class ChainControl : public Control {
public:
    using Styles = ClassStyles<ChainData>;
    // One registry serves all controls of this class and outlives a single test, so the fixture
    // has to clear it in TearDown.
    static Styles& styles()
    {
        static Styles registry;
        return registry;
    }
    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    void refreshState() override {}
    // Null until a style record is bound to the control, which lets a test tell an unresolved
    // style from an empty one.
    ChainData* data() { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }
};

// Lists reader runs across all records. Unlike mRead, which belongs to one record, it grows if a
// record that is already built is read again.
std::vector<std::string> gReaderRuns;

// Reads the bound style into the record being built; a key the style does
// not set leaves what its ancestors read.
void readChainStyle(Control& control, uint64_t word)
{
    // The word leads back to the StyleElement that was registered with this reader, so that
    // element must still be alive when a control first asks for the style.
    const StyleElement* style = boundStyle(word);
    gReaderRuns.push_back(style->mKey);
    // The control's mpStyle must already point at the record under construction when the reader
    // runs; it is used here without a null check.
    ChainData& data = ChainControl::Styles::of(control.mpStyle)->mData;
    if (const Kiv::Base::String& fill = findStyleValue(*style, "", "TrackFill"); !fill.empty())
        data.mTrackFill = fill;
    if (const Kiv::Base::String& padding = findStyleValue(*style, "", "PaddingLeft"); !padding.empty())
        data.mPaddingLeft = padding;
    data.mRead += style->mKey + ";";
}

class MarkupStyleChains : public StyleElements {
protected:
    void SetUp() override
    {
        StyleElements::SetUp();
        // The theme registry has to exist before a theme can be registered in it.
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("chains"));
        gReaderRuns.clear();
    }
    void TearDown() override
    {
        // Records go before the themes they belong to. TearDown also runs before the fixture's
        // members are destroyed, so the bound styles in mStyles are still alive at this point.
        ChainControl::styles().clear();
        destroyThemeRegistry();
    }

    // Reads each style and registers it with the test family.
    void declare(const std::vector<std::string>& styles)
    {
        for (const std::string& xml : styles) {
            // Registration receives a bare pointer, so the style is stored in the fixture first
            // and stays there for the rest of the test.
            mStyles.push_back(read(xml));
            ASSERT_NE(mStyles.back(), nullptr);
            EXPECT_TRUE(registerMarkupStyle(ChainControl::styles(), mpTheme, mStyles.back().get(), &readChainStyle));
        }
    }

    Theme* mpTheme = nullptr;
    std::vector<std::unique_ptr<StyleElement>> mStyles;
};

TEST_F(MarkupStyleChains, AncestorsReadFirstAndOnce)
{
    // The child is declared before its ancestors, so a parent need not be present when a style
    // naming it is registered. Building runs from the root down: grand sets the fill to "fill",
    // parent changes it to "fill-red" and sets padding "9", and child replaces the padding with
    // "3".
    declare({"<Style Key=\"child\" Parent=\"parent\"><Setter Property=\"PaddingLeft\" Value=\"3\"/></Style>",
             "<Style Key=\"parent\" Parent=\"grand\"><Setter Property=\"TrackFill\" Value=\"fill-red\"/>"
             "<Setter Property=\"PaddingLeft\" Value=\"9\"/></Style>",
             "<Style Key=\"grand\"><Setter Property=\"TrackFill\" Value=\"fill\"/></Style>"});
    ChainControl first;
    first.setStyleName("child");
    ASSERT_NE(first.data(), nullptr);
    EXPECT_EQ(first.data()->mTrackFill, "fill-red");
    EXPECT_EQ(first.data()->mPaddingLeft, "3");
    EXPECT_EQ(gReaderRuns, (std::vector<std::string>{"grand", "parent", "child"}));

    ChainControl second;
    second.setStyleName("child");
    // Controls with the same style name share one record, so the addresses are equal and not just
    // the contents.
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(gReaderRuns.size(), 3u) << "a built record is not read again";
}

TEST_F(MarkupStyleChains, ParentsThatComeRoundOrAreMissingEndTheChain)
{
    declare({"<Style Key=\"A\" Parent=\"B\"><Setter Property=\"PaddingLeft\" Value=\"a\"/></Style>",
             "<Style Key=\"B\" Parent=\"A\"><Setter Property=\"PaddingLeft\" Value=\"b\"/>"
             "<Setter Property=\"TrackFill\" Value=\"b-fill\"/></Style>",
             "<Style Key=\"self\" Parent=\"self\"/>",
             "<Style Key=\"orphan\" Parent=\"nobody\"><Setter Property=\"TrackFill\" Value=\"o\"/></Style>"});
    struct Case {
        const char* style;
        const char* read;
        const char* fill;
        const char* padding;
    };
    // From A the chain goes to B, whose parent is A again, and stops there. B is read first and
    // gives "b" and "b-fill"; A then replaces the padding with "a". A style that is its own parent
    // is read once, and an unknown parent adds nothing.
    const Case cases[] = {
        {"A", "B;A;", "b-fill", "a"},
        {"self", "self;", "", ""},
        {"orphan", "orphan;", "o", ""},
    };
    for (const Case& c : cases) {
        ChainControl control;
        control.setStyleName(c.style);
        // Even a chain that loops or breaks off must give the control a record, and the checks
        // below depend on it.
        ASSERT_NE(control.data(), nullptr) << c.style;
        EXPECT_EQ(control.data()->mRead, c.read) << c.style;
        EXPECT_EQ(control.data()->mTrackFill, c.fill) << c.style;
        EXPECT_EQ(control.data()->mPaddingLeft, c.padding) << c.style;
    }
}

} // namespace
