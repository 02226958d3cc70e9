// The powers' status effects as the game shows them: the whole client as the
// program starts it (the offline host on the build's packed data, the Metal
// stand-in) goes from the chapter loader to the home lair, its draws taken
// from a fixed sequence. A status, applied to the local hero on the host as
// the astral powers apply it, puts its shipped effect on the hero through
// the game's particle component (the light shell its ring, the darkness its
// swirl at the chest), and the game world view draws it with the hero, the
// lair and its embers. A second later the presented frame is compared with
// its golden (Testing/Golden/solvane/hero-<status>.png, written instead with
// KIV_WRITE_GOLDENS), byte for byte in the runs that fix the rasteriser's
// thread count. The same frame of a run without a status differs from each
// golden round the hero, where the effect stands, and in the embers, whose
// particles take other draws then, and nowhere else. The flame, ninja and
// ooze powers' shots and poison are drawn in the same lair, their frame
// against its own golden (solvane/powers-fireballs-star-acid.png), and the
// darkness actor's burst beside the hero in his light shell against
// solvane/darkness-burst-light-shell.png.
#include "Client/App/GpuTests/PowersInTheGame.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Testing/ImageGolden.h"
#include "Testing/LogCapture.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;

using S::Testing::kHomeLair;
// The display the frames are presented on, as the program's view makes it.
constexpr uint32_t kWidth = S::Testing::RepeatableDisplay::kWidth;
constexpr uint32_t kHeight = S::Testing::RepeatableDisplay::kHeight;

// A status put on the hero (none for the plain run) and its golden.
struct StatusCase {
    const char* mpName;
    const char* mpBuff;
    const char* mpGolden;
};
void PrintTo(const StatusCase& status, std::ostream* out) { *out << status.mpName; }
const StatusCase kLightShell = {"LightShell", "Buff_PlayerFacing_LightShell", "solvane/hero-light-shell"};
const StatusCase kDarkness = {"Darkness", "Buff_PlayerFacing_Darkness", "solvane/hero-darkness"};
const StatusCase kNone = {"None", nullptr, nullptr};
const StatusCase* const kWithGoldens[] = {&kLightShell, &kDarkness};
constexpr char kShotsGolden[] = "solvane/powers-fireballs-star-acid";
constexpr char kBurstGolden[] = "solvane/darkness-burst-light-shell";

using S::Testing::PowersInTheGame;
using S::Testing::pixelsOf;

class PowerStatusInTheGame : public PowersInTheGame, public ::testing::WithParamInterface<StatusCase> {};

struct Box {
    uint32_t mLeft, mTop, mRight, mBottom;
    bool holds(uint32_t x, uint32_t y) const { return x >= mLeft && x <= mRight && y >= mTop && y <= mBottom; }
};
// Round the hero, whom the play camera keeps at the picture's centre.
constexpr Box kAroundTheHero = {270, 110, 370, 210};
// The lair's two embers, on either side of the hero, who stands at his own
// spot (-2, 2), up and to his left and right. Their particles draw from the
// same sequence as a status effect's, so with one they take other draws and
// stand elsewhere.
constexpr Box kEmbers[2] = {{175, 20, 285, 165}, {425, 20, 535, 165}};

// Where two pictures of one size differ by more than 8/255 in a channel:
// the pixels round the hero, and those outside that box and the embers'.
struct Difference {
    uint32_t mAroundTheHero = 0;
    uint32_t mElsewhere = 0;
};
Difference differenceOf(const Kiv::Testing::RgbaImage& a, const Kiv::Testing::RgbaImage& b)
{
    Difference d;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            const size_t i = (size_t(y) * a.width + x) * 4;
            bool differs = false;
            for (size_t c = 0; c < 3; ++c)
                differs = differs || std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 8;
            if (!differs)
                continue;
            if (kAroundTheHero.holds(x, y))
                ++d.mAroundTheHero;
            else if (!kEmbers[0].holds(x, y) && !kEmbers[1].holds(x, y))
                ++d.mElsewhere;
        }
    return d;
}

} // namespace

