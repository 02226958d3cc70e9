// Shadowing techniques over the shared view table: slot exhaustion and
// reuse, caster-free frames, resizing, uniforms, bindings and bad input;
// and the pipeline's render tasks cloned into the frame.
#include "KivGameplay/Client/Rendering/PipelineTasks.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
using Kiv::Math::Matrix4;

// Column-major like every matrix here: elements 12 to 14 hold the translation.
const Matrix4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// One blank item is enough, because these tests look at how many casters are recorded and not at
// what they draw.
R::GeometryItem gCaster{};

// Hands back the first `*userData` casters (all the same fixture item).
uint32_t fixtureCollector(R::GeometryItem** items, uint32_t capacity, uint32_t passMask, const Kiv::Math::Frustum*,
                          void*, void* userData)
{
    // The check sits inside the callback, so each generate call that collects casters also proves
    // that it asked for the shadow caster pass.
    EXPECT_EQ(passMask, G::kShadowCasterPassMask);
    // The user data points at the wanted count, and null means no casters. The count is cut to the
    // capacity so that the loop stays inside the caller's array.
    const uint32_t wanted = userData ? *static_cast<uint32_t*>(userData) : 0;
    const uint32_t count = wanted < capacity ? wanted : capacity;
    for (uint32_t i = 0; i < count; ++i)
        items[i] = &gCaster;
    return count;
}

// Every test starts with an empty view table and a fresh command list, so slot numbers start from
// 0 and command counts need no allowance for earlier tests.
class ShadowingTechniquesTests : public testing::Test {
protected:
    // The renderer builds the global shader parameters before the shadow
    // table and releases them after it.
    void SetUp() override
    {
        R::initGlobalShaderParams();
        G::initShadowing();
        mpList = mFrame.newCommandList(false);
    }
    void TearDown() override
    {
        G::shutdownShadowing();
        R::releaseGlobalShaderParams();
    }

    // Counts the direct children of the list. A generate call that records nothing must not leave
    // an empty group behind either.
    size_t groupCount() const { return mpList->children().mCount; }

    // The values are chosen to be easy to trace and exact in float: the view moves x by 3 and the
    // projection halves x. No volume kind is set, so volume() is null and the view gets no culling
    // frustum.
    G::LightShadowDescriptor light() const
    {
        G::LightShadowDescriptor descriptor;
        descriptor.mView = kIdentity;
        descriptor.mView.m[12] = 3.0f;
        descriptor.mProjection = kIdentity;
        descriptor.mProjection.m[0] = 0.5f;
        descriptor.mVsmParams[0] = 0.25f;
        descriptor.mVsmParams[1] = 0.75f;
        return descriptor;
    }

    // The frame is given the addresses of the arenas and the cache, so both must be declared
    // before it; members are destroyed in reverse order, and the frame goes first. The list comes
    // from the frame and is not deleted here.
    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    R::CommandList* mpList = nullptr;
};

TEST_F(ShadowingTechniquesTests, TheViewTableHoldsOneHundredTwentyEightLights)
{
    // The techniques are held by pointer so that a growing vector moves only the pointers and each
    // technique stays where it was built.
    std::vector<std::unique_ptr<G::ShadowingTechniqueShadowMap>> techniques;
    // The loop runs one step past the table size: 128 techniques take slots 0 to 127, and the last
    // one finds the table full.
    for (int i = 0; i <= G::kShadowViewCount; ++i) {
        techniques.push_back(std::make_unique<G::ShadowingTechniqueShadowMap>());
        techniques.back()->createShadowMapResources(1024);
    }
    for (int i = 0; i < G::kShadowViewCount; ++i)
        EXPECT_EQ(techniques[size_t(i)]->viewSlot(), i);
    G::ShadowingTechniqueShadowMap& last = *techniques.back();
    EXPECT_EQ(last.viewSlot(), -1);
    EXPECT_FALSE(last.hasResources());
    // No slot: the owner's next frame asks again.
    EXPECT_FALSE(last.matchesSize(1024));
    // Casters are on offer here, so the empty list is due to the missing slot alone.
    uint32_t casters = 5;
    last.generate(*mpList, light(), nullptr, &fixtureCollector, &casters);
    EXPECT_EQ(groupCount(), 0u);

    // Slots 40 and 7 are freed in that order, and the retry below ends up in 7, the lower one.
    techniques[40]->destroyShadowMapResources();
    techniques[7]->destroyShadowMapResources();
    // This is the way an owner handles each frame: if the size does not match, destroy and create
    // again. Since a technique without a slot matches no size, it tries again by itself once a
    // slot is free.
    if (!last.matchesSize(1024)) {
        last.destroyShadowMapResources();
        last.createShadowMapResources(1024);
    }
    EXPECT_EQ(last.viewSlot(), 7);
    EXPECT_TRUE(last.matchesSize(1024));
}

