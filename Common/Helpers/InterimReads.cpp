#include "Common/Helpers/InterimReads.h"

#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Solvane::InterimReads {

namespace {

// Offsets of the "GameMode" record read here.
constexpr uint32_t kUnlockAllOffset = 566; // bool
constexpr uint32_t kModeKindOffset = 584; // enumeration

// Attributes the progression test treats apart.
constexpr uint32_t kAlwaysPassingA = 136;
constexpr uint32_t kAlwaysPassingB = 212;
constexpr uint32_t kAlliesTalk = 135;
constexpr uint32_t kAlliesTalkFallback = 189;
constexpr float kAlliesTalkFallbackThreshold = 2.999f;
// Narrative bit 39: the top bit of the fifth byte of the lifetime's bits.
constexpr uint32_t kAlliesTalkByte = 4;
constexpr uint8_t kAlliesTalkMask = 0x80;

DesignRecord modeRecord() { return DesignRecord(currentMode(), GameModeLayout::kSize); }

Kiv::Gameplay::CBuff* findBuff(Kiv::Gameplay::CActor* actor, uint32_t buff)
{
    const auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    return set ? set->findByTag(buff, 0) : nullptr;
}

} // namespace

int32_t levelInt(uint32_t key, int32_t fallback)
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    const void* value = level ? level->mVariables.find(key, false) : nullptr;
    if (!value)
        return fallback;
    int32_t result = 0;
    std::memcpy(&result, value, sizeof result);
    return result;
}

const void* currentMode()
{
    Kiv::Gameplay::Component* found = nullptr;
    if (CGameMode::sTypeIndex == Kiv::Gameplay::kNoTypeIndex
        || Kiv::Gameplay::enumerateComponents(&found, 1, CGameMode::sTypeIndex, false) == 0 || !found)
        return nullptr;
    return static_cast<const CGameMode*>(found)->mpDefinition;
}

int32_t modeKind() { return modeRecord().readI32(kModeKindOffset); }

bool isUnlocked(uint32_t attribute, float threshold)
{
    if (modeRecord().readBool(kUnlockAllOffset))
        return true;
    if (attribute == kAlwaysPassingA || attribute == kAlwaysPassingB)
        return true;
    const MetaRecord& lifetime = GameStateRecord::instance()->mLifetime;
    if (attribute == kAlliesTalk) {
        if (lifetime.mNarrative.mBits[kAlliesTalkByte] & kAlliesTalkMask)
            return true;
        attribute = kAlliesTalkFallback;
        threshold = kAlliesTalkFallbackThreshold;
    }
    return lifetime.mStats.getValue(attribute, 0) >= threshold - 0.001f;
}

bool hasBuffStacks(Kiv::Gameplay::CActor* actor, uint32_t buff, int32_t n)
{
    const Kiv::Gameplay::CBuff* found = findBuff(actor, buff);
    if (!found)
        return false;
    if (n == -1)
        return found->getStackCount() == found->getMaxStacks();
    return int32_t(found->getStackCount()) >= n;
}

int32_t getBuffStacks(Kiv::Gameplay::CActor* actor, uint32_t buff)
{
    const Kiv::Gameplay::CBuff* found = findBuff(actor, buff);
    return found ? int32_t(found->getStackCount()) : -1;
}

} // namespace Kiv::Solvane::InterimReads
