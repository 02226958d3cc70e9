// Worlds started one after another in one process, each through the role
// start-up: what the first world leaves must not reach the second (its
// clock, its observer groups).
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CVisibility;

// A world through the game's start-up, with one actor definition that the
// host's archetypes give a visibility component.
class SeenWorld {
public:
    SeenWorld() : mWorld(&Testing::setTestCapacities, GameRole::kHost)
    {
        Testing::ActorFixture actor;
        actor.name = "Watcher";
        Kiv::Testing::DesignImage image;
        Testing::writeActor(image, actor);
        mbReady = mWorld.ready() && image.load();
    }
    bool ready() const { return mbReady; }

    // A host actor's observer group (-1 when it got none), or nullopt when
    // no actor with a visibility component was made.
    std::optional<int32_t> spawnWatcher()
    {
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        if (!registry)
            return std::nullopt;
        const Kiv::Gameplay::ActorSpawnParams params{{1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f},
                                                     Kiv::Base::hashFnv1a("Watcher")};
        auto* actor = Kiv::Gameplay::componentAs<CActor>(registry->spawn(Archetype::kServerHero, &params, nullptr));
        CVisibility* visibility = actor ? Kiv::Gameplay::findChild<CVisibility>(actor) : nullptr;
        if (!visibility)
            return std::nullopt;
        return visibility->mGroupIndex;
    }

private:
    Testing::SolvaneWorld mWorld;
    bool mbReady = false;
};

TEST(WorldRestart, EachWorldsClockStartsAtZero)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Testing::SolvaneWorld world;
        ASSERT_TRUE(world.ready());
        EXPECT_EQ(Kiv::Gameplay::getWorldTime(), 0.0f);
        EXPECT_EQ(Kiv::Gameplay::getRawWorldTime(), 0.0f);
        EXPECT_EQ(Kiv::Gameplay::getFrameNumber(), 0u);
        for (uint64_t frame = 1; frame <= 90; ++frame)
            Kiv::Gameplay::beginWorldFrame(33, 33, frame, 1.0f / 30.0f, 1.0f / 30.0f);
        EXPECT_NEAR(Kiv::Gameplay::getWorldTime(), 3.0f, 1e-4f);
    }
}

TEST(WorldRestart, ObserverGroupsComeBackWhenTheWorldEnds)
{
    // Each world takes more than half of the groups and leaves its actors
    // to the world's end: the second world still gets a group for each.
    constexpr int kActors = CVisibility::kGroupCount / 2 + 8;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SeenWorld world;
        ASSERT_TRUE(world.ready());
        for (int i = 0; i < kActors; ++i) {
            const std::optional<int32_t> group = world.spawnWatcher();
            ASSERT_TRUE(group.has_value()) << i;
            ASSERT_GE(*group, 0) << i;
        }
    }
}

} // namespace
} // namespace Kiv::Solvane
