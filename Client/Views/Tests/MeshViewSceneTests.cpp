// The mesh view's scene from markup: meshes with their animations (static
// without a skeleton, blend shares, speeds), the active mesh, attachments
// to bones of the first mesh of a name, lights with their colours, effects
// with their start, clock and commands, and the view's fall-backs for
// scales that are not numbers and bones out of range.
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/HUD/MeshViewMarkup.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Root/RootServices.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace M = Kiv::Math;
namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// Binds every clip asked for to the one motion.
class MotionLoader : public R::AnimClipLoader {
public:
    // Answers at once: the clip is bound before the call returns, so a test can play it on the
    // next frame without waiting. The path is ignored. False means that the manager had no memory
    // for the data.
    bool request(const char*, R::AnimClipResource* resource) override
    {
        void* data = R::AnimationManager::getInstance()->allocate(uint32_t(mData.size()), resource);
        if (!data)
            return false;
        // The resource gets its own copy in the manager's storage, so mData stays intact and can
        // serve the next clip asked for.
        std::memcpy(data, mData.data(), mData.size());
        R::AnimClipResource::bind(resource, data, uint32_t(mData.size()), 0, 1.0f);
        return true;
    }
    // The clip file's bytes. They must be complete before the loader is handed to the manager, as
    // a request copies them as they stand.
    std::string mData;
};

