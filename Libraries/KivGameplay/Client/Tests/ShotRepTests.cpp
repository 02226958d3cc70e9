// The shot presentation: which effects a presentation record gives, how
// they follow the shot, what hits and expiry spawn, and how effects end.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using Kiv::Particles::RequestedState;

namespace {

// Passed to the fixture's scene, which needs both sets of component types: CShot is spawned from
// the shared ones, CShotRep and CParticleFX from the client ones.
void registerShotScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The position in this list is the effect's index in fullRecord, so the order matters. Tests also
// pick entries by number: 5 is the expiry, 6 the shadow. There must be at least
// ShotVisuals::kEffectCount entries.
constexpr const char* kPaths[] = {"shot/a", "shot/b", "shot/c", "shot/hit1", "shot/hit2", "shot/expiry",
                                  "shot/shadow", "shot/beam"};
constexpr float kFrame = 0.1f;

// A record naming every effect, the extra effects in handle order.
ShotVisuals fullRecord()
{
    ShotVisuals record;
    // Effect 0 has its own field and the others sit one place lower in the extra array: i = 6
    // writes "shot/shadow" to mpExtraEffects[5].
    for (uint32_t i = 0; i < ShotVisuals::kEffectCount; ++i)
        (i == 0 ? record.mpProjectileEffect : record.mpExtraEffects[i - 1]) = kPaths[i];
    return record;
}

// Holds a client world with fake effects and a sound bank. A test calls present() first, since
// detonation() and the messages work on mpShot, then sends messages and runs frames. Members are
// built in declaration order and destroyed in reverse, so the particle system is up before the
// scene and goes down after it.
class ShotRepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        setClient(true);
        mpBank = std::make_unique<Kiv::Testing::FixtureSoundBank>();
        mpBank->setLoops({"event:/Combat/Hit"});
        for (const char* path : kPaths)
            ASSERT_TRUE(Kiv::Testing::registerFakeEffect(path, Kiv::Testing::standardEffectParameters()));
        // Gives local player 0 the team that present() uses by default, so a shot is an ally's
        // unless a test passes another team.
        ActorHelpers::setLocalPlayerTeam(0, kLocalTeam);
    }
    // Undoes the process-wide settings of SetUp and of the tests, so that the next test does not
    // inherit them. The scene and the particle system are members and still exist here; they go
    // after this returns.
    void TearDown() override
    {
        mpBank.reset();
        // The hit sound test installs a source that reads a five-entry table. Left in place, it
        // would feed later tests and run past the table's end.
        Kiv::Base::setPresentationRandomSource(nullptr);
        ActorHelpers::setLocalPlayerTeam(0, 255);
        setClient(false);
    }

    // A shot at the point with its representation, initialised from the
    // record.
    CShotRep* present(const ShotVisuals& record, uint8_t team = kLocalTeam, const Vector3& at = {1, 2, 3})
    {
        // Overwrites mpShot, so the helpers and messages turn to the newest shot. An earlier shot
        // stays in the world until a test destroys it.
        mpShot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        if (!mpShot)
            return nullptr;
        mpShot->mTeam = team;
        // Far longer than the few 0.1 frames a test runs, so the shot does not end by itself and
        // expiry comes from the messages sent.
        mpShot->mLifetime = 100.0f;
        // Team and position are set before init, because effects are made and placed there: the
        // shadow's height is checked with no frame run in between.
        mpShot->setPosition(at);
        // Made as a child of the shot, which is how sendToChildren(mpShot, ...) reaches it.
        auto* rep = componentAs<CShotRep>(createComponent(mpShot, CShotRep::sTypeIndex));
        // The record may be a temporary, as in present(ShotVisuals{}), so its address is good only
        // until the caller's full expression ends.
        if (rep)
            rep->init(&record);
        return rep;
    }

    // Lists the particle effects of the whole world, not those of one shot, so leftovers of an
    // earlier shot count too. The buffer starts at its full 64 places and is then cut to the
    // number found.
    static std::vector<CParticleFX*> effects()
    {
        std::vector<Component*> all(64);
        all.resize(enumerateComponents(all.data(), uint32_t(all.size()), CParticleFX::sTypeIndex, true));
        std::vector<CParticleFX*> out;
        for (Component* c : all)
            out.push_back(componentAs<CParticleFX>(c));
        return out;
    }

    static Vector3 positionOf(const CParticleFX& fx)
    {
        // Elements 12 to 14 of the matrix are its translation.
        return {fx.mTransform.m[12], fx.mTransform.m[13], fx.mTransform.m[14]};
    }

    // A detonation record of the shot's transform at the point.
    CShot::DetonationRecord detonation(const Vector3& at) const
    {
        CShot::DetonationRecord record;
        // Copies the shot's whole matrix for its rotation, then replaces the translation with the
        // given point. mpShot must be set, so present() comes first.
        std::memcpy(record.mTransform, mpShot->mTransform.m, sizeof(record.mTransform));
        record.mTransform[12] = at.x;
        record.mTransform[13] = at.y;
        record.mTransform[14] = at.z;
        record.mEndPosition = at;
        return record;
    }

    void frame()
    {
        mScene.advance(kFrame);
        updateWorld();
        lateUpdateWorld();
    }

    static constexpr uint8_t kLocalTeam = 1;
    struct Particles {
        Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    Kiv::Testing::ActorScene mScene{{}, &registerShotScene};
    // Not owned: the shot last made by present(), which lives in the component pool.
    CShot* mpShot = nullptr;
    // The events the blocks play, made by the sound data of a fixture bank.
    std::unique_ptr<Kiv::Testing::FixtureSoundBank> mpBank;
};

} // namespace

