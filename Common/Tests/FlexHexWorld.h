/*
 * Sets up the state the run-choice tests work on and turns applied actions into text lines they
 * can compare. A test creates the world, checks ready(), loads rewards and adds players and
 * choices, and then drives the manager or executes actions. Players and choices are later
 * addressed by the index in which they were added. The manager, player slots, server and client
 * roles, dispatch observer and rand() seed are shared by the whole process, so the classes set
 * them on construction and the destructors reset all but the seed.
 */
#pragma once
// A headless world for the run choices: the design world with a level, the
// flex-hex manager, players (local slot, host flag, player flag), choice
// actors with their CFlexHexChoice, reward records with tag lists and the
// "*AllFlexesHexes*" list, and a log of every action applied.
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/FlexHexActions.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RewardRecords.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// The actions applied, in order: one line each with the fields the run
// choices set.
class FlexHexAppliedLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // The queue is given this one observer, and the destructor clears it without restoring an
    // earlier one. Keep only one log alive at a time, and create it after the setup whose actions
    // should not be recorded.
    FlexHexAppliedLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~FlexHexAppliedLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // The queue holds the address of this object, so a copy would not be the registered observer,
    // and its destructor would unregister the original.
    FlexHexAppliedLog(const FlexHexAppliedLog&) = delete;
    FlexHexAppliedLog& operator=(const FlexHexAppliedLog&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        using std::to_string;
        // Actions of other types fall through the chain and leave no line, so an empty log means
        // only that none of these types was applied.
        if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mLines.push_back("buff " + to_string(a->mBuffHash) + " on " + to_string(a->mTarget.guid()) + " origin "
                             + to_string(a->mDesignKey) + " values " + to_string(a->mIntParam3) + " "
                             + to_string(a->mIntParam4) + " for " + to_string(a->mDuration));
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionCancelBuff*>(&action))
            mLines.push_back("cancel " + to_string(a->mTag) + " on " + to_string(a->mActor.guid()));
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionActorDestroy*>(&action))
            mLines.push_back("destroy " + to_string(a->mGuid));
        else if (const auto* a = dynamic_cast<const ActionFlexHexVoteResult*>(&action))
            mLines.push_back("result " + to_string(a->mWinnerId) + " entries " + to_string(a->mVoteCounts.count()));
        else if (const auto* a = dynamic_cast<const ActionArenaAnalyticsFlexHexOffered*>(&action)) {
            std::string line = "offered";
            for (const std::string& name : a->mNames)
                line += " [" + name + "]";
            mLines.push_back(line);
        } else if (const auto* a = dynamic_cast<const ActionArenaAnalyticsFlexHexChosen*>(&action))
            mLines.push_back("chosen " + a->mFlexName + " " + a->mHexName);
    }
    // The lines that start with the word.
    std::vector<std::string> of(const std::string& word) const
    {
        std::vector<std::string> found;
        // The space is part of the comparison, so the word must match whole: "result" does not
        // find a line starting with "results". A bare word with nothing after it is not found
        // either.
        for (const std::string& line : mLines)
            if (line.compare(0, word.size() + 1, word + " ") == 0)
                found.push_back(line);
        return found;
    }

    std::vector<std::string> mLines;
};

class FlexHexWorld {
public:
    // Server and client are both on, so one process plays both sides. A test that needs a pure
    // client switches the server role off itself.
    FlexHexWorld()
    {
        mWorld.addLevel();
        CFlexHexManager::create();
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        // A fixed start for rand(), so draws repeat from run to run. Tests that predict a draw
        // seed again themselves.
        std::srand(1);
    }
    // The body runs before the member mWorld is destroyed, so the manager and the slot's pointer
    // to a player are gone before the world is.
    ~FlexHexWorld()
    {
        CFlexHexManager::destroy();
        PlayerSlots::assign(nullptr, 0);
        Kiv::Gameplay::setServer(false);
        Kiv::Gameplay::setClient(false);
    }

    // Check this first: manager() dereferences the pointer without a test.
    bool ready() const { return mWorld.ready() && FlexHex::manager(); }
    CFlexHexManager& manager() { return *FlexHex::manager(); }
    DesignWorld& world() { return mWorld; }

