/*
 * Keeps a running count for each tag from two component messages about a player's powers.
 * onMessage unpacks the reward record and hands it to onPowerGranted or onPowerReplaced, which
 * walk the reward's tag lists through raise and lower. The lookups collectHeld and count read the
 * same counters and change nothing.
 */
#include "Common/Components/CSolvaneTagManager.h"

#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Solvane {

uint32_t CSolvaneTagManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

constexpr uint32_t kPoolSize = 384;

// Valid tags run from 0 to kTagCount - 1, here 0 to 142; count, raise and lower all test this
// before they index mCounters.
bool isCounted(int32_t tag) { return tag >= 0 && tag < int32_t(CSolvaneTagManager::kTagCount); }

} // namespace

void CSolvaneTagManager::onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...)
{
    // The record pointer is read before the hash is looked at, so this handler fits only messages
    // whose first argument is a pointer.
    va_list arguments;
    va_start(arguments, hash);
    const void* record = va_arg(arguments, const void*);
    va_end(arguments);
    auto* self = Kiv::Gameplay::componentAs<CSolvaneTagManager>(component);
    const RewardDefinitionView reward(record);
    if (!self || !reward.isValid())
        return;
    if (hash == kMsgPowerGranted)
        self->onPowerGranted(reward);
    else if (hash == kMsgPowerReplaced)
        self->onPowerReplaced(reward);
}

void CSolvaneTagManager::onPowerGranted(const RewardDefinitionView& reward)
{
    // Granted first, then replaced: a power that replaces a tag it grants
    // ends with that tag's counter where it was.
    for (uint32_t i = 0, n = reward.tagCount(RewardDefinitionView::kGrantedTags); i < n; ++i)
        raise(reward.tagAt(RewardDefinitionView::kGrantedTags, i));
    for (uint32_t i = 0, n = reward.tagCount(RewardDefinitionView::kReplacedTags); i < n; ++i)
        lower(reward.tagAt(RewardDefinitionView::kReplacedTags, i));
}

// Undoes only the granted half. If a power raised tag 5 and lowered tag 7 from 1 to 0, its
// replacement lowers tag 5 again but leaves tag 7 at 0.
void CSolvaneTagManager::onPowerReplaced(const RewardDefinitionView& reward)
{
    for (uint32_t i = 0, n = reward.tagCount(RewardDefinitionView::kGrantedTags); i < n; ++i)
        lower(reward.tagAt(RewardDefinitionView::kGrantedTags, i));
}

CSolvaneTagManager* CSolvaneTagManager::findOn(const Kiv::Gameplay::Component* player)
{
    return player ? Kiv::Gameplay::findChild<CSolvaneTagManager>(player) : nullptr;
}

// Counters of 0, 2, 0, 1 at the start give out[0] = 1 and out[1] = 3. Entries from the returned
// count on are left unwritten.
uint32_t CSolvaneTagManager::collectHeld(int32_t* out) const
{
    uint32_t held = 0;
    for (uint32_t tag = 0; tag < kTagCount; ++tag)
        if (mCounters[tag] > 0)
            out[held++] = int32_t(tag);
    return held;
}

int32_t CSolvaneTagManager::count(int32_t tag) const { return isCounted(tag) ? mCounters[tag] : 0; }

void CSolvaneTagManager::raise(int32_t tag)
{
    if (isCounted(tag))
        ++mCounters[tag];
}

void CSolvaneTagManager::lower(int32_t tag)
{
    // A lowering at 0 is dropped, not owed: the next raise still brings the counter to 1.
    if (isCounted(tag) && mCounters[tag] > 0)
        --mCounters[tag];
}

void registerTagManager(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.addMessageHandler(CSolvaneTagManager::kMsgPowerGranted, &CSolvaneTagManager::onMessage);
    registry.addMessageHandler(CSolvaneTagManager::kMsgPowerReplaced, &CSolvaneTagManager::onMessage);
}

} // namespace Kiv::Solvane
