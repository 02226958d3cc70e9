#pragma once
// The authority's controller of a locally controlled player: a child of the
// player's actor that funnels the player's moves and ability requests into
// actions. Ability requests wait in the player's request queue (at most
// one, for up to 0.3 s); each phase-5 pass retries them.
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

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

    // Hands a forwarded play to the queue: the target type is the queue's
    // mode, the position flag goes with the play, the extra flag makes the
    // request immediate.
    void onPlayAbilityRequest(uint32_t abilityId, Kiv::Gameplay::CActor* target, const Kiv::Math::Vector3& position,
                              int32_t targetType, int32_t positionFlag, int32_t extraFlag);
    // Retries the queued requests.
    void process();
    // Drops the queued request of the ability the actor's set finds by the
    // id.
    void removeRequest(uint32_t abilityId);
    void onMoveTo(const Kiv::Math::Vector3& destination, int32_t sequence);
    void onStopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, int32_t sequence);

    // The owning actor, bound on first use (null when there is none).
    Kiv::Gameplay::CActor* controlledActor();

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);
    static void update(Kiv::Gameplay::Component* component);

    // Its actor is the controlled actor (bound on first use).
    AbilityRequestQueue mQueue;

private:
    uint8_t mbBound = 0;
};

// Registers the phase-5 pass and the message handlers on the type being
// registered.
void registerAuthoritativePlayerController(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
