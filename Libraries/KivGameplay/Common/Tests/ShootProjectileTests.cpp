// The projectile blocks: the aim modes of the ability and buff blocks, the
// angle rules, the swap flag and the shot block's targeting, read from the
// stream of fire actions.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Tests/ActingScene.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Testing::ActedRecord;

// The id given as the shot in the blocks below. The tests read the fire actions as records, so
// they look at who fires, at what and how, and not at a flying bolt.
const uint32_t kBolt = hashFnv1a("Bolt");

// Runs an ability block by hand on the acting scene: shoot() builds the block, gives it a single
// update and hands back the actions that this update raised.
class ShootProjectileTest : public Kiv::Testing::ActingSceneTest {
protected:
    void SetUp() override
    {
        // The base goes first, because mpStrike, which the timeline is bound to on the next line,
        // is inherited from it.
        ActingSceneTest::SetUp();
        mTimeline.init(mpStrike, 0.016f);
    }

    // Takes its own copy of the parameters, since the factory gets their address. A test that uses
    // the same parameters again passes a copy, and one that is done with them moves them in.
    std::vector<ActedRecord> shoot(ShootProjectileParams params)
    {
        TimelineElement* element = makeTimelineElement<AB_ShootProjectile, ShootProjectileParams>(&params);
        // gtest's ASSERT macros cannot be used in a function that returns a value, so a failed
        // build is reported here and the branch below keeps the null pointer from being used.
        EXPECT_NE(element, nullptr);
        if (element) {
            element->update(mTimeline);
            // The block has no duration: it must have fired and be finished after its first
            // update.
            EXPECT_TRUE(element->isFinished(mTimeline));
            // Ends the element's life without releasing its memory, which is not done here.
            element->~TimelineElement();
        }
        // Taking the records also empties the stream, so a second call in the same test counts its
        // own shots alone.
        return takeActions();
    }

    TimelineContext mTimeline;
};

// The freed actor stands in the middle of the selection. A block that stopped at it would lose the
// third shot as well, so two records in selection order show that it is passed over.
TEST_F(ShootProjectileTest, EachSelectedActorGetsOneProjectileAndGoneOnesNone)
{
    CActor* first = spawn("first", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    CActor* second = spawn("second", {0.0f, 0.0f, 2.0f}, kFoeTeam);
    CActor* third = spawn("third", {-2.0f, 0.0f, 0.0f}, kFoeTeam);
    mpStrike->addSelectedActor(first);
    mpStrike->addSelectedActor(second);
    mpStrike->addSelectedActor(third);
    // The actor goes after it was selected, so its entry is still in the selection when the block
    // walks it.
    freeComponentNow(second);
    ShootProjectileParams params(kBolt, 0);
    params.aimAtSelectedActors().setRadius(0.5f).setHeight(1.5f);
    const std::vector<ActedRecord> acted = shoot(std::move(params));
    ASSERT_EQ(acted.size(), 2u);
    EXPECT_EQ(acted[0].text, "fire from hero owner hero at first angle 0.00");
    EXPECT_EQ(acted[1].text, "fire from hero owner hero at third angle 0.00");
    EXPECT_FLOAT_EQ(acted[0].radius, 0.5f);
    EXPECT_FLOAT_EQ(acted[0].height, 1.5f);
    EXPECT_TRUE(acted[0].replicated);

    ShootProjectileParams positions(kBolt, 0);
    // The same selection, but the action now carries a point in place of an actor. The second
    // record has x = -2, which is the third actor, so the gone one is passed over in this mode
    // too.
    positions.aimAtSelectedPositions();
    const std::vector<ActedRecord> located = shoot(std::move(positions));
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[0].subKind, ActionFireProjectile::kToLocation);
    EXPECT_FLOAT_EQ(located[1].point.x, -2.0f);
}

