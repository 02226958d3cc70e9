#pragma once
// The world of the buff tests: a hero and a foe from the standard archetype
// with their attribute sets, the test buffs' definitions and descriptors, a
// recorder on every buff, and the packets sent.
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace BuffWorld {

// The test buffs (names and descriptors):
//   "Test_Plain"     mode 0, 5 stacks, removed at zero
//   "Test_Keep"      mode 0, 5 stacks, kept at zero
//   "Test_Mine"      mode 1, 5 stacks
//   "Test_Each"      mode 2, 5 stacks
//   "Test_Decay"     decay, 3 stacks, removed at zero
//   "Test_Grow"      grow, 3 stacks
//   "Test_Drop"      drop all, 5 stacks
//   "Test_Expiry"    server expiry, 1 stack
//   "Test_Persist"   persistent, 1 stack
//   "Test_Timed"     mode 0, 5 stacks, default duration 7 s
extern const char* const kPlain;
extern const char* const kKeep;
extern const char* const kMine;
extern const char* const kEach;
extern const char* const kDecay;
extern const char* const kGrow;
extern const char* const kDrop;
extern const char* const kExpiry;
extern const char* const kPersist;
extern const char* const kTimed;

uint32_t tagOf(const char* name);

class BuffWorldTest : public ::testing::Test {
protected:
    BuffWorldTest();
    ~BuffWorldTest() override;
    void SetUp() override;

    // Applies through the buff set as the apply action does.
    Kiv::Gameplay::CBuff* apply(Kiv::Gameplay::CActor* target, const char* name, int32_t stacks = 1,
                                float duration = -1.0f, Kiv::Gameplay::CActor* instigator = nullptr,
                                bool* created = nullptr);
    Kiv::Gameplay::CBuffSet* buffsOf(Kiv::Gameplay::CActor* actor);
    // One world frame of the given delta (phases 2 to 6).
    void frame(float delta);
    static void becomeHost();
    static void becomeClient();

    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
    bool mbDescribed = false;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CActor* mpFoe = nullptr;
};

} // namespace BuffWorld
