// The final boss attuned as the game shows him: the whole client as the
// program starts it, straight in the Rooftops run for a player new to the
// game, its draws taken from a fixed sequence, on the Metal stand-in. The
// local hero holds three Flame powers (their trackers, as the powers apply
// them) and stands in the chapter's boss room, where "Boss_Morthane" starts
// as the room's encounter record names it. Where the boss's own tree would
// raise the phase-two transition the test raises it; the meditation raises
// the phase-three one. Phase three attunes him to the family most held,
// Flame: its announcement shows, the vortex actor stands in the room and the
// boss wears the attunement. The frame while the banner stands (zoomed in
// and opaque, half a second after it came) is compared with its golden
// (Testing/Golden/bosses/morthane-attuned.png, written instead with
// KIV_WRITE_GOLDENS), byte for byte in the runs that fix the rasteriser's
// thread count. The boss bar is not in it: the attunement's scene sets the
// bar up 4.2 s after the banner, whose 3 s are over by then.
// The attuned Shadow Charge (the one the boss holds) played on the hero
// after the introduction shows its line warning from the boss through the
// hero, then the first nova's ring where the first dash ended
// (morthane-charge-line.png and morthane-charge-nova.png beside it).
// The double strike played on the hero standing in front of the boss shows
// its two 60-degree cone warnings on him while they grow
// (morthane-double-strike.png beside it).
// The Shadow Claw, which no tree or encounter of the game plays (his ability
// list does not hold it), handed to the boss by the test and played on the
// hero standing west of him: the frame while the three rows of claw points
// glow behind the hero, before the first row fires; the far row's two
// outermost points lie past the frame's top and bottom edges
// (morthane-shadow-claw.png beside it).
// The two-boss room of the Streets in hard mode: the hard-mode sequencer of
// its electric walls, as the room's first entry starts it in a hard room,
// ticks in the Streets run until a tick lights two walls (a middle one and
// an outer one); the frame three seconds later, both walls burning (their
// lines across the floor and their segments' strips on them), with the hero
// standing between them (bosses/tandw-walls-hard.png beside them).
#include "Client/App/GpuTests/RepeatableDisplay.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/Announcer.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Testing/DesignImage.h"
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;
namespace M = Kiv::Solvane::MorthaneEncounter;
using Kiv::Base::hashFnv1a;

constexpr char kRooftops[] = "*GameMode_Rogue_Rooftops*";
constexpr uint32_t kWidth = S::Testing::RepeatableDisplay::kWidth;
constexpr uint32_t kHeight = S::Testing::RepeatableDisplay::kHeight;
constexpr char kGolden[] = "bosses/morthane-attuned";
constexpr char kChargeLineGolden[] = "bosses/morthane-charge-line";
constexpr char kChargeNovaGolden[] = "bosses/morthane-charge-nova";
constexpr char kDoubleStrikeGolden[] = "bosses/morthane-double-strike";
constexpr char kShadowClawGolden[] = "bosses/morthane-shadow-claw";
constexpr char kStreets[] = "*GameMode_Rogue_Streets*";
constexpr char kWallsGolden[] = "bosses/tandw-walls-hard";
// The hero between the gauntlet's middle walls (x 180 to 192) and the last
// room's outer ones (x 208 and 212), on the passage's floor.
constexpr Kiv::Math::Vector3 kBetweenTheWalls{198.0f, 0.0f, 150.0f};
// Frames from the tick that lit the walls to the frame compared.
constexpr int kBurningFrames = 3 * 60;
// Frames after the line warning comes and after it goes.
constexpr int kLineFrames = 12;
constexpr int kNovaFrames = 40;
constexpr float kHeroAhead = 10.0f;
constexpr float kDash = 21.0f;
// Where the boss starts the charge, 8 north of the boss room's centre: its
// floor reaches 20 from the centre, so the first dash ends 7 inside it.
constexpr Kiv::Math::Vector3 kChargeFrom{150.0f, 0.0f, 158.0f};
// The double strike's cones reach 7 ahead of the boss; the hero is put 5
// ahead of him (his tree may walk him closer before the strike starts).
// Frames into the warnings' 0.6 s when the frame is taken.
constexpr float kConeReach = 7.0f;
constexpr float kHeroInReach = 5.0f;
constexpr int kConeFrames = 18;
// The hero stands this far west of the boss for the claw, so that the rows
// open across the screen behind him on the side free of the buttons; the
// frame is taken this many frames after the points stand (the nearest row
// fires 0.5 s after its spawn).
constexpr float kHeroAside = 6.0f;
constexpr int kClawGlowFrames = 24;
constexpr uint32_t kClawPoints = 21;

