#include "Common/Components/CAuthoritativePlayerController.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Solvane {

uint32_t CAuthoritativePlayerController::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CAuthoritativePlayerController::onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...)
{
    using namespace Kiv::Gameplay;
    if (hash != ActionPlayAbility::kMsgPlayAbilityRequest)
        return;
    va_list args;
    va_start(args, hash);
    const uint32_t abilityId = va_arg(args, uint32_t);
    CActor* target = va_arg(args, CActor*);
    const auto* position = va_arg(args, const Kiv::Math::Vector3*);
    const int32_t targetType = va_arg(args, int32_t);
    const auto* sourceGuid = va_arg(args, const uint64_t*);
    const int32_t positionFlag = va_arg(args, int32_t);
    const int32_t extraFlag = va_arg(args, int32_t);
    va_end(args);

    auto* self = static_cast<CAuthoritativePlayerController*>(component);
    CActor* caster = componentAs<CActor>(component->parent());
    if (!caster)
        return;
    ++self->mRequests;
    const ActorReference targetReference = target ? ActorReference(target) : ActorReference::fromGuid(0);
    ActionPlayAbility play(ActorReference(caster), targetReference, position ? *position : Kiv::Math::Vector3::kZero,
                           static_cast<int32_t>(abilityId), static_cast<int8_t>(targetType));
    play.mbForce = 0;
    play.mbPositionFlag = static_cast<uint8_t>(positionFlag);
    play.mExtraFlag = static_cast<uint8_t>(extraFlag);
    if (sourceGuid)
        play.mSourceActorGuid = *sourceGuid;
    play.execute(false);
    if (play.mbPlayed)
        ++self->mPlayed;
}

} // namespace Kiv::Solvane