TEST_P(PowerStatusInTheGame, TheStatusEffectStandsOnTheHeroInTheHomeLair)
{
    const StatusCase& status = GetParam();
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(playUntilTheSessionRuns(kHomeLair, 600)) << "the session never settled in the home lair";
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    // The lair's meshes and the hero's loaded and posed.
    for (int settle = 0; settle < 120; ++settle)
        frame();
    const size_t before = effectsOn(hero);
    if (status.mpBuff)
        G::ActionApplyBuff(G::ActorReference(), G::ActorReference(hero), Kiv::Base::hashFnv1a(status.mpBuff), 0, 0, 0,
                           0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    G::ActionQueue::flush();
    for (int shown = 0; shown < 60; ++shown)
        frame();
    if (status.mpBuff) {
        const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(hero);
        ASSERT_NE(buffs, nullptr);
        EXPECT_TRUE(buffs->hasBuff(Kiv::Base::hashFnv1a(status.mpBuff)));
    }
    EXPECT_EQ(effectsOn(hero), before + (status.mpBuff ? 1 : 0)) << "not one effect more on the hero";

    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    if (status.mpGolden) {
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, status.mpGolden, exact), "");
    } else {
        for (const StatusCase* with : kWithGoldens) {
            SCOPED_TRACE(with->mpName);
            Kiv::Testing::RgbaImage golden;
            std::string error;
            ASSERT_TRUE(Kiv::Testing::readPng(
                Kiv::Testing::sourcePath(std::string("Testing/Golden/") + with->mpGolden + ".png"), golden, error))
                << error;
            ASSERT_EQ(golden.rgba.size(), image.rgba.size());
            const Difference d = differenceOf(image, golden);
            EXPECT_GE(d.mAroundTheHero, 100u) << "the golden shows no effect round the hero";
            EXPECT_EQ(d.mElsewhere, 0u) << "the frames differ elsewhere than round the hero and in the embers";
        }
    }
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.file << ": " << message.text;
}

INSTANTIATE_TEST_SUITE_P(Statuses, PowerStatusInTheGame, ::testing::Values(kLightShell, kDarkness, kNone),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.mpName); });

// The flame, ninja and ooze powers' effects in one frame of the lair: an
// enemy of the hero's stands beside it under the poison's acid (the ooze
// hit's looping effect, tinted 229, 51, 102 by its buff), the hero's fireball
// tool throws its volley of four at it, and a star the hero throws flies
// beside them. The frame while they fly is compared with its golden byte for
// byte in the runs that fix the rasteriser's thread count.
TEST_F(PowersInTheGame, AFireballVolleyAStarAndAnEnemyUnderTheAcidInTheHomeLair)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(playUntilTheSessionRuns(kHomeLair, 600)) << "the session never settled in the home lair";
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    for (int settle = 0; settle < 120; ++settle)
        frame();
    // The enemy out of the hero's reach by a little less than a fireball's
    // range, so that the four of the volley fly at once.
    const Kiv::Math::Vector3 at = hero->getPosition();
    const uint8_t foes = uint8_t(hero->getTeam() == 1 ? 2 : 1);
    G::CActor* enemy = Kiv::Testing::addSceneActor("*GrimVelk_Axe*", foes, {at.x + 7.0f, at.y, at.z});
    ASSERT_NE(enemy, nullptr) << "no enemy";
    G::ActionQueue::flush();
    for (int settle = 0; settle < 30; ++settle)
        frame();
    const size_t before = effectsOn(enemy);
    const uint32_t acid = Kiv::Base::hashFnv1a("Buff_Ooze_OnHit_Effect_Payload");
    G::ActionApplyBuff(G::ActorReference(hero), G::ActorReference(enemy), acid, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                       0.0f, 0, 0)
        .execute(false);
    G::ActionQueue::flush();
    for (int shown = 0; shown < 20; ++shown)
        frame();
    // The volley's fireballs leave 0.2 s after the cast, 0.1 s apart; the
    // star is thrown as the third leaves; it flies towards the enemy too,
    // below the fireballs.
    Kiv::Testing::EnemyStage::Stage::play(hero, "Ability_Flame_001_Fireball", enemy);
    G::ActionQueue::flush();
    for (int flying = 0; flying < 24; ++flying)
        frame();
    G::ActionFireProjectile star(G::getWorldId(hero), G::getWorldId(hero), Kiv::Base::hashFnv1a("Shot_Shuriken"), 0,
                                 0, 0, nullptr, 0, 0.0f, 0.0f);
    star.setTargetLocation({at.x - 6.0f, at.y, at.z + 3.0f});
    star.execute(false);
    G::ActionQueue::flush();
    for (int flying = 0; flying < 8; ++flying)
        frame();

    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(enemy);
    ASSERT_NE(buffs, nullptr);
    EXPECT_TRUE(buffs->hasBuff(acid));
    EXPECT_EQ(effectsOn(enemy), before + 1) << "not one effect more on the enemy";
    EXPECT_GE(shotsInFlight(), 5u) << "not four fireballs and a star in flight";

    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    // The acid's particles stand in its tint and the fireballs' in fire
    // orange, as their buff and shots hand them to the effects.
    EXPECT_GE(pixelsOf(image, 229, 51, 102), 100u) << "no acid in its tint";
    EXPECT_GE(pixelsOf(image, 255, 63, 12), 100u) << "no fireball in fire orange";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kShotsGolden, std::getenv("LP_NUM_THREADS") != nullptr), "");
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.file << ": " << message.text;
}