// The applications of one warning buff while it lives, as the world
// applies them.
struct WarningApplications : G::ActionDispatchObserver {
    explicit WarningApplications(uint32_t buff) : mBuff(buff) { G::ActionQueue::setDispatchObserver(this); }
    ~WarningApplications() override { G::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const G::GameplayAction& action) override
    {
        const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action);
        if (apply && apply->mBuffHash == mBuff)
            mDurations.push_back(apply->mDuration);
    }
    uint32_t mBuff;
    std::vector<float> mDurations;
};

// Where every actor bearing the buff stands.
std::vector<Kiv::Math::Vector3> bearerPositions(const char* buff)
{
    std::vector<Kiv::Math::Vector3> positions;
    const uint32_t hash = hashFnv1a(buff);
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        if (buffs && buffs->hasBuff(hash))
            positions.push_back(actor.getPosition());
        return false;
    });
    return positions;
}

// The ability's record in definition pool 0, as the shipped boss records
// lay out their abilities (one charge, refilled after 0.5 s): the game
// ships none for an ability nothing plays.
bool loadAbilityRecord(const char* name)
{
    using Kiv::Gameplay::AbilityDefinition;
    Kiv::Testing::DesignImage image;
    const uint32_t at = image.record(uint32_t(sizeof(AbilityDefinition)));
    image.text(at + uint32_t(offsetof(AbilityDefinition, mpName)), name);
    const uint32_t charge = at + uint32_t(offsetof(AbilityDefinition, mCharge));
    image.f32(charge + uint32_t(offsetof(Kiv::Gameplay::AbilityChargeDefinition, mMaxCharges)), 1.0f);
    image.f32(charge + uint32_t(offsetof(Kiv::Gameplay::AbilityChargeDefinition, mRefillAmount)), 1.0f);
    image.f32(charge + uint32_t(offsetof(Kiv::Gameplay::AbilityChargeDefinition, mRechargeDuration)), -1.0f);
    image.f32(charge + uint32_t(offsetof(Kiv::Gameplay::AbilityChargeDefinition, mRefillCooldown)), 0.5f);
    image.symbol(at, "Ability", name);
    return image.load(0);
}

class MorthaneInTheGame : public S::Testing::GameInAChapterOnTheTestClock {
public:
    MorthaneInTheGame() : GameInAChapterOnTheTestClock(kRooftops) {}

protected:
    void beforeTheStart() override
    {
        // The fight's draws and shuffles repeat from one fixed seed: seeded
        // from the clocks, a run's adds stood elsewhere about one time in
        // four.
        Kiv::Base::fixRandomSeed(kSeed);
        GameInAChapterOnTheTestClock::beforeTheStart();
        mDisplay.attach();
        S::Announcer::instance()->addShowHandler(Kiv::Composite::Callable::fromFunction(&onShow, this));
    }
    void SetUp() override
    {
        GameInAChapterOnTheTestClock::SetUp();
        mDisplay.sizeTheGame();
    }
    void TearDown() override
    {
        GameInAChapterOnTheTestClock::TearDown();
        S::Announcer::destroy();
        mDisplay.detach();
        Kiv::Base::unfixRandomSeed();
    }
    static constexpr uint32_t kSeed = 1;
    static void onShow(void* self, void* record)
    {
        // The banner's title key: the content's announcements come by hash.
        static_cast<MorthaneInTheGame*>(self)->mShown.push_back(
            static_cast<const S::AnnouncementRecord*>(record)->mTitleKey);
    }
    bool shown(const char* name) const { return std::find(mShown.begin(), mShown.end(), name) != mShown.end(); }