TEST_F(ShadowingTechniquesTests, FramesWithoutCastersRecordOnlyTheVarianceClear)
{
    G::ShadowingTechniqueShadowMap map;
    G::ShadowingTechniqueShadowMapMask mask;
    G::ShadowingTechniqueVSM vsm;
    G::ShadowingTechnique* all[] = {&map, &mask, &vsm};
    uint32_t none = 0;
    for (G::ShadowingTechnique* technique : all) {
        technique->createShadowMapResources(256);
        technique->generate(*mpList, light(), nullptr, &fixtureCollector, &none);
    }
    // With no casters this frame, the maps hand out the default texture, so a light samples that
    // rather than stale contents of its own map.
    R::ResourceObject* const fallback = R::getDefaultTextureBinding();
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(map.getTexture(index), fallback);
        EXPECT_EQ(mask.getTexture(index), fallback);
    }
    const std::vector<R::RenderCommand*> commands = Kiv::Testing::recordedCommands(*mpList);
    // The three techniques together leave one command. It belongs to the variance map, whose
    // moments have to be reset even when nothing is drawn.
    ASSERT_EQ(commands.size(), 1u);
    const auto* clear = dynamic_cast<const G::ShadowPassTask*>(commands[0]);
    ASSERT_NE(clear, nullptr);
    EXPECT_STREQ(clear->mpName, G::kShadowClearTaskName);
    // The clear is an ordinary shadow pass with no items, told apart from a caster pass by its
    // name and its clear values.
    EXPECT_EQ(clear->itemCount(), 0u);
    EXPECT_EQ(clear->mClearDepth, 1.0f);
    EXPECT_EQ(clear->mClearColor[3], 1.0f);
}

TEST_F(ShadowingTechniquesTests, CastersAreRecordedWithTheirViewFilled)
{
    G::ShadowingTechniqueShadowMap map;
    G::ShadowingTechniqueVSM vsm;
    map.createShadowMapResources(512);
    vsm.createShadowMapResources(512);
    uint32_t casters = 3;
    const G::LightShadowDescriptor descriptor = light();
    map.generate(*mpList, descriptor, nullptr, &fixtureCollector, &casters);
    // No recording backend exists in this test, and the variance map adds only its caster pass.
    // The blur passes that follow it are covered by the next test.
    vsm.generate(*mpList, descriptor, nullptr, &fixtureCollector, &casters);
    EXPECT_EQ(map.casterCount(), 3);

    const std::vector<R::RenderCommand*> commands = Kiv::Testing::recordedCommands(*mpList);
    ASSERT_EQ(commands.size(), 2u);
    // The pass selector tells the two techniques apart: 1 for the plain shadow map and 2 for the
    // variance map, in the order they were generated.
    const uint32_t selectors[] = {1, 2};
    for (size_t i = 0; i < 2; ++i) {
        const auto* task = dynamic_cast<const G::ShadowPassTask*>(commands[i]);
        ASSERT_NE(task, nullptr);
        EXPECT_STREQ(task->mpName, G::kShadowGeneratorTaskName);
        EXPECT_EQ(task->itemCount(), 3u);
        EXPECT_EQ(task->mPassSelector, selectors[i]);
    }
    const G::ShadowView* view = G::getShadowView(map.viewSlot());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(&view->mView, &descriptor.mView, sizeof(Matrix4)), 0);
    // The descriptor's view moves x by +3, so its inverse moves x by -3.
    EXPECT_FLOAT_EQ(view->mInverseView.m[12], -3.0f);
    EXPECT_EQ(view->mpUserData, nullptr); // no culling volume
}

