#pragma once
// What the device of local player 0 does for its player, with the inputs
// and menu choices the device sends and nothing else: the hero walks onto
// the room's reward pickup, takes the first reward of its offer, walks to
// the nearest enemy and attacks it with its primary ability, and once the
// room lets the party leave walks into the nearest open portal. Call
// frame() once in each world frame, where the online session would send;
// the device writes what it chooses into the trace.
//
// Eight habits of a player's machine are off unless asked for: pressing
// every ability button the HUD shows enabled (dash now and then, the special
// and the tool whenever they hold a charge) besides the primary; reporting
// the end of each voice line the HUD plays (the narrative resume and the
// line's end, one second after the line began: this host plays no sound);
// opening the permanent-upgrade screen when the HUD shows its button
// (element 23) and closing it two seconds later (the screen is the device's
// own: only the close is sent);
// closing the reward ceremony (HUD element 30) one second after a reward or
// power was taken (this host shows no ceremony); and, with nothing else to
// do, walking to the actor the guide arrow points at; with the hero below
// half its health, taking a heal the offer holds instead of its power (and,
// hurt at all, walking onto the cleared room's pizza slices); and
// taking a room's own reward it has not taken before (currency, dice, a
// boost) instead of the power, writing the rewards of each offer it is
// made. The reward of a slot the offer shows locked it never takes. Half a
// second after each reward or power it takes, the device writes what the
// hero's health, coins, light and dark coins and lucky dice (and revive
// tokens, when they changed) were before it and are now; with a power it picks, the powers the choice held. A player
// who watches the floor (dodges warnings) walks the hero out of any
// enemy's warning decal (circle, line or cone), area zone or beam held
// straight ahead (fired as an attack, or held up for good by a bearer it
// has never seen turn: a fixed shield generator's) it stands in, to the nearest spot around it clear of them
// all that it can walk to straight over the floor (trying another way when
// a wall holds it up; turned toward it, the hero dashes there when the dash
// holds a charge), and waits up to two seconds before walking into one that
// covers where it would strike its enemy from. A long aim's line counts only in its last
// second (until then its bearer turns it after the hero), and a beam that
// sweeps, or stays up on a bearer that turns after the hero, never.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {
struct RewardsNotice;
}

namespace Kiv::Testing {

class DeviceTrace;

// The bearers of lasting beams a player has watched: whether it has seen
// each turn since its beam went up.
class BeamBearers {
public:
    // Looks at every enemy holding a beam up now.
    void watch();
    bool hasTurned(const Kiv::Gameplay::CActor* bearer) const;

private:
    struct Bearer {
        Kiv::Gameplay::WeakHandle mActor;
        float mForwardX = 0.0f;
        float mForwardZ = 0.0f;
        bool mbTurned = false;
    };
    std::vector<Bearer> mBearers;
};

class PlayerDevice {
public:
    // The world flags of an actor a human or a bot plays.
    static constexpr uint64_t kHumanFlag = 0x40000;
    static constexpr uint64_t kBotFlag = 0x80000;

    struct Habits {
        bool mbPressesEveryButton = false;
        bool mbEndsVoiceLines = false;
        bool mbClosesCeremonies = false;
        bool mbFollowsTheGuide = false;
        bool mbHealsWhenHurt = false;
        // Takes a room's own reward (currency, dice, a boost) it has not
        // taken yet rather than the power.
        bool mbTakesRoomRewards = false;
        // Steps out of the warnings and area zones of the enemies.
        bool mbDodgesWarnings = false;
        // Opens the permanent-upgrade screen its HUD button offers, reads
        // it and closes it.
        bool mbOpensUpgradeScreen = false;
        // Takes no new step while a voice line is being said, nor in the
        // frame one ends (what its end starts is said first).
        bool mbHearsLinesOut = false;
        // Stands where the hero is: hears lines out and closes what shows,
        // but takes no step and presses nothing.
        bool mbStandsStill = false;
        // Back in the home lair at the run's end (visitLair), spends there
        // before putting the pad down: walks to the combat station, presses
        // its button once the hero's HUD shows it, buys the first upgrade
        // the station lists that its coins pay for and closes the station;
        // then does the same at the artifact cabinet with the first
        // artifact it can buy or level, equips that artifact, closes the
        // screen and walks back to where the visit began. The screens are
        // the device's own: what the game hears is the purchases, the equip
        // and the closes, as the screens send them.
        bool mbVisitsLairStations = false;
    };

