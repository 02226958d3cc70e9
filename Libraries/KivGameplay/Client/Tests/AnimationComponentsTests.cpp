// The animation components of a client actor: the animation set, the
// locomotion controller, the animation graph component and the single-clip
// component, on fixture clips in a client world.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SkeletonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
using Kiv::Base::hashFnv1a;

namespace {

// The scene gets this function as a plain pointer and runs it for its registry. Both the gameplay
// and the client component types are needed, since the fixture hangs client components
// (representation, mesh, animation set) below a gameplay actor.
void registerAnimatedScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The name is the key that SetUp passes to spawnStandard, so the two strings have to change
// together.
Kiv::Testing::TestActor animatedActor()
{
    Kiv::Testing::TestActor actor;
    actor.name = "AnimatedActor";
    return actor;
}

// The scheme must match the name given to the memory device in SetUp, or the file system cannot
// route the URL to it.
constexpr const char* kSkeletonUrl = "animtest://Rigs/chain.skel";

// A three-bone chain, each bone 1 up from its parent, where the skeleton
// cache finds it.
void putSkeleton(Kiv::Testing::MemoryFileDevice& device)
{
    const std::string bytes =
        Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}));
    Kiv::Base::String hashed;
    // The file is stored under the hashed form of its URL, because the plain path is not the one a
    // lookup asks for. The device wants that path without its scheme, so the text up to and
    // including "://" is cut off below.
    ASSERT_TRUE(Kiv::VFS::hashedPath(kSkeletonUrl, hashed));
    const std::string path = hashed.c_str();
    device.putFile(path.substr(path.find("://") + 3), bytes);
}

// The world, the fixture's clips and one actor whose representation holds
// a mesh and the component under test.
class AnimationTest : public ::testing::Test {
protected:
    // The order matters: the file system must exist before the device is added, the skeleton and
    // clips must be in place before a test builds a component from them, and the mesh must exist
    // before a set or graph attaches, because attaching looks for a mesh beside it.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // The file system is global and may already exist. The flag records whether this fixture
        // made it, so that TearDown leaves another owner's file system alone.
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        mpDevice = new Kiv::Testing::MemoryFileDevice("animtest");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        putSkeleton(*mpDevice);
        // The durations are sums of powers of two, as is the 0.125 s step the tests use. Clip
        // times therefore add up without rounding, which lets many checks compare floats with
        // EXPECT_EQ.
        for (const auto& [name, duration] : std::vector<std::pair<const char*, float>>{
                 {"idle", 1.0f}, {"idle_b", 1.0f}, {"attack", 1.0f}, {"run", 0.75f}, {"sprint", 0.5f},
                 {"taunt", 1.0f}, {"taunt_b", 1.0f}, {"run_start", 0.5f}, {"run_stop", 0.5f}})
            mClips.addClip(name, duration, 0.1f);
        mpActor = mScene.spawnStandard("AnimatedActor", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        // The representation is a child of the actor, and the mesh a child of the representation.
        // Components under test are created below the same representation and so become siblings
        // of the mesh.
        mpRep = createComponent(mpActor, CActorRep::sTypeIndex);
        ASSERT_NE(mpRep, nullptr);
        mpMesh = componentAs<CMesh>(createComponent(mpRep, CMesh::sTypeIndex));
        ASSERT_NE(mpMesh, nullptr);
    }
    // GoogleTest also runs this after a fatal failure in SetUp, so the actor may still be null
    // here.
    void TearDown() override
    {
        // Freeing the actor comes before the file system goes, so the components below it are
        // released while the file system still exists.
        if (mpActor)
            freeComponent(mpActor->type(), mpActor);
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

    // Creates the set beside the mesh and attaches it, which binds the mesh. A failed creation
    // comes back as null, so each caller asserts on the result before using it.
    CAnimSet* makeSet()
    {
        auto* set = componentAs<CAnimSet>(createComponent(mpRep, CAnimSet::sTypeIndex));
        if (set)
            set->attach();
        return set;
    }
    // One world frame of the delta with the set's phase-4 update.
    void frame(CAnimSet* set, float dt)
    {
        // The world has to advance first: the update takes no delta argument and works from the
        // world's current frame. Swapping the two calls would shift each expected time by one
        // frame.
        mScene.advance(dt);
        CAnimSet::update(set);
    }
    // Clips are identified by the animation manager's own hash, while slots, rules and aliases use
    // FNV-1a of their names. The two kinds of hash must not be compared with each other.
    static uint32_t clipHash(const char* name) { return R::AnimationManager::hashClipName(name); }
    // Gives the hash of the clip that is really playing, which tells a slot's variants apart where
    // isPlaying sees just the slot. Zero stands for no current instance.
    static uint32_t currentClip(const CAnimSet* set)
    {
        return set->mpCurrent ? set->mpCurrent->mpResource->mNameHash : 0u;
    }

    // Members are destroyed in reverse order, so the scene goes before the clip fixture whose
    // clips its components use.
    Kiv::Testing::AnimGraphFixture mClips{3};
    Kiv::Testing::ActorScene mScene{{animatedActor()}, &registerAnimatedScene};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    bool mbMadeFileSystem = false;
    CActor* mpActor = nullptr;
    Component* mpRep = nullptr;
    CMesh* mpMesh = nullptr;
};

} // namespace

TEST_F(AnimationTest, TheSetBindsItsListToTheMeshAndUnbindsIt)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(CAnimSet::sTypeIndex, set->type()->mTypeIndex);
    EXPECT_EQ(set->mpMesh, mpMesh);
    // The mesh points straight at the list inside the set, not at a copy. That is why detach has
    // to clear the pointer: a set freed while bound would leave the mesh with a dangling pose.
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, &set->mList);
    EXPECT_NE(mpMesh->sceneFlags() & kSceneSkinned, 0u);
    // 0x7ffff has bits 0 to 18 set; taking away the lowest two gives 0x7fffc.
    EXPECT_EQ(set->mFlags, 0x7fffcu) << "bits 2 to 18 at start";
    EXPECT_EQ(set->currentSlot(), CAnimSet::kNoSlot);
    EXPECT_EQ(set->currentRule(), CAnimSet::kNoRule);
    set->detach();
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, nullptr);
    EXPECT_EQ(set->mpMesh, nullptr);
}

