/*
 * Writes trace lines about play from two sources: callbacks that fire as actions are dispatched
 * and abilities activate, and a once-a-frame poll for state that has no action of its own. The
 * constructor registers the object for the callbacks and the destructor removes it, so it must
 * outlive neither the queue nor the event bus. The callbacks keep nothing between calls; the poll
 * remembers the last values it saw and writes only when one differs. Lines on movement and
 * abilities are limited to local players, while those on spending and voting name other actors by
 * world id.
 */
#include "Client/App/PlayerTrace.h"

#include "Client/App/HostHooks.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionStopAtRequest.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// "hero" for local player 0's actor, "player N" for another local
// player's; false for any other actor, whose play is not written.
bool nameActor(G::CActor* actor, char* text, size_t size)
{
    // The null check comes first so that callers can pass the result of a resolve or a lookup
    // directly. On a false return the buffer is left unwritten, so a caller must not print it.
    if (!actor)
        return false;
    const uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
    if (slot == G::ActorHelpers::kNoSlot)
        return false;
    // Slot 0 gets the fixed word and another slot its number, so slot 1 becomes "player 1". The
    // longest result, "player 255", fits the smallest buffer used here, 24 bytes.
    if (slot == 0)
        std::snprintf(text, size, "hero");
    else
        std::snprintf(text, size, "player %u", unsigned(slot));
    return true;
}

// As nameActor, and any other actor by its world id: the spending requests
// a server carries out are its joined players'.
void nameSpender(G::CActor* actor, char* text, size_t size)
{
    // Unlike nameActor this always fills the buffer. A null actor prints as id 0, "actor
    // 000000000000", so a request whose player is gone still leaves a line. Twelve digits are a
    // minimum width: a full 64-bit id takes sixteen, 23 bytes with the prefix and the terminator,
    // which fits the callers' 32.
    if (!nameActor(actor, text, size))
        std::snprintf(text, size, "actor %012llx", static_cast<unsigned long long>(actor ? G::getWorldId(actor) : 0));
}

// A flex's or hex's name; "-" for an id without a definition.
const char* rewardName(uint32_t id)
{
    // The dash keeps a null pointer out of the "%s" arguments and out of hashFnv1a, which
    // traceGranted calls on the result.
    const char* name = RewardDefinitionView::find(id).name();
    return name ? name : "-";
}

// Where the vote's result was carried out: whether each player holds the
// winning choice's flex and hex.
void traceGranted(uint64_t winnerId)
{
    // The winner is an actor whose child component holds the flex and hex ids. An id that finds no
    // actor, or an actor without that component, ends the function without a line.
    auto* winner = G::findByWorldId<G::CActor>(winnerId);
    const CFlexHexChoice* choice = winner ? G::findChild<CFlexHexChoice>(winner) : nullptr;
    if (!choice)
        return;
    constexpr uint32_t kPlayers = 8;
    G::Component* infos[kPlayers];
    // Players are found through their CPlayerInfo components rather than through local slots, so
    // players without a slot on this machine are covered too. The array bounds the search to
    // eight.
    const uint32_t count = G::enumerateComponents(infos, kPlayers, CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        // The component only leads to the player; the buffs are looked up on the actor that owns
        // it.
        G::CActor* player = G::findActor(infos[i]);
        if (!player)
            continue;
        char name[32];
        nameSpender(player, name, sizeof name);
        // The ids become names first because a reward's buff is keyed by the hash of its name, not
        // by the reward id. The same string is therefore both printed and hashed for the lookup.
        const char* flex = rewardName(uint32_t(choice->mFlexId));
        const char* hex = rewardName(uint32_t(choice->mHexId));
        traceLine("flex-hex granted %s flex %s %s hex %s %s", name, flex,
                  ActorPredicates::hasBuff(player, Kiv::Base::hashFnv1a(flex)) ? "held" : "not held", hex,
                  ActorPredicates::hasBuff(player, Kiv::Base::hashFnv1a(hex)) ? "held" : "not held");
    }
}

// The claim types whose second value is the chosen buff.
constexpr uint8_t kPowerChoiceClaim = 3;
// Other claim types get the request line alone. A type 4 claim with a second value of 0x1234 also
// gets a "claim granted" line for buff 00001234 on the server.
constexpr uint8_t kUpgradeChoiceClaim = 4;

} // namespace

// The object hands out its own address here, to the queue and to the bus, which is why the class
// cannot be copied.
PlayerTrace::PlayerTrace()
{
    G::ActionQueue::setDispatchObserver(this);
    Kiv::Base::gGameEventBus.subscribe(this, G::CAbility::kEventOnAbilityActivate, &onAbilityActivate);
}

