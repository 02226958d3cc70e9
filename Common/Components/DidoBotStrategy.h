#pragma once
// The match keeper's bot strategy: it keeps a match at a minimum number of
// bots and of player actors (humans and bots together), adding one bot at a
// time 0.5 to 1.5 s apart and removing a spawning bot of the largest team
// when there are too many. TeamCensus counts the humans and bots per team.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class CDidoStrategy;

// A count of the player actors: one entry per CTeam with a real team byte
// (1 to 254), in pool order; humans carry world flag 0x40000, bots 0x80000.
// An actor whose team has no entry counts in the totals only.
struct TeamCensus {
    static constexpr uint64_t kHumanFlag = 0x40000;
    static constexpr uint64_t kBotFlag = 0x80000;

    struct Team {
        uint8_t mTeam = 0;
        int32_t mHumans = 0;
        int32_t mBots = 0;
    };

    static TeamCensus build();
    // The team byte with the most actors (the earlier on a tie); -1 without
    // entries.
    int32_t largestTeam() const;

    std::vector<Team> mTeams;
    int32_t mHumans = 0;
    int32_t mBots = 0;
};

class DidoBotStrategy {
public:
    static constexpr const char* kDefaultPersonality = "*BotPersonality_Neutral*";
    static constexpr const char* kBehaviorTree = "Test";
    // The hero a bot plays when the hero list gives none: Zevrakin.
    static uint32_t fallbackHero();

    explicit DidoBotStrategy(CDidoStrategy* keeper) : mpKeeper(keeper) {}
    virtual ~DidoBotStrategy() = default;
    DidoBotStrategy(const DidoBotStrategy&) = delete;
    DidoBotStrategy& operator=(const DidoBotStrategy&) = delete;

    // Every frame: once the world time reaches the next bot's time, adds a
    // bot when the match is short of bots or of player actors.
    virtual void update();
    // Started, and the next bot no earlier than 0.5 to 1.5 s from now.
    virtual void scheduleNextBot();
    // Removes the leaving player's avatar (none for id 0).
    virtual void onPlayerLeave(const char* peerId, uint64_t avatarId);
    // Removes a spawning bot of the largest team while there are too many.
    virtual void onActorPreSpawn(Kiv::Gameplay::CActor* actor, uint8_t flag);

    // A bot of a random bot hero with the personality, set up, hero-ready
    // and announced ("onBotEnter"); null when the actor could not be made.
    Kiv::Gameplay::CActor* spawnBot(uint8_t team, const char* personality);

    CDidoStrategy* mpKeeper;
    uint8_t mbStarted = 0;
    float mNextBotTime = 0.0f;

private:
    const char* pickPersonality() const;
};

} // namespace Kiv::Solvane
