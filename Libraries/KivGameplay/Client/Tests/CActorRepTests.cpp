// The actor representation: what init builds from a definition, the
// placement of attached representations, the visibility messages, the team
// tint and uniform colour, flashes, the mesh shake and the sound bank.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SkeletonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// The scheme matches the name of the memory device that SetUp adds, so the skeleton is read from
// memory and no file on disk is needed.
constexpr const char* kSkeletonUrl = "reptest://Rigs/chain.skel";

void registerRepScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The name is the key: make() spawns by the same string, so a figure named otherwise would not be
// found there.
Kiv::Testing::TestActor figure(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// The first number is the id that getLocator and hasLocator look up, here 7 and 9; the tests use 8
// as an id that is absent. getLocator hands back the address of the very object listed here, so
// these objects must outlive the representations built from them.
const ActorRepLocator kMuzzle{7, 0, {0.5f, 0.0f, 0.0f}, 1, {}};
const ActorRepLocator kHead{9, 0, {0.0f, 2.0f, 0.0f}, 0, {}};
const ActorRepLocator* const kLocators[] = {&kMuzzle, &kHead, nullptr};
const ActorRepSlot kIdle{"idle", "idle", 1.0f, 0.2f, 0.0f, 0, nullptr};
// Both lists end with a null pointer, which is how their length is told; an entry added after it
// would not be seen.
const ActorRepSlot* const kSlots[] = {&kIdle, nullptr};

// A mesh, a skeleton, two locators, one slot, a bank; state as given.
ActorRep definition(float state, const char* bank = "Actor_Bank")
{
    // Value initialisation leaves the fields that are not set below at zero or null. The strings
    // are kept as plain pointers, so a caller's bank name has to live as long as the definition;
    // the tests pass literals.
    ActorRep rep{};
    rep.mpMeshName = "reptest://Meshes/box.mesh";
    rep.mpSkeletonName = kSkeletonUrl;
    rep.mppLocators = kLocators;
    rep.mpGraphName = "";
    rep.mbCastsShadows = 1;
    rep.mppSlots = kSlots;
    rep.mState = state;
    rep.mpSoundBankName = bank;
    return rep;
}

// Reads one component of a shader parameter through the public getter. The getter returns how many
// components it wrote, so a parameter that is missing or too short fails here with its name, and
// the caller then compares against -1 and not against stack garbage.
float param(const CActorRep* rep, const char* name, uint32_t component = 0)
{
    float values[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    EXPECT_GT(rep->getShaderParam(name, 4, values), component) << name;
    return values[component];
}

// Counts the draws since SetUp as well as driving the sequence, so a test can read how many random
// numbers were taken. The sequence repeats after four draws: draw 3 gives 3 x 2^29, and draw 4
// gives 2^31, which the mask turns back into 0.
int gDraw = 0;
// A fixed sequence: 0, 2^29, 2^30, ... (a quarter of the range each step).
int fixedDraw() { return int((uint32_t(gDraw++) * 0x20000000u) & 0x7fffffffu); }

// Puts the code under test into a client with a file system, a recorded sound layer and
// predictable random numbers. All of these are shared beyond the fixture, so what SetUp switches
// on TearDown has to switch off again, or the next test starts from leftovers.
class CActorRepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        setClient(true);
        // Another test may have left a file system in place. The flag remembers whether this
        // fixture made it, so that TearDown destroys no file system it did not create.
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        // The pointer is kept after the device is added because the skeleton can be put in only
        // once its hashed path is known.
        auto* device = new Kiv::Testing::MemoryFileDevice("reptest");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        // The skeleton is stored under the hashed form of its URL, not the readable one. The
        // device is given the path without its scheme, hence the cut three characters after the
        // start of "://".
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(kSkeletonUrl, hashed));
        const std::string path = hashed.c_str();
        // Three bones in a chain, the second and third offset by 1 along Y from the one before.
        // The attachment test uses the last one, index 2, as its tip.
        device->putFile(path.substr(path.find("://") + 3),
                        Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}})));
        // Clearing after switching on makes the record start with this test's own calls, which the
        // bank test counts.
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        // Without this reset the first shake angle would depend on how many draws earlier tests
        // made.
        gDraw = 0;
        Kiv::Base::setPresentationRandomSource(&fixedDraw);
    }
    void TearDown() override
    {
        Kiv::Base::setPresentationRandomSource(nullptr);
        // The actors go while the file system and the sound recording are still up, since freeing
        // a representation can still call the sound layer to unload its bank.
        for (CActor* actor : mActors)
            freeComponent(actor->type(), actor);
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        ActorHelpers::clearLocalPlayers();
        setClient(false);
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

    // A representation under a new actor at the position.
    CActorRep* make(const ActorRep* rep, const Vector3& position = {0.0f, 0.0f, 0.0f})
    {
        // Spawns an actor, swaps its representation for a new one and runs init on that. The
        // result belongs to the actor, and a failure is reported here and returned as null, so
        // callers check before they dereference.
        CActor* actor = mScene.spawnStandard("RepActor", position, {0, 0, 1});
        EXPECT_NE(actor, nullptr);
        if (!actor)
            return nullptr;
        // Noted before anything else can fail, so TearDown frees the actor even when no
        // representation could be made.
        mActors.push_back(actor);
        // The start-up decorator's own representation, without a mesh.
        if (CActorRep* existing = CActorRep::of(actor))
            freeComponent(existing->type(), existing);
        auto* made = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex));
        EXPECT_NE(made, nullptr);
        // The definition may be null: the init test passes nullptr here and then calls init again
        // itself, because this helper has no way to hand on a mesh override.
        if (made)
            made->init(rep);
        return made;
    }

    // As a member the scene is built before SetUp runs, which is why SetUp begins by asking
    // whether it loaded, and it is destroyed after TearDown has freed the actors.
    Kiv::Testing::ActorScene mScene{{figure("RepActor")}, &registerRepScene};
    std::vector<CActor*> mActors;
    bool mbMadeFileSystem = false;
};

