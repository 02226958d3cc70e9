// The aim indicators: the size codes and cone spreads that name a reticle's
// clip, the reticle files of each shape, the set-up of a hero's indicators
// (slots, shapes, hidden, every call new ones, a full pool), showing and
// hiding, and the reticle kept 0.6 above a live hero; the loadout's message
// and the attach of a hero whose loadout is set equip them through the
// client player controller.
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/CRingIndicator.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Components/CLoadout.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Solvane::CAimIndicator;
using Kiv::Solvane::CReticleIndicator;
using Kiv::Solvane::ReticleFiles;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The value is clamped, rounded to the nearest half and multiplied by ten. 3.3 goes to 3.5 and
// code 35; 1.74 goes to 1.5 and 15, while 1.76 goes to 2.0 and 20. 0.2 is first raised to 1 and
// gives 10. NaN takes the upper limit, so the code always names a size within the range.
TEST(AimIndicatorSizes, SizeCodesLieOnAHalfUnitGridAndNaNClampsHigh)
{
    struct Case {
        float mValue, mLow, mHigh;
        int32_t mCode;
    };
    const Case cases[] = {
        {0.2f, 1.0f, 20.0f, 10},  {1.0f, 1.0f, 20.0f, 10},  {25.0f, 1.0f, 20.0f, 200}, {3.3f, 1.0f, 20.0f, 35},
        {0.4f, 1.0f, 4.0f, 10},   {7.26f, 1.0f, 20.0f, 75}, {kNaN, 1.0f, 20.0f, 200},  {kNaN, 1.0f, 4.0f, 40},
        {-5.0f, 1.0f, 20.0f, 10}, {1.74f, 1.0f, 20.0f, 15}, {1.76f, 1.0f, 20.0f, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Solvane::aimSizeCode(c.mValue, c.mLow, c.mHigh), c.mCode) << c.mValue;
}

// 67.5 is 7.5 away from both 60 and 75 and takes 60, while 67.6 is already nearer to 75. Angles
// outside the range take the end values, as 5 gives 10 and 200 gives 180, and NaN takes the widest
// spread.
TEST(AimIndicatorSizes, ConeSpreadsSnapToTheNearestAndTiesToTheSmaller)
{
    struct Case {
        float mAngle;
        int32_t mSpread;
    };
    const Case cases[] = {{5.0f, 10},   {100.0f, 90}, {160.0f, 180}, {112.5f, 90}, {52.5f, 45},
                          {42.5f, 40},  {15.0f, 10},  {200.0f, 180}, {kNaN, 180},  {67.5f, 60},
                          {67.6f, 75}, {45.0f, 45}};
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Solvane::snapConeSpread(c.mAngle), c.mSpread) << c.mAngle;
}

