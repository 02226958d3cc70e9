// The tree scene as a host whose peers must end where it does: its abilities
// rest ready between steps, and what it changes in a fight reaches the
// peers as the game's packets.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/AiTreeScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Testing::AiTreeScene;

constexpr const char* kThrow = "TS_Shuriken_Attack_Default";
constexpr const char* kMarker = "Buff_Daggers_Vanished";
constexpr const char* kDescribed = "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold";

uint32_t stateOf(CActor* actor, const char* name)
{
    auto* set = findChild<CAbilitySet>(actor);
    CAbility* ability = set ? set->findAbility(Kiv::Base::hashFnv1a(name)) : nullptr;
    return ability ? ability->getStateId() : CAbility::kNoState;
}

std::vector<std::string> packetIds(const Kiv::Testing::RecordingConnection& connection)
{
    std::vector<std::string> ids;
    for (const Kiv::Testing::SentPacket& packet : connection.packets())
        ids.push_back(packet.name);
    return ids;
}

// A played ability and one the switch keeps from being played both rest
// ready once the step is over: a client, which shows the plays the host
// sends and runs no tree, holds them ready too.
TEST(AiTreeSceneTest, AbilitiesRestReadyAfterEachStep)
{
    for (bool mayThrow : {true, false}) {
        SCOPED_TRACE(mayThrow ? "may throw" : "may not throw");
        AiTreeScene scene({kThrow}, 7);
        ASSERT_TRUE(scene.ready());
        scene.hero(5, 0);
        scene.allow(kThrow, mayThrow);
        AiTreeScene::Mob* mob = scene.mob("TS_Shuriken", 0, 0);
        int plays = 0;
        for (int step = 0; step < 20; ++step) {
            for (const AiTreeScene::Record& record : scene.step(0.1f))
                plays += record.mKind == AiTreeScene::Record::kPlay ? 1 : 0;
            EXPECT_EQ(stateOf(mob->mpActor, kThrow), uint32_t(CAbility::kStateReady)) << "after step " << step;
        }
        EXPECT_EQ(plays > 0, mayThrow);
    }
}

// Health set, a marker taken off and a described buff put on each go out
// as the packet of the game's action that changes them.
TEST(AiTreeSceneTest, FightChangesReachThePeers)
{
    struct Case {
        const char* name;
        std::function<void(AiTreeScene&, CActor*)> change;
        std::string packet; // its id
        std::function<bool(AiTreeScene&, CActor*)> changed;
    };
    const Case cases[] = {
        {"health at half",
         [](AiTreeScene& s, CActor* a) { s.setHealth(a, 0.5f); },
         "13",
         [](AiTreeScene&, CActor* a) {
             const auto* attributes = findChild<CAttributeSet>(a);
             const AttributeValue* health = attributes ? attributes->mAttributes.findValue(0) : nullptr;
             return health && health->mCurrent == 50.0f;
         }},
        {"marker taken off",
         [](AiTreeScene& s, CActor* a) { s.take(a, kMarker); },
         "49",
         [](AiTreeScene& s, CActor* a) { return !s.holds(a, kMarker); }},
        {"described buff put on",
         [](AiTreeScene& s, CActor* a) { s.apply(a, kDescribed); },
         "46",
         [](AiTreeScene& s, CActor* a) { return s.holds(a, kDescribed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the game's data, whose descriptors the described buff needs.
        AiTreeScene scene({kThrow}, 7, {{-80.0f, -80.0f, 80.0f, 80.0f}}, 0.5f, {}, true);
        ASSERT_TRUE(scene.ready());
        AiTreeScene::Mob* mob = scene.mob("TS_Shuriken", 0, 0);
        scene.give(mob->mpActor, kMarker);
        Kiv::Testing::RecordingConnection connection;
        c.change(scene, mob->mpActor);
        EXPECT_TRUE(c.changed(scene, mob->mpActor));
        EXPECT_EQ(packetIds(connection), std::vector<std::string>{c.packet});
    }
}

} // namespace
