// The XML text reader over the built-in tags, with three test kinds: a
// card (a layout node with a text, a content text, a style pointer, an
// event action and a text array), a note that records the texts handed to
// it, and an external layout whose source is visible, registered under
// "External" in place of the built-in one.
#include "KivBase/Codec/Md5.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"
#include "Testing/OpenDescriptors.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace TextReaderTest {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// Number of cards, notes and links alive. Their constructors and destructors keep it, SetUp()
// zeroes it and TearDown() expects zero again, so a leaked or twice freed element shows up. Words
// are not counted.
int gLive = 0;

// Its members cover the ways the reader can fill a property: plain text, an element pointer, an
// event action and an array built from value elements.
class Card : public LayoutNodeElement {
public:
    Card() { ++gLive; }
    // The card owns the style element and the text array that the reader puts into it, so both are
    // freed here. A card without a style deletes null, which does nothing.
    ~Card() override
    {
        delete mpLook;
        releaseTextArray(mWords);
        --gLive;
    }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    // Text directly inside a card goes to the member named here, looked up by its reflected name;
    // renaming it in declareCard() would make this lookup miss.
    const R::PropertyAccessor* getContentProperty() const override { return getTypeInfo()->findProperty("mCaption"); }

    Kiv::Base::String mCaption;
    Kiv::Base::String mNote;
    StyleElement* mpLook = nullptr;
    EventAction mPressed;
    R::ArrayOf<Kiv::Base::String> mWords;
};

// Has no content member and takes its text through setTextContent() instead. It derives from
// BaseElement and not from a layout element, so attributeText() answers "(none)" for it.
class Note : public BaseElement {
public:
    Note() { ++gLive; }
    ~Note() override { --gLive; }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    bool setTextContent(const char* text) override
    {
        // Each call adds an entry, so a test can tell no call at all from a call with an empty
        // text.
        mTexts.push_back(text);
        return true;
    }
    std::vector<std::string> mTexts;
};

// Takes the place of the built-in external layout, so that the source worked out for a prefixed
// tag can be read back from mSource.
class Link : public LayoutNodeElement {
public:
    Link() { ++gLive; }
    ~Link() override { --gLive; }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    Kiv::Base::String mSource;
};

// A text value for arrays.
class Word : public ValueElement {
public:
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    // Must name the type of what valueAddress() points to, since whoever takes the value sees an
    // untyped address.
    const R::ITypeInfo* getValueType() const override { return R::typeOf<Kiv::Base::String>(); }
    const void* valueAddress() const override { return &mValue; }
    Kiv::Base::String mValue;
};

void declareCard(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&Card::mCaption), "mCaption");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&Card::mNote), "mNote");
    // Declared as "mLook" although the field is mpLook. Markup therefore writes Card.Look, and the
    // declared name is the one that counts.
    d->addProperty<StyleElement*>(elementMemberOffset(&Card::mpLook), "mLook");
    d->addProperty<EventAction>(elementMemberOffset(&Card::mPressed), "mPressed");
    d->addProperty<R::ArrayOf<Kiv::Base::String>>(elementMemberOffset(&Card::mWords), "mWords");
}
void declareLink(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&Link::mSource), "mSource");
}
void declareWord(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&Word::mValue), "mValue");
}

ElementDescriptor<Card, LayoutNodeElement, ElementFactoryKind::Registered, &declareCard> sCardType("TextReaderTest::Card");
// No declaring function is passed, as a note has no reflected members of its own.
ElementDescriptor<Note, BaseElement> sNoteType("TextReaderTest::Note");
ElementDescriptor<Link, LayoutNodeElement, ElementFactoryKind::Registered, &declareLink> sLinkType("TextReaderTest::Link");
ElementDescriptor<Word, ValueElement, ElementFactoryKind::Registered, &declareWord> sWordType("TextReaderTest::Word");

const R::ITypeInfo* Card::getTypeInfo() const { return &sCardType; }
const R::ITypeInfo* Note::getTypeInfo() const { return &sNoteType; }
const R::ITypeInfo* Link::getTypeInfo() const { return &sLinkType; }
const R::ITypeInfo* Word::getTypeInfo() const { return &sWordType; }