// The two offsets are added and then negated: 10 + 20 turns the point by -30 degrees. The sign is
// the opposite of the one used for directions further down.
TEST_F(ShootProjectileTest, APointTurnsByMinusTheAngleAboutTheShooter)
{
    ShootProjectileParams params(kBolt, 0);
    const Vector3 hero = mpHero->getPosition();
    // The point is raised by 1 so that its three-dimensional distance, about 5.099, differs from
    // the flat one, 5. The radius used for the turn can then be told apart.
    params.aimAtPoint(Vector3{hero.x + 5.0f, hero.y + 1.0f, hero.z}).setAngleOffsets(10.0f, 20.0f);
    const std::vector<ActedRecord> acted = shoot(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    ASSERT_EQ(acted[0].subKind, ActionFireProjectile::kToLocation);
    const Vector3 p = acted[0].point;
    const float r = std::sqrt(26.0f); // the three-dimensional length of (5, 1, 0)
    // With the numbers put in, x is 5.099 * cos(-30) = 4.416 and z is 5.099 * sin(-30) = -2.550.
    // The flat length would give 4.330 and -2.5, far outside the tolerance.
    EXPECT_NEAR(p.x - hero.x, r * std::cos(-30.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(p.z - hero.z, r * std::sin(-30.0f * 0.017453292f), 1e-4f);
    EXPECT_FLOAT_EQ(p.y, hero.y + 1.0f); // the height stays

    // Below 0.1 degrees the point is not turned.
    ShootProjectileParams slight(kBolt, 0);
    // The sum counts, here 0.09 degrees. Turning by it would move z by about 0.008, which the
    // comparison below would notice.
    slight.aimAtPoint(Vector3{hero.x + 5.0f, hero.y, hero.z}).setAngleOffsets(0.05f, 0.04f);
    const std::vector<ActedRecord> straight = shoot(std::move(slight));
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_FLOAT_EQ(straight[0].point.z, hero.z);
}

TEST_F(ShootProjectileTest, FacingWithADistanceFiresToAPointAheadWithoutAngle)
{
    // The facing is given with length 2. The point still has to land 5 units ahead and not 10, so
    // this length must not scale the distance.
    place(mpHero, {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f});
    const Vector3 hero = mpHero->getPosition();
    ShootProjectileParams params(kBolt, 0);
    params.aimAlongFacing().setAngleOffsets(15.0f, 0.0f);
    // A set distance is what turns this mode from a direction into a point. The 15 degrees are
    // then left out: applied, they would move x by about 1.29.
    params.mDistance = makeFloatValue(5.0f);
    const std::vector<ActedRecord> acted = shoot(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].subKind, ActionFireProjectile::kToLocation);
    EXPECT_NEAR(acted[0].point.x, hero.x, 1e-5f);
    EXPECT_NEAR(acted[0].point.z, hero.z + 5.0f, 1e-5f);

    // Without a distance: along the facing, turned by plus the angle.
    ShootProjectileParams along(kBolt, 0);
    // A quarter turn shows the sign: plus 90 degrees gives x = -1, while the minus rule of points
    // would give x = +1.
    along.aimAlongFacing().setAngleOffsets(90.0f, 0.0f);
    const std::vector<ActedRecord> directed = shoot(std::move(along));
    ASSERT_EQ(directed.size(), 1u);
    EXPECT_EQ(directed[0].subKind, ActionFireProjectile::kInDirection);
    EXPECT_NEAR(directed[0].point.x, -1.0f, 1e-5f); // (0, 0, 1) turned: (-sin, 0, cos)
    EXPECT_NEAR(directed[0].point.z, 0.0f, 1e-5f);
}

// A direction has a finer limit than a point. 0.05 degrees leaves a point where it is but turns a
// direction, and 0.005 degrees turns neither.
TEST_F(ShootProjectileTest, ADirectionTurnsOnlyFromAHundredthOfADegree)
{
    const Vector3 hero = mpHero->getPosition();
    // The offset from hero to target is (10, 0, 0). The fired direction keeps that length, hence
    // the factor 10 in the expected z, about 0.0087 for 0.05 degrees.
    mpStrike->setTargetPosition({hero.x + 10.0f, hero.y, hero.z});
    for (const float angle : {0.005f, 0.05f}) {
        ShootProjectileParams params(kBolt, 0);
        params.aimTowardAbilityTarget().setAngleOffsets(angle, 0.0f);
        const std::vector<ActedRecord> acted = shoot(std::move(params));
        ASSERT_EQ(acted.size(), 1u);
        EXPECT_EQ(acted[0].subKind, ActionFireProjectile::kInDirection);
        // Below the limit z must be exactly 0, so this branch compares without a tolerance.
        if (angle < 0.01f)
            EXPECT_EQ(acted[0].point.z, 0.0f);
        else
            EXPECT_NEAR(acted[0].point.z, 10.0f * std::sin(angle / 180.0f * 3.14159265f), 1e-5f);
    }
}

TEST_F(ShootProjectileTest, TheCastersAimWithoutAHandlerIsTheAbilitysTargetPosition)
{
    mpStrike->setTargetPosition({4.0f, 0.0f, -3.0f});
    ShootProjectileParams params(kBolt, 0);
    params.mAimMode = ShootProjectileParams::kAimAtCasterAim;
    // A copy goes in, because the same parameters are fired again once the hero has an aim
    // handler.
    std::vector<ActedRecord> acted = shoot(ShootProjectileParams(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].text, "fire from hero owner hero to (4.00, 0.00, -3.00)");

    auto* aim = static_cast<CAimHandler*>(createComponent(mpHero, CAimHandler::sTypeIndex));
    ASSERT_NE(aim, nullptr);
    // The raw aim is an offset from the hero, so the shot goes to his z plus 6. The ability's
    // target position is still set, which shows that the handler comes before it.
    aim->mRawAim = {0.0f, 0.0f, 6.0f};
    acted = shoot(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_NEAR(acted[0].point.z, mpHero->getPosition().z + 6.0f, 1e-5f);
}

TEST_F(ShootProjectileTest, TheAbilitysTargetIsShotAtOrItsPositionAimedAt)
{
    CActor* target = spawn("target", {3.0f, 0.0f, 3.0f}, kFoeTeam);
    mpStrike->setTargetActor(WeakHandle(target));
    ShootProjectileParams params(kBolt, 0);
    // Against an actor the angle is not worked into a point. It travels in the action as it is, so
    // the record shows 12.00.
    params.aimAtAbilityTarget().setAngleOffsets(12.0f, 0.0f);
    std::vector<ActedRecord> acted = shoot(ShootProjectileParams(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].text, "fire from hero owner hero at target angle 12.00");

    // The swap flag: the target shoots at the caster.
    params.mFlags = ShootProjectileParams::kFlagSwap;
    // The swap exchanges shooter and target and leaves the ownership alone: the owner is still the
    // hero.
    acted = shoot(ShootProjectileParams(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].text, "fire from target owner hero at hero angle 12.00");

    // A target actor that is gone: nothing.
    freeComponentNow(target);
    // The parameters still carry the swap flag, so it is the shooter that is gone here. The hero
    // is alive and does not step in for him.
    EXPECT_TRUE(shoot(ShootProjectileParams(params)).empty());

    // A target position: to it.
    mpStrike->setTargetPosition({-5.0f, 0.0f, 2.0f});
    // The angle is cleared because it would turn a point. The swap flag stays set and has no
    // effect on a target position: the hero is again the one who fires.
    params.setAngleOffsets(0.0f, 0.0f);
    acted = shoot(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].text, "fire from hero owner hero to (-5.00, 0.00, 2.00)");
}

TEST_F(ShootProjectileTest, ANetworkedPeerWithoutAuthorityFiresNothing)
{
    setNetworkedSession(true);
    setServer(false);
    // The context is set up again after the roles have changed, so that it is made under the new
    // ones.
    mTimeline.init(mpStrike, 0.016f);
    mpStrike->setTargetPosition({4.0f, 0.0f, 0.0f});
    ShootProjectileParams params(kBolt, 0);
    params.aimAtAbilityTarget();
    // The expected count follows the context's own flag: one shot from a machine that simulates,
    // none from one that does not.
    const bool simulates = mTimeline.mbSimulates != 0;
    EXPECT_EQ(shoot(std::move(params)).size(), simulates ? 1u : 0u);
    // The roles are set outside this fixture's members, so they are put back for the tests that
    // follow.
    setNetworkedSession(false);
    setServer(true);
}

// The shooter is the actor who bears the buff, here the hero, while the shot belongs to the one
// who gave it, here the foe. The foe is also the selected target.
TEST_F(ShootProjectileTest, TheBuffBlockFiresFromTheBearerForItsInstigator)
{
    CActor* foe = spawn("foe", {4.0f, 0.0f, 0.0f}, kFoeTeam);
    CActor* gone = spawn("gone", {0.0f, 0.0f, 4.0f}, kFoeTeam);
    CBuffSet* set = findChild<CBuffSet>(mpHero);
    ASSERT_NE(set, nullptr);
    auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
    ASSERT_NE(buff, nullptr);
    // The first argument names the instigator by world id; it is what makes the foe the owner in
    // the expected line.
    buff->init(getWorldId(foe), "Charged", nullptr, 0, 1, 5.0f);
    set->appendBuff(buff);
    EvalContext context;
    context.init(buff);
    context.mSelection.add(gone);
    context.mSelection.add(foe);
    // Freed after it was selected and ahead of the foe in the selection, so the block has to step
    // over it to reach the foe.
    freeComponentNow(gone);

    ShootProjectileParams params(kBolt, 0);
    params.aimAtSelectedActors();
    BuildingBlock* block = makeBuffBlock<BB_ShootProjectile, ShootProjectileParams>(&params);
    ASSERT_NE(block, nullptr);
    // A buff block does its work in one call and needs no timeline.
    EXPECT_EQ(block->execute(context), 1);
    std::vector<ActedRecord> acted = takeActions();
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].text, "fire from hero owner foe at foe angle 0.00");
    EXPECT_EQ(acted[0].flags, 0u);
    block->~BuildingBlock();

    // The ability-only modes fire nothing from a buff.
    ShootProjectileParams abilityOnly(kBolt, 0);
    // This mode reads the target of an ability, and a buff has none to offer. The foe is still
    // selected and must not be taken in its place.
    abilityOnly.aimTowardAbilityTarget();
    block = makeBuffBlock<BB_ShootProjectile, ShootProjectileParams>(&abilityOnly);
    ASSERT_NE(block, nullptr);
    block->execute(context);
    EXPECT_TRUE(takeActions().empty());
    block->~BuildingBlock();
}