TEST_F(CActorRepTest, InitBuildsTheMeshItsParametersTheAnimationAndTheLocators)
{
    // One init call and what it should leave behind. A null meshOverride means that none is given;
    // uState is the value expected in the shader, which differs from the definition's state when
    // that is negative.
    struct Case {
        const char* what;
        float state;
        const char* meshOverride;
        bool empty; // no mesh name at all
        float uState;
    };
    // A state of 0 or more reaches u_state unchanged, as 0.5 and 2 do. The state -1 is not passed
    // on: it selects tinting, and u_state starts at 1 until a team is known.
    for (const Case& c : {Case{"fixed state", 0.5f, nullptr, false, 0.5f}, Case{"tinted state", -1.0f, "", false, 1.0f},
                          Case{"override", 2.0f, "reptest://Meshes/other.mesh", false, 2.0f},
                          Case{"no mesh", -1.0f, nullptr, true, 0.0f}}) {
        ActorRep rep = definition(c.state, "");
        if (c.empty)
            rep.mpMeshName = "";
        CActorRep* made = make(nullptr);
        ASSERT_NE(made, nullptr);
        made->init(&rep, c.meshOverride);
        // The member keeps the definition's raw value, so it still reads -1 where the shader
        // parameter reads 1.
        EXPECT_EQ(made->mState, c.state) << c.what;
        // With no mesh, init builds none of the rest either: no animation set, no locators, and
        // parameter reads that return a count of 0. The checks further down dereference the mesh,
        // so this case has to leave the loop body here.
        if (c.empty) {
            EXPECT_EQ(made->getMesh(), nullptr) << c.what;
            EXPECT_EQ(made->mpAnimSet, nullptr) << c.what;
            EXPECT_FALSE(made->hasLocator(7)) << c.what;
            float value = 0.0f;
            EXPECT_EQ(made->getShaderParam("u_state", 1, &value), 0u) << c.what;
            continue;
        }
        ASSERT_NE(made->getMesh(), nullptr) << c.what;
        EXPECT_EQ(made->getMesh()->sceneFlags(), CActorRep::kSceneFlagsWithShadows) << c.what;
        // 155 in the tint is the neutral value from before any team or uniform colour; the team
        // test relies on it for teams that are ignored.
        EXPECT_EQ(param(made, "u_tint_color", 0), 155.0f);
        EXPECT_EQ(param(made, "u_tint_color", 2), 155.0f);
        EXPECT_EQ(param(made, "u_state"), c.uState) << c.what;
        EXPECT_EQ(param(made, "u_colorpalette"), 1.0f);
        EXPECT_EQ(param(made, "u_flash_value"), 0.0f);
        EXPECT_EQ(param(made, "u_flash_color_start", 1), 255.0f);
        EXPECT_EQ(param(made, "u_flash_color_end", 2), 255.0f);
        // Without a graph: a set with the skeleton and a controller.
        ASSERT_NE(made->mpAnimSet, nullptr) << c.what;
        // A skeleton here also shows that the file put into the memory device was found and read.
        EXPECT_NE(made->mpAnimSet->mpSkeleton, nullptr) << c.what;
        EXPECT_NE(findChild<CAnimController>(made), nullptr) << c.what;
        // Slots are looked up by the FNV-1a hash of their name, not by the string.
        EXPECT_NE(made->mpAnimSet->findSlot(Kiv::Base::hashFnv1a("idle")), nullptr) << c.what;
        EXPECT_TRUE(made->hasLocator(7));
        // Compares addresses, not contents: the definition's own locator comes back, not a copy.
        // An unknown id gives null.
        EXPECT_EQ(made->getLocator(9), &kHead);
        EXPECT_EQ(made->getLocator(8), nullptr);
    }
    // Differs from the first definitions only in the shadow switch that matters here, so the other
    // set of scene flags can be put down to it.
    ActorRep flat = definition(-1.0f, "");
    flat.mbCastsShadows = 0;
    EXPECT_EQ(make(&flat)->getMesh()->sceneFlags(), CActorRep::kSceneFlagsWithoutShadows);
}

