/*
 * Finds a personality record by hashed name and reads its fields by byte offset. The lookup checks
 * the record's type before the cast, and the readers turn a null record or an offset past the end
 * into 0, so tree builders can pass a failed lookup straight on.
 */
#include "Common/Behaviors/AI/BotPersonality.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

static_assert(BotPersonalityLayout::kSurroundMinStep + 4 == BotPersonality::kSize);

const BotPersonality* findBotPersonality(const char* configName)
{
    if (!configName || !*configName)
        return nullptr;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return nullptr;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = pools->find(0, Kiv::Base::hashFnv1a(configName), &type);
    if (!record)
        return nullptr;
    // Types are compared by address, so the record must carry the registered type object itself.
    if (type != &DesignTypes::gBotPersonality.value) {
        KIV_LOG(Kiv::Base::kLogWarning, "findBotPersonality: '%s' is no BotPersonality record", configName);
        return nullptr;
    }
    return static_cast<const BotPersonality*>(record);
}

float personalityFloat(const BotPersonality* record, uint32_t offset)
{
    // The last offset that passes is 932, as 932 + 4 is exactly 936.
    if (!record || offset + 4 > BotPersonality::kSize)
        return 0.0f;
    float value;
    std::memcpy(&value, record->mBytes + offset, sizeof value);
    // Keeps NaN and infinity out of radii and delays.
    return std::isfinite(value) ? value : 0.0f;
}

int32_t personalityInt(const BotPersonality* record, uint32_t offset)
{
    if (!record || offset + 4 > BotPersonality::kSize)
        return 0;
    int32_t value;
    std::memcpy(&value, record->mBytes + offset, sizeof value);
    return value;
}

bool personalitySwitch(const BotPersonality* record, uint32_t offset)
{
    return personalityInt(record, offset) == 1;
}

} // namespace Kiv::Solvane