// Answers with target id 0, which stands for nobody. It shows that the callback's answer replaces
// the actor set in the parameters, so the case that uses it fires nothing.
void targetTheFoe(CShot*, uint64_t* target, uint8_t* extra)
{
    *target = 0;
    extra[0] = 9;
}

TEST_F(ShootProjectileTest, TheShotBlockFiresByItsTargeting)
{
    CActor* foe = spawn("foe", {4.0f, 0.0f, 0.0f}, kFoeTeam);
    auto* shot = static_cast<CShot*>(createComponent(mpHero, CShot::sTypeIndex));
    ASSERT_NE(shot, nullptr);
    // The hero is passed both times here, so the lines below read as fired from him and owned by
    // him unless a case picks another shooter.
    shot->launchToLocation(0, mpHero, mpHero, mpHero->getPosition(), {10.0f, 0.0f, 0.0f}, nullptr);
    ShotContext context;
    context.init(shot, 0.0f);

    // A case changes the default parameters through configure and lists the lines it expects; an
    // empty list means that nothing is fired.
    struct Case {
        const char* name;
        std::function<void(ShotShootProjectileParams&)> configure;
        std::vector<std::string> expected;
    };
    const uint64_t foeId = getWorldId(foe);
    const std::vector<Case> cases = {
        {"targeting 2 (the default)", [](ShotShootProjectileParams&) {}, {}},
        {"at an actor", [foeId](ShotShootProjectileParams& p) {
             p.mTargeting = ShotShootProjectileParams::kAtActor;
             p.mTargetActor = foeId;
             p.mAngle = 20.0f;
         },
         {"fire from hero owner hero at foe angle 20.00"}},
        {"at nobody", [](ShotShootProjectileParams& p) { p.mTargeting = ShotShootProjectileParams::kAtActor; }, {}},
        {"a callback that names nobody", [foeId](ShotShootProjectileParams& p) {
             p.mTargeting = ShotShootProjectileParams::kAtActor;
             p.mTargetActor = foeId;
             p.mpfnTargetActor = &targetTheFoe;
         },
         {}},
        {"to a point", [](ShotShootProjectileParams& p) {
             p.mTargeting = ShotShootProjectileParams::kToPoint;
             p.mTargetPoint = {1.0f, 2.0f, 3.0f};
         },
         {"fire from hero owner hero to (1.00, 2.00, 3.00)"}},
        {"from the first selected actor", [](ShotShootProjectileParams& p) {
             p.mTargeting = ShotShootProjectileParams::kToPoint;
             // The foe fires, but the shot still belongs to the hero. The target point was not
             // set, so it is the default, the origin.
             p.mbShooterFromSelection = 1;
         },
         {"fire from foe owner hero to (0.00, 0.00, 0.00)"}},
    };
    for (const Case& c : cases) {
        // The selection is built anew so that the cases do not depend on their order.
        context.mSelection.clear();
        context.mSelection.add(foe);
        ShotShootProjectileParams params;
        c.configure(params);
        ShotBlock* block = makeShotBlock<SB_ShootProjectile, ShotShootProjectileParams>(&params);
        ASSERT_NE(block, nullptr);
        // The block reports that it is done whether or not it fired, so the empty cases expect the
        // same answer.
        EXPECT_EQ(block->execute(context), kBlockDone) << c.name;
        EXPECT_EQ(takeLines(), c.expected) << c.name;
        block->~ShotBlock();
    }

    // An empty selection when the shooter comes from it: nothing.
    context.mSelection.clear();
    ShotShootProjectileParams fromNobody;
    fromNobody.mTargeting = ShotShootProjectileParams::kToPoint;
    // There is no fallback to the flying shot's own launcher: with nobody selected the block ends
    // without a shot.
    fromNobody.mbShooterFromSelection = 1;
    ShotBlock* block = makeShotBlock<SB_ShootProjectile, ShotShootProjectileParams>(&fromNobody);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->execute(context), kBlockDone);
    EXPECT_TRUE(takeActions().empty());
    block->~ShotBlock();
}

