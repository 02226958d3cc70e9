#pragma once
// The world of the behaviour tests: a host with a hero (abilities Bolt, key
// Primary, three charges, and Nova, key Secondary) and foes of another team,
// the test buffs' descriptors and definitions, an open scratch arena for the
// blocks the tests build, and the packets sent.
//
// Test buffs: "Behavior_Mark" (mode 0, 5 stacks), "Behavior_Each" (mode 2,
// one instance per application, 5 stacks) and "Buff_Marker_DoNotTarget".
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class CAbilitySet;
class CActor;
class CBuff;
class CBuffSet;
class CShot;
}

namespace BehaviorWorld {

extern const char* const kMark;
extern const char* const kEach;
extern const char* const kDoNotTarget;

uint32_t hashOf(const char* name);

class BehaviorWorldTest : public ::testing::Test {
protected:
    BehaviorWorldTest();
    ~BehaviorWorldTest() override;
    void SetUp() override;

    // A standard actor of the foe definition with the team, at the point.
    Kiv::Gameplay::CActor* spawnFoe(uint8_t team, const Kiv::Math::Vector3& at);
    // Applies through the buff set, as the apply action does.
    Kiv::Gameplay::CBuff* give(Kiv::Gameplay::CActor* target, const char* name, int32_t stacks = 1,
                               Kiv::Gameplay::CActor* instigator = nullptr);
    Kiv::Gameplay::CBuffSet* buffsOf(Kiv::Gameplay::CActor* actor) const;
    // The stacks of the first active buff of the name; 0 without one.
    uint32_t stacksOf(Kiv::Gameplay::CActor* actor, const char* name) const;
    // How many active buffs of the name the actor carries.
    uint32_t countOf(Kiv::Gameplay::CActor* actor, const char* name) const;
    // A shot carried by a fresh actor, owned by `owner` and launched from
    // `launcher`.
    Kiv::Gameplay::CShot* makeShot(Kiv::Gameplay::CActor* owner, Kiv::Gameplay::CActor* launcher);
    // The names of the packets sent since the last call.
    std::vector<std::string> takePackets();
    // A networked peer that is not the host, or the host again.
    static void becomeNetworkedClient();
    static void becomeHost();

    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8192};
    Kiv::Gameplay::ScratchArena mScope{};
    bool mbDescribed = false;
    size_t mSeen = 0;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CAbilitySet* mpSet = nullptr;
    Kiv::Gameplay::CAbility* mpBolt = nullptr;
    Kiv::Gameplay::CAbility* mpNova = nullptr;
    Kiv::Gameplay::CActor* mpFoe = nullptr;
};

} // namespace BehaviorWorld