TEST_F(CActorRepTest, AnAttachedChainIsPlacedParentFirstOncePerFrame)
{
    const ActorRep rep = definition(-1.0f, "");
    CActorRep* parent = make(&rep, {5.0f, 0.0f, 0.0f});
    CActorRep* child = make(&rep);
    CActorRep* grandchild = make(&rep);
    ASSERT_TRUE(parent && child && grandchild);
    ASSERT_NE(parent->mpAnimSet->mpSkeleton, nullptr);
    // attachTo names the bone by its hash; index 2 is the third and last bone of the chain written
    // in SetUp.
    const uint32_t tip = parent->mpAnimSet->mpSkeleton->mpNameHashes[2];
    child->attachTo(parent, tip);
    grandchild->attachTo(child, tip);
    // The offset on the parent and the scale on the child are different kinds of change on
    // different links, so the checks below can tell which link contributed what.
    parent->setHeightOffset(1.0f);
    child->setScale(2.0f);

    // The child first: the parent is placed before it all the same.
    mScene.advance(0.1f);
    // This one call is enough for the whole chain: the grandchild has its parent placed first,
    // which in turn has its own parent placed. Neither of the other two is updated by the test
    // before their meshes are read.
    CActorRep::updateTransform(grandchild);
    // Elements 12 to 14 of the matrix are the translation and element 0 is the X part of the first
    // axis, so it shows the scale while nothing is rotated.
    const float* parentMesh = parent->getMesh()->getWorldTransform();
    EXPECT_EQ(parentMesh[12], 5.0f);
    EXPECT_EQ(parentMesh[13], 1.0f) << "height offset";
    // With no clip sampled the tip sits at the mesh's origin: the child
    // stands where the parent's mesh was placed this frame.
    const float* childMesh = child->getMesh()->getWorldTransform();
    EXPECT_FLOAT_EQ(childMesh[12], 5.0f);
    EXPECT_FLOAT_EQ(childMesh[13], 1.0f);
    EXPECT_FLOAT_EQ(childMesh[0], 2.0f) << "scaled axes";
    EXPECT_FLOAT_EQ(findActor(child)->mTransform.m[12], 5.0f) << "the actor follows";
    // The grandchild from the child's placed (scaled) mesh.
    EXPECT_FLOAT_EQ(grandchild->getMesh()->getWorldTransform()[12], 5.0f);
    // The grandchild was never given a scale. Its 2 is inherited: 1 from the parent times 2 from
    // the child times its own 1.
    EXPECT_FLOAT_EQ(grandchild->getMesh()->getWorldTransform()[0], 2.0f);

    // Again in the same frame: nothing moves.
    findActor(parent)->mTransform.m[12] = 50.0f;
    // The parent's actor now stands at 50, but time has not advanced. Both representations count
    // as placed for this frame, so the meshes stay at 5 until the next advance.
    CActorRep::updateTransform(parent);
    CActorRep::updateTransform(child);
    EXPECT_EQ(parent->getMesh()->getWorldTransform()[12], 5.0f);
    EXPECT_FLOAT_EQ(child->getMesh()->getWorldTransform()[12], 5.0f);
    // The next frame follows the parent.
    mScene.advance(0.1f);
    // Updating the child alone again brings the parent along, so the new 50 arrives through the
    // parent's mesh in the same call.
    CActorRep::updateTransform(child);
    EXPECT_FLOAT_EQ(child->getMesh()->getWorldTransform()[12], 50.0f);

    // A hidden parent hides the child; an unknown bone gives nothing.
    sendMessage(parent, MsgSetHidden, 1);
    // No bone of the skeleton has this hash, so there is no transform to stand on and the child's
    // mesh keeps its last one. The height is noted before the frame advances, to compare with
    // afterwards.
    child->attachTo(parent, 0x1234u);
    const float before = child->getMesh()->getWorldTransform()[13];
    mScene.advance(0.1f);
    CActorRep::updateTransform(child);
    EXPECT_TRUE(child->isHidden());
    EXPECT_EQ(child->getMesh()->getWorldTransform()[13], before);
    // A parent gone: the child's own actor places it.
    freeComponent(parent->type(), parent);
    mScene.advance(0.1f);
    CActorRep::updateTransform(child);
    // The link to the parent reads as null once the parent is freed, so the child can test it and
    // fall back to its own actor. The raw parent pointer is dangling from here on and must not be
    // used.
    EXPECT_EQ(child->mAttachParent.target(), nullptr);
    EXPECT_FLOAT_EQ(child->getMesh()->getWorldTransform()[13], findActor(child)->mTransform.m[13] * 1.0f);
}

