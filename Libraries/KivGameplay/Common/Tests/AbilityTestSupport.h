#pragma once
// A small world for the ability, charge and play-ability tests: one actor
// built from a definition with the given abilities, a probe child that
// records every ability and charge message, builders for a few timelines,
// frames on demand and a packet sink.
#include "KivBase/Components/Component.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class CAbilityCharge;
class CAbilitySet;
class CActor;
class ComponentRegistry;
}

namespace Kiv::Testing {

// Timelines the builders make, by ability name: "AbilityTests_Wait" waits
// 0.5 s, "AbilityTests_Instant" is over in its first step, any other name
// has an empty timeline (it runs until cancelled).
constexpr const char* kWaitAbility = "AbilityTests_Wait";
constexpr const char* kInstantAbility = "AbilityTests_Instant";

struct RecordedMessage {
    uint32_t hash;
    Kiv::Gameplay::Component* receiver;
    void* argument;
};

class CAbilityProbe : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

// An ability entry with a charge.
TestAbility abilityWithCharge(const std::string& name, float maxCharges, const std::string& chargeName = {});

class AbilityWorld {
public:
    // Registration: the gameplay components and the probe; `chargeCapacity`
    // (when not 0) caps the CAbilityCharge pool.
    explicit AbilityWorld(const std::vector<TestAbility>& abilities, uint32_t chargeCapacity = 0);
    ~AbilityWorld();
    AbilityWorld(const AbilityWorld&) = delete;
    AbilityWorld& operator=(const AbilityWorld&) = delete;

    bool ready() const { return mpActor && mpSet; }
    Kiv::Gameplay::CAbility* ability(const std::string& name) const;
    // A world frame of the delta: phases 2 to 6.
    void frame(float delta);
    // Hashes of the recorded messages, in order; cleared by clearMessages.
    std::vector<uint32_t> hashes() const;
    const std::vector<RecordedMessage>& messages() const;
    void clearMessages();
    static void becomeHost();

    ActorScene mScene;
    RecordingPacketSink mSink;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    Kiv::Gameplay::CAbilitySet* mpSet = nullptr;
};

} // namespace Kiv::Testing