PlayerTrace::~PlayerTrace()
{
    // Both registrations must go before the object does, or a later dispatch or activation would
    // call into freed memory. The bus entry is found by the same pointer the constructor
    // subscribed with.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    G::ActionQueue::setDispatchObserver(nullptr);
}

void PlayerTrace::frame()
{
    // The vote is traced before the hero is looked up because it needs none: a server without a
    // local player 0 returns below on every frame and would otherwise never write the vote's
    // lines.
    traceVote();
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0);
    if (!hero) {
        // Forgetting the hero makes the next one count as newly seen, even at the same address, so
        // a respawn is not written as a move. With the marker mask back at 0, a new hero that
        // carries markers gets a buttons line and one without any gets none.
        mpLastHero = nullptr;
        mMarkers = 0;
        return;
    }
    // This must stay ahead of the position test, which returns early for a hero standing still; a
    // button change on such a hero would otherwise be missed.
    traceMarkers(hero);
    // A hero seen for the first time is only noted: the trace shows moves.
    const Kiv::Math::Vector3 at = hero->getPosition();
    // Taken before mpLastHero is overwritten below, since the final test still needs to know
    // whether this hero was there last frame.
    const bool seen = hero == mpLastHero;
    // The comparison is exact, so a step too small for the three printed decimals still writes a
    // line, possibly with the same digits as the one before.
    if (seen && at.x == mLastPosition.x && at.y == mLastPosition.y && at.z == mLastPosition.z)
        return;
    mpLastHero = hero;
    mLastPosition = at;
    if (seen)
        traceLine("player hero at %.3f %.3f %.3f", double(at.x), double(at.y), double(at.z));
}

// The countdown's seconds wherever the level runs it; the votes counted
// while the vote is open where they decide (the authority's manager).
void PlayerTrace::traceVote()
{
    const bool live = G::CLevel::findLive() != nullptr;
    // A value of -1 stands for no countdown, whether there is no live level or the variable is not
    // set. The level is checked before the variable is read.
    const int32_t seconds = live ? LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, -1) : -1;
    if (seconds != mVoteSeconds) {
        // Stored even when it is -1 and no line follows. A countdown that goes 2, 1, -1 writes two
        // lines, and a later one starting at 1 is written again because -1 came between.
        mVoteSeconds = seconds;
        if (seconds >= 0)
            traceLine("flex-hex countdown %d", int(seconds));
    }
    const CFlexHexManager* manager = FlexHex::manager();
    // Here -1 means that no vote is open or that this machine does not decide it. Opening a vote
    // moves the value from -1 to 0, so "votes counted 0" marks the start; closing it writes
    // nothing.
    const int32_t counted = manager && manager->mbVotingOpen && G::isServer() ? int32_t(manager->mVotes.count()) : -1;
    if (counted != mVotesCounted) {
        mVotesCounted = counted;
        if (counted >= 0)
            traceLine("flex-hex votes counted %d", int(counted));
    }
}

void PlayerTrace::traceMarkers(G::CActor* hero)
{
    namespace Rules = HudButtonRules;
    // Each marker takes the bit of its index, so a hero carrying markers 0 and 2 gives the mask 5.
    // The shift needs kMarkerCount to stay at 32 or below.
    uint32_t markers = 0;
    for (uint32_t marker = 0; marker < Rules::kMarkerCount; ++marker)
        markers |= Rules::carries(hero, Rules::Marker(marker)) ? 1u << marker : 0u;
    if (markers == mMarkers)
        return;
    mMarkers = markers;
    // The line lists the whole set now carried, not the difference, so it can be read without the
    // lines before it.
    std::string line = "player hero buttons";
    for (uint32_t marker = 0; marker < Rules::kMarkerCount; ++marker)
        if (markers & (1u << marker))
            line.append(" ").append(Rules::kMarkers[marker].mpName);
    // Reached only when the last marker was lost, since an empty mask that was already empty has
    // returned above.
    if (markers == 0)
        line.append(" none");
    // The text goes through "%s" so that a percent sign in a marker name is not taken as a format.
    traceLine("%s", line.c_str());
}