class TextDocument : public ::testing::Test {
protected:
    // Registers in two rounds. The first builds the descriptors and is then cleared away; in the
    // second the test kinds go in ahead of the built-in ones, so that "External" is already taken
    // by Link when the core types follow. Swapping the last steps would put the built-in element
    // behind that tag.
    void SetUp() override
    {
        UIMLTypeRegistry::get().clear();
        registerUIMLCoreTypes(); // builds and resolves the descriptors
        UIMLTypeRegistry::get().clear();
        registerElementType(Kiv::Base::hashFnv1a("External"), &sLinkType, &createElement<Link>);
        registerElementType(Kiv::Base::hashFnv1a("Card"), &sCardType, &createElement<Card>);
        registerElementType(Kiv::Base::hashFnv1a("Note"), &sNoteType, &createElement<Note>);
        registerElementType(Kiv::Base::hashFnv1a("Word"), &sWordType, &createElement<Word>);
        registerUIMLCoreTypes();
        // Zeroed last, so a count left by a failed test does not carry over.
        gLive = 0;
    }
    // The trees held by a test's locals are gone by the time this runs. The registry is then
    // rebuilt with the built-in tags alone, so other tests in the same program don't meet Link
    // under "External".
    void TearDown() override
    {
        EXPECT_EQ(gLive, 0) << "test elements left alive";
        UIMLTypeRegistry::get().clear();
        registerUIMLCoreTypes();
    }

    // Reads with the fixture's one reader and hands the tree to the caller. Both root pointers are
    // cleared first, so what a test finds in them afterwards comes from this read.
    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        mReader.mpRoot = nullptr;
        // After a read this may point into the returned tree, so it must not be followed once that
        // tree is freed.
        mReader.mpRootResources = nullptr;
        return std::unique_ptr<BaseElement>(mReader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    }

    UIMLTextDataLoader mReader;
};

// Lists the children in order, links by their source and others by their type name in brackets, so
// a child of the wrong kind shows up in the comparison and is not passed over.
std::vector<std::string> sourcesOf(const BaseElement& parent)
{
    std::vector<std::string> sources;
    for (const BaseElement* child : parent.children()) {
        const auto* link = dynamic_cast<const Link*>(child);
        sources.push_back(link ? link->mSource : std::string("(") + child->getTypeInfo()->getName() + ")");
    }
    return sources;
}

// Gives "(none)" when the element is no layout item, when it lacks the attribute, or when the
// attribute is no plain reference. An attribute that is present but empty gives an empty text
// instead.
std::string attributeText(const BaseElement& element, const char* name)
{
    const auto* item = dynamic_cast<const LayoutItemElement*>(&element);
    const auto* reference = item ? dynamic_cast<const AttributeReference*>(item->findAttribute(Kiv::Base::hashFnv1a(name)))
                                 : nullptr;
    return reference ? reference->mValue.text() : std::string("(none)");
}

TEST_F(TextDocument, AnUnregisteredRootIsAKeptEmptyElement)
{
    // Two cards are written and one must remain: the direct child of the root. The other sits
    // below an unknown tag and goes with it.
    auto root = read("<NoSuchRoot><Card/><AlsoUnknown><Card/></AlsoUnknown></NoSuchRoot>");
    ASSERT_NE(root, nullptr);
    // Compares the type itself, since a dynamic_cast to BaseElement would succeed for whatever
    // element came back.
    EXPECT_EQ(root->getTypeInfo(), R::typeOf<BaseElement>());
    // The registered child is kept; the unknown one goes with its subtree.
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_NE(dynamic_cast<Card*>(root->children()[0]), nullptr);
    EXPECT_EQ(gLive, 1);
}