// A three-bone bar ("root", "mid" one unit up, "tip" one more) in
// "build://Bar.skel", one clip for every name, and a sparks effect.
class MeshViewSceneTest : public testing::Test {
protected:
    // The order matters: element types before markup is read, the render thread and front end
    // before the particle system that takes arenas from the frame, and the file system with its
    // skeleton before the animation manager. An ASSERT that fails here ends the set-up, and the
    // test body does not run.
    void SetUp() override
    {
        C::registerUIEvents();
        UI::registerUIMLCoreTypes();
        // Element types are registered under the FNV-1a hash of their tag, so the strings here
        // must match the tags used in the tests' markup letter for letter.
        UI::registerElementType<S::MeshViewElement>(hashFnv1a("MeshView"));
        UI::registerElementType<S::LightElement>(hashFnv1a("Light"));
        UI::registerElementType<S::DirLightElement>(hashFnv1a("DirLight"));
        UI::registerElementType<S::OmniLightElement>(hashFnv1a("OmniLight"));
        UI::registerElementType<S::MeshElement>(hashFnv1a("Mesh"));
        UI::registerElementType<S::MeshAnimationElement>(hashFnv1a("Anim"));
        UI::registerElementType<S::ParticleEffectElement>(hashFnv1a("ParticleEffect"));
        UI::registerElementType<S::TransformElement>(hashFnv1a("Transform"));
        UI::registerElementType<S::TranslateElement>(hashFnv1a("Translate"));
        ASSERT_TRUE(S::registerMeshViewMarkup());
        // The particle system takes its arenas from the render thread's
        // frame, which the harness without a device has none of.
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        R::createLightManager();
        P::ParticleSystem::init(R::getRenderFrame()->arenas(), nullptr, true);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("sparks", R"({"emitters": [{"render": 1}]})"));

        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        // Each offset is relative to the parent bone, so in model space "root" is at height 0,
        // "mid" at 1 and "tip" at 2.
        std::vector<Kiv::Testing::SkeletonBone> bones = Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
        bones[0].mName = "root";
        bones[1].mName = "mid";
        bones[2].mName = "tip";
        const std::string rig = Kiv::Testing::skeletonFile(bones);
        Kiv::Base::String hashed;
        // The file system looks a file up by its hashed path, so the skeleton is stored under that
        // name and not under "Bar.skel".
        ASSERT_TRUE(Kiv::VFS::hashedPath("build://Bar.skel", hashed));
        const std::string path = hashed.c_str();
        device->putFile(path.substr(path.find("://") + 3), std::vector<uint8_t>(rig.begin(), rig.end()));
        R::AnimationManager::create();
        Kiv::Testing::AnimMotion motion;
        // Ten keys a second and 11 keys, numbered 0 to 10, span exactly one second, the duration
        // that MotionLoader passes when it binds the clip.
        motion.mRate = 10.0f;
        motion.mKeyCount = 11;
        motion.mTrackCount = 3;
        // Every key holds the bar still: each bone one unit above its parent.
        for (uint32_t k = 0; k < motion.mKeyCount; ++k) {
            // Keys are stored key by key with the tracks of one key side by side: track t of key k
            // is entry 3k + t, 33 entries in all. Swapping the two loops would mix up bones and
            // times.
            for (uint32_t track = 0; track < motion.mTrackCount; ++track) {
                R::AnimTransform key = R::AnimTransform::identity();
                key.mTranslation[1] = track == 0 ? 0.0f : 1.0f;
                motion.mKeys.push_back(key);
            }
        }
        for (uint32_t k = 0; k < motion.mKeyCount; ++k)
            motion.mRoot.push_back(R::AnimTransform::identity());
        mLoader.mData = Kiv::Testing::animClipData(motion, 0);
        R::AnimationManager::getInstance()->setLoader(&mLoader);
    }
    void TearDown() override
    {
        // Emptying the controller removes the view and with it the meshes, lights and effects,
        // while the managers they came from still exist. The rest goes down roughly in the reverse
        // order of SetUp.
        mView.instantiate(nullptr);
        mDocument.reset();
        // The manager was given the address of a fixture member, so it is made to forget the
        // loader before it is destroyed.
        R::AnimationManager::getInstance()->clearLoader();
        R::AnimationManager::destroy();
        Kiv::VFS::destroyFileSystem();
        P::ParticleSystem::shutdown();
        R::destroyLightManager();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
        R::shutdownRenderThread();
    }

    // The view made from the mesh view's attributes and children.
    S::MeshView* show(const std::string& attributes, const std::string& children)
    {
        // The name "Model" is fixed here because the lookup at the end finds the view by it.
        // Attributes and children are pasted in as they are, so they must be well-formed markup.
        const std::string xml = "<LayoutNode><MeshView Name=\"Model\" " + attributes + ">" + children +
                                "</MeshView></LayoutNode>";
        // The nodes of an earlier call go before the document they were made from is replaced. A
        // view pointer from an earlier show() is therefore invalid after the next call.
        mView.instantiate(nullptr);
        mDocument = std::make_unique<UI::UIMLDocument>();
        UI::UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument->mpRoot)
            return nullptr;
        mView.instantiate(mDocument.get());
        // Null when the node is not there or is of another type, as it is for markup that could
        // not be read above; the callers assert on it before they use it.
        return dynamic_cast<S::MeshView*>(mView.findInstanceNode("Model"));
    }
    // The item nodes under the view, in document order.
    static std::vector<S::MeshViewItemNode*> items(S::MeshView& view)
    {
        std::vector<S::MeshViewItemNode*> out;
        // A view without a layout gives an empty list, and nodes of other types are passed over,
        // so an index into the result counts scene items alone.
        for (uint32_t i = 0; view.mpLayout && i < view.mpLayout->getItemCount(); ++i)
            if (auto* node = dynamic_cast<S::MeshViewItemNode*>(view.mpLayout->getItemAt(i)->getNode()))
                out.push_back(node);
        return out;
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    MotionLoader mLoader;
    // Given to the render thread by address in SetUp, so it must live until the shutdown in
    // TearDown; as a member of the fixture it does.
    R::FrameArenas mArenas;
    std::unique_ptr<UI::UIMLDocument> mDocument;
    // Declared after the document, so it is destroyed before it, even where TearDown did not empty
    // it.
    UI::ViewController mView;
};

// SetUp stores a file for the skeleton alone. The checks here read bones, clips and links between
// scene objects and need no mesh geometry.
constexpr const char kSkinned[] = "Source=\"build://Bar.mesh\" Skeleton=\"build://Bar.skel\"";

// Builds one skinned mesh tag. By default it gets a single "bend" animation, so that
// mAnimations[0] exists for the tests that read its clock.
std::string skinned(const std::string& extra, const std::string& children = "<Anim Source=\"bend\"/>")
{
    return std::string("<Mesh ") + kSkinned + " " + extra + ">" + children + "</Mesh>";
}