TEST_F(AnimationTest, ReplayingThePlayingSlotChangesSpeedAndModeUnlessItRestarts)
{
    // A draw is read as a fraction of 2^31, so 3 << 29 gives 0.75. With two equal choices, 0.75
    // lands in the second half and 0 in the first. Playing "idle" uses up no draw, as it has no
    // variants; otherwise the first "taunt" would get the 0.
    Kiv::Testing::ScopedDrawSequence draws({3 << 29, 0}); // 0.75: the variant, then 0: the primary
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    // The third argument says whether a replay restarts the slot, the fourth is its speed and the
    // fifth its fade-in time in seconds. "idle" keeps running when replayed and "taunt" starts
    // over.
    set->addSlot("idle", "idle", false, 2.0f, 0.25f, 1.0f);
    set->addSlot("taunt", "taunt", true, 1.0f, 0.25f, 1.0f);
    set->addVariant("taunt", "taunt_b", 1.0f, 0.25f, 1.0f);

    set->play(hashFnv1a("idle"), 1, 0, 0, 1.0f);
    R::AnimClipInstance* idle = set->mpCurrent;
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->mWeight, 1.0f) << "nothing to fade from";
    frame(set, 0.125f);
    set->play(hashFnv1a("idle"), 0, 0, 0, 1.5f);
    EXPECT_EQ(set->mpCurrent, idle) << "no restart";
    // The speed is the slot's own 2.0 times the 1.5 asked for in this call. The time stays at
    // 0.25, the 0.125 s frame at the earlier speed of 2, which shows that the instance was changed
    // in place.
    EXPECT_EQ(idle->mSpeed, 3.0f);
    EXPECT_EQ(idle->mPlayMode, 0u);
    EXPECT_EQ(idle->mTime, 0.25f);
    EXPECT_EQ(set->mpFading, nullptr);

    set->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
    EXPECT_EQ(currentClip(set), clipHash("taunt_b")) << "the variant the draw chose";
    R::AnimClipInstance* first = set->mpCurrent;
    EXPECT_EQ(set->mpFading, idle);
    set->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
    // The former instance is still alive as the fading one, so the new one cannot have reused its
    // address and comparing pointers is a sound test for a restart.
    EXPECT_NE(set->mpCurrent, first) << "a restarting slot starts again";
    EXPECT_EQ(currentClip(set), clipHash("taunt"));
    EXPECT_EQ(set->mpFading, first) << "and fades from its last run";
    EXPECT_EQ(set->mpCurrent->mWeight, 0.0f);
    // A set fades from one instance at a time. When the second taunt begins, the first takes over
    // the fading place and the idle instance is dropped, leaving the current and one fading entry.
    EXPECT_EQ(R::AnimClipList::count(&set->mList), 2u) << "the older fading instance went";
    EXPECT_TRUE(set->isPlaying(hashFnv1a("taunt")));
    EXPECT_FALSE(set->isPlaying(hashFnv1a("idle")));
    EXPECT_FALSE(set->isPlaying(hashFnv1a("nothing")));
}

TEST_F(AnimationTest, ShortAndNegativeFadesCutAndAFadeEndsBelowTheLeastWeight)
{
    struct Case {
        float fade;
        bool fades;
    };
    // A fade of 5e-5 s is positive but too short to count, so it behaves like zero. A negative
    // fade must also cut at once and not produce a weight outside 0 to 1.
    for (const Case& c : {Case{0.5f, true}, Case{5e-5f, false}, Case{0.0f, false}, Case{-0.3f, false}}) {
        SCOPED_TRACE(c.fade);
        CAnimSet* set = makeSet();
        ASSERT_NE(set, nullptr);
        set->addSlot("idle", "idle", false, 1.0f, 0.0f, 1.0f);
        set->addSlot("attack", "attack", false, 1.0f, c.fade, 1.0f);
        set->play(hashFnv1a("idle"), 1, 0, 0, 1.0f);
        R::AnimClipInstance* idle = set->mpCurrent;
        set->play(hashFnv1a("attack"), 0, 0, 0, 1.0f);
        // On a cut the old instance leaves the list inside play itself, before any update runs.
        // The frame afterwards checks that nothing comes back.
        if (!c.fades) {
            EXPECT_EQ(set->mpFading, nullptr);
            EXPECT_EQ(set->mpCurrent->mWeight, 1.0f);
            EXPECT_EQ(R::AnimClipList::count(&set->mList), 1u);
            frame(set, 0.125f);
            EXPECT_EQ(R::AnimClipList::count(&set->mList), 1u);
        } else {
            // Weights 0, 0.25, 0.5, 0.75 over four frames, then the fade ends.
            for (int i = 0; i < 4; ++i) {
                frame(set, 0.125f);
                ASSERT_EQ(set->mpFading, idle);
                // The weight is taken from the time elapsed before the frame's step is added, so
                // the first frame still shows 0. Each later frame adds 0.125 / 0.5 = 0.25, and the
                // two weights sum to 1 throughout.
                EXPECT_FLOAT_EQ(set->mpCurrent->mWeight, 0.25f * float(i));
                EXPECT_FLOAT_EQ(idle->mWeight, 1.0f - 0.25f * float(i));
            }
            // The fifth frame finds 0.5 s elapsed, the whole fade. The old instance is removed and
            // the duration reset to zero, which marks that no fade is running.
            frame(set, 0.125f);
            EXPECT_EQ(set->mpFading, nullptr);
            EXPECT_EQ(set->mFadeDuration, 0.0f);
            EXPECT_EQ(R::AnimClipList::count(&set->mList), 1u);
            EXPECT_EQ(set->mpCurrent->mWeight, 1.0f);
        }
        // The set is freed after each case so that the next one starts with empty tables and a
        // mesh that is not bound to an older list.
        freeComponent(set->type(), set);
    }
}

