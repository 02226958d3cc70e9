#pragma once
// The authority's controller of a locally controlled player: a child of the
// player's actor that funnels the player's moves and ability requests into
// actions. Ability requests wait in a short queue; each phase-5 pass tries
// to play them (unforced, so the ability set's own checks decide) and
// drops those that played or waited longer than the tuning value.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// One queued ability request.
struct AbilityRequest {
    uint32_t mAbilityId;
    int32_t mTargetType;
    uint64_t mTargetGuid;
    Kiv::Math::Vector3 mPosition;
    float mAge; // seconds spent waiting
    uint64_t mSourceGuid;
    uint8_t mbPositionFlag;
    uint8_t mbImmediate;
    uint8_t mPad[2];
    uint32_t mAttempts;
    uint32_t mReserved;
};
static_assert(sizeof(AbilityRequest) == 56);

class CAuthoritativePlayerController : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // (const Vector3* destination, i32 sequence)
    static constexpr uint32_t kMsgMoveTo = 0x2a57055e;
    // (const Vector3* position, const Vector3* facing, i32 sequence)
    static constexpr uint32_t kMsgStopAt = 0x2af3056d;
    // (u32 ability id): drops that ability's queued request.
    static constexpr uint32_t kMsgCancelRequest = 0x6c1f08db;

    ~CAuthoritativePlayerController() override;

    // Queues the request by the rules above: ignored without a controlled
    // actor, while it is dead or when its ability set lacks the ability;
    // played at once when immediate; otherwise it replaces the queued
    // request of the same ability, or is appended after the queue has been
    // processed and trimmed below its maximum.
    void enqueue(const AbilityRequest& request);
    // Tries every queued request; played ones and those older than the
    // tuning value go. A dead actor empties the queue.
    void process(float delta);
    // Drops the queued request of the ability the actor's set finds by the
    // id.
    void removeRequest(uint32_t abilityId);
    void onMoveTo(const Kiv::Math::Vector3& destination, int32_t sequence);
    void onStopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, int32_t sequence);

    // The owning actor, bound on first use (null when there is none).
    Kiv::Gameplay::CActor* controlledActor();

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);
    static void update(Kiv::Gameplay::Component* component);

    uint32_t mRequestCount = 0;
    uint32_t mRequestCapacity = 0;
    AbilityRequest* mpRequests = nullptr;
    Kiv::Gameplay::CActor* mpControlledActor = nullptr;
    uint32_t mMaxRequests = 1;
    float mRequestTuning = 0.3f;

private:
    // Plays the request unforced; whether it started.
    bool play(const AbilityRequest& request);
    void removeAt(uint32_t index);
    void clear();
    uint8_t mbBound = 0;
};

// Registers the phase-5 pass and the message handlers on the type being
// registered.
void registerAuthoritativePlayerController(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
