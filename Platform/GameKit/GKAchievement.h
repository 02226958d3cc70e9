#pragma once
// The stand-in of GameKit's achievements: the local player's records in one
// JSON file per player under the host's cloud root
// (<cloud root>/gamekit/<team player id>/achievements.json, written
// atomically), so the processes of one account share them. A record keeps
// the highest percent reported; it is completed at 100. Completions run on
// the queue the caller names.
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Platform {

struct GKAchievement {
    std::string mIdentifier;
    double mPercentComplete = 0.0;
    bool mbShowsCompletionBanner = false;
    bool mbCompleted = false;
};

class GKAchievements {
public:
    using LoadCompletion = std::function<void(const std::vector<GKAchievement>& achievements, const GKError* error)>;
    using Completion = std::function<void(const GKError* error)>;

    // In the order first reported. Fails when the player is not
    // authenticated or the file cannot be read as achievements.
    static void load(OperationQueue& queue, LoadCompletion completion);
    // Percent values are taken within 0..100.
    static void report(OperationQueue& queue, const std::vector<GKAchievement>& achievements, Completion completion);
    static void reset(OperationQueue& queue, Completion completion);

    // A file's bytes as records: false when they are not a list of
    // achievement records; entries without an identifier text or a percent
    // are left out, percents are taken within 0..100.
    static bool parseFile(const std::string& bytes, std::vector<GKAchievement>& out);

    // The file of the local player; empty without a cloud root or player.
    static std::string filePath();
};

} // namespace Kiv::Platform