// After its caster pass a variance map makes and blurs its moments with
// full-screen passes. Two textures: moment 2 from moment 1 (program 12),
// then each moment through the scratch depth target (program 42) and back
// (program 11). One target: the moments texture through the blur chain,
// its last pass back into target 1.
TEST_F(ShadowingTechniquesTests, VarianceMomentsAreMadeAndBlurredAfterTheCasters)
{
    // Declared first so that it outlives every target made below. The pooled targets are released
    // at the end of the test, while the backend still exists.
    Kiv::Testing::RecordingBackend backend;
    struct Pass {
        const R::RenderTarget* mpTarget;
        uint32_t mProgram;
        const R::Texture* mpInput;
        R::PostState mState;
    };
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        // Each mode gets its own list, so command 0 is the caster pass of this round and not of
        // the one before.
        mpList = mFrame.newCommandList(false);
        G::ShadowingTechniqueVSM vsm;
        // The mode is chosen before the resources are made, because it decides whether the blur
        // chain is set up.
        vsm.setSingleTargetMoments(single);
        vsm.createShadowMapResources(256);
        uint32_t casters = 2;
        vsm.generate(*mpList, light(), nullptr, &fixtureCollector, &casters);
        ASSERT_NE(vsm.renderTarget(0), nullptr);
        std::vector<Pass> expected;
        if (single) {
            R::BlurChain& chain = vsm.momentsBlur();
            ASSERT_TRUE(chain.isSetUp());
            EXPECT_EQ(chain.output(0)->getFormat(), 31u);
            // The horizontal blur writes to the chain's target, and the vertical one reads that
            // output and writes back into target 0, so the blurred moments end up in the texture
            // the light samples.
            expected = {{chain.target(0), R::kPostProgramGaussianX, vsm.momentTexture(0), R::kPostStateCopy},
                        {vsm.renderTarget(0), R::kPostProgramGaussianY, chain.output(0), R::kPostStateCopy}};
        } else {
            // The targets are pooled: asking for the same size must give the very target the
            // technique used, or the pointer comparisons below would fail.
            R::RenderTarget* scratch = R::getDepthTarget(256, 256);
            ASSERT_NE(scratch, nullptr);
            const R::Texture* scratchDepth = scratch->getDepthTexture();
            // The square comes first because it needs the unblurred first moment; blurring that
            // moment beforehand would give the square of an average. A pass cannot read the target
            // it writes, so each blur goes out to the scratch target and back.
            expected = {{vsm.renderTarget(1), G::kMomentSquareProgram, vsm.momentTexture(0), R::kPostStateDepth},
                        {scratch, R::kPostProgramDepthCopy, vsm.momentTexture(0), R::kPostStateDepth},
                        {vsm.renderTarget(0), R::kPostProgramTextureToDepth, scratchDepth, R::kPostStateDepth},
                        {scratch, R::kPostProgramDepthCopy, vsm.momentTexture(1), R::kPostStateDepth},
                        {vsm.renderTarget(1), R::kPostProgramTextureToDepth, scratchDepth, R::kPostStateDepth}};
        }
        const std::vector<R::RenderCommand*> commands = Kiv::Testing::recordedCommands(*mpList);
        // The extra command is the caster pass: 1 + 5 commands with two textures, 1 + 2 with one
        // target.
        ASSERT_EQ(commands.size(), expected.size() + 1);
        EXPECT_NE(dynamic_cast<const G::ShadowPassTask*>(commands[0]), nullptr);
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const auto* pass = dynamic_cast<const R::FullscreenPassTask*>(commands[i + 1]);
            ASSERT_NE(pass, nullptr);
            EXPECT_EQ(pass->mpTarget, expected[i].mpTarget);
            EXPECT_EQ(pass->mProgram, expected[i].mProgram);
            EXPECT_EQ(pass->mpTextures[0], expected[i].mpInput);
            EXPECT_EQ(pass->mStateWords[0], expected[i].mState.mFirst);
            EXPECT_EQ(pass->mWidth, 256u);
        }
        vsm.destroyShadowMapResources();
        // Destroying the resources must take the blur chain down as well, or a later create would
        // meet targets of the old size.
        EXPECT_FALSE(vsm.momentsBlur().isSetUp());
    }
    R::releasePooledTargets();
}

