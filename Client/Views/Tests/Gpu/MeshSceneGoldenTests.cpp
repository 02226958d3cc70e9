// A mesh view's scene from markup on the device: a page holding a dark
// backdrop and a mesh view with the shipped skinned hero (its mesh, the hero
// skeleton, the idle and run clips blended 1 : 3), the shipped pickup
// attached to the hero's right arm by a transform (moved down and halved), a
// directional and a warm omni light, with shadows, drawn by the view's own
// deferred pipeline. The files are the build's packed data; each mesh part
// gets its family's shipped material. After 30 frames at 60 fps the page is
// compared with its golden (Testing/Golden/kit/mesh-scene.png, 512 x 256)
// byte for byte whatever the number of rasteriser threads.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/HUD/MeshView.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/UrlText.h"
#include "Testing/ForwardProgram.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/ShippedClips.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr char kHeroMesh[] = "build://Meshes/Actor_HeroSkinned.mesh";
constexpr char kPickupMesh[] = "build://Meshes/Actor_Pickup.mesh";

// The backdrop fills the page; the view, 256 x 256, stands at its centre,
// cleared to {24, 28, 40, 255}.
constexpr const char kPage[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\">"
    "<Rect Tint=\"#281E1E\" Alpha=\"1.0\" SizePolicyH=\"EXPANDING\" SizePolicyV=\"EXPANDING\"/>"
    "<MeshView Name=\"View\" Width=\"256\" Height=\"256\" ClearColor=\"4280818712\" CameraPosition=\"0, 1.3, 3.6\" "
    "CameraTarget=\"0, 0.9, 0\" FOV=\"40\" Shadows=\"true\">"
    "<DirLight Direction=\"-0.3, -1, -0.5\" Intensity=\"1.1\"/>"
    "<OmniLight Position=\"0.8, 1.6, 2.2\" Color=\"255, 214, 170, 255\" Intensity=\"0.8\"/>"
    "<Mesh Name=\"Hero\" Source=\"build://Meshes/Actor_HeroSkinned.mesh\" Skeleton=\"build://Skeletons/Hero.skeleton\">"
    "<Anim Source=\"build://Animations/Hero_Idle.clip\" Weight=\"1\"/>"
    "<Anim Source=\"build://Animations/Hero_Run.clip\" Weight=\"3\"/>"
    "</Mesh>"
    "<Mesh Source=\"build://Meshes/Actor_Pickup.mesh\" AttachMesh=\"Hero\" BoneIndex=\"arm_right\">"
    "<Mesh.Transform><Translate Value=\"0, -0.6, 0\"/><Scale Value=\"0.5, 0.5, 0.5\"/></Mesh.Transform>"
    "</Mesh>"
    "</MeshView>"
    "</StackLayout></ContentPage>";

// A shipped material built as the shader list builds it.
struct ShippedMaterial {
    R::ShaderRecord mRecord;
    R::ShaderHandle mHandle;
};

class MeshSceneGoldenTest : public testing::Test, public Kiv::Testing::LitRoomScene {
protected:
    MeshSceneGoldenTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        C::registerUIEvents();
        ASSERT_TRUE(startOnScreen(mScreen));
        // The skeleton and the clips, under their hashed names, in the
        // scene's "build" files.
        for (const char* url : {"build://Skeletons/Hero.skeleton", "build://Animations/Hero_Idle.clip",
                                "build://Animations/Hero_Run.clip"}) {
            const std::string bytes = Kiv::Testing::packedDataFile(url);
            ASSERT_FALSE(bytes.empty()) << "the build's data holds " << url;
            Kiv::Base::String hashed;
            ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
            mpDevice->putFile(hashed.substr(hashed.find("://") + 3).c_str(),
                              std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        // The mesh engines' program libraries as the build packed them.
        for (const char* library : {"msStaticMesh", "msGBufferMesh", "msCasterMesh", "msSkinnedMesh",
                                    "msGBufferSkinnedMesh", "msCasterSkinnedMesh"}) {
            std::ifstream in(Kiv::Testing::buildPath("Data") + "/ms/" + library, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(bytes.empty()) << "the build's data holds " << library;
            mpDevice->putFile(std::string("ms/") + library, std::move(bytes));
        }
        if (!Kiv::Base::TaskSystem::exists()) {
            ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
            mbMadeTasks = true;
        }
        if (!Kiv::Base::isDispatchEnabled()) {
            ASSERT_TRUE(Kiv::Base::initDispatch(4, 1024, nullptr));
            mbMadeDispatch = true;
        }
        ASSERT_NE(R::createMeshRendering(&mArenas, nullptr), nullptr);
        mbMeshes = true;
        R::getMeshManager()->setLoader(&mMeshLoader);
        R::AnimationManager::create();
        R::AnimationManager::getInstance()->setLoader(&mClips);
        buildMaterial("build://Materials/Actor_HeroSkinned.material", mHero);
        buildMaterial("build://Materials/Actor_Prop.material", mProp);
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
        if (R::AnimationManager* animations = R::AnimationManager::getInstance()) {
            animations->clearLoader();
            R::AnimationManager::destroy();
        }
        if (mbMeshes) {
            R::getMeshManager()->detachLoader();
            R::destroyMeshRendering();
        }
        Kiv::Testing::freeShaderPrograms(mHero.mRecord);
        Kiv::Testing::freeShaderPrograms(mProp.mRecord);
        stopOnScreen();
        if (mbMadeDispatch)
            Kiv::Base::shutdownDispatch();
        if (mbMadeTasks)
            Kiv::Base::TaskSystem::destroy();
    }

    void buildMaterial(const char* url, ShippedMaterial& material)
    {
        const std::string payload = Kiv::Testing::decodedRecordPayload(Kiv::Testing::packedDataFile(url));
        ASSERT_FALSE(payload.empty()) << url;
        R::ParsedShader parsed;
        R::parseShaderData(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
                           R::shaderSectionId(R::getBackendKind()), url, parsed);
        R::buildShader(parsed, &material.mRecord);
        material.mHandle.mpRecord = &material.mRecord;
    }

    // The view's mesh loads, each decoded and uploaded as the loading chain
    // does, every part in its family's material.
    void finishMeshLoads()
    {
        R::MeshManager* meshes = R::getMeshManager();
        for (const Kiv::Testing::OnDemandMeshLoader::Load& load : mMeshLoader.mLoads) {
            const bool hero = load.mName == kHeroMesh;
            ASSERT_TRUE(hero || load.mName == kPickupMesh) << load.mName;
            const std::string payload =
                Kiv::Testing::decodedRecordPayload(Kiv::Testing::packedDataFile(hero ? kHeroMesh : kPickupMesh));
            ASSERT_FALSE(payload.empty()) << load.mName;
            R::MeshDecodeContext context;
            const char* reason = nullptr;
            ASSERT_TRUE(R::decodeMeshData(reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()),
                                          *meshes, context, &reason))
                << (reason ? reason : "");
            ASSERT_TRUE(R::uploadMeshBuffers(context));
            for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
                part->mpMaterial = hero ? &mHero.mHandle : &mProp.mHandle;
            load.mpEntry->mpData = context.mpData;
        }
        mMeshLoader.finishAll(*meshes);
    }

    C::ScreenNode mScreen;
    Kiv::Testing::OnDemandMeshLoader mMeshLoader;
    Kiv::Testing::ShippedClips mClips;
    ShippedMaterial mHero;
    ShippedMaterial mProp;
    bool mbMadeTasks = false;
    bool mbMadeDispatch = false;
    bool mbMeshes = false;
    U::UIMLDocument mDocument;
    U::ViewController mPage;
};

// The pixels of the rectangle that are not the colour.
uint32_t notColoured(const Kiv::Testing::RgbaImage& image, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
                     const uint8_t colour[3])
{
    uint32_t count = 0;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x) {
            const uint8_t* pixel = &image.rgba[(size_t(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(pixel[c]) - int(colour[c])) > 24) {
                    ++count;
                    break;
                }
        }
    return count;
}

} // namespace

TEST_F(MeshSceneGoldenTest, TheShippedHeroBlendedWithAnAttachedPickupUnderTwoLights)
{
    const std::string xml = kPage;
    U::UIMLTextDataLoader reader;
    mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(mDocument.mpRoot, nullptr);
    Kiv::Testing::LogCapture log;
    mPage.instantiate(&mDocument);
    auto* page = mPage.getView();
    ASSERT_NE(page, nullptr);
    page->setSize(float(kWidth), float(kHeight));
    // A content page is placed by its centre.
    page->setPosition({float(kWidth) / 2.0f, float(kHeight) / 2.0f});
    page->attachTo(&mScreen, true);
    auto* view = dynamic_cast<S::MeshView*>(page->existingMember(Kiv::Base::hashFnv1a("View")));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->meshes().size(), 2u);
    ASSERT_EQ(view->lights().size(), 2u);
    const S::MeshViewMesh* hero = view->meshes()[0].get();
    const S::MeshViewMesh* pickup = view->meshes()[1].get();
    EXPECT_TRUE(hero->isActive());
    ASSERT_EQ(hero->mAnimations.size(), 2u);
    EXPECT_EQ(pickup->mpParent, hero);
    ASSERT_NE(hero->mpSkeleton, nullptr) << "the hero skeleton loaded";
    EXPECT_NE(pickup->mBone, S::kMeshViewNoBone) << "the pickup follows a bone";
    ASSERT_EQ(mMeshLoader.mLoads.size(), 2u);
    finishMeshLoads();
    ASSERT_NE(hero->mBinding.loadedData(), nullptr);

    for (int i = 0; i < 30; ++i)
        drawScreenFrame(mScreen);
    EXPECT_GT(view->renderedFrames(), 0u);
    const Kiv::Testing::RgbaImage image = mHarness.presented();
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    // The hero stands out from the view's cleared background.
    const uint8_t clear[3] = {24, 28, 40};
    EXPECT_GE(notColoured(image, 128, 0, 256, 256, clear), 2000u);
    // Where no mesh covers the view (its top corners) the lights add
    // nothing and the composite hands back the clear colour itself.
    for (const uint32_t x : {130u, 380u}) {
        const uint8_t* pixel = &image.rgba[(size_t(4) * image.width + x) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(pixel[c]), int(clear[c]), 1) << "pixel (" << x << ", 4) channel " << c;
    }
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/mesh-scene", exact), "");
}
