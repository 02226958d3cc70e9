// The full-screen pass task executed on the recording back end, and the
// asynchronous pipeline-creation tasks around other tasks of a frame.
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/AsyncPipelineTasks.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::BackendCall;

Texture readyTexture(uint32_t width, uint32_t height)
{
    Texture texture = {};
    texture.construct();
    texture.create(nullptr, 0, width, height, 1, 1, 0, 0);
    return texture;
}

std::vector<std::string> names(const std::vector<BackendCall>& calls)
{
    std::vector<std::string> out;
    for (const BackendCall& call : calls)
        out.push_back(call.mName);
    return out;
}

struct PassCase {
    const char* mName;
    std::function<void(FullscreenPassTask&)> mSetUp;
    std::function<void(Kiv::Testing::RecordingBackend&)> mCheck;
};

class FullscreenPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mTarget.construct();
        mTarget.setSize(320, 200);
        for (Texture& texture : mTextures)
            texture = readyTexture(16, 16);
    }

    Kiv::Testing::RecordingBackend mBackend;
    RenderTarget mTarget = {};
    Texture mTextures[4];
};

TEST_F(FullscreenPassTest, ExecuteTable)
{
    const std::vector<PassCase> cases = {
        {"a texture not ready in slot 3 draws nothing",
         [this](FullscreenPassTask& task) {
             for (uint32_t i = 0; i < 3; ++i)
                 task.setInput(i, &mTextures[i]);
             mTextures[3] = Texture{};
             mTextures[3].construct();
             task.setInput(3, &mTextures[3]);
         },
         [](Kiv::Testing::RecordingBackend& backend) { EXPECT_TRUE(backend.calls().empty()); }},
        {"38 constants go up as 12 vectors after the program is current",
         [](FullscreenPassTask& task) {
             float values[38];
             for (uint32_t i = 0; i < 38; ++i)
                 values[i] = float(i) + 0.5f;
             task.setConstants(values, 38);
             task.setProgram(36);
         },
         [](Kiv::Testing::RecordingBackend& backend) {
             const std::vector<BackendCall>& calls = backend.calls();
             size_t program = calls.size();
             std::vector<float> uploaded;
             std::vector<uint32_t> slots;
             for (size_t i = 0; i < calls.size(); ++i) {
                 if (calls[i].mName == "useBuiltinProgram") {
                     EXPECT_EQ(calls[i].mSlot, 36u);
                     program = i;
                 }
                 if (calls[i].mName == "setConstantVec4") {
                     EXPECT_GT(i, program);
                     slots.push_back(calls[i].mSlot);
                     uploaded.insert(uploaded.end(), calls[i].mValues.begin(), calls[i].mValues.end());
                 }
             }
             ASSERT_EQ(slots.size(), 12u);
             EXPECT_EQ(slots.front(), 0u);
             EXPECT_EQ(slots.back(), 11u);
             ASSERT_EQ(uploaded.size(), 48u);
             EXPECT_EQ(uploaded[0], 0.5f);
             EXPECT_EQ(uploaded[37], 37.5f);
             EXPECT_EQ(uploaded[38], 0.0f);
         }},
        {"bit 16 of the second word draws into the open pass",
         [](FullscreenPassTask& task) { task.setRenderState(kPostStateCopyInPlace); },
         [](Kiv::Testing::RecordingBackend& backend) {
             EXPECT_TRUE(backend.callsNamed("beginPass").empty());
             EXPECT_EQ(backend.callsNamed("draw").size(), 1u);
         }},
        {"flip mirrors the projection's vertical axis",
         [](FullscreenPassTask& task) { task.setFlip(1); },
         [](Kiv::Testing::RecordingBackend& backend) {
             const std::vector<BackendCall> matrices = backend.callsNamed("setMatrix");
             ASSERT_EQ(matrices.size(), 3u);
             EXPECT_EQ(matrices[2].mSlot, kMatrixProjection);
             EXPECT_EQ(matrices[2].mValues,
                       (std::vector<float>{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
             EXPECT_EQ(matrices[0].mValues[5], 1.0f);
         }},
        {"replacing blend factors clear all six attachments; copy keeps depth",
         [](FullscreenPassTask& task) { task.setRenderState(kPostStateCopy); },
         [](Kiv::Testing::RecordingBackend& backend) {
             const PassDescription& pass = backend.lastPass();
             for (const PassColor& color : pass.mColor) {
                 EXPECT_EQ(color.mLoad, kLoadClear);
                 EXPECT_EQ(color.mClear[0] + color.mClear[1] + color.mClear[2] + color.mClear[3], 0.0f);
             }
             EXPECT_EQ(pass.mDepthLoad, kLoadKeep);
             EXPECT_EQ(pass.mDepthDiscard, 0u);
         }},
        {"depth write clears depth to 1; discard depth is not stored",
         [](FullscreenPassTask& task) {
             task.setRenderState(kPostStateDepth);
             task.setDiscardDepth();
         },
         [](Kiv::Testing::RecordingBackend& backend) {
             const PassDescription& pass = backend.lastPass();
             EXPECT_EQ(pass.mDepthLoad, kLoadClear);
             EXPECT_EQ(pass.mDepthClear, 1.0f);
             EXPECT_NE(pass.mDepthDiscard, 0u);
         }},
        {"other blend factors load the colour",
         [](FullscreenPassTask& task) { task.setRenderState(kPostStateReflectionComposite); },
         [](Kiv::Testing::RecordingBackend& backend) {
             for (const PassColor& color : backend.lastPass().mColor)
                 EXPECT_EQ(color.mLoad, kLoadKeep);
         }},
        {"the order of a whole pass, inputs in slot order",
         [this](FullscreenPassTask& task) {
             task.setInput(2, &mTextures[2]);
             task.setInput(0, &mTextures[0]);
             task.setProgram(31);
             task.setRenderState(kPostStateCopy);
         },
         [this](Kiv::Testing::RecordingBackend& backend) {
             EXPECT_EQ(names(backend.calls()),
                       (std::vector<std::string>{"setViewport", "setScissor", "beginPass", "bindTexture",
                                                 "bindTexture", "useBuiltinProgram", "setRenderState", "setMatrix",
                                                 "setMatrix", "setMatrix", "draw"}));
             const BackendCall& viewport = backend.calls()[0];
             EXPECT_EQ(viewport.mValues, (std::vector<float>{0, 0, 320, 200}));
             EXPECT_EQ(backend.calls()[2].mpObject, &mTarget);
             EXPECT_EQ(backend.calls()[3].mpObject, &mTextures[0]);
             EXPECT_EQ(backend.calls()[4].mSlot, 2u);
             EXPECT_EQ(backend.calls()[6].mWords, (std::vector<uint64_t>{0x80800001FBC, 0}));
             const BackendCall& draw = backend.calls().back();
             EXPECT_EQ(draw.mSlot, kPrimitiveTriangles);
             EXPECT_EQ(draw.mValues, (std::vector<float>{0, 6, 0xffff, 0}));
         }},
    };
    for (const PassCase& item : cases) {
        SCOPED_TRACE(item.mName);
        FullscreenPassTask task;
        task.init(&mTarget);
        item.mSetUp(task);
        mBackend.clear();
        // Through the frame arenas, as a frame runs it.
        FrameArenas arenas;
        RenderCommand* copy = task.clone(arenas);
        copy->execute();
        item.mCheck(mBackend);
        for (Texture& texture : mTextures)
            texture = readyTexture(16, 16);
    }
}

TEST_F(FullscreenPassTest, InputsAndConstantsAreBounded)
{
    FullscreenPassTask task;
    task.init(&mTarget);
    EXPECT_EQ(task.mStateWords[0], kPostStateInitial.mFirst);
    EXPECT_EQ(task.mWidth, 320u);
    Buffer buffer = {};
    task.setInput(14, &buffer);
    task.setInput(15, &buffer);
    task.setInput(9, &mTextures[0]);
    EXPECT_EQ(task.mpBuffers[5], &buffer);
    EXPECT_EQ(task.mpTextures[0], nullptr);
    std::vector<float> many(100, 2.0f);
    Kiv::Testing::LogCapture log;
    task.setConstants(many.data(), 100);
    EXPECT_EQ(task.mConstantCount, 96u);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("keeps the first 96"));
    mBackend.clear();
    task.execute();
    EXPECT_EQ(mBackend.callsNamed("setConstantVec4").size(), 24u);
    const std::vector<BackendCall> buffers = mBackend.callsNamed("bindFragmentBuffer");
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].mSlot, 5u);

    ClearValues values = {7, 0.0f, 0.0f};
    ClearValues::reset(values);
    EXPECT_EQ(values.mColor, 0xFF000000u);
    EXPECT_EQ(values.mFirst, 1.0f);
    EXPECT_EQ(values.mSecond, 1.0f);
}

