#pragma once
// The world of the combat and actor-action tests: three actors (Knight,
// Imp, Wisp) with the combat attributes, a game session with its level, a
// recording packet sink, and a probe component that records the messages
// the actions send, per receiving component.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/CombatSetup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay::CombatTests {

struct ProbeRecord {
    Component* mpReceiver;
    uint32_t mHash;
};

// Records every message registered for it (see kProbedMessages).
class CMessageProbe : public Component {
public:
    static uint32_t sTypeIndex;
};

std::vector<ProbeRecord>& probeLog();
void registerCombatTestScene(ComponentRegistry& registry);

// The messages a receiver got, in order.
std::vector<uint32_t> messagesOf(const Component* receiver);

inline DamageRecord hitRecord(CActor* source, CActor* victim, float amount, uint32_t kind = 0,
                              Kiv::Math::Vector3 direction = {1.0f, 0.0f, 0.0f})
{
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(victim);
    record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
    record.mResult[0] = record.mResult[1] = amount;
    record.mFlags = kind;
    record.mHitPosition[0] = direction.x;
    record.mHitPosition[1] = direction.y;
    record.mHitPosition[2] = direction.z;
    record.mSourceGuid = source ? getWorldId(source) : 0;
    return record;
}

// While alive: the default attribute schema holds the combat attributes
// (health and maximum health 100 in 0..1000, regeneration 0 in 0..100,
// barrier 0 and its maximum 1000 in 0..1000, the regeneration cap 1 in 0..1),
// each with the formula aggregator, in the layout "Combatant". The engine
// holds no schema of its own, so its combat tests make this one.
class CombatSchema {
public:
    CombatSchema();
    ~CombatSchema();
    CombatSchema(const CombatSchema&) = delete;
    CombatSchema& operator=(const CombatSchema&) = delete;
};

// Inits the actor's CAttributeSet from "Combatant" (adding one when it has
// none), then adds a CCombatable and links it; null when a pool is full.
CCombatable* equipCombatant(CActor* actor);

class CombatWorldTest : public ::testing::Test {
protected:
    CombatWorldTest();
    ~CombatWorldTest() override;

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_TRUE(mpKnight && mpImp && mpWisp && mpSession && mpLevel);
        ASSERT_TRUE(mpCombat);
    }

    // One world frame of the delta (phases 2 to 6).
    void frame(float delta = 0.25f)
    {
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }
    // A hit delivered as the damage pipeline's last stage does.
    void hit(CActor* source, CActor* victim, float amount, uint32_t kind = 0,
             Kiv::Math::Vector3 direction = {1.0f, 0.0f, 0.0f});
    void heal(CActor* source, CActor* victim, float amount);
    float attribute(CActor* actor, uint32_t index) const;
    void setAttribute(CActor* actor, uint32_t index, float value);
    // A probe under the actor (and, with nested, one below that).
    Component* addProbe(Component* parent);

    CombatSchema mSchema;
    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpKnight = nullptr;
    CActor* mpImp = nullptr;
    CActor* mpWisp = nullptr;
    CCombatable* mpCombat = nullptr; // the imp's
    CGameSession* mpSession = nullptr;
    CLevel* mpLevel = nullptr;
};

} // namespace Kiv::Gameplay::CombatTests
