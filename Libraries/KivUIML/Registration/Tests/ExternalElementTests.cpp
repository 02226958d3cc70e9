#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ExternalElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

class ExternalElements : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("pages", mDir.path().c_str(), false));
        put("pages://Card.xaml", "<ContentPage/>");
        put("pages://Other.xaml", "<ContentPage/>");
        C::createPostedTaskList();
        UIMLDocumentManager::create();
        mpHostItem = C::LayoutNodeItem::create(&mHost, 0, 0);
        ASSERT_NE(mpHostItem, nullptr);
    }
    void TearDown() override
    {
        C::LayoutPool::release(mpHostItem);
        mHost.setLayout(nullptr);
        while (mHost.mpFirstChild)
            C::deleteNode(mHost.mpFirstChild);
        UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        LayoutPoolTest::TearDown();
    }

    void put(const std::string& url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), url, bytes));
    }

    Kiv::Testing::TempDir mDir;
    // A layout-node parent and the node it placed.
    LayoutNodeElement mParent;
    C::LayoutNode mHost;
    C::LayoutNodeItem* mpHostItem = nullptr;
};

TEST_F(ExternalElements, TheEmbeddedViewShowsTheSourceAndIsReachedThroughItsItem)
{
    ExternalElement element;
    element.mSource = "pages://Card";
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mParent, mpHostItem);
    ASSERT_NE(item, nullptr);
    ViewController* embedded = element.getEmbeddedView(item);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(item->getNode(), embedded->getView());
    EXPECT_EQ(embedded->getView()->mpParent, &mHost);
    EXPECT_EQ(embedded->layoutPath(), "pages://Card");
    EXPECT_NE(embedded->document(), nullptr);
    EXPECT_EQ(element.getEmbeddedView(mpHostItem), nullptr) << "an item of another node embeds nothing";
}

// Set by name at run time, the source loads its document; a value that does
// not convert to a text answers false and leaves the view alone.
TEST_F(ExternalElements, SettingTheSourceLoadsThatDocument)
{
    ExternalElement element;
    element.mSource = "pages://Card";
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mParent, mpHostItem);
    ASSERT_NE(item, nullptr);
    ViewController* embedded = element.getEmbeddedView(item);
    ASSERT_NE(embedded, nullptr);

    const uint32_t key = Kiv::Base::hashFnv1a("SetSource");
    const Kiv::Base::String other("pages://Other");
    element.invokeSetter(nullptr, item, &key, &other, nullptr);
    EXPECT_EQ(embedded->layoutPath(), "pages://Other");
    EXPECT_NE(embedded->document(), nullptr);

    MemberSetter setter = findMemberSetter(element.getTypeInfo(), Kiv::Base::hashFnv1a("mSource"));
    ASSERT_NE(setter, nullptr);
    const int number = 7;
    EXPECT_TRUE(setter(&element, item, R::typeOf<int>(), &number, 0)) << "a number converts to a text";
    EXPECT_EQ(embedded->layoutPath(), "7");
    const float vector[4] = {1, 2, 3, 4};
    const R::ITypeInfo* vectorType = R::findDescriptorByName("Kiv::Math::Vector4");
    ASSERT_NE(vectorType, nullptr);
    EXPECT_FALSE(setter(&element, item, vectorType, vector, 0));
    EXPECT_EQ(embedded->layoutPath(), "7");
}

// A parent that refuses the embedded view: its line naming the parent's
// type, then the creation line; the view is gone (leak-checked).
TEST_F(ExternalElements, ARefusedViewIsDeletedWithTwoLines)
{
    Kiv::Testing::LogCapture log;
    BaseElement refusing;
    ExternalElement element;
    element.mSource = "pages://Card";
    EXPECT_EQ(element.createLayoutItem(nullptr, &refusing, nullptr), nullptr);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "[UIML] ERROR Failed to add ExternalViewElement to parent Kiv::UI::BaseElement");
    EXPECT_EQ(messages[0].file, "Libraries/KivUIML/Elements/ExternalElement");
    EXPECT_EQ(messages[0].line, 48);
    EXPECT_EQ(messages[1].text, "[UIML] ERROR Failed to creator LayoutItem object for Kiv::UI::ExternalElement");
    EXPECT_EQ(UIMLDocumentManager::get()->viewsOf("pages://Card").size(), 0u);
}

} // namespace