    explicit PlayerDevice(DeviceTrace& trace);
    PlayerDevice(DeviceTrace& trace, Habits habits);
    ~PlayerDevice();
    PlayerDevice(const PlayerDevice&) = delete;
    PlayerDevice& operator=(const PlayerDevice&) = delete;

    void frame();

    // What a player can take of an offer's rewards (slot order): the four
    // slots, or the first three when the fourth shows locked.
    static int takableSlots(const uint32_t (&rewards)[4], bool lastLocked);
    // The heal among the first `slots` rewards; 0 without one.
    static uint32_t healOf(const uint32_t (&rewards)[4], int slots);
    // The last of the first `slots` rewards that opens no second choice (of
    // powers or upgrades) and is not `taken`; 0 without one.
    static uint32_t roomRewardOf(const uint32_t (&rewards)[4], int slots, const std::set<uint32_t>& taken);
    // The run is over: the player puts the pad down, and the device acts no
    // more (the last presses settle before the run's end is compared); a
    // line being said still ends when it has been said.
    void rest() { mbAtRest = true; }
    // The run is over and the session back in the home lair: a player who
    // visits the lair's stations does so now and puts the pad down after;
    // any other puts it down at once.
    void visitLair();
    // The lair visit is under way.
    bool visitingLair() const { return mVisit != Visit::kNone && mVisit != Visit::kDone; }
    // The habits, which a player may change as its run goes on.
    Habits& habits() { return mHabits; }

private:
    static void onRewards(void* self, const Kiv::Solvane::RewardsNotice* notice);
    static void onVoiceLine(void* self, const char* sound, uint32_t caption, double volume, double);
    static void onHudElement(void* self, int32_t element, bool visible);
    // The ability key the player presses now at an enemy in reach.
    const char* pickPress(Kiv::Gameplay::CActor* hero);
    void endVoiceLine();
    void took(Kiv::Gameplay::CActor* hero);
    bool passedOver(Kiv::Gameplay::CActor* actor);
    // With the hero inside an enemy's warning or zone: walks to the nearest
    // spot out of them all; false when it stands clear (or finds none).
    bool dodge(Kiv::Gameplay::CActor* hero);
    // A dodge out of the lasting beam of `bearer` at (x, z) is starting:
    // counts it, and when it is the last of a quick run of them, starts
    // crossing the beam (answers true).
    bool crossesLastingBeam(const Kiv::Gameplay::CActor* bearer, float x, float z);
    void watchProgress(Kiv::Gameplay::CActor* hero, Kiv::Gameplay::CActor* enemy);
    // One frame of the lair visit.
    void visitStep(Kiv::Gameplay::CActor* hero);
    void buyAtStation(Kiv::Gameplay::CActor* hero);
    void buyAtCabinet(Kiv::Gameplay::CActor* hero);
    void equipAtCabinet(Kiv::Gameplay::CActor* hero);
    // What the hero holds that a reward pays into.
    struct Purse {
        float mHealth = 0.0f;
        int32_t mCoins = 0;
        int32_t mLight = 0;
        int32_t mDark = 0;
        int32_t mDice = 0;
        int32_t mRevives = 0;
    };
    static Purse purseOf(Kiv::Gameplay::CActor* hero);
    // The line of what the last reward paid, against the purse now.
    void writePaid();
    // Keeps the purse before a claim.
    void beforeClaim(Kiv::Gameplay::CActor* hero);
    // The offer's heal, when the hero is hurt enough to want it; 0 otherwise.
    uint32_t wantedHeal(Kiv::Gameplay::CActor* hero) const;
    // The offer's reward not taken yet that the player would take rather
    // than the power; 0 without one.
    uint32_t roomReward() const;

