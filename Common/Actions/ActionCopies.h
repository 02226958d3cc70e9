#pragma once
// Copies and disposal of the game's actions. The action queue keeps a copy
// of an action that waits (posted, or executed while another applies) in its
// own arena: clone takes storage of the class's size from the arena and
// copy-constructs the action into it, member by member from the class's one
// member list: plain values as they are; actor references with their word
// and flag, the serial only while the flag is 0 (a reference that still
// holds a GUID carries serial 0); texts short in place and long in a new
// heap block; lists into storage of exactly their count (none for an empty
// one); embedded records deep. Destroying a copy releases what its members
// own and leaves its memory to the arena; the queue only ever destroys its
// copies in place. Only an action made with new is deleted.
#include "Common/Actions/GameActions.h"

#include <cstddef>
#include <type_traits>

namespace Kiv::Solvane {

template <class... Actions>
struct ActionTypeList {
    static constexpr size_t kCount = sizeof...(Actions);
};

// Every game action class, in packet order.
using GameActionTypes = ActionTypeList<ActionGameModeCreate, ActionSetLoadout, ActionInitElo, ActionTransform, ActionCaptureCapturePoint, ActionSetCapturePointState, ActionAnnounce, ActionCancelAnnouncement, ActionPlayMenuRequest, ActionUpdateMatchVisibility, ActionSetPlayerName, ActionSetPlayerInfo, ActionSetPlayerInfoField, ActionIncPlayerInfoField, ActionSetPlayerStatField, ActionSetPlayerStatFieldAlt, ActionGamePing, ActionRequestPing, ActionAwardAssist, ActionSetAbilityEnabled, ActionHeroAccessoryCreate, ActionHUDTimer, ActionEventScoreboard, ActionCloseHUDElement, ActionHighlightHudElement, ActionIncScoreValue, ActionControlMusic, ActionAddConquestPoints, ActionLinkPlayerActor, ActionNarrativeDialog, ActionHUDRewards, ActionRewardObtained, ActionSaveGameState, ActionClearPlayerStats, ActionRewards, ActionBonusRewards, ActionRequestRewards, ActionRerollRewards, ActionSpendCoins, ActionLockArtifactCabinet, ActionDoubleSelectSuccessful, ActionClaimReward, ActionDisplayQueuedRewards, ActionHUDBossHealth, ActionForceCloseStore, ActionPermaUpgradePurchased, ActionArtifactPurchased, ActionChooseArtifact, ActionChosenArtifact, ActionSetSimulationSpeed, ActionStartNearestDialog, ActionSetArtifactInventory, ActionNotifyBecomingHost, ActionNarrativeRewardDialog, ActionNarrativePause, ActionRequestKillActors, ActionMarkCurrencySeen, ActionMarkArtifactSeen, ActionNotifyPlayerActivity, ActionNotifyPlayerReady, ActionIncPlayerStatField, ActionInitializePet, ActionInitFlexHexChoice, ActionSelectFlexHexChoice, ActionFlexHexVoteResult, ActionSelectArenaChallenge, ActionRequestArenaBiome, ActionArenaAnalyticsGameStart, ActionArenaAnalyticsStageStart, ActionArenaAnalyticsGameEnd, ActionArenaAnalyticsFlexHexOffered, ActionArenaAnalyticsFlexHexChosen, ActionLocalActorNote, ActionLocalActorLists, ActionSelectAbilityByName>;

// Calls fn.template operator()<Action>() for each class of the list, in
// order.
template <class Fn, class... Actions>
void forEachActionType(ActionTypeList<Actions...>, Fn&& fn)
{
    (fn.template operator()<Actions>(), ...);
}

// Releases what the action's members own; its memory is kept (an arena
// copy's memory goes with the arena).
void destroyAction(Kiv::Gameplay::GameplayAction& action);
// destroyAction, then frees the memory: for actions made with new only.
void deletingDestroyAction(Kiv::Gameplay::GameplayAction* action);

} // namespace Kiv::Solvane