TEST_F(AnimationTest, ChainRulesFireAtTheirTimeAndTheChainedAnimationLoops)
{
    struct Case {
        float time;
        int frame; // of 1/8 s, at which the rule fires
    };
    // A positive rule time counts from the clip's start and a negative one back from its end. At
    // 0.125 s a frame, 0.5 s is reached in frame 4; -0.25 on the 1 s clip means 0.75 s, reached in
    // frame 6.
    for (const Case& c : {Case{0.5f, 4}, Case{-0.25f, 6}}) {
        SCOPED_TRACE(c.time);
        CAnimSet* set = makeSet();
        ASSERT_NE(set, nullptr);
        set->addSlot("attack", "attack", false, 1.0f, 0.0f, 1.0f);
        set->addSlot("run", "run", false, 1.0f, 0.0f, 1.0f);
        set->addChainRule("attack_to_run", hashFnv1a("run"), c.time, 0.0f);
        set->play(hashFnv1a("attack"), 0, 0, hashFnv1a("attack_to_run"), 1.0f);
        EXPECT_EQ(set->currentRule(), 0);
        for (int i = 1; i <= c.frame; ++i) {
            // Checked before each step, so a rule that fires even one frame early fails here, and
            // one that fires late fails after the loop.
            EXPECT_EQ(currentClip(set), clipHash("attack")) << "frame " << i;
            frame(set, 0.125f);
        }
        EXPECT_EQ(currentClip(set), clipHash("run"));
        // The attack was played once (mode 0), but the chained animation is started in loop mode
        // (1) by the rule itself.
        EXPECT_EQ(set->mpCurrent->mPlayMode, 1u);
        EXPECT_EQ(set->mChainedName, hashFnv1a("run"));
        EXPECT_EQ(set->currentRule(), 0) << "the rule stays current";
        freeComponent(set->type(), set);
    }
}

TEST_F(AnimationTest, AnAliasRedirectsTheChainAndClearingItReplaysTheAskedAnimation)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    set->addSlot("attack", "attack", false, 1.0f, 0.0f, 1.0f);
    set->addSlot("run", "run", false, 1.0f, 0.0f, 1.0f);
    set->addSlot("sprint", "sprint", false, 1.0f, 0.0f, 1.0f);
    set->addChainRule("attack_to_run", hashFnv1a("run"), 0.25f, 0.0f);
    // The alias is applied when the rule fires, not when it is added: the rule still names "run",
    // and the set plays "sprint" in its place.
    set->setAlias("run", "sprint");
    set->setAlias("run", "nothing"); // not a slot: ignored
    // The rejected second call must neither overwrite the first alias nor occupy the next entry.
    EXPECT_EQ(set->mAliases[0].mTo, hashFnv1a("sprint"));
    EXPECT_EQ(set->mAliases[1].mbActive, 0);
    set->play(hashFnv1a("attack"), 0, 0, hashFnv1a("attack_to_run"), 1.0f);
    // The rule time of 0.25 s is two frames of 0.125 s.
    frame(set, 0.125f);
    frame(set, 0.125f);
    EXPECT_TRUE(set->isPlaying(hashFnv1a("sprint")));
    // The set remembers the name that was asked for, not the one it was redirected to. clearAlias
    // depends on this to know that the playing "sprint" stands in for "run".
    EXPECT_EQ(set->mChainedName, hashFnv1a("run"));
    set->clearAlias("run");
    // The switch back happens inside clearAlias, with no frame in between, and it keeps the loop
    // mode of the chained animation.
    EXPECT_TRUE(set->isPlaying(hashFnv1a("run")));
    EXPECT_EQ(set->mpCurrent->mPlayMode, 1u);
    EXPECT_EQ(set->mAliases[0].mbActive, 0);
}

TEST_F(AnimationTest, AFrozenOrHiddenSetDoesNotAdvance)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    set->addSlot("idle", "idle", false, 1.0f, 0.0f, 1.0f);
    set->play(hashFnv1a("idle"), 1, 0, 0, 1.0f);
    // The pause ends at a point in world time 0.3 s from now. Frames at 0.125 and 0.25 s fall
    // before it and are skipped; the one at 0.375 s is past it and advances by its full 0.125 s,
    // with no catching up for the skipped time.
    set->freeze(0.3f);
    frame(set, 0.125f);
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.0f) << "frozen";
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.125f) << "the pause time has passed";
    set->freeze(10.0f);
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.125f);
    set->unfreeze();
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.25f);

    mpMesh->hide();
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.25f) << "hidden";
    // The mesh is shown again before detaching, so the last check can pass only because no mesh is
    // bound and not because it is still hidden.
    mpMesh->show();
    set->detach();
    frame(set, 0.125f);
    EXPECT_EQ(set->mpCurrent->mTime, 0.25f) << "no mesh bound";
}