TEST_F(ShadowingTechniquesTests, ResizingLogsBothSizes)
{
    // All levels are captured because the resize messages counted below are logged as info.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    G::ShadowingTechniqueShadowMap map;
    G::ShadowingTechniqueVSM vsm;
    for (G::ShadowingTechnique* technique : {static_cast<G::ShadowingTechnique*>(&map),
                                             static_cast<G::ShadowingTechnique*>(&vsm)}) {
        // The first round creates at 1024 on a technique that holds nothing, so destroy has to
        // accept that. The second destroys and creates at 512, and the message still names 1024,
        // so the previous size must survive the destroy.
        for (uint32_t size : {1024u, 512u}) {
            if (!technique->matchesSize(size)) {
                technique->destroyShadowMapResources();
                technique->createShadowMapResources(size);
            }
        }
        EXPECT_TRUE(technique->matchesSize(512));
        EXPECT_FALSE(technique->matchesSize(1024));
    }
    size_t lines = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.text.find("prev=1024, curr=512") == std::string::npos)
            continue;
        ++lines;
        EXPECT_EQ(message.level, Kiv::Base::kLogInfo);
        EXPECT_NE(message.file.find("Libraries/KivGameplay/Client/Shadowing/ShadowingTechniques"), std::string::npos);
    }
    // One line for each technique. The first creation at 1024 must not match the text, since it
    // has no previous size of 1024.
    EXPECT_EQ(lines, 2u);
    EXPECT_TRUE(log.contains("ShadowingTechniqueShadowMap::createShadowMapResources 0x"));
    EXPECT_TRUE(log.contains("ShadowingTechniqueVSM::createShadowMapResources 0x"));
}

TEST_F(ShadowingTechniquesTests, UniformsCarryKernelAndLightTransform)
{
    G::ShadowingTechniqueShadowMap map;
    map.createShadowMapResources(1024);
    map.setKernelScale(2.0f);
    map.setAuxValue(7.0f);
    uint32_t casters = 1;
    const G::LightShadowDescriptor descriptor = light();
    map.generate(*mpList, descriptor, nullptr, &fixtureCollector, &casters);
    G::ShadowLightUniforms uniforms;
    map.fillLightUniforms(kIdentity, uniforms);
    // The kernel size is the scale over the resolution, 2 / 1024 = 0.001953125, which is exact in
    // float, so the comparison can be exact.
    EXPECT_EQ(uniforms.mShadowColorKernelSize[3], 0.001953125f);
    EXPECT_EQ(uniforms.mShadowColorKernelSize[0], 0.0f);
    // Nothing in this test sets the two PCSS values, so these are the technique's own constants.
    EXPECT_EQ(uniforms.mPcssParams[0], 15.0f);
    EXPECT_EQ(uniforms.mPcssParams[1], 0.1f);
    // projection x view: x scaled by 0.5 after the move by 3.
    EXPECT_FLOAT_EQ(uniforms.mShadowLightViewProj.m[0], 0.5f);
    // The order of the product shows here: the move by 3 is halved to 1.5. Multiplied the other
    // way round, the translation would stay 3.
    EXPECT_FLOAT_EQ(uniforms.mShadowLightViewProj.m[12], 1.5f);
    EXPECT_EQ(map.auxValue(), 7.0f);

    G::ShadowingTechniqueVSM vsm;
    vsm.createShadowMapResources(1024);
    vsm.generate(*mpList, descriptor, nullptr, &fixtureCollector, &casters);
    G::ShadowLightUniforms before;
    vsm.fillLightUniforms(kIdentity, before);
    EXPECT_EQ(before.mVsmParams[0], 0.25f);
    EXPECT_EQ(before.mVsmParams[1], 0.75f);
    // The eye matrix passed in is the identity, so the product is again the light's projection
    // times its view, with the same 1.5.
    EXPECT_FLOAT_EQ(before.mVsmShadowInvViewLightViewProj.m[12], 1.5f);
    // The third row of view x eye: (0, 0, 1, 0).
    EXPECT_EQ(before.mVsmShadowInvViewLightViewRow2[2], 1.0f);
    EXPECT_EQ(before.mVsmShadowInvViewLightViewRow2[3], 0.0f);
    EXPECT_EQ(before.mShadowColorKernelSize[3], 0.0f);
    vsm.setKernelScale(9.0f);
    vsm.setAuxValue(9.0f);
    G::ShadowLightUniforms after;
    vsm.fillLightUniforms(kIdentity, after);
    // A variance map ignores the kernel scale and the aux value, so setting both must leave every
    // byte of the uniforms unchanged.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // The count follows the mode at once, without creating the resources again: two moment
    // textures, or one that holds both moments.
    EXPECT_EQ(vsm.getTextureCount(), 2);
    vsm.setSingleTargetMoments(true);
    EXPECT_EQ(vsm.getTextureCount(), 1);
}

