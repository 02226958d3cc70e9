// The tab navigator element: what each page's tab takes from its child,
// which children become pages, the bar's side, which page is shown once
// the document is built and by name, the bar another element of the view
// lends it, the view's lookup of named nodes, and the tab-navigator style
// records.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/TabNavigatorElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TabNavigatorElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Counter = Kiv::UI::Testing::CountingAction;
using Document = Kiv::UI::Testing::OwnedDocument;

// Gives the wide text as an std::string, so titles compare with, and print like, the plain
// literals in the rows. The conversion goes through a C string and so stops at the first null
// character.
std::string narrow(const Kiv::Base::WString& text) { return text.str().c_str(); }

// Pages with a title member of their own: a markup holder, and a plain text.
struct HeldTitlePage : public LayoutNodeElement {
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    UIMLProperty<Kiv::Base::WString> mTitle;
};
struct PlainTitlePage : public LayoutNodeElement {
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Base::WString mTitle;
};

// The member is declared by offset and type, through which the reader reaches it without knowing
// the class, so both must change with the field. It is declared as "mTitle" while the markup
// writes Title="...".
void declareHeldTitlePage(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<UIMLProperty<Kiv::Base::WString>>(elementMemberOffset(&HeldTitlePage::mTitle), "mTitle");
}
void declarePlainTitlePage(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::WString>(elementMemberOffset(&PlainTitlePage::mTitle), "mTitle");
}

// The descriptor gets its declaring function as a template argument, so that function must come
// before it. The tags in the markup do not depend on the long name given here; they are bound in
// SetUp().
ElementDescriptor<HeldTitlePage, LayoutNodeElement, ElementFactoryKind::Registered, &declareHeldTitlePage>
    sHeldTitlePageType("TabNavigatorElementTests::HeldTitlePage");
ElementDescriptor<PlainTitlePage, LayoutNodeElement, ElementFactoryKind::Registered, &declarePlainTitlePage>
    sPlainTitlePageType("TabNavigatorElementTests::PlainTitlePage");
// Defined below the descriptors, since each of the two returns the address of one.
const Kiv::RTTI::ITypeInfo* HeldTitlePage::getTypeInfo() const { return &sHeldTitlePageType; }
const Kiv::RTTI::ITypeInfo* PlainTitlePage::getTypeInfo() const { return &sPlainTitlePageType; }

class TabNavigatorElements : public ::testing::Test {
protected:
    // Registers the built-in tags first and the two test pages after them. Each page needs two
    // entries: one that makes its element from a tag, and one that makes its node when the view is
    // built.
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        Kiv::RTTI::resolveInheritedProperties();
        // The key is the hash of the tag as the rows spell it, not of the descriptor's name.
        registerElementType(hashFnv1a("HeldTitlePage"), &sHeldTitlePageType, &createElement<HeldTitlePage>);
        registerElementType(hashFnv1a("PlainTitlePage"), &sPlainTitlePageType, &createElement<PlainTitlePage>);
        // Both page kinds build a plain C::LayoutNode, so the two differ in how they hold their
        // title and not in the node that is shown.
        registerLayoutItemCreator(&sHeldTitlePageType, &addChildLayoutItem<C::LayoutNode>);
        registerLayoutItemCreator(&sPlainTitlePageType, &addChildLayoutItem<C::LayoutNode>);
    }
    // Undoes the set-up from the inside out: the view and its document go while the harness still
    // stands. The style table is static and would carry its records into the next test, so it is
    // emptied here.
    void TearDown() override
    {
        close();
        TabNavigator::styles().clear();
        mpHarness.reset();
    }
    // Takes the view off its parent, lets the controller drop it, then frees the document. It may
    // be called with nothing open, as open() does the first time and TearDown() may do after an
    // earlier close.
    void close()
    {
        if (C::Node* view = mView.getView())
            view->removeFromParent(false);
        // Must come before the document is reset, because the controller was handed a pointer into
        // that document.
        mView.instantiate(nullptr);
        mpDocument.reset();
    }
    // Reads "<LayoutNode>markup</LayoutNode>" into the view; answers the
    // first node in it.
    C::Node* open(const std::string& markup, void (*prepare)(BaseElement& root) = nullptr)
    {
        // The former view goes first, so a navigator or node kept from an earlier open() must not
        // be used after this call.
        close();
        // The outer node gives the markup one root, so a navigator and the elements after it can
        // stand side by side.
        const std::string xml = "<LayoutNode>" + markup + "</LayoutNode>";
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // An EXPECT and not an ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The code below therefore has to cope with a null root.
        EXPECT_NE(root, nullptr) << xml;
        if (root && prepare)
            prepare(*root);
        // The elements must be in their final form by now: prepare has run, and the next line
        // builds the nodes from them.
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        // The view itself is the outer node, so its first child is what the first tag of the
        // markup became. Null when no view was built or it has no child.
        return mView.getView() ? mView.getView()->mpFirstChild : nullptr;
    }
    // Opens a navigator named "Nav" with the attributes put inside its tag, the pages between its
    // tags and the rest behind it as siblings. The cast gives null when nothing was built or the
    // first node is of another kind, so callers assert the result before use.
    TabNavigator* openNavigator(const std::string& attributes, const std::string& pages,
                                const std::string& after = "", void (*prepare)(BaseElement& root) = nullptr)
    {
        return dynamic_cast<TabNavigator*>(
            open("<TabNavigator Name=\"Nav\" " + attributes + ">" + pages + "</TabNavigator>" + after, prepare));
    }
    // Calls a setter the way an action would name it, by the hashes of the element's name and of
    // the accessor. False means that no such name is in the view or that the setter refused the
    // text.
    bool setByName(const char* name, const char* accessor, const char* text)
    {
        const NamedItem* entry = mView.findNamedItem(hashFnv1a(name));
        const uint32_t key = hashFnv1a(accessor);
        const Kiv::Base::String value = text;
        return entry && entry->mpElement->invokeSetter(&mView, entry->mpItem, &key, &value, nullptr);
    }

    // Members are destroyed from the last to the first: view, document, harness. That is the order
    // close() and TearDown() use, so keep it when adding a member.
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

