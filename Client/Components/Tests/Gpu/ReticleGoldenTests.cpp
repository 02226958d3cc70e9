// The circle reticle drawn on the device as the game makes it: a hero whose
// first ability aims a circle of radius 3.3 gets its indicators from the
// client's set-up; the indicator's reticle binds the shipped reticle mesh,
// skeleton and size clip (R_35) from the data this build packed, and the
// indicator's phase-4 update keeps it 0.6 above the hero. The reticle's own
// mesh component, posed by its own clip, goes through the skinned engine,
// and the hero's body (the heroes' static stand-in mesh where the hero
// stands) through the static one, both in the forward pass into a 256 x 256
// target, seen from the front and a little above with the hero's feet at
// the picture's centre, and the picture is compared
// with its golden (Testing/Golden/meshes/reticle-circle.png, written instead
// with KIV_WRITE_GOLDENS), byte for byte in the runs that fix the
// rasteriser's thread count.
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Common/Actions/AbilitySlots.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ForwardProgram.h"
#include "Testing/ImageGolden.h"
#include "Testing/LogCapture.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/ShippedClips.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace R = Kiv::Rasterizer;
using namespace Kiv::Gameplay;
using Kiv::Testing::RgbaImage;

constexpr uint32_t kSize = 256;
constexpr char kMesh[] = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.mesh";
constexpr char kClip[] = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.R_35_T_35.anim";
constexpr char kMaterial[] = "build://Materials/Actor_HeroSkinned.material";
// The hero's body: the heroes' stand-in mesh, static, in its own material.
constexpr char kBodyMesh[] = "build://Meshes/Actor_Hero.mesh";
constexpr char kBodyMaterial[] = "build://Materials/Actor_Hero.material";
constexpr float kClear[3] = {0.1f, 0.1f, 0.15f};
const Kiv::Math::Vector3 kHeroAt{1.0f, 0.0f, 2.0f};

// A hero whose first slot aims a circle of radius 3.3.
std::vector<Kiv::Testing::TestActor> heroes()
{
    Kiv::Testing::TestAbility ring("Ring", "primary");
    ring.aimIndicatorShape = Kiv::Solvane::kAimIndicatorCircle;
    ring.aimIndicatorRadius = 3.3f;
    Kiv::Testing::TestActor hero;
    hero.name = "ReticleHero";
    hero.abilities = {ring};
    return {hero};
}

class ReticleGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Testing::mountShippedData());
        if (!Kiv::Base::isDispatchEnabled()) {
            ASSERT_TRUE(Kiv::Base::initDispatch(4, 1024, nullptr));
        }
        ASSERT_EQ(R::initRenderThread(&mArenas), 1);
        R::initFrontEnd(0);
        mbFrontEnd = true;
        ASSERT_NE(R::createMeshRendering(&mArenas, nullptr), nullptr);
        mbMeshes = true;
        R::getMeshManager()->setLoader(&mLoader);
        R::AnimationManager::create();
        R::AnimationManager::getInstance()->setLoader(&mClips);
        buildMaterial(kMaterial, mRecord, mMaterial);
        buildMaterial(kBodyMaterial, mBodyRecord, mBodyMaterial);
        mpScene = std::make_unique<Kiv::Testing::ActorScene>(
            heroes(), Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost});
        ASSERT_TRUE(mpScene->loaded());
    }
    void TearDown() override
    {
        if (mpHero)
            freeComponentNow(mpHero);
        ActorHelpers::clearLocalPlayers();
        mpScene.reset();
        if (R::AnimationManager* animations = R::AnimationManager::getInstance()) {
            animations->clearLoader();
            R::AnimationManager::destroy();
        }
        if (mbMeshes) {
            R::getMeshManager()->detachLoader();
            R::destroyMeshRendering();
        }
        Kiv::Testing::freeShaderPrograms(mRecord);
        Kiv::Testing::freeShaderPrograms(mBodyRecord);
        if (mbFrontEnd) {
            R::shutdownFrontEnd();
            R::shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::Testing::unmountShippedData();
    }

    // A shipped material (the reticle's part names the skinned heroes'),
    // built as the shader list builds it.
    static void buildMaterial(const char* url, R::ShaderRecord& record, R::ShaderHandle& handle)
    {
        const std::string payload = Kiv::Testing::shippedRecordPayload(url);
        ASSERT_FALSE(payload.empty()) << url;
        R::ParsedShader parsed;
        R::parseShaderData(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
                           R::shaderSectionId(R::getBackendKind()), url, parsed);
        R::buildShader(parsed, &record);
        handle.mpRecord = &record;
    }

    // Finishes the next mesh load as the loading chain does: the shipped
    // record decoded and uploaded, every part in the material.
    void finishMeshLoad(const char* url, R::ShaderHandle& material)
    {
        R::MeshManager* meshes = R::getMeshManager();
        const size_t index = mLoader.mNextToFinish;
        ASSERT_EQ(mLoader.mLoads.size(), index + 1);
        EXPECT_EQ(mLoader.mLoads[index].mName, url);
        const std::string payload = Kiv::Testing::shippedRecordPayload(url);
        ASSERT_FALSE(payload.empty()) << url;
        R::MeshDecodeContext context;
        const char* reason = nullptr;
        ASSERT_TRUE(R::decodeMeshData(reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()),
                                      *meshes, context, &reason))
            << (reason ? reason : "");
        ASSERT_TRUE(R::uploadMeshBuffers(context));
        for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
            part->mpMaterial = &material;
        mLoader.mLoads[index].mpEntry->mpData = context.mpData;
        mLoader.finishAll(*meshes);
    }

    // The mesh seen from the front, tilted 30 degrees down, orthographic
    // over 10 x 10 units centred on the hero's feet.
    RgbaImage draw(CMesh& reticle, CMesh& body)
    {
        R::TargetDescription description = {};
        description.mWidth = kSize;
        description.mHeight = kSize;
        description.mColorCount = 1;
        description.mColorFormats[0] = 1;
        description.mbHasDepth = 1;
        description.mDepthFormat = 21;
        R::PassTarget target(0, 0, uint16_t(kSize), uint16_t(kSize));
        target.mpTarget = R::getPooledRenderTarget(description);
        // Row vectors: the view moves the hero's feet to the origin, then
        // turns about x.
        const float c = std::cos(0.5236f), s = std::sin(0.5236f);
        const float rotation[9] = {1, 0, 0, 0, c, s, 0, -s, c}; // rows
        R::RenderCamera camera;
        float* view = camera.mView;
        std::memset(view, 0, sizeof(camera.mView));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                view[r * 4 + k] = rotation[r * 3 + k];
        const float at[3] = {kHeroAt.x, kHeroAt.y, kHeroAt.z};
        for (int k = 0; k < 3; ++k)
            view[12 + k] = -(at[0] * rotation[k] + at[1] * rotation[3 + k] + at[2] * rotation[6 + k]);
        view[15] = 1.0f;
        float* inverse = camera.mInverseView;
        std::memset(inverse, 0, sizeof(camera.mInverseView));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                inverse[r * 4 + k] = rotation[k * 3 + r];
        for (int k = 0; k < 3; ++k)
            inverse[12 + k] = at[k];
        inverse[15] = 1.0f;
        const float half = 5.0f;
        const float depth = 10.0f;
        const float projection[16] = {1.0f / half, 0, 0, 0, 0, 1.0f / half, 0, 0, 0, 0, -0.5f / depth, 0, 0, 0, 0, 1};
        std::memcpy(camera.mProjection, projection, sizeof(projection));
        R::GeometryItem* items[2] = {&reticle, &body};
        return mHarness.drawForward("reticle", items, 2, target, camera, kClear);
    }

    Kiv::Testing::RenderHarness mHarness{kSize, kSize};
    R::FrameArenas mArenas;
    Kiv::Testing::ShippedClips mClips;
    Kiv::Testing::OnDemandMeshLoader mLoader;
    R::ShaderRecord mRecord;
    R::ShaderHandle mMaterial;
    R::ShaderRecord mBodyRecord;
    R::ShaderHandle mBodyMaterial;
    std::unique_ptr<Kiv::Testing::ActorScene> mpScene;
    CActor* mpHero = nullptr;
    bool mbFrontEnd = false;
    bool mbMeshes = false;
};

