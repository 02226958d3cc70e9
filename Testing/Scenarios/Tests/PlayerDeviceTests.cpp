// The player device's floor-watching habit on the enemy stage: a hero in an
// enemy's warning, around it or along its line, is sent out of it with the
// habit and keeps striking without it; short of the warning it waits.
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Testing::PlayerDevice;
using Kiv::Testing::ScenarioTrace;

constexpr float kDelta = 1.0f / 60.0f;

// The stage's roles and draws for one case; the local player reset after.
struct World {
    World()
    {
        Kiv::Solvane::registerStartupTypes();
        setServer(true);
        setClient(true);
    }
    ~World()
    {
        Kiv::Solvane::LocalActorHandle::reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    Kiv::Testing::ScopedTimebase timebase{1, 1, true};
    SeededDraws draws{7};
};

// The warning a telegraphed strike shows on its bearer for some seconds: its
// first value the radius or the line's length, its third the line's half
// width. A beam takes its damage, length and turn as the three values and
// its style as the first whole one.
void warn(CActor* bearer, const char* buff, float seconds, float first, float second, float third, int32_t style)
{
    ActionApplyBuff(ActorReference(bearer), ActorReference(bearer), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, seconds,
                    1, first, second, third, style, 0)
        .execute(false);
    ActionQueue::flush();
}

// The stage with the enemy standing `ahead` in front of the hero (at the
// origin, unless placed elsewhere), facing it, the other tiers far off; the
// hero is the local player's.
struct Scene {
    Scene(const char* buff, float ahead, const Kiv::Math::Vector3& heroAt = {0.0f, 0.0f, 0.0f})
        : Scene(std::vector<std::string>{buff}, ahead, heroAt)
    {
    }
    Scene(const std::vector<std::string>& buffs, float ahead, const Kiv::Math::Vector3& heroAt)
        : stage(options(buffs))
    {
        hero = stage.hero();
        enemy = stage.enemy(kPlain);
        if (!stage.ready() || !hero || !enemy)
            return;
        Stage::place(hero, heroAt, {0.0f, 0.0f, 1.0f});
        Stage::place(enemy, {heroAt.x, 0.0f, heroAt.z + ahead}, {0.0f, 0.0f, -1.0f});
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            if (CActor* other = stage.enemy(tier))
                Stage::place(other, {-20.0f - 3.0f * float(tier), 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        stage.frame(kDelta);
        Kiv::Solvane::LocalActorHandle::set(hero);
    }
    static StageOptions options(const std::vector<std::string>& buffs)
    {
        StageOptions options;
        options.mBuffs = buffs;
        options.mbMovable = true;
        return options;
    }
    bool ready() const { return hero && enemy; }
    // The hero walks where the device sends it, as the host's own hero does:
    // the authority's player controller turns its move requests into moves.
    bool heroWalks()
    {
        return createComponent(hero, Kiv::Solvane::CAuthoritativePlayerController::sTypeIndex) != nullptr;
    }
    // A second of the device's frames; its first line, or "".
    std::string second(PlayerDevice& device, ScenarioTrace& trace)
    {
        for (int frame = 0; frame < 60; ++frame) {
            device.frame();
            ActionQueue::flush();
            stage.frame(kDelta);
        }
        return trace.lines().empty() ? std::string() : trace.lines().front();
    }

    World world;
    Stage stage;
    CActor* hero = nullptr;
    CActor* enemy = nullptr;
};

// What the device sends its hero in the first second of an enemy's
// warning: the move out of it (to a spot it names, clear of the warning),
// a stop short of it, or the strikes it makes without the habit. A long
// aim's line (its bearer still turns it after the hero) is no danger yet; a
// beam fired straight ahead is, from its warning on, and so is one held up
// for good by a bearer the device has not seen turn, from where it starts
// to burn (2.6 ahead of a thick beam's bearer).
TEST(PlayerDeviceTest, AHeroWhoWatchesTheFloorKeepsOutOfAWarning)
{
    struct Case {
        const char* name;
        const char* buff;
        float seconds;
        float first;
        float second;
        float third;
        int32_t style;
        float heroAt; // the hero's distance behind the enemy's front
        bool watches;
        const char* firstLine; // the device's first line of the second, or ""
        // The half width of the line the dodge must clear (0: a circle of
        // radius `first`).
        float lineHalfWidth;
    };
    constexpr const char* kCircle = "Buff_AbilityWarningIndicator";
    constexpr const char* kLine = "Buff_AbilityWarningIndicator_Line";
    constexpr const char* kBeam = "Buff_BeamStandard";
    const Case cases[] = {
        {"in a circle, watching", kCircle, 2.0f, 4.0f, 0.6f, 0.0f, 0, 2.0f, true, "  device: dodges to", 0.0f},
        {"in a circle, not watching", kCircle, 2.0f, 4.0f, 0.6f, 0.0f, 0, 2.0f, false, "", 0.0f},
        {"on a line in its last second, watching", kLine, 1.0f, 10.0f, 0.6f, 0.5f, 0, 2.0f, true,
         "  device: dodges to", 0.5f},
        {"on a long aim's line, watching", kLine, 2.2f, 75.0f, 0.6f, 0.3f, 0, 2.0f, true, "", 0.0f},
        {"short of a circle, watching", kCircle, 2.0f, 4.0f, 0.6f, 0.0f, 0, 7.0f, true,
         "  device: waits out the danger", 0.0f},
        {"short of a circle, not watching", kCircle, 2.0f, 4.0f, 0.6f, 0.0f, 0, 7.0f, false,
         "  device: walks to the enemy", 0.0f},
        // A warning beam 14 long (style 4), then a thick one (style 13).
        {"in a beam's warning, watching", kBeam, 0.9f, 0.0f, 14.0f, 0.0f, 4, 2.0f, true, "  device: dodges to",
         0.125f},
        {"in a fired beam, watching", kBeam, 2.0f, 0.0f, 14.0f, 0.0f, 13, 2.0f, true, "  device: dodges to", 0.5f},
        {"in a fired beam, not watching", kBeam, 2.0f, 0.0f, 14.0f, 0.0f, 13, 2.0f, false, "", 0.0f},
        {"in a turning beam, watching", kBeam, 2.0f, 0.0f, 14.0f, 30.0f, 13, 2.0f, true, "", 0.0f},
        {"in a lasting beam, watching", kBeam, 7200.0f, 0.0f, 5.4f, 0.0f, 13, 3.0f, true, "  device: dodges to",
         0.5f},
        {"in a lasting beam, not watching", kBeam, 7200.0f, 0.0f, 5.4f, 0.0f, 13, 3.0f, false, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.buff, c.heroAt);
        ASSERT_TRUE(scene.ready());
        ScenarioTrace trace;
        PlayerDevice::Habits habits;
        habits.mbDodgesWarnings = c.watches;
        PlayerDevice device(trace, habits);
        warn(scene.enemy, c.buff, c.seconds, c.first, c.second, c.third, c.style);
        const std::string first = scene.second(device, trace);
        EXPECT_EQ(first.substr(0, std::string(c.firstLine).size()), c.firstLine) << first;
        float x = 0.0f;
        float z = 0.0f;
        if (std::sscanf(first.c_str(), "  device: dodges to (%f, %f)", &x, &z) == 2) {
            // Clear of the circle around the enemy, or off the line's side.
            const float clear = c.lineHalfWidth > 0.0f ? std::fabs(x) - c.lineHalfWidth
                                                       : std::hypot(x, z - c.heroAt) - c.first;
            EXPECT_GT(clear, 0.5f) << first;
        }
    }
}

// An electric wall's line stands where the wall burns until it ends: the
// hero steps off it in the wall's first half second, not only in the line's
// last second as off a long aim's line.
TEST(PlayerDeviceTest, AHeroKeepsOffAnElectricWallsLineFromItsStart)
{
    constexpr const char* kWall = "Buff_Boss_TW_HardMode_ElectricWall";
    constexpr const char* kLine = "Buff_AbilityWarningIndicator_Line";
    Scene scene({kLine, kWall}, 2.0f, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(scene.ready());
    ScenarioTrace trace;
    PlayerDevice::Habits habits;
    habits.mbDodgesWarnings = true;
    PlayerDevice device(trace, habits);
    warn(scene.enemy, kWall, -1.0f, 0.0f, 0.0f, 0.0f, 0);
    warn(scene.enemy, kLine, 6.0f, 240.0f, 0.85f, 3.0f, 2);
    for (int frame = 0; frame < 30; ++frame) {
        device.frame();
        ActionQueue::flush();
        scene.stage.frame(kDelta);
    }
    ASSERT_FALSE(trace.lines().empty()) << "no move off the wall's line";
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_EQ(std::sscanf(trace.lines().front().c_str(), "  device: dodges to (%f, %f)", &x, &z), 2)
        << trace.lines().front();
    EXPECT_GT(std::fabs(x), 3.0f) << "off the line's side";
}

// A lasting beam whose bearer the device has seen turn (it turns after the
// hero) is left alone: stepping out of it would only be followed.
TEST(PlayerDeviceTest, ALastingBeamOnATurningBearerIsNoDanger)
{
    Scene scene("Buff_BeamStandard", 3.0f);
    ASSERT_TRUE(scene.ready());
    Stage::place(scene.hero, {20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    ScenarioTrace trace;
    PlayerDevice::Habits habits;
    habits.mbDodgesWarnings = true;
    PlayerDevice device(trace, habits);
    warn(scene.enemy, "Buff_BeamStandard", 7200.0f, 0.0f, 5.4f, 0.0f, 13);
    // Seen from afar, the bearer turns away and back.
    const Kiv::Math::Vector3 at = scene.enemy->getPosition();
    for (const Kiv::Math::Vector3& facing : {Kiv::Math::Vector3{0.0f, 0.0f, -1.0f},
                                             Kiv::Math::Vector3{1.0f, 0.0f, 0.0f},
                                             Kiv::Math::Vector3{0.0f, 0.0f, -1.0f}}) {
        Stage::place(scene.enemy, at, facing);
        device.frame();
        ActionQueue::flush();
        scene.stage.frame(kDelta);
    }
    // Then the hero stands in its beam.
    Stage::place(scene.hero, {at.x, 0.0f, at.z - 3.0f}, {0.0f, 0.0f, 1.0f});
    const size_t before = trace.lines().size();
    scene.second(device, trace);
    for (size_t i = before; i < trace.lines().size(); ++i)
        EXPECT_EQ(trace.lines()[i].find("  device: dodges to"), std::string::npos) << trace.lines()[i];
}

// A hero against the floor's edge dodges along it: the way straight out of
// the warning leads off the floor, and a spot there is none to walk to.
TEST(PlayerDeviceTest, ADodgeKeepsToTheFloor)
{
    // The floor ends at z = -30; the enemy stands 2 ahead of the hero, so
    // straight away from it is over the edge.
    Scene scene("Buff_AbilityWarningIndicator", 2.0f, {0.0f, 0.0f, -28.5f});
    ASSERT_TRUE(scene.ready());
    ScenarioTrace trace;
    PlayerDevice::Habits habits;
    habits.mbDodgesWarnings = true;
    PlayerDevice device(trace, habits);
    warn(scene.enemy, "Buff_AbilityWarningIndicator", 2.0f, 4.0f, 0.6f, 0.0f, 0);
    const std::string first = scene.second(device, trace);
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_EQ(std::sscanf(first.c_str(), "  device: dodges to (%f, %f)", &x, &z), 2) << first;
    EXPECT_GT(z, -30.0f) << first;
    EXPECT_GT(std::hypot(x, z - (-26.5f)), 4.5f) << first;
}

// A wall across the hero's way to its enemy (a blocker zone 10 long and 2
// deep, from 2 to 4 ahead of the hero, the enemy 8 ahead behind it): the
// hero walks up to it; a player who watches the floor then walks round its
// end, first to the corner on its own side, and comes within reach of the
// enemy; without the habit the hero stays at the wall.
TEST(PlayerDeviceTest, AWallAcrossTheWayIsWalkedRound)
{
    for (const bool watches : {true, false}) {
        SCOPED_TRACE(watches ? "watching" : "not watching");
        Scene scene("Buff_AbilityWarningIndicator", 8.0f);
        ASSERT_TRUE(scene.ready() && scene.heroWalks());
        // The enemy faces the hero: the wall's middle stands 5 ahead of it.
        auto* zone = componentAs<CBlockerZone>(createComponent(scene.enemy, CBlockerZone::sTypeIndex));
        ASSERT_TRUE(zone && zone->initRectangle(scene.enemy, 4, 1, 10.0f, 2.0f, 0.0f, 5.0f));
        ScenarioTrace trace;
        PlayerDevice::Habits habits;
        habits.mbDodgesWarnings = watches;
        PlayerDevice device(trace, habits);
        float nearest = 8.0f;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            device.frame();
            ActionQueue::flush();
            scene.stage.frame(kDelta);
            const Kiv::Math::Vector3 hero = scene.hero->getPosition();
            const Kiv::Math::Vector3 enemy = scene.enemy->getPosition();
            nearest = std::min(nearest, std::hypot(hero.x - enemy.x, hero.z - enemy.z));
        }
        ASSERT_FALSE(trace.lines().empty());
        EXPECT_EQ(trace.lines().front().rfind("  device: walks to the enemy", 0), 0u) << trace.lines().front();
        std::string rounds;
        for (const std::string& line : trace.lines())
            if (rounds.empty() && line.rfind("  device: walks round the wall", 0) == 0)
                rounds = line;
        if (watches) {
            float x = 0.0f;
            float z = 0.0f;
            ASSERT_EQ(std::sscanf(rounds.c_str(), "  device: walks round the wall by (%f, %f)", &x, &z), 2) << rounds;
            EXPECT_NEAR(std::fabs(x), 6.5f, 0.51f) << rounds;
            EXPECT_NEAR(z, 0.5f, 0.51f) << rounds;
            EXPECT_LT(nearest, 2.5f) << "never within reach of the enemy";
        } else {
            EXPECT_EQ(rounds, "");
            EXPECT_GT(nearest, 5.0f) << "through the wall";
        }
    }
}

// A lasting beam across the way (a fixed bearer's, never seen turning, which
// blows pass through): the hero stands at the edge of the beam's near end,
// its enemy beyond the beam, so each step toward the enemy takes the hero
// into the beam and each dodge out again. After three such dodges within
// two seconds the player crosses the beam and goes on to strike its enemy;
// without that it would dodge back and forth for good.
TEST(PlayerDeviceTest, ALastingBeamAcrossTheWayIsCrossed)
{
    // The bearer 3 ahead of the origin, facing back: its beam burns from 2.6
    // to 8.0 ahead of it (z 0.4 to -5.0), and the line's margin is 1.0.
    Scene scene({"Buff_BeamStandard", "Buff_Intangibility"}, 3.0f, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(scene.ready() && scene.heroWalks());
    CActor* bearer = scene.enemy;
    CActor* target = scene.stage.enemy(kNonElite);
    ASSERT_NE(target, nullptr);
    Stage::place(scene.hero, {1.6f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f});
    Stage::place(target, {-6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    warn(bearer, "Buff_Intangibility", 7200.0f, 0.0f, 0.0f, 0.0f, 0);
    warn(bearer, "Buff_BeamStandard", 7200.0f, 0.0f, 5.4f, 0.0f, 13);
    ScenarioTrace trace;
    PlayerDevice::Habits habits;
    habits.mbDodgesWarnings = true;
    PlayerDevice device(trace, habits);
    for (int seconds = 0; seconds < 6; ++seconds)
        scene.second(device, trace);
    bool crossed = false;
    for (const std::string& line : trace.lines())
        crossed = crossed || line.rfind("  device: crosses the lasting beam of", 0) == 0;
    EXPECT_TRUE(crossed);
    const Kiv::Math::Vector3 hero = scene.hero->getPosition();
    EXPECT_LT(std::hypot(hero.x - target->getPosition().x, hero.z - target->getPosition().z), 2.5f)
        << hero.x << " " << hero.z;
}

} // namespace
