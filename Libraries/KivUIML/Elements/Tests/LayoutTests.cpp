/*
 * Tests how a view controller takes a layout by name, and how reloads travel between the document
 * manager, the view and an embedded page. The fixture mounts a temporary directory with two small
 * documents and creates the posted task list and the manager. Setting a layout builds the content
 * at once; a page's reload instead posts a task for its owner, so those tests call runPostedTasks
 * to move time forward.
 */
#include "KivComposite/Events/Event.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/FindMember.h"
#include "KivUIML/Elements/LayoutPage.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

class CountingController : public ViewController {
public:
    int mBefore = 0;
    int mAfter = 0;

protected:
    void onBeforeReload() override { ++mBefore; }
    void onAfterReload() override { ++mAfter; }
};

class Layouts : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("layouts", mDir.path().c_str(), false));
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), "layouts://Owner.xaml",
                                                                "<Page><Label/></Page>"));
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), "layouts://Page.xaml", "<Grid/>"));
        C::createPostedTaskList();
        mpManager = UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // The task list goes before the manager and the file system, so no posted reload can
        // outlive what it would use.
        C::destroyPostedTaskList();
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
        LayoutPoolTest::TearDown();
    }

    Kiv::Testing::TempDir mDir;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(Layouts, SettingALayoutRegistersTheViewOnce)
{
    ViewController view;
    ASSERT_NE(view.getView(), nullptr) << "the view comes with the controller";
    view.setLayout("layouts://Owner");
    view.setLayout("layouts://Owner");
    EXPECT_EQ(mpManager->viewsOf("layouts://Owner.xaml").size(), 1u);
    // The view is registered once, but each call builds the content again: two calls, two
    // instantiations.
    EXPECT_EQ(view.instantiations(), 2u);
    ASSERT_NE(view.document(), nullptr);
    EXPECT_EQ(view.document()->mRootTag, "Page");
    view.setLayout("layouts://Owner.xaml");
    EXPECT_EQ(mpManager->cachedDocumentCount(), 1u) << "one document for both spellings";
    EXPECT_EQ(view.layoutPath(), "layouts://Owner.xaml");
    // The caller may pass the controller's own name.
    view.setLayout(view.layoutPath().c_str());
    EXPECT_EQ(view.layoutPath(), "layouts://Owner.xaml");
    EXPECT_EQ(mpManager->viewsOf("layouts://Owner").size(), 1u);
}

TEST_F(Layouts, EmptyAndMissingNames)
{
    ViewController view;
    view.setLayout("layouts://Owner");
    // The document names no element, yet the lookup answers a member. It gives the view something
    // to lose, so the count of 0 after the empty layout proves the clearing.
    ASSERT_NE(findMemberByHash(view.getView(), 7u), nullptr);
    view.setLayout("");
    EXPECT_TRUE(mpManager->viewsOf("layouts://Owner").empty());
    EXPECT_EQ(view.document(), nullptr);
    EXPECT_EQ(view.getView()->memberCount(), 0u) << "cleared";
    EXPECT_EQ(view.getView()->mpFirstChild, nullptr);
    view.setLayout(nullptr);
    EXPECT_EQ(view.layoutPath(), "");

    Kiv::Testing::LogCapture log;
    view.setLayout("layouts://Missing");
    EXPECT_EQ(view.document(), nullptr);
    EXPECT_EQ(view.getView()->mpFirstChild, nullptr);
    EXPECT_EQ(mpManager->viewsOf("layouts://Missing").size(), 1u) << "a later file still reaches it";
    EXPECT_EQ(log.count(), 0u);
    view.reload(); // no document: nothing
    // The four setLayout calls count one each, including those with the empty, null and missing
    // names; the reload without a document adds nothing.
    EXPECT_EQ(view.instantiations(), 4u);
}

TEST_F(Layouts, WithoutAManagerTheNameIsKeptAndLogged)
{
    ViewController view;
    view.setLayout("layouts://Owner");
    findMemberByHash(view.getView(), 7u);
    ASSERT_NE(view.document(), nullptr);
    // TearDown calls destroy again, so a second call with no manager left has to be harmless.
    UIMLDocumentManager::destroy();
    EXPECT_EQ(view.document(), nullptr) << "the manager's documents go with it";
    Kiv::Testing::LogCapture log;
    view.setLayout("layouts://Page");
    EXPECT_EQ(view.layoutPath(), "layouts://Page");
    EXPECT_EQ(view.getView()->memberCount(), 0u);
    EXPECT_EQ(view.document(), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].text, "[UIML] ERROR No document manager for the layout layouts://Page");
}