TEST_F(MeshViewSceneTest, OnlyTheActiveMeshAnimates)
{
    const std::string three = skinned("") + skinned("") + skinned("");
    const struct {
        const char* mpActive;
        // Without the attribute the first mesh is active. With three meshes the valid indices are
        // 0 to 2, so 3 and -1 both select none; they are not clamped to the nearest mesh.
        int mExpected; // -1: none
    } rows[] = {{"", 0}, {"ActiveMesh=\"1\"", 1}, {"ActiveMesh=\"3\"", -1}, {"ActiveMesh=\"-1\"", -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpActive);
        S::MeshView* view = show(r.mpActive, three);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->meshes().size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->meshes()[i]->isActive(), i == r.mExpected) << i;
        ASSERT_EQ(items(*view).size(), 3u);
        EXPECT_EQ(items(*view)[0]->tag(), S::kMeshNodeTag);
        view->onFrame(0.25f);
        // Inactive meshes keep their clip at time 0 while the active one has moved on by the whole
        // frame of 0.25 seconds.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(view->meshes()[i]->mAnimations[0].mpInstance->mTime, i == r.mExpected ? 0.25f : 0.0f)
                << i;
    }
    // An active index on a static mesh animates nothing.
    S::MeshView* view = show("ActiveMesh=\"0\"", "<Mesh Source=\"build://Cube.mesh\"><Anim Source=\"bend\"/></Mesh>" +
                                                     skinned(""));
    ASSERT_NE(view, nullptr);
    // The index still points at mesh 0 although that mesh cannot animate; it does not move on to
    // the skinned mesh after it, which stays inactive as well.
    EXPECT_FALSE(view->meshes()[0]->isSkinned()) << "no skeleton: static, its Anim does nothing";
    EXPECT_TRUE(view->meshes()[0]->mAnimations.empty());
    EXPECT_FALSE(view->meshes()[0]->isActive());
    EXPECT_FALSE(view->meshes()[1]->isActive());
}

TEST_F(MeshViewSceneTest, AnimationsBlendByTheirSharesAtTheirSpeeds)
{
    S::MeshView* view =
        show("", skinned("", "<Anim Source=\"a\" Weight=\"1\" Speed=\"0\"/><Anim Source=\"b\" Weight=\"3\" Speed=\"2\"/>") +
                     skinned("", "<Anim Source=\"a\" Weight=\"0\"/><Anim Source=\"b\" Weight=\"0\"/><Anim/>"));
    ASSERT_NE(view, nullptr);
    const auto& first = view->meshes()[0]->mAnimations;
    ASSERT_EQ(first.size(), 2u);
    // Shares are weight over the sum of the mesh's weights: 1 / (1 + 3) = 0.25 and 3 / (1 + 3) =
    // 0.75. The speeds are passed on unscaled, and 0 is a valid speed.
    EXPECT_FLOAT_EQ(first[0].mpInstance->mWeight, 0.25f);
    EXPECT_FLOAT_EQ(first[1].mpInstance->mWeight, 0.75f);
    EXPECT_FLOAT_EQ(first[0].mpInstance->mSpeed, 0.0f);
    EXPECT_FLOAT_EQ(first[1].mpInstance->mSpeed, 2.0f);
    const auto& second = view->meshes()[1]->mAnimations;
    ASSERT_EQ(second.size(), 2u) << "an Anim without a source adds nothing";
    // Each mesh has its own sum. Here it is 0 and cannot be divided by, so two animations get 1 /
    // 2 each.
    EXPECT_FLOAT_EQ(second[0].mpInstance->mWeight, 0.5f) << "weights summing to 0 share equally";
    EXPECT_FLOAT_EQ(second[1].mpInstance->mWeight, 0.5f);
}