TEST(AimIndicatorSizes, EachShapeNamesItsMeshSkeletonAndClip)
{
    // Each shape reads only some of the sizes. The circle uses the radius for both R and T, so 3.3
    // gives 35 twice. The line uses width and range: 0.4 is raised to 1 and gives W_10, 7.26 gives
    // L_75. The cone uses range and angle: 30 is cut to 20 and gives L_200, 52.5 gives S_45.
    struct Case {
        int32_t mShape;
        float mWidth, mAngle, mRadius, mRange;
        bool mbFound;
        const char* mpMesh;
        const char* mpClip;
    };
    const std::string circle = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator";
    const std::string lineCone = "build://UI/AimReticle/ReticleLineCone/adaptableJoystickIndicator";
    const Case cases[] = {
        {1, 0.4f, 52.5f, 3.3f, 7.26f, true, "circle", ".R_35_T_35.anim"},
        {1, 0.0f, 0.0f, 0.2f, 0.0f, true, "circle", ".R_10_T_10.anim"},
        {2, 0.4f, 52.5f, 3.3f, 7.26f, true, "line", ".W_10_L_75_S_0.anim"}, // the line: S always 0
        {2, 3.0f, 160.0f, 0.0f, 0.0f, true, "line", ".W_30_L_10_S_0.anim"},
        {3, 0.4f, 52.5f, 3.3f, 7.26f, true, "line", ".W_0_L_75_S_45.anim"}, // the cone: W always 0
        {3, 4.0f, 5.0f, 0.0f, 30.0f, true, "line", ".W_0_L_200_S_10.anim"},
        {0, 1.0f, 45.0f, 3.3f, 7.0f, false, nullptr, nullptr},
        {4, 1.0f, 45.0f, 3.3f, 7.0f, false, nullptr, nullptr},
        {-1, 1.0f, 45.0f, 3.3f, 7.0f, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ReticleFiles files;
        // Old content is planted so that the rows with an unknown shape prove the names are
        // cleared, not merely left unwritten.
        std::strcpy(files.mClip, "stale");
        const bool found =
            Kiv::Solvane::reticleFilesFor(c.mShape, c.mWidth, c.mAngle, c.mRadius, c.mRange, files);
        EXPECT_EQ(found, c.mbFound) << c.mShape;
        if (!c.mbFound) {
            EXPECT_STREQ(files.mMesh, "");
            EXPECT_STREQ(files.mClip, "");
            continue;
        }
        // The line and the cone share one mesh and skeleton; only the clip tells them apart.
        const std::string base = std::string(c.mpMesh) == "circle" ? circle : lineCone;
        EXPECT_EQ(std::string(files.mMesh), base + ".mesh");
        EXPECT_EQ(std::string(files.mSkeleton), base + ".skeleton");
        EXPECT_EQ(std::string(files.mClip), base + c.mpClip);
    }
}

// All abilities get the same sizes, so their reticles differ by shape alone. The values match rows
// of the table above: a radius of 3.3 leads to the R_35_T_35 clip, which a later test registers by
// name.
Kiv::Testing::TestAbility aimed(const char* name, const char* key, int32_t shape)
{
    Kiv::Testing::TestAbility ability(name, key);
    ability.aimIndicatorShape = shape;
    ability.aimIndicatorWidth = 0.4f;
    ability.aimIndicatorAngle = 52.5f;
    ability.aimIndicatorRadius = 3.3f;
    ability.baseRange = 7.26f;
    return ability;
}

// A hero whose slots hold a circle, a line, no indicator and a cone; one
// whose four slots all aim; one without a dash indicator.
std::vector<Kiv::Testing::TestActor> heroes()
{
    // The keys primary, special, tool and dash fill slots 0 to 3. Here the tool has shape 0, the
    // case without an indicator, so a full set-up makes three.
    Kiv::Testing::TestActor mixed;
    mixed.name = "MixedHero";
    mixed.abilities = {aimed("Ring", "primary", 1), aimed("Beam", "special", 2), aimed("Gadget", "tool", 0),
                       aimed("Fan", "dash", 3)};
    Kiv::Testing::TestActor full;
    full.name = "FullHero";
    full.abilities = {aimed("A", "primary", 1), aimed("B", "special", 2), aimed("C", "tool", 3),
                      aimed("D", "dash", 1)};
    // The dash ability exists but has shape 0, and the special and tool slots have no ability of
    // their own in this definition.
    Kiv::Testing::TestActor noDash;
    noDash.name = "NoDashHero";
    noDash.abilities = {aimed("E", "primary", 2), aimed("F", "dash", 0)};
    return {mixed, full, noDash};
}

// Spawned actors are recorded and freed after each test. Their abilities and the indicators below
// go with them, which keeps the type's small shared pool empty for the next test.
class AimIndicators : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // An unregistered component type would have no index, and every creation and pool count
        // below depends on it.
        ASSERT_NE(CAimIndicator::sTypeIndex, kNoTypeIndex);
    }
    void TearDown() override
    {
        // A test that frees an actor itself must also take it out of mActors, or it would be freed
        // a second time here.
        for (CActor* actor : mActors)
            freeComponentNow(actor);
        ActorHelpers::clearLocalPlayers();
    }

    CActor* spawn(const char* name, const Kiv::Math::Vector3& at = {0.0f, 0.0f, 0.0f})
    {
        CActor* actor = mScene.spawnStandard(name, at);
        if (actor)
            mActors.push_back(actor);
        return actor;
    }
    // Looks up one slot's ability through the hero's ability set, so the hero must still have its
    // set when this is called.
    static CAbility* slot(CActor* hero, uint32_t index)
    {
        return findChild<CAbilitySet>(hero)->findOwnAbility(Kiv::Solvane::abilitySlotHash(index));
    }
    // Gathers the direct children of the indicator type. The loop is bounded by the buffer as well
    // as by the count, so it stays within the array even if more children are reported than fit;
    // 32 is twice the pool's capacity.
    static std::vector<CAimIndicator*> indicatorsOf(const Component* ability)
    {
        Component* found[32];
        const uint32_t count = childrenOfType(ability, CAimIndicator::sTypeIndex, found, 32);
        std::vector<CAimIndicator*> out;
        for (uint32_t i = 0; i < count && i < 32; ++i)
            out.push_back(static_cast<CAimIndicator*>(found[i]));
        return out;
    }
    // Counts the components in use in the type's whole pool, not those of one hero. Tests
    // therefore compare against a count taken beforehand.
    static uint32_t live(uint32_t typeIndex) { return getComponentType(typeIndex)->used(); }
    // The layer is packed into the mesh's flags next to other bits, hence the shift and the mask.
    static uint32_t layerOf(const CMesh& mesh)
    {
        return (mesh.mFlags >> Kiv::Rasterizer::GeometryItem::kLayerShift) & Kiv::Rasterizer::GeometryItem::kLayerMask;
    }

    Kiv::Testing::ActorScene mScene{heroes(), Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost}};
    std::vector<CActor*> mActors;
};

