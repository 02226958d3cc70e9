/*
 * Runs the vote between flex and hex pairs, from drawing the pairs to giving the winning one to
 * the players as buffs. Loading fills two pools, and each successful draw takes one entry out of
 * both. Votes are kept in two maps that castVote changes together: voter to choice, and choice to
 * count. Closing the vote stores the winner in mDecidedChoice and sends it out as an action.
 * Removing the losers reads that field, so it has to happen before onVoteResult or resetVotes
 * clears it.
 */
#include "Common/Components/CFlexHexManager.h"

#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::Component;
using Kiv::Gameplay::componentAs;

namespace {

// Null before create and after destroy, which is why the FlexHex callbacks test it. A pointer kept
// across another create call is dangling.
CFlexHexManager* gpInstance = nullptr;

constexpr int32_t kDesignPool = 0;
// Also the size of the tie list in winningChoice, since all the enumerated choices may have the
// same count.
constexpr uint32_t kChoiceCapacity = 8;
constexpr uint32_t kPlayerInfoCapacity = 64;

// The reward of a definition id; empty when the pool lacks it.
RewardDefinitionView rewardOf(uint32_t id) { return RewardDefinitionView::find(id); }

// Removes the first equal entry; the last entry moves into its place.
void removeFirst(ValueArray<uint32_t>& pool, uint32_t value)
{
    // An absent value changes nothing, and a value listed twice loses one copy. Removing 7 from 7,
    // 9, 4 leaves 4, 9, so code must not rely on the order of a pool.
    for (uint32_t i = 0; i < pool.count(); ++i)
        if (pool[i] == value) {
            pool.removeAt(i);
            return;
        }
}

// The choice's actor: its parent when that is a CActor, else null.
CActor* choiceActor(const CFlexHexChoice* choice)
{
    return choice ? componentAs<CActor>(choice->parent()) : nullptr;
}

void startUnder(Component* parent, const char* name)
{
    // Without a parent the logic is spawned on its own, so it still starts when the arena has no
    // CLevel above it.
    Component* logic = parent ? Kiv::Gameplay::createComponent(parent, Kiv::Gameplay::CLevelLogic::sTypeIndex)
                              : Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevelLogic::sTypeIndex, nullptr);
    if (auto* levelLogic = componentAs<Kiv::Gameplay::CLevelLogic>(logic))
        levelLogic->start(nullptr, Kiv::Base::hashFnv1a(name));
}

} // namespace

namespace FlexHex {

CFlexHexManager* manager() { return gpInstance; }

void onVoteUpdate(uint64_t voterId, uint64_t choiceId)
{
    if (CFlexHexManager* m = manager())
        m->onVoteUpdate(voterId, choiceId);
}

void onVoteResult(uint64_t winnerId)
{
    // The empty count map is only there to fill the parameter: the method uses neither of its
    // arguments.
    if (CFlexHexManager* m = manager())
        m->onVoteResult(winnerId, CFlexHexManager::VoteCounts());
}

} // namespace FlexHex

void CFlexHexManager::create()
{
    // Frees the earlier instance together with its pools and votes. The new one has empty pools,
    // so pickFlexAndHex returns false until loadPools has filled them.
    destroy();
    gpInstance = new CFlexHexManager();
    KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager created");
}

void CFlexHexManager::destroy()
{
    // Deleting a null pointer does nothing, so this may run before create or twice in a row.
    delete gpInstance;
    gpInstance = nullptr;
}

void CFlexHexManager::resetForShopSession()
{
    // Only the pools are refilled. Votes, counts and the decided choice stay until resetVotes.
    loadPools();
    KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: Reset flex/hex lists for new shop session");
}

void CFlexHexManager::loadPools()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* list = pools ? pools->find(kDesignPool, kAllFlexesHexes, &type) : nullptr;
    const std::vector<const char*> names = DesignRows::listedNames(kDesignPool, kAllFlexesHexes);
    // Leaves before the pools are cleared, so a failed load keeps their former content.
    if (!list || names.empty()) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: Failed to find AllFlexesHexes data during initialization");
        return;
    }
    mFlexPool.clear();
    mHexPool.clear();
    for (const char* name : names) {
        // The hash of the listed name is the definition id. Names without a reward, or with a
        // reward of another kind, enter neither pool.
        const uint32_t id = Kiv::Base::hashFnv1a(name);
        const RewardDefinitionView reward = rewardOf(id);
        if (!reward.isValid())
            continue;
        if (reward.kind() == kHexKind)
            mHexPool.add(id);
        else if (reward.kind() == kFlexKind)
            mFlexPool.add(id);
    }
    KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: Initialized with %d flex items and %d hex items",
            int(mFlexPool.count()), int(mHexPool.count()));
}

