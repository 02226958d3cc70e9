// The game world view as the client's own start-up makes it: a host world
// started the way the program starts its own, on the shipped data, under a
// running composite root on the recording back end. The world's start makes
// the view; the session's first mode presents its level, which puts the
// view at the bottom of the root and gives it its play camera; every frame
// then records the level through the view's pipeline.
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Common/Actions/MatchActions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivGameplay/Client/Rendering/SceneQuery.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/ImageAsset.h"
#include "Testing/CompositeFrame.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;

// What the frames asked of the view's scene: calls and the sources the
// opaque queries answered.
struct SceneSeen {
    uint32_t mFrames = 0;
    uint32_t mQueries = 0;
    uint32_t mOpaqueSources = 0;
    const R::RenderCamera* mpCamera = nullptr;
};
SceneSeen gSeen;
G::SceneQuery gViewQuery = nullptr;

uint32_t countingQuery(R::GeometryItem** out, uint32_t capacity, uint32_t passKind, void* context, uint32_t flags,
                       void* userData)
{
    const uint32_t count = gViewQuery ? gViewQuery(out, capacity, passKind, context, flags, userData) : 0;
    ++gSeen.mQueries;
    if (passKind == G::kScenePassOpaque || passKind == G::kScenePassOpaqueAndEffects)
        gSeen.mOpaqueSources += count;
    return count;
}

// The view's settings of the frame: its own query, counted.
void watchFrame(G::ViewRenderSettings& settings)
{
    ++gSeen.mFrames;
    gViewQuery = settings.mpSceneQuery;
    settings.mpSceneQuery = &countingQuery;
}

class WorldViewStartup : public testing::Test {
protected:
    void SetUp() override
    {
        gSeen = {};
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        R::createLightManager();
        C::setScreenSize(512, 256);
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        ASSERT_TRUE(mpWorld->ready());
        mpNavigation = G::NavigationManager::create();
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(mpSession, nullptr);
    }
    void TearDown() override
    {
        if (mpSession)
            mpSession->destroy(0);
        mpWorld.reset();
        if (mpNavigation)
            G::NavigationManager::destroy();
        R::destroyLightManager();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
        C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
    }

    G::CLevel* createMode(const char* mode)
    {
        Kiv::Solvane::ActionGameModeCreate(Kiv::Base::hashFnv1a(mode), 1).execute(false);
        return mpSession->getLevel();
    }
    // One client frame of the scene graph: the root's update, the layout
    // and the recording.
    void frame()
    {
        C::Root* root = C::getRoot();
        ASSERT_NE(root, nullptr);
        root->update(1.0f / 60.0f);
        root->runLayoutPass(1.0f / 60.0f);
        mFrame.recordScreen(*root);
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    G::NavigationManager* mpNavigation = nullptr;
    G::CGameSession* mpSession = nullptr;
};

} // namespace

TEST_F(WorldViewStartup, ThePresentedLevelIsRecordedThroughTheViewEveryFrame)
{
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    C::Root* root = C::getRoot();
    ASSERT_NE(root, nullptr);
    // Off the screen until a level is presented.
    EXPECT_EQ(view->mpParent, nullptr);
    EXPECT_EQ(C::findNodeByName("game-view"), nullptr);
    ASSERT_NE(view->pipeline(), nullptr);
    EXPECT_EQ(view->pipeline()->kind(), G::RenderPipeline::kKindForward);
    view->setPreRenderCallback(&watchFrame);

    frame();
    EXPECT_EQ(gSeen.mFrames, 0u);

    G::CLevel* level = createMode("*GameMode_Rogue_Sewers*");
    ASSERT_NE(level, nullptr);
    G::CLevelRep* rep = G::findChild<G::CLevelRep>(level);
    ASSERT_NE(rep, nullptr);
    G::CCamera* camera = G::findChild<G::CCamera>(rep);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(view->mCamera.resolve(), camera);
    // Under everything else the root shows, found by its name.
    EXPECT_EQ(root->mpFirstChild, view);
    EXPECT_EQ(C::findNodeByName("game-view"), view);
    // The level dressed the view: its vignette shows.
    EXPECT_TRUE(rep->viewDressing().mbApplied);
    ASSERT_NE(view->vignette(), nullptr);
    EXPECT_TRUE(view->vignette()->C::Node::hasFlag(C::kNodeVisible));

    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(gSeen.mFrames, 3u);
    EXPECT_GT(gSeen.mQueries, 0u);
    EXPECT_GT(gSeen.mOpaqueSources, 0u) << "the level's meshes are in the view's scene";
    EXPECT_TRUE(view->worldNode().areResourcesReady());
    EXPECT_EQ(view->worldNode().getTargetSize(), (C::TargetSize{512, 256}));
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2.0f);
}