// Notes the top of the flag stack when it runs.
class FlagProbe : public RenderCommand {
public:
    FlagProbe(Kiv::Testing::RecordingBackend* backend, std::vector<int>* seen) : mpBackend(backend), mpSeen(seen) {}
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override
    {
        const std::vector<uint8_t>& flags = mpBackend->asyncFlags();
        mpSeen->push_back(flags.empty() ? -1 : flags.back());
    }
    Kiv::Testing::RecordingBackend* mpBackend;
    std::vector<int>* mpSeen;
};

TEST(AsyncPipelineTasksTest, PushAndPopBracketTheTasksBetween)
{
    Kiv::Testing::RecordingBackend backend;
    Backend::pushAsyncPipelineCreation(0);
    FrameArenas arenas;
    FrameResultCache cache;
    RenderFrame frame(&arenas, &cache, nullptr);
    std::vector<int> seen;
    CommandList* list = frame.newCommandList(false);
    RenderFrame::addTask(*list, FlagProbe(&backend, &seen), false);
    addPushAsyncPipelineCreation(*list, 1);
    RenderFrame::addTask(*list, FlagProbe(&backend, &seen), false);
    RenderFrame::addTask(*list, FlagProbe(&backend, &seen), false);
    addPopAsyncPipelineCreation(*list);
    RenderFrame::addTask(*list, FlagProbe(&backend, &seen), false);
    frame.submit();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(backend.asyncFlags(), (std::vector<uint8_t>{0}));
}

} // namespace
