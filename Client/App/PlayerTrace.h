#pragma once
// The host trace's lines about the local player's play, written while a
// trace is open: each move and stop request the world applies (with the
// packet that carries it, "PktMoveTo" or "PktStopAt", the actor, the point
// and its sequence number) and each ability activation of a local player's
// actor, and once a frame the position of local player 0's actor when it
// moved since the frame before and the HUD buttons its marker buffs offer
// when they changed ("player hero buttons NAME ..."); and the spending
// requests and answers of the lair's screens (claims, purchases, artifact
// choices, activity) of any actor, a non-local one by its world id, and
// where a claim of a power or upgrade choice was carried out, whether the
// player then holds the chosen buff; and the arena shop's vote: the
// choices' packs, each vote, the countdown's seconds and the votes counted
// where the vote is decided, and the result with, where it was carried
// out, whether each player holds the chosen flex and hex. A dedicated
// server traces these for its players. Frame thread only.
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class PlayerTrace : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Observes the action queue's dispatches and the ability events.
    PlayerTrace();
    ~PlayerTrace() override;
    PlayerTrace(const PlayerTrace&) = delete;
    PlayerTrace& operator=(const PlayerTrace&) = delete;

    // After the world's tick: the hero's position, when it changed.
    void frame();

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override;

private:
    void traceMarkers(Kiv::Gameplay::CActor* hero);
    void traceVote();
    static void onAbilityActivate(void* self, Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CAbility* ability);

    Kiv::Gameplay::CActor* mpLastHero = nullptr;
    Kiv::Math::Vector3 mLastPosition{0.0f, 0.0f, 0.0f};
    // One bit per HUD button marker the hero carried at the last frame.
    uint32_t mMarkers = 0;
    // The shop vote's countdown and counted votes at the last frame; -1
    // before the first.
    int32_t mVoteSeconds = -1;
    int32_t mVotesCounted = -1;
};

} // namespace Kiv::Solvane
