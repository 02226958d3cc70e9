/*
 * Reads and changes small parts of the saved progression, in the lifetime record of the single
 * game state instance. Changes to the ftue flags end with an ActionSaveGameState built from the
 * whole store; narrative bits and the artifact aux are written in place without one. The currency
 * query reads the actor's player info instead of the store.
 */
#include "Common/Models/ProgressionFlags.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdio>
#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kCurrencySeen = 259;

// The instance pointer is used directly, so the game state must exist before anything here touches
// the store.
MetaRecord& storeLifetime() { return GameStateRecord::instance()->mLifetime; }

void writeNarrativeBit(int32_t n, bool on)
{
    if (n < 0 || n >= int32_t(FactsRecord::kBitBytes * 8))
        return;
    uint8_t& byte = storeLifetime().mNarrative.mBits[n / 8];
    const uint8_t mask = uint8_t(1u << (n % 8));
    // The other seven bits of the byte keep their values. For n = 13 the byte is 1 and the mask
    // 0x20.
    byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

void pushStore() { ActionSaveGameState(Kiv::Gameplay::ActorReference(), *GameStateRecord::instance()).execute(false); }

} // namespace

void MetaRecord::addFtueFlags(int32_t mask) { mFtue |= mask; }

void AttributeSet::setPlainValue(uint32_t id, float value) { setValue(id, 0, value); }

uint32_t setNarrativeBit(Kiv::Gameplay::LevelLogicRunContext&, int32_t n)
{
    writeNarrativeBit(n, true);
    return 0;
}

uint32_t clearNarrativeBit(Kiv::Gameplay::LevelLogicRunContext&, int32_t n)
{
    writeNarrativeBit(n, false);
    return 0;
}

namespace Callbacks {

Kiv::Gameplay::CallbackParams makeBound(int32_t n)
{
    Kiv::Gameplay::CallbackParams bound;
    bound.setCallback(&setNarrativeBit, n);
    return bound;
}

Kiv::Gameplay::CallbackParams makeBoundClear(int32_t n)
{
    Kiv::Gameplay::CallbackParams bound;
    bound.setCallback(&clearNarrativeBit, n);
    return bound;
}

} // namespace Callbacks

namespace NarrativeFlags {

int32_t storyStage() { return LairHelpers::lairStage(); }

} // namespace NarrativeFlags

namespace ProgressionStore {

void markModeFtue()
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    if (!mode)
        return;
    const int32_t variant = mode->record().readI32(GameModeLayout::kModeVariant);
    if (variant == 0)
        return;
    // Any variant other than 0 and 2 sets bit 0, so a variant of 3 counts like 1.
    storeLifetime().addFtueFlags(variant == 2 ? 2 : 1);
    // Has to follow the flag change, because the action is built from the store as it stands.
    pushStore();
}

uint32_t onMarkModeFtue(Kiv::Gameplay::LevelLogicRunContext&)
{
    markModeFtue();
    return 0;
}

void addFtueFlags(int32_t mask)
{
    storeLifetime().addFtueFlags(mask);
    pushStore();
}

} // namespace ProgressionStore

// Other flags are masked out: an ftue of 2 gives 0, and 3 gives 1.
uint32_t isFirstTutorialDone(Kiv::Gameplay::LevelLogicRunContext&) { return uint32_t(storeLifetime().mFtue & 1); }

uint32_t onResetArtifactAux(Kiv::Gameplay::LevelLogicRunContext&)
{
    std::vector<Kiv::Gameplay::CBuff*> artifacts;
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kArtifactBuffs, 4, artifacts);
    // The aux lives both in the carried buffs and in the store; resetting one alone would leave
    // them disagreeing.
    for (Kiv::Gameplay::CBuff* buff : artifacts)
        Kiv::Gameplay::ScriptVariables::applyToTable(&buff->mVariables, Kiv::Gameplay::ScriptVariables::kOpSet,
                                                     kBuffVar_Aux, int32_t(0));
    storeLifetime().mArtifact.mAux = 0;
    return 0;
}

namespace PlayerInfo {

bool hasSeenCurrency(Kiv::Gameplay::Component* actor, int32_t n)
{
    const CPlayerInfo* info = actor ? find(actor) : nullptr;
    if (!info)
        return false;
    char text[48];
    // The prefix takes 18 characters and an int at most 11, so the text fits with its terminator.
    // For n = 7 the key is the hash of "currency_was_seen_7".
    const int length = std::snprintf(text, sizeof text, "%s%d", "currency_was_seen_", n);
    const uint32_t key = length > 0 ? Kiv::Base::hashFnv1a(text) : 0;
    return info->mLifetimeStats.getValue(kCurrencySeen, key) != 0.0f;
}

} // namespace PlayerInfo

} // namespace Kiv::Solvane