TEST_F(ShotRepTest, EmptyRecordShowsNothingAndIgnoresMessages)
{
    CShotRep* rep = present(ShotVisuals{});
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(effects().empty());
    const CShot::DetonationRecord hit = detonation({5, 0, 5});
    // Sent with the flag set and then clear, to cover both paths of a hit when the record names no
    // effect.
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 1);
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 0);
    sendToChildren(mpShot, CShotRep::kMsgShotExpired, &hit, 1);
    sendToChildren(mpShot, CShotRep::kMsgShotRelease);
    frame();
    EXPECT_TRUE(effects().empty());
}

TEST_F(ShotRepTest, FlyingEffectsFollowTheShotOnTheirLayers)
{
    ShotVisuals record = fullRecord();
    record.mTint = ShotColour::fromPacked(0x80402010u);
    record.mSize[0] = 2.0f;
    record.mSize[1] = 3.0f;
    // A negative override leaves the radius to factor x scale: 2.0 x 1 = 2.0 at the start, and 2.0
    // x 1.5 = 3.0 for effect A once the scale is raised below.
    record.mRadiusOverride = -1.0f;
    record.mRadiusFactor = 2.0f;
    const float values[4] = {0.25f, 0.5f, 0, 0};
    record.mpEffectParameter = "Glow";
    record.mEffectParameterCount = 2;
    std::memcpy(record.mEffectParameterValues, values, sizeof(values));
    // Swaps in an effect that declares "Glow", so that the record's own parameter has somewhere to
    // go. It must be registered before present() creates it.
    record.mpProjectileEffect = "shot/glow";
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("shot/glow", {"Ally_Enemy", "Color", "Radius", "Alpha", "SizeXY",
                                                            "Duration", "Glow"}));
    CShotRep* rep = present(record, kLocalTeam, {1, 4, 3});
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(effects().size(), 5u) << "three flying effects, the beam, the shadow; no hit effects yet";
    for (auto which : {CShotRep::kHit1, CShotRep::kHit2, CShotRep::kExpiry})
        EXPECT_EQ(rep->effect(which), nullptr);

    struct Flying {
        CShotRep::Effect mEffect;
        uint32_t mLayer;
    };
    for (const Flying& f : {Flying{CShotRep::kFlyingA, 9}, Flying{CShotRep::kFlyingB, 8},
                            Flying{CShotRep::kFlyingC, 5}}) {
        SCOPED_TRACE(f.mEffect);
        CParticleFX* fx = rep->effect(f.mEffect);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->layer(), f.mLayer);
        EXPECT_EQ(fx->colour(), 0x80402010u);
        EXPECT_EQ(fx->mSize[0], 2.0f);
        EXPECT_EQ(fx->mSize[1], 3.0f);
        EXPECT_EQ(fx->mRadius, 2.0f) << "factor x the shot's scale (1)";
    }
    // The beam and the shadow keep the particle layer, and no tint.
    EXPECT_EQ(rep->effect(CShotRep::kBeam)->layer(), 7u);
    EXPECT_EQ(rep->effect(CShotRep::kBeam)->colour(), 0xffffffffu);
    // Index 1 is the second of the two values passed, 0.5, which shows that more than the first
    // component arrives.
    EXPECT_EQ(rep->effect(CShotRep::kFlyingA)->mpInstance->parameterValue("Glow")[1], 0.5f);

    // A negative override: A's radius follows the shot's scale each frame.
    mpShot->mRadiusScale = 1.5f;
    mpShot->setPosition({7, 9, -2});
    frame();
    EXPECT_EQ(rep->effect(CShotRep::kFlyingA)->mRadius, 3.0f);
    EXPECT_EQ(rep->effect(CShotRep::kFlyingB)->mRadius, 2.0f) << "the others keep their start radius";
    for (auto which : {CShotRep::kFlyingA, CShotRep::kFlyingB, CShotRep::kFlyingC, CShotRep::kBeam}) {
        const Vector3 at = positionOf(*rep->effect(which));
        EXPECT_EQ(at.x, 7.0f);
        EXPECT_EQ(at.y, 9.0f);
    }
    // The shadow stays on the ground under the shot, at its start and after.
    const Vector3 shadow = positionOf(*rep->effect(CShotRep::kShadow));
    EXPECT_EQ(shadow.x, 7.0f);
    EXPECT_EQ(shadow.y, 0.01f);
    EXPECT_EQ(shadow.z, -2.0f);
    EXPECT_EQ(rep->effect(CShotRep::kShadow)->mTransform.m[0], 1.0f) << "identity rotation";
}