TEST_F(MeshViewSceneTest, MeshesAttachToABoneOfTheFirstMeshOfTheName)
{
    // The member element is the transform itself; its children are the
    // components.
    const std::string placed = "<Mesh.Transform><Translate Value=\"0, 0, 2\"/></Mesh.Transform>";
    // The meshes by index: 0 a static "bar", 1 a skinned "bar", 2 the skinned and active "arm", 3
    // attached to the arm's "tip" with an offset, 4 to "bar", 5 to a bone the rig does not have, 6
    // to "arm" with no bone given. The checks below use these indices.
    S::MeshView* view = show("ActiveMesh=\"2\"", "<Mesh Name=\"bar\" Source=\"build://Cube.mesh\"/>" + skinned("Name=\"bar\"") +
                                     skinned("Name=\"arm\"") +
                                     "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"arm\" BoneIndex=\"tip\">" +
                                     placed + "</Mesh>" +
                                     "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"bar\" BoneIndex=\"tip\"/>" +
                                     "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"arm\" BoneIndex=\"heel\"/>" +
                                     "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"arm\"/>" + "<Mesh/>");
    ASSERT_NE(view, nullptr);
    const auto& meshes = view->meshes();
    ASSERT_EQ(meshes.size(), 7u) << "a Mesh without a source makes nothing";
    EXPECT_EQ(meshes[3]->mpParent, meshes[2].get());
    // Bone names become indices in skeleton order: "root" is 0, "mid" 1 and "tip" 2.
    EXPECT_EQ(meshes[3]->mBone, 2) << "\"tip\"";
    EXPECT_EQ(meshes[3]->mTransform.m[14], 2.0f) << "its own transform";
    // The search stops at the first mesh of the name, index 0, and does not go on to the skinned
    // "bar" at index 1. A failed attachment leaves the mesh in the scene as a root.
    EXPECT_TRUE(meshes[4]->isRoot()) << "the first \"bar\" is static: no pose to follow";
    EXPECT_TRUE(meshes[5]->isRoot()) << "no such bone";
    EXPECT_TRUE(meshes[6]->isRoot()) << "bone hash 0 names no bone";
    // Attached, the mesh rides the bone: two units up, then its own offset.
    view->onFrame(0.0f);
    // Height 2 is the sum of the bone offsets 0 + 1 + 1, and depth 2 comes from the mesh's own
    // Translate, so both transforms are combined. A frame of zero length is enough to place the
    // meshes.
    EXPECT_NEAR(meshes[3]->mWorld.m[13], 2.0f, 1e-5f);
    EXPECT_NEAR(meshes[3]->mWorld.m[14], 2.0f, 1e-5f);
}

TEST_F(MeshViewSceneTest, LightsTakeTheirColoursTimesIntensity)
{
    S::MeshView* view = show("", "<DirLight/><DirLight Intensity=\"2\" Color=\"255,128,0,0\" Direction=\"0,5,0\"/>"
                                 "<DirLight Direction=\"0,0,0\"/><Light/><OmniLight Intensity=\"0.5\" "
                                 "Position=\"1,2,3\"/>");
    ASSERT_NE(view, nullptr);
    // Five tags give four lights, so the indices below skip the plain Light: 0 to 2 are
    // directional and 3 is the omni light. The casts further down rely on this order.
    ASSERT_EQ(view->lights().size(), 4u) << "a plain Light adds none";
    ASSERT_EQ(items(*view).size(), 4u);
    EXPECT_EQ(items(*view)[0]->tag(), S::kDirLightNodeTag);
    EXPECT_EQ(items(*view)[3]->tag(), S::kOmniLightNodeTag);
    const auto* bare = static_cast<const R::DirLight*>(view->lights()[0]);
    EXPECT_FLOAT_EQ(bare->mColour.r, 1.0f);
    EXPECT_FLOAT_EQ(bare->mIntensity, 1.0f);
    EXPECT_FLOAT_EQ(bare->mDirection[2], 1.0f);
    EXPECT_FLOAT_EQ(bare->mShadowColour.g, 50.0f / 255.0f);
    const auto* coloured = static_cast<const R::DirLight*>(view->lights()[1]);
    // The product is compared, so it does not matter how colour and intensity share the factor:
    // 255 / 255 x 2 = 2 and 128 / 255 x 2 = 1.0039.
    EXPECT_FLOAT_EQ(coloured->mColour.r * coloured->mIntensity, 2.0f);
    EXPECT_NEAR(coloured->mColour.g * coloured->mIntensity, 1.0039f, 1e-4f);
    EXPECT_FLOAT_EQ(coloured->mColour.b, 0.0f) << "alpha 0 changes nothing";
    // The direction (0, 5, 0) is brought to length 1.
    EXPECT_FLOAT_EQ(coloured->mDirection[1], 1.0f);
    const auto* zero = static_cast<const R::DirLight*>(view->lights()[2]);
    EXPECT_FLOAT_EQ(zero->mDirection[0], 1.0f) << "a zero direction becomes (1, 0, 0)";
    const auto* omni = static_cast<const R::PointLight*>(view->lights()[3]);
    // For the omni light the intensity is already inside the colour: the default white, 1, times
    // 0.5.
    EXPECT_FLOAT_EQ(omni->mColour.r, 0.5f);
    EXPECT_FLOAT_EQ(omni->mPosition[2], 3.0f);
}