// Gives the first page a "Title" attribute of "Fallback", as an unknown
// attribute of the tag would.
void addFallbackTitle(BaseElement& root)
{
    // The outer node's first child is the navigator, and the navigator's first child is the page.
    auto* page = dynamic_cast<LayoutItemElement*>(root.children().at(0)->children().at(0));
    ASSERT_NE(page, nullptr);
    auto* reference = new AttributeReference();
    reference->mValue.parse("Fallback");
    // The key is the hash of the name as markup writes it, without the "m" of a member.
    ASSERT_TRUE(page->addAttribute(hashFnv1a("Title"), reference));
}

// Walks through the sources of a tab's texts. A title member that holds text wins over the
// attribute; an empty or unset one gives way to it, so the second and third rows both end with
// "Fallback".
TEST_F(TabNavigatorElements, EachPageTakesItsTabFromItsChild)
{
    struct Row {
        const char* mPage;
        bool mFallback; // the page also has a "Title" attribute
        const char* mTitle;
        const char* mAtlas;
        const char* mImage;
        const char* mStyle;
    };
    const Row rows[] = {
        {"<HeldTitlePage Title=\"Shop\"/>", true, "Shop", "", "", ""},
        {"<HeldTitlePage Title=\"\"/>", true, "Fallback", "", "", ""},
        {"<HeldTitlePage/>", true, "Fallback", "", "", ""},
        {"<PlainTitlePage Title=\"Plain\"/>", true, "Plain", "", "", ""},
        {"<PlainTitlePage/>", true, "Fallback", "", "", ""},
        {"<LayoutNode Title=\"Bag\"/>", false, "Bag", "", "", ""},
        {"<LayoutNode/>", false, "", "", "", ""},
        {"<LayoutNode Icon=\"icons:home\"/>", false, "", "build://icons.atlas", "home", ""},
        {"<LayoutNode Icon=\"no atlas part\"/>", false, "", "", "", ""},
        {"<LayoutNode Style=\"Pill\"/>", false, "", "", "", "Pill"},
        {"<Image Style=\"Round\"/>", false, "", "", "", "Round"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mPage);
        TabNavigator* navigator = openNavigator("", row.mPage, "", row.mFallback ? &addFallbackTitle : nullptr);
        ASSERT_NE(navigator, nullptr);
        ASSERT_EQ(navigator->screenCount(), 1u);
        const TabNavigator::Screen& screen = navigator->mScreens[0];
        EXPECT_EQ(narrow(screen.mTitle), row.mTitle);
        EXPECT_EQ(screen.mIconAtlas, row.mAtlas);
        EXPECT_EQ(screen.mIconRegion, row.mImage);
        EXPECT_EQ(screen.mTabStyle, row.mStyle);
        EXPECT_EQ(screen.mbEnabled, 1u);
        EXPECT_NE(screen.mpNode, nullptr);
    }
}