    static G::CActor* boss() { return Kiv::Testing::BossFight::lastMember(S::BossEvents::kMorthaneGroup); }

    // The run started for the local hero, who holds three Flame powers and
    // stands in the boss room south of the boss's start, facing him; the
    // encounter started and its ten seconds of introduction played.
    void startTheFight(G::CActor** heroOut)
    {
        ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
        ASSERT_TRUE(playUntilTheSessionRuns(kRooftops, 900)) << "the Rooftops run did not start";
        ASSERT_TRUE(chooseStoryInTheModeSelection(900));
        for (int settle = 0; settle < 60; ++settle)
            frame();
        auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        ASSERT_NE(hero, nullptr);
        G::ActionTeleport(G::ActorReference(hero), {150.0f, hero->getPosition().y, 148.0f}, {0.0f, 0.0f, 1.0f}, 0,
                          0.0f)
            .execute(false);
        G::ActionApplyBuff(G::ActorReference(), G::ActorReference(hero), hashFnv1a("Buff_PowerCountTracker_Flame"), 0,
                           0, 0, 0, -1.0f, 3, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        G::ActionQueue::flush();
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(G::CLevel::findLive(), G::CLevelLogic::sTypeIndex));
        ASSERT_NE(logic, nullptr);
        logic->start(nullptr, hashFnv1a(M::kName));
        for (int intro = 0; intro < 10 * 60; ++intro)
            frame();
        ASSERT_NE(boss(), nullptr) << "no Morthane";
        *heroOut = hero;
    }

    S::Testing::RepeatableDisplay mDisplay;
    std::vector<std::string> mShown;
};

} // namespace

TEST_F(MorthaneInTheGame, AttunedToFlameInPhaseThreeWithHisBannerAndVortex)
{
    // Forty seconds of the game drawn frame by frame: the runs that fix the
    // rasteriser's thread count (each its own test, with the time it takes)
    // are the ones that play it.
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    G::CActor* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(startTheFight(&hero));
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(M::kPhase2Transition, &arguments);
    int i = 0;
    for (; i < 30 * 60 && !shown("ANNOUNCE_MORTHANE_ATTUNED_FLAME"); ++i)
        frame();
    std::string banners;
    for (const std::string& name : mShown)
        banners += " " + name;
    ASSERT_TRUE(shown("ANNOUNCE_MORTHANE_ATTUNED_FLAME"))
        << "no attunement banner in 30 s of phase two; shown:" << banners << "; attuned "
        << S::LevelVariables::getInt(M::kScriptVar_Morthane_AttunedFamily, -1) << "; boss buffs:"
        << (boss() ? Kiv::Testing::activeBuffNames(boss()) : std::string(" none")) << "; hero health "
        << G::getAttributeVector(hero, 0).x;
    // The banner zoomed in and opaque.
    for (int standing = 0; standing < 30; ++standing)
        frame();

    G::CActor* morthane = boss();
    ASSERT_NE(morthane, nullptr);
    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(morthane);
    ASSERT_NE(buffs, nullptr);
    EXPECT_TRUE(buffs->hasBuff(hashFnv1a("Buff_Boss_Morthane_P3")));
    EXPECT_TRUE(buffs->hasBuff(hashFnv1a(S::Morthane::kFamilies[S::Morthane::kFlame].mpAttunement)));
    EXPECT_EQ(S::LevelVariables::getInt(M::kScriptVar_Morthane_AttunedFamily, -1), int32_t(S::Morthane::kFlame));
    G::CActorSet* vortex = G::findTrackedSet(M::kVortexGroup);
    EXPECT_TRUE(vortex && vortex->getCount() == 1) << "no vortex";

    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kGolden, true), "");
}