TEST_F(AimIndicators, OnlyAbilitiesWithAShapeGetAHiddenIndicatorOnALayer15Reticle)
{
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    const uint32_t before = live(CAimIndicator::sTypeIndex);
    EXPECT_TRUE(Kiv::Solvane::setUpAbilityIndicators(hero)) << "the dash's indicator was hidden";
    // Three and not four, because the tool's shape 0 makes no indicator.
    EXPECT_EQ(live(CAimIndicator::sTypeIndex), before + 3);
    const size_t expected[4] = {1, 1, 0, 1};
    for (uint32_t index = 0; index < 4; ++index) {
        CAbility* ability = slot(hero, index);
        ASSERT_NE(ability, nullptr);
        const std::vector<CAimIndicator*> found = indicatorsOf(ability);
        ASSERT_EQ(found.size(), expected[index]) << "slot " << index;
        if (found.empty())
            continue;
        CAimIndicator* indicator = found[0];
        // The indicator keeps the hero by handle and the ability's definition by pointer: the
        // first tells it where to stand, the second which ability it shows.
        EXPECT_EQ(indicator->mHero.resolve(), hero);
        EXPECT_EQ(indicator->mpAbilityDefinition, ability->mpDefinition);
        EXPECT_FLOAT_EQ(indicator->mHeight, 0.6f);
        CReticleIndicator* reticle = indicator->reticle();
        ASSERT_NE(reticle, nullptr);
        ASSERT_NE(reticle->mesh(), nullptr);
        ASSERT_NE(reticle->animation(), nullptr);
        // The reticle's own pointer and the component tree must agree on the mesh, since freeing
        // the reticle relies on the mesh being its child.
        EXPECT_EQ(findChild<CMesh>(reticle), reticle->mesh());
        EXPECT_EQ(reticle->animation()->mpMesh, reticle->mesh()) << "the clip drives the reticle's mesh";
        EXPECT_TRUE(reticle->mesh()->isHidden()) << "slot " << index;
        EXPECT_EQ(layerOf(*reticle->mesh()), 15u);
        EXPECT_EQ(reticle->mTintChoice, 2);
        // Both tints must carry the colour parameter with three components, or the reads of three
        // floats below would not fill their arrays.
        for (const auto* tint : reticle->mpTints) {
            ASSERT_NE(tint, nullptr);
            EXPECT_EQ(tint->componentCount(Kiv::Rasterizer::paramNameHash("u_indicator_color")), 3u);
        }
    }
    float blue[3] = {};
    float red[3] = {};
    // One reticle is enough for the colours. Entry 0 holds the blue tint and entry 1 the red one.
    CReticleIndicator* reticle = indicatorsOf(slot(hero, 0))[0]->reticle();
    reticle->mpTints[0]->get(Kiv::Rasterizer::paramNameHash("u_indicator_color"), 3, blue);
    reticle->mpTints[1]->get(Kiv::Rasterizer::paramNameHash("u_indicator_color"), 3, red);
    EXPECT_EQ(std::vector<float>(blue, blue + 3), (std::vector<float>{0.0f, 80.0f, 225.0f}));
    EXPECT_EQ(std::vector<float>(red, red + 3), (std::vector<float>{208.0f, 0.0f, 0.0f}));
}