TEST_F(MeshViewSceneTest, EffectsStartOnTheirClockAndAnswerTheirCommands)
{
    S::MeshView* view = show("", skinned("Name=\"bar\"") +
                                     "<ParticleEffect Source=\"sparks\"/>"
                                     "<ParticleEffect Source=\"sparks\" Started=\"false\" Timer=\"TIMER_GLOBAL_TIME\" "
                                     "AttachMesh=\"bar\" BoneIndex=\"mid\"/><ParticleEffect/>");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->effects().size(), 2u) << "an effect without a source makes nothing";
    P::EffectInstance* playing = view->effects()[0]->mpInstance;
    P::EffectInstance* waiting = view->effects()[1]->mpInstance;
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(playing->requestedState(), P::RequestedState::Playing);
    // The flag decides which clock drives the effect: clear for game time, set for the effect
    // whose Timer is TIMER_GLOBAL_TIME.
    EXPECT_EQ(playing->mFlags & P::EffectInstance::kUnscaledDelta, 0u) << "game time by default";
    EXPECT_NE(waiting->requestedState(), P::RequestedState::Playing);
    EXPECT_NE(waiting->mFlags & P::EffectInstance::kUnscaledDelta, 0u);
    EXPECT_EQ(view->effects()[1]->mpParent, view->meshes()[0].get());
    EXPECT_EQ(view->effects()[1]->mBone, 1) << "\"mid\"";

    // The commands, through the element of the waiting effect's item.
    S::MeshViewItemNode* node = items(*view)[2];
    // Items follow the document: 0 is the mesh, 1 the playing effect and 2 the waiting one. In
    // effects() the waiting one has index 1, as that list holds no meshes.
    ASSERT_EQ(node->tag(), S::kParticleEffectNodeTag);
    C::LayoutItem* item = node->mOwnerItem.mpItem;
    node->mpElement->onCommand(item, S::kPlayEffectCommand, "true");
    EXPECT_EQ(waiting->requestedState(), P::RequestedState::Playing);
    // Text that does not read as a flag counts as false, so the effect started one line earlier is
    // stopped.
    node->mpElement->onCommand(item, S::kPlayEffectCommand, "maybe");
    EXPECT_NE(waiting->requestedState(), P::RequestedState::Playing) << "not a flag: stops";
    // Sent with "true" while the effect is stopped: if the id were not looked at, the effect would
    // play again.
    node->mpElement->onCommand(item, hashFnv1a("Other"), "true");
    EXPECT_NE(waiting->requestedState(), P::RequestedState::Playing) << "an unknown id is ignored";
    // Restarting also works from the stopped state that the earlier command left behind.
    node->mpElement->onCommand(item, S::kRestartEffectCommand, "");
    EXPECT_EQ(waiting->requestedState(), P::RequestedState::Playing);
}

TEST_F(MeshViewSceneTest, ScalesThatAreNotNumbersAndBonesOutOfRangeFallBack)
{
    // ContentScale 5 is cut to its upper limit 2 and DynamicScale 0 raised to its lower limit 0.1.
    // A NaN fails every comparison, so limits alone need not catch it; both scales fall back to 1.
    const struct {
        const char* mpAttributes;
        float mContent;
        float mDynamic;
        uint16_t mBone;
    } rows[] = {
        {"ContentScale=\"5\" DynamicScale=\"0\"", 2.0f, 0.1f, S::kMeshViewNoBone},
        {"ContentScale=\"nan\" DynamicScale=\"nan\" PivotBone=\"70000\"", 1.0f, 1.0f, S::kMeshViewNoBone},
        {"PivotBone=\"-1\"", 1.0f, 1.0f, S::kMeshViewNoBone},
        {"PivotBone=\"3\"", 1.0f, 1.0f, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpAttributes);
        S::MeshView* view = show(r.mpAttributes, "");
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->getResolutionFactor(), r.mContent);
        EXPECT_FLOAT_EQ(view->getRenderScale(), r.mDynamic);
        // Bones are held in 16 bits. Cut to that size, 70000 would become 70000 - 65536 = 4464,
        // which looks like a real bone, so values out of range become "no bone". Bone 3 passes
        // although the view has no mesh to check it against.
        EXPECT_EQ(view->pivotBone(), r.mBone);
    }
}

} // namespace
