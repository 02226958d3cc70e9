// The shots of the two ranged kits built on a launched shot: lifetime,
// scale, the stage written into the shot, and the presentation (the area
// shot takes the first element strike the owner carries).
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Tests/HeroKitWorld.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

// Gives the tests shots launched by the hero without running an ability: launch builds one
// straight from its definition, and the tests then read its fields or raise its contacts and
// triggers by hand. The hero and world persist through a test, so a buff granted midway affects
// each later launch in it.
class HeroKitShotsTest : public HeroKitWorld {
protected:
    void SetUp() override
    {
        UlveyDorsk::linkDefinitions();
        Kettlejaw::linkDefinitions();
        HeroKitWorld::SetUp();
        // Both kits must already be linked here, because launch asks for its shots by name hash
        // alone.
        Kiv::Gameplay::foldShotDefinitions();
    }

    // A shot of the definition launched by the hero, built.
    Kiv::Gameplay::CShot* launch(const char* name, Kiv::Gameplay::ShotVisuals& visuals)
    {
        // Each shot gets a carrier actor of its own at the origin, so positions and distances in
        // the tests are measured from there. If the actor or the component can't be created the
        // result is null, which callers assert on.
        Kiv::Gameplay::CActor* carrier = mWorld.addActor(0, {0, 0, 0}, 1);
        auto* shot = carrier ? static_cast<Kiv::Gameplay::CShot*>(
                                   Kiv::Gameplay::createComponent(carrier, Kiv::Gameplay::CShot::sTypeIndex))
                             : nullptr;
        if (!shot)
            return nullptr;
        // Owner and launcher are set before the build because a definition may read the hero while
        // it runs: the area shot picks its tint and trail from the strikes its owner carries.
        shot->mOwner.set(mpHero);
        shot->mLauncher.set(mpHero);
        Kiv::Gameplay::buildShot(hashFnv1a(name), shot, &visuals);
        return shot;
    }

    static int32_t stageOf(Kiv::Gameplay::CShot* shot)
    {
        // Starts at -1, so a shot that never had a stage written is told apart from one holding a
        // real stage. The dash and special shots are expected to stay at -1.
        int32_t stage = -1;
        if (const void* slot = shot->mVariables.find(Kettlejaw::kShotStage, false))
            std::memcpy(&stage, slot, sizeof stage);
        return stage;
    }

    static uint32_t packed(const Kiv::Gameplay::ShotColour& colour)
    {
        // Red lands in the lowest byte and alpha in the highest, so 0xff00b3ff reads as r ff, g
        // b3, b 00, a ff. Widening each channel before its shift keeps an alpha of 255, moved up
        // 24 bits, from overflowing a signed int.
        return uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 | uint32_t(colour.a) << 24;
    }
};

} // namespace

TEST_F(HeroKitShotsTest, EveryPuckLivesItsFlightAndTakesTheHerosSpecialArea)
{
    for (const char* name : {"Shot_Puck_Ability", "Shot_Puck_Ability0", "Shot_Puck_Ability3", "Shot_Puck_Ability5"}) {
        Kiv::Gameplay::ShotVisuals visuals;
        Kiv::Gameplay::CShot* shot = launch(name, visuals);
        ASSERT_NE(shot, nullptr) << name;
        // 450 / 65 + 0.1 comes to about 7.023. The tolerance absorbs rounding in the division.
        EXPECT_NEAR(shot->mLifetime, 450.0f / 65.0f + 0.1f, 1e-4f) << name;
        EXPECT_FLOAT_EQ(shot->mRadiusScale, kAreaSpecial) << name;
        EXPECT_EQ(shot->mbMarked, 1) << name;
        // Fatal because a std::string is built from this pointer on the next line, which is not
        // allowed for null.
        ASSERT_NE(visuals.mpProjectileEffect, nullptr) << name;
        EXPECT_NE(std::string(visuals.mpProjectileEffect).find("UlveyDorsk_Special_01_Core"), std::string::npos);
        EXPECT_EQ(visuals.mReleaseModes[0], 1) << name;
        EXPECT_EQ(visuals.mTint.a, 255) << name;
    }
}

