// The flex-hex run choices on the wire: the pair a choice actor offers, one
// player's vote and the vote's result with its analytics records.
#include "Common/Actions/FlexHexActions.h"

#include "Common/Actions/ArenaActions.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <string>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::writeU16;
using Kiv::Base::writeU32;
using Kiv::Base::writeU64;

// Size of the array that the vote result gathers choice components into. Its offered record takes
// only the first three of them.
constexpr uint32_t kChoiceCapacity = 8;

// The name of a reward definition; empty without one.
std::string rewardName(uint32_t id)
{
    // The name can be null, and building a std::string from null is undefined, so null becomes an
    // empty text here.
    const char* name = RewardDefinitionView::find(id).name();
    return name ? std::string(name) : std::string();
}

uint32_t selectedChallenge()
{
    // selected() is tested first, so current() is asked only while a selection exists. The id is
    // the first four bytes of the challenge record, and 0 stands for no challenge.
    const void* challenge = ArenaChallengeSelection::selected() != 0 ? ArenaChallengeSelection::current() : nullptr;
    return challenge ? Kiv::Base::readU32(static_cast<const uint8_t*>(challenge)) : 0;
}

} // namespace

void ActionInitFlexHexChoice::apply()
{
    // The actor is held as a plain world id and looked up at apply time. If this machine has no
    // such actor, the pair is dropped without a message.
    auto* actor = Kiv::Gameplay::findByWorldId<Kiv::Gameplay::CActor>(mChoiceActorId);
    if (!actor)
        return;
    // The casts fix the argument types the template sends. They keep the bits, so an id of -1
    // arrives as 0xffffffff.
    sendActorMessage(actor, kWholeSubtree, kInitChoiceMessage, uint32_t(mFlexId), uint32_t(mHexId));
}

void ActionInitFlexHexChoice::replicate()
{
    // Layout: packet id at 0, actor at 2, flex id at 10, hex id at 14, which ends at 14 + 4 = 18,
    // the packet size.
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU64(packet + 2, mChoiceActorId);
    writeU32(packet + 10, uint32_t(mFlexId));
    writeU32(packet + 14, uint32_t(mHexId));
    sendBroadcast(packet, kPacketSize, "PktInitFlexHexChoice");
}

// Counted on the server only; the vote that completes the count decides.
void ActionSelectFlexHexChoice::apply()
{
    CFlexHexManager* manager = FlexHex::manager();
    if (!Kiv::Gameplay::isServer() || !manager)
        return;
    manager->castVote(mVoterId, mChoiceId);
    // Every vote runs this check again. Until the last player has voted, a vote is only recorded
    // in the manager.
    if (!manager->allPlayersVoted())
        return;
    const uint64_t winner = manager->winningChoice();
    // World id 0 means no winner. Returning here creates no result, so the reset of the votes at
    // the end of the result's apply is not reached.
    if (winner == 0) {
        KIV_LOG(Kiv::Base::kLogError, "ActionSelectFlexHexChoice: Failed to calculate winning choice");
        return;
    }
    ActionFlexHexVoteResult result(winner);
    // The counts have to be in the result before it executes: its apply copies them back over the
    // manager's own, and an empty map would replace the real votes.
    CFlexHexManager::copyVoteCounts(result.mVoteCounts, manager->mVoteCounts);
    result.execute(false);
}

void ActionSelectFlexHexChoice::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU64(packet + 2, mVoterId);
    writeU64(packet + 10, mChoiceId);
    sendBroadcast(packet, kPacketSize, "PktFlexHexVoteUpdate");
}

void ActionFlexHexVoteResult::apply()
{
    Kiv::Gameplay::Component* choices[kChoiceCapacity];
    const uint32_t count =
        Kiv::Gameplay::enumerateComponents(choices, kChoiceCapacity, CFlexHexChoice::sTypeIndex, false);
    // All that the two analytics records need is read first, because the names come from live
    // choice components and the losing choices are removed further down.
    const uint32_t challenge = selectedChallenge();
    auto* winnerActor = Kiv::Gameplay::findByWorldId<Kiv::Gameplay::CActor>(mWinnerId);
    const CFlexHexChoice* winnerChoice = winnerActor ? Kiv::Gameplay::findChild<CFlexHexChoice>(winnerActor) : nullptr;
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    // Without a live level the stage is reported as 0. The offered record still goes out then,
    // while the chosen record is skipped.
    const uint32_t stage = level ? uint32_t(LevelVariables::getInt(kScriptVar_Arena_StageIndex, 0)) : 0;

    if (count >= 1) {
        ActionArenaAnalyticsFlexHexOffered offered;
        offered.mChallengeId = challenge;
        offered.mStageIndex = stage;
        // Each choice fills two neighbouring names, flex before hex: choice 0 takes slots 0 and 1,
        // choice 2 takes 4 and 5. The limit of three keeps the index at 5 or below, and fewer
        // choices leave the later slots as they were constructed.
        for (uint32_t i = 0; i < count && i < 3; ++i) {
            const auto* choice = static_cast<const CFlexHexChoice*>(choices[i]);
            offered.mNames[2 * i] = rewardName(choice->mFlexId);
            offered.mNames[2 * i + 1] = rewardName(choice->mHexId);
        }
        offered.execute(false);
    }
    if (level && winnerChoice)
        ActionArenaAnalyticsFlexHexChosen(challenge, stage, rewardName(winnerChoice->mFlexId),
                                          rewardName(winnerChoice->mHexId))
            .execute(false);

    CFlexHexManager* manager = FlexHex::manager();
    if (!manager)
        return;
    manager->mDecidedChoice = mWinnerId;
    // Overwrites the manager's counts with those this action carries. On the server they are a
    // copy of the same counts.
    CFlexHexManager::copyVoteCounts(manager->mVoteCounts, mVoteCounts);
    // A winner of 0 is still stored as the decision and the votes are still reset, but no choice
    // is applied or removed and no portal is created.
    if (mWinnerId != 0) {
        manager->applyWinningChoice(mWinnerId);
        manager->removeLosingChoices();
        CFlexHexManager::createShopPortal();
    }
    manager->resetVotes();
}

void ActionFlexHexVoteResult::replicate()
{
    uint8_t packet[kPacketSize] = {};
    writeU16(packet, kPacketId);
    writeU64(packet + 2, mWinnerId);
    // Only the number of entries travels, as one byte, not the entries themselves: 2 + 8 + 1 = 11
    // bytes.
    packet[10] = static_cast<uint8_t>(mVoteCounts.count());
    sendBroadcast(packet, kPacketSize, "PktFlexHexVoteResult");
}

} // namespace Kiv::Solvane
