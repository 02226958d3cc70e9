/*
 * Exercises compiled documents served from a memory device that counts opens, or from pack files,
 * and in one test a text document from a plain file on disk. The open counts show when the manager
 * reads a file again and when it answers from its cache, while views that write to a shared log
 * show which of them were reloaded and how often. A reload of everything does nothing until an
 * application document is set, so the tests that expect one set it first. Views are locals that
 * the manager knows by pointer, so each test unregisters them before they go out of scope.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Text/FontManager.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "MarkupTestTypes.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::UI::DocumentView;
using Kiv::UI::UIMLDocument;
using Kiv::UI::UIMLDocumentManager;

// A compile failure is reported with the compiler's message but does not stop the test. The fatal
// ASSERT macros work only in functions that return void, and this one returns the bytes.
std::string compiled(const std::string& xml)
{
    std::string out, error;
    EXPECT_TRUE(Kiv::Testing::compileUiml(xml, out, error)) << error;
    return out;
}

// A view with a scene-graph node of its own; each reload is logged.
class NodeView : public DocumentView {
public:
    // The log is shared by the views of one test and not owned, so it has to outlive them.
    NodeView(std::vector<std::string>* log, const char* name) : mpLog(log), mName(name) {}
    void reload() override { mpLog->push_back(mName); }
    void forgetDocument(const UIMLDocument*) override {}
    // The node lets the manager see which views lie inside others, and so which of them need a
    // reload of their own.
    const Kiv::Composite::Node* viewNode() const override { return &mNode; }

    Kiv::Composite::Node mNode;
    std::vector<std::string>* mpLog;
    std::string mName;
};

// Counts living instances through the caller's integer, which shows when the manager deletes a
// resource it was given. The integer has to outlive the instances, since the destructor writes to
// it.
class CountedResource : public Kiv::UI::BaseElement {
public:
    explicit CountedResource(int* live) : mpLive(live) { ++*mpLive; }
    ~CountedResource() override { --*mpLive; }
    int* mpLive;
};

class CompiledDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tags must be registered before a document is built, because an unregistered root tag
        // gives an empty entry.
        MarkupTest::registerTestTypes();
        Kiv::VFS::createFileSystem(false);
        // The raw pointer is kept to serve files and read open counts while the file system is up.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve("build://UI/App.xaml", compiled("<TestPlain Count=\"1\"/>"));
        serve("build://UI/SaveIcon.xaml", compiled("<TestPlain Count=\"2\"><TestPlain/></TestPlain>"));
        serve("build://UI/Menu.xaml", compiled("<TestPlain Count=\"3\"/>"));
        mpManager = UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }

    // Serving the same URL again replaces its bytes, which is how a test changes a file under a
    // running manager.
    void serve(const char* url, const std::string& bytes)
    {
        const std::string path = storedPath(url);
        mpDevice->putFile(path, bytes);
    }
    // The device stores files under the hashed path without its scheme. The URL is hashed first,
    // then everything up to and including the three characters of :// is cut off. Both serve() and
    // reads() go through here, so they name the same file. A URL that cannot be hashed gives an
    // empty path.
    static std::string storedPath(const char* url)
    {
        Kiv::Base::String hashed;
        if (!Kiv::VFS::hashedPath(url, hashed))
            return {};
        return hashed.substr(hashed.find("://") + 3);
    }
    uint32_t reads(const char* url) const { return mpDevice->openCount(storedPath(url)); }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(CompiledDocuments, NamesAreNormalisedIntoOneEntry)
{
    struct Case {
        const char* name;
        const char* normalised;
    };
    // In the longer names, a dot among the last five characters counts as an extension. The ending
    // .Long is exactly five characters and is kept, while .Longer is seven and gets .xaml added.
    // The empty name stays empty.
    const Case cases[] = {
        {"", ""},
        {"build://UI/SaveIcon", "build://UI/SaveIcon.xaml"},
        {"build://UI/SaveIcon.xaml", "build://UI/SaveIcon.xaml"},
        {"abcd", "abcd.xaml"},
        {"a.b", "a.b.xaml"}, // shorter than five: always
        {"build://UI/Icon.png", "build://UI/Icon.png"},
        {"build://UI/Icon.jp", "build://UI/Icon.jp"},
        {"build://UI/Name.Long", "build://UI/Name.Long"},
        {"build://UI/Name.Longer", "build://UI/Name.Longer.xaml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIMLDocumentManager::normaliseName(c.name), c.normalised) << c.name;

    EXPECT_EQ(mpManager->getDocument(""), nullptr);
    EXPECT_EQ(mpDevice->totalOpenCount(), 0u) << "an empty name touches no file";
    const UIMLDocument* first = mpManager->getDocument("build://UI/SaveIcon");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mpRoot, nullptr);
    EXPECT_EQ(first->mElementCount, 2u);
    EXPECT_EQ(mpManager->getDocument("build://UI/SaveIcon.xaml"), first);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 1u);
    EXPECT_EQ(reads("build://UI/SaveIcon.xaml"), 1u) << "two calls read once";
}

TEST_F(CompiledDocuments, MissingAndUnreadableFiles)
{
    Kiv::Testing::LogCapture log;
    // A missing file leaves no entry and no message, unlike the damaged file below, which leaves
    // both.
    EXPECT_EQ(mpManager->getDocument("build://UI/Missing"), nullptr);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 0u);
    EXPECT_EQ(log.count(), 0u);

    std::string cut = compiled("<TestPlain Count=\"2\"><TestPlain/></TestPlain>");
    // Dropping the last three bytes leaves a file that opens but cannot be read to its end.
    cut.resize(cut.size() - 3);
    serve("build://UI/Cut.xaml", cut);
    // Null does not mean that nothing is cached: the entry exists but has no content, and
    // getDocument() hides it.
    EXPECT_EQ(mpManager->getDocument("build://UI/Cut"), nullptr);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 1u) << "kept, empty";
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(mpManager->getDocument("build://UI/Cut"), nullptr);
    EXPECT_EQ(reads("build://UI/Cut.xaml"), 2u) << "an empty entry is read again";
    // Mended on disk: the next request builds it.
    serve("build://UI/Cut.xaml", compiled("<TestPlain/>"));
    const UIMLDocument* mended = mpManager->getDocument("build://UI/Cut");
    ASSERT_NE(mended, nullptr);
    EXPECT_NE(mended->mpRoot, nullptr);
    // The mended document fills the entry that was already there, so the count stays at 1.
    EXPECT_EQ(mpManager->cachedDocumentCount(), 1u);
    // So does an empty file.
    serve("build://UI/Empty.xaml", "");
    EXPECT_EQ(mpManager->getDocument("build://UI/Empty"), nullptr);
    EXPECT_EQ(mpManager->getDocument("build://UI/Empty"), nullptr);
    EXPECT_EQ(reads("build://UI/Empty.xaml"), 2u);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 2u);
    // An unregistered root tag gives an empty entry, silently.
    serve("build://UI/Odd.xaml", compiled("<NoSuchTag/>"));
    EXPECT_EQ(mpManager->getDocument("build://UI/Odd"), nullptr);
    EXPECT_EQ(log.count(), 2u);
}

TEST_F(CompiledDocuments, IdiomChangesRebuildOuterViewsOnce)
{
    EXPECT_EQ(UIMLDocumentManager::mode(), 2);
    std::vector<std::string> log;
    NodeView outer(&log, "outer"), inner(&log, "inner"), other(&log, "other");
    // The inner node hangs below the outer one, while the other view stands alone although it is
    // registered for the same document as the inner view.
    outer.mNode.addChild(&inner.mNode, true);
    mpManager->registerView("build://UI/SaveIcon", &outer);
    mpManager->registerView("build://UI/Menu", &inner);
    mpManager->registerView("build://UI/Menu", &other);
    mpManager->setApplicationDocument("Solvane", "build://UI/App.xaml");
    // Requested so that Menu has been read once and takes part in the reload. SaveIcon is only
    // named by a view and never requested.
    mpManager->getDocument("build://UI/Menu");
    ASSERT_EQ(reads("build://UI/App.xaml"), 1u);

    mpManager->setIdiom(2); // unchanged
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(reads("build://UI/App.xaml"), 1u);
    mpManager->setIdiom(3);
    EXPECT_EQ(UIMLDocumentManager::mode(), 3);
    // The order in which separate views reload is not part of the check, so a sorted copy is
    // compared.
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"other", "outer"})) << "the nested view goes with its outer view";
    EXPECT_EQ(reads("build://UI/App.xaml"), 2u);
    EXPECT_EQ(reads("build://UI/Menu.xaml"), 2u) << "every read document is read again";
    EXPECT_EQ(reads("build://UI/SaveIcon.xaml"), 0u) << "a view's name alone reads nothing";

    // Unregistering a view that never registered changes nothing.
    NodeView stranger(&log, "stranger");
    mpManager->unregisterView(&stranger);
    log.clear();
    // An explicit reload needs no change of idiom. Two entries again mean that the inner view was
    // left to its outer view and the stranger was not added.
    mpManager->reloadAll();
    EXPECT_EQ(log.size(), 2u);
    // The nodes are parted and the views unregistered while all of them still exist. The manager
    // lives on until TearDown() and would otherwise keep pointers to dead locals.
    outer.mNode.removeFromParent(false);
    mpManager->unregisterView(&outer);
    mpManager->unregisterView(&inner);
    mpManager->unregisterView(&other);
}

TEST_F(CompiledDocuments, NothingReloadsBeforeTheApplicationDocument)
{
    std::vector<std::string> log;
    NodeView view(&log, "view");
    mpManager->registerView("build://UI/Menu", &view);
    mpManager->getDocument("build://UI/Menu");
    // None of these three calls may touch the view or read Menu again; its single read comes from
    // getDocument() above.
    mpManager->reloadAll();
    mpManager->setIdiom(0);
    mpManager->setTheme(7);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(reads("build://UI/Menu.xaml"), 1u);
    mpManager->unregisterView(&view);
}

TEST_F(CompiledDocuments, ASecondGlobalResourceDestroysTheFirst)
{
    int live = 0;
    const uint32_t key = Kiv::Base::hashFnv1a("Margin");
    // The manager takes ownership of what it is given. The live count goes to 1, then to 2 with
    // the second resource, and back to 1 when that one takes over the key.
    mpManager->setGlobalResource(key, new CountedResource(&live));
    auto* second = new CountedResource(&live);
    mpManager->setGlobalResource(key, second);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(Kiv::UI::findGlobalResource(key), second);
    // Ownership passes even when nothing is stored: the object made here is deleted within the
    // call, so the count does not stay at 2.
    mpManager->setGlobalResource(0, new CountedResource(&live));
    EXPECT_EQ(live, 1) << "key 0 keeps nothing";
    // The remaining resource goes with the manager, and a lookup without a manager answers null.
    UIMLDocumentManager::destroy();
    mpManager = nullptr;
    EXPECT_EQ(live, 0);
    EXPECT_EQ(Kiv::UI::findGlobalResource(key), nullptr);
}

TEST_F(CompiledDocuments, ALanguageChangeReloadsOnTheNextUpdate)
{
    // The hook needs the scene graph's font manager: a manager made while
    // the scene graph runs.
    UIMLDocumentManager::destroy();
    Kiv::Composite::initialize(nullptr);
    mpManager = UIMLDocumentManager::create();
    std::vector<std::string> log;
    NodeView view(&log, "view");
    mpManager->setApplicationDocument("Solvane", "build://UI/App");
    mpManager->registerView("build://UI/App", &view);
    // Triggers the hook as a language switch would. The hook only queues the reload, so the log
    // stays empty until update() runs the queue.
    Kiv::Composite::reloadFonts();
    EXPECT_TRUE(log.empty()) << "not inside the language switch";
    Kiv::Composite::update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"view"}));
    // One read came from setApplicationDocument() and the second from the queued reload.
    EXPECT_EQ(reads("build://UI/App.xaml"), 2u);
    Kiv::Composite::update(0.016f);
    EXPECT_EQ(log.size(), 1u) << "once";
    // A reload queued before destroy finds no manager; after destroy the
    // hook is gone.
    Kiv::Composite::reloadFonts();
    mpManager->unregisterView(&view);
    UIMLDocumentManager::destroy();
    mpManager = nullptr;
    Kiv::Composite::update(0.016f);
    Kiv::Composite::reloadFonts();
    // Zero shows two things: update() took the old reload off the queue, and the later
    // reloadFonts() put no new one on it.
    EXPECT_EQ(Kiv::Composite::getPostedTaskCount(), 0u);
    Kiv::Composite::shutdown();
    EXPECT_EQ(log.size(), 1u);
}

// As the game ships them: compiled documents in pack files.
TEST(PackedDocuments, AreReadFromThePackAndClosed)
{
    // There is no fixture here, so the test creates the file system before the manager and
    // destroys them in the opposite order itself.
    MarkupTest::registerTestTypes();
    Kiv::Testing::TempDir dir;
    Kiv::Testing::PackWriter writer;
    ASSERT_TRUE(writer.addFile("build://UI/App.xaml", compiled("<TestPlain Count=\"4\"><TestPlain/></TestPlain>")));
    ASSERT_TRUE(writer.writePacks(dir.path()));
    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::VFS::mount("build", dir.path().c_str(), true));
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    manager->setApplicationDocument("Solvane", "build://UI/App");
    const UIMLDocument* document = manager->applicationDocument();
    ASSERT_NE(document, nullptr);
    auto* root = dynamic_cast<MarkupTest::TestPlainElement*>(document->mpRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mCount, 4);
    EXPECT_EQ(root->children().size(), 1u);
    EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
    UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace

namespace {

// A document read from a plain file stays a plain-file document: a reload
// of every document reads the file again with the text reader.
TEST_F(CompiledDocuments, APlainFileDocumentIsReloadedFromItsFile)
{
    Kiv::Testing::TempDir folder;
    ASSERT_TRUE(folder.write("Panel.xaml", "<TestPlain Count=\"5\"><TestPlain/></TestPlain>"));
    const std::string path = folder.file("Panel.xaml");
    const uint32_t key = Kiv::Base::hashFnv1a(path.c_str());
    // The key is the hash of the path as written. That path already ends in .xaml, so
    // getDocument() does not change it and finds this same entry further down.
    const UIMLDocument* entry = mpManager->loadDocument(path.c_str(), key, true);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->mbFromPlainFile);
    auto* root = dynamic_cast<MarkupTest::TestPlainElement*>(entry->mpRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mCount, 5);
    EXPECT_EQ(entry->mElementCount, 2u);
    EXPECT_EQ(mpDevice->totalOpenCount(), 0u) << "no virtual file was read";

    // Without an application document the idiom change below would reload nothing, and the count
    // would stay at 5.
    mpManager->setApplicationDocument("Solvane", "build://UI/App.xaml");
    ASSERT_TRUE(folder.write("Panel.xaml", "<TestPlain Count=\"6\"/>"));
    mpManager->setIdiom(3);
    // The document and its root are fetched again because the reload builds new content; the root
    // taken before it must not be used any more.
    entry = mpManager->getDocument(path.c_str());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->mbFromPlainFile);
    root = dynamic_cast<MarkupTest::TestPlainElement*>(entry->mpRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mCount, 6) << "the reload read the changed file";
    EXPECT_EQ(reads(path.c_str()), 0u);
}

} // namespace
