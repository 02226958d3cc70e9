#pragma once
// The replicated change of one script variable of an actor: the table of its
// first CScriptMemory child, added when it has none. One class per value
// type; they differ only in the operand and the packet.
//
// apply changes the table with ScriptVariables::applyToTable; when the table
// changed it delivers kMsgActorScriptVarChanged (uint32_t key) to the
// actor's direct children, then publishes kEventOnModifyActorScriptVar
// (CActor* actor, BehaviorMemory* table, uint32_t key) on the game bus.
// replicate sends the type's packet when the table changed, to every peer
// but the one the change came from. No actor, or no room for the memory
// child: nothing changes.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kMsgActorScriptVarChanged = 0x6e4708dd;
// "gameEvent_onModifyActorScriptVar".
constexpr uint32_t kEventOnModifyActorScriptVar = 0x4d949d82;
static_assert(kEventOnModifyActorScriptVar == Kiv::Base::hashFnv1a("gameEvent_onModifyActorScriptVar"));

template <class T>
class ActionModifyActorScript : public GameplayAction {
public:
    ActionModifyActorScript(ActorReference actor, uint8_t op, uint32_t hash, const T& value)
        : mpActor(actor), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

using ActionModifyActorScriptInt = ActionModifyActorScript<int32_t>;
using ActionModifyActorScriptUint64 = ActionModifyActorScript<uint64_t>;
using ActionModifyActorScriptFloat = ActionModifyActorScript<float>;
using ActionModifyActorScriptHashedString = ActionModifyActorScript<HashedString>;
using ActionModifyActorScriptVector2 = ActionModifyActorScript<Kiv::Math::Vector2>;
using ActionModifyActorScriptVector3 = ActionModifyActorScript<Kiv::Math::Vector3>;

extern template class ActionModifyActorScript<int32_t>;
extern template class ActionModifyActorScript<uint64_t>;
extern template class ActionModifyActorScript<float>;
extern template class ActionModifyActorScript<HashedString>;
extern template class ActionModifyActorScript<Kiv::Math::Vector2>;
extern template class ActionModifyActorScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
