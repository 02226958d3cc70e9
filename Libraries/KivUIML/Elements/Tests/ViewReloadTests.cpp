#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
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

// Hands a value on to its current labels while its layout is about to be
// rebuilt: the bindings it pushes through still point into the old tree.
class PushingController : public ViewController {
public:
    // Per reload: whether a label of the old tree showed the pushed text.
    std::vector<bool> mGreeted;

protected:
    void onBeforeReload() override
    {
        const Kiv::Base::String greeting("before the rebuild");
        setValue("Greeting", &greeting, Kiv::RTTI::typeOf<Kiv::Base::String>());
        bool greeted = false;
        for (C::Node* child = getView() ? getView()->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
            if (const auto* label = dynamic_cast<const Label*>(child))
                greeted = greeted || label->getText() == Kiv::Base::WString("before the rebuild");
        }
        mGreeted.push_back(greeted);
    }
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

// A value pushed from the before-reload hook reaches the labels of the
// tree read before, which still lives (the sanitizer checks).
TEST_F(CompiledViews, AValuePushedBeforeTheReloadReachesTheOldTree)
{
    serve("build://UI/Greeting.xaml", "<Label><Label Text=\"{Binding Path=Greeting}\"/></Label>");
    PushingController view;
    view.setLayout("build://UI/Greeting");
    ASSERT_NE(view.document(), nullptr);
    serve("build://UI/Greeting.xaml", "<Label><Label Text=\"{Binding Path=Other}\"/></Label>");
    mpManager->setIdiom(0);
    mpManager->setIdiom(1);
    // The second time the tree read for the first rebuild is the old one,
    // and its label is bound to another name.
    EXPECT_EQ(view.mGreeted, (std::vector<bool>{true, false}));
}

} // namespace
