// The heroes' skinned stand-in as the game shows it: the whole client as the
// program starts it (the offline host on the build's packed data, the Metal
// stand-in) goes from the chapter loader to the home lair, the local hero
// standing in it.
// The hero's representation has an animation set on the shipped hero
// skeleton with its clips loaded, its mesh skinned on the GPU and handed by
// the game world view to the skinned engine, which evaluates the palette of
// the set's pose each frame; the idle moves the pose from frame to frame.
#include "Client/App/Tests/GameInTheTest.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Rendering/SceneQuery.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;

constexpr char kHeroSkeleton[] = "build://Skeletons/Hero.skeleton";
constexpr uint32_t kHeroBones = 8;

constexpr char kHomeLair[] = "*GameMode_HomeLair_0*";

using SkinnedHeroInTheGame = S::Testing::GameOnTheTestClock;

// The Sewers run straight from the start, story chosen.
class SkinnedHeroInTheSewers : public S::Testing::GameInAChapterOnTheTestClock {
protected:
    SkinnedHeroInTheSewers() : GameInAChapterOnTheTestClock("*GameMode_Rogue_Sewers*") {}
};

// The local hero's representation, once its mesh has loaded.
G::CActorRep* loadedHero()
{
    auto* actor = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    G::CActorRep* rep = actor ? G::CActorRep::of(actor) : nullptr;
    G::CMesh* mesh = rep ? rep->getMesh() : nullptr;
    const R::MeshEntry* entry = mesh ? mesh->getGeometryInstance()->mpEntry : nullptr;
    return entry && entry->mState.load() == R::kMeshLoaded ? rep : nullptr;
}

// The palette of the pose as the skinned engine evaluates it.
std::vector<float> paletteOf(const R::AnimClipList* pose)
{
    const R::AnimSkeleton* skeleton = pose->mpSkeleton;
    std::vector<R::AnimTransform> transforms(skeleton->mBoneCount);
    R::AnimClipList::samplePose(pose, transforms.data());
    R::AnimSkeleton::toModelSpace(transforms.data(), transforms.data(), skeleton);
    std::vector<float> palette(size_t(skeleton->mBoneCount) * 16);
    R::AnimSkeleton::buildSkinMatrices(palette.data(), transforms.data(), skeleton);
    return palette;
}

// The palette the engine cached for the pose in the frame just drawn.
std::vector<float> cachedPalette(const R::AnimClipList* pose)
{
    R::FrameResultCache* cache = R::getFrameResultCache();
    uint64_t value = 0;
    if (!cache || !cache->find(pose, value) || !value)
        return {};
    const auto* palette = reinterpret_cast<const float*>(uintptr_t(value));
    return std::vector<float>(palette, palette + size_t(pose->mpSkeleton->mBoneCount) * 16);
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float most = a.size() == b.size() ? 0.0f : INFINITY;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

// What the mesh, animation, material and shader paths logged.
bool fromTheSkinnedPath(const Kiv::Testing::LoggedMessage& message)
{
    for (const char* part : {"Meshes/", "Animation/", "Geometry/", "Shader", "Material", "Stores/", "CMesh",
                             "CActorRep", "CAnim"})
        if (message.file.find(part) != std::string::npos)
            return true;
    for (const char* part : {"Meshes", "mesh", "aterial", "hader", "nimation", "keleton", "clip"})
        if (message.text.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(SkinnedHeroInTheGame, TheHeroIsDrawnByTheSkinnedEngineWithItsIdlePose)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    // The loader's level goes with its switch: the hero to watch is the
    // lair's.
    ASSERT_TRUE(playUntilTheSessionRuns(kHomeLair, 600)) << "the session never settled in the home lair";
    G::CActorRep* rep = nullptr;
    for (int first = 0; first < 600 && !(rep = loadedHero()); ++first)
        frame();
    ASSERT_NE(rep, nullptr) << "no local hero with its mesh loaded";

    // The representation made an animation set on the shipped skeleton,
    // with the clips of the slots gameplay plays.
    G::CAnimSet* set = rep->mpAnimSet;
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->mpSkeleton, nullptr);
    EXPECT_EQ(set->mpSkeleton, set->mList.mpSkeleton);
    EXPECT_EQ(set->mpSkeleton->mBoneCount, kHeroBones);
    for (const char* bone : {"root", "hips", "spine", "head", "arm_left", "arm_right", "leg_left", "leg_right"})
        EXPECT_NE(R::AnimSkeleton::findBone(set->mpSkeleton, R::AnimSkeleton::hashBoneName(bone)),
                  R::AnimSkeleton::kNoBone)
            << bone;
    EXPECT_NE(R::AnimSkeletonCache::count(), 0u);
    for (const char* slot : {"idle", "Idle", "run_start", "run", "run_stop"}) {
        SCOPED_TRACE(slot);
        const G::CAnimSet::Slot* found = set->findSlot(R::AnimSkeleton::hashBoneName(slot));
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->mPrimary.mpClip, nullptr);
    }
    ASSERT_NE(G::findChild<G::CAnimController>(rep), nullptr);

    // The mesh is skinned on the GPU, each part's bones inside the
    // skeleton, and the binding's pose is the set's clip list.
    G::CMesh* mesh = rep->getMesh();
    R::MeshBinding* binding = mesh->getGeometryInstance();
    EXPECT_EQ(binding->mpPose, &set->mList);
    const R::MeshData* data = binding->mpEntry->mpData;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mSkinning, 2u);
    for (const R::SubMesh* part = data->mpFirstSubMesh; part; part = part->mpNext) {
        EXPECT_GT(part->mBoneCount, 0u);
        for (uint32_t b = 0; b < part->mBoneCount; ++b)
            EXPECT_LT(part->mBones[b], kHeroBones);
    }

    // The lair's welcome keeps a new arrival's mesh hidden through its first
    // line; then let the clips load and the idle play.
    const uint32_t hidden = Kiv::Base::hashFnv1a("Buff_HideMesh");
    const auto isHidden = [&] {
        const G::CBuffSet* buffs = G::findBuffSet(G::componentAs<G::CActor>(S::LocalActorHandle::resolve()));
        return buffs && buffs->hasBuff(hidden);
    };
    for (int wait = 0; wait < 600 && isHidden(); ++wait)
        frame();
    ASSERT_FALSE(isHidden()) << "the hero stayed hidden in the lair";
    for (int more = 0; more < 30; ++more)
        frame();
    for (const char* slot : {"idle", "run"}) {
        const G::CAnimSet::Slot* found = set->findSlot(R::AnimSkeleton::hashBoneName(slot));
        EXPECT_GT(found->mPrimary.mpClip->mDuration, 0.0f) << slot << "'s clip did not load";
        EXPECT_EQ(found->mPrimary.mpClip->mTrackCount, kHeroBones) << slot;
    }
    EXPECT_TRUE(set->isPlaying(G::CAnimController::kIdle));

    // The game world view hands the hero's mesh to the skinned engine, and
    // the engine's palette of each frame is the pose's; the idle moves it.
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    S::Testing::MeshSourcesSeen sources(view, {R::getSkinnedMeshEngine()}, S::Testing::MeshSourcesSeen::kEveryPass);
    std::vector<std::vector<float>> palettes;
    for (int more = 0; more < 12; ++more) {
        frame();
        if (more % 6 != 5)
            continue;
        const std::vector<float> drawn = cachedPalette(&set->mList);
        ASSERT_FALSE(drawn.empty()) << "the skinned engine evaluated no palette for the hero's pose";
        EXPECT_LT(largestDifference(drawn, paletteOf(&set->mList)), 1e-5f);
        palettes.push_back(drawn);
    }
    sources.stop();
    EXPECT_TRUE(sources.sourced(binding)) << "the hero's mesh is no source of the skinned engine";
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_GT(largestDifference(palettes[0], palettes[1]), 1e-4f) << "the idle pose stands still";
    // Not the bind pose: the hero breathes.
    std::vector<float> bind(size_t(kHeroBones) * 16, 0.0f);
    for (uint32_t b = 0; b < kHeroBones; ++b)
        for (int d = 0; d < 4; ++d)
            bind[b * 16 + d * 5] = 1.0f;
    EXPECT_GT(largestDifference(palettes[1], bind), 1e-4f);

    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level >= Kiv::Base::kLogWarning) {
            EXPECT_FALSE(fromTheSkinnedPath(message)) << message.file << ": " << message.text;
        }
    }
}

