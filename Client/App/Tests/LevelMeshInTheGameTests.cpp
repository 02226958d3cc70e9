// A shipped level's own geometry as the game shows it: the whole client as
// the program starts it (the offline host on the build's packed data) goes
// on to the Sewers mode; the level's presentation places the level's mesh,
// which loads from the packed data with its three materials, lit by the
// level's sun, and the match's deferred frame draws each of its sub-meshes.
#include "Client/App/Tests/GameInTheTest.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

constexpr char kSewersMesh[] = "build://Meshes/Level_Sewers.mesh";
const char* const kMaterials[] = {"build://Materials/Level_Floor.material", "build://Materials/Level_Wall.material",
                                  "build://Materials/Level_Blocker.material"};

using Kiv::Solvane::Testing::forwardProgram;
using Kiv::Solvane::Testing::fromTheMeshPath;
using Kiv::Solvane::Testing::IndexedDrawsSeen;

class LevelMeshInTheGame : public Kiv::Solvane::Testing::GameInTheTest {};

// The presentation of the level the play camera belongs to.
G::CLevelRep* presentedLevel()
{
    G::CCamera* camera = G::CCamera::first();
    return camera ? G::componentAs<G::CLevelRep>(camera->parent()) : nullptr;
}

G::CMesh* levelMesh(G::CLevelRep* rep, const char* name)
{
    if (!rep || !rep->definition())
        return nullptr;
    const R::MeshEntry* wanted = R::getMeshManager() ? R::getMeshManager()->find(name) : nullptr;
    G::Component* children[64];
    const uint32_t count = G::childrenOfType(rep, G::CMesh::sTypeIndex, children, 64);
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        auto* mesh = static_cast<G::CMesh*>(children[i]);
        if (wanted && mesh->getGeometryInstance()->mpEntry == wanted)
            return mesh;
    }
    return nullptr;
}

} // namespace

TEST_F(LevelMeshInTheGame, TheSewersGeometryLoadsWithItsMaterialsAndTheDeferredFrameDrawsIt)
{
    Kiv::Testing::LogCapture log;
    Kiv::Solvane::SolvaneClientMain* game = startSuspended();
    ASSERT_NE(game, nullptr);

    // The game's first level, then on to the Sewers.
    for (int frame = 0; frame < 120 && !presentedLevel(); ++frame)
        game->runFrame();
    ASSERT_NE(presentedLevel(), nullptr) << "no level is presented";
    Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "*GameMode_Rogue_Sewers*");

    G::CMesh* mesh = nullptr;
    const R::MeshData* data = nullptr;
    for (int frame = 0; frame < 240 && !Kiv::Solvane::Testing::everyPartDrawable(data); ++frame) {
        game->runFrame();
        mesh = levelMesh(presentedLevel(), kSewersMesh);
        const R::MeshEntry* entry = mesh ? mesh->getGeometryInstance()->mpEntry : nullptr;
        data = entry && entry->mState.load() == R::kMeshLoaded ? entry->mpData : nullptr;
    }
    ASSERT_NE(mesh, nullptr) << "the Sewers' presentation places no mesh " << kSewersMesh;
    ASSERT_NE(data, nullptr) << "the Sewers' mesh did not load";
    EXPECT_NE(data->mIndexBuffer.mpBuffer, nullptr);
    EXPECT_NE(data->mVertexLayout.mBuffers[0].mpBuffer, nullptr);

    // Floors, walls and blockers, each with its own material that has a
    // program for the forward pass.
    std::vector<const R::SubMesh*> parts;
    for (const R::SubMesh* part = data->mpFirstSubMesh; part; part = part->mpNext)
        parts.push_back(part);
    ASSERT_EQ(parts.size(), 3u);
    R::ResourceList* materials = R::getShaderResourceList();
    ASSERT_NE(materials, nullptr);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(kMaterials[i]);
        ASSERT_NE(parts[i]->mpMaterial, nullptr);
        EXPECT_EQ(parts[i]->mpMaterial->mpRecord, materials->findRecord(kMaterials[i]));
        EXPECT_NE(forwardProgram(parts[i]->mpMaterial), nullptr) << "no forward program";
        // The deferred frame draws only what has a G-buffer program.
        const R::RenderPass* gBuffer = R::getRenderPass(R::kRenderPassDeferredGeometry);
        ASSERT_NE(gBuffer, nullptr);
        EXPECT_NE(R::programAt(parts[i]->mpMaterial, gBuffer->primary()), nullptr) << "no G-buffer program";
    }

    // The level's sun shines down onto its floor (the light pass lights a
    // surface facing against the light's direction).
    R::LightList suns;
    R::queryLights(suns, R::kLightDirectional, 0xffff, 0xffff, 0xffff, nullptr, 8);
    ASSERT_GE(suns.mCount, 1u) << "the level has no sun";
    const auto* sun = static_cast<const R::DirLight*>(suns.mLights[0]);
    EXPECT_LT(sun->mDirection[1], -0.5f) << "the sun shines from below the floor";

    // The match's view draws the level through its deferred pipeline:
    // every sub-mesh of the level's mesh reaches the back end as an indexed
    // draw.
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->pipeline(), nullptr);
    EXPECT_EQ(view->pipeline()->kind(), G::RenderPipeline::kKindDeferred);
    IndexedDrawsSeen draws;
    for (int frame = 0; frame < 3; ++frame)
        game->runFrame();
    draws.stop();
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(kMaterials[i]);
        EXPECT_TRUE(draws.drawn(&data->mIndexBuffer, parts[i]->mFirstIndex, parts[i]->mIndexCount))
            << "the sub-mesh was not drawn";
    }

    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level >= Kiv::Base::kLogWarning) {
            EXPECT_FALSE(fromTheMeshPath(message, {"CLevelRep", "Light"}, {"Lights"})) << message.file << ": " << message.text;
        }
    }
}