    // A player actor with its CPlayerInfo: the local slot (255: remote),
    // whether it hosts, and the player flag set.
    Kiv::Gameplay::CActor* addPlayer(uint32_t localSlot, bool host = false)
    {
        CPlayerInfo* info = nullptr;
        Kiv::Gameplay::CActor* actor = mWorld.addPlayer(&info);
        if (!actor || !info)
            return nullptr;
        info->mLocalSlot = localSlot;
        info->mbIsHost = host ? 1 : 0;
        Kiv::Gameplay::changeWorldFlags(actor, 1, true);
        // Only slots 0 to 3 are registered as local players. 255 stays remote, and a remote player
        // has just its info and its flag.
        if (localSlot < 4)
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, localSlot, 255);
        // The position in this list is the index playerId() takes. A player that could not be
        // created takes no index.
        mPlayers.push_back(actor);
        return actor;
    }
    // The host player in player slot 0 with a tag manager.
    CSolvaneTagManager* addHost()
    {
        Kiv::Gameplay::CActor* host = addPlayer(0, true);
        if (!host)
            return nullptr;
        // addPlayer does not fill the player slot, and the draw looks there for the host. Tests of
        // the vote alone can do without this step.
        PlayerSlots::assign(host, 0);
        return Kiv::Gameplay::componentAs<CSolvaneTagManager>(
            Kiv::Gameplay::createComponent(host, CSolvaneTagManager::sTypeIndex));
    }
    CFlexHexChoice* addChoice(uint32_t flexId = 0, uint32_t hexId = 0)
    {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
        auto* choice = actor ? Kiv::Gameplay::componentAs<CFlexHexChoice>(
                                   Kiv::Gameplay::createComponent(actor, CFlexHexChoice::sTypeIndex))
                             : nullptr;
        // Only a complete choice is recorded, so the indices match the successful calls. The actor
        // is kept rather than the component, because votes name a choice by its actor's world id.
        if (choice) {
            choice->mFlexId = flexId;
            choice->mHexId = hexId;
            mChoices.push_back(actor);
        }
        return choice;
    }
    // The indices of the choices in component enumeration order.
    std::vector<size_t> choiceOrder() const
    {
        // Room for eight choices, so a test must not add more if it relies on the order.
        Kiv::Gameplay::Component* found[8];
        const uint32_t count = Kiv::Gameplay::enumerateComponents(found, 8, CFlexHexChoice::sTypeIndex, false);
        std::vector<size_t> order;
        // Finds the index of each component through its parent actor. With choices 0, 1 and 2
        // enumerated as 2, 0, 1 the result is {2, 0, 1}.
        for (uint32_t i = 0; i < count; ++i)
            for (size_t c = 0; c < mChoices.size(); ++c)
                if (found[i]->parent() == mChoices[c])
                    order.push_back(c);
        return order;
    }
    // at() throws on an index that was never added instead of reading past the end.
    uint64_t choiceId(size_t index) const { return Kiv::Gameplay::getWorldId(mChoices.at(index)); }
    uint64_t playerId(size_t index) const { return Kiv::Gameplay::getWorldId(mPlayers.at(index)); }

    // The rewards and, unless listed is false, the list naming them in order.
    bool loadRewards(const std::vector<Kiv::Testing::TestReward>& rewards, bool listed = true)
    {
        Kiv::Testing::DesignImage image;
        std::vector<std::string> names;
        for (const Kiv::Testing::TestReward& reward : rewards) {
            Kiv::Testing::addReward(image, reward);
            names.push_back(reward.symbol);
        }
        // Without the list the records are still loaded, so pools filled by hand can be drawn
        // from.
        if (listed) {
            const uint32_t list = image.record(8);
            image.names(list, names);
            image.keyed(list, "PermaUpgradeSet", CFlexHexManager::kAllFlexesHexes);
        }
        return image.load();
    }

    std::vector<Kiv::Gameplay::CActor*> mPlayers;
    std::vector<Kiv::Gameplay::CActor*> mChoices;

private:
    DesignWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