TEST_F(ShadowingTechniquesTests, DestroyingTwiceLeavesOtherSlotsAlone)
{
    G::ShadowingTechniqueShadowMapMask first;
    G::ShadowingTechniqueVSM second;
    first.createShadowMapResources(128);
    EXPECT_EQ(first.blurPassCount(), 2);
    // This frees slot 0, which the second technique then takes. A second destroy of the first must
    // not release the slot again, so a technique has to forget its slot once it has freed it.
    first.destroyShadowMapResources();
    second.createShadowMapResources(128);
    EXPECT_EQ(second.viewSlot(), 0);
    first.destroyShadowMapResources();
    // A view that is not null means the slot is in use: it still belongs to the second technique
    // after the repeated destroy.
    EXPECT_NE(G::getShadowView(0), nullptr);
    second.destroyShadowMapResources();
    second.destroyShadowMapResources();
    EXPECT_EQ(G::getShadowView(0), nullptr);
    // Slot 0 can be taken again after the double destroy. The slot taken here goes away with the
    // table in TearDown.
    EXPECT_EQ(G::allocShadowView(), 0);
}

TEST_F(ShadowingTechniquesTests, BadInputRecordsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    G::LightShadowDescriptor broken = light();
    // All 16 elements are NaN, so the inverse and the products built from this view cannot give
    // usable numbers either.
    for (float& v : broken.mView.m)
        v = nan;
    uint32_t casters = 2;

    // Without resources nothing is recorded, casters or not.
    G::ShadowingTechniqueShadowMap idle;
    G::ShadowingTechniqueVSM idleVsm;
    idle.generate(*mpList, light(), nullptr, &fixtureCollector, &casters);
    idleVsm.generate(*mpList, light(), nullptr, &fixtureCollector, &casters);
    EXPECT_EQ(groupCount(), 0u);

    // A NaN light and a collector-less call neither crash nor fake a pass.
    G::ShadowingTechniqueShadowMap map;
    map.createShadowMapResources(64);
    map.generate(*mpList, broken, nullptr, &fixtureCollector, &casters);
    map.generate(*mpList, light(), nullptr, nullptr, nullptr);
    // The call without a collector resets the count left by the call before it, so an old number
    // of casters does not linger.
    EXPECT_EQ(map.casterCount(), 0);
    G::ShadowLightUniforms uniforms;
    map.fillLightUniforms(kIdentity, uniforms);
    // The single command comes from the NaN light: its casters are still collected and drawn. The
    // call without a collector adds nothing.
    EXPECT_EQ(Kiv::Testing::recordedCommands(*mpList).size(), 1u);

    // Bad slot indices.
    G::freeShadowView(-1);
    // The count is one past the last slot, the nearest index that has to be refused.
    G::freeShadowView(G::kShadowViewCount);
    EXPECT_EQ(G::getShadowView(G::kShadowViewCount), nullptr);
    EXPECT_EQ(G::getShadowView(-3), nullptr);
}

TEST_F(ShadowingTechniquesTests, TechniquesMayOutliveTheTable)
{
    auto map = std::make_unique<G::ShadowingTechniqueShadowMap>();
    map->createShadowMapResources(32);
    G::shutdownShadowing();
    // With no table, an allocation answers -1, the same value a full table gives, so callers need
    // only one check.
    EXPECT_EQ(G::allocShadowView(), -1);
    map.reset(); // frees its slot into no table
    G::initShadowing();
    // The new table starts empty, and the release made while no table existed has left no trace in
    // it. Setting the table up again also gives TearDown something to shut down.
    EXPECT_EQ(G::allocShadowView(), 0);
}