TEST_F(AnimationTest, FullTablesIgnoreFurtherAdditions)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    // Fills every slot record, so the addition after the loop has nowhere to go and must be
    // dropped without replacing an existing slot.
    for (uint32_t i = 0; i < CAnimSet::kSlotCount; ++i)
        set->addSlot(("slot" + std::to_string(i)).c_str(), "idle", true, 1.0f, 0.0f, 1.0f);
    set->addSlot("one_more", "idle", true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(set->findSlot(hashFnv1a("one_more")), nullptr);
    // Five variants are offered and four are kept. The variant count shares its storage with the
    // restart flag, so an overrun of the count could damage that flag, which is checked next.
    for (int i = 0; i < 5; ++i)
        set->addVariant("slot0", "idle_b", 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(set->findSlot(hashFnv1a("slot0"))->variantCount(), 4u);
    EXPECT_TRUE(set->findSlot(hashFnv1a("slot0"))->restarts()) << "the count keeps the restart bit";
    set->addVariant("not_a_slot", "idle_b", 1.0f, 0.0f, 1.0f);
    // The loop runs one past the capacity: names rule0 to rule15 are offered, and the last record
    // must still hold rule14.
    for (uint32_t i = 0; i <= CAnimSet::kChainRuleCount; ++i)
        set->addChainRule(("rule" + std::to_string(i)).c_str(), hashFnv1a("slot0"), 0.5f, 0.0f);
    EXPECT_EQ(set->mRules[CAnimSet::kChainRuleCount - 1].mNameHash, hashFnv1a("rule14"));
    // Asking for a rule that is not in the table selects no rule.
    set->play(hashFnv1a("slot1"), 0, 0, hashFnv1a("rule15"), 1.0f);
    EXPECT_EQ(set->currentRule(), CAnimSet::kNoRule) << "the sixteenth rule was not added";
    // One alias more than the table holds is requested. The target "slot10" has to be an existing
    // slot, since an alias to an unknown slot is ignored and the test would then prove nothing.
    for (uint32_t i = 0; i <= CAnimSet::kAliasCount; ++i)
        set->setAlias(("slot" + std::to_string(i)).c_str(), "slot10");
    for (const CAnimSet::Alias& alias : set->mAliases)
        EXPECT_NE(alias.mFrom, hashFnv1a("slot4"));
}

TEST_F(AnimationTest, MissingClipsLeaveSlotsEmptyAndPlayNothing)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    // With no loader the manager cannot supply the clip, so addSlot is left without one. The
    // loader is put back afterwards so that "idle" can load.
    mClips.manager()->clearLoader();
    set->addSlot("ghost", "ghost", true, 1.0f, 0.0f, 1.0f);
    mClips.manager()->setLoader(&mClips);
    set->play(hashFnv1a("ghost"), 1, 0, 0, 1.0f);
    EXPECT_EQ(set->mpCurrent, nullptr);
    EXPECT_FALSE(set->isBusy());
    set->addSlot("idle", "idle", true, 1.0f, 0.0f, 1.0f);
    // A slot whose clip failed to load does not reserve its record: the next addSlot reuses index
    // 0.
    EXPECT_EQ(set->mSlots[0].mNameHash, hashFnv1a("idle")) << "the empty record was taken again";
}

TEST_F(AnimationTest, BoneTransformsComeFromTheSkeletonAndTheMesh)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    float matrix[16] = {};
    EXPECT_FALSE(set->getBoneTransform(matrix, R::AnimSkeleton::hashBoneName("bone2"), false)) << "no skeleton";
    set->setSkeleton(kSkeletonUrl);
    ASSERT_NE(set->mpSkeleton, nullptr);
    ASSERT_EQ(set->mpSkeleton->mBoneCount, 3u);
    EXPECT_FALSE(set->getBoneTransform(matrix, R::AnimSkeleton::hashBoneName("nobody"), false));
    // Without clips the chain's pose is its bind pose: bone 2 stands 2 up.
    const uint32_t bone = set->mpSkeleton->mpNameHashes[2];
    // With the last argument false the result is relative to the mesh; with true the mesh's
    // transform is applied on top.
    ASSERT_TRUE(set->getBoneTransform(matrix, bone, false));
    float local[16];
    std::copy(matrix, matrix + 16, local);
    // The translation sits in elements 12 to 14, here (10, 0, -4). The rotation part is the
    // identity, so the bone's own position must just be shifted by those amounts.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, -4, 1};
    mpMesh->setTransform(moved);
    ASSERT_TRUE(set->getBoneTransform(matrix, bone, true));
    EXPECT_FLOAT_EQ(matrix[12], local[12] + 10.0f);
    EXPECT_FLOAT_EQ(matrix[13], local[13]);
    EXPECT_FLOAT_EQ(matrix[14], local[14] - 4.0f);
    // The last column stays 0, 0, 0, 1, so the combined matrix is still an affine transform.
    EXPECT_EQ(matrix[15], 1.0f);
    EXPECT_EQ(matrix[3], 0.0f);
}

TEST_F(AnimationTest, InitWithClipLoopsOneClipAndTheSetGivesEverythingBack)
{
    // The counts are taken before the set exists and compared again after it is freed. They are
    // read as differences because the fixture may hold clips of its own.
    const uint32_t liveResources = mClips.manager()->liveResources();
    const uint32_t liveInstances = mClips.manager()->liveInstances();
    const size_t skeletons = R::AnimSkeletonCache::count();
    // attach is deliberately not called through makeSet: initWithClip has to bind the mesh, load
    // the skeleton, add a slot under the clip's name and start it looping by itself.
    CAnimSet* set = componentAs<CAnimSet>(createComponent(mpRep, CAnimSet::sTypeIndex));
    ASSERT_NE(set, nullptr);
    set->initWithClip(kSkeletonUrl, "idle");
    EXPECT_EQ(set->mpMesh, mpMesh);
    EXPECT_TRUE(set->isPlaying(hashFnv1a("idle")));
    EXPECT_EQ(set->mpCurrent->mPlayMode, 1u);
    EXPECT_TRUE(set->isBusy()) << "a loop never finishes";
    EXPECT_EQ(R::AnimSkeletonCache::count(), skeletons + 1);
    freeComponent(set->type(), set);
    EXPECT_EQ(mClips.manager()->liveResources(), liveResources);
    EXPECT_EQ(mClips.manager()->liveInstances(), liveInstances);
    EXPECT_EQ(R::AnimSkeletonCache::count(), skeletons);
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, nullptr);
}

