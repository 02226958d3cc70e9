/*
 * Reads one number off a buff of the owning actor and pushes it into the control through a setter
 * shared by all instances. The update handler works the number out afresh on every run and keeps
 * no copy, so once the buff is gone the next run passes 0. Until a setter is installed, the update
 * does nothing.
 */
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Gameplay {

uint32_t CBuffCounterPlaque::sTypeIndex = kNoTypeIndex;

namespace {

CBuffCounterPlaque::CountSetter gCountSetter = nullptr;

} // namespace

uint32_t CBuffCounterPlaque::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CBuffCounterPlaque>(registry, "CBuffCounterPlaque", kDefaultCapacity);
    registry.setHandler(4, &CBuffCounterPlaque::update, false);
    registry.setHandler(1, &CBuffCounterPlaque::onDestroyed, false);
    return index;
}

void CBuffCounterPlaque::setCountSetter(CountSetter setter) { gCountSetter = setter; }

CBuffCounterPlaque::CountSetter CBuffCounterPlaque::countSetter() { return gCountSetter; }

int32_t CBuffCounterPlaque::currentNumber() const
{
    CActor* actor = findActor(const_cast<CBuffCounterPlaque*>(this));
    const CBuffSet* buffs = actor ? findChild<CBuffSet>(actor) : nullptr;
    if (!buffs || !buffs->hasBuff(mBuffId))
        return 0;
    const CBuff* buff = buffs->findByNetId(buffs->getNetId(mBuffId));
    if (!buff)
        return 0;
    // The variable wins over the two counter flags, the first flag wins over the second, and the
    // stack count is what remains when none is set.
    if (mVariableHash != 0) {
        const void* slot = buff->mVariables.find(mVariableHash, false);
        int32_t value = 0;
        // A variable that is not found leaves the value at 0.
        if (slot)
            std::memcpy(&value, slot, sizeof value);
        return value;
    }
    if (mbFirstCounter)
        return buff->getVarA();
    if (mbSecondCounter)
        return buff->getVarB();
    return buff->getStackCount();
}

void CBuffCounterPlaque::update(Component* component)
{
    auto* counter = static_cast<CBuffCounterPlaque*>(component);
    if (gCountSetter)
        gCountSetter(counter->mControl, counter->currentNumber());
}

// The control is a member of this instance and is taken off by its address, so this must run while
// the instance still exists.
void CBuffCounterPlaque::onDestroyed(Component* component)
{
    auto* counter = static_cast<CBuffCounterPlaque*>(component);
    if (CPlaque* plaque = CPlaque::ofOwner(counter))
        plaque->removeAttachment(&counter->mControl);
}

} // namespace Kiv::Gameplay
