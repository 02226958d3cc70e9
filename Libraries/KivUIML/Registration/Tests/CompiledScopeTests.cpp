// Compiled documents over the built-in tags, as the game ships them (packs
// read through the document manager): the names a document resolves while
// it is read, its own resource scope, and attached attributes.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/ThemeElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::hashFnv1a;

// A compile error marks the test as failed without ending it, so the caller still gets whatever
// bytes there are.
std::string compiled(const std::string& xml)
{
    std::string bytes, error;
    EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    return bytes;
}

// The value of the alias of the key anywhere below the element (children,
// and the owned resources of a resource container); "(none)" without one.
std::string aliasValue(const BaseElement* element, const char* key)
{
    // Accepting null lets callers pass a document root or a container's mResources without
    // checking it first.
    if (!element)
        return "(none)";
    // The search is depth first and the first match wins: the element itself, then a container's
    // mResources, then the children in order.
    if (const auto* alias = dynamic_cast<const AliasElement*>(element); alias && alias->mKey == key)
        return alias->mValue;
    if (const auto* container = dynamic_cast<const ResourceContainerElement*>(element)) {
        if (std::string found = aliasValue(container->mResources, key); found != "(none)")
            return found;
    }
    for (const BaseElement* child : element->children()) {
        if (std::string found = aliasValue(child, key); found != "(none)")
            return found;
    }
    return "(none)";
}

// Gives the text of an attribute kept under the hash of its name, exactly as the markup wrote it,
// so a {Resource ...} reference shows unresolved. "(none)" covers an element that is no layout
// item, a name that is not kept, and a kept value that is no AttributeReference.
std::string attributeText(const BaseElement* element, const char* name)
{
    const auto* item = dynamic_cast<const LayoutItemElement*>(element);
    const auto* reference = item ? dynamic_cast<const AttributeReference*>(item->findAttribute(hashFnv1a(name))) : nullptr;
    return reference ? reference->mValue.text() : std::string("(none)");
}

class CompiledScopes : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }
    void TearDown() override
    {
        // The manager goes before the file system it reads from. Both calls also run when nothing
        // is left to destroy, since the looping tests already make them at the end of each round
        // and one test never calls open.
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }

    // Packs the documents, mounts them and reads the application document
    // through a new manager.
    UIMLDocumentManager* open(const std::string& application, const std::string& page)
    {
        Kiv::Testing::PackWriter writer;
        // An empty application text leaves App.xaml out of the pack, which is how a case runs
        // without an application document.
        if (!application.empty()) {
            EXPECT_TRUE(writer.addFile("build://UI/App.xaml", compiled(application)));
        }
        EXPECT_TRUE(writer.addFile("build://UI/Page.xaml", compiled(page)));
        EXPECT_TRUE(writer.writePacks(mDir.path()));
        // The packs are on disk by now; mounting comes after writing so that the mount finds them.
        Kiv::VFS::createFileSystem(false);
        EXPECT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), true));
        // Nothing has been read from the packs at this point. A test that wants an application
        // document names it through setApplicationDocument.
        return UIMLDocumentManager::create();
    }

    // One directory serves every open call of a test, so a looping test destroys the file system
    // of one case before the next case writes its packs there.
    Kiv::Testing::TempDir mDir;
};