// Needs no scene. The setters change the object itself and return it, so the mode is read right
// from the call, and the last setter called decides it.
TEST(ShootProjectileParamsTest, SettersChooseTheAimModeAndCopyValuesByKind)
{
    ShootProjectileParams params;
    EXPECT_EQ(params.mDesignDefinition.kind(), kValueConstant);
    // A constant 0 and an unset value are different things: the design definition starts as the
    // first, the shot as the second.
    EXPECT_EQ(params.mDesignDefinition.constant(), 0u);
    EXPECT_FALSE(params.mShot.isSet());
    EXPECT_EQ(params.mAimMode, 0);
    EXPECT_EQ(params.aimAlongFacing().mAimMode, 2);
    EXPECT_EQ(params.aimAtSelectedActors().mAimMode, 3);
    EXPECT_EQ(params.aimAtSelectedPositions().mAimMode, 4);
    EXPECT_EQ(params.aimAtAbilityTarget().mAimMode, 5);
    EXPECT_EQ(params.aimTowardAbilityTarget().mAimMode, 7);
    EXPECT_EQ(params.aimAtPoint(Vector3{1.0f, 2.0f, 3.0f}).mAimMode, 1);
    EXPECT_EQ(params.mAimPoint.constant().z, 3.0f);
    // An unset value copies as unset.
    params.setRadius(TypedValue32());
    EXPECT_FALSE(params.mRadius.isSet());
    // The second constructor argument is the launch locator; the tests above pass 0 there.
    const ShootProjectileParams named(kBolt, hashFnv1a("Muzzle"));
    EXPECT_EQ(named.mShot.constant(), kBolt);
    EXPECT_EQ(named.mLaunchLocator.constant(), hashFnv1a("Muzzle"));

    ShotShootProjectileParams shot;
    // This default is why the first case of the shot block's table fires nothing.
    EXPECT_EQ(shot.mTargeting, ShotShootProjectileParams::kNoTargeting);
    EXPECT_EQ(shot.mTargetPoint.x, 0.0f);
}

} // namespace
} // namespace Kiv::Gameplay