namespace {

// The representation's set as the actor definitions fill it: every slot
// restarts; the run starts through a chain rule into the looping run.
CAnimSet* locomotionSet(CAnimSet* set)
{
    // Passing null through lets SetUp nest this call around makeSet and assert on the result once.
    if (!set)
        return nullptr;
    set->addSlot("idle", "idle", true, 1.0f, 0.125f, 1.0f);
    // The idle clip is picked by a draw that these tests do not fix. They ask isPlaying about the
    // slot, so either clip satisfies them.
    set->addVariant("idle", "idle_b", 1.0f, 0.125f, 1.0f);
    set->addSlot("run_start", "run_start", true, 1.0f, 0.125f, 1.0f);
    set->addSlot("run", "run", true, 1.0f, 0.125f, 1.0f);
    set->addSlot("run_stop", "run_stop", true, 1.0f, 0.125f, 1.0f);
    set->addSlot("taunt", "taunt", true, 1.0f, 0.125f, 1.0f);
    // The order of the two rules is relied on: the tests expect idle_to_run at index 0 and
    // run_to_idle at index 1. Both fire 0.125 s before the clip's end and fade for 0.125 s, so the
    // old clip does not run out before the new one is in.
    set->addChainRule("idle_to_run", hashFnv1a("run"), -0.125f, 0.125f);
    set->addChainRule("run_to_idle", hashFnv1a("idle"), -0.125f, 0.125f);
    return set;
}

} // namespace

class AnimControllerTest : public AnimationTest {
protected:
    void SetUp() override
    {
        // The set must be filled before the controller attaches, because attaching finds the set
        // and plays "idle" on it at once. The mover belongs to the actor, while the controller
        // sits beside the set in the representation.
        AnimationTest::SetUp();
        mpSet = locomotionSet(makeSet());
        ASSERT_NE(mpSet, nullptr);
        mpMover = static_cast<MovementController*>(
            createComponent(mpActor, CMovementControllerAuthoritative::sTypeIndex));
        ASSERT_NE(mpMover, nullptr);
        mpController = componentAs<CAnimController>(createComponent(mpRep, CAnimController::sTypeIndex));
        ASSERT_NE(mpController, nullptr);
        mpController->attach();
    }
    // A frame as the phases run it: the set in phase 4, the controller in 5.
    void step(float dt = 0.125f)
    {
        // The controller judges the state the set has just reached. An animation it starts
        // therefore stays at time 0 until the next step, which the frame counts in the tests below
        // take into account.
        frame(mpSet, dt);
        CAnimController::update(mpController);
    }
    bool playing(const char* name) const { return mpSet->isPlaying(hashFnv1a(name)); }

    CAnimSet* mpSet = nullptr;
    MovementController* mpMover = nullptr;
    CAnimController* mpController = nullptr;
};

TEST_F(AnimControllerTest, AttachPlaysIdleAndKeepsTheActor)
{
    EXPECT_EQ(mpController->mpSet, mpSet);
    // The controller keeps a handle to the actor that has to be resolved, not a bare pointer.
    EXPECT_EQ(mpController->mActor.resolve(), mpActor);
    EXPECT_TRUE(playing("idle"));
    EXPECT_EQ(mpSet->mpCurrent->mPlayMode, 1u);
    mpController->detach();
    EXPECT_EQ(mpController->mpSet, nullptr);
}

TEST_F(AnimControllerTest, ARunStartsChainsIntoTheLoopAndReplaysNothingWhileMoving)
{
    mpMover->mbMoving = 1;
    step();
    EXPECT_TRUE(playing("run_start"));
    EXPECT_EQ(mpSet->currentRule(), 0);
    R::AnimClipInstance* start = mpSet->mpCurrent;
    // The start clip was begun at the end of the first step, so these two steps bring it to 0.125
    // and 0.25 s.
    for (int i = 0; i < 2; ++i) {
        step();
        EXPECT_EQ(mpSet->mpCurrent, start) << "frame " << i;
    }
    step(); // 0.5 s clip, rule 0.125 s before its end: at 0.375 s
    EXPECT_TRUE(playing("run"));
    R::AnimClipInstance* loop = mpSet->mpCurrent;
    // Twenty steps are 2.5 s, more than three rounds of the 0.75 s run. Each slot here restarts
    // when replayed, so a controller that replayed the run would put a new instance in its place.
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(mpSet->mpCurrent, loop) << "the looping run is never replayed";
}

TEST_F(AnimControllerTest, StoppingDuringTheRunStartPlaysTheRunStopAtOnce)
{
    mpMover->mbMoving = 1;
    step();
    ASSERT_TRUE(playing("run_start"));
    mpMover->mbMoving = 0;
    step();
    EXPECT_TRUE(playing("run_stop"));
    // Index 1 is run_to_idle. The 0.5 s stop clip reaches the rule's time, 0.375 s, on the third
    // step after this, so four steps leave one to spare.
    EXPECT_EQ(mpSet->currentRule(), 1);
    // Its rule chains back into a looping idle before its end.
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_TRUE(playing("idle"));
}

TEST_F(AnimControllerTest, ATauntHoldsBackRunAndIdleUntilItEnds)
{
    mpSet->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
    mpMover->mbMoving = 1;
    // Seven steps bring the taunt to 0.875 s of its 1 s, so the set is still busy and the moving
    // actor has to wait.
    for (int i = 0; i < 7; ++i) {
        step();
        EXPECT_TRUE(playing("taunt")) << "frame " << i;
    }
    step(); // the 1 s taunt ends: the set is no longer busy, but it taunts still
    EXPECT_TRUE(playing("idle")) << "only an idle may follow";
    step();
    EXPECT_TRUE(playing("run_start")) << "no longer taunting: the run starts";
}