// A markup value of a plain member is resolved while the document is read:
// the document's own resources first, then the application document's,
// then the manager's global resources.
TEST_F(CompiledScopes, NamesResolveInTheDocumentThenTheApplicationThenTheGlobals)
{
    // Mine refers to Title in the same resources, so it can resolve to "app" only if the entries
    // already read are visible while their container is still being read.
    const std::string application = "<Application><Application.Resources><Alias Key=\"Title\" Value=\"app\"/>"
                                    "<Alias Key=\"Mine\" Value=\"{Resource Title}\"/>"
                                    "</Application.Resources></Application>";
    // Has resources but no Title, so a lookup has to pass through it to the globals.
    const std::string bareApplication = "<Application><Application.Resources><Alias Key=\"Other\" Value=\"x\"/>"
                                        "</Application.Resources></Application>";
    struct Case {
        const char* what;
        std::string application;
        std::string page;
        // Whether a global Title with the value "global" is set. It is set in every case but the
        // last, so a nearer hit also shows that the nearer scope wins over the globals.
        bool global;
        // The expected value of the alias Copy, whose markup is {Resource Title} in each page.
        const char* copy;
    };
    const Case cases[] = {
        {"own resources first", application,
         "<Resource><Alias Key=\"Title\" Value=\"own\"/><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>",
         true, "own"},
        {"a page's resources member is its scope", application,
         "<ContentPage><ContentPage.Resources><Alias Key=\"Title\" Value=\"page\"/><Resource><Alias Key=\"Copy\" "
         "Value=\"{Resource Title}\"/></Resource></ContentPage.Resources></ContentPage>",
         true, "page"},
        {"then the application's", application, "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>",
         true, "app"},
        {"a resources child is no scope", bareApplication,
         "<LayoutNode><Resource><Alias Key=\"Title\" Value=\"child\"/></Resource>"
         "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource></LayoutNode>",
         true, "global"},
        {"then the globals", bareApplication, "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>",
         true, "global"},
        {"without an application document", "", "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>",
         true, "global"},
        {"found nowhere: the text stays", bareApplication,
         "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>", false, "{Resource Title}"},
    };
    for (const Case& c : cases) {
        UIMLDocumentManager* manager = open(c.application, c.page);
        // The global has to be in place before getDocument, because the reference is resolved
        // during the read and stored as plain text. The manager takes the alias; it is not freed
        // here.
        if (c.global) {
            auto* alias = new AliasElement();
            alias->mKey = "Title";
            alias->mValue = "global";
            manager->setGlobalResource(hashFnv1a("Title"), alias);
        }
        // Called even when the pack holds no App.xaml. The page must then still resolve against
        // the globals.
        manager->setApplicationDocument("Solvane", "build://UI/App.xaml");
        if (!c.application.empty()) {
            ASSERT_NE(manager->applicationDocument(), nullptr) << c.what;
            // The alias Mine exists in the full application document but not in the bare one.
            if (c.application == application) {
                EXPECT_EQ(aliasValue(manager->applicationDocument()->mpRoot, "Mine"), "app") << c.what;
            }
        }
        // The page is asked for without its extension, although it was packed as Page.xaml.
        const UIMLDocument* page = manager->getDocument("build://UI/Page");
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(aliasValue(page->mpRoot, "Copy"), c.copy) << c.what;
        // Each round starts from a new manager, so no cached document or global resource of one
        // case can answer for the next.
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }
}

// The scope is looked up with the theme index: a section under the theme's
// key comes before the plain entries.
TEST_F(CompiledScopes, TheFallbackScopeIsLookedUpForTheTheme)
{
    // Stands for the resources of an application document. It lives outside the loop because each
    // reader searches it through a plain pointer.
    ResourceElement application;
    auto* section = new ThemeElement();
    auto* themed = new AliasElement();
    themed->mKey = "Title";
    themed->mValue = "themed";
    section->addChild(themed);
    // 500 is the theme index the section answers to, the same number the loop gives to
    // mThemeIndex.
    ASSERT_TRUE(application.addResource(0, 500, section));
    auto* plain = new AliasElement();
    plain->mKey = "Title";
    plain->mValue = "plain";
    application.addChild(plain);
    const std::string bytes = compiled("<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>");
    // The same bytes are read three times. 500 finds the section and gives "themed"; 0 and 501
    // have no section of their own and fall back to "plain".
    for (uint32_t theme : {500u, 0u, 501u}) {
        UIMLBinaryDataLoader reader;
        // Scope and theme index have to be set before read, which is where the reference is
        // resolved.
        reader.mpFallbackScope = &application;
        reader.mThemeIndex = theme;
        std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(aliasValue(root.get(), "Copy"), theme == 500 ? "themed" : "plain") << theme;
    }
}

