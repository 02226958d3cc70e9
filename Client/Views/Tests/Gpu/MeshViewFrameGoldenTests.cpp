// The mesh view element's frame on the device: a page from markup holding a
// dark backdrop and an empty mesh view cleared to a teal colour, drawn
// through the round mask sprite of the packed menu atlas and tinted warm,
// against its golden (Testing/Golden/kit/mesh-view-frame.png, 512 x 256)
// byte for byte whatever the number of rasteriser threads. The view holds
// no mesh, so only its clear colour shows, inside the mask's disc.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/HUD/MeshView.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivVFS/UrlText.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr const char* kMenuAtlas = "build://MenuImages.atlas";

// The backdrop fills the page; the view, 192 x 192, stands at its centre.
// Clear colour {32, 96, 128, 255}, tint {255, 224, 192, 255}.
constexpr const char kPage[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\">"
    "<Rect Tint=\"#281E1E\" Alpha=\"1.0\" SizePolicyH=\"EXPANDING\" SizePolicyV=\"EXPANDING\"/>"
    "<MeshView Name=\"View\" Width=\"192\" Height=\"192\" ClearColor=\"4286603296\" Tint=\"4290830591\" "
    "Mask=\"build://MenuImages.atlas:MeshViewMask\"/>"
    "</StackLayout></ContentPage>";

class MeshViewFrameGoldenTest : public testing::Test, public Kiv::Testing::LitRoomScene {
protected:
    MeshViewFrameGoldenTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        C::registerUIEvents();
        ASSERT_TRUE(startOnScreen(mScreen));
        // The packed menu atlas, under its hashed name as the build's data
        // holds it, answered to the texture requests.
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(kMenuAtlas, hashed));
        const std::string atlas = Kiv::Testing::packedDataFile(kMenuAtlas);
        ASSERT_FALSE(atlas.empty()) << "the build's data holds " << kMenuAtlas;
        mLoader.mFiles[hashed.c_str()] = atlas;
        if (!Kiv::Base::TaskSystem::exists()) {
            ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
            mbMadeTasks = true;
        }
        Kiv::Rasterizer::ResourceManager::getInstance()->setLoader(&mLoader);
        C::LayoutPool::create();
        C::createPostedTaskList();
        U::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        ASSERT_NE(U::UIMLDocumentManager::create(), nullptr);
    }
    void TearDown() override
    {
        if (mPage.getView())
            mPage.getView()->removeFromParent(false);
        mPage.instantiate(nullptr);
        U::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        C::LayoutPool::destroy();
        if (Kiv::Rasterizer::ResourceManager* textures = Kiv::Rasterizer::ResourceManager::getInstance())
            textures->setLoader(nullptr);
        stopOnScreen();
        if (mbMadeTasks)
            Kiv::Base::TaskSystem::destroy();
    }

    C::ScreenNode mScreen;
    Kiv::Testing::TextureFileLoader mLoader;
    bool mbMadeTasks = false;
    U::UIMLDocument mDocument;
    U::ViewController mPage;
};

} // namespace

TEST_F(MeshViewFrameGoldenTest, AnEmptyViewClearedDrawnThroughTheMaskAndTinted)
{
    const std::string xml = kPage;
    U::UIMLTextDataLoader reader;
    mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(mDocument.mpRoot, nullptr);
    mPage.instantiate(&mDocument);
    auto* page = mPage.getView();
    ASSERT_NE(page, nullptr);
    page->setSize(float(kWidth), float(kHeight));
    // A content page is placed by its centre.
    page->setPosition({float(kWidth) / 2.0f, float(kHeight) / 2.0f});
    page->attachTo(&mScreen, true);
    auto* view = dynamic_cast<S::MeshView*>(page->existingMember(Kiv::Base::hashFnv1a("View")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->maskAtlas(), kMenuAtlas);
    EXPECT_EQ(view->maskImage(), "MeshViewMask");

    Kiv::Testing::LogCapture log;
    for (int i = 0; i < 4; ++i)
        drawScreenFrame(mScreen);
    EXPECT_TRUE(view->isMasked()) << "the mask's texture is ready";
    const Kiv::Testing::RgbaImage image = mHarness.presented();
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/mesh-view-frame", exact), "");
}