bool CFlexHexManager::pickFlexAndHex(uint32_t& flexId, uint32_t& hexId)
{
    if (mFlexPool.empty() || mHexPool.empty()) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: No flex (%d) or hex (%d) items available",
                int(mFlexPool.count()), int(mHexPool.count()));
        return false;
    }
    // The tags of the player in slot 0 decide which flexes can be drawn. Those of other players
    // have no influence.
    CActor* host = PlayerSlots::actor(0);
    if (!host) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: No host actor available to determine player's tags");
        return false;
    }
    const CSolvaneTagManager* tags = CSolvaneTagManager::findOn(host);
    if (!tags) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: Failed to find CSolvaneTagManager component");
        return false;
    }
    ValueArray<uint32_t> valid;
    collectValidFlexes(*tags, valid);
    if (valid.empty()) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: No valid flexes available for player's current tags");
        return false;
    }
    // The early return above keeps the divisor from being zero. With five valid flexes, a random
    // value of 17 picks index 2.
    const uint32_t flex = valid[uint32_t(std::rand()) % valid.count()];
    // Written before a hex is found, so the caller must not use flexId when the result is false.
    flexId = flex;
    const RewardDefinitionView flexReward = rewardOf(flex);
    if (!flexReward.isValid()) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: Failed to find flex reward definition for %s", "");
        return false;
    }
    ValueArray<uint32_t> compatible;
    collectCompatibleHexes(flexReward, compatible);
    if (compatible.empty()) {
        KIV_LOG(Kiv::Base::kLogInfo, "CFlexHexManager: No compatible hexes found for flex %s", "");
        return false;
    }
    const uint32_t hex = compatible[uint32_t(std::rand()) % compatible.count()];
    hexId = hex;
    // Both entries leave the pools only once the pair is complete. A flex without a compatible hex
    // therefore stays available, and the next choice actor draws from what is left.
    removeFirst(mFlexPool, flex);
    removeFirst(mHexPool, hex);
    return true;
}

void CFlexHexManager::collectValidFlexes(const CSolvaneTagManager& tags, ValueArray<uint32_t>& out) const
{
    out.clear();
    for (uint32_t id : mFlexPool) {
        const RewardDefinitionView flex = rewardOf(id);
        if (!flex.isValid())
            continue;
        // A flex passes when the player holds each required tag at least once and no excluded tag.
        // An empty list passes its test, and the first failing tag ends both loops.
        bool valid = true;
        for (uint32_t i = 0; valid && i < flex.tagCount(RewardDefinitionView::kRequiredTags); ++i)
            valid = tags.count(flex.tagAt(RewardDefinitionView::kRequiredTags, i)) >= 1;
        for (uint32_t i = 0; valid && i < flex.tagCount(RewardDefinitionView::kExcludedTags); ++i)
            valid = tags.count(flex.tagAt(RewardDefinitionView::kExcludedTags, i)) <= 0;
        if (valid)
            out.add(id);
    }
}

// A flex's pairing tags are the tags it grants.
void CFlexHexManager::collectCompatibleHexes(const RewardDefinitionView& flex, ValueArray<uint32_t>& out) const
{
    constexpr auto kPairing = RewardDefinitionView::kGrantedTags;
    out.clear();
    // A flex without this list accepts any valid hex, even one with required tags. Those could not
    // be matched against a missing list, so both tests are skipped.
    const bool pairsWithAll = !flex.hasTagList(kPairing);
    for (uint32_t id : mHexPool) {
        const RewardDefinitionView hex = rewardOf(id);
        if (!hex.isValid())
            continue;
        bool compatible = true;
        if (!pairsWithAll) {
            // Say the flex grants tags A and B. A hex that excludes B fails here. One that
            // requires A passes the next loop, while one that requires A and C fails there on C.
            for (uint32_t i = 0; compatible && i < hex.tagCount(RewardDefinitionView::kExcludedTags); ++i)
                compatible = !flex.listsTag(kPairing, hex.tagAt(RewardDefinitionView::kExcludedTags, i));
            for (uint32_t i = 0; compatible && i < hex.tagCount(RewardDefinitionView::kRequiredTags); ++i)
                compatible = flex.listsTag(kPairing, hex.tagAt(RewardDefinitionView::kRequiredTags, i));
        }
        if (compatible)
            out.add(id);
    }
}