TEST_F(AnimControllerTest, AScaleChangeRescalesTheMovementSlots)
{
    struct Case {
        double scale;
        float speed;
    };
    // The speed is the inverse of the scale, and a scale of zero or less gives 0 instead of a
    // division. It is computed afresh for each message: after 2.0 gave 0.5, a scale of 0.5 gives
    // 2.0 and not 1.0.
    for (const Case& c : {Case{2.0, 0.5f}, Case{0.5, 2.0f}, Case{0.0, 0.0f}, Case{-1.0, 0.0f}}) {
        SCOPED_TRACE(c.scale);
        sendToSubtree(mpActor, false, CAnimController::kMsgScaleChanged, c.scale);
        for (const char* slot : {"run_start", "run"})
            EXPECT_EQ(mpSet->findSlot(hashFnv1a(slot))->mSpeedScale, c.speed) << slot;
        EXPECT_EQ(mpSet->findSlot(hashFnv1a("idle"))->mSpeedScale, 1.0f);
        EXPECT_EQ(mpSet->findSlot(hashFnv1a("taunt"))->mSpeedScale, 1.0f);
    }
}

TEST_F(AnimControllerTest, AFreezeHoldsTheControllerAndTheSetAndAThawEndsBoth)
{
    const float time = mpSet->mpCurrent->mTime;
    // One message to the actor's subtree locks the controller and pauses the set. The four steps
    // below cover 0.5 s of the 1.5 s asked for, so the freeze cannot run out by itself.
    sendToSubtree(mpActor, false, CAnimController::kMsgFreezeAnimation, int32_t(1), 1.5);
    mpMover->mbMoving = 1;
    for (int i = 0; i < 4; ++i) {
        step();
        EXPECT_TRUE(playing("idle")) << "nothing chosen while frozen";
        EXPECT_EQ(mpSet->mpCurrent->mTime, time) << "the set does not advance";
    }
    sendToSubtree(mpActor, false, CAnimController::kMsgFreezeAnimation, int32_t(0), 0.0);
    // A thaw resets both end times to zero, so neither component waits for the rest of the old
    // period.
    EXPECT_EQ(mpController->mLockedUntil, 0.0f);
    EXPECT_EQ(mpSet->mPausedUntil, 0.0f);
    step();
    EXPECT_TRUE(playing("run_start"));
}

TEST_F(AnimControllerTest, SkippedActorsAndTheOwnActorsIdle)
{
    changeWorldFlags(mpActor, CAnimController::kFlagSkipController, true);
    mpMover->mbMoving = 1;
    step();
    EXPECT_TRUE(playing("idle")) << "the controller is skipped";
    changeWorldFlags(mpActor, CAnimController::kFlagSkipController, false);
    mpMover->mbMoving = 0;
    // A finished play-once idle with the own-actor flag is not replayed.
    changeWorldFlags(mpActor, CAnimController::kFlagOwnActor, true);
    mpSet->play(hashFnv1a("idle"), 0, 0, 0, 1.0f);
    R::AnimClipInstance* idle = mpSet->mpCurrent;
    // Ten steps are 1.25 s, enough for the 1 s idle played in mode 0 to finish. A looping idle
    // would stay busy and hide what the flag does.
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(mpSet->mpCurrent, idle);
    changeWorldFlags(mpActor, CAnimController::kFlagOwnActor, false);
    step();
    EXPECT_NE(mpSet->mpCurrent, idle) << "without the flag a new idle starts";
    EXPECT_TRUE(playing("idle"));
}

namespace {

// A graph definition as design data holds it: a start node of one clip, a
// random node over two files and its own clip, and a parameter.
struct GraphData {
    AnimGraphParam speed{"speed", 0.5f};
    // The arrays end with a null pointer in place of a count. They hold addresses of this object's
    // own members, so a copy of the struct would still point into the object it was copied from.
    const AnimGraphParam* parameters[2] = {&speed, nullptr};
    AnimRandomFiles first{"run", 1.0f, 0.0f, 0.0f, 3.0f};
    AnimRandomFiles second{"sprint", 1.0f, 0.0f, 0.0f, 1.0f};
    const AnimRandomFiles* files[3] = {&first, &second, nullptr};
    const AnimRandomFiles* noFiles[1] = {nullptr};
    // 0x105 does not fit in a byte on purpose: the sync group that arrives must be 0x05. The 0.25
    // start trim is likewise chosen to show up as the instance's first time.
    AnimGraphClip start{"start", 1, 0x105, 2, "idle", 1.0f, 0.25f, 0.0f, 1.0f, noFiles, 0};
    AnimGraphClip moving{"moving", 1, 0, 0xff, "taunt", 2.0f, 0.0f, 0.0f, 1.0f, files, 1};
    const AnimGraphClip* nodes[3] = {&start, &moving, nullptr};
    AnimGraphTuning tuning{parameters, nodes};
};

} // namespace