TEST_F(TextDocument, PrefixedTagsNameExternalLayouts)
{
    auto root = read("<Card xmlns:P=\"build://UI/Gauges\" xmlns:E=\"\" xmlns:=\"ignored\">"
                     "<P:Gauge/><Q:Gauge/><P/><E:Gauge/><E/><:Gauge/><P:Gauge Source=\"other\"/>"
                     "<Q/><P:Deep:Er/></Card>");
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> expected = {
        "build://UI/Gauges/Gauge", // declared prefix
        "Q/Gauge",                 // undeclared prefix
        "build://UI/Gauges",       // the prefix alone
        "E/Gauge",                 // declared empty
        "E",                       // declared empty, alone
        // ":Gauge" is hashed whole: an unregistered tag, dropped
        "build://UI/Gauges/Gauge", // the source attribute is overridden
        // "Q" is no prefix: an unregistered tag, dropped
        "build://UI/Gauges/Deep:Er", // split at the first ':'
    };
    EXPECT_EQ(sourcesOf(*root), expected);
    // The declarations are not attached attributes of the root.
    EXPECT_EQ(attributeText(*root, "xmlns:P"), "(none)");
}

TEST_F(TextDocument, NamespaceDeclarationsBelowTheRootAreAttributesOrNothing)
{
    // The label is a layout item and keeps the declaration as an attached attribute. The resource
    // element must still be read although it carries the same declaration.
    auto root = read("<Card><Label xmlns:Z=\"zed\" Grid.Row=\"2\"/><Resource xmlns:Z=\"zed\"/><Z:Thing/></Card>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 3u);
    const BaseElement& label = *root->children()[0];
    EXPECT_NE(dynamic_cast<const LabelElement*>(&label), nullptr);
    EXPECT_EQ(attributeText(label, "xmlns:Z"), "zed");
    EXPECT_EQ(attributeText(label, "Grid.Row"), "2");
    EXPECT_NE(dynamic_cast<const ResourceElement*>(root->children()[1]), nullptr);
    // Z was declared below the root only: no prefix.
    EXPECT_EQ(sourcesOf(*root)[2], "Z/Thing");
}

TEST_F(TextDocument, AnAttributeWithTheMemberPrefixNamesNoMember)
{
    // Markup names the member without its "m": Source reaches mSource, while mSource matches
    // nothing and leaves the member empty.
    auto root = read("<Card><External mSource=\"a\"/><External Source=\"b\"/></Card>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(sourcesOf(*root), (std::vector<std::string>{"", "b"}));
    // On a layout item the unknown name is kept as an attached attribute.
    EXPECT_EQ(attributeText(*root->children()[0], "mSource"), "a");
}

TEST_F(TextDocument, PropertyElementsFillTheMembersOfTheirKind)
{
    // A Card.X element stands for the member X of the card around it. Its own attributes go to the
    // object made for that member: Key to the style, Repeat to the action sequence. The card among
    // the words is no value element, so the array ends with two entries.
    auto root = read("<Card>"
                     "<Card.Note>hello</Card.Note>"
                     "<Card.Look Key=\"pressed\"><Setter Property=\"Color\" Value=\"red\"/></Card.Look>"
                     "<Card.Pressed Repeat=\"3\"><MoveTo X=\"1\"/><Delay/></Card.Pressed>"
                     "<Card.Words><Word Value=\"one\"/><Word Value=\"two\"/><Card/></Card.Words>"
                     "</Card>");
    ASSERT_NE(root, nullptr);
    auto* card = dynamic_cast<Card*>(root.get());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->children().empty()) << "property contents are no children";
    EXPECT_EQ(card->mNote, "hello");
    EXPECT_EQ(card->mCaption, "") << "the property element's text is not the card's";
    ASSERT_NE(card->mpLook, nullptr);
    EXPECT_EQ(card->mpLook->mKey, "pressed");
    EXPECT_EQ(card->mpLook->setters().count("Color"), 1u);
    auto* sequence = dynamic_cast<ActionSequenceElement*>(card->mPressed.mpAction);
    // The reader wraps the listed actions in a sequence, and the handler's one action pointer
    // refers to that.
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->mRepeat, 3);
    EXPECT_EQ(sequence->children().size(), 2u);
    ASSERT_EQ(card->mWords.mCount, 2u);
    EXPECT_EQ(card->mWords.elements()[0], "one");
    EXPECT_EQ(card->mWords.elements()[1], "two");
    EXPECT_EQ(gLive, 1) << "the card inside the array went at the end of the document";
}