// The layout stands between the two nodes to show that page indices count pages and not children:
// B is the third child but has index 1.
TEST_F(TabNavigatorElements, OnlyNodeChildrenBecomePagesAndTheBarStartsOnTop)
{
    TabNavigator* navigator =
        openNavigator("", "<LayoutNode Name=\"A\"/><BoxLayout/><LayoutNode Name=\"B\" Title=\"Second\"/>");
    ASSERT_NE(navigator, nullptr);
    ASSERT_EQ(navigator->screenCount(), 2u) << "a layout is no page";
    EXPECT_EQ(navigator->mScreens[0].mId, hashFnv1a("A"));
    EXPECT_EQ(navigator->mScreens[1].mId, hashFnv1a("B"));
    EXPECT_EQ(navigator->mScreens[1].mpNode, mView.findNamedNode(hashFnv1a("B")));
    EXPECT_EQ(navigator->tabBarPosition(), TabNavigator::TOP);
    EXPECT_EQ(navigator->currentScreen(), 0);
    // Opening again destroys the first navigator, so the pointer is replaced before anything else
    // is checked.
    navigator = openNavigator("Position=\"LEFT\"", "<LayoutNode/>");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->tabBarPosition(), TabNavigator::LEFT);
}

TEST_F(TabNavigatorElements, TheSelectedIndexIsShownOnceBuiltAndSetByName)
{
    struct Row {
        const char* mIndex;
        int32_t mShown;
    };
    // With two pages the valid indices are 0 and 1. Both 2 and -1 fall outside and leave the first
    // page showing.
    const Row rows[] = {{"1", 1}, {"2", 0}, {"-1", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mIndex);
        // The navigator shows its first page as it is given one.
        TabNavigator* navigator =
            openNavigator(std::string("SelectedIndex=\"") + row.mIndex + "\"", "<LayoutNode/><LayoutNode/>");
        ASSERT_NE(navigator, nullptr);
        EXPECT_EQ(navigator->currentScreen(), row.mShown);
    }

    // Static so that the lambda can use it without a capture; a lambda with captures would not
    // convert to the plain function pointer that prepare is.
    static Counter* counter;
    TabNavigator* navigator = openNavigator("", "<LayoutNode/><LayoutNode/>", "", [](BaseElement& root) {
        auto* element = dynamic_cast<TabNavigatorElement*>(root.children().at(0));
        ASSERT_NE(element, nullptr);
        counter = new Counter;
        element->mScreenChanged.mpAction = counter;
    });
    ASSERT_NE(navigator, nullptr);
    // Taken after the build, so that a run of the action during the build can't pass for the one
    // expected from the setter.
    const int built = counter->mBuilt;
    EXPECT_TRUE(setByName("Nav", "SetSelectedIndex", "1"));
    EXPECT_EQ(navigator->currentScreen(), 1);
    EXPECT_GT(counter->mBuilt, built) << "the screen-changed event runs the action";
    // The answer tells whether the text could be read as a number, not whether a page changed:
    // "one" is refused, while "5" is accepted and leaves page 1 showing.
    EXPECT_FALSE(setByName("Nav", "SetSelectedIndex", "one"));
    EXPECT_TRUE(setByName("Nav", "SetSelectedIndex", "5"));
    EXPECT_EQ(navigator->currentScreen(), 1) << "an index outside the pages shows nothing new";
}

TEST_F(TabNavigatorElements, ANamedTabBarOfTheViewIsLent)
{
    // The bar follows the navigator in the markup, so it can't be looked up while the navigator's
    // own tag is handled; the connection has to wait for the rest of the view.
    TabNavigator* navigator = openNavigator("TabBar=\"Bar\"", "<LayoutNode Title=\"One\"/><LayoutNode/>",
                                            "<TabBar Name=\"Bar\"/>");
    ASSERT_NE(navigator, nullptr);
    auto* bar = dynamic_cast<TabBar*>(mView.findNamedNode(hashFnv1a("Bar")));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(navigator->tabBar(), bar) << "a bar declared later still connects";
    EXPECT_EQ(bar->tabCount(), 2u);

    // Two ways for the lookup to fail: the name belongs to a node that is no tab bar, or no node
    // has the name.
    for (const char* other : {"<Label Name=\"Bar\"/>", "<LayoutNode Name=\"Elsewhere\"/>"}) {
        SCOPED_TRACE(other);
        navigator = openNavigator("TabBar=\"Bar\"", "<LayoutNode/>", other);
        ASSERT_NE(navigator, nullptr);
        // A navigator straight from its constructor shows which flag value stands for its own bar,
        // so the test doesn't spell that value out.
        const TabNavigator fresh;
        EXPECT_NE(navigator->tabBar(), nullptr);
        EXPECT_EQ(navigator->mbSuppliedBar, fresh.mbSuppliedBar) << "the own bar stays";
    }
}