// The pixels that are not the clear colour, and the rows they span.
struct Coverage {
    uint32_t mCount = 0;
    int32_t mTop = -1;
    int32_t mBottom = -1;
};
Coverage covered(const RgbaImage& image)
{
    Coverage coverage;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const size_t i = (size_t(y) * image.width + x) * 4;
            bool clear = true;
            for (int c = 0; c < 3; ++c)
                clear = clear && std::abs(int(image.rgba[i + size_t(c)]) - int(std::lround(kClear[c] * 255.0f))) <= 2;
            if (clear)
                continue;
            ++coverage.mCount;
            coverage.mTop = coverage.mTop < 0 ? int32_t(y) : coverage.mTop;
            coverage.mBottom = int32_t(y);
        }
    }
    return coverage;
}

} // namespace

TEST_F(ReticleGoldenTest, TheCircleReticleLiesOnItsClipsRadiusAboveTheHero)
{
    Kiv::Testing::LogCapture log;
    mpHero = mpScene->spawnStandard("ReticleHero", kHeroAt);
    ASSERT_NE(mpHero, nullptr);
    Kiv::Solvane::setUpAbilityIndicators(mpHero);
    CAbility* ability = findChild<CAbilitySet>(mpHero)->findOwnAbility(Kiv::Solvane::abilitySlotHash(0));
    ASSERT_NE(ability, nullptr);
    auto* indicator = findChild<Kiv::Solvane::CAimIndicator>(ability);
    ASSERT_NE(indicator, nullptr);
    Kiv::Solvane::CReticleIndicator* reticle = indicator->reticle();
    ASSERT_NE(reticle, nullptr);
    CMesh* mesh = reticle->mesh();
    CAnimation* animation = reticle->animation();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(reticle->hasClip()) << "the size clip did not load";
    ASSERT_NE(animation->mpClip, nullptr);
    EXPECT_GT(animation->mpClip->mDuration, 0.0f) << kClip << " did not load";
    ASSERT_NE(animation->mpSkeleton, nullptr) << "the reticle's skeleton did not load";
    EXPECT_EQ(mesh->getGeometryInstance()->mpPose, &animation->mList) << "the clip poses the reticle's mesh";
    finishMeshLoad(kMesh, mMaterial);
    ASSERT_NE(mesh->getMeshBinding()->loadedData(), nullptr);
    // The hero's body where the hero stands.
    auto* body = componentAs<CMesh>(createComponent(mpHero, CMesh::sTypeIndex));
    ASSERT_NE(body, nullptr);
    body->setMesh(kBodyMesh);
    const float standing[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, kHeroAt.x, kHeroAt.y, kHeroAt.z, 1};
    body->setTransform(standing);
    finishMeshLoad(kBodyMesh, mBodyMaterial);
    ASSERT_NE(body->getMeshBinding()->loadedData(), nullptr);

    // The set-up shows the reticle (its creator hides it); shown here, and
    // a quarter second of the world places it and plays its clip.
    EXPECT_TRUE(indicator->setVisible(1));
    for (int frame = 0; frame < 15; ++frame) {
        mpScene->advance(1.0f / 60.0f);
        runWorldFrame();
    }
    const float* placed = mesh->getWorldTransform();
    EXPECT_FLOAT_EQ(placed[12], kHeroAt.x);
    EXPECT_FLOAT_EQ(placed[13], kHeroAt.y + 0.6f);
    EXPECT_FLOAT_EQ(placed[14], kHeroAt.z);

    const RgbaImage image = draw(*mesh, *body);
    ASSERT_EQ(image.rgba.size(), size_t(kSize) * kSize * 4);
    // The disc, 7 units across on 10, seen at 30 degrees: a flat ellipse
    // whose centre lies 0.6 x cos 30 units (about 13 pixels) above the
    // picture's centre.
    const Coverage coverage = covered(image);
    EXPECT_GT(coverage.mCount, kSize * kSize / 10) << "the reticle is not visible";
    const float centre = 0.5f * float(coverage.mTop + coverage.mBottom);
    EXPECT_NEAR(centre, 128.0f - 0.6f * 0.866f * 25.6f, 4.0f) << "rows " << coverage.mTop << " to "
                                                               << coverage.mBottom;
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "meshes/reticle-circle", exact), "");
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.file << ": " << message.text;
}