TEST_F(TextDocument, APlainPropertyElementHoldingAnElementAssignsNothing)
{
    // The text "inner" belongs to the nested note and must not slip through to mNote. The second
    // property element names no member, and its card must not end up as a child of the outer one.
    auto root = read("<Card><Card.Note><Card/><Note>inner</Note></Card.Note><Card.NoSuchMember><Card/>"
                     "</Card.NoSuchMember></Card>");
    ASSERT_NE(root, nullptr);
    auto* card = dynamic_cast<Card*>(root.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mNote, "");
    EXPECT_TRUE(card->children().empty());
    EXPECT_EQ(gLive, 1) << "the held elements went at the end of the document";
}

// The attribute is read with the opening tag and the property element later, so the later one has
// to win.
TEST_F(TextDocument, EventActionPropertyReplacesTheAttributeAction)
{
    auto root = read("<Card Pressed=\"{MoveTo X=5}\"><Card.Pressed><Delay Duration=\"2\"/></Card.Pressed></Card>");
    ASSERT_NE(root, nullptr);
    auto* card = dynamic_cast<Card*>(root.get());
    ASSERT_NE(card, nullptr);
    auto* sequence = dynamic_cast<ActionSequenceElement*>(card->mPressed.mpAction);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->children().size(), 1u);
    // The attribute's text must be gone too, or the handler would hold two descriptions of its
    // action.
    EXPECT_EQ(card->mPressed.mProperty.text(), "");
}

TEST_F(TextDocument, TextGoesToTheContentMemberOrTheElementAndBlankTextNowhere)
{
    // Runs of white space shrink to one space and the ends are trimmed: "  two  words " becomes
    // "two words". Text that is blank after that is not delivered, and neither is an empty CDATA
    // section.
    auto root = read("<Card>Title<Note>  \n\t  </Note><Note>  two  words </Note><Note><![CDATA[]]></Note></Card>");
    ASSERT_NE(root, nullptr);
    auto* card = dynamic_cast<Card*>(root.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mCaption, "Title");
    ASSERT_EQ(card->children().size(), 3u);
    EXPECT_TRUE(static_cast<Note*>(card->children()[0])->mTexts.empty());
    ASSERT_EQ(static_cast<Note*>(card->children()[1])->mTexts.size(), 1u);
    EXPECT_EQ(static_cast<Note*>(card->children()[1])->mTexts[0], "two words");
    EXPECT_TRUE(static_cast<Note*>(card->children()[2])->mTexts.empty());
}

TEST_F(TextDocument, ASecondTopLevelElementIsDropped)
{
    // What lies inside the second element must vanish as well, so one live card is expected
    // although two are written.
    auto root = read("<Card xmlns:P=\"p\"/><Note xmlns:Q=\"q\"><Card/></Note>");
    ASSERT_NE(dynamic_cast<Card*>(root.get()), nullptr);
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(gLive, 1);
}

