#pragma once
// What the run details screen shows of one player, gathered from the
// player's actor when the screen opens: the hero, the name, the powers
// (those in one of the four slots apart), the run modifiers (from the
// player's reward buffs and the portal modifiers of the level), the
// currencies, the run time and, for the local player, the health. Frame
// thread only.
#include "Client/Helpers/RunDetailsEntries.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CPlayerInfo;

struct RunDetailsPlayer {
    static constexpr uint32_t kCurrencyCount = 20;
    static constexpr uint32_t kPowersPerPage = 12;
    static constexpr uint32_t kModifiersPerPage = 6;
    static constexpr uint32_t kSlotCount = 4;
    // The buffs whose rewards the screen lists, and the buffs its modifier
    // names come from.
    static constexpr uint64_t kRewardBuffTag = 0x400;
    static constexpr uint64_t kNamedBuffTag = 0x10000;
    // At most this many reward buffs of the world are looked at for
    // modifiers.
    static constexpr uint32_t kModifierScanLimit = 256;
    static constexpr uint32_t kPortalModifierCount = 19;
    // The reward buff's integer variable that holds what is left of it.
    static constexpr uint32_t kDurationVariable = 0xd4ea149bu;

    // Fills the record from the player's actor (null leaves everything
    // empty); `shown` is the actor the screen was opened for.
    void fill(Kiv::Gameplay::CActor* actor, const Kiv::Gameplay::CActor* shown);
    // The 20 counts from the player's statistics (all 0 without them).
    void updateCurrencies(Kiv::Gameplay::CActor* actor);
    // "<minutes> min <seconds> s" of the run time less the paused time; the
    // minutes go on past the hour, a negative or unknown time shows 0.
    void updateTimeText(Kiv::Gameplay::CActor* actor);
    // "<minutes> min <seconds> s" of a time in seconds, as above.
    static std::string timeText(double seconds);

    // The hero index of an actor definition id: 0 to 5, 0 for any other.
    static uint32_t heroIndexOf(uint32_t definitionId);
    // The slot of a reward's tags: the last slot tag wins; kNoSlot without.
    static uint32_t slotOfTags(const std::vector<int32_t>& tags);
    // The level a power shows: the stacks of its buff (a hero power's: of
    // its permanent upgrade), at least 1.
    static uint32_t powerLevel(Kiv::Gameplay::CActor* actor, int32_t kind, const char* symbol);
    // The permanent upgrade's buff id of a hero power; 0 for another buff.
    static uint32_t heroPowerUpgrade(const char* symbol);
    static const std::array<const char*, kPortalModifierCount>& portalModifiers();
    // The portal modifiers of the level (those whose level variable holds
    // 1), in table order, appended to the list; texts expanded for the
    // actor.
    static void appendPortalModifiers(const Kiv::Gameplay::CActor* actor, std::vector<RunDetailsModifierEntry>& list);
    // The FNV-1a hashes of the names of the actor's own buffs carrying the
    // tag (none without a buff set).
    static std::set<uint32_t> taggedBuffNames(Kiv::Gameplay::CActor* actor, uint64_t tag);
    // The artifact the actor carries (a buff tagged 0x1000 named as a listed
    // artifact's buff), at its held level but at least 1, into the entry;
    // when several match, the last of the list. False, the entry untouched,
    // when none does.
    static bool carriedArtifact(Kiv::Gameplay::CActor* actor, RunDetailsModifierEntry& entry);

    uint8_t mbIsLocalPlayer = 0;
    uint8_t mbSelectedAtOpen = 0;
    std::array<int32_t, kCurrencyCount> mCurrencies = {};
    uint32_t mHealth = 0;
    uint32_t mMaxHealth = 0;
    uint32_t mHeroIndex = 0;
    std::string mTimeText;
    std::string mPlayerName;
    std::vector<RunDetailsPowerEntry> mPowers;
    std::vector<std::vector<RunDetailsPowerEntry>> mPowerPages;
    int32_t mCurrentPowerPage = -1;
    std::vector<RunDetailsModifierEntry> mModifiers;
    std::vector<std::vector<RunDetailsModifierEntry>> mModifierPages;
    int32_t mCurrentModifierPage = -1;
    std::map<uint32_t, RunDetailsPowerEntry> mPowerSlots;
    RunDetailsModifierEntry mArtifact;

    // The actor's powers: the paged ones, and the first of each slot.
    void addPowers(Kiv::Gameplay::CActor* actor);
    // Only for the actor of local player 0: marks the record local and
    // takes its health and maximum health, rounded up.
    void updateHealth(Kiv::Gameplay::CActor* actor);

private:
    void addBuffModifiers(Kiv::Gameplay::CActor* actor);
};

} // namespace Kiv::Solvane
