// A shipped level's own geometry as the game shows it: the whole client as
// the program starts it (the offline host on the build's packed data) goes
// on to the Sewers mode; the level's presentation places the level's mesh,
// which loads from the packed data with its three materials, and the game
// world view's forward pass draws each of its sub-meshes.
#include "Client/App/SolvaneClientMain.h"
#include "FakePlatform.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

constexpr char kSewersMesh[] = "build://Meshes/Level_Sewers.mesh";
const char* const kMaterials[] = {"build://Materials/Level_Floor.material", "build://Materials/Level_Wall.material",
                                  "build://Materials/Level_Blocker.material"};

// The indexed draws the back end was asked for: index buffer, first index
// and count, each passed on to the game's own entry.
struct DrawsSeen {
    std::mutex mLock;
    std::set<std::tuple<const R::IndexBuffer*, uint32_t, uint32_t>> mDraws;
    decltype(R::BackendTable::mpDrawIndexed) mpForward = nullptr;
};
DrawsSeen gDraws;

void countingDrawIndexed(uint32_t primitive, const R::IndexBuffer* indexes, const R::VertexLayout* layout,
                         uint32_t firstIndex, uint32_t indexCount, uint32_t attributeMask, uint32_t untouchedMask)
{
    {
        std::lock_guard<std::mutex> hold(gDraws.mLock);
        gDraws.mDraws.emplace(indexes, firstIndex, indexCount);
    }
    if (gDraws.mpForward)
        gDraws.mpForward(primitive, indexes, layout, firstIndex, indexCount, attributeMask, untouchedMask);
}

class LevelMeshInTheGame : public testing::Test {
protected:
    void SetUp() override
    {
        Kiv::GameEntry::setApplicationFactory(&Kiv::Solvane::SolvaneClientMain::create);
        mArguments.set({});
    }
    void TearDown() override
    {
        if (gDraws.mpForward)
            R::gBackendTable.mpDrawIndexed = gDraws.mpForward;
        gDraws.mpForward = nullptr;
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
    }

    Kiv::Testing::ProgramArguments mArguments;
};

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

// The material's program for the forward pass, once its record is in.
const R::ShaderProgram* forwardProgram(const R::ShaderHandle* material)
{
    if (!material || !material->mpRecord)
        return nullptr;
    for (uint32_t pass : {uint32_t(R::kPassForwardHigh), uint32_t(R::kPassForwardLow)}) {
        const uint8_t index = R::findPassIndex(&pass, 1);
        if (index < R::kShaderPassSlots && material->mpRecord->mpPrograms[index])
            return material->mpRecord->mpPrograms[index];
    }
    return nullptr;
}

// What the mesh, material, shader and light paths logged.
bool fromTheMeshPath(const Kiv::Testing::LoggedMessage& message)
{
    for (const char* part : {"Meshes/", "Shader", "Material", "Stores/ResourceStores", "CMesh", "CLevelRep", "Light"})
        if (message.file.find(part) != std::string::npos)
            return true;
    for (const char* part : {"Meshes", "mesh", "aterial", "hader", "Lights"})
        if (message.text.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(LevelMeshInTheGame, TheSewersGeometryLoadsWithItsMaterialsAndTheForwardPassDrawsIt)
{
    Kiv::Testing::LogCapture log;
    auto* game = static_cast<Kiv::Solvane::SolvaneClientMain*>(
        Kiv::GameEntry::createApplication(new Kiv::Solvane::Testing::FakePlatform()));
    ASSERT_NE(game, nullptr);
    Kiv::GameEntry::initApplication(nullptr);
    Kiv::GameEntry::suspendApplication();

    // The game's first level, then on to the Sewers.
    for (int frame = 0; frame < 120 && !presentedLevel(); ++frame)
        game->runFrame();
    ASSERT_NE(presentedLevel(), nullptr) << "no level is presented";
    Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "*GameMode_Rogue_Sewers*");

    G::CMesh* mesh = nullptr;
    const R::MeshData* data = nullptr;
    auto materialsReady = [&]() {
        if (!data)
            return false;
        for (const R::SubMesh* part = data->mpFirstSubMesh; part; part = part->mpNext)
            if (!forwardProgram(part->mpMaterial))
                return false;
        return true;
    };
    for (int frame = 0; frame < 240 && !materialsReady(); ++frame) {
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
    }

    // The view draws the level through its forward pipeline: every
    // sub-mesh of the level's mesh reaches the back end as an indexed draw.
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->pipeline(), nullptr);
    EXPECT_EQ(view->pipeline()->kind(), G::RenderPipeline::kKindForward);
    gDraws.mDraws.clear();
    gDraws.mpForward = R::gBackendTable.mpDrawIndexed;
    R::gBackendTable.mpDrawIndexed = &countingDrawIndexed;
    for (int frame = 0; frame < 3; ++frame)
        game->runFrame();
    R::gBackendTable.mpDrawIndexed = gDraws.mpForward;
    gDraws.mpForward = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(kMaterials[i]);
        EXPECT_EQ(gDraws.mDraws.count({&data->mIndexBuffer, parts[i]->mFirstIndex, parts[i]->mIndexCount}), 1u)
            << "the sub-mesh was not drawn";
    }

    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level >= Kiv::Base::kLogWarning) {
            EXPECT_FALSE(fromTheMeshPath(message)) << message.file << ": " << message.text;
        }
    }
}
