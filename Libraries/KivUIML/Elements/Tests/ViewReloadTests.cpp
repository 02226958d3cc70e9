#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutPage.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// Reads its current document's tree while its layout is about to be
// rebuilt, as a view that hands values on does.
class ReadingController : public ViewController {
public:
    std::vector<uint32_t> mSeenCounts;
    int mAfter = 0;

protected:
    void onBeforeReload() override
    {
        const UIMLDocument* current = document();
        mSeenCounts.push_back(current && current->mpRoot ? uint32_t(current->mpRoot->children().size()) : 99u);
    }
    void onAfterReload() override { ++mAfter; }
};

class CompiledViews : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerElementType<LabelElement>(Kiv::Base::hashFnv1a("Label"));
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve("build://UI/App.xaml", "<Label/>");
        serve("build://UI/Owner.xaml", "<Label><Label/><Label/></Label>");
        serve("build://UI/Page.xaml", "<Label/>");
        C::createPostedTaskList();
        mpManager = UIMLDocumentManager::create();
        mpManager->setApplicationDocument("Solvane", "build://UI/App.xaml");
    }
    void TearDown() override
    {
        C::destroyPostedTaskList();
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
        LayoutPoolTest::TearDown();
    }

    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(CompiledViews, TheOldTreeLivesWhileTheViewPreparesItsReload)
{
    ReadingController view;
    view.setLayout("build://UI/Owner");
    ASSERT_NE(view.document(), nullptr);
    ASSERT_NE(view.document()->mpRoot, nullptr);
    serve("build://UI/Owner.xaml", "<Label><Label/></Label>");
    mpManager->setIdiom(0);
    // The hook read the tree read before (two children), under ASan.
    EXPECT_EQ(view.mSeenCounts, (std::vector<uint32_t>{2u}));
    ASSERT_NE(view.document(), nullptr);
    EXPECT_EQ(view.document()->mpRoot->children().size(), 1u) << "rebuilt from the new file";
    EXPECT_EQ(view.mAfter, 1);
}

TEST_F(CompiledViews, APageInsideItsOwnerIsRebuiltByTheOwner)
{
    ReadingController owner;
    owner.setLayout("build://UI/Owner");
    auto page = std::make_unique<LayoutPage>(&owner, "build://UI/Page");
    ASSERT_NE(page->getView(), nullptr);
    ASSERT_EQ(mpManager->viewsOf("build://UI/Page").size(), 1u);
    mpManager->setIdiom(3);
    EXPECT_EQ(owner.mAfter, 1);
    // The owner's rebuild released the page's view (and its controller)
    // with the owner's content; the manager did not reach it afterwards.
    EXPECT_EQ(page->getView(), nullptr);
    EXPECT_TRUE(mpManager->viewsOf("build://UI/Page").empty());
    page.reset();
}

TEST_F(CompiledViews, AViewThatIsGoingIsNoLongerReloaded)
{
    auto* view = new ReadingController();
    view->setLayout("build://UI/Owner");
    ASSERT_EQ(mpManager->viewsOf("build://UI/Owner").size(), 1u);
    delete view;
    EXPECT_TRUE(mpManager->viewsOf("build://UI/Owner").empty());
    // A reload after the view has gone must not reach it (ASan).
    mpManager->setIdiom(1);
}

} // namespace