// Resources elements that reading drops stop being the scope at once; the
// names read after them look elsewhere (freed memory would be read, under
// the sanitizer, otherwise).
TEST_F(CompiledScopes, ADroppedScopeIsNoLongerSearched)
{
    struct Case {
        const char* what;
        const char* xml;
        const char* copy;
    };
    // A global Title exists in every case, so a dropped scope shows as "global" where "lost" would
    // mean it was still searched. In the first case the replacing record has to answer with
    // "second", and in the last a scope opened after a dropped one has to work as usual.
    const Case cases[] = {
        {"a second resources record replaces the first",
         "<Application><Application.Resources><Alias Key=\"Title\" Value=\"first\"/></Application.Resources>"
         "<Application.Resources><Alias Key=\"Title\" Value=\"second\"/></Application.Resources>"
         "<Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource></Application>",
         "second"},
        {"inside an unregistered element",
         "<LayoutNode><Unknown><Application><Application.Resources><Alias Key=\"Title\" Value=\"lost\"/>"
         "</Application.Resources></Application></Unknown><Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/>"
         "</Resource></LayoutNode>",
         "global"},
        {"the content of a record of no member",
         "<LayoutNode><LayoutNode.Missing><Resource><Alias Key=\"Title\" Value=\"lost\"/></Resource>"
         "</LayoutNode.Missing><Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource></LayoutNode>",
         "global"},
        {"a later resources record is the scope then",
         "<LayoutNode><LayoutNode.Missing><Resource/></LayoutNode.Missing><Application><Application.Resources>"
         "<Alias Key=\"Title\" Value=\"later\"/><Resource><Alias Key=\"Copy\" Value=\"{Resource Title}\"/></Resource>"
         "</Application.Resources></Application></LayoutNode>",
         "later"},
    };
    for (const Case& c : cases) {
        // There is no application document here, so a name the page itself does not resolve goes
        // straight to the globals.
        UIMLDocumentManager* manager = open("", c.xml);
        auto* alias = new AliasElement();
        alias->mKey = "Title";
        alias->mValue = "global";
        manager->setGlobalResource(hashFnv1a("Title"), alias);
        const UIMLDocument* page = manager->getDocument("build://UI/Page");
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(aliasValue(page->mpRoot, "Copy"), c.copy) << c.what;
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }
}

// An attribute that names no member is kept on a layout item under its full
// name; on any other element it is dropped.
TEST_F(CompiledScopes, LayoutItemsKeepAttachedAttributes)
{
    UIMLDocumentManager* manager =
        open("", "<BoxLayout Grid.Row=\"2\" Dock=\"{Resource Side}\"><Label Grid.Column=\"1\" Text=\"a\">Caption</Label>"
                 "<Resource Grid.Row=\"9\"/></BoxLayout>");
    const UIMLDocument* page = manager->getDocument("build://UI/Page");
    ASSERT_NE(page, nullptr);
    const BaseElement* root = page->mpRoot;
    ASSERT_NE(dynamic_cast<const LayoutItemElement*>(root), nullptr);
    EXPECT_EQ(attributeText(root, "Grid.Row"), "2");
    EXPECT_EQ(attributeText(root, "Dock"), "{Resource Side}") << "the reference keeps its markup value";
    EXPECT_EQ(attributeText(root, "Row"), "(none)") << "keyed by the full name";
    ASSERT_EQ(root->children().size(), 2u);
    const BaseElement* label = root->children()[0];
    EXPECT_EQ(attributeText(label, "Grid.Column"), "1");
    EXPECT_EQ(attributeText(label, "Text"), "(none)") << "a member is no attached attribute";
    // Grid.Column is the one kept key: Text names a member of the label, and the content Caption
    // adds no key.
    EXPECT_EQ(static_cast<const LayoutItemElement*>(label)->attributeKeys().size(), 1u);
    // The Resource element stays a child although its Grid.Row is dropped.
    EXPECT_EQ(dynamic_cast<const LayoutItemElement*>(root->children()[1]), nullptr);
}

} // namespace