TEST_F(AimIndicators, EveryCallMakesNewIndicatorsAndAFullPoolSkipsTheAbility)
{
    CActor* hero = spawn("FullHero");
    ASSERT_NE(hero, nullptr);
    // Sixteen places at four indicators a call allow exactly four calls, and the loop below
    // depends on that arithmetic.
    const uint32_t capacity = getComponentType(CAimIndicator::sTypeIndex)->capacity();
    ASSERT_EQ(capacity, 16u);
    const uint32_t before = live(CAimIndicator::sTypeIndex);
    // The pool must start empty. An indicator left by an earlier test would make the fourth run
    // come up short.
    ASSERT_EQ(before, 0u);
    for (uint32_t run = 1; run <= 4; ++run) {
        EXPECT_TRUE(Kiv::Solvane::setUpAbilityIndicators(hero));
        EXPECT_EQ(live(CAimIndicator::sTypeIndex), 4 * run);
    }
    // The pool is full: nothing more is made, the dash has no new one.
    EXPECT_FALSE(Kiv::Solvane::setUpAbilityIndicators(hero));
    EXPECT_EQ(live(CAimIndicator::sTypeIndex), 16u);
    for (uint32_t index = 0; index < 4; ++index)
        EXPECT_EQ(indicatorsOf(slot(hero, index)).size(), 4u);
    // Freeing an indicator takes its reticle, mesh and animation along.
    const uint32_t reticles = live(CReticleIndicator::sTypeIndex);
    const uint32_t meshes = live(CMesh::sTypeIndex);
    const uint32_t animations = live(CAnimation::sTypeIndex);
    freeComponentNow(indicatorsOf(slot(hero, 0))[0]);
    EXPECT_EQ(live(CAimIndicator::sTypeIndex), 15u);
    EXPECT_EQ(live(CReticleIndicator::sTypeIndex), reticles - 1);
    EXPECT_EQ(live(CMesh::sTypeIndex), meshes - 1);
    EXPECT_EQ(live(CAnimation::sTypeIndex), animations - 1);
}

TEST_F(AimIndicators, NoHeroNoSetOrNoDashIndicatorAnswersFalse)
{
    EXPECT_FALSE(Kiv::Solvane::setUpAbilityIndicators(nullptr));
    CActor* hero = spawn("NoDashHero");
    ASSERT_NE(hero, nullptr);
    // False does not mean that nothing was done: the primary ability still gets its indicator, as
    // the next check shows. The answer only reports that the dash had none to hide.
    EXPECT_FALSE(Kiv::Solvane::setUpAbilityIndicators(hero));
    EXPECT_EQ(indicatorsOf(slot(hero, 0)).size(), 1u);
    EXPECT_EQ(indicatorsOf(slot(hero, 3)).size(), 0u);
    // Without the set there is no way to the abilities, so the call must stop before it creates
    // anything. The count is taken after this free, which already removed the indicator made
    // above.
    freeComponentNow(findChild<CAbilitySet>(hero));
    const uint32_t before = live(CAimIndicator::sTypeIndex);
    EXPECT_FALSE(Kiv::Solvane::setUpAbilityIndicators(hero));
    EXPECT_EQ(live(CAimIndicator::sTypeIndex), before);
}