// The astral powers in one frame of the lair: the hero stands in his light
// shell and holds Core Collapse (or, for the plain run, does not); an enemy
// he darkened dies to his hit, and the darkness actor its death leaves
// bursts (the shipped impact explosion, white, of Core Collapse's radius) a
// tenth of a second later. The frame of the burst is compared with its
// golden byte for byte in the runs that fix the rasteriser's thread count;
// the plain run leaves no darkness actor, and round the dying enemy its
// frame holds far fewer of the burst's white-hot pixels.
namespace {

constexpr Box kAroundTheEnemy = {360, 130, 440, 210};

uint32_t whiteHotAroundTheEnemy(const Kiv::Testing::RgbaImage& image)
{
    uint32_t count = 0;
    for (uint32_t y = kAroundTheEnemy.mTop; y <= kAroundTheEnemy.mBottom && y < image.height; ++y)
        for (uint32_t x = kAroundTheEnemy.mLeft; x <= kAroundTheEnemy.mRight && x < image.width; ++x) {
            const size_t i = (size_t(y) * image.width + x) * 4;
            count += image.rgba[i] > 240 && image.rgba[i + 1] > 200 && image.rgba[i + 2] > 120 ? 1 : 0;
        }
    return count;
}

class DarknessBurstInTheGame : public PowersInTheGame {
protected:
    // The run; the frame of the burst, or an empty image when it failed.
    Kiv::Testing::RgbaImage darkenedEnemyDies(bool coreCollapse)
    {
        if (!playUntilTheSessionRuns(kHomeLair, 600)) {
            ADD_FAILURE() << "the session never settled in the home lair";
            return {};
        }
        auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        if (!hero) {
            ADD_FAILURE() << "no hero";
            return {};
        }
        for (int settle = 0; settle < 120; ++settle)
            frame();
        S::Testing::applyBuff(nullptr, hero, "Buff_PlayerFacing_LightShell");
        if (coreCollapse)
            S::Testing::applyBuff(hero, hero, "Buff_Astral_022_CoreCollapse");
        const Kiv::Math::Vector3 at = hero->getPosition();
        const uint8_t foes = uint8_t(hero->getTeam() == 1 ? 2 : 1);
        G::CActor* enemy = Kiv::Testing::addSceneActor("*GrimVelk_Axe*", foes, {at.x + 4.0f, at.y, at.z + 1.0f});
        if (!enemy) {
            ADD_FAILURE() << "no enemy";
            return {};
        }
        G::ActionQueue::flush();
        for (int settle = 0; settle < 30; ++settle)
            frame();
        S::Testing::applyBuff(hero, enemy, "Buff_PlayerFacing_Darkness", 4.0f);
        G::ActionQueue::flush();
        for (int shown = 0; shown < 10; ++shown)
            frame();
        EXPECT_EQ(Kiv::Testing::BossFight::actorsOf("*AstralDarkDarknessActor*"), 0u);
        // The darkened enemy, at its last point of health, dies to the
        // hero's hit.
        for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
            G::ActionModifyAttribute(G::ActorReference(enemy), G::ActionModifyAttribute::kSetBase, attribute, 0, 1.0f)
                .execute(false);
        S::Testing::heroHits(hero, enemy, 50.0f, 0x1);
        G::ActionQueue::flush();
        frame();
        EXPECT_EQ(Kiv::Testing::BossFight::actorsOf("*AstralDarkDarknessActor*"), coreCollapse ? 1u : 0u)
            << "a darkness actor only where the hero holds Core Collapse";
        // The burst a tenth of a second after the spawn, a few frames grown.
        for (int bursting = 0; bursting < 14; ++bursting)
            frame();
        const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(hero);
        EXPECT_TRUE(buffs && buffs->hasBuff(Kiv::Base::hashFnv1a("Buff_PlayerFacing_LightShell")));
        return Kiv::Testing::presentedImage(R::getMetalLayer());
    }
};

} // namespace

TEST_F(DarknessBurstInTheGame, TheDarknessActorBurstsBesideAHeroInTheLightShellInTheHomeLair)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = darkenedEnemyDies(true);
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_GE(whiteHotAroundTheEnemy(image), 200u) << "no burst round the enemy";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kBurstGolden, std::getenv("LP_NUM_THREADS") != nullptr), "");
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.file << ": " << message.text;
}

TEST_F(DarknessBurstInTheGame, WithoutCoreCollapseTheDarkenedEnemyDiesWithoutABurst)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    const Kiv::Testing::RgbaImage image = darkenedEnemyDies(false);
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    Kiv::Testing::RgbaImage golden;
    std::string error;
    ASSERT_TRUE(Kiv::Testing::readPng(
        Kiv::Testing::sourcePath(std::string("Testing/Golden/") + kBurstGolden + ".png"), golden, error))
        << error;
    EXPECT_LT(4 * whiteHotAroundTheEnemy(image), whiteHotAroundTheEnemy(golden))
        << "as bright round the enemy without the burst";
}