TEST_F(TextDocument, TheFirstResourcesElementUnderTheRootIsTheScope)
{
    // The first Resource in reading order sits one level deeper, inside a child card, and must not
    // be taken. Of the two directly under the root the earlier one counts, which is the second
    // child.
    auto root = read("<Card><Card><Resource/></Card><Resource/><Resource/></Card>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(mReader.mpRootResources, root->children()[1]);
}

TEST_F(TextDocument, BrokenXmlGivesNullAndLeavesNothing)
{
    // Well-formed markup of 1,001 levels, one more than is read, so depth is the one thing wrong
    // with it.
    std::string deep;
    for (int i = 0; i < 1001; ++i)
        deep += "<Card>";
    for (int i = 0; i < 1001; ++i)
        deep += "</Card>";
    struct Case {
        std::string xml;
        const char* fragment;
    };
    // In order: an element left open, an attribute given twice, no text at all, a closing tag of
    // another name, and the nesting limit.
    const Case cases[] = {
        {"<Card><Card></Card>", "Failed to read stream - ErrorDesc: "},
        {"<Card a=\"1\" a=\"2\"/>", "Failed to read stream - ErrorDesc: "},
        {"", "Failed to read stream - ErrorDesc: "},
        {"<Card>\n</Note>", "Row: "},
        {deep, "nested too deep"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so that a message logged by an earlier one can't satisfy
        // the checks.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(read(c.xml), nullptr) << c.xml.substr(0, 40);
        EXPECT_TRUE(log.contains(c.fragment)) << c.xml.substr(0, 40);
        EXPECT_TRUE(log.contains("Collumn: ")) << c.xml.substr(0, 40);
        // Checked inside the loop, as most cases fail after some cards were already made, and a
        // partly built tree has to be freed before read() returns.
        EXPECT_EQ(gLive, 0);
        EXPECT_EQ(mReader.mpRoot, nullptr);
    }
    // 1,000 levels are read, and the reader is whole again.
    std::string limit;
    // Exactly at the limit, and read with the same reader that has just failed five times, so
    // state left over from a failure would show here.
    for (int i = 0; i < 1000; ++i)
        limit += "<Card>";
    for (int i = 0; i < 1000; ++i)
        limit += "</Card>";
    auto root = read(limit);
    EXPECT_NE(root, nullptr);
    // Freed by hand, because the count is checked while root is still in scope.
    root.reset();
    EXPECT_EQ(gLive, 0);
}

// A file that lives as long as this object and can be rewritten in place, so that a test can
// change what lies behind a path already read.
class TempFile {
public:
    explicit TempFile(const std::string& text)
    {
        // mkstemps() writes the unique part over the X's, so this must be a writable array and not
        // a pointer to a literal. The 5 below is the length of ".xaml", which has to stay at the
        // end.
        char name[] = "/tmp/kiv-textdoc-XXXXXX.xaml";
        const int fd = mkstemps(name, 5);
        EXPECT_GE(fd, 0);
        // Only the name is needed from here on. Closing at once also keeps this descriptor out of
        // the count that the stamp test takes later.
        close(fd);
        mPath = name;
        write(text);
    }
    ~TempFile() { std::remove(mPath.c_str()); }
    // Opening the stream for output empties the file first, so the new text replaces the old. The
    // stream is a temporary and closes at the end of the statement, which puts the text on disk
    // before the caller goes on.
    void write(const std::string& text) const { std::ofstream(mPath, std::ios::binary) << text; }
    const char* path() const { return mPath.c_str(); }

private:
    std::string mPath;
};

TEST_F(TextDocument, TheContentStampFoldsTheDigestAndClosesTheFile)
{
    const std::string text = "<Card>Title</Card>\n";
    TempFile file(text);
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    Kiv::Base::Md5 md5;
    md5.update(text.data(), int32_t(text.size()));
    md5.finish(digest);
    // Joins four digest bytes with the first one highest: 01 02 03 04 gives 0x01020304. The stamp
    // is made of the last two of the digest's four words, those at bytes 8 and 12.
    auto word = [&](int at) {
        return uint32_t(digest[at]) << 24 | uint32_t(digest[at + 1]) << 16 | uint32_t(digest[at + 2]) << 8 |
               uint32_t(digest[at + 3]);
    };
    // Counted after the file was made and compared at the end, so the calls on a full, an empty
    // and a missing file are all covered by one check.
    const int open = Kiv::Testing::openDescriptorCount();
    EXPECT_EQ(mReader.contentStamp(file.path()), word(8) ^ word(12));
    EXPECT_NE(mReader.contentStamp(file.path()), 0u);
    file.write("");
    // An empty file answers 0 and not the stamp of an empty digest, the same as a missing file or
    // a null path.
    EXPECT_EQ(mReader.contentStamp(file.path()), 0u);
    EXPECT_EQ(mReader.contentStamp("/tmp/kiv-textdoc-missing/none.xaml"), 0u);
    EXPECT_EQ(mReader.contentStamp(nullptr), 0u);
    EXPECT_EQ(Kiv::Testing::openDescriptorCount(), open);
}

TEST_F(TextDocument, TheManagerReadsPlainFilesWithTheTextReader)
{
    TempFile file("<Card><Card/></Card>");
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    // The document's key is the hash of its path. getDocument() is given the path alone and must
    // arrive at the same entry.
    const uint32_t key = Kiv::Base::hashFnv1a(file.path());
    const UIMLDocument* entry = manager->loadDocument(file.path(), key, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->mbFromPlainFile);
    ASSERT_NE(dynamic_cast<Card*>(entry->mpRoot), nullptr);
    // Counts the root as well as its child.
    EXPECT_EQ(entry->mElementCount, 2u);
    EXPECT_EQ(manager->getDocument(file.path()), entry) << "read once";

    // Broken text: an entry without a root, read again (still as a plain
    // file) on the next request.
    file.write("<Card>");
    {
        Kiv::Testing::LogCapture log;
        // Asks for a load although the key already has an entry, so the changed file is read and
        // the good tree gives way to an entry without a root.
        entry = manager->loadDocument(file.path(), key, false);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->mbFromPlainFile);
        EXPECT_EQ(entry->mpRoot, nullptr);
        EXPECT_TRUE(log.contains("Failed to read stream - ErrorDesc: "));
    }
    // The file is still broken here, so asking again ends in null; once it is repaired below, the
    // same call gives a tree without an explicit load.
    EXPECT_EQ(manager->getDocument(file.path()), nullptr);
    file.write("<Note>again</Note>");
    entry = manager->getDocument(file.path());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(dynamic_cast<Note*>(entry->mpRoot), nullptr);
    EXPECT_EQ(static_cast<Note*>(entry->mpRoot)->mTexts, std::vector<std::string>{"again"});
    // Destroyed inside the test, since the manager holds the trees and TearDown() expects no live
    // element.
    UIMLDocumentManager::destroy();
}

// The tree as its reflected members show it: each element's type, its text
// and number members, holder texts, element pointers and event actions with
// what they hold, the attached attributes of a layout item (key and text),
// then its children.
void describe(const BaseElement* element, std::string& out, int depth)
{
    // Two spaces for each level, so where an element hangs is part of the text that is compared.
    out.append(size_t(depth) * 2, ' ');
    if (!element) {
        out += "null\n";
        return;
    }
    const R::ITypeInfo* type = element->getTypeInfo();
    out += type->getName();
    // Elements held by members are gathered while the line is being written and described after it
    // ends; describing them at once would break into the middle of the line.
    std::vector<const BaseElement*> held;
    const R::PropertyAccessor* properties = type->getProperties();
    for (uint32_t i = 0; i < type->getPropertyCount(); ++i) {
        const R::PropertyAccessor& property = properties[i];
        const R::ITypeInfo* member = property.getType();
        void* address = nullptr;
        // The accessor takes an element that is not const, hence the cast; the address is only
        // read from here.
        property.getAddress(const_cast<BaseElement*>(element), &address);
        if (!member || !address)
            continue;
        std::string value;
        if (member == R::typeOf<Kiv::Base::String>())
            value = *static_cast<const Kiv::Base::String*>(address);
        else if (member == R::typeOf<int>())
            value = std::to_string(*static_cast<const int*>(address));
        else if (member == R::typeOf<float>())
            value = std::to_string(*static_cast<const float*>(address));
        else if (member == R::typeOf<bool>())
            value = *static_cast<const bool*>(address) ? "true" : "false";
        else if (isPropertyHolderType(member))
            value = static_cast<const BaseProperty*>(address)->text();
        else if (isEventActionType(member)) {
            const auto* handler = static_cast<const EventAction*>(address);
            value = handler->mProperty.text();
            // An action that is no element is gathered as null and then shows as a "null" line,
            // while a handler without an action adds no line.
            if (handler->mpAction)
                held.push_back(dynamic_cast<const BaseElement*>(handler->mpAction));
        } else if (isElementPointerType(member)) {
            // The member holds a pointer, so its address is read as a pointer to a pointer. A null
            // pointer leaves the member out of the line; one that is set shows as "*" and its
            // element follows below.
            const BaseElement* pointee = *static_cast<BaseElement* const*>(address);
            if (!pointee)
                continue;
            held.push_back(pointee);
            value = "*";
        } else
            continue;
        out += " " + std::string(property.mName) + "=" + value;
    }
    if (const auto* item = dynamic_cast<const LayoutItemElement*>(element)) {
        // Keys are written in the order the element lists them, so two trees match only if both
        // readers attached the attributes in the same order.
        for (uint32_t key : item->attributeKeys()) {
            const auto* reference = dynamic_cast<const AttributeReference*>(item->findAttribute(key));
            out += " @" + std::to_string(key) + "=" + (reference ? reference->mValue.text() : std::string("?"));
        }
    }
    out += "\n";
    // Held elements are set in by two levels and children by one. Under a root at level 0 a style
    // in a member starts after four spaces and a child after two, so neither can pass for the
    // other.
    for (const BaseElement* inner : held)
        describe(inner, out, depth + 2);
    for (const BaseElement* child : element->children())
        describe(child, out, depth + 1);
}

std::string describe(const BaseElement* root)
{
    std::string out;
    describe(root, out, 0);
    return out;
}

// Documents of the compiled reader's own fixtures, written with the built-in
// tags and the test kinds, and element texts and attached attributes. Left
// out: the text of a plain property element, which only the text form
// assigns, and a text beside an attribute for the same member, which the
// text form applies last and the compiled form first.
TEST_F(TextDocument, TextAndCompiledFormsGiveTheSameTree)
{
    // Each entry has to be accepted by the compiler as well as by both readers. Between them they
    // cover unknown tags and members, repeated property elements, prefixes, attached attributes,
    // and texts on elements and resources.
    const char* const documents[] = {
        "<Card Caption=\"top\"><Card Caption=\"1\"/><Card Caption=\"2\"/></Card>",
        "<Card><Unknown><Card/><Card/></Unknown><Card Caption=\"5\"/></Card>",
        "<Card><Card.Missing><Card Caption=\"9\"/></Card.Missing><Card.Look Key=\"k\"/><Card Caption=\"6\"/></Card>",
        "<Card Pressed=\"{MoveTo X=1}\"><Card.Pressed><Delay Duration=\"0.5\"/></Card.Pressed>"
        "<Card.Pressed><Delay/><MoveTo X=\"3\" Y=\"-4\"/></Card.Pressed></Card>",
        "<Actions Repeat=\"2\"><Delay Duration=\"0.5\"/><MoveTo X=\"3\" Y=\"-4\" Duration=\"1\"/>"
        "<NoSuchAction/></Actions>",
        "<Application><Application.Resources><Resource><Alias Key=\"Title\" Value=\"Solvane\"/>"
        "<Style Key=\"panelbutton\"><Setter Property=\"A\" Value=\"1\"/></Style></Resource>"
        "</Application.Resources></Application>",
        "<Label><Label/><Label><Label/></Label></Label>",
        "<Card xmlns:P=\"build://UI/Cards\" xmlns:E=\"\"><P:Card Source=\"x\"/><Q:Gauge/><P/><E/><E:Gauge/></Card>",
        "<Resource><Card/><Resource/></Resource>",
        "<Card><Resource><Int Key=\"A\" Value=\"3\"/></Resource><Style Key=\"s\"/></Card>",
        "<Card Grid.Row=\"2\" Dock=\"{Resource Side}\" mCaption=\"m\">top<Label Grid.Column=\"1\">Caption</Label>"
        "<Resource Grid.Row=\"9\"><Alias Key=\"k\">value</Alias><Int Key=\"n\">12</Int></Resource>"
        "<Card>text</Card></Card>",
        "<BoxLayout Grid.Row=\"1\" Grid.Row2=\"x\"><Image>icons:heart</Image><TabButton>One</TabButton></BoxLayout>",
    };
    for (const char* xml : documents) {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        // A new reader for each document, while the text side goes through read() and reuses the
        // fixture's reader.
        Kiv::UI::UIMLBinaryDataLoader compiled;
        std::unique_ptr<BaseElement> fromBytes(
            compiled.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        auto fromText = read(xml);
        ASSERT_NE(fromBytes, nullptr) << xml;
        ASSERT_NE(fromText, nullptr) << xml;
        // Comparing the descriptions as text makes a failure print both trees, so the member that
        // differs can be read off directly.
        EXPECT_EQ(describe(fromText.get()), describe(fromBytes.get())) << xml;
    }
}

} // namespace TextReaderTest
