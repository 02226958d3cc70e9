/*
 * Runs the document manager against text markup stored on disk under a mounted scheme, and checks
 * name handling, caching, view registration, the application document and integer resources. The
 * fixture gives each test a new file system and manager, and destroys the manager before the file
 * system it reads through. Files are placed with put(), which stores them where the URL's hashed
 * name leads, so a file written under its plain name is not found. Several tests change a stored
 * file and ask again, which tells a cached document from one that was read anew.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiv::UI::DocumentView;
using Kiv::UI::UIMLDocumentManager;

// Records the calls instead of rebuilding anything. The forgotten pointers are kept for comparison
// only: the documents behind them are on their way out, so they must not be followed later.
class CountingView : public DocumentView {
public:
    void reload() override { ++mReloads; }
    void forgetDocument(const Kiv::UI::UIMLDocument* document) override { mForgotten.push_back(document); }
    int mReloads = 0;
    std::vector<const Kiv::UI::UIMLDocument*> mForgotten;
};

class DocumentManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("layouts", mDir.path().c_str(), false));
        ASSERT_TRUE(put("layouts://Foo.xaml", "<Page><Label/><Label/></Page>"));
        // Label is never closed, so this text is malformed and gives a test its parse failure.
        ASSERT_TRUE(put("layouts://Broken.xaml", "<Page><Label></Page>"));
        // Plain names are not where content is stored.
        ASSERT_TRUE(mDir.write("Plain.xaml", "<Page/>"));
        mpManager = UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }

    // Stores a file where the file system looks for the URL's content.
    bool put(const char* url, const std::string& text)
    {
        return Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), url, text);
    }

    Kiv::Testing::TempDir mDir;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(DocumentManager, DocumentsAreReadOnceByNormalisedName)
{
    // The request leaves out the extension while the stored name and its hash carry it, so both
    // spellings lead to one cache entry.
    const Kiv::UI::UIMLDocument* document = mpManager->getDocument("layouts://Foo");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->mName, "layouts://Foo.xaml");
    EXPECT_EQ(document->mNameHash, Kiv::Base::hashFnv1a("layouts://Foo.xaml"));
    EXPECT_EQ(document->mRootTag, "Page");
    // The root counts too: one Page and two Labels make 3.
    EXPECT_EQ(document->mElementCount, 3u);
    EXPECT_EQ(mpManager->getDocument("layouts://Foo.xaml"), document);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 1u);
    // Cached: a changed file is not read again until the document reloads.
    ASSERT_TRUE(put("layouts://Foo.xaml", "<Other/>"));
    EXPECT_EQ(mpManager->getDocument("layouts://Foo")->mRootTag, "Page");
}

TEST_F(DocumentManager, NamesThatGiveNoDocument)
{
    Kiv::Testing::LogCapture log;
    // The list mixes an empty name, a name with no file, one with no scheme, a file stored only
    // under its plain name, dot segments, an unmounted scheme and a disk path. Each must give null
    // and leave neither a cache entry nor a log message.
    for (const char* name : {"", "layouts://Missing", "Foo", "layouts://Plain", "layouts://../Foo",
                             "layouts://./Foo", "layouts://a/../Foo", "elsewhere://Foo", "/etc/passwd"}) {
        EXPECT_EQ(mpManager->getDocument(name), nullptr) << name;
    }
    EXPECT_EQ(mpManager->getDocument(nullptr), nullptr);
    EXPECT_EQ(mpManager->cachedDocumentCount(), 0u);
    EXPECT_EQ(log.count(), 0u);
    // A file that is no markup is logged and not kept.
    EXPECT_EQ(mpManager->getDocument("layouts://Broken"), nullptr);
    ASSERT_EQ(log.count(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The parser's own reason, which follows the name, is left open.
    EXPECT_EQ(log.messages()[0].text.rfind("[UIML] ERROR Failed to parse document layouts://Broken.xaml", 0), 0u);
    // Nothing but a comment is no document either.
    ASSERT_TRUE(put("layouts://Comment.xaml", "<?xml version=\"1.0\"?><!-- only this -->"));
    EXPECT_EQ(mpManager->getDocument("layouts://Comment"), nullptr);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_EQ(log.messages()[1].text, "[UIML] ERROR Failed to parse document layouts://Comment.xaml: no root element");
    EXPECT_EQ(mpManager->cachedDocumentCount(), 0u);
}

TEST_F(DocumentManager, ViewsRegisterUnderOneName)
{
    CountingView first;
    CountingView second;
    mpManager->registerView("layouts://Foo", &first);
    mpManager->registerView("layouts://Foo.xaml", &first);
    mpManager->registerView("layouts://Foo.xaml", &second);
    // Registering first under both spellings gives one entry, and the list keeps the order of
    // registration.
    EXPECT_EQ(mpManager->viewsOf("layouts://Foo"), (std::vector<DocumentView*>{&first, &second}));
    mpManager->registerView("layouts://Bar", &second);
    // A view belongs to one document at a time, so registering second for Bar took it off Foo's
    // list.
    EXPECT_EQ(mpManager->viewsOf("layouts://Foo"), (std::vector<DocumentView*>{&first}));
    EXPECT_EQ(mpManager->reloadDocument("layouts://Foo"), 1u);
    EXPECT_EQ(first.mReloads, 1);
    EXPECT_EQ(second.mReloads, 0);
    mpManager->registerView("", &second);
    EXPECT_TRUE(mpManager->viewsOf("layouts://Bar").empty()) << "an empty name unregisters only";
    // Documents that go are announced to the registered views.
    const Kiv::UI::UIMLDocument* foo = mpManager->getDocument("layouts://Foo");
    ASSERT_NE(foo, nullptr);
    // Cleared so that anything the reload above announced cannot mix with what dropDocuments()
    // reports.
    first.mForgotten.clear();
    mpManager->dropDocuments();
    EXPECT_EQ(first.mForgotten, (std::vector<const Kiv::UI::UIMLDocument*>{foo}));
    mpManager->unregisterView(&first);
    // A repeated or null unregister must do nothing, and registering a null view must not put a
    // null entry in the list.
    mpManager->unregisterView(&first);
    mpManager->unregisterView(nullptr);
    mpManager->registerView("layouts://Foo", nullptr);
    EXPECT_TRUE(mpManager->viewsOf("layouts://Foo").empty());
    EXPECT_EQ(mpManager->reloadDocument("layouts://Foo"), 0u);
}

TEST_F(DocumentManager, TheApplicationDocumentIsRead)
{
    mpManager->setApplicationDocument("Solvane", "layouts://Foo");
    ASSERT_NE(mpManager->applicationDocument(), nullptr);
    // Both calls give the same pointer, so the application document is an ordinary cache entry and
    // not a second copy.
    EXPECT_EQ(mpManager->applicationDocument(), mpManager->getDocument("layouts://Foo.xaml"));
    EXPECT_EQ(mpManager->applications(), 1u);
    // A reload of the document reads it again for the application too.
    ASSERT_TRUE(put("layouts://Foo.xaml", "<Application/>"));
    mpManager->reloadDocument("layouts://Foo");
    ASSERT_NE(mpManager->applicationDocument(), nullptr);
    EXPECT_EQ(mpManager->applicationDocument()->mRootTag, "Application");
    // A missing document clears the application document instead of leaving the old one in place.
    // The count still goes from 1 to 2, so it does not depend on the document being found.
    mpManager->setApplicationDocument(nullptr, "layouts://Missing");
    EXPECT_EQ(mpManager->applicationDocument(), nullptr);
    EXPECT_EQ(mpManager->applications(), 2u);
}

TEST_F(DocumentManager, IntegerResourcesAndMode)
{
    const uint32_t name = Kiv::Base::hashFnv1a("SafeAreaTop");
    UIMLDocumentManager::setIntegerResource(name, 20);
    // A second value for the same key replaces the first, so 24 is found and not 20.
    UIMLDocumentManager::setIntegerResource(name, 24);
    UIMLDocumentManager::setIntegerResource(0, 5);
    auto* value = dynamic_cast<Kiv::UI::IntValueElement*>(mpManager->findResource(name));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->mValue, 24);
    EXPECT_EQ(mpManager->findResource(0), nullptr);
    mpManager->setIdiom(3);
    EXPECT_EQ(UIMLDocumentManager::mode(), 3);
    // The mode lasts only as long as the manager: the 3 set above is gone and the default 2 is
    // answered again. TearDown() then calls destroy() once more, so destroy() has to accept that
    // there is no manager.
    UIMLDocumentManager::destroy();
    mpManager = nullptr;
    EXPECT_EQ(UIMLDocumentManager::mode(), 2);
    UIMLDocumentManager::setIntegerResource(name, 1); // no manager: nothing
}

} // namespace
