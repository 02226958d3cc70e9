// Ping, pet, accessory and music actions; apply and replicate that do
// nothing here have not been filled yet.
#include "Common/Actions/PingPetActions.h"

namespace Kiv::Solvane {

ActionGamePing::ActionGamePing(ActorRef actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3& position,
                               uint8_t extra, float lifetime)
    : mActor(actor), mKind(kind), mTeam(team), mPosition(position), mExtra(extra),
      mLifetime(lifetime > 0.0f ? lifetime : defaultLifetime(kind))
{
}

float ActionGamePing::defaultLifetime(uint8_t kind)
{
    static constexpr float kLifetimes[] = {2.5f, 8.0f, 2.5f, 2.5f};
    return kind >= 1 && kind <= 4 ? kLifetimes[kind - 1] : 0.0f;
}

void ActionGamePing::apply() {}
void ActionGamePing::replicate() {}

void ActionRequestPing::apply() {}
void ActionRequestPing::replicate() {}

void ActionHeroAccessoryCreate::apply() {}
void ActionHeroAccessoryCreate::replicate() {}

void ActionControlMusic::apply() {}
void ActionControlMusic::replicate() {}

} // namespace Kiv::Solvane
