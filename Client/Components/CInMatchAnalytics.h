#pragma once
// The in-match analytics component of the first local player's actor. It
// follows the run through the saves every peer applies ("chapter_start",
// "chapter_phase_start", the boss and portal choices, "chapter_end"), the
// arena flow's events and its actor's death, and reports each as an
// analytics event with the player's run currency counters. The analytics
// listener reads the chapter and phase it keeps and its hero name. Frame
// thread only.
#include "Client/Analytics/AnalyticsEvents.h"
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {
class GameStateRecord;
}

namespace Kiv::Gameplay {

class CInMatchAnalytics : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerType();
    static void onMessage(Component* component, uint32_t key, ...);

    // Subscribes to the save and the five arena events on the game bus.
    CInMatchAnalytics();
    // Drops every subscription of this instance.
    ~CInMatchAnalytics() override;
    CInMatchAnalytics(const CInMatchAnalytics&) = delete;
    CInMatchAnalytics& operator=(const CInMatchAnalytics&) = delete;

    // The name of the actor's hero; "Unknown" without a definition.
    const char* getHeroName() const;

    // The run currency counters and the revives count (0 each without a
    // player information component).
    struct RunCurrencies {
        Kiv::Solvane::AnalyticsCoinTally mTally;
        int32_t mRevives = 0;
    };
    RunCurrencies readRunCurrencies() const;

    void onSaveGameState(const Kiv::Solvane::GameStateRecord& state);
    void onActorDeath();
    void onArenaGameStart(uint32_t challengeId);
    void onArenaStageStart(uint32_t challengeId, uint32_t stageIndex, const char* layout, uint32_t playerLevel);
    void onArenaGameEnd(uint32_t challengeId, int32_t count, const char* reason);
    void onArenaFlexHexOffered(uint32_t challengeId, uint32_t stageIndex, const char* const choices[6]);
    void onArenaFlexHexChosen(uint32_t challengeId, uint32_t stageIndex, const char* flex, const char* hex);

    // The actors carrying the player flag, at most 16.
    static uint32_t countPlayerActors();
    // The live player information components.
    static uint32_t countPlayerInfos();

    int32_t mChapterId = 0;
    int32_t mChapterPhase = -1;
    int32_t mRoomSequenceIndex = -1;
    int32_t mNumAttempts = 0;
    int32_t mShimmeringCount = 0;
};

} // namespace Kiv::Gameplay
