#include "Common/Behaviors/LevelLogic/ArenaChallengeHooks.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <span>

namespace Kiv::Solvane::ArenaChallengeHooks {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::append;

constexpr const char* kRatProfile = "*Profile_Rats_Feral*";
constexpr uint32_t kStrikeHex = hashFnv1a("Buff_Hex_002");
constexpr uint32_t kStrikePayload = hashFnv1a("Buff_Hex_002_Payload");
constexpr uint32_t kRatLockout = hashFnv1a("Buff_Hex_005_Lockout");
constexpr uint32_t kCheckArtifacts = hashFnv1a("BuffEvent_CheckArtifacts");

// The profile's name, read from the tuning record's text; null when
// missing (quietly: the hooks are built for every arena start, and only a
// call for allies finds the record missing).
const char* allyProfileName()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, kAllyProfileRecord, &type) : nullptr;
    const DesignRecord record(data, data && type ? type->size() : 0);
    const char* name = record.isValid() ? record.readText(0) : nullptr;
    return name && *name ? name : nullptr;
}

// The call for allies without a profile to spawn them from.
uint32_t reportMissingProfile(G::LevelLogicRunContext&)
{
    KIV_LOG(Kiv::Base::kLogError, "Arena hooks: no allied profile in record %08x", kAllyProfileRecord);
    return 1;
}

void strikeHexBearers(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kStrikeHex, false);
}

G::LevelLogicBlock* behaviorList(G::BuildingBlockList&& list) { return RogueSteps::behaviorList(std::move(list)); }

G::ApplyBuffParams applyFor(uint32_t buff, float seconds)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(buff);
    params.mDuration = G::makeFloatValue(seconds);
    return params;
}

G::DefinitionListNode gLinks[] = {
    {kHooksName, &levelLogicThunk<&buildHooks>, nullptr},
    {kArtifactCheckName, &levelLogicThunk<&buildArtifactCheck>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

uint32_t allyProfile()
{
    const char* name = allyProfileName();
    if (!name) {
        G::LevelLogicRunContext context{};
        reportMissingProfile(context);
    }
    return name ? hashFnv1a(name) : 0;
}

void buildHooks(G::CLevelLogic* logic)
{
    // The ally flex stored the hero's position and names the hero as the
    // event's first actor: the allies come in around that spot.
    if (auto* allies = G::createCallback<G::LevelLogicCallback_Custom>(logic, RunChoices::FlexAllySpawnEvent)) {
        if (const char* profile = allyProfileName())
            append(allies, behaviorList(EncounterHelpers::spawnProfileNearActorOfInterest(profile, 1, kAlliesSet, 0.0f,
                                                                                     0.5f, 360.0f, 0.0f, 0.0f)));
        else
            append(allies, RogueSteps::callback(&reportMissingProfile));
    }
    // The strike feed.
    if (auto* feed = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kStrikeFeedPeriod), 0u, 0u,
                                                                      false)) {
        append(feed, RogueSteps::clearSelection());
        append(feed, RogueSteps::selectFiltered(&strikeHexBearers));
        append(feed, EncounterSteps::applyBuff(applyFor(kStrikePayload, kStrikePayloadSeconds)));
        append(feed, RogueSteps::clearSelection());
    }
    // A hexed enemy's death stored its position: a feral rat comes in there,
    // locked out of the hex itself.
    if (auto* rats = G::createCallback<G::LevelLogicCallback_Custom>(logic, RunChoices::HexRatSpawnEvent)) {
        append(rats, behaviorList(EncounterHelpers::spawnProfileNearActorOfInterest(kRatProfile, 1, kRatsSet, 0.0f, 0.5f,
                                                                               360.0f, 0.0f, 0.0f)));
        append(rats, RogueSteps::clearSelection());
        append(rats, EncounterSteps::selectTracked(kRatsSet));
        append(rats, EncounterSteps::applyBuff(applyFor(kRatLockout, -1.0f)));
        append(rats, RogueSteps::clearSelection());
    }
}

void buildArtifactCheck(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    if (!start)
        return;
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, RogueSteps::buffEvent(kCheckArtifacts));
    append(start, RogueSteps::clearSelection());
}

} // namespace Kiv::Solvane::ArenaChallengeHooks