TEST_F(Layouts, ReloadSendsItsEventsAroundTheHooks)
{
    CountingController view;
    view.setLayout("layouts://Owner");
    std::vector<uint32_t> seen;
    struct Seen {
        static void record(uint64_t stored, C::Event& event, uint64_t)
        {
            // The handler is a plain function with a stored 64-bit word, so the vector's address
            // travels as an integer and is cast back here.
            reinterpret_cast<std::vector<uint32_t>*>(uintptr_t(stored))->push_back(event.mId);
        }
    };
    for (uint32_t id : {kEventViewWillChange, kEventViewChanged})
        view.getView()->addListener(id, C::EventHandler::function(&Seen::record, uint64_t(uintptr_t(&seen))));
    EXPECT_EQ(mpManager->reloadDocument("layouts://Owner"), 1u);
    EXPECT_EQ(seen, (std::vector<uint32_t>{kEventViewWillChange, kEventViewChanged}));
    EXPECT_EQ(view.mBefore, 1);
    EXPECT_EQ(view.mAfter, 1);
    // One instantiation comes from setLayout and one from the reload. The hooks above counted 1,
    // so the first setLayout does not run them.
    EXPECT_EQ(view.instantiations(), 2u);
}

TEST_F(Layouts, APageReloadsItsOwnerOnTheNextPass)
{
    CountingController owner;
    owner.setLayout("layouts://Owner");
    auto page = std::make_unique<LayoutPage>(&owner, "layouts://Page");
    ViewController* pageView = page->getView();
    ASSERT_NE(pageView, nullptr);
    EXPECT_EQ(pageView->getView()->mpParent, owner.getView());
    EXPECT_EQ(page->parent(), &owner);
    EXPECT_EQ(pageView->getView()->getLayoutFlags(), 0x1877);
    EXPECT_EQ(mpManager->viewsOf("layouts://Page").size(), 1u);

    // Another view's change is ignored.
    C::Event other(kEventViewChanged, &owner);
    pageView->getView()->sendEvent(other, false);
    EXPECT_FALSE(page->reloadPending());

    // Two reloads of the page's view in one pass: one owner reload, later.
    pageView->reload();
    pageView->reload();
    EXPECT_TRUE(page->reloadPending());
    // The owner's reload has to wait for the next pass: it releases the page's view, which would
    // otherwise be destroyed inside its own reload call.
    EXPECT_EQ(owner.mAfter, 0);
    C::runPostedTasks();
    EXPECT_EQ(owner.mAfter, 1);
    EXPECT_FALSE(page->reloadPending());
    // A second pass shows that the task was used up and does not repeat.
    C::runPostedTasks();
    EXPECT_EQ(owner.mAfter, 1);
    // The owner's reload released the page's view with the owner's content.
    EXPECT_EQ(page->getView(), nullptr);
    EXPECT_TRUE(mpManager->viewsOf("layouts://Page").empty());
    // The page outlives its view here, so its destructor must cope with a view that is already
    // gone.
    page.reset();
}

TEST_F(Layouts, APageDestroyedBeforeThePassReloadsNothing)
{
    CountingController owner;
    owner.setLayout("layouts://Owner");
    auto page = std::make_unique<LayoutPage>(&owner, "layouts://Page");
    ViewController* pageView = page->getView();
    pageView->reload();
    ASSERT_TRUE(page->reloadPending());
    // The page goes while its owner reload is still pending; the next pass must neither reach the
    // destroyed page nor reload the owner.
    page.reset();
    C::runPostedTasks();
    EXPECT_EQ(owner.mAfter, 0);
    // The view stays in the tree and reloads without reaching the page.
    ASSERT_EQ(owner.getView()->mpFirstChild, pageView->getView());
    pageView->reload();
    C::runPostedTasks();
    EXPECT_EQ(owner.mAfter, 0);
}

TEST_F(Layouts, PagesWithoutUrlOrOwner)
{
    ViewController owner;
    LayoutPage empty(&owner, nullptr);
    ASSERT_NE(empty.getView(), nullptr);
    // A null name gives a page with a usable but empty view: no path, no document and no children.
    EXPECT_EQ(empty.getView()->layoutPath(), "");
    EXPECT_EQ(empty.getView()->document(), nullptr);
    EXPECT_EQ(empty.getView()->getView()->mpFirstChild, nullptr);

    LayoutPage orphan(nullptr, "layouts://Page");
    ASSERT_NE(orphan.getView(), nullptr);
    // The same call sets reloadPending for a page with an owner; here there is nobody to reload,
    // so nothing may be posted.
    orphan.getView()->reload();
    EXPECT_FALSE(orphan.reloadPending()) << "no owner, no reload";
}

} // namespace