TEST_F(HeroKitShotsTest, KettlejawShotsCarryTheirStageLifetimeAndLook)
{
    struct Case {
        const char* mpName;
        int32_t mStage;
        float mLifetime;
        float mScale;
    };
    // A stage of -1 means none was written. The two specials are the ones with half scale and the
    // shortest life, 1.5; the piercing shot lives twice as long as the other bullets.
    const Case cases[] = {
        {"Kettlejaw_Shot_Bullet_Ability_Burst_1", 1, 5.0f, 1.0f},
        {"Kettlejaw_Shot_Bullet_Ability_Burst_2", 2, 5.0f, 1.0f},
        {"Kettlejaw_Shot_Bullet_Ability_AoE_3", 3, 5.0f, 1.0f},
        {"Kettlejaw_Shot_Bullet_Ability_Pierce_3", 3, 10.0f, 1.0f},
        {"Kettlejaw_DashAttack_Shot", -1, 5.0f, 1.0f},
        {"Kettlejaw_Special_Shot", -1, 1.5f, 0.5f},
        {"Kettlejaw_Special_Shot_Lobbed", -1, 1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        Kiv::Gameplay::ShotVisuals visuals;
        Kiv::Gameplay::CShot* shot = launch(c.mpName, visuals);
        ASSERT_NE(shot, nullptr) << c.mpName;
        EXPECT_EQ(stageOf(shot), c.mStage) << c.mpName;
        EXPECT_FLOAT_EQ(shot->mLifetime, c.mLifetime) << c.mpName;
        EXPECT_FLOAT_EQ(shot->mRadiusScale, c.mScale) << c.mpName;
        EXPECT_NE(visuals.mpProjectileEffect, nullptr) << c.mpName;
    }

    // The area shot: the plain tint, then the first strike the owner carries.
    Kiv::Gameplay::ShotVisuals plain;
    // The plain look has to be captured before any strike is granted, since the buffs below stay
    // on the hero for the rest of the test.
    ASSERT_NE(launch("Kettlejaw_Shot_Bullet_Ability_AoE_3", plain), nullptr);
    EXPECT_EQ(packed(plain.mTint), 0xff00b3ffu);
    EXPECT_EQ(plain.mpExtraEffects[0], nullptr);
    // Ooze is granted first and flame second, yet the flame look is expected. The choice therefore
    // follows the definition's own order of strikes and not the order in which the hero gained
    // them.
    mWorld.grant(mpHero, "Buff_Ooze_002_OozeStrike");
    mWorld.grant(mpHero, "Buff_Flame_002_FlameStrike");
    Kiv::Gameplay::ShotVisuals flame;
    ASSERT_NE(launch("Kettlejaw_Shot_Bullet_Ability_AoE_3", flame), nullptr);
    // The strike recolours both the tint and the second colour, to r ff, g 3f, b 0c with full
    // alpha.
    EXPECT_EQ(packed(flame.mTint), 0xff0c3fffu);
    EXPECT_EQ(packed(flame.mSecondColour), 0xff0c3fffu);
    ASSERT_NE(flame.mpExtraEffects[0], nullptr);
    EXPECT_NE(std::string(flame.mpExtraEffects[0]).find("Fire_Trail"), std::string::npos);
}

// A Kettlejaw shot ends on its motion's arrival or stop, on expiry and on a
// wall, never by merely coming near its aim point: a bullet that stopped as
// it neared its target would detonate short of the enemy's body and deal
// nothing.
TEST_F(HeroKitShotsTest, KettlejawShotsEndOnTheirMotionNotNearTheirAimPoint)
{
    using Kiv::Gameplay::CShot;
    using Kiv::Gameplay::ShotTrigger;
    struct Ending {
        const char* mpName;
        void (*mpfnRaise)(ShotTrigger* trigger, CShot* shot);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in the struct; whatever an ending needs must come in through its two parameters.
    const Ending endings[] = {
        {"arrived", [](ShotTrigger* t, CShot* s) { t->onMotionFinished(s); }},
        {"stopped", [](ShotTrigger* t, CShot* s) { t->onMotionStopped(s); }},
        {"expired", [](ShotTrigger* t, CShot* s) { t->onExpire(s); }},
        {"wall", [](ShotTrigger* t, CShot* s) { t->onWorldContact(s, 0); }},
    };
    // Offers the event to the shot's triggers in list order and stops once one of them has ended
    // the shot, so a later trigger is not raised on a shot that is already finished. A finish time
    // of 0 or less means still flying.
    auto raise = [](CShot* shot, void (*hook)(ShotTrigger*, CShot*)) {
        for (ShotTrigger* trigger = shot->getFirstTrigger(); trigger && shot->mFinishTime <= 0.0;
             trigger = trigger->mpNext)
            hook(trigger, shot);
    };
    Kiv::Gameplay::beginWorldFrame(1000, 1000, ++mFrame, 1.0f, 1.0f); // detonations stamp a time above 0
    for (const char* name : {"Kettlejaw_Shot_Bullet_Ability_Burst_1", "Kettlejaw_Shot_Bullet_Ability_Burst_2",
                             "Kettlejaw_Shot_Bullet_Ability_AoE_3", "Kettlejaw_Shot_Bullet_Ability_Pierce_3",
                             "Kettlejaw_DashAttack_Shot", "Kettlejaw_Special_Shot", "Kettlejaw_Special_Shot_Lobbed"}) {
        Kiv::Gameplay::ShotVisuals visuals;
        // The aim point is moved to 0.1 from the shot, well within any sensible arrival distance,
        // and one update is raised. A trigger that ended the shot by proximity would set the
        // finish time here.
        CShot* near = launch(name, visuals);
        ASSERT_NE(near, nullptr) << name;
        const Kiv::Math::Vector3 at = near->getPosition();
        *near->getTargetPosition() = {at.x + 0.1f, at.y, at.z};
        raise(near, [](ShotTrigger* t, CShot* s) { t->onUpdate(s); });
        EXPECT_LE(near->mFinishTime, 0.0) << name << " ended near its aim point";
        for (const Ending& ending : endings) {
            // Each ending needs a new shot: once one has finished, its finish time stays above 0
            // and the next ending would pass without doing anything.
            CShot* shot = launch(name, visuals);
            ASSERT_NE(shot, nullptr) << name;
            raise(shot, ending.mpfnRaise);
            EXPECT_GT(shot->mFinishTime, 0.0) << name << " lives on after " << ending.mpName;
        }
    }
}

// What each Kettlejaw shot deals: a bullet strikes the enemy it touches once
// with 0.96 x ATTR_ATTACK_PRIMARY and ends; the area shot splashes every
// enemy within the primary area of where it ends (on a wall and when it
// expires too) with 2.04 x ATTR_ATTACK_CHAINEND; a special shot, direct or
// lobbed, strikes its enemy with 0.08 x ATTR_ATTACK_SPECIAL (0x4004); the
// dash shot strikes each enemy on its way and flies on.
TEST_F(HeroKitShotsTest, KettlejawShotsDealTheirDamageToWhatTheyStrike)
{
    using Kiv::Gameplay::CShot;
    // Switched on before any shot is launched, so that the strikes below are collected in mHits.
    recordHits();
    Kiv::Gameplay::beginWorldFrame(1000, 1000, ++mFrame, 1.0f, 1.0f);
    // The first two stand 1 and 1.5 from the origin in different directions; the third is one unit
    // past the primary area, so a splash at the origin should miss it.
    Kiv::Gameplay::CActor* close = target({1.0f, 0.0f, 0.0f});
    Kiv::Gameplay::CActor* other = target({0.0f, 0.0f, -1.5f});
    Kiv::Gameplay::CActor* far = target({kAreaPrimary + 1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(close && other && far);

    struct Strike {
        const char* mpName;
        float mAmount;
        uint64_t mFlags;
        bool mbEnds;
    };
    // A shot that ends on contact must leave one hit, and one that flies on must leave two. Only
    // the dash shot is of the second kind, with 1.44 times the primary attack.
    for (const Strike& c : {Strike{"Kettlejaw_Shot_Bullet_Ability_Burst_1", 0.96f * kAttackPrimary, 0x80004001, true},
                            Strike{"Kettlejaw_Shot_Bullet_Ability_Burst_2", 0.96f * kAttackPrimary, 0x80004001, true},
                            Strike{"Kettlejaw_Special_Shot", 0.08f * kAttackSpecial, 0x4004, true},
                            Strike{"Kettlejaw_Special_Shot_Lobbed", 0.08f * kAttackSpecial, 0x4004, true},
                            Strike{"Kettlejaw_DashAttack_Shot", 1.44f * kAttackPrimary, 0x4003, false}}) {
        SCOPED_TRACE(c.mpName);
        // The record is shared by the whole test, so it is emptied per case; hits left from the
        // previous shot would upset the counts.
        mHits.clear();
        Kiv::Gameplay::ShotVisuals visuals;
        CShot* shot = launch(c.mpName, visuals);
        ASSERT_NE(shot, nullptr);
        // Two rules are covered by this sequence. For an ending shot the first contact finishes
        // it, so the repeat and the other enemy add nothing. For the dash shot the repeat on the
        // same enemy is ignored and the other enemy is struck, giving two hits and not three.
        shot->onActorContact(close, nullptr);
        shot->onActorContact(close, nullptr); // the same enemy again
        shot->onActorContact(other, nullptr);
        EXPECT_EQ(shot->mFinishTime > 0.0, c.mbEnds);
        // Fatal because the entries are indexed directly below.
        ASSERT_EQ(mHits.size(), c.mbEnds ? 1u : 2u);
        EXPECT_EQ(mHits[0].mpTarget, close);
        if (!c.mbEnds) {
            EXPECT_EQ(mHits[1].mpTarget, other);
        }
        for (const Hit& hit : mHits) {
            EXPECT_FLOAT_EQ(hit.mAmount, c.mAmount);
            EXPECT_EQ(hit.mFlags, c.mFlags);
        }
    }

    // The area shot ends at the origin: the two enemies within the primary
    // area take the splash, the one beyond it nothing.
    struct Ending {
        const char* mpName;
        void (*mpfnEnd)(CShot* shot);
    };
    // The hit case carries an empty function, because its contact needs the enemy and a lambda
    // without captures can't reach it. The loop body recognises the case by name and makes the
    // contact itself.
    for (const Ending& ending : {Ending{"wall", [](CShot* shot) { shot->onObstacleContact(nullptr); }},
                                 Ending{"expiry", [](CShot* shot) {
                                            // Expiry is raised on the triggers directly, stopping
                                            // as soon as one has ended the shot, so a second
                                            // trigger can't splash again after the first.
                                            for (auto* t = shot->getFirstTrigger(); t && shot->mFinishTime <= 0.0;
                                                 t = t->mpNext)
                                                t->onExpire(shot);
                                        }},
                                 Ending{"hit", [](CShot*) {}}}) {
        SCOPED_TRACE(ending.mpName);
        mHits.clear();
        Kiv::Gameplay::ShotVisuals visuals;
        CShot* shot = launch("Kettlejaw_Shot_Bullet_Ability_AoE_3", visuals);
        ASSERT_NE(shot, nullptr);
        if (std::string(ending.mpName) == "hit")
            shot->onActorContact(close, nullptr);
        else
            ending.mpfnEnd(shot);
        EXPECT_GT(shot->mFinishTime, 0.0);
        // Targets are collected and counted afterwards, so the test does not depend on the order
        // in which the splash visits the enemies.
        std::vector<Kiv::Gameplay::CActor*> struck;
        for (const Hit& hit : mHits) {
            // Holds for each recorded hit, including those of the direct contact: the touched
            // enemy takes the splash amount and no separate bullet damage.
            EXPECT_FLOAT_EQ(hit.mAmount, 2.04f * kAttackChainEnd);
            EXPECT_EQ(hit.mFlags, 0x4081u);
            struck.push_back(hit.mpTarget);
        }
        // Exactly one, not at least one: in the hit case the touched enemy is also inside the
        // splash and must not be struck twice.
        EXPECT_EQ(std::count(struck.begin(), struck.end(), close), 1);
        EXPECT_EQ(std::count(struck.begin(), struck.end(), other), 1);
        EXPECT_EQ(std::count(struck.begin(), struck.end(), far), 0);
    }
}

// What each shot hands its presentation: the effects by slot, the flag
// bytes, the visual scale and the explosion sizes.
TEST_F(HeroKitShotsTest, ShotPresentationFields)
{
    using Visuals = Kiv::Gameplay::ShotVisuals;
    struct Case {
        const char* mpName;
        // Rows may list fewer parts than there are slots. Aggregate initialisation fills the rest
        // with null, so the four entries of the dash shot also require that its later slots stay
        // unset.
        const char* mpSlots[Visuals::kEffectCount]; // path parts by slot; null: unset
        uint8_t mFlags[2];
        float mVisualScale;
        float mEffectScale;
        float mExplosions[2];
    };
    const float marked = kAreaPrimary * (1.0f + 0.0f); // the fixture has no mastery design rows
    const Case cases[] = {
        {"Kettlejaw_Shot_Bullet_Ability_Burst_1",
         {"Attack_Shot", nullptr, nullptr, "Attack/Impact", nullptr, "Fizzle"}, {1, 1}, 0.35f, 1.0f, {-1.0f, -1.0f}},
        {"Kettlejaw_Shot_Bullet_Ability_AoE_3",
         {"Attack_Shot", nullptr, nullptr, "Attack3_Impact", nullptr, "Fizzle"}, {1, 1}, 0.5f, 1.0f,
         {kAreaPrimary, kAreaPrimary}},
        {"Kettlejaw_Shot_Bullet_Ability_Pierce_3",
         {"Attack_Shot", nullptr, nullptr, "Attack3_Impact", nullptr, "Fizzle"}, {1, 1}, 0.5f, 1.0f, {marked, marked}},
        {"Kettlejaw_DashAttack_Shot", {"DashAttack_ShotCore", nullptr, "DashAttack_Trail", "Attack3_Impact"}, {1, 0},
         1.0f, 1.0f, {-1.0f, -1.0f}},
        {"Kettlejaw_Special_Shot", {"Special_Core", nullptr, "Special_Trail", "Special_Explosion"}, {1, 0}, 0.5f, 1.0f,
         {kAreaSpecial * 1.5f, 0.0f}},
        {"Shot_Puck_Ability2", {"Special_01_Core", nullptr, "Special_01_Trail", "Special_01_Impact"}, {1, 0}, 0.4f,
         1.8f, {-1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // A new object per case, so a path or size set by one shot can't satisfy the check of the
        // next.
        Visuals visuals;
        ASSERT_NE(launch(c.mpName, visuals), nullptr);
        for (uint32_t slot = 0; slot < Visuals::kEffectCount; ++slot) {
            SCOPED_TRACE(slot);
            const char* path = visuals.effectPath(slot);
            // An unset slot is a requirement and not a gap in the table: a stray effect there
            // fails. The continue keeps the null expectation away from the string search below.
            if (!c.mpSlots[slot]) {
                EXPECT_EQ(path, nullptr);
                continue;
            }
            ASSERT_NE(path, nullptr);
            // Only a part of the path is compared, so the folder and suffix around it are free to
            // vary.
            EXPECT_NE(std::string(path).find(c.mpSlots[slot]), std::string::npos) << path;
        }
        EXPECT_EQ(visuals.mReleaseModes[0], c.mFlags[0]);
        EXPECT_EQ(visuals.mReleaseModes[1], c.mFlags[1]);
        EXPECT_FLOAT_EQ(visuals.mRadiusOverride, c.mVisualScale);
        EXPECT_FLOAT_EQ(visuals.mEffectScale, c.mEffectScale);
        // Both explosion sizes are checked for every shot, also where none is scaled by an area:
        // the bullets expect -1 in each, while the special expects 1.5 times the special area and
        // then 0.
        EXPECT_FLOAT_EQ(visuals.mImpactRadius, c.mExplosions[0]);
        EXPECT_FLOAT_EQ(visuals.mElementImpactRadius, c.mExplosions[1]);
    }

    // The area shot's element strike: its trail and its element impact.
    mWorld.grant(mpHero, "Buff_Water_002_TorrentialStrike");
    Visuals water;
    ASSERT_NE(launch("Kettlejaw_Shot_Bullet_Ability_AoE_3", water), nullptr);
    ASSERT_NE(water.mpExtraEffects[Visuals::kElementImpact], nullptr);
    EXPECT_NE(std::string(water.mpExtraEffects[Visuals::kElementImpact]).find("Impact_Water"), std::string::npos);
    EXPECT_NE(std::string(water.mpExtraEffects[Visuals::kTrail]).find("Water_Trail"), std::string::npos);

    // The landmine's arc: core and trail, the first flag byte, scale 0.5.
    Visuals mine;
    // The builder is called directly with no shot at all, so everything checked below has to be
    // filled in from the visuals argument alone.
    Kiv::Solvane::Tools::buildLandmineShot(nullptr, &mine);
    ASSERT_NE(mine.mpProjectileEffect, nullptr);
    EXPECT_NE(std::string(mine.mpProjectileEffect).find("Tool_Mine_Core"), std::string::npos);
    ASSERT_NE(mine.mpExtraEffects[Visuals::kTrail], nullptr);
    EXPECT_NE(std::string(mine.mpExtraEffects[Visuals::kTrail]).find("Tool_Mine_Trail"), std::string::npos);
    EXPECT_EQ(mine.mReleaseModes[0], 1);
    // Exact comparison works here because 0.5 has an exact binary form.
    EXPECT_EQ(mine.mRadiusOverride, 0.5f);
}