TEST_F(ShotRepTest, ShadowHeightAtStartAndOverrideRadius)
{
    ShotVisuals record;
    record.mpProjectileEffect = kPaths[0];
    record.mpExtraEffects[ShotVisuals::kShadow] = kPaths[6];
    // An override that is not negative fixes the radius: raising the scale to 4 below leaves
    // effect A at 0.75.
    record.mRadiusOverride = 0.75f;
    CShotRep* rep = present(record, kLocalTeam, {4, 12, 5});
    ASSERT_NE(rep, nullptr);
    // Read before any frame: the shot starts at height 12, yet init already puts the shadow at
    // 0.01.
    EXPECT_EQ(positionOf(*rep->effect(CShotRep::kShadow)).y, 0.01f);
    EXPECT_EQ(rep->effect(CShotRep::kShadow)->mRadius, 0.75f) << "no radius given: the override";
    mpShot->mRadiusScale = 4.0f;
    frame();
    EXPECT_EQ(rep->effect(CShotRep::kFlyingA)->mRadius, 0.75f);
}

TEST_F(ShotRepTest, EnemyFlagByTeam)
{
    struct Case {
        uint8_t mTeam;
        float mAllyEnemy;
    };
    // Only the local team gives 0. Team 255, the value TearDown stores for the local player,
    // counts as an enemy here like team 2.
    for (const Case& c : {Case{kLocalTeam, 0.0f}, Case{2, 1.0f}, Case{255, 1.0f}}) {
        SCOPED_TRACE(int(c.mTeam));
        CShotRep* rep = present(fullRecord(), c.mTeam);
        ASSERT_NE(rep, nullptr);
        const CShot::DetonationRecord hit = detonation({1, 2, 3});
        sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 1);
        frame();
        uint32_t checked = 0;
        for (CParticleFX* fx : effects()) {
            const float* value = fx->mpInstance->parameterValue("Ally_Enemy");
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, c.mAllyEnemy);
            ++checked;
        }
        // Also proves that the loop above ran; with no effects its checks would pass unseen.
        EXPECT_EQ(checked, 7u) << "three flying effects, the beam, the shadow and two hit effects";
        // Cleared by hand between cases: effects() sees the whole world, so seven leftovers would
        // make the next count 14.
        for (CParticleFX* fx : effects())
            fx->destroy(0);
        mpShot->destroy(0);
        frame();
    }
}

