// The electric, water and metal powers' effects as the game draws them: the
// whole client as the program starts it (the offline host on the build's
// packed data, the Metal stand-in) in the home lair, a shipped enemy beside
// the hero. The hero's attack drone is deployed by its tool's marker, the
// hero sweeps the water twice, first holding Flash freeze and then, a few
// steps aside, without it, a lightning strike's bolt falls from the sky on
// the enemy and a strike of the hero hands the drone a shell for it. The
// frame while the shell flies holds the bolt in the electric blue its buff
// hands over, the two explosions (ice with frosted rims beside plain water)
// and the shell, and is compared with its golden
// (Testing/Golden/solvane/powers-bolt-water-drone.png, written instead with
// KIV_WRITE_GOLDENS) byte for byte in the runs that fix the rasteriser's
// thread count.
#include "Client/App/GpuTests/PowersInTheGame.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivRasterizer/Backend/Backend.h"
#include "Testing/LogCapture.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/EnemyStage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;
using Stage = Kiv::Testing::EnemyStage::Stage;

constexpr char kGolden[] = "solvane/powers-bolt-water-drone";
constexpr uint32_t kWidth = S::Testing::RepeatableDisplay::kWidth;
constexpr uint32_t kHeight = S::Testing::RepeatableDisplay::kHeight;

class PowerEffectsInTheGame : public S::Testing::PowersInTheGame {
protected:
    // The buff at level 1 on the hero, as a power picked.
    static void give(G::CActor* hero, const char* buff)
    {
        S::Testing::applyBuff(hero, hero, buff);
        G::ActionQueue::flush();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
};

} // namespace

TEST_F(PowerEffectsInTheGame, ABoltFromTheSkyTwoWaterExplosionsAndADroneShellInTheHomeLair)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(playUntilTheSessionRuns(S::Testing::kHomeLair, 600)) << "the session never settled in the home lair";
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    frames(120);
    const Kiv::Math::Vector3 at = hero->getPosition();
    const uint8_t foes = uint8_t(hero->getTeam() == 1 ? 2 : 1);
    // The enemy beyond the sweep's reach, within the drone's.
    G::CActor* enemy = Kiv::Testing::addSceneActor("*GrimVelk_Axe*", foes, {at.x + 5.0f, at.y, at.z - 1.0f});
    ASSERT_NE(enemy, nullptr) << "no enemy";
    // Spawned bare, the axe stands at its record's base health of 1 (a
    // room's scaling adds its row's health): it is given 260 of its own, so
    // that it lives through the sweeps, the bolt and the marking strike.
    for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
        G::ActionModifyAttribute(G::ActorReference(enemy), G::ActionModifyAttribute::kSetBase, attribute, 0, 260.0f)
            .execute(false);
    give(hero, "BuffMarker_Ability_Metal_001_AttackDrone");
    give(hero, "BuffMarker_Ability_Water_001_WaterSweep");
    give(hero, "Buff_Water_011_FlashFreeze");
    frames(60);

    // The frozen sweep where the hero stands; half a second on, the plain
    // one 3.5 to the hero's left, the first explosion still bursting.
    Stage::play(hero, "Ability_Water_001_WaterSweep", nullptr);
    G::ActionQueue::flush();
    frames(32);
    G::ActionCancelBuff(G::ActorReference(hero), Kiv::Base::hashFnv1a("Buff_Water_011_FlashFreeze")).execute(false);
    G::ActionQueue::flush();
    Stage::place(hero, {at.x - 3.5f, at.y, at.z}, {0.0f, 0.0f, 1.0f});
    frames(2);
    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(hero);
    ASSERT_NE(buffs, nullptr);
    EXPECT_FALSE(buffs->hasBuff(Kiv::Base::hashFnv1a("Buff_Water_011_FlashFreeze")));
    Stage::play(hero, "Ability_Water_001_WaterSweep", nullptr);
    // The bolt on the enemy, and a strike of the hero that marks it for the
    // drone's volley.
    const size_t before = effectsOn(enemy);
    G::ActionApplyBuff(G::ActorReference(hero), G::ActorReference(enemy),
                       Kiv::Base::hashFnv1a("Buff_Zhelk_002_LightningStrike_PayloadStrike"), 0, 0, 0, 0, 0.1f, 1,
                       1.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    S::Testing::heroHits(hero, enemy, 1.0f, 0x81);
    G::ActionQueue::flush();
    frames(6);

    EXPECT_GE(effectsOn(enemy), before + 1) << "no bolt on the enemy";
    EXPECT_GE(shotsInFlight(), 1u) << "no drone shell in flight";
    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    // The bolt in the electric blue its buff hands over; the plain
    // explosion's drops in the water blue of the sweep, the frozen one's in
    // the droplet material's ice (its "Freeze" at 0 and at 1: a half-frozen
    // or an unset look would give neither colour); the shell hot orange.
    EXPECT_GE(S::Testing::pixelsOf(image, 25, 127, 255), 100u) << "no bolt in electric blue";
    EXPECT_GE(S::Testing::pixelsOf(image, 12, 153, 255), 100u) << "no plain water drops";
    EXPECT_GE(S::Testing::pixelsOf(image, 200, 235, 255), 100u) << "no frozen drops";
    EXPECT_GE(S::Testing::pixelsOf(image, 255, 63, 12), 20u) << "no shell in flight";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kGolden, std::getenv("LP_NUM_THREADS") != nullptr), "");
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.file << ": " << message.text;
}