TEST_F(ShadowingTechniquesTests, ResetBindsTheDefaults)
{
    // The parameters keep plain pointers to what is bound, so the local binding below must live
    // until it has been replaced.
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    // A light's own maps, bound over the defaults.
    R::BackendTextureBinding map;
    for (const char* name : G::kShadowTextureParams)
        ASSERT_TRUE(params->setResource(name, 0, &map)) << name;
    // The flag is cleared after the binds so that finding it set below can only be the work of the
    // reset.
    R::setGlobalShaderParamsDirty(false);
    {
        // The inner scope ends this capture before the second one starts. A reset that succeeds
        // must log nothing at all.
        Kiv::Testing::LogCapture log;
        G::resetShadowBindings();
        EXPECT_EQ(log.count(), 0u);
    }
    EXPECT_TRUE(R::isGlobalShaderParamsDirty());
    for (const char* name : G::kShadowTextureParams) {
        SCOPED_TRACE(name);
        // Parameters with mMask in their name get the default mask and the others the default
        // texture, since the two defaults are different objects.
        const bool mask = std::strstr(name, "mMask") != nullptr;
        R::ResourceObject** slot = params->resourceSlot(params->indexOf(name), 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, mask ? R::getDefaultMaskBindings() : R::getDefaultTextureBinding());
    }

    // Without the parameters nothing is bound and the reset says so.
    G::shutdownShadowing();
    R::releaseGlobalShaderParams();
    Kiv::Testing::LogCapture log;
    G::resetShadowBindings();
    EXPECT_TRUE(log.contains("no global shader parameters"));
    R::initGlobalShaderParams();
    G::initShadowing();
}

// Builds a task from the payload, clones it into the arenas and compares the two. The payload type
// needs an operator== for this. The clone lives in arena memory, so nothing deletes it here.
template <typename Task>
void expectClonesEqual(R::FrameArenas& arenas, const typename Task::Payload& payload)
{
    const Task task(payload);
    R::RenderCommand* clone = task.clone(arenas);
    ASSERT_NE(clone, &task);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(clone) % 8, 0u);
    // The cast succeeds only if the clone has the same dynamic type, so a clone made as some base
    // class would fail here.
    const auto* copy = dynamic_cast<const Task*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->mPayload == payload);
    // A clone starts unlinked. A copied next pointer would tie it into the list of the original.
    EXPECT_EQ(copy->next(), nullptr);
}

TEST(PipelineTasksTests, TargetTasksMakeTheirTargetsAtTheSize)
{
    Kiv::Testing::RecordingBackend backend;
    const auto size = [](const R::OffscreenTarget& target) {
        return std::vector<uint32_t>{target.getWidth(), target.getHeight()};
    };
    {
        G::SsaoTargets set;
        G::RecreateSsaoTargetsTask({&set, 320, 180}).execute();
        EXPECT_EQ(size(set.mFirst), (std::vector<uint32_t>{320, 180}));
        EXPECT_EQ(size(set.mPair.mSecond), (std::vector<uint32_t>{320, 180}));
        G::RecreateSsaoTargetsTask({&set, 160, 90}).execute();
        EXPECT_EQ(size(set.mPair.mFirst), (std::vector<uint32_t>{160, 90}));
        // Counted while the set is still alive, so the four destroy calls come from making the
        // targets again at the new size and not from the set's destructor.
        EXPECT_EQ(backend.callsNamed("targetDestroy").size(), 4u);
    }
    {
        // The depth texture is declared before the pair because the first target refers to it and
        // must not outlive it.
        R::Texture depth = {};
        depth.construct();
        depth.create(nullptr, 0, 800, 600, 1, 21, 0, 0);
        G::ReflectionTargets pair;
        G::RecreateReflectionTargetsTask({&pair, 800, 600, &depth}).execute();
        EXPECT_EQ(size(pair.mFirst), (std::vector<uint32_t>{800, 600}));
        // The pointer is compared, so the target must use the given depth texture itself and not
        // one of its own. The second target is half the size in each direction: 400 by 300.
        EXPECT_EQ(pair.mFirst.mpTarget->getDepthTexture(), &depth);
        EXPECT_EQ(size(pair.mSecond), (std::vector<uint32_t>{400, 300}));
    }
    {
        G::GpuRenderTarget copy;
        // A width of 0 is raised to 1, as a target without any pixels cannot be made. The height
        // is kept.
        G::RecreateAaTargetTask({&copy, 0, 1080}).execute();
        EXPECT_EQ(size(copy), (std::vector<uint32_t>{1, 1080}));
        G::GpuRenderTarget first;
        // The second entry is null and has to be skipped, while the first still gets its colour
        // and depth.
        G::RecreateHalfDepthTargetsTask({{&first, nullptr}, 480, 270}).execute();
        EXPECT_EQ(size(first), (std::vector<uint32_t>{480, 270}));
        ASSERT_NE(first.mpDepth, nullptr);
        EXPECT_EQ(first.mpColor->getFormat(), 1u);
    }
}

