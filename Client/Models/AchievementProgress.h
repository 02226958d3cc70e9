#pragma once
// The player's platform achievements, scored after every save against the
// achievement manifest of the design data. The progression model keeps the
// states and calls these; frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "KivServices/GameConnectListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Kiv::Solvane {

class GameStateRecord;

struct AchievementState {
    std::string mName;
    // 0 to 1.
    float mProgress = 0.0f;
    bool mbCompleted = false;
};

// By the FNV-1a hash of the achievement's name (without the identifier
// prefix).
using AchievementStates = std::map<uint32_t, AchievementState>;

namespace AchievementProgress {

// The tolerance of equality and of a changed score.
constexpr float kEpsilon = 1.1920929e-7f;
// An attribute id that names no attribute: a condition on other achievements.
constexpr uint32_t kNoAttribute = 354;

// What the platform holds, after a sign-in: the states are replaced, each
// entry keyed by the part of its identifier after the last '.' (the whole
// identifier without one); a later entry with the same key wins.
void takeLoaded(AchievementStates& states, const Kiv::Services::GameConnectAchievements& loaded);

// Where the changed scores of a pass go (the game connect manager's
// submission, banner shown).
using Submit = std::function<void(const Kiv::Services::GameConnectAchievements&)>;

// The two passes of one save over the manifest's achievements that are not
// completed: the first scores conditions on the record's statistics, the
// second conditions on other achievements. A pass that evaluates none of an
// achievement's conditions leaves it as it is. Each pass hands its changed
// scores ("<bundle id>.<name>") to `submit` when there are any.
void update(AchievementStates& states, const DesignRecord& manifest, const GameStateRecord& record,
            const std::string& bundleId, const Submit& submit);

// The same over the manifest of the design pool, with the host's bundle
// identifier, to the game connect manager. Nothing without a manifest.
void update(AchievementStates& states, const GameStateRecord& record);

// The manifest under kAchievementManifestSymbol in the design pool; empty
// when it is missing or of another type.
DesignRecord findManifest();

} // namespace AchievementProgress

} // namespace Kiv::Solvane