TEST_F(AimIndicators, SetVisibleShowsAndHidesTheReticleMeshAndNeedsBoth)
{
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    Kiv::Solvane::setUpAbilityIndicators(hero);
    CAimIndicator* indicator = indicatorsOf(slot(hero, 1))[0];
    CMesh* mesh = indicator->reticle()->mesh();
    struct Step {
        int32_t mFlag;
        bool mbHidden;
    };
    // Any value other than 0 shows the mesh, including 7 and -1. Hidden and shown alternate at
    // first, so a call that did nothing would be noticed.
    for (const Step& step : {Step{1, false}, Step{0, true}, Step{7, false}, Step{-1, false}, Step{0, true}}) {
        EXPECT_TRUE(indicator->setVisible(step.mFlag));
        EXPECT_EQ(mesh->isHidden(), step.mbHidden) << step.mFlag;
    }
    // Without its mesh (the clip let go of first), then without its
    // reticle, nothing happens.
    CReticleIndicator* reticle = indicator->reticle();
    // The animation points at the mesh it drives, so it goes first; the other order would leave it
    // with a pointer to a freed mesh.
    freeComponentNow(reticle->animation());
    freeComponentNow(reticle->mesh());
    ASSERT_EQ(reticle->mesh(), nullptr);
    EXPECT_FALSE(indicator->setVisible(1));
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1};
    // With mesh and animation gone, placing, showing and playing must each do nothing instead of
    // following a null pointer. The update further down repeats this for an indicator without a
    // reticle.
    reticle->setWorldTransform(moved);
    reticle->show();
    reticle->playClip();
    freeComponentNow(reticle);
    EXPECT_EQ(indicator->reticle(), nullptr);
    EXPECT_FALSE(indicator->setVisible(1));
    CAimIndicator::update(indicator);
}

TEST_F(AimIndicators, TheReticleFollowsTheHeroAndKeepsItsLastPlaceWhenTheHeroGoes)
{
    // The indicator hangs below the bearer's ability but follows the other actor. Freeing the
    // followed hero therefore does not take the indicator along, and its behaviour afterwards can
    // be tested.
    CActor* bearer = spawn("MixedHero");
    CActor* hero = spawn("FullHero", {1.0f, 2.0f, 3.0f});
    ASSERT_NE(bearer, nullptr);
    ASSERT_NE(hero, nullptr);
    // An indicator on one actor's ability that follows another hero.
    auto* indicator = static_cast<CAimIndicator*>(createComponent(slot(bearer, 0), CAimIndicator::sTypeIndex));
    ASSERT_NE(indicator, nullptr);
    indicator->setUp(hero, slot(bearer, 0));
    CReticleIndicator* reticle = indicator->reticle();
    ASSERT_NE(reticle, nullptr);
    EXPECT_FALSE(reticle->mesh()->isHidden()) << "set-up shows the mesh; its creator hides it";
    CAimIndicator::update(indicator);
    // The rotation part is the identity, and the position is the hero's with 0.6 added to the
    // height: 2.0 becomes 2.6.
    const float placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.0f, 2.6f, 3.0f, 1};
    EXPECT_EQ(std::vector<float>(reticle->mWorldTransform, reticle->mWorldTransform + 16),
              std::vector<float>(placed, placed + 16));
    // The reticle and its mesh each keep a transform, so the update has to write both; the mesh's
    // copy is compared byte for byte.
    EXPECT_EQ(std::memcmp(reticle->mesh()->getWorldTransform(), placed, sizeof placed), 0);

    // The hero moves and turns at once; the height follows as 0.5 + 0.6 = 1.1.
    hero->setTransformFromFacing({-4.0f, 0.5f, 8.0f}, {0.0f, 0.0f, 1.0f});
    CAimIndicator::update(indicator);
    EXPECT_FLOAT_EQ(reticle->mWorldTransform[12], -4.0f);
    EXPECT_FLOAT_EQ(reticle->mWorldTransform[13], 1.1f);
    EXPECT_FLOAT_EQ(reticle->mWorldTransform[14], 8.0f);
    const std::vector<float> last(reticle->mWorldTransform, reticle->mWorldTransform + 16);

    freeComponentNow(hero);
    // The hero was the last actor spawned, so this drops exactly its entry and TearDown does not
    // free it again.
    mActors.pop_back();
    // target() gives the stored pointer without asking whether the component still lives, so it is
    // not null yet. The next update finds the handle stale and resets both pointer and serial.
    EXPECT_NE(indicator->mHero.target(), nullptr);
    CAimIndicator::update(indicator);
    EXPECT_EQ(indicator->mHero.target(), nullptr) << "the stale handle is cleared";
    EXPECT_EQ(indicator->mHero.serial(), kInvalidSerial);
    EXPECT_EQ(std::vector<float>(reticle->mWorldTransform, reticle->mWorldTransform + 16), last);
    // The second update starts from a cleared handle, not a stale one, and must leave the reticle
    // in place as well.
    CAimIndicator::update(indicator);
    EXPECT_EQ(std::vector<float>(reticle->mWorldTransform, reticle->mWorldTransform + 16), last);
}