// The first matching cast takes the action and at most one branch runs; an action of a type not
// listed leaves no line. A new type derived from a listed one has to be tested before its base, or
// the base's branch would take it.
void PlayerTrace::onApplied(const G::GameplayAction& action)
{
    char name[32];
    if (const auto* move = dynamic_cast<const G::ActionMoveToRequest*>(&action)) {
        G::ActorReference actor = move->mpActor;
        if (!nameActor(actor.resolve(), name, sizeof name))
            return;
        traceLine("player PktMoveTo %s to %.3f %.3f %.3f sequence %d", name, double(move->mDestination.x),
                  double(move->mDestination.y), double(move->mDestination.z), int(move->mMoveSequence));
    } else if (const auto* stop = dynamic_cast<const G::ActionStopAtRequest*>(&action)) {
        G::ActorReference actor = stop->mpActor;
        if (!nameActor(actor.resolve(), name, sizeof name))
            return;
        traceLine("player PktStopAt %s at %.3f %.3f %.3f facing %.3f %.3f sequence %d", name, double(stop->mStart.x),
                  double(stop->mStart.y), double(stop->mStart.z), double(stop->mFacing.x), double(stop->mFacing.z),
                  int(stop->mMoveSequence));
    } else if (const auto* offer = dynamic_cast<const ActionRewards*>(&action)) {
        // The room's and the shop's offers to a local player, and the
        // requests and resumes its HUD sends: what the in-run stores and the
        // captions answer.
        G::ActorReference actor = offer->mActor;
        if (!nameActor(actor.resolve(), name, sizeof name))
            return;
        unsigned counts[3] = {};
        // Each comparison adds 0 or 1, so the counts are of filled slots, not sums of ids: ids 7,
        // 0 and 9 add 2.
        for (uint32_t slot = 0; slot < ActionRewards::kSlots; ++slot) {
            counts[0] += offer->mRewards[slot] != 0;
            counts[1] += offer->mPowerChoices[slot] != 0;
            counts[2] += offer->mUpgradeChoices[slot] != 0;
        }
        traceLine("action %u ActionRewards %s roll %llu mode %u rewards %u powers %u upgrades %u",
                  ActionRewards::kPacketId, name, static_cast<unsigned long long>(offer->mRollId),
                  unsigned(offer->mOfferMode), counts[0], counts[1], counts[2]);
    } else if (const auto* request = dynamic_cast<const ActionRequestRewards*>(&action)) {
        G::ActorReference actor = request->mActor;
        if (!nameActor(actor.resolve(), name, sizeof name))
            return;
        traceLine("action %u ActionRequestRewards %s kind %u", ActionRequestRewards::kPacketId, name,
                  unsigned(request->mSource));
    } else if (const auto* claim = dynamic_cast<const ActionClaimReward*>(&action)) {
        // The spending screens' requests and what the authority answers.
        G::ActorReference actor = claim->mActor;
        nameSpender(actor.resolve(), name, sizeof name);
        traceLine("action %u ActionClaimReward %s claim %u values %d %d %d", ActionClaimReward::kPacketId, name,
                  unsigned(claim->mClaimType), int(claim->mArgA), int(claim->mArgB), int(claim->mArgC));
        // Where the claim was carried out, a power or upgrade choice names
        // the buff it grants: whether the player now holds it.
        if (G::isServer() && (claim->mClaimType == kPowerChoiceClaim || claim->mClaimType == kUpgradeChoiceClaim)) {
            // The argument is a signed integer carrying a 32-bit hash. The cast keeps its bits, so
            // -1 is looked up and printed as ffffffff.
            const auto buff = static_cast<uint32_t>(claim->mArgB);
            traceLine("claim granted %s buff %08x %s", name, unsigned(buff),
                      ActorPredicates::hasBuff(actor.resolve(), buff) ? "held" : "not held");
        }
    } else if (const auto* bought = dynamic_cast<const ActionPermaUpgradePurchased*>(&action)) {
        G::ActorReference actor = bought->mActor;
        // Resolved once, because both the name and the level lookup below need the actor.
        G::CActor* player = actor.resolve();
        nameSpender(player, name, sizeof name);
        traceLine("action %u ActionPermaUpgradePurchased %s upgrade %08x level %d", ActionPermaUpgradePurchased::kPacketId,
                  name, unsigned(bought->mUpgradeId), int(RewardHelpers::permaUpgradeLevel(player, uint32_t(bought->mUpgradeId))));
    } else if (const auto* found = dynamic_cast<const ActionArtifactPurchased*>(&action)) {
        G::ActorReference actor = found->mActor;
        G::CActor* player = actor.resolve();
        nameSpender(player, name, sizeof name);
        traceLine("action %u ActionArtifactPurchased %s artifact %08x level %d", ActionArtifactPurchased::kPacketId,
                  name, unsigned(found->mArtifactId), int(RewardHelpers::artifactLevel(player, found->mArtifactId)));
    } else if (const auto* choose = dynamic_cast<const ActionChooseArtifact*>(&action)) {
        G::ActorReference actor = choose->mActor;
        nameSpender(actor.resolve(), name, sizeof name);
        traceLine("action %u ActionChooseArtifact %s artifact %08x aux %d", ActionChooseArtifact::kPacketId, name,
                  unsigned(choose->mArtifact), int(choose->mAux));
    } else if (const auto* chosen = dynamic_cast<const ActionChosenArtifact*>(&action)) {
        G::ActorReference actor = chosen->mActor;
        nameSpender(actor.resolve(), name, sizeof name);
        traceLine("action %u ActionChosenArtifact %s artifact %08x", ActionChosenArtifact::kPacketId, name,
                  unsigned(chosen->mArtifactId));
    } else if (const auto* activity = dynamic_cast<const ActionNotifyPlayerActivity*>(&action)) {
        G::ActorReference actor = activity->mActor;
        nameSpender(actor.resolve(), name, sizeof name);
        traceLine("action %u ActionNotifyPlayerActivity %s", ActionNotifyPlayerActivity::kPacketId, name);
    } else if (const auto* pause = dynamic_cast<const ActionNarrativePause*>(&action)) {
        traceLine("action %u ActionNarrativePause state %u", ActionNarrativePause::kPacketId, unsigned(pause->mState));
    } else if (const auto* offer = dynamic_cast<const ActionInitFlexHexChoice*>(&action)) {
        // The shop's packs, the votes for them and the vote's result.
        traceLine("action %u ActionInitFlexHexChoice choice %012llx flex %s hex %s", ActionInitFlexHexChoice::kPacketId,
                  static_cast<unsigned long long>(offer->mChoiceActorId), rewardName(uint32_t(offer->mFlexId)),
                  rewardName(uint32_t(offer->mHexId)));
    } else if (const auto* vote = dynamic_cast<const ActionSelectFlexHexChoice*>(&action)) {
        // A vote carries its voter as a world id, not an actor reference, so the actor is looked
        // up here. A voter that is not found is printed with id 0.
        nameSpender(G::findByWorldId<G::CActor>(vote->mVoterId), name, sizeof name);
        traceLine("action %u ActionSelectFlexHexChoice %s choice %012llx", ActionSelectFlexHexChoice::kPacketId, name,
                  static_cast<unsigned long long>(vote->mChoiceId));
    } else if (const auto* result = dynamic_cast<const ActionFlexHexVoteResult*>(&action)) {
        traceLine("action %u ActionFlexHexVoteResult winner %012llx", ActionFlexHexVoteResult::kPacketId,
                  static_cast<unsigned long long>(result->mWinnerId));
        // A client also sees the result but writes only the winner's line; the check on each
        // player's buffs is left to the server.
        if (G::isServer())
            traceGranted(result->mWinnerId);
    } else if (const auto* buff = dynamic_cast<const G::ActionApplyBuff*>(&action)) {
        // A flex or hex reaches a player as the buff its reward names.
        const char* reward = RewardDefinitionView::find(buff->mDesignKey).name();
        // Every applied buff comes through here, so most must be filtered out. A line is written
        // only when the design key finds a named reward and the hash of that name equals the
        // buff's own hash.
        if (!reward || Kiv::Base::hashFnv1a(reward) != buff->mBuffHash)
            return;
        G::ActorReference target = buff->mTarget;
        nameSpender(target.resolve(), name, sizeof name);
        traceLine("action ActionApplyBuff %s flex-hex %s", name, reward);
    } else if (const auto* giveUp = dynamic_cast<const ActionGiveUpRun*>(&action)) {
        // The leader's give-up from the pause menu.
        G::ActorReference actor = giveUp->mActor;
        // Only a local player's request is written; one from any other actor is skipped, unlike
        // the spending requests above.
        if (!nameActor(actor.resolve(), name, sizeof name))
            return;
        traceLine("action %u ActionGiveUpRun %s", ActionGiveUpRun::kPacketId, name);
    } else if (dynamic_cast<const ActionCancelAnnouncement*>(&action)) {
        traceLine("action %u ActionCancelAnnouncement", ActionCancelAnnouncement::kPacketId);
    } else if (const auto* select = dynamic_cast<const ActionSelectArenaChallenge*>(&action)) {
        // The arena options' start: the challenge, then the biome's portal.
        traceLine("action %u ActionSelectArenaChallenge challenge %08x", ActionSelectArenaChallenge::kPacketId,
                  unsigned(select->mChallengeId));
    } else if (const auto* biome = dynamic_cast<const ActionRequestArenaBiome*>(&action)) {
        traceLine("action %u ActionRequestArenaBiome biome %u", ActionRequestArenaBiome::kPacketId,
                  unsigned(biome->mBiome));
    }
}

// Static because the bus is given a plain function pointer. The first argument goes unused, as the
// line depends only on the event's actor and ability.
void PlayerTrace::onAbilityActivate(void*, G::CActor* actor, G::CAbility* ability)
{
    char name[24];
    if (!nameActor(actor, name, sizeof name))
        return;
    // The ability, its definition and the name are tested in that order, each before it is
    // followed, and a gap at any step prints "?" so that the activation is still recorded.
    const char* abilityName =
        ability && ability->mpDefinition && ability->mpDefinition->mpName ? ability->mpDefinition->mpName : "?";
    traceLine("player gameEvent_onAbilityActivate %s %s", name, abilityName);
}

} // namespace Kiv::Solvane