TEST_F(MorthaneInTheGame, ShadowChargeShowsItsLineTowardTheHeroThenItsFirstNova)
{
    // The charge played on the hero once the introduction is over: the
    // frame while its first line warning stands from the boss toward the
    // hero, then the frame of the first nova's ring where the first dash
    // ended, each against its golden.
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    G::CActor* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(startTheFight(&hero));
    G::CActor* morthane = boss();
    // The charge this boss holds (the plain one is not in his list).
    const uint32_t charge = hashFnv1a("Boss_Morthane_ShadowCharge_Attuned");
    G::CAbilitySet* abilities = G::findChild<G::CAbilitySet>(morthane);
    G::CAbility* pressed = abilities ? abilities->findChildAbility(charge) : nullptr;
    ASSERT_NE(pressed, nullptr) << "the boss holds no Shadow Charge";
    G::ActionModifyAbilityCharge(G::ActorReference(morthane), G::ActionModifyAbilityCharge::kSet,
                                 G::getSlotTag(pressed), G::ActionModifyAbilityCharge::kNoRounding, false,
                                 pressed->getMaxCharges())
        .execute(false);
    // The boss where the first dash's 21 lie on the floor: his tree moves
    // him in the introduction (a lunge at the hero among his choices), and a
    // dash that would leave the floor stops at its edge, 20 south of the
    // room's centre. The hero 10 south of him, facing him: the first dash
    // ends in the frame, 11 past the hero.
    G::ActionTeleport(G::ActorReference(morthane), {kChargeFrom.x, morthane->getPosition().y, kChargeFrom.z},
                      {0.0f, 0.0f, -1.0f}, 0, 0.0f)
        .execute(false);
    G::ActionQueue::flush();
    const Kiv::Math::Vector3 from = morthane->getPosition();
    G::ActionTeleport(G::ActorReference(hero), {from.x, hero->getPosition().y, from.z - kHeroAhead}, {0.0f, 0.0f, 1.0f},
                      0, 0.0f)
        .execute(false);
    G::ActionQueue::flush();
    // Played once the boss's own move ends and his set takes it.
    int i = 0;
    for (; i < 10 * 60 && !pressed->isRunning(); ++i) {
        G::ActorReference target(hero);
        G::ActionPlayAbility(G::ActorReference(morthane), target, hero->getPosition(), int32_t(charge))
            .execute(false);
        G::ActionQueue::flush();
        frame();
    }
    ASSERT_TRUE(pressed->isRunning()) << "the Shadow Charge did not start in 10 s: its state " << pressed->getStateId()
                                      << ", the set blocked " << abilities->isBlocked();

    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(morthane);
    ASSERT_NE(buffs, nullptr);
    const uint32_t warning = hashFnv1a("Buff_AbilityWarningIndicator_Line");
    for (i = 0; i < 3 * 60 && !buffs->hasBuff(warning); ++i)
        frame();
    ASSERT_TRUE(buffs->hasBuff(warning)) << "no line warning in 3 s of the charge; boss buffs:"
                                         << Kiv::Testing::activeBuffNames(morthane);
    // The line grown toward the hero, the dash not yet begun.
    for (int standing = 0; standing < kLineFrames; ++standing)
        frame();
    ASSERT_TRUE(buffs->hasBuff(warning)) << "the line warning went before its frame";
    Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kChargeLineGolden, true), "");

    // The dash starts when the line goes; the nova's area comes where it
    // ended.
    for (i = 0; i < 3 * 60 && buffs->hasBuff(warning); ++i)
        frame();
    ASSERT_FALSE(buffs->hasBuff(warning)) << "the line warning stood 3 s";
    for (int ring = 0; ring < kNovaFrames; ++ring)
        frame();
    EXPECT_GE(Kiv::Testing::BossFight::bearersOf("Buff_AOE_ShadowFlame_Nova"), 1u) << "no nova's area";
    EXPECT_NEAR(morthane->getPosition().x, from.x, 0.5f);
    EXPECT_NEAR(morthane->getPosition().z, from.z - kDash, 0.5f) << "the dash did not run its 21 through the hero";
    image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kChargeNovaGolden, true), "");
}

