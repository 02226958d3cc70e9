/*
 * Registers the game's common component types from one table of rows, each with a name, a phase
 * mask, message ids and an optional registrar. Each type is first registered under its row's name
 * and capacity, then gets its handlers from the registrar or, lacking one, do-nothing handlers for
 * the phases and messages in the row. The C++ types are matched to rows purely by position, so the
 * table and the list of add calls must stay in the same order. The same rows can be read from
 * outside through commonComponentRows.
 */
#include "Common/Components/SolvaneComponents.h"

#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Statics/ComponentTypeSlots.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"

#include <cstddef>
#include <iterator>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::ComponentRegistry;

// Turns a phase index into its mask bit: phase(4) is 16 and phase(5) is 32. Masks for several
// phases can be combined with a bitwise or.
constexpr uint32_t phase(uint32_t index) { return 1u << index; }

// An id may occur in more than one table, because handlers are added per component type:
// 0x236c04bd is listed for the actor delegate, the responder and the spawn camp minion.
constexpr uint32_t kActorDelegateMessages[] = {0x0e6902e7, 0x163803be, 0x2ac70564, 0x236c04bd, 0x3ced0663,
                                               0x5aa407f4, 0xa2290ad0, 0x355405f2, 0x1e770461, 0x353805e0,
                                               0x241504e2, 0x150e0384, 0x6e4708dd};
constexpr uint32_t kPlayerControllerMessages[] = {0x2a57055e, 0x2af3056d, 0x5c44082b, 0x6c1f08db};
constexpr uint32_t kCapturePointMessages[] = {0x0e6902e7};
constexpr uint32_t kCombatManagerMessages[] = {0x6cf608dd};
constexpr uint32_t kFlexHexChoiceMessages[] = {0x0aec0272};
constexpr uint32_t kHeroAccessoryMessages[] = {0x453606e9};
constexpr uint32_t kOutpostLinkMessages[] = {0x156b0391};
constexpr uint32_t kPlayerInfoMessages[] = {0x0e6902e7, 0x1e770461, 0x11d10338, 0x34a205fc, 0x2f49058f};
constexpr uint32_t kResponderMessages[] = {0x5b6d0813, 0x65110885, 0x236c04bd, 0x22450493,
                                           0x353805e0, 0x2927051b, 0x3c1a066d};
constexpr uint32_t kTagManagerMessages[] = {0x5bf40809, 0x441806e6};
constexpr uint32_t kSpawnCampMessages[] = {0x23ed04d9};
constexpr uint32_t kSpawnCampMinionMessages[] = {0x236c04bd, 0x353805e0};
constexpr uint32_t kSyncHelperMessages[] = {0x426106a0};
constexpr uint32_t kTransformationMessages[] = {0x7654093d, 0xa2020af2, 0x62eb0842, 0x8b2f09f7,
                                                0x435806bf, 0x5be10801, 0x4b5d0731, 0x5b1107f0};

// The array's length is deduced, so the count cannot drift from the ids: the player controller's
// table gives 4. The row keeps a pointer, so the array must have static storage, as those above
// do.
template <size_t N>
constexpr CommonComponentRow row(const char* name, uint32_t phases, const uint32_t (&messages)[N],
                                 ComponentBehaviourRegistrar behaviour = nullptr)
{
    return {name, phases, messages, uint32_t(N), behaviour};
}
// Chosen when no id array is passed; a registrar in third place is a function pointer and cannot
// match the array parameter of the other overload.
constexpr CommonComponentRow row(const char* name, uint32_t phases, ComponentBehaviourRegistrar behaviour = nullptr)
{
    return {name, phases, nullptr, 0, behaviour};
}