TEST_F(ShotRepTest, HitsNearTheLastKeepItsEffects)
{
    ShotVisuals record = fullRecord();
    record.mSecondColour = ShotColour::fromPacked(0xff0000ffu);
    record.mThirdColour = ShotColour::fromPacked(0xff00ff00u);
    record.mImpactRadius = 1.25f;
    record.mElementImpactRadius = 2.5f;
    CShotRep* rep = present(record);
    ASSERT_NE(rep, nullptr);
    const CShot::DetonationRecord first = detonation({10, 0, 0});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &first, 1);
    CParticleFX* hit1 = rep->effect(CShotRep::kHit1);
    CParticleFX* hit2 = rep->effect(CShotRep::kHit2);
    ASSERT_NE(hit1, nullptr);
    ASSERT_NE(hit2, nullptr);
    EXPECT_EQ(hit1->colour(), 0xff0000ffu);
    EXPECT_EQ(hit2->colour(), 0xff00ff00u);
    EXPECT_EQ(hit1->mRadius, 1.25f);
    EXPECT_EQ(hit2->mRadius, 2.5f);
    EXPECT_EQ(hit1->layer(), 7u);
    EXPECT_EQ(hit2->layer(), 7u);
    EXPECT_EQ(positionOf(*hit1).x, 10.0f);

    // Lies 2 units from the first hit, which spawned the live effects at x = 10.
    const CShot::DetonationRecord near = detonation({12, 0, 0});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &near, 1);
    EXPECT_EQ(rep->effect(CShotRep::kHit1), hit1) << "2 units away: kept";
    EXPECT_EQ(rep->effect(CShotRep::kHit2), hit2);
    EXPECT_EQ(hit1->mpInstance->requestedState(), RequestedState::Playing);

    // The distance counts from the live effects, not from the last message: 14 is 4 units from x =
    // 10 but only 2 from the hit at 12, which was absorbed and moved nothing.
    const CShot::DetonationRecord far = detonation({14, 0, 0});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &far, 1);
    CParticleFX* replaced = rep->effect(CShotRep::kHit1);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, hit1) << "4 units away: replaced";
    EXPECT_EQ(positionOf(*replaced).x, 14.0f);
    EXPECT_EQ(hit1->mpInstance->requestedState(), RequestedState::Killed);
    EXPECT_EQ(hit2->mpInstance->requestedState(), RequestedState::Killed);

    // A hit without the flag while hit effects live spawns nothing.
    const size_t before = effects().size();
    // At x = 40 it is 26 units from the live effects, so distance alone would have replaced them;
    // the clear flag is what prevents it.
    const CShot::DetonationRecord unflagged = detonation({40, 0, 0});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &unflagged, 0);
    EXPECT_EQ(effects().size(), before);
    // Nor does an expiry while hit effect 1 lives.
    sendToChildren(mpShot, CShotRep::kMsgShotExpired, &unflagged, 1);
    EXPECT_EQ(rep->effect(CShotRep::kExpiry), nullptr);
}

