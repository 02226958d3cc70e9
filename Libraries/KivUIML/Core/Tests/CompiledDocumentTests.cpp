/*
 * Compiles small XML texts to the binary document format with the test writer, reads the bytes
 * back through UIMLBinaryDataLoader and checks the element tree that results. The fixture element
 * types count their live instances in gLive, and the CompiledDocument fixture registers them under
 * markup tags before each of its tests. A test deletes every tree it gets, since TearDown fails
 * when the count is not back at zero; that also exposes elements a refused document leaves behind.
 * The remaining suites check the stamp read from a file and the limits of the writer itself.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "MarkupTestTypes.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CompiledFixture {

namespace R = Kiv::RTTI;
using Kiv::UI::BaseElement;

// Set by constant initialisation, so it is ready before the probe elements that offsetIn creates
// during static initialisation count themselves in and out.
inline int gLive = 0;

class FixtureResources : public BaseElement {
public:
    FixtureResources() { ++gLive; }
    ~FixtureResources() override { --gLive; }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
};

class FixtureSequence : public BaseElement {
public:
    FixtureSequence() { ++gLive; }
    ~FixtureSequence() override { --gLive; }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
};

class FixturePanel : public BaseElement {
public:
    FixturePanel() { ++gLive; }
    // The panel owns what the two pointer members hold, so deleting the root must bring gLive down
    // for the header and scope as well.
    ~FixturePanel() override
    {
        delete mpHeader;
        delete mpScope;
        --gLive;
    }
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;

    int mCount = 0;
    Kiv::Base::String mLabel;
    FixturePanel* mpHeader = nullptr;
    FixtureResources* mpScope = nullptr;
    Kiv::UI::EventAction mClicked;
};

} // namespace CompiledFixture

namespace Kiv::RTTI {
// Declared here and defined after the descriptors: an explicit specialisation has to be declared
// before a use that would instantiate the template, while the bodies need the descriptor objects.
template <> const ITypeInfo* typeOf<CompiledFixture::FixturePanel>();
template <> const ITypeInfo* typeOf<CompiledFixture::FixtureResources>();
} // namespace Kiv::RTTI

namespace CompiledFixture {

// Measures the offset on a real object, because offsetof is not guaranteed for classes with
// virtual functions. The probe's constructor and destructor both run, so gLive ends unchanged.
template <class T, class M>
uint32_t offsetIn(M T::*member)
{
    const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// Only what the reader looks at: the type's name.
R::ClassDescriptor<FixtureSequence> sEventActionType("Kiv::UI::EventAction");
R::ClassDescriptor<FixtureResources> sResourcesType("Fixture::Resources", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), 0);
});
R::PointerDescriptor<FixtureResources*> sResourcesPointerType("Fixture::Resources*");
R::ClassDescriptor<FixtureSequence> sSequenceType("Fixture::Sequence", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), 0);
});
// Markup reaches a member by the name registered here, not by its C++ name: Count finds "mCount",
// and Panel.Scope finds "mScope" although the field is mpScope. The objects in this file are
// initialised from top to bottom, so the pointer type used for mScope is constructed first.
R::ClassDescriptor<FixturePanel> sPanelType("Fixture::Panel", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<BaseElement>(), 0);
    d->addProperty<int>(offsetIn(&FixturePanel::mCount), "mCount");
    d->addProperty<Kiv::Base::String>(offsetIn(&FixturePanel::mLabel), "mLabel");
    d->addPropertyOfType(offsetIn(&FixturePanel::mpScope), "mScope", &sResourcesPointerType);
    d->addPropertyOfType(offsetIn(&FixturePanel::mClicked), "mClicked", &sEventActionType);
});
R::PointerDescriptor<FixturePanel*> sPanelPointerType("Fixture::Panel*");
// The header member is added once the pointer type exists.
struct HeaderMember {
    HeaderMember()
    {
        sPanelType.addPropertyOfType(offsetIn(&FixturePanel::mpHeader), "mHeader", &sPanelPointerType);
    }
} sHeaderMember;

const R::ITypeInfo* FixtureResources::getTypeInfo() const { return &sResourcesType; }
const R::ITypeInfo* FixtureSequence::getTypeInfo() const { return &sSequenceType; }
const R::ITypeInfo* FixturePanel::getTypeInfo() const { return &sPanelType; }

} // namespace CompiledFixture

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<CompiledFixture::FixturePanel>() { return &CompiledFixture::sPanelType; }
template <> const ITypeInfo* typeOf<CompiledFixture::FixtureResources>() { return &CompiledFixture::sResourcesType; }
} // namespace Kiv::RTTI

namespace {

using namespace CompiledFixture;
using Kiv::UI::UIMLBinaryDataLoader;

// A width of 0 leaves the index width to the writer. The check is EXPECT_TRUE because the ASSERT
// forms return without a value and need a void function. The stamp has four different bytes so
// that a wrong byte order would show.
std::string compile(const std::string& xml, uint8_t width = 0)
{
    std::string out, error;
    Kiv::Testing::UimlWriteOptions options;
    options.mIndexWidth = width;
    options.mStamp = 0x01020304;
    EXPECT_TRUE(Kiv::Testing::compileUiml(xml, out, error, options)) << error;
    return out;
}

// The type registry is shared by the whole process, so SetUp replaces its content with the fixture
// types and TearDown registers the common test types again for suites that run later. Resetting
// gLive in SetUp keeps a leak in one test from failing the next.
class CompiledDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = Kiv::UI::UIMLTypeRegistry::get();
        registry.clear();
        Kiv::UI::registerElementType(Kiv::Base::hashFnv1a("Panel"), &sPanelType, &Kiv::UI::createElement<FixturePanel>);
        Kiv::UI::registerElementType(Kiv::Base::hashFnv1a("Resource"), &sResourcesType,
                                     &Kiv::UI::createElement<FixtureResources>);
        // None of the markup texts below uses this tag, yet event action records yield a
        // FixtureSequence, and this is the only factory registered for one.
        Kiv::UI::registerElementType(Kiv::Base::hashFnv1a("Actions"), &sSequenceType,
                                     &Kiv::UI::createElement<FixtureSequence>);
        gLive = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(gLive, 0) << "elements left alive";
        Kiv::UI::UIMLTypeRegistry::get().clear();
        MarkupTest::registerTestTypes();
    }

    BaseElement* read(const std::string& bytes)
    {
        return mReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    UIMLBinaryDataLoader mReader;
};

TEST_F(CompiledDocument, EveryIndexWidthReadsTheSameTree)
{
    const std::string xml = "<Panel Count=\"7\" Label=\"top\"><Panel Count=\"1\"/><Panel Count=\"2\"/></Panel>";
    for (uint8_t width = 1; width <= 4; ++width) {
        const std::string bytes = compile(xml, width);
        // Byte 9 follows five bytes of magic and four of stamp. In the size below the width counts
        // eight times, for the key count, three tags and four attributes, so each step adds 8
        // bytes: 55 at width 1 and 79 at width 4.
        ASSERT_EQ(uint8_t(bytes[9]), width);
        // Three keys: Panel, Count, Label.
        EXPECT_EQ(bytes.size(), 10u + width + 3 * 4 + (width + 1 + 1 + (width + 2) + (width + 4)) + 1 + 2 + 2 * (width + 1 + 1 + (width + 2) + 1 + 2))
            << int(width);
        auto* root = dynamic_cast<FixturePanel*>(read(bytes));
        ASSERT_NE(root, nullptr) << int(width);
        EXPECT_EQ(mReader.mIndexWidth, width);
        EXPECT_EQ(mReader.mStamp, 0x01020304u);
        EXPECT_EQ(root->mCount, 7);
        EXPECT_EQ(root->mLabel, "top");
        ASSERT_EQ(root->children().size(), 2u);
        EXPECT_EQ(static_cast<FixturePanel*>(root->children()[1])->mCount, 2);
        delete root;
    }
}

TEST_F(CompiledDocument, AWrongMagicReadsNothingFurther)
{
    Kiv::Testing::LogCapture log;
    std::string bytes = compile("<Panel/>");
    // Index 4 is the last byte of the magic. The reader is new in this test, so the zero stamp and
    // width below show that reading stopped there, and the empty log that this is not reported as
    // an error.
    bytes[4] = '?';
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_EQ(mReader.mStamp, 0u) << "the stamp after the magic is not read";
    EXPECT_EQ(mReader.mIndexWidth, 0u);
    EXPECT_EQ(read(""), nullptr);
    EXPECT_EQ(mReader.read(nullptr, 40), nullptr);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(CompiledDocument, TheResourceScopeIsTheRootOrTheFirstPropertyContent)
{
    struct Case {
        const char* xml;
        int scope; // 0 none, 1 the root, 2 the root's Scope member
    };
    const Case cases[] = {
        {"<Resource><Panel/></Resource>", 1},
        {"<Panel><Panel.Scope><Resource/></Panel.Scope></Panel>", 2},
        {"<Panel><Resource/></Panel>", 0}, // an ordinary child is no scope
        {"<Panel><Panel><Panel.Scope><Resource/></Panel.Scope></Panel></Panel>", 0}, // taken, but not kept
    };
    for (const Case& c : cases) {
        // The cases share one reader; clearing the pointer keeps the scope of the previous,
        // already deleted tree out of this comparison.
        mReader.mpRootResources = nullptr;
        BaseElement* root = read(compile(c.xml));
        ASSERT_NE(root, nullptr) << c.xml;
        const BaseElement* expected = nullptr;
        if (c.scope == 1)
            expected = root;
        else if (c.scope == 2)
            expected = static_cast<FixturePanel*>(root)->mpScope;
        // A 0 in the table says only that the root itself holds no scope. In the last case the
        // resource sits in the inner panel, so the expected pointer becomes that panel's mpScope,
        // while the ordinary child of the third case still expects null.
        if (c.scope == 0 && !static_cast<FixturePanel*>(root)->children().empty() &&
            std::string(c.xml).find("Panel.Scope") != std::string::npos) {
            const auto* inner = static_cast<FixturePanel*>(root->children()[0]);
            expected = inner->mpScope; // a property record's content at any depth
        }
        EXPECT_EQ(mReader.mpRootResources, expected) << c.xml;
        delete root;
    }
}

// A reader used again finds its scope in the new document, not in the
// tree of the last one, which its receiver may have freed.
TEST_F(CompiledDocument, AReadAfterAnEarlierTreeIsFreedTakesItsOwnScope)
{
    BaseElement* first = read(compile("<Resource><Panel/></Resource>"));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(mReader.mpRootResources, first);
    // From here until the next read the reader's pointer refers to a deleted element, so the next
    // read has to replace it, and the last document, which has no resource, has to clear it.
    delete first;
    BaseElement* second = read(compile("<Panel><Panel.Scope><Resource/></Panel.Scope></Panel>"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mReader.mpRootResources, static_cast<FixturePanel*>(second)->mpScope);
    delete second;
    BaseElement* plain = read(compile("<Panel><Panel/></Panel>"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(mReader.mpRootResources, nullptr);
    delete plain;
}

TEST_F(CompiledDocument, UnregisteredTagsDropTheirSubtree)
{
    BaseElement* root = read(compile("<Panel><Unknown><Panel/><Panel/></Unknown><Panel Count=\"5\"/></Panel>"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(static_cast<FixturePanel*>(root->children()[0])->mCount, 5);
    // The root and the panel with Count 5; the two panels inside the unknown tag must not stay
    // alive.
    EXPECT_EQ(gLive, 2);
    delete root;
    // An unregistered root tag gives no document, silently.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(read(compile("<Unknown><Panel/></Unknown>")), nullptr);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(CompiledDocument, PropertyRecordsOfNoElementMemberAreSkipped)
{
    const std::string xml = "<Panel Count=\"1\">"
                            "<Panel.Missing><Panel Count=\"9\"/></Panel.Missing>"
                            "<Panel.Count><Panel/></Panel.Count>"
                            "<Panel.Header><Panel Count=\"4\"/></Panel.Header>"
                            "<Panel Count=\"6\"/></Panel>";
    auto* root = dynamic_cast<FixturePanel*>(read(compile(xml)));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mCount, 1) << "a record for a plain member leaves it unchanged";
    ASSERT_NE(root->mpHeader, nullptr);
    // The panel with Count 4 is not mpHeader itself: the member holds a panel of its own, and the
    // written one is its child. The sibling with Count 6 then shows that reading resumed at the
    // right byte after the skipped records.
    EXPECT_EQ(root->mpHeader->children().size(), 1u) << "the header's content is the record's element";
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(static_cast<FixturePanel*>(root->children()[0])->mCount, 6);
    delete root;
}

TEST_F(CompiledDocument, AnEventActionRecordReplacesActionAndText)
{
    const std::string xml = "<Panel Clicked=\"{Resource Tap}\">"
                            "<Panel.Clicked><Panel/></Panel.Clicked>"
                            "<Panel.Clicked><Panel/><Panel/></Panel.Clicked></Panel>";
    auto* root = dynamic_cast<FixturePanel*>(read(compile(xml)));
    ASSERT_NE(root, nullptr);
    auto* sequence = dynamic_cast<FixtureSequence*>(root->mClicked.mpAction);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->children().size(), 2u) << "the second record replaced the first";
    EXPECT_EQ(root->mClicked.mProperty.text(), "");
    EXPECT_EQ(root->mClicked.mProperty.expression(), nullptr);
    // The root, the second sequence and its two panels. A higher count would mean that the first
    // record's sequence or its panel outlived the replacement.
    EXPECT_EQ(gLive, 4);
    delete root;
}

TEST_F(CompiledDocument, MalformedBytesGiveNullAndLeaveNothing)
{
    const std::string good = compile("<Panel Count=\"3\"><Panel.Header><Panel/></Panel.Header>"
                                     "<Panel Label=\"a\">hi<Panel/></Panel><Unknown/></Panel>");
    BaseElement* whole = read(good);
    ASSERT_NE(whole, nullptr);
    delete whole;
    // Tries every proper prefix of a good document, so the bytes end once at each possible place.
    // Below five bytes the magic is incomplete and nothing is logged; from five on exactly one
    // error is expected.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(read(good.substr(0, cut)), nullptr) << cut;
        EXPECT_EQ(gLive, 0) << cut;
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "[UIML] ERROR Failed to read stream - malformed compiled document"),
                  cut >= 5 ? 1u : 0u)
            << cut;
    }
    struct Patch {
        size_t at;
        char value;
        const char* what;
    };
    // Keys: Panel, Count, Header, Panel.Header, Label, Unknown (width 1).
    const Patch patches[] = {
        {10, char(200), "a key count beyond the bytes"},
        {9, 5, "an index width outside 1-4"},
        {9, 0, "an index width of 0"},
        {11 + 6 * 4, 6, "the root's tag index past the table"},
    };
    // With one-byte indexes the key count is at 10 and six keys of four bytes start at 11, so the
    // root's tag index is at 11 + 24 = 35. Valid indexes are 0 to 5, which makes 6 the first one
    // outside.
    for (const Patch& patch : patches) {
        std::string bad = good;
        bad[patch.at] = patch.value;
        BaseElement* built = read(bad);
        EXPECT_EQ(built, nullptr) << patch.what;
        delete built;
        EXPECT_EQ(gLive, 0) << patch.what;
    }
}

TEST_F(CompiledDocument, NestingIsLimited)
{
    auto nested = [](uint32_t depth) {
        std::string xml;
        for (uint32_t i = 0; i < depth; ++i)
            xml += "<Panel>";
        for (uint32_t i = 0; i < depth; ++i)
            xml += "</Panel>";
        return xml;
    };
    // Exactly kMaxNesting levels must still read; one more is refused with a single log line, and
    // TearDown checks that the partly built tree was freed.
    BaseElement* deep = read(compile(nested(UIMLBinaryDataLoader::kMaxNesting)));
    EXPECT_NE(deep, nullptr);
    delete deep;
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(read(compile(nested(UIMLBinaryDataLoader::kMaxNesting + 1))), nullptr);
    EXPECT_EQ(log.count(), 1u);
}

TEST(CompiledDocumentStamp, OnlyAHeaderOfNineBytesHasAStamp)
{
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    // The device is filled under the name the file system will look up: the URL is hashed first
    // and the part up to "://" cut off.
    auto serve = [&](const char* url, const std::string& bytes) {
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    };
    serve("build://A.xaml", std::string("UIML!\x0a\x0b\x0c\x0d", 9));
    serve("build://Short.xaml", std::string("UIML!\x0a\x0b\x0c", 8));
    serve("build://Text.xaml", "<Panel Count=\"1\"/>");
    UIMLBinaryDataLoader reader;
    // The first stamp byte is the most significant, so 0a 0b 0c 0d reads as 0x0a0b0c0d. A file
    // that is too short, is not compiled or does not exist gives 0, as does a null URL, and the
    // open file count below shows that none of the calls leaves a file open.
    EXPECT_EQ(reader.contentStamp("build://A.xaml"), 0x0a0b0c0du);
    EXPECT_EQ(reader.contentStamp("build://Short.xaml"), 0u);
    EXPECT_EQ(reader.contentStamp("build://Text.xaml"), 0u);
    EXPECT_EQ(reader.contentStamp("build://Missing.xaml"), 0u);
    EXPECT_EQ(reader.contentStamp(nullptr), 0u);
    EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
    Kiv::VFS::destroyFileSystem();
}

TEST(UimlWriter, RefusesWhatTheFormatCannotHold)
{
    const std::string longText(256, 'x');
    const std::string cases[] = {
        "<Panel>",                                           // no XML
        "<Panel>" + longText + "</Panel>",                   // text over 255 bytes
        "<Panel Label=\"" + longText + "\"/>",               // value over 255 bytes
    };
    for (const std::string& xml : cases) {
        // Starts with a text in out so that the check below proves a failed compile empties it.
        std::string out = "stale", error;
        EXPECT_FALSE(Kiv::Testing::compileUiml(xml, out, error)) << xml.substr(0, 20);
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(error.empty());
    }
    // 300 distinct names do not fit one-byte indexes; two bytes hold them.
    std::string names = "<Panel>";
    for (int i = 0; i < 300; ++i)
        names += "<T" + std::to_string(i) + "/>";
    names += "</Panel>";
    Kiv::Testing::UimlWriteOptions narrow;
    narrow.mIndexWidth = 1;
    std::string packed, reason;
    EXPECT_FALSE(Kiv::Testing::compileUiml(names, packed, reason, narrow));
    EXPECT_TRUE(packed.empty());
    ASSERT_TRUE(Kiv::Testing::compileUiml(names, packed, reason)) << reason;
    EXPECT_EQ(uint8_t(packed[9]), 2u);

    // 65536 children are one more than a two-byte count can hold, and the error has to name the
    // limit.
    std::string children = "<Panel>";
    for (int i = 0; i < 65536; ++i)
        children += "<P/>";
    children += "</Panel>";
    std::string out, error;
    EXPECT_FALSE(Kiv::Testing::compileUiml(children, out, error));
    EXPECT_NE(error.find("65535"), std::string::npos) << error;
}

TEST(UimlWriter, PrefixedTagsBecomeExternalLayouts)
{
    // Source is the last attribute and overrides one given in the text.
    std::string out, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(
        "<Panel xmlns:P=\"build://UI/Cards\" xmlns:E=\"\"><P:Card Source=\"x\"/><Q:Gauge/><P/><E/></Panel>", out, error))
        << error;
    for (const char* source : {"build://UI/Cards/Card", "Q/Gauge", "build://UI/Cards", "E"})
        EXPECT_NE(out.find(std::string(1, char(std::strlen(source))) + source), std::string::npos) << source;
    EXPECT_EQ(out.find("xmlns"), std::string::npos);
}

} // namespace