TEST(PipelineTasksTests, EveryTaskClonesAsAnEqualCopy)
{
    R::FrameArenas arenas;
    // A made-up address that is only copied and compared. No task in this test is executed, so
    // nothing reads through it.
    auto* pointer = reinterpret_cast<void*>(uintptr_t(0x1000));
    Matrix4 model = kIdentity;
    // One changed element sets the model apart from the identity, so a clone that mixed up the
    // matrices would not compare equal.
    model.m[13] = 4.0f;
    const float constants[3] = {1.0f, 2.0f, 3.0f};

    expectClonesEqual<G::EnvironmentColourTask>(arenas,
                                                {{144, 144, 144, 255}, static_cast<R::ResourceObject*>(pointer)});
    expectClonesEqual<G::RecreateSsaoTargetsTask>(arenas, {static_cast<G::SsaoTargets*>(pointer), 640, 360});
    expectClonesEqual<G::RecreateReflectionTargetsTask>(
        arenas, {static_cast<G::ReflectionTargets*>(pointer), 800, 600, static_cast<G::GpuTexture*>(pointer)});
    expectClonesEqual<G::RecreateAaTargetTask>(arenas, {static_cast<G::GpuRenderTarget*>(pointer), 1920, 1080});
    expectClonesEqual<G::RecreateHalfDepthTargetsTask>(
        arenas, {{static_cast<G::GpuRenderTarget*>(pointer), nullptr}, 960, 540});
    // This payload takes its matrices by address, while the light volume payload below holds its
    // own copies.
    expectClonesEqual<G::OcclusionTestTask>(arenas, {nullptr, nullptr, static_cast<G::GpuMesh*>(pointer),
                                                     static_cast<R::VisibilityBuffer*>(pointer), &model,
                                                     &kIdentity});
    G::LightVolumeTask::Payload volume;
    volume.mModel = model;
    volume.mView = kIdentity;
    volume.mProjection = model;
    volume.mProgram = 64;
    std::memcpy(volume.mConstants, constants, sizeof constants);
    // The count goes with the three floats copied just above, so the two have to be changed
    // together.
    volume.mConstantCount = 3;
    volume.mpCaster = static_cast<G::ShadowCaster*>(pointer);
    volume.mpCookie = static_cast<G::GpuTexture*>(pointer);
    volume.mStencilMark = 1;
    expectClonesEqual<G::LightVolumeTask>(arenas, volume);
    G::CreateCasterResourcesTask::Payload caster{static_cast<G::ShadowCaster*>(pointer), {}};
    // The bytes follow a pattern that repeats only after 256 steps, wrapping as in 37 * 7 = 259,
    // stored as 3. A copy that is cut short or shifted therefore shows up as a difference.
    for (uint32_t i = 0; i < G::CreateCasterResourcesTask::kSettingsSize; ++i)
        caster.mSettings[i] = uint8_t(i * 7);
    expectClonesEqual<G::CreateCasterResourcesTask>(arenas, caster);
    expectClonesEqual<G::ShadowRenderValueTask>(arenas, {0.0125f});
}

TEST(PipelineTasksTests, EnvironmentColourSetsTheColourAndAHeldLuminanceMap)
{
    // Before the renderer has built the global parameters: nothing to write.
    G::EnvironmentColourTask plain({{144, 144, 144, 255}, nullptr});
    // Without global parameters the task must return quietly. It runs again below, once they
    // exist.
    plain.execute();

    R::initGlobalShaderParams();
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    // A pointer to the slot itself, so what the second task binds can be read later without
    // another lookup. The colour pointer below is reused in the same way.
    R::ResourceObject** luminance = params->resourceSlot(params->indexOf("SurfaceLuminance.mMap"), 0);
    ASSERT_NE(luminance, nullptr);
    plain.execute();
    const float* colour = params->floatPointer("Environment.Color", 0);
    ASSERT_NE(colour, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colour[i], 144.0f / 255.0f);
    EXPECT_EQ(colour[3], 0.0f); // the fourth float of the three-float row
    // Without a map the start-up binding stays.
    EXPECT_EQ(*luminance, R::getDefaultMaskBindings());

    R::BackendTextureBinding map;
    G::EnvironmentColourTask withMap({{0, 51, 255, 255}, &map});
    withMap.execute();
    EXPECT_EQ(*luminance, &map);
    EXPECT_EQ(colour[0], 0.0f);
    // 51 / 255 is 0.2. The three channels differ, so swapped channels would show.
    EXPECT_EQ(colour[1], 0.2f);
    EXPECT_EQ(colour[2], 1.0f);
    // There is no fixture to clean up here, and the parameters still point at the local map, so
    // they are released before it goes out of scope.
    R::releaseGlobalShaderParams();
}