TEST_F(AnimationTest, AGraphBuildsItsNodesAndListsTheStartNodeAtOnce)
{
    GraphData data;
    auto* graph = componentAs<CAnimGraph>(createComponent(mpRep, CAnimGraph::sTypeIndex));
    ASSERT_NE(graph, nullptr);
    graph->build(kSkeletonUrl, &data.tuning, hashFnv1a("HeroGraph"), hashFnv1a("start"));
    EXPECT_EQ(graph->getNameHash(), hashFnv1a("HeroGraph"));
    // The start node's clip is listed by build itself; no update has run yet.
    ASSERT_EQ(R::AnimClipList::count(&graph->mList), 1u);
    const R::AnimClipInstance* start = graph->mList.mpInstances[0];
    EXPECT_EQ(start->mpResource->mNameHash, clipHash("idle"));
    EXPECT_EQ(start->mTime, 0.25f) << "raised to the start trim";
    EXPECT_EQ(start->mSyncGroup, 0x05) << "the group is cut to a byte";
    EXPECT_EQ(start->mSpeedGroup, 2);
    EXPECT_EQ(graph->mPlayer.graphParameters().get(hashFnv1a("speed")), 0.5f);
    auto* random = dynamic_cast<R::AnimRandomNode*>(graph->findNode(hashFnv1a("moving")));
    ASSERT_NE(random, nullptr);
    ASSERT_EQ(random->entries().size(), 3u) << "two files and the node's own clip";
    // Weights are normalised over all entries: the files weigh 3 and 1 and the node's own clip 1,
    // so the first gets 3 / 5 = 0.6. The own clip comes last, and it carries the node's speed of
    // 2.0.
    EXPECT_FLOAT_EQ(random->entries()[0].mWeight, 0.6f);
    EXPECT_EQ(random->entries()[2].mpInstance->mSpeed, 2.0f);
    EXPECT_EQ(graph->mpFirstMesh, mpMesh);
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, &graph->mList);
    EXPECT_NE(mpMesh->sceneFlags() & kSceneSkinned, 0u);
}

TEST_F(AnimationTest, AGraphSlotIsMadeOnceAndFoundByItsName)
{
    GraphData data;
    auto* graph = componentAs<CAnimGraph>(createComponent(mpRep, CAnimGraph::sTypeIndex));
    ASSERT_NE(graph, nullptr);
    graph->build(kSkeletonUrl, &data.tuning, 1, hashFnv1a("start"));
    const R::AnimNodeContext context = graph->mPlayer.makeContext();
    graph->connect(hashFnv1a("body"), hashFnv1a("nobody"), context, false);
    auto* slot = dynamic_cast<R::AnimSlotNode*>(graph->findNode(hashFnv1a("body")));
    ASSERT_NE(slot, nullptr) << "an unknown child still makes the slot";
    EXPECT_EQ(slot->child(), nullptr);
    graph->connect(hashFnv1a("body"), hashFnv1a("start"), context, false);
    // A second connect under the same name has to change the child of the existing slot. A new
    // slot would leave the pointer held above, later used as the root, cut off from the change.
    EXPECT_EQ(graph->findNode(hashFnv1a("body")), slot);
    EXPECT_EQ(slot->child(), graph->findNode(hashFnv1a("start")));
    EXPECT_EQ(graph->findNode(hashFnv1a("absent")), nullptr);

    // Driven as the game's controller drives it; a frozen graph stands still.
    graph->mPlayer.setRoot(slot);
    mScene.advance(0.125f);
    graph->update(0.125f);
    ASSERT_EQ(R::AnimClipList::count(&graph->mList), 1u);
    const float time = graph->mList.mpInstances[0]->mTime;
    graph->freeze(1.0f);
    // The list is emptied by hand to show whether update evaluates the graph: an evaluation fills
    // it again, while a frozen graph leaves it at zero.
    graph->mList.mCount = 0;
    mScene.advance(0.125f);
    graph->update(0.125f);
    EXPECT_EQ(R::AnimClipList::count(&graph->mList), 0u) << "not evaluated";
    graph->unfreeze();
    graph->update(0.125f);
    ASSERT_EQ(R::AnimClipList::count(&graph->mList), 1u);
    // The clip moves by one step, not two: the delta handed to the frozen update is lost, not
    // saved up.
    EXPECT_FLOAT_EQ(graph->mList.mpInstances[0]->mTime, time + 0.125f);
}

TEST_F(AnimationTest, AGraphGivesBackItsSkeletonClipsAndInstances)
{
    const uint32_t liveResources = mClips.manager()->liveResources();
    const uint32_t liveInstances = mClips.manager()->liveInstances();
    const size_t skeletons = R::AnimSkeletonCache::count();
    GraphData data;
    auto* graph = componentAs<CAnimGraph>(createComponent(mpRep, CAnimGraph::sTypeIndex));
    ASSERT_NE(graph, nullptr);
    graph->build(kSkeletonUrl, &data.tuning, 1, hashFnv1a("start"));
    graph->connect(hashFnv1a("body"), hashFnv1a("moving"), graph->mPlayer.makeContext(), false);
    // One instance for "start" and three for "moving" (two files and its own clip) make four. The
    // slot made by connect refers to an existing node and adds none.
    EXPECT_EQ(mClips.manager()->liveInstances(), liveInstances + 4);
    EXPECT_GT(mClips.manager()->liveResources(), liveResources);
    EXPECT_EQ(R::AnimSkeletonCache::count(), skeletons + 1);
    freeComponent(graph->type(), graph);
    EXPECT_EQ(mClips.manager()->liveResources(), liveResources);
    EXPECT_EQ(mClips.manager()->liveInstances(), liveInstances);
    EXPECT_EQ(R::AnimSkeletonCache::count(), skeletons);
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, nullptr);

    // A definition missing from the pool builds an empty graph.
    auto* empty = componentAs<CAnimGraph>(createComponent(mpRep, CAnimGraph::sTypeIndex));
    ASSERT_NE(empty, nullptr);
    // A null definition still loads the skeleton and gives a usable pose, so a known bone can be
    // found below even though the graph has no nodes.
    empty->build(kSkeletonUrl, nullptr, 2, hashFnv1a("start"));
    EXPECT_EQ(R::AnimClipList::count(&empty->mList), 0u);
    EXPECT_EQ(empty->findNode(hashFnv1a("start")), nullptr);
    float matrix[16];
    EXPECT_FALSE(empty->getBoneTransform(matrix, R::AnimSkeleton::hashBoneName("nobody"), true));
    EXPECT_TRUE(empty->getBoneTransform(matrix, empty->mList.mpSkeleton->mpNameHashes[1], true));
}