TEST_F(AimIndicators, SetUpStartsTheSizesClipFromItsStartWhenTheRuntimeHasOne)
{
    // The clip runtime has to exist before set-up, which looks up its clip while it runs. Only the
    // circle's clip is registered, so slot 0 is the one examined.
    Kiv::Testing::AnimGraphFixture clips;
    const std::string circleClip = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.R_35_T_35.anim";
    clips.addClip(circleClip, 1.0f, 0.1f);
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    Kiv::Solvane::setUpAbilityIndicators(hero);
    CReticleIndicator* circle = indicatorsOf(slot(hero, 0))[0]->reticle();
    ASSERT_NE(circle->animation()->mpClip, nullptr);
    EXPECT_EQ(circle->animation()->mpClip, clips.acquire(circleClip));
    ASSERT_NE(circle->animation()->mpInstance, nullptr);
    // The fresh instance plays at normal speed and full weight, untrimmed and from time 0.
    EXPECT_EQ(circle->animation()->mpInstance->mPlayMode, 0u);
    EXPECT_EQ(circle->animation()->mpInstance->mSpeed, 1.0f);
    EXPECT_EQ(circle->animation()->mpInstance->mWeight, 1.0f);
    EXPECT_EQ(circle->animation()->mpInstance->mStartTrim, 0.0f);
    EXPECT_EQ(circle->animation()->mpInstance->mEndTrim, 0.0f);
    EXPECT_EQ(circle->animation()->mpInstance->mTime, 0.0f);
    // Freeing the hero gives the clips and instances back.
    const uint32_t instances = clips.manager()->liveInstances();
    // The hero is freed inside the test because the local clip fixture is destroyed at the end of
    // this body, before TearDown; the instances must be handed back while their manager still
    // exists.
    freeComponentNow(hero);
    mActors.clear();
    EXPECT_LT(clips.manager()->liveInstances(), instances);
}

TEST_F(AimIndicators, WithoutAClipRuntimeSetUpStartsNothing)
{
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    Kiv::Solvane::setUpAbilityIndicators(hero);
    // Slot 2 is left out because its ability has no indicator, so taking its first element would
    // be invalid.
    for (uint32_t index : {0u, 1u, 3u}) {
        CReticleIndicator* reticle = indicatorsOf(slot(hero, index))[0]->reticle();
        // Set-up still builds the reticle with its animation component; only the clip and the
        // playing instance are absent.
        EXPECT_FALSE(reticle->hasClip());
        EXPECT_EQ(reticle->animation()->mpInstance, nullptr);
    }
}

TEST_F(AimIndicators, ARingCarriesItsMeshOnLayer11)
{
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    // Unlike the aim indicators, the ring is created directly below the hero and needs no set-up
    // call: its mesh exists and is visible as soon as the component does.
    auto* ring = static_cast<Kiv::Solvane::CRingIndicator*>(
        createComponent(hero, Kiv::Solvane::CRingIndicator::sTypeIndex));
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->mesh(), nullptr);
    EXPECT_EQ(findChild<CMesh>(ring), ring->mesh());
    EXPECT_EQ(layerOf(*ring->mesh()), 11u);
    EXPECT_FALSE(ring->mesh()->isHidden());
    const uint32_t meshes = live(CMesh::sTypeIndex);
    // The ring owns its mesh, so freeing the ring must return exactly one mesh to the pool.
    freeComponentNow(ring);
    EXPECT_EQ(live(CMesh::sTypeIndex), meshes - 1);
}