TEST_F(MorthaneInTheGame, DoubleStrikeShowsItsTwoSixtyDegreeConesOnTheBossTowardTheHero)
{
    // The double strike played on the hero once the introduction is over,
    // the hero put 5 in front of the boss where he stands when his own move
    // ended: the frame while its two cone warnings grow toward the hero,
    // against its golden.
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    G::CActor* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(startTheFight(&hero));
    G::CActor* morthane = boss();
    const uint32_t strike = hashFnv1a("Boss_Morthane_DoubleStrike");
    G::CAbilitySet* abilities = G::findChild<G::CAbilitySet>(morthane);
    G::CAbility* pressed = abilities ? abilities->findChildAbility(strike) : nullptr;
    ASSERT_NE(pressed, nullptr) << "the boss holds no double strike";
    G::ActionModifyAbilityCharge(G::ActorReference(morthane), G::ActionModifyAbilityCharge::kSet,
                                 G::getSlotTag(pressed), G::ActionModifyAbilityCharge::kNoRounding, false,
                                 pressed->getMaxCharges())
        .execute(false);
    const uint32_t warning = hashFnv1a("Buff_AbilityWarningIndicator_Cone60");
    WarningApplications applications(warning);
    // Played once the boss's own move ends and his set takes it; his tree
    // may have chosen the strike itself before, whose end is awaited.
    int i = 0;
    for (; i < 5 * 60 && pressed->isRunning(); ++i)
        frame();
    // The hero 5 ahead of the boss where he stands now, facing him.
    const Kiv::Math::Vector3 from = morthane->getPosition();
    const Kiv::Math::Vector3 ahead = morthane->getForward();
    G::ActionTeleport(G::ActorReference(hero),
                      {from.x + ahead.x * kHeroInReach, hero->getPosition().y, from.z + ahead.z * kHeroInReach},
                      {-ahead.x, 0.0f, -ahead.z}, 0, 0.0f)
        .execute(false);
    G::ActionQueue::flush();
    applications.mDurations.clear();
    for (i = 0; i < 10 * 60 && !pressed->isRunning(); ++i) {
        G::ActorReference target(hero);
        G::ActionPlayAbility(G::ActorReference(morthane), target, hero->getPosition(), int32_t(strike))
            .execute(false);
        G::ActionQueue::flush();
        frame();
    }
    ASSERT_TRUE(pressed->isRunning()) << "the double strike did not start in 10 s: its state "
                                      << pressed->getStateId() << ", the set blocked " << abilities->isBlocked();

    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(morthane);
    ASSERT_NE(buffs, nullptr);
    for (i = 0; i < 60 && !buffs->hasBuff(warning); ++i)
        frame();
    ASSERT_TRUE(buffs->hasBuff(warning)) << "no cone warning in 1 s of the strike; boss buffs:"
                                         << Kiv::Testing::activeBuffNames(morthane);
    // Two identical warnings at once, the boss facing the hero.
    ASSERT_EQ(applications.mDurations.size(), 2u);
    EXPECT_FLOAT_EQ(applications.mDurations[0], applications.mDurations[1]);
    const float toHeroX = hero->getPosition().x - morthane->getPosition().x;
    const float toHeroZ = hero->getPosition().z - morthane->getPosition().z;
    const float apart = std::sqrt(toHeroX * toHeroX + toHeroZ * toHeroZ);
    const Kiv::Math::Vector3 facing = morthane->getForward();
    EXPECT_GT((toHeroX * facing.x + toHeroZ * facing.z) / apart, 0.95f) << "the boss does not face the hero";
    EXPECT_LT(apart, kConeReach) << "the hero stands beyond the cones";
    for (int growing = 0; growing < kConeFrames; ++growing)
        frame();
    ASSERT_TRUE(buffs->hasBuff(warning)) << "the cone warnings went before their frame";
    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kDoubleStrikeGolden, true), "");
}

