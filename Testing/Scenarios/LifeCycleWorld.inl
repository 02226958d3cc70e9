#pragma once
// Out-of-line part of LifeCycleWorld.h.
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"

namespace Kiv::Solvane::Testing {

inline Kiv::Gameplay::CBuff* LifeCycleWorld::apply(Kiv::Gameplay::CActor* actor, const char* buff, float duration,
                                                   float float1, int32_t int1)
{
    using namespace Kiv::Gameplay;
    ActionApplyBuff action(ActorReference{actor}, ActorReference{actor}, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0,
                           duration, 1, float1, 0.0f, 0.0f, int1, 0);
    action.execute(false);
    return buffOf(actor, buff);
}

} // namespace Kiv::Solvane::Testing