    DeviceTrace& mTrace;
    const void* mpLastGoal = nullptr;
    const char mExitMark = 0;
    uint32_t mOffer = 0;
    // The rewards of the last offer, slot by slot, and whether its fourth
    // slot shows locked (its reward is not to be had).
    uint32_t mOfferRewards[4] = {};
    bool mbLastSlotLocked = false;
    // The first power the offer's power choice holds, picked once the
    // reward that opens it is taken, and all the powers it holds.
    uint32_t mPowerChoice = 0;
    uint32_t mPowerChoices[4] = {};
    // The room's rewards this player took.
    std::set<uint32_t> mTaken;
    // The enemy the hero goes for, its health and the hero's place when
    // either last moved, and the frames since: an enemy the hero neither
    // hurts nor gets nearer for a while is passed over for a time (frames
    // left each), as a player leaves what takes no damage or cannot be
    // reached (a generator behind its wall, a boss not yet open to blows)
    // for the next.
    Kiv::Gameplay::WeakHandle mStruck;
    float mStruckHealth = 0.0f;
    float mStruckFromX = 0.0f;
    float mStruckFromZ = 0.0f;
    int mStruckFrames = 0;
    std::vector<std::pair<Kiv::Gameplay::WeakHandle, int>> mPassedOver;
    bool mbAtRest = false;
    int mAttackFrames = 0;
    int mPresses = 0;
    Habits mHabits;
    // Whether it has seen the bearers of lasting beams turn.
    BeamBearers mBeamBearers;
    // The spot the hero dodges to, while it does.
    bool mbDodging = false;
    // Standing clear of a danger at the enemy it goes for, until it ends.
    bool mbHolding = false;
    int mHoldFrames = 0;
    Kiv::Math::Vector3 mDodgeSpot{};
    int mDodgeFrames = 0;
    // The dodges out of one bearer's lasting beam begun within the window,
    // that bearer and the window's frames so far; the frames of a crossing
    // left, and whether its dash is still to come.
    int mCrossingDodges = 0;
    const Kiv::Gameplay::CActor* mpCrossingBearer = nullptr;
    int mCrossingWindow = 0;
    int mCrossFrames = 0;
    bool mbCrossDash = false;
    // Walking round the end of a wall across its way.
    bool mbRounding = false;
    // The turn (in sixteenths) a dodge's search starts from, moved on each
    // time a dodge is held up.
    int mDodgeTurn = 0;
    // Frames until the voice line playing ends; 0 without one.
    int mVoiceFramesLeft = 0;
    // Frames until the reward ceremony closes; 0 without one.
    int mCeremonyFramesLeft = 0;
    // Frames until the end screen showing closes, and its HUD element; 0
    // without one.
    int mVictoryFramesLeft = 0;
    int32_t mEndScreen = 0;
    // Frames until the permanent-upgrade button is pressed, and then until
    // the screen it opened is closed; 0 without either.
    int mUpgradePressFramesLeft = 0;
    int mUpgradeCloseFramesLeft = 0;
    // The lair visit's step, the frames spent in it, and the artifact it
    // bought or levelled (0 without one).
    enum class Visit { kNone, kToStation, kAtStation, kToCabinet, kAtCabinet, kBack, kDone };
    Visit mVisit = Visit::kNone;
    bool mbVisitFrom = false;
    Kiv::Math::Vector3 mVisitFrom{};
    int mVisitFrames = 0;
    uint32_t mVisitArtifact = 0;
    // The purse before the last reward taken, and the frames until the
    // line of what it paid; 0 without one pending.
    Purse mPurseBefore;
    int mPaidFramesLeft = 0;
};

} // namespace Kiv::Testing