TEST(PipelineTasksTests, ShadowRenderValueReachesTheRenderState)
{
    G::ShadowRenderValueTask task({0.004f});
    task.execute();
    // The value goes to global state and stays there after the task is gone, so it is read back
    // through the getter.
    EXPECT_EQ(G::getGlobalRenderStateValue(), 0.004f);
}

} // namespace

namespace {

TEST(PipelineTasksTests, LightVisibilityByKind)
{
    G::LightVisibilityTester camera;
    // The camera sits at the origin and looks along -Z, so a negative z below is ahead of it and a
    // positive z behind. The far plane at 100 takes in everything placed ahead.
    camera.mVolume.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.1f, 100.0f, 1.0f, 60.0f);

    // With a range of 1, the light at z = 20 reaches only from 19 to 21 and stays wholly behind
    // the camera.
    auto pointAt = [](float z) {
        R::PointLight light;
        light.mPosition[2] = z;
        light.mRange = 1.0f;
        return light;
    };
    auto ambientAt = [](float z) {
        R::AmbientLight light;
        light.mBox.m[14] = z;
        return light;
    };
    // Looking along -Z of its transform; facing -1 turns it round.
    auto spotAt = [](float z, float facing) {
        R::SpotLight light;
        light.mTransform.m[10] = facing;
        light.mTransform.m[14] = z;
        light.mRange = 5.0f;
        light.mConeAngle = 30.0f;
        return light;
    };
    // The scale sets the size of the box: 5 at the origin surrounds the camera, while 1 at z = -10
    // leaves it well outside.
    auto localAt = [](float z, float scale) {
        R::LocalDirLight light;
        light.mTransform.m[0] = light.mTransform.m[5] = light.mTransform.m[10] = scale;
        light.mTransform.m[14] = z;
        return light;
    };
    const R::PointLight pointAhead = pointAt(-10.0f), pointBehind = pointAt(20.0f);
    const R::AmbientLight ambientAhead = ambientAt(-10.0f), ambientBehind = ambientAt(50.0f);
    const R::SpotLight spotAhead = spotAt(-10.0f, 1.0f), spotBehindFacingAway = spotAt(30.0f, -1.0f);
    const R::LocalDirLight localAround = localAt(0.0f, 5.0f), localAhead = localAt(-10.0f, 1.0f);
    // A directional light has no position to test, so it counts as visible wherever the camera
    // looks.
    const R::DirLight sun;

    struct Case {
        const char* name;
        const R::Light* light;
        bool cameraInside;
        bool visible;
    };
    // The last two rows use the same box and differ only in the flag. With the flag set, a local
    // directional light shows only if the camera is inside its box; without it, a box within the
    // view is enough.
    const Case cases[] = {
        {"point ahead", &pointAhead, false, true},
        {"point behind", &pointBehind, false, false},
        {"ambient ahead", &ambientAhead, false, true},
        {"ambient behind", &ambientBehind, false, false},
        {"spot ahead", &spotAhead, false, true},
        {"spot behind, facing away", &spotBehindFacingAway, false, false},
        {"directional", &sun, false, true},
        {"local box around the camera", &localAround, true, true},
        {"local box ahead, camera outside it", &localAhead, true, false},
        {"local box ahead, seen", &localAhead, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One tester serves all the cases, so the flag is set again for each of them and does not
        // carry over from the previous row.
        camera.mbCameraInside = c.cameraInside;
        EXPECT_EQ(camera.isVisible(*c.light), c.visible);
    }
}

} // namespace