TEST_F(TabNavigatorElements, TheViewFindsTheNodeOfTheLaterOfTwoNames)
{
    open("<LayoutNode Name=\"Twin\"/><Image Name=\"Twin\"/><LayoutNode Name=\"Other\"/>");
    C::LayoutNode* twin = mView.findNamedNode(hashFnv1a("Twin"));
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(dynamic_cast<Image*>(twin), nullptr) << "the later one wins";
    EXPECT_EQ(mView.findNamedNode(hashFnv1a("Nobody")), nullptr);
    // One lookup takes the hash and the other the text; for a name used once both must reach the
    // same node.
    EXPECT_EQ(mView.findNamedNode(hashFnv1a("Other")), mView.findInstanceNode("Other"));
}

// Takes a style through its whole life: read into the table, refused as a duplicate, applied to a
// navigator, removed by key and read again.
TEST_F(TabNavigatorElements, StyleRecordsReadTwoStates)
{
    Theme theme{0x56};
    // The disabled state starts from the base values and adds its own. State 0 has padding 2 and
    // top 3; state 1 keeps those and gains "Grey" and left 7; state 2 stays at its defaults.
    auto style = Kiv::UI::Testing::makeStyle("Tabs", {{"Padding", "2"}, {"PaddingTop", "3"}});
    Kiv::UI::Testing::addStyleState(*style, "DISABLED", {{"TabBarStyle", "Grey"}, {"PaddingLeft", "7"}});
    const auto reader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("TabNavigator"));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader(&theme, style.get()));
    // Same key but no setters, so it would wipe the values checked below if the reader let it
    // replace the first.
    auto twin = Kiv::UI::Testing::makeStyle("Tabs", {});
    EXPECT_FALSE(reader(&theme, twin.get())) << "the first style of a key stays";
    StyleTable* table = TabNavigator::styles().findTable(theme.getId());
    ASSERT_NE(table, nullptr);
    TabNavigator navigator;
    StyleTable::apply(*table, navigator, hashFnv1a("Tabs"));
    ASSERT_NE(navigator.mpStyle, nullptr);
    style.reset(); // the records hold copies
    const TabNavigatorStyleStates& states = TabNavigator::Styles::of(navigator.mpStyle)->mData;
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states.mStates[i].mTabBarStyle, i == 1 ? "Grey" : "");
        EXPECT_EQ(states.mStates[i].mPaddingLeft, i == 1 ? 7u : 0u);
        EXPECT_EQ(states.mStates[i].mPadding, i < 2 ? 2u : 0u) << "two states are read";
        EXPECT_EQ(states.mStates[i].mPaddingTop, i < 2 ? 3u : 0u);
    }
    // Comes after the last look at states, which refers to the record that is removed here. The
    // remover takes the key as text, while apply() takes its hash.
    UIMLTypeRegistry::get().styleRemoverForTag(hashFnv1a("TabNavigator"))(&theme, "Tabs");
    EXPECT_TRUE(reader(&theme, twin.get())) << "removing frees the key";
}

// An external page, whose view is read from a file of its own.
class TabNavigatorExternalPages : public TabNavigatorElements {
protected:
    // The file system has to be up and mounted before the page is stored, and the compiled page
    // lies in the mounted folder before a test can ask the document manager for it.
    void SetUp() override
    {
        TabNavigatorElements::SetUp();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("pages", mDir.path().c_str(), false));
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml("<ContentPage Title=\"Inbox\"/>", bytes, error)) << error;
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), "pages://Mail.xaml", bytes));
        UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // The view goes before the manager whose document it was built from. The base TearDown()
        // closes once more and then finds nothing open.
        close();
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
        TabNavigatorElements::TearDown();
    }

    // Destroyed with the fixture, after TearDown(), so the folder is still there while the file
    // system that mounts it is shut down.
    Kiv::Testing::TempDir mDir;
};

// Both the tag and the root of the page it loads carry a title; the tab must show the one from the
// loaded page.
TEST_F(TabNavigatorExternalPages, AnExternalPageTakesItsViewsTitle)
{
    TabNavigator* navigator = openNavigator("", "<External Source=\"pages://Mail\" Title=\"Ignored\"/>");
    ASSERT_NE(navigator, nullptr);
    ASSERT_EQ(navigator->screenCount(), 1u);
    EXPECT_EQ(narrow(navigator->mScreens[0].mTitle), "Inbox");
}

} // namespace TabNavigatorElementTest