// The order is part of the contract with registerCommonComponentTypes. Inserting a row here
// without an add call at the same place would register each later type under its neighbour's name,
// capacity and handlers.
constexpr CommonComponentRow kRows[] = {
    row("CActorDelegate", 0, kActorDelegateMessages, &registerActorDelegate),
    row("CArenaManager", 0),
    row("CArenaPlayerData", 0),
    row("CAuthoritativePlayerController", phase(5), kPlayerControllerMessages, &registerAuthoritativePlayerController),
    row("CBotPersonality", 0),
    row("CCapturePoint", phase(4), kCapturePointMessages, &registerCapturePoint),
    row("CCombatManager", phase(5), kCombatManagerMessages, &registerCombatManager),
    row("CDidoStrategy", phase(4), &registerDidoStrategy),
    row("CFlexHexChoice", 0, kFlexHexChoiceMessages, &registerFlexHexChoice),
    row("CGameMode", 0),
    row("CHeroAccessory", phase(4), kHeroAccessoryMessages, &registerHeroAccessory),
    row("CInvalidUpgradeStorage", 0),
    row("CLoadout", 0),
    row("COutpost", 0),
    row("COutpostLink", 0, kOutpostLinkMessages, &registerOutpostLink),
    row("CPet", phase(4), &registerPet),
    row("CPickup", 0),
    row("CPlayerInfo", 0, kPlayerInfoMessages, &CPlayerInfo::registerMessages),
    row("CSolvaneInteractionManagerDelegate", 0),
    row("CSolvaneResponderDelegate", 0, kResponderMessages, &registerResponderDelegate),
    row("CSolvaneResponseManagerDelegate", 0),
    row("CSolvaneRoomRewardsManager", 0),
    row("CSolvaneTagManager", 0, kTagManagerMessages, &registerTagManager),
    row("CSpawnCamp", 0, kSpawnCampMessages, &registerSpawnCamp),
    row("CSpawnCampMinion", 0, kSpawnCampMinionMessages, &registerSpawnCampMinion),
    row("CSolvaneAbilitySynchronizationHelper", 0, kSyncHelperMessages, &registerAbilitySynchronizationHelper),
    row("CTransformation", phase(4), kTransformationMessages, &registerTransformation),
};

// A phase hook whose behaviour is not written yet.
void noPhaseWork(Kiv::Gameplay::Component*) {}

// The type comes from the template argument and everything else from the row, and nothing checks
// that the two belong together.
template <class T>
void add(ComponentRegistry& registry, const CommonComponentRow& row)
{
    // Must come first: the handler calls below name no component type, so they depend on this
    // registration having been made.
    registerGameComponent<T>(registry, row.mpName, ComponentCapacities::capacityOf(row.mpName));
    // A registrar replaces the loops below, so the row's phases and messages are not installed
    // here. It has to install them itself, and a change to the row's lists alone does not change
    // the handlers.
    if (row.mpBehaviour) {
        row.mpBehaviour(registry);
        return;
    }
    for (uint32_t phaseIndex = 0; phaseIndex < Kiv::Gameplay::kPhaseCount; ++phaseIndex)
        if (row.mPhaseMask & phase(phaseIndex))
            registry.setHandler(phaseIndex, &noPhaseWork, false);
    for (uint32_t i = 0; i < row.mMessageCount; ++i)
        registry.addMessageHandler(row.mpMessages[i], &ignoreComponentMessage);
}

} // namespace

// Accepts whatever arguments a message carries and reads none of them, so one function fits every
// message id.
void ignoreComponentMessage(Kiv::Gameplay::Component*, uint32_t, ...) {}

// Overwrites count with the number of rows, 27. The returned array is static, so the caller must
// not free it and may keep the pointer.
const CommonComponentRow* commonComponentRows(uint32_t& count)
{
    count = uint32_t(std::size(kRows));
    return kRows;
}

void registerCommonComponentTypes(ComponentRegistry& registry)
{
    // Each call takes the current row and steps to the next. The 27 calls use up the 27 rows
    // exactly; one call more would read past the table, so a type and its row are added or removed
    // together.
    const CommonComponentRow* row = kRows;
    add<CActorDelegate>(registry, *row++);
    add<CArenaManager>(registry, *row++);
    add<CArenaPlayerData>(registry, *row++);
    add<CAuthoritativePlayerController>(registry, *row++);
    add<CBotPersonality>(registry, *row++);
    add<CCapturePoint>(registry, *row++);
    add<CCombatManager>(registry, *row++);
    add<CDidoStrategy>(registry, *row++);
    add<CFlexHexChoice>(registry, *row++);
    add<CGameMode>(registry, *row++);
    add<CHeroAccessory>(registry, *row++);
    add<CInvalidUpgradeStorage>(registry, *row++);
    add<CLoadout>(registry, *row++);
    add<COutpost>(registry, *row++);
    add<COutpostLink>(registry, *row++);
    add<CPet>(registry, *row++);
    add<CPickup>(registry, *row++);
    add<CPlayerInfo>(registry, *row++);
    add<CSolvaneInteractionManagerDelegate>(registry, *row++);
    add<CSolvaneResponderDelegate>(registry, *row++);
    add<CSolvaneResponseManagerDelegate>(registry, *row++);
    add<CSolvaneRoomRewardsManager>(registry, *row++);
    add<CSolvaneTagManager>(registry, *row++);
    add<CSpawnCamp>(registry, *row++);
    add<CSpawnCampMinion>(registry, *row++);
    add<CSolvaneAbilitySynchronizationHelper>(registry, *row++);
    add<CTransformation>(registry, *row++);
}

} // namespace Kiv::Solvane