TEST_F(CActorRepTest, VisibilityMessagesKeepTheirOrderOfHiding)
{
    const ActorRep rep = definition(-1.0f, "");
    CActorRep* parent = make(&rep);
    ASSERT_NE(parent, nullptr);
    // A child representation takes MsgSetVisible from it.
    auto* child = componentAs<CActorRep>(createComponent(parent, CActorRep::sTypeIndex));
    // This child hangs under the parent representation itself, not under an actor of its own,
    // which is what lets the parent's message reach it.
    ASSERT_NE(child, nullptr);
    child->init(&rep);

    // The flags are the state after the step, not what the step changed, since the steps run one
    // after another on the same pair.
    struct Step {
        const char* what;
        uint32_t message;
        int flag;
        bool hidden;      // the parent afterwards
        bool childHidden; // what reached the child
    };
    // The override is stored before the change is measured, so hiding by
    // MsgSetHidden tells the children nothing.
    const Step steps[] = {
        {"hidden (1)", MsgSetHidden, 1, true, false},
        {"hidden (0) stays hidden", MsgSetHidden, 0, true, false},
        {"visible (1) shows it", MsgSetVisible, 1, false, false},
        {"visible (0)", MsgSetVisible, 0, true, true},
        {"hidden (0) while hidden", MsgSetHidden, 0, true, true},
        {"visible (1)", MsgSetVisible, 1, false, false},
    };
    // The order matters. After step 1 the parent is hidden, and MsgSetHidden with 0 does not bring
    // it back; MsgSetVisible with 1 does. Hiding through MsgSetVisible in step 4 is passed on, so
    // there the child is hidden too, and it stays so until step 6 shows both.
    for (const Step& s : steps) {
        sendMessage(parent, s.message, s.flag);
        EXPECT_EQ(parent->isHidden(), s.hidden) << s.what;
        EXPECT_EQ(parent->getMesh()->isHidden(), s.hidden) << s.what;
        EXPECT_EQ(child->isHidden(), s.childHidden) << s.what;
    }

    // No change of the combined state: nothing is sent.
    child->setVisible(false, false);
    // The child was hidden directly, as a marker, while the parent is already visible. Had this
    // call sent anything, the child would have been shown by it.
    parent->setVisible(true, true);
    EXPECT_TRUE(child->isHidden()) << "an unchanged parent sent nothing";
    // Going to hidden and back makes two real changes. The second is passed on and shows the
    // child, which proves that the silence above came from the unchanged state and not from a
    // broken link.
    parent->setVisible(false, true);
    parent->setVisible(true, true);
    EXPECT_FALSE(child->isHidden());
}

