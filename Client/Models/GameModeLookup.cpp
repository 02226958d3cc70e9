/*
 * Finds a mode by walking the list in the client pool's record, and answers a shared zeroed record
 * on a miss so that callers can read fields without a check.
 */
#include "Client/Models/GameModeLookup.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/World/DefinitionPools.h"

namespace Kiv::Solvane::GameModeLookup {

namespace {

constexpr int32_t kClientPool = 0;
constexpr int32_t kPrivateKind = 2;

// Aligned to 8 bytes so that it can be read at the same field offsets as a real record.
alignas(8) const uint8_t kDefaultMode[GameModeLayout::kSize] = {};

} // namespace

DesignRecord defaultMode() { return DesignRecord(kDefaultMode, GameModeLayout::kSize); }

DesignRecord find(int32_t id)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return defaultMode();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kClientPool, kRecordKey, &type);
    const DesignRecord modes = DesignRecord::ofType(data, type, DesignTypes::gGameModes.value);
    const uint32_t count = modes.listCount(GameModesLayout::kModes);
    // The first match ends the walk, so a later duplicate of an id is never reached.
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord mode(modes.listAt(GameModesLayout::kModes, i), GameModeLayout::kSize);
        if (mode.readI32(GameModeLayout::kModeId) == id)
            return mode;
    }
    return defaultMode();
}

bool isVisibleKind(int32_t playKind) { return playKind != kPrivateKind; }

} // namespace Kiv::Solvane::GameModeLookup
