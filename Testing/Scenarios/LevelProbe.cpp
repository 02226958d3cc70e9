/*
 * Reads and writes single values of the live level and lists its running logics and an actor's
 * active buffs, looking everything up afresh on each call. Without a live level, reads give the
 * fallback and writes do nothing.
 */
#include "Testing/Scenarios/LevelProbe.h"

#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Testing {

int32_t liveLevelInt(uint32_t key, int32_t fallback)
{
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
    const void* value = memory ? memory->find(key, false) : nullptr;
    int32_t out = fallback;
    // The memory hands back an untyped pointer, so the value is copied out by bytes; a missing key
    // leaves the fallback in place.
    if (value)
        std::memcpy(&out, value, sizeof out);
    return out;
}

void setLiveLevelInt(uint32_t key, int32_t value)
{
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
    // Passes true to find where the read passes false; if there is still no slot, the value is
    // dropped silently.
    void* slot = memory ? memory->find(key, true) : nullptr;
    if (slot)
        std::memcpy(slot, &value, sizeof value);
}

std::string liveLevelText(uint32_t key)
{
    const int32_t value = liveLevelInt(key);
    // A stored value equal to kAbsentLevelInt also prints as a dash, since the two can't be told
    // apart here.
    return value == kAbsentLevelInt ? std::string("-") : std::to_string(value);
}

std::vector<uint32_t> liveLevelLogicTags()
{
    // The upper limit on the logics one call can list, and so on what liveLevelLogicsOf can count.
    constexpr uint32_t kMost = 256;
    std::vector<Kiv::Gameplay::Component*> all(kMost);
    const uint32_t count =
        Kiv::Gameplay::enumerateComponents(all.data(), kMost, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
    std::vector<uint32_t> tags;
    for (uint32_t i = 0; i < count; ++i)
        tags.push_back(Kiv::Gameplay::getSlotTag(all[i]));
    return tags;
}

uint32_t liveLevelLogicsOf(uint32_t definition)
{
    uint32_t count = 0;
    for (const uint32_t tag : liveLevelLogicTags())
        count += tag == definition ? 1 : 0;
    return count;
}

// Each name is preceded by a space, so two buffs A and B give " A B" and none gives an empty
// string. Names keep the set's list order, and repeats stay.
std::string activeBuffNames(const Kiv::Gameplay::CActor* actor)
{
    std::string text;
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    for (const Kiv::Gameplay::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (buff->isActive())
            text += std::string(" ") + buff->getName();
    return text;
}

} // namespace Kiv::Testing