TEST_F(CActorRepTest, TeamTintAndUniformColourWriteTheTintParameters)
{
    // Puts local player 0 on team 1, which makes team 1 friendly and team 2 hostile in the cases
    // below. TearDown clears the local players again.
    ActorHelpers::setLocalPlayerTeam(0, 1);
    struct Case {
        const char* what;
        float state;
        int team;
        Vector3 tint;
        float uState;
    };
    // With state -1 the u_state value follows the team: 1 for none, 2 for friendly, 3 for hostile.
    // A fixed state such as 0.25 stays as it is while the tint colour is still written. Teams 0
    // and 255 leave both as init set them.
    const Case cases[] = {
        {"friendly", -1.0f, 1, {38.0f, 50.0f, 255.0f}, 2.0f},
        {"hostile", -1.0f, 2, {255.0f, 0.0f, 0.0f}, 3.0f},
        {"fixed state keeps u_state", 0.25f, 2, {255.0f, 0.0f, 0.0f}, 0.25f},
        {"team 0 ignored", -1.0f, 0, {155.0f, 155.0f, 155.0f}, 1.0f},
        {"team 255 ignored", -1.0f, 255, {155.0f, 155.0f, 155.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        const ActorRep rep = definition(c.state, "");
        CActorRep* made = make(&rep);
        ASSERT_NE(made, nullptr);
        // The team travels as a uint8_t, so 255 is the largest value that fits.
        sendMessage(made, MsgTeamChanged, uint8_t(c.team));
        EXPECT_EQ(param(made, "u_tint_color", 0), c.tint.x) << c.what;
        EXPECT_EQ(param(made, "u_tint_color", 1), c.tint.y) << c.what;
        EXPECT_EQ(param(made, "u_tint_color", 2), c.tint.z) << c.what;
        EXPECT_EQ(param(made, "u_state"), c.uState) << c.what;
        // The uniform colour replaces the tint whatever the team did before, so it has to be sent
        // after the team's own checks.
        sendMessage(made, MsgSetUniformColor, 1.0, 2.0, 3.0);
        EXPECT_EQ(param(made, "u_tint_color", 0), 1.0f) << c.what;
        EXPECT_EQ(param(made, "u_tint_color", 2), 3.0f) << c.what;
    }
    // Without a mesh nothing is written and nothing fails.
    ActorRep bare = definition(-1.0f, "");
    bare.mpMeshName = "";
    CActorRep* meshless = make(&bare);
    meshless->setTeamTint(true);
    sendMessage(meshless, MsgSetUniformColor, 1.0, 2.0, 3.0);
    float tint[3];
    // Only the returned count is checked; the array is left uninitialised and its contents are not
    // read.
    EXPECT_EQ(meshless->getShaderParam("u_tint_color", 3, tint), 0u);
}

TEST_F(CActorRepTest, AFlashRunsItsCourseAndIsReplacedOnlyByForce)
{
    const ActorRep rep = definition(-1.0f, "");
    CActorRep* made = make(&rep);
    ASSERT_NE(made, nullptr);
    mScene.advance(0.1f);
    // The flash runs from value 1 to value 0 over 1 second. Its first value and both colours are
    // written by startFlash itself, so the parameters are right before the first updateFlash.
    made->startFlash(1, false, 1.0f, 1.0f, 0.0f, {255.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 255.0f});
    EXPECT_EQ(param(made, "u_flash_value"), 1.0f);
    EXPECT_EQ(param(made, "u_flash_color_start", 0), 255.0f);
    EXPECT_EQ(param(made, "u_flash_color_end", 2), 255.0f);

    struct Step {
        const char* what;
        float advance;
        bool force; // a second flash asked first (value 0.5 to 0.5)
        bool ask;
        float value;
        uint8_t active;
    };
    // The second flash keeps a constant 0.5, just what the first one reads at half time, so the
    // value cannot tell them apart; mFlashActive, the id given to startFlash, does. The second
    // starts at 0.5 s, still runs at 1.0 s and is over at 1.5 s, when its elapsed time equals its
    // duration and 0 is written in place of 0.5.
    const Step steps[] = {
        {"half way", 0.5f, false, false, 0.5f, 1},
        {"ignored without force", 0.0f, false, true, 0.5f, 1},
        {"replaced with force", 0.0f, true, true, 0.5f, 2},
        {"the new one runs", 0.5f, false, false, 0.5f, 2},
        {"over at its duration", 0.5f, false, false, 0.0f, 0},
        {"0 is written on", 1.0f, false, false, 0.0f, 0},
    };
    for (const Step& s : steps) {
        mScene.advance(s.advance);
        // A request comes after the clock has moved and before the update, so a new flash is
        // updated with no time elapsed.
        if (s.ask)
            made->startFlash(2, s.force, 1.0f, 0.5f, 0.5f, {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f});
        CActorRep::updateFlash(made);
        EXPECT_NEAR(param(made, "u_flash_value"), s.value, 1e-4f) << s.what;
        EXPECT_EQ(made->mFlashActive, s.active) << s.what;
    }
    // A duration of 0 ends at once.
    made->startFlash(3, true, 0.0f, 1.0f, 1.0f, {}, {});
    CActorRep::updateFlash(made);
    // Both end values of this flash are 1, so the 0 comes from the flash being over and not from
    // its fade.
    EXPECT_EQ(param(made, "u_flash_value"), 0.0f);
    EXPECT_EQ(made->mFlashActive, 0);
}

TEST_F(CActorRepTest, AShakeMovesTheMeshAndEndsAtZeroAtItsDuration)
{
    const ActorRep rep = definition(-1.0f, "");
    CActorRep* made = make(&rep, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(made, nullptr);
    // An offset and a scale other than the defaults would show up twice if the shake were applied
    // on top of an already adjusted transform.
    made->setHeightOffset(0.5f);
    made->setScale(2.0f);

    // With a duration of 0 nothing is started and the random source is left alone, so the draws of
    // a later shake still begin at the first number.
    made->shake(0.3f, 0.0f, 10.0f);
    EXPECT_EQ(made->mShake.mbActive, 0);
    EXPECT_EQ(gDraw, 0) << "no draw for a shake of duration 0";

    made->shake(0.3f, 1.0f, 10.0f);
    ASSERT_EQ(made->mShake.mbActive, 1);
    // The count is exact, so a draw added to or dropped from the set-up of a shake shows here.
    EXPECT_EQ(gDraw, 17);
    // The first angle is 0 (a draw of 0): offset 0 is (0.3, 0).
    EXPECT_FLOAT_EQ(made->mShake.mOffsets[0].x, 0.3f);
    EXPECT_NEAR(made->mShake.mOffsets[0].y, 0.0f, 1e-6f);

    struct Step {
        float advance;
        bool active;
    };
    // The steps add up to 0.25, 0.75, 1.0 and 1.25 s. The shake is already over at 1.0 s, where
    // the elapsed time equals the duration, and a further update leaves it at rest.
    for (const Step s : {Step{0.25f, true}, Step{0.5f, true}, Step{0.25f, false}, Step{0.25f, false}}) {
        mScene.advance(s.advance);
        CActorRep::updateTransform(made);
        const Kiv::Math::Vector2 offset = made->mShake.mOffset;
        EXPECT_EQ(made->mShake.mbActive != 0, s.active) << getWorldTime();
        const float* mesh = made->getMesh()->getWorldTransform();
        // No camera: right is X and up is Y. Only the offset is added to the
        // placed transform (height offset and scale once).
        EXPECT_NEAR(mesh[12], 1.0f + offset.x, 1e-5f);
        // The offset is added at its own size and not doubled by the mesh scale. The transform is
        // built afresh from the actor, so offsets of earlier frames do not pile up.
        EXPECT_NEAR(mesh[13], 0.5f + offset.y, 1e-5f);
        EXPECT_FLOAT_EQ(mesh[0], 2.0f);
        if (!s.active) {
            // Compared exactly, not within a tolerance: the mesh has to return to its resting
            // place without a remainder.
            EXPECT_EQ(offset.x, 0.0f);
            EXPECT_EQ(offset.y, 0.0f);
        }
    }
}

TEST(RandomShake2DTest, TheOffsetBlendsNeighboursAndFadesOut)
{
    RandomShake2D shake;
    shake.mbActive = 1;
    shake.mDuration = 2.0f;
    shake.mFrequency = 4.0f;
    // Offset i holds i in x and -i in y, so the blended x reads directly as the position along the
    // table, and a swapped axis or sign would show.
    for (uint32_t i = 0; i < RandomShake2D::kOffsetCount; ++i)
        shake.mOffsets[i] = {float(i), -float(i)};
    struct Step {
        float delta;
        float x; // expected
    };
    // d = 4 x elapsed; the offset blends offsets i and i + 1 and fades by
    // 1 - elapsed / 2.
    const Step steps[] = {
        {0.125f, 0.5f * (1.0f - 0.0625f)},  // d = 0.5
        {0.25f, 1.5f * (1.0f - 0.1875f)},   // d = 1.5
        {1.625f, 0.0f},                     // d = 8, elapsed 2: over
    };
    // evaluate adds the delta to the elapsed time first. The second step is therefore at 0.375 s:
    // d = 1.5, halfway between offsets 1 and 2, times 0.8125 gives 1.21875. The three deltas are
    // exact in binary and add up to exactly 2, so the end is met without rounding.
    for (const Step& s : steps) {
        const Kiv::Math::Vector2 offset = shake.evaluate(s.delta);
        EXPECT_NEAR(offset.x, s.x, 1e-5f) << shake.mElapsed;
        EXPECT_NEAR(offset.y, -s.x, 1e-5f) << shake.mElapsed;
    }
    // evaluate clears the active flag itself at the end; a call on an inactive shake then gives a
    // zero offset.
    EXPECT_EQ(shake.mbActive, 0);
    EXPECT_EQ(shake.evaluate(1.0f).x, 0.0f);
    // Past offset 15 the blend wraps to offset 0.
    shake.mbActive = 1;
    // The elapsed time is set back by hand, so that d = 15.5 comes from the next call alone.
    shake.mElapsed = 0.0f;
    shake.mDuration = 100.0f;
    shake.mFrequency = 1.0f;
    const Kiv::Math::Vector2 wrapped = shake.evaluate(15.5f);
    // Halfway between offset 15 and offset 0 is 7.5. The fade at 15.5 of 100 seconds is 0.845,
    // which gives about 6.34.
    EXPECT_NEAR(wrapped.x, 7.5f * (1.0f - 0.155f), 1e-4f);
}

TEST_F(CActorRepTest, TheBankIsLoadedOnceAndUnloadedWithTheRepresentation)
{
    const ActorRep rep = definition(-1.0f, "Actor_Bank");
    CActorRep* made = make(&rep);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->mSoundBank, CActorRep::kNoBank);
    // Copied because the representation is freed before the last checks need the number.
    const uint16_t bank = made->mSoundBank;
    made->init(&rep); // a second init loads nothing more
    std::vector<std::string> banks;
    // Other sound calls may be in the record, so it is reduced to the bank lines by their prefix.
    // Both prefixes are tested, since "unloadBank" does not begin with "loadBank".
    for (const std::string& line : Kiv::Sound::callRecord())
        if (line.rfind("loadBank", 0) == 0 || line.rfind("unloadBank", 0) == 0)
            banks.push_back(line);
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0], "loadBank Actor_Bank 0 -> " + std::to_string(bank));
    EXPECT_TRUE(Kiv::Sound::isBankLoaded(bank));
    // Frees the representation alone; its actor stays in the list for TearDown. The unload must be
    // the last call recorded at this point.
    freeComponent(made->type(), made);
    EXPECT_EQ(Kiv::Sound::callRecord().back(), "unloadBank " + std::to_string(bank));
    EXPECT_FALSE(Kiv::Sound::isBankLoaded(bank));
}

} // namespace
