/*
 * Builds a ranking in three steps: it collects the player-info components from their pool, drops
 * those whose avatar fails the filters, and sorts the rest by the requested value. The result
 * holds plain pointers to the components, so it is valid only while they live.
 */
#include "Common/Helpers/PlayerRanking.h"

#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>

namespace Kiv::Solvane::PlayerRanking {

using namespace Kiv::Gameplay;

namespace {

constexpr uint64_t kDeadFlag = 0x800;

float valueOf(const CPlayerInfo& info, uint32_t field, uint32_t key)
{
    if (field < CPlayerInfo::kFloatFieldCount)
        return info.mInfoFields[field];
    if (field == kKeyedField) {
        const int32_t* value = info.keyedField(key);
        return value ? static_cast<float>(*value) : 0.0f;
    }
    return 0.0f;
}

} // namespace

std::vector<RankedPlayer> rankByInfoField(uint32_t field, uint32_t key, bool skipDead, uint8_t team, bool ascending)
{
    std::vector<RankedPlayer> ranked;
    const ComponentType* type =
        CPlayerInfo::sTypeIndex == kNoTypeIndex ? nullptr : getComponentType(CPlayerInfo::sTypeIndex);
    if (!type)
        return ranked;
    // Sized for a full pool first, then shrunk to the number actually found.
    std::vector<Component*> found(type->capacity());
    found.resize(enumerateComponents(found.data(), static_cast<uint32_t>(found.size()), CPlayerInfo::sTypeIndex,
                                     false));
    for (Component* component : found) {
        auto* info = componentAs<CPlayerInfo>(component);
        if (!info)
            continue;
        CActor* avatar = findActor(info);
        // A player without an avatar passes this filter but fails any specific team filter below.
        if (skipDead && avatar && (getWorldFlags(avatar) & kDeadFlag))
            continue;
        if (team != kAnyTeam && (!avatar || (avatar->getTeam() & 0xff) != team))
            continue;
        ranked.push_back({valueOf(*info, field, key), info});
    }
    // The stable sort keeps pool order among equal values: 3, 5, 3 descending gives 5, 3, 3 with
    // the earlier 3 first.
    std::stable_sort(ranked.begin(), ranked.end(), [ascending](const RankedPlayer& a, const RankedPlayer& b) {
        return ascending ? a.mValue < b.mValue : a.mValue > b.mValue;
    });
    return ranked;
}

} // namespace Kiv::Solvane::PlayerRanking