TEST_F(ShotRepTest, ExpirySpawnsWhereTheShotEnds)
{
    ShotVisuals record;
    record.mpExtraEffects[ShotVisuals::kExpiry] = kPaths[5];
    record.mSecondColour = ShotColour::fromPacked(0xff123456u);
    CShotRep* rep = present(record);
    ASSERT_NE(rep, nullptr);
    const CShot::DetonationRecord end = detonation({3, 1, -4});
    sendToChildren(mpShot, CShotRep::kMsgShotExpired, &end, 1);
    CParticleFX* expiry = rep->effect(CShotRep::kExpiry);
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(positionOf(*expiry).z, -4.0f);
    EXPECT_EQ(expiry->colour(), 0xff123456u);
    EXPECT_EQ(expiry->layer(), 7u) << "the particle layer: the expiry has no layer of its own";
    sendToChildren(mpShot, CShotRep::kMsgShotExpired, &end, 1);
    EXPECT_EQ(rep->effect(CShotRep::kExpiry), expiry) << "a live expiry effect is not spawned again";
    // A flagged hit ends the expiry effect.
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &end, 1);
    // The record names no hit effects, so the hit spawns nothing, yet it still ends the expiry
    // effect, which is asked to stop rather than killed.
    EXPECT_EQ(expiry->mpInstance->requestedState(), RequestedState::Stopping);
}

TEST_F(ShotRepTest, HitSoundPickedAmongTheFilledSlots)
{
    // Five draws, each picking rand() modulo the three filled slots.
    static const int kDraws[] = {0, 1, 2, 4, 2147483647};
    // With three filled slots, draw 4 gives 4 % 3 = 1 and 2147483647 % 3 = 1, so both pick the
    // second sound.
    const char* const kExpected[] = {"sound/one", "sound/two", "sound/three", "sound/two", "sound/two"};
    // Static so that the lambda can use it without a capture. It is set to 0 separately because a
    // static keeps its value if the test runs again in the same process.
    static int next;
    next = 0;
    Kiv::Base::setPresentationRandomSource([] { return kDraws[next++]; });
    for (uint32_t i = 0; i < 5; ++i) {
        ShotVisuals record;
        record.mpHitSounds[0] = "sound/one";
        record.mpHitSounds[1] = "sound/two";
        record.mpHitSounds[2] = "sound/three";
        CShotRep* rep = present(record);
        ASSERT_NE(rep, nullptr);
        EXPECT_STREQ(rep->mpHitSound, kExpected[i]) << i;
    }
    // Filled slots with gaps between them: the pick counts the filled ones.
    ShotVisuals gaps;
    gaps.mpHitSounds[1] = "sound/second";
    // Two slots are filled, so draw 1 gives 1 % 2 = 1, the second filled slot (index 4), and draw
    // 2 gives 0, the first (index 1).
    gaps.mpHitSounds[4] = "sound/fifth";
    next = 1; // draws 1, then 2
    EXPECT_STREQ(present(gaps)->mpHitSound, "sound/fifth");
    EXPECT_STREQ(present(gaps)->mpHitSound, "sound/second");
    // One past the last draw; if next still reads 5 afterwards, the source was not called.
    next = 5;
    // Without any sound path nothing is drawn.
    CShotRep* silent = present(ShotVisuals{});
    EXPECT_EQ(silent->mpHitSound, nullptr);
    EXPECT_EQ(next, 5);

    // The hit plays it at the hit point.
    std::vector<Component*> before(8);
    before.resize(enumerateComponents(before.data(), 8, CSound3D::sTypeIndex, true));
    ShotVisuals record;
    // The path must match the loop SetUp gave the bank, or the emitter would have no event to
    // play.
    record.mpHitSounds[0] = "event:/Combat/Hit";
    record.mHitSoundVolume = 0.5f;
    next = 0;
    CShotRep* loud = present(record);
    const CShot::DetonationRecord hit = detonation({6, 0, 1});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 1);
    std::vector<Component*> after(8);
    after.resize(enumerateComponents(after.data(), 8, CSound3D::sTypeIndex, true));
    ASSERT_EQ(after.size(), before.size() + 1);
    auto* emitter = componentAs<CSound3D>(after.back());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->mbEvent, 1);
    EXPECT_NE(emitter->mEvent, Kiv::Sound::kNoEvent);
    EXPECT_EQ(emitter->state(), uint32_t(CSound3D::kPlaying));
    EXPECT_EQ(emitter->mPosition.x, 6.0f);
    // Compares pointers, not text: the representation keeps the record's own string pointer, so
    // that string must outlive it.
    EXPECT_EQ(loud->mpHitSound, record.mpHitSounds[0]);
}