void CFlexHexManager::closeVoting()
{
    // Closing twice is harmless: the second call finds the flag down, so one opened vote sends at
    // most one result.
    if (!mbVotingOpen)
        return;
    mbVotingOpen = 0;
    if (!mVoteCounts.empty()) {
        mDecidedChoice = winningChoice();
    } else {
        // Nobody voted, so one of the present choice actors is drawn at random.
        Component* choices[kChoiceCapacity];
        const uint32_t count =
            Kiv::Gameplay::enumerateComponents(choices, kChoiceCapacity, CFlexHexChoice::sTypeIndex, false);
        if (count > 0) {
            Component* picked = choices[uint32_t(std::rand()) % count];
            if (CActor* actor = Kiv::Gameplay::findActor(picked->parent())) {
                mDecidedChoice = Kiv::Gameplay::getWorldId(actor);
                // The drawn choice is entered with one vote, so the counts sent with the result
                // include the winner.
                mVoteCounts.set(mDecidedChoice, 1);
            }
        }
    }
    // Zero means that no winner was found, for example because the actors that got votes are gone.
    // Voting stays closed and no result is sent.
    if (mDecidedChoice == 0)
        return;
    ActionFlexHexVoteResult result(mDecidedChoice);
    copyVoteCounts(result.mVoteCounts, mVoteCounts);
    result.execute(false);
}

void CFlexHexManager::onVoteResult(uint64_t, const VoteCounts&) { resetVotes(); }

void CFlexHexManager::resetVotes()
{
    mVotes.clear();
    mVoteCounts.clear();
    mDecidedChoice = 0;
    mbVotingOpen = 0;
}

void CFlexHexManager::applyWinningChoice(uint64_t winnerId)
{
    Component* choices[kChoiceCapacity];
    const uint32_t count = Kiv::Gameplay::enumerateComponents(choices, kChoiceCapacity, CFlexHexChoice::sTypeIndex, false);
    const CFlexHexChoice* winner = nullptr;
    for (uint32_t i = 0; i < count && !winner; ++i) {
        const auto* choice = static_cast<const CFlexHexChoice*>(choices[i]);
        const CActor* actor = choiceActor(choice);
        // Votes and results name a choice by the world id of its parent actor, not by the
        // component, so the comparison goes through the actor.
        if (actor && Kiv::Gameplay::getWorldId(actor) == winnerId)
            winner = choice;
    }
    if (!winner) {
        KIV_LOG(Kiv::Base::kLogError, "CFlexHexManager: Could not find winning choice with GUID %llu",
                static_cast<unsigned long long>(winnerId));
        return;
    }
    const RewardDefinitionView flex = rewardOf(winner->mFlexId);
    const RewardDefinitionView hex = rewardOf(winner->mHexId);
    // Both rewards are checked before the first buff goes out. Otherwise a bad hex would leave the
    // players with the flex alone.
    if (!flex.isValid() || !flex.name()) {
        KIV_LOG(Kiv::Base::kLogError, "CFlexHexManager: Failed to find flex reward or control buff for: %s", "");
        return;
    }
    if (!hex.isValid() || !hex.name()) {
        KIV_LOG(Kiv::Base::kLogError, "CFlexHexManager: Failed to find hex reward or control buff for: %s", "");
        return;
    }
    // A reward and its buff share a name, so the hash of the reward's name is the buff id. The
    // reward's own id goes along as an argument.
    const uint32_t flexBuff = Kiv::Base::hashFnv1a(flex.name());
    const uint32_t hexBuff = Kiv::Base::hashFnv1a(hex.name());
    Component* infos[kPlayerInfoCapacity];
    const uint32_t players =
        Kiv::Gameplay::enumerateComponents(infos, kPlayerInfoCapacity, CPlayerInfo::sTypeIndex, false);
    // Bots are not filtered out here, unlike in allPlayersVoted: a player info with an actor gets
    // both buffs.
    for (uint32_t i = 0; i < players; ++i) {
        CActor* player = Kiv::Gameplay::findActor(infos[i]);
        if (!player)
            continue;
        Kiv::Gameplay::ActionApplyBuff(player, player, flexBuff, winner->mFlexId, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                                       0.0f, 0, 0)
            .execute(false);
        Kiv::Gameplay::ActionApplyBuff(player, player, hexBuff, winner->mHexId, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                                       0.0f, 0, 0)
            .execute(false);
    }
}

