/*
 * Reads and changes the player-info component held as a child of an actor. Info fields are split
 * between a float array and a small table of keyed integers, and statistics between a run set and
 * a lifetime set. The field and statistic functions work directly on the component they are given,
 * while the two execute functions build an action for the actor and run it.
 */
#include "Common/Helpers/PlayerInfoOps.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

// The event key is declared in two places. A mismatch stops the build, since listeners under one
// key would miss events published under the other.
static_assert(PlayerInfo::kOnPlayerStatAdded == ActionIncPlayerStatField::kOnPlayerStatAdded);

namespace PlayerInfo {

int32_t stationLevel(Kiv::Gameplay::CActor* hero)
{
    const CPlayerInfo* info = hero ? Kiv::Gameplay::findChild<CPlayerInfo>(hero) : nullptr;
    // The level passes through a float, which holds whole numbers exactly up to 16777216.
    return info ? static_cast<int32_t>(infoField(*info, 3, kStationLevelKey)) : 0;
}

CPlayerInfo* getOrCreate(Kiv::Gameplay::CActor* actor)
{
    if (!actor)
        return nullptr;
    Kiv::Gameplay::Component* found = Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex);
    if (auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(found))
        return info;
    // Only a newly created component is attached; an existing one has already been returned above,
    // so repeated calls add no second one.
    auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
    if (info)
        attach(*info);
    return info;
}

void setName(CPlayerInfo& info, const Kiv::Base::WString& name)
{
    info.mFullName = name;
    int32_t hash = -1;
    // For Ann#12 the mark is at index 3 and the display name is Ann; a name that starts with the
    // mark displays as empty text.
    if (name.findChar(0, Kiv::Base::WUnit('#'), hash) && hash >= 0)
        info.mDisplayName = name.substring(0, static_cast<uint32_t>(hash));
    else
        info.mDisplayName = name;
}

void setInfo(CPlayerInfo& info, const Kiv::Base::WString& name, const char* peerId, const char* secondId,
             uint64_t disconnectTime, int32_t platformFamily, const char* platformUserId, float joinOffset)
{
    info.mPlatformFamily = static_cast<uint32_t>(platformFamily);
    info.mPlatformUserId = platformUserId ? platformUserId : "";
    setName(info, name);
    info.mPeerId = peerId ? peerId : "";
    info.mSecondId = secondId ? secondId : "";
    info.mDisconnectTime = disconnectTime;
    // With the clock at 100 and an offset of 30, the join time becomes 70.
    info.mJoinTime = realTime() - joinOffset;
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    if (session && session->getMatchState() == Kiv::Gameplay::CGameSession::kMatchStatePost)
        info.mMatchEndTime = joinOffset;
}

uint32_t platformFamily(const CPlayerInfo& info) { return info.mPlatformFamily; }

void setInfoField(CPlayerInfo& info, uint32_t field, uint32_t key, float value)
{
    if (field < CPlayerInfo::kFloatFieldCount) {
        info.mInfoFields[field] = value;
        return;
    }
    if (field != CPlayerInfo::kKeyedField)
        return;
    // The first entry holding the key or free, in entry order.
    for (PlayerInfoKeyedField& entry : info.mKeyedInfo) {
        // When other keys hold every entry, the loop ends without a match and the value is
        // dropped.
        if (entry.mKey == key || entry.mKey == 0) {
            entry.mKey = key;
            entry.mValue = clampedInt(value);
            return;
        }
    }
}

void addToInfoField(CPlayerInfo& info, uint32_t field, uint32_t key, float delta)
{
    if (field < CPlayerInfo::kFloatFieldCount) {
        info.mInfoFields[field] += delta;
        return;
    }
    if (field != CPlayerInfo::kKeyedField)
        return;
    // The whole table is searched for the key before a free entry is taken, so a free entry ahead
    // of the key's own cannot lead to a duplicate.
    for (PlayerInfoKeyedField& entry : info.mKeyedInfo) {
        if (entry.mKey == key) {
            // The sum is cut to an integer on each call: 2 plus 1.5 is stored as 3, and 2 plus 0.5
            // stays 2.
            entry.mValue = clampedInt(static_cast<float>(entry.mValue) + delta);
            return;
        }
    }
    for (PlayerInfoKeyedField& entry : info.mKeyedInfo) {
        if (entry.mKey == 0) {
            entry.mKey = key;
            entry.mValue = clampedInt(delta);
            return;
        }
    }
}

float infoField(const CPlayerInfo& info, uint32_t field, uint32_t key)
{
    if (field < CPlayerInfo::kFloatFieldCount)
        return info.mInfoFields[field];
    if (field != CPlayerInfo::kKeyedField)
        return 0.0f;
    for (const PlayerInfoKeyedField& entry : info.mKeyedInfo)
        if (entry.mKey == key)
            return static_cast<float>(entry.mValue);
    return 0.0f;
}

void setStatField(CPlayerInfo& info, uint32_t stat, uint32_t set, uint32_t key, float value)
{
    // Set 2 writes both, as an increment of mode 2 adds to both.
    if (set == 0 || set == 2)
        info.mRunStats.setValue(stat, key, value);
    if (set == 1 || set == 2)
        info.mLifetimeStats.setValue(stat, key, value);
}

void addToStat(CPlayerInfo& info, uint32_t stat, uint32_t mode, uint32_t key, float delta)
{
    // An invalid attribute skips both sets but still reaches the publish below.
    if (stat != kInvalidAttribute) {
        if (mode == 0 || mode == 2)
            info.mRunStats.addValue(stat, delta, key);
        if (mode == 1 || mode == 2)
            info.mLifetimeStats.addValue(stat, delta, key);
    }
    Kiv::Base::gGameEventBus.publish(kOnPlayerStatAdded, stat, mode, key, static_cast<double>(delta));
}

void executeAddStat(Kiv::Gameplay::CActor* actor, uint32_t stat, uint32_t mode, uint32_t key, float delta)
{
    ActionIncPlayerStatField action(actor, stat, static_cast<uint8_t>(mode), key, delta);
    action.execute(false);
}

void executeSetStat(Kiv::Gameplay::CActor* actor, uint32_t stat, uint32_t set, uint32_t key, float value)
{
    // This action takes the set before the statistic, the reverse of the increment action above.
    ActionSetPlayerStatField action(actor, static_cast<uint8_t>(set), stat, key, value);
    action.execute(false);
}

} // namespace PlayerInfo

} // namespace Kiv::Solvane