TEST_F(ShotRepTest, ReleaseModesKillOrStop)
{
    struct Case {
        const char* mpName;
        bool mbIncludeHit;
        bool mbEndNow;
    };
    for (const Case& c : {Case{"flying only", false, false}, Case{"with hits", true, false},
                          Case{"ended now", true, true}}) {
        SCOPED_TRACE(c.mpName);
        ShotVisuals record = fullRecord();
        // Odd effects end at once.
        for (uint32_t i = 0; i < ShotVisuals::kEffectCount; ++i)
            record.mReleaseModes[i] = i % 2;
        CShotRep* rep = present(record);
        ASSERT_NE(rep, nullptr);
        const CShot::DetonationRecord hit = detonation({1, 2, 3});
        sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 1);
        rep->releaseEffects(c.mbIncludeHit, c.mbEndNow);
        for (uint32_t i = 0; i < CShotRep::kEffectCount; ++i) {
            SCOPED_TRACE(i);
            if (i == CShotRep::kExpiry)
                continue; // not spawned by a hit
            CParticleFX* fx = rep->effect(CShotRep::Effect(i));
            ASSERT_NE(fx, nullptr);
            const bool hitEffect = i == CShotRep::kHit1 || i == CShotRep::kHit2;
            RequestedState expected = RequestedState::Playing;
            // Expected result: a hit effect left out of the release keeps playing; otherwise an
            // odd index or an immediate end kills, and an even index stops. In "flying only" an
            // odd flying effect is killed while both hit effects play on.
            if (!hitEffect || c.mbIncludeHit)
                expected = (i % 2 || c.mbEndNow) ? RequestedState::Killed : RequestedState::Stopping;
            EXPECT_EQ(fx->mpInstance->requestedState(), expected);
            if (expected != RequestedState::Playing) {
                // A released effect also has its duration set to 0, whether it was stopped or
                // killed.
                EXPECT_EQ(fx->mDuration, 0.0f);
            }
        }
    }
    // The shot's finish message releases the flying effects, not the hits;
    // the representation's end releases what is left, none at once.
    CShotRep* rep = present(fullRecord());
    const CShot::DetonationRecord hit = detonation({1, 2, 3});
    sendToChildren(mpShot, CShotRep::kMsgShotHit, &hit, 1);
    CParticleFX* trail = rep->effect(CShotRep::kFlyingB);
    CParticleFX* impact = rep->effect(CShotRep::kHit1);
    sendToChildren(mpShot, CShotRep::kMsgShotRelease);
    EXPECT_EQ(trail->mpInstance->requestedState(), RequestedState::Stopping);
    EXPECT_EQ(impact->mpInstance->requestedState(), RequestedState::Playing);
    rep->destroy(0);
    frame();
    // The effect is read after the representation is gone and a frame has run, so its life does
    // not depend on the component that spawned it.
    EXPECT_EQ(impact->mpInstance->requestedState(), RequestedState::Playing)
        << "hit effects outlive the representation";
}