TEST_F(MorthaneInTheGame, ShadowClawShowsItsThreeRowsOfGlowingPointsBehindTheHero)
{
    // The claw handed to the boss once the introduction is over (test
    // support: nothing in the game gives it to him, and the shipped data
    // holds no record of it) and played on the hero
    // standing 6 west of him: the frame while its 21 points glow in three
    // rows of seven at 10, 13 and 16 behind the hero, against its golden.
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    G::CActor* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(startTheFight(&hero));
    G::CActor* morthane = boss();
    const uint32_t claw = hashFnv1a("Boss_Morthane_ShadowClaw");
    G::CAbilitySet* abilities = G::findChild<G::CAbilitySet>(morthane);
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->findChildAbility(claw), nullptr) << "the boss already holds the claw";
    ASSERT_TRUE(loadAbilityRecord("Boss_Morthane_ShadowClaw"));
    G::CAbility* pressed = abilities->addAbility(claw);
    ASSERT_NE(pressed, nullptr) << "the claw could not be made";
    G::ActionModifyAbilityCharge(G::ActorReference(morthane), G::ActionModifyAbilityCharge::kSet,
                                 G::getSlotTag(pressed), G::ActionModifyAbilityCharge::kNoRounding, false,
                                 pressed->getMaxCharges())
        .execute(false);
    // Played once the boss's own move ends and his set takes it, the hero
    // put beside him again each frame (the boss may walk meanwhile).
    int i = 0;
    Kiv::Math::Vector3 target;
    for (; i < 10 * 60 && !pressed->isRunning(); ++i) {
        const Kiv::Math::Vector3 from = morthane->getPosition();
        target = {from.x - kHeroAside, hero->getPosition().y, from.z};
        G::ActionTeleport(G::ActorReference(hero), target, {1.0f, 0.0f, 0.0f}, 0, 0.0f).execute(false);
        G::ActorReference aimed(hero);
        G::ActionPlayAbility(G::ActorReference(morthane), aimed, target, int32_t(claw)).execute(false);
        G::ActionQueue::flush();
        frame();
    }
    ASSERT_TRUE(pressed->isRunning()) << "the claw did not start in 10 s: its state " << pressed->getStateId()
                                      << ", the set blocked " << abilities->isBlocked();
    const Kiv::Math::Vector3 from = morthane->getPosition();

    const char* fireShot = "Buff_Boss_Morthane_ShadowClaw_FireShot";
    for (i = 0; i < 2 * 60 && Kiv::Testing::BossFight::bearersOf(fireShot) < kClawPoints; ++i)
        frame();
    ASSERT_EQ(Kiv::Testing::BossFight::bearersOf(fireShot), kClawPoints) << "the claw's points did not stand";
    EXPECT_GE(Kiv::Testing::BossFight::bearersOf("Buff_Boss_Morthane_ShadowClaw_TargetMarker"), 1u);
    // Three rows of seven behind the hero, seen from the boss, 20 degrees
    // apart within 60 either side.
    int perRow[3] = {};
    for (const Kiv::Math::Vector3& point : bearerPositions(fireShot)) {
        // Seen from the boss east of the hero, the fan opens westward.
        const float dx = target.x - point.x;
        const float dz = point.z - target.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        const float angle = std::atan2(dz, dx) * 180.0f / 3.14159265f;
        const int row = int(std::lround((distance - 10.0f) / 3.0f));
        ASSERT_TRUE(row >= 0 && row < 3) << "a point " << distance << " from the hero";
        EXPECT_NEAR(distance, 10.0f + 3.0f * float(row), 0.05f);
        EXPECT_LE(std::fabs(angle), 60.05f) << "a point outside the fan";
        EXPECT_NEAR(std::remainder(angle, 20.0f), 0.0f, 0.05f) << "a point off the 20-degree steps";
        ++perRow[row];
    }
    EXPECT_EQ(perRow[0], 7);
    EXPECT_EQ(perRow[1], 7);
    EXPECT_EQ(perRow[2], 7);
    EXPECT_NEAR(morthane->getPosition().x, from.x, 0.01f) << "the boss moved while he cast";

    // The points glowing, none fired yet.
    for (int glowing = 0; glowing < kClawGlowFrames; ++glowing)
        frame();
    ASSERT_EQ(Kiv::Testing::BossFight::bearersOf(fireShot), kClawPoints) << "a row fired before the frame";
    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kShadowClawGolden, true), "");
}