void CFlexHexManager::removeLosingChoices()
{
    Component* choices[kChoiceCapacity];
    const uint32_t count = Kiv::Gameplay::enumerateComponents(choices, kChoiceCapacity, CFlexHexChoice::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* choice = static_cast<CFlexHexChoice*>(choices[i]);
        const CActor* actor = choiceActor(choice);
        if (!actor)
            continue;
        const uint64_t id = Kiv::Gameplay::getWorldId(actor);
        // With mDecidedChoice already reset to 0, the winner would not be recognised and would be
        // destroyed with the others.
        if (id == mDecidedChoice) {
            // The winner's actor stays in the world without its button. The flag stops the stay
            // callback from renewing the buff, and the cancel ends the one still running.
            choice->mbShowButtonEnabled = 0;
            CFlexHexChoice::cancelShowButtons();
        } else {
            Kiv::Gameplay::ActionActorDestroy(id, false).execute(false);
        }
    }
}

void CFlexHexManager::createShopPortal()
{
    Component* found[1];
    if (Kiv::Gameplay::enumerateComponents(found, 1, CArenaManager::sTypeIndex, false) == 0) {
        KIV_LOG(Kiv::Base::kLogError, "CFlexHexManager: Failed to find CArenaManager component to create portal");
        return;
    }
    auto* arena = static_cast<CArenaManager*>(found[0]);
    // The stage moves on before the two level logics start, so whatever they read from the arena
    // belongs to the new stage.
    arena->advanceStage();
    Component* level = componentAs<Kiv::Gameplay::CLevel>(arena->parent());
    startUnder(level, "Arena_Unlock_Shop");
    startUnder(level, "Arena_Create_Portal_From_Shop");
}

void CFlexHexManager::getVoters(uint64_t choiceId, ValueArray<uint64_t>& out) const
{
    out.clear();
    constexpr uint32_t kMaxActors = 1024;
    // The vote map is keyed by a 32-bit hash and cannot give back a voter's world id. Player
    // actors are therefore walked and looked up one by one, and a voter whose actor is gone is not
    // listed.
    std::vector<Component*> actors(kMaxActors);
    const uint32_t count = Kiv::Gameplay::enumerateComponents(actors.data(), kMaxActors, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        if (!hasComponentFlags(actors[i], 1))
            continue;
        const uint64_t id = Kiv::Gameplay::getWorldId(actors[i]);
        const uint32_t at = mVotes.find(id);
        // A lookup that finds nothing returns count(), so this test has to come before valueAt.
        if (at != mVotes.count() && mVotes.valueAt(at) == choiceId)
            out.add(id);
    }
}

// Each id is hashed once; the map operations then work on the keys.
void CFlexHexManager::castVote(uint64_t voterId, uint64_t choiceId)
{
    const uint32_t voterKey = flexHexVoteKey(voterId);
    const uint32_t previous = mVotes.findKey(voterKey);
    // A repeated vote moves instead of adding. With two votes on A and none on B, a voter going
    // from A to B leaves one on each. Voting for A again takes one off and puts it back.
    if (previous != mVotes.count()) {
        const uint32_t at = mVoteCounts.find(mVotes.valueAt(previous));
        if (at != mVoteCounts.count()) {
            // A count of 1 is erased, not lowered to 0, so that an empty map means there are no
            // votes. Both closeVoting and winningChoice depend on this.
            if (mVoteCounts.valueAt(at) < 2)
                mVoteCounts.eraseAt(at);
            else
                --mVoteCounts.valueAt(at);
        }
        mVotes.valueAt(previous) = choiceId;
    } else {
        mVotes.setKey(voterKey, choiceId);
    }
    const uint32_t choiceKey = flexHexVoteKey(choiceId);
    // Looked up after the old vote is taken off, because the erase above can change positions in
    // the map.
    const uint32_t at = mVoteCounts.findKey(choiceKey);
    if (at != mVoteCounts.count())
        ++mVoteCounts.valueAt(at);
    else
        mVoteCounts.setKey(choiceKey, 1);
}

