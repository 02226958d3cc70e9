#pragma once
// The run choices of an arena run: the pools of flexes and hexes still on
// offer, the pair drawn for each choice actor, the vote between the choice
// actors and the decision. One instance per process, made with the client
// game and reached through FlexHex::manager(); frame thread only.
#include "Common/Components/FlexHexVoteMap.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Models/ValueArray.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneTagManager;
class RewardDefinitionView;

class CFlexHexManager {
public:
    // The definition list of every flex and hex ("*AllFlexesHexes*").
    static constexpr uint32_t kAllFlexesHexes = 0xfb90ce76u;
    static constexpr int32_t kFlexKind = 18;
    static constexpr int32_t kHexKind = 19;

    using Votes = FlexHexVoteMap<uint64_t>;
    using VoteCounts = FlexHexVoteMap<uint8_t>;

    // Makes the instance (replacing an earlier one) and destroys it.
    static void create();
    static void destroy();

    // Refills the pools for the side hub's new shop session.
    void resetForShopSession();
    void loadPools();
    // Draws the pair for one choice actor; false (pools unchanged) with a
    // log line when none can be drawn.
    bool pickFlexAndHex(uint32_t& flexId, uint32_t& hexId);
    void collectValidFlexes(const CSolvaneTagManager& tags, ValueArray<uint32_t>& out) const;
    void collectCompatibleHexes(const RewardDefinitionView& flex, ValueArray<uint32_t>& out) const;

    void openVoting() { mbVotingOpen = 1; }
    // Ends a running vote: the winner, or a random choice when nobody
    // voted, is announced with the result action.
    void closeVoting();

    static void setVote(Votes& votes, uint64_t voterId, uint64_t choiceId) { votes.set(voterId, choiceId); }
    static void setVoteCount(VoteCounts& counts, uint64_t choiceId, uint8_t count) { counts.set(choiceId, count); }
    static void eraseVoteCount(VoteCounts& counts, uint64_t choiceId) { counts.erase(choiceId); }
    static void copyVoteCounts(VoteCounts& destination, const VoteCounts& source) { destination = source; }

    // What a received vote and a received result do.
    void onVoteUpdate(uint64_t voterId, uint64_t choiceId) { castVote(voterId, choiceId); }
    void onVoteResult(uint64_t winnerId, const VoteCounts& counts);

    // The vote.
    void castVote(uint64_t voterId, uint64_t choiceId);
    bool allPlayersVoted() const;
    // The choice actor with most votes (ties go to the host's choice, else
    // to the first tied choice); 0 without votes.
    uint64_t winningChoice() const;

    // The decision steps, in this order.
    void applyWinningChoice(uint64_t winnerId);
    void removeLosingChoices();
    static void createShopPortal();

    // The world ids of the players whose vote names the choice.
    void getVoters(uint64_t choiceId, ValueArray<uint64_t>& out) const;

    // Empties both maps and closes the vote.
    void resetVotes();

    ValueArray<uint32_t> mFlexPool;
    ValueArray<uint32_t> mHexPool;
    Votes mVotes;
    VoteCounts mVoteCounts;
    uint64_t mDecidedChoice = 0;
    uint8_t mbVotingOpen = 0;
};

} // namespace Kiv::Solvane