// The game's frame of a presented level, through the view's forward
// pipeline: the settings the game gives it ask for no ambient occlusion, no
// reflections and no grading, so the frame is the environment colour and
// one scene pass; the environment colour task runs with the frame and sets
// the world's shader colour.
TEST_F(WorldViewStartup, EachFrameOfThePresentedLevelSetsTheEnvironmentColour)
{
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(createMode("*GameMode_Rogue_Sewers*"), nullptr);
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    float* colour = params->floatPointer("Environment.Color", 0);
    ASSERT_NE(colour, nullptr);
    for (int i = 0; i < 3; ++i)
        colour[i] = 0.0f;
    frame();
    frame();
    ASSERT_NE(view->pipeline(), nullptr);
    EXPECT_EQ(view->pipeline()->kind(), G::RenderPipeline::kKindForward);
    const G::ViewRenderSettings& settings = view->renderSettings();
    EXPECT_EQ(settings.mSsao, 0);
    EXPECT_EQ(settings.mReflectiveMeshes, 0);
    EXPECT_EQ(settings.mpColourGradingTarget, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(colour[i], float(settings.mEnvironmentColour[i]) / 255.0f) << i;
    EXPECT_FLOAT_EQ(colour[0], 144.0f / 255.0f);
}

namespace {

// The whole client as the program starts it (the offline host, frames run
// inline), with the renderer's texture loading over the build's packed data.
class WorldViewInTheGame : public Kiv::Solvane::Testing::GameInTheTest {};

// What the texture path logged: the texture manager, its load chain and
// reader, and the references the images hold.
bool fromTheTexturePath(const Kiv::Testing::LoggedMessage& message)
{
    for (const char* part : {"FrontEnd/Texture", "Textures/PixelFormats", "Image/TextureRef", "KivUI/"})
        if (message.file.find(part) != std::string::npos)
            return true;
    return message.text.find("FogVignette") != std::string::npos;
}

} // namespace

// The level the local session starts in dresses the view with the shipped
// vignette, which the game loads and shows over the whole world. The
// in-game screen holds the view from the first frame, before any level is
// made, and the view's own vignette (hidden) is the same picture: what
// counts is the level's presentation, its camera and its vignette shown.
TEST_F(WorldViewInTheGame, ThePresentedLevelsVignetteLoadsFromTheShippedData)
{
    Kiv::Testing::LogCapture log;
    Kiv::Solvane::SolvaneClientMain* game = startSuspended();
    ASSERT_NE(game, nullptr);

    const Kiv::UI::ImageAsset* picture = nullptr;
    G::GameWorldView* view = nullptr;
    bool shown = false;
    for (int frame = 0; frame < 120; ++frame) {
        game->runFrame();
        view = G::ClientWorld::gameWorldView();
        picture = view && view->vignette() ? view->vignette()->assetInForce() : nullptr;
        shown = view && view->vignette() && view->vignette()->C::Node::hasFlag(C::kNodeVisible);
        if (G::CCamera::first() && shown && picture && picture->hasContent())
            break;
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(C::findNodeByName("game-view"), view);
    ASSERT_NE(G::CCamera::first(), nullptr) << "no level is presented";
    ASSERT_NE(view->mCamera.resolve(), nullptr) << "the view has no play camera";
    EXPECT_TRUE(shown) << "the level did not show its vignette";
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->hasContent()) << "the vignette's texture did not arrive";
    // The shipped picture, whole: its region is the texture.
    const R::Texture* texture = picture->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->mWidth, 128u);
    EXPECT_EQ(texture->mHeight, 128u);
    EXPECT_EQ(picture->naturalWidth(), 128u);
    EXPECT_EQ(picture->naturalHeight(), 128u);
    // Over the whole view.
    game->runFrame();
    EXPECT_GT(view->mWidth, 0.0f);
    EXPECT_EQ(view->vignette()->mWidth, view->mWidth);
    EXPECT_EQ(view->vignette()->mHeight, view->mHeight);
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level >= Kiv::Base::kLogWarning) {
            EXPECT_FALSE(fromTheTexturePath(message)) << message.file << ": " << message.text;
        }
    }
}