// The client player controller equips its actor on the loadout's message
// and, for an actor whose loadout is already set, when it attaches.
class AimIndicatorEquip : public AimIndicators {
protected:
    void SetUp() override
    {
        AimIndicators::SetUp();
        // The input map is a single shared instance. An existing one is used as it is, and only a
        // map made here is remembered for destruction.
        if (!Kiv::Solvane::InputMap::instance()) {
            mbOwnInputMap = true;
            ASSERT_NE(Kiv::Solvane::InputMap::create(), nullptr);
        }
    }
    void TearDown() override
    {
        // The base frees the heroes and the controllers on them first, so the input map is still
        // there while they go.
        AimIndicators::TearDown();
        if (mbOwnInputMap)
            Kiv::Solvane::InputMap::destroy();
    }
    // Sums over all four slots, so the total for a hero shows how many set-ups have run: three
    // indicators each for MixedHero, four for FullHero.
    uint32_t indicatorsOn(CActor* hero)
    {
        uint32_t count = 0;
        for (uint32_t index = 0; index < 4; ++index)
            count += uint32_t(indicatorsOf(slot(hero, index)).size());
        return count;
    }
    bool mbOwnInputMap = false;
};

TEST_F(AimIndicatorEquip, TheLoadoutMessageEquipsTheControlledHeroOnceAMessage)
{
    CActor* hero = spawn("MixedHero");
    ASSERT_NE(hero, nullptr);
    // Attaching equips an actor whose loadout is already set. This makes sure there is none, so
    // the indicators counted later come from the messages.
    ASSERT_EQ(findChildOfType(hero, Kiv::Solvane::CLoadout::sTypeIndex), nullptr);
    ASSERT_NE(CClientPlayerController::attach(hero, 0), nullptr);
    EXPECT_EQ(indicatorsOn(hero), 0u) << "no loadout yet";
    CActor* other = spawn("FullHero");
    ASSERT_NE(other, nullptr);

    // The record keeps its default content: it is the arrival of the message that equips the hero,
    // whatever the loadout holds.
    Kiv::Solvane::LoadoutRecord loadout;
    Kiv::Solvane::ActionSetLoadout(ActorRef(hero), loadout).execute(false);
    EXPECT_EQ(indicatorsOn(hero), 3u);
    Kiv::Solvane::ActionSetLoadout(ActorRef(hero), loadout).execute(false);
    // Each message runs a full set-up without removing the earlier indicators, so 3 becomes 6.
    // With the 4 made at the end the total is 10, still within the pool's 16.
    EXPECT_EQ(indicatorsOn(hero), 6u) << "each message makes new ones";
    // The set-up reached through the controller leaves the reticles hidden as well, both the older
    // and the newer ones.
    for (uint32_t index : {0u, 1u, 3u})
        for (CAimIndicator* indicator : indicatorsOf(slot(hero, index)))
            EXPECT_TRUE(indicator->reticle()->mesh()->isHidden());
    // An actor without a controller gets none from its loadout.
    Kiv::Solvane::ActionSetLoadout(ActorRef(other), loadout).execute(false);
    EXPECT_EQ(indicatorsOn(other), 0u);
    // The controller attaching to an actor whose loadout is set (the game's
    // actor delegate keeps it in a CLoadout) equips it.
    ASSERT_NE(createComponent(other, Kiv::Solvane::CLoadout::sTypeIndex), nullptr);
    auto* controller =
        componentAs<CClientPlayerController>(createComponent(other, CClientPlayerController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The earlier message gave this actor nothing, so all four indicators come from this call. It
    // uses index 1 because the first hero's controller was attached with 0.
    controller->attachToActor(other, 1);
    EXPECT_EQ(indicatorsOn(other), 4u);
}

} // namespace
