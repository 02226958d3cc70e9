#pragma once
// The game's companion of an actor's responder: it turns the actor's
// component messages (a gained power's category, a heal, scripted values,
// a death, a hit dealt, damage taken) into response concepts of the actor,
// setting the event facts that describe the moment, and it supplies the
// game's world facts (heroes, mode, current room, weather, the host
// player's profile and the progression flags) to every query it fires.
// Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Components/CResponder.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CResponseManager;
class ComponentRegistry;
struct DamageRecord;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace WorldFacts {
class Sink;
}

// Component message: a buff category (u32) reached the bearer's components.
constexpr uint32_t kMsgBuffCategory = 0x5b6d0813;
// The response concept a gained power's buff script raises.
constexpr uint32_t kPowerUpGainedConcept = 0x60ebb057;

class CSolvaneResponderDelegate : public Kiv::Gameplay::Component, public Kiv::Gameplay::ResponderDelegate {
public:
    static uint32_t sTypeIndex;

    // Messages handled, with their payloads.
    static constexpr uint32_t kMsgValueA = 0x65110885; // a component
    static constexpr uint32_t kMsgHealed = 0x2927051b; // (not read)
    static constexpr uint32_t kMsgValueB = 0x3c1a066d; // u32
    static constexpr uint32_t kMsgDied = 0x236c04bd; // killer CActor* or null, u32 ability id
    static constexpr uint32_t kMsgHitDealt = 0x22450493; // DamageRecord*
    static constexpr uint32_t kMsgDamaged = 0x353805e0; // DamageRecord*

    // The fact the responder's criteria get: the actor's health.
    static constexpr uint32_t kHealthFact = 0x6b98ed8f;

    // Becomes the responder's delegate (a sibling: they go together).
    void attachTo(Kiv::Gameplay::CResponder& responder);
    // The first CResponder of the delegate's actor, or null.
    Kiv::Gameplay::CResponder* responder() const;
    Kiv::Gameplay::CActor* actor() const;

    // Adds the actor's health (kHealthFact, without replacing) to the
    // query; the extra value is 0.
    uint64_t addCriteria(Kiv::Gameplay::CResponder& responder, Kiv::Gameplay::ResponseFactSet& criteria,
                         const Kiv::Gameplay::ResponseCompletion& completion) override;

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);
    void onBuffCategory(uint32_t category);

    // The last category heard.
    uint32_t mBuffCategory = 0;
    uint8_t mbHasBuffCategory = 0;
};

// Registers the class with its message handlers.
void registerResponderDelegate(Kiv::Gameplay::ComponentRegistry& registry);

namespace ResponderDelegate {

// The concepts the delegate fires.
constexpr uint32_t kConceptBuffCategory = 0xd81a1058;
constexpr uint32_t kConceptValueA = 0x356a9078;
constexpr uint32_t kConceptHealed = 0xe23151e3;
constexpr uint32_t kConceptValueB = 0x47a2ef2f;
constexpr uint32_t kConceptDied = 0xada4f2b2;
constexpr uint32_t kConceptHitDealt = 0x4bfd1123;
constexpr uint32_t kConceptDamaged = 0x8b34f538;

// The responder's criteria: the delegate actor's health.
void addFacts(CSolvaneResponderDelegate& delegate, Kiv::Gameplay::ResponseFactSet& criteria);
// Each tag of the actor's definition as a true event fact.
void addTagFacts(Kiv::Gameplay::CResponseManager& manager, Kiv::Gameplay::CActor* actor);
void onDied(CSolvaneResponderDelegate& delegate, Kiv::Gameplay::CActor* killer, uint32_t abilityId);
// A stale actor handle of the record is cleared on the way.
void onAbilityHit(CSolvaneResponderDelegate& delegate, Kiv::Gameplay::DamageRecord& hit);
void onDamaged(CSolvaneResponderDelegate& delegate, Kiv::Gameplay::DamageRecord& damage);
// Event facts go to the responder's manager, or, while a sink is set, to
// the sink (null puts the manager back).
void setEventFactSink(WorldFacts::Sink* sink);
// The game's world facts, written into the manager's world store.
void addWorldFacts(Kiv::Gameplay::CResponseManager& manager);
// Fires the concept through the delegate's responder with addWorldFacts;
// false without a responder or when nothing was chosen.
bool fireConcept(CSolvaneResponderDelegate& delegate, uint32_t conceptId);

} // namespace ResponderDelegate

namespace ResponseFacts {
// The game's response-facts callback of response triggers: the world facts
// of the current game state (ResponderDelegate::addWorldFacts).
void collect(void* user, Kiv::Gameplay::CResponseManager& manager, uint64_t extra);
} // namespace ResponseFacts

} // namespace Kiv::Solvane
