// The game's mesh materials as its own start-up meets them: the client
// application started on the data this build packed, on the Metal back end,
// loads each level material the mesh loader asks for through the game's
// shader list and "shaderData" store, and every program it draws in the
// forward pass has the functions of the shipped program library.
#include "Client/App/Tests/GameInTheTest.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace S = Kiv::Solvane;
namespace R = Kiv::Rasterizer;

namespace {

struct ShippedMaterial {
    const char* mpName; // as a level mesh record names it
    float mColour[3];
};

const ShippedMaterial kMaterials[] = {
    {"/Materials/Level_Floor.material", {0.55f, 0.55f, 0.6f}},
    {"/Materials/Level_Wall.material", {0.35f, 0.35f, 0.42f}},
    {"/Materials/Level_Blocker.material", {0.55f, 0.4f, 0.25f}},
};

class ShippedMaterialsTest : public S::Testing::GameRunningHere {};

} // namespace

TEST_F(ShippedMaterialsTest, LevelMaterialsLoadWithTheShippedProgramInTheForwardPasses)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    R::ResourceList* list = R::getShaderResourceList();
    ASSERT_NE(list, nullptr) << "the presentation module's start makes the shader list";
    ASSERT_NE(list->getLoader(), nullptr) << "the presentation module connects the shader list to its store";

    Kiv::Testing::LogCapture log;
    R::ShaderHandle* handles[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = R::meshMaterialPath(kMaterials[i].mpName);
        list->request(path.c_str());
        handles[i] = list->find(path.c_str());
        ASSERT_NE(handles[i], nullptr) << path;
    }
    for (int frame = 0; frame < 10; ++frame)
        mpApplication->runFrame();

    const uint32_t hashes[2] = {R::kPassForwardHigh, R::kPassForwardLow};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kMaterials[i].mpName);
        const R::ShaderRecord* record = handles[i]->mpRecord;
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->mbLoading);
        for (uint32_t hash : hashes) {
            const uint8_t index = R::findPassIndex(&hash, 1);
            ASSERT_LT(index, R::kShaderPassSlots);
            const R::ShaderProgram* program = record->mpPrograms[index];
            ASSERT_NE(program, nullptr) << "no program in pass " << std::hex << hash;
            ASSERT_TRUE(program->mbHasBackendProgram);
            EXPECT_NE(program->mProgram.mpVertexFunction, nullptr) << "the library's vertex function was not found";
            EXPECT_NE(program->mProgram.mpFragmentFunction, nullptr)
                << "the library's fragment function was not found";
            EXPECT_TRUE(program->mStateWords[0] & R::kStateDepthWrite);
            EXPECT_EQ((program->mStateWords[0] >> R::kStateDepthCompareShift) & R::kStateCompareMask,
                      uint64_t(R::kCompareLess));
            ASSERT_NE(program->mpBlock, nullptr);
            float colour[4] = {};
            ASSERT_EQ(program->mpBlock->get(R::paramNameHash("Material.mColour"), 4, colour), 4u);
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(colour[c], kMaterials[i].mColour[c]) << "channel " << c;
            EXPECT_FLOAT_EQ(colour[3], 1.0f);
        }
    }
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    for (R::ShaderHandle* handle : handles)
        list->release(handle);
}

// The water effects' droplet material, as an effect's emitter names it: its
// forward program has the functions of its own shipped library, and its
// "Freeze" is the constant after the colour, one float at 0, that an effect
// sets by name.
TEST_F(ShippedMaterialsTest, TheDropletMaterialLoadsWithItsProgramAndItsFreeze)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    R::ResourceList* list = R::getShaderResourceList();
    ASSERT_NE(list, nullptr);
    Kiv::Testing::LogCapture log;
    const char* path = "build://Materials/Particle_WaterDroplet.material";
    list->request(path);
    R::ShaderHandle* handle = list->find(path);
    ASSERT_NE(handle, nullptr);
    for (int frame = 0; frame < 10; ++frame)
        mpApplication->runFrame();
    const R::ShaderRecord* record = handle->mpRecord;
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->mbLoading);
    const uint32_t hash = R::kPassForwardHigh;
    const uint8_t index = R::findPassIndex(&hash, 1);
    ASSERT_LT(index, R::kShaderPassSlots);
    const R::ShaderProgram* program = record->mpPrograms[index];
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->mbHasBackendProgram);
    EXPECT_NE(program->mProgram.mpVertexFunction, nullptr);
    EXPECT_NE(program->mProgram.mpFragmentFunction, nullptr);
    ASSERT_NE(program->mpBlock, nullptr);
    const uint32_t freeze = R::paramNameHash("Freeze");
    EXPECT_EQ(program->mpBlock->componentCount(freeze), 1u);
    float value = -1.0f;
    ASSERT_EQ(program->mpBlock->get(freeze, 1, &value), 1u);
    EXPECT_EQ(value, 0.0f);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    list->release(handle);
}