TEST_F(AnimationTest, ASingleClipStartsAtItsFractionAndAReplayReplacesIt)
{
    auto* animation = componentAs<CAnimation>(createComponent(mpRep, CAnimation::sTypeIndex));
    ASSERT_NE(animation, nullptr);
    animation->attach();
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, &animation->mList);
    animation->setClip(kSkeletonUrl, "idle");
    // The last argument is a fraction of the clip's length, so 0.5 starts the 1 s clip at 0.5 s.
    // The second is the speed: one 0.125 s frame at 2.0 adds 0.25 and gives the 0.75 expected
    // below.
    animation->play(1, 2.0f, 0.5f, 0.0f, 0.0f, 0.5f);
    ASSERT_NE(animation->mpInstance, nullptr);
    EXPECT_EQ(animation->mpInstance->mTime, 0.5f) << "half of the 1 s clip";
    EXPECT_EQ(animation->mpInstance->mWeight, 0.5f);
    mScene.advance(0.125f);
    CAnimation::update(animation);
    EXPECT_EQ(animation->mpInstance->mTime, 0.75f);
    const uint32_t live = mClips.manager()->liveInstances();
    animation->play(0, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(R::AnimClipList::count(&animation->mList), 1u) << "replaced, not blended";
    // The same number of live instances before and after shows that the replaced one was given
    // back and not merely dropped from the list.
    EXPECT_EQ(mClips.manager()->liveInstances(), live);
    EXPECT_EQ(animation->mpInstance->mTime, 0.0f);
    freeComponent(animation->type(), animation);
    EXPECT_EQ(mpMesh->getGeometryInstance()->mpPose, nullptr);

    // Not beside a mesh: the clip advances and drives nothing.
    auto* loose = componentAs<CAnimation>(createComponent(mpActor, CAnimation::sTypeIndex));
    ASSERT_NE(loose, nullptr);
    loose->attach();
    EXPECT_EQ(loose->mpMesh, nullptr);
    loose->setClip(kSkeletonUrl, "idle");
    loose->play(1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    mScene.advance(0.125f);
    CAnimation::update(loose);
    EXPECT_EQ(loose->mpInstance->mTime, 0.125f);
}

// The idle-return block: it plays its animation when its list begins and
// returns the bearer to "Idle" at the end while that animation still plays;
// with early-end only, just when the buff ends with time left.
TEST_F(AnimationTest, TheIdleReturnBlockPlaysIdleAtTheEndOnlyWhileItsAnimationPlays)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    static_cast<CActorRep*>(mpRep)->mpAnimSet = set; // as the representation's build leaves it
    set->addSlot("taunt", "taunt", false, 1.0f, 0.0f, 1.0f);
    // The capital letter matters: the block plays the slot whose hash equals kIdleAnimation, and
    // that is the hash of "Idle", not of the "idle" used in the other tests.
    set->addSlot("Idle", "idle", false, 1.0f, 0.0f, 1.0f);
    set->addSlot("attack", "attack", false, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(kIdleAnimation, hashFnv1a("Idle"));
    // The buff hangs below a buff set on the actor, which lets the context made from the buff
    // resolve the actor as its bearer.
    Component* buffs = createComponent(mpActor, CBuffSet::sTypeIndex);
    auto* buff = buffs ? componentAs<CBuff>(createComponent(buffs, CBuff::sTypeIndex)) : nullptr;
    ASSERT_NE(buff, nullptr);
    struct Case {
        const char* name;
        uint8_t earlyEndOnly;
        float remaining;
        bool otherAnimationPlays; // something else replaced the taunt
        bool idle;
    };
    const Case cases[] = {
        {"no flag, the taunt still plays", 0, 0.0f, false, true},
        {"no flag, another animation plays", 0, 0.0f, true, false},
        {"early-end only, removed with time left", 1, 0.5f, false, true},
        {"early-end only, ran out", 1, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleReturnAnimationBlock block;
        block.mParams.init(hashFnv1a("taunt"));
        block.mParams.mExtra1 = c.earlyEndOnly;
        EvalContext context;
        context.init(buff);
        ASSERT_EQ(context.getBearer(), mpActor);
        block.apply(context);
        // The cases share one set, so this also confirms that apply replaced whatever the previous
        // case left playing.
        ASSERT_TRUE(set->isPlaying(hashFnv1a("taunt")));
        if (c.otherAnimationPlays)
            set->play(hashFnv1a("attack"), 1, 0, 0, 1.0f);
        // The remaining time is written directly in place of running the buff. Above zero it
        // stands for a buff removed early, and at zero for one that ran its course.
        buff->mRemaining = c.remaining;
        block.remove(context);
        EXPECT_EQ(set->isPlaying(kIdleAnimation), c.idle);
    }
}

TEST_F(AnimationTest, TheOverrideAnimationBlockHoldsItsAliasWhileItsListIsActive)
{
    CAnimSet* set = makeSet();
    ASSERT_NE(set, nullptr);
    set->addSlot("run", "run", false, 1.0f, 0.0f, 1.0f);
    set->addSlot("sprint", "sprint", false, 1.0f, 0.0f, 1.0f);
    BB_OverrideAnimation block;
    block.mParams = {"run", "sprint"};
    EvalContext context;
    // The context is made from the actor itself here; this block needs no buff to find the set.
    context.init(mpActor);
    block.apply(context);
    EXPECT_EQ(set->mAliases[0].mbActive, 1);
    EXPECT_EQ(set->mAliases[0].mTo, hashFnv1a("sprint"));
    block.remove(context);
    EXPECT_EQ(set->mAliases[0].mbActive, 0);
    // A record without names changes nothing.
    BB_OverrideAnimation empty;
    // Applying the nameless record must not take up an alias entry either, so entry 0, freed by
    // the remove above, has to stay inactive.
    empty.apply(context);
    EXPECT_EQ(set->mAliases[0].mbActive, 0);
}