bool CFlexHexManager::allPlayersVoted() const
{
    Component* infos[kPlayerInfoCapacity];
    const uint32_t count =
        Kiv::Gameplay::enumerateComponents(infos, kPlayerInfoCapacity, CPlayerInfo::sTypeIndex, false);
    // Without this, zero votes from zero players would pass the comparison below as a finished
    // vote.
    if (count == 0)
        return false;
    uint32_t players = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A drop-in bot has no device to vote from: counting it would keep
        // a local game's vote, which has no countdown, open for good.
        if (Kiv::Gameplay::getWorldFlags(Kiv::Gameplay::findActor(infos[i])) & TeamCensus::kBotFlag)
            continue;
        const uint32_t slot = static_cast<const CPlayerInfo*>(infos[i])->mLocalSlot;
        // The same slot rule as for showing the button: further local players cannot vote and must
        // not be waited for.
        players += slot == 0 || slot == 255;
    }
    // Slot 0, one remote player and a bot give two players, so two votes are enough. When only
    // bots are present the number is 0 and the result is true without a vote.
    return mVotes.count() >= players;
}

uint64_t CFlexHexManager::winningChoice() const
{
    if (mVoteCounts.empty())
        return 0;
    Component* choices[kChoiceCapacity];
    const uint32_t count = Kiv::Gameplay::enumerateComponents(choices, kChoiceCapacity, CFlexHexChoice::sTypeIndex, false);
    uint32_t best = 0;
    uint64_t tied[kChoiceCapacity] = {};
    uint32_t tiedCount = 0;
    // Going through the present choices, not the count map, leaves out votes for actors that no
    // longer exist.
    for (uint32_t i = 0; i < count; ++i) {
        const CActor* actor = choiceActor(static_cast<const CFlexHexChoice*>(choices[i]));
        if (!actor)
            continue;
        const uint64_t id = Kiv::Gameplay::getWorldId(actor);
        const uint32_t at = mVoteCounts.find(id);
        if (at == mVoteCounts.count())
            continue;
        const uint32_t n = mVoteCounts.valueAt(at);
        // A higher count restarts the tie list and an equal one extends it. Counts of 2, 3 and 3
        // first store the first choice, then replace it with the second and add the third, which
        // leaves two tied.
        if (n > best) {
            best = n;
            tied[0] = id;
            tiedCount = 1;
        } else if (n == best && n != 0) {
            tied[tiedCount++] = id;
        }
    }
    if (tiedCount == 0)
        return 0;
    if (tiedCount == 1)
        return tied[0];
    Component* infos[kPlayerInfoCapacity];
    const uint32_t players =
        Kiv::Gameplay::enumerateComponents(infos, kPlayerInfoCapacity, CPlayerInfo::sTypeIndex, false);
    // Only the first player info marked as host is used. If that host has not voted, or voted for
    // a choice outside the tie, the loop ends and the first tied choice in enumeration order wins.
    for (uint32_t i = 0; i < players; ++i) {
        if (!static_cast<const CPlayerInfo*>(infos[i])->mbIsHost)
            continue;
        const CActor* host = Kiv::Gameplay::findActor(infos[i]);
        const uint32_t at = host ? mVotes.find(Kiv::Gameplay::getWorldId(host)) : mVotes.count();
        if (at != mVotes.count())
            for (uint32_t t = 0; t < tiedCount; ++t)
                if (tied[t] == mVotes.valueAt(at))
                    return tied[t];
        break;
    }
    return tied[0];
}

} // namespace Kiv::Solvane