// When the player's device walks the hero through the Sewers run (story
// chosen in its mode selection), the controller starts the run on the
// hero's set, the chain rule carries it into the looping "run", and the
// pose the skinned engine draws is the run's: the legs swing.
TEST_F(SkinnedHeroInTheSewers, TheHeroRunsWithTheRunClipWhenItMoves)
{
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(playUntilTheSessionRuns("*GameMode_Rogue_Sewers*", 600)) << "the Sewers run did not start";
    ASSERT_TRUE(chooseStoryInTheModeSelection(600)) << "no story chosen in the mode selection";

    Kiv::Testing::ScenarioTrace trace;
    Kiv::Testing::PlayerDevice device(trace);
    bool started = false;
    bool looping = false;
    float legSwing = 0.0f;
    for (int frames = 0; frames < 60 * 60 && !(started && looping && legSwing > 0.2f); ++frames) {
        frame();
        device.frame();
        G::ActionQueue::flush();
        G::CActorRep* rep = loadedHero();
        G::CAnimSet* set = rep ? rep->mpAnimSet : nullptr;
        auto* actor = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        if (!set || !set->mpSkeleton || !actor || !G::ActorHelpers::isMoving(actor))
            continue;
        started = started || set->isPlaying(G::CAnimController::kRunStart);
        if (!set->isPlaying(G::CAnimController::kRun))
            continue;
        looping = true;
        // The left leg's turn about x in the pose: the run swings it up to
        // 35 degrees, the idle not at all.
        std::vector<R::AnimTransform> pose(set->mpSkeleton->mBoneCount);
        R::AnimClipList::samplePose(&set->mList, pose.data());
        const uint16_t leg = R::AnimSkeleton::findBone(set->mpSkeleton, R::AnimSkeleton::hashBoneName("leg_left"));
        ASSERT_NE(leg, R::AnimSkeleton::kNoBone);
        legSwing = std::max(legSwing, std::fabs(pose[leg].mRotation[0]));
    }
    EXPECT_TRUE(started) << "the hero moved without starting the run";
    EXPECT_TRUE(looping) << "the run start never chained into the run";
    EXPECT_GT(legSwing, 0.2f) << "the running legs do not swing";

    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level >= Kiv::Base::kLogWarning) {
            EXPECT_FALSE(fromTheSkinnedPath(message)) << message.file << ": " << message.text;
        }
    }
}

} // namespace