namespace {

class StreetsWallsInTheGame : public S::Testing::GameInAChapterOnTheTestClock {
public:
    StreetsWallsInTheGame() : GameInAChapterOnTheTestClock(kStreets) {}

protected:
    void beforeTheStart() override
    {
        // The sequencer's picks repeat from one fixed seed.
        Kiv::Base::fixRandomSeed(kSeed);
        GameInAChapterOnTheTestClock::beforeTheStart();
        mDisplay.attach();
    }
    void SetUp() override
    {
        GameInAChapterOnTheTestClock::SetUp();
        mDisplay.sizeTheGame();
    }
    void TearDown() override
    {
        GameInAChapterOnTheTestClock::TearDown();
        mDisplay.detach();
        Kiv::Base::unfixRandomSeed();
    }
    static constexpr uint32_t kSeed = 1;
    S::Testing::RepeatableDisplay mDisplay;
};

} // namespace

TEST_F(StreetsWallsInTheGame, TheHardModeSequencerLightsTwoWallsAroundTheHero)
{
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    namespace EW = S::TandWEncounter::ElectricWalls;
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    ASSERT_TRUE(playUntilTheSessionRuns(kStreets, 900)) << "the Streets run did not start";
    ASSERT_TRUE(chooseStoryInTheModeSelection(900));
    for (int settle = 0; settle < 60; ++settle)
        frame();
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    G::ActionTeleport(G::ActorReference(hero), {kBetweenTheWalls.x, hero->getPosition().y, kBetweenTheWalls.z},
                      {0.0f, 0.0f, 1.0f}, 0, 0.0f)
        .execute(false);
    G::ActionQueue::flush();
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(G::CLevel::findLive(), G::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    logic->start(nullptr, hashFnv1a("Boss_TandW_ElectricSlide_HardMode"));
    // A tick lights a middle wall and, seven times in eight, an outer one:
    // the ticks come every 10.8 s after the first second.
    int i = 0;
    for (; i < 40 * 60 && bearerPositions(EW::kWallBuff).size() < 2; ++i)
        frame();
    const std::vector<Kiv::Math::Vector3> walls = bearerPositions(EW::kWallBuff);
    ASSERT_EQ(walls.size(), 2u) << "no tick lit two walls in 40 s";
    float middle = 0.0f, outer = 0.0f;
    for (const Kiv::Math::Vector3& at : walls)
        (at.x < kBetweenTheWalls.x ? middle : outer) = at.x;
    EXPECT_TRUE(middle >= 180.0f && middle <= 192.0f) << "a middle wall: " << middle;
    EXPECT_TRUE(outer == 208.0f || outer == 212.0f) << "an outer wall: " << outer;
    // Three seconds into the walls, burning since 1.8 s: each shows its
    // burning line across the floor from its centre, and its five segments
    // stand on it with their strips.
    for (int standing = 0; standing < kBurningFrames; ++standing)
        frame();
    EXPECT_EQ(bearerPositions(EW::kWallBuff).size(), 2u);
    EXPECT_EQ(bearerPositions("Buff_AbilityWarningIndicator_Line").size(), 2u) << "a wall without its line";
    EXPECT_EQ(bearerPositions(EW::kSegmentBuff).size(), 10u);
    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kWallsGolden, true), "");
    logic->destroy(0);
}
