/*
 * Scores the manifest's achievements against the player's record and reports the scores that
 * changed. Each update makes two passes over the manifest, both working on the caller's state map:
 * the first scores recorded statistics, the second looks up whether other achievements are
 * completed. The statistics pass has to run first so that completions it stores count in the
 * second pass of the same update. Completed achievements are skipped from then on. States are
 * keyed by the hash of the bare achievement name, which lets results loaded from the platform and
 * locally computed scores meet in the same entry.
 */
#include "Client/Models/AchievementProgress.h"

#include "Client/App/HostHooks.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/HostProfile.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::AchievementProgress {

namespace {

constexpr int32_t kDesignPool = 0;

enum class Pass { Statistics, Dependencies };

// Neighbouring floats from 1 upwards lie at least this tolerance apart, so there the strict
// comparison means exact equality. Just below 1 it still absorbs a rounding step, which lets a
// score of 0.99999994 count as complete.
bool nearlyEqual(float a, float b) { return std::fabs(a - b) < kEpsilon; }

bool satisfied(uint32_t comparison, float value, float target)
{
    // An unknown comparison is never satisfied; the condition then earns just its partial score.
    switch (comparison) {
    case 0:
        return nearlyEqual(value, target);
    case 1:
        return value < target;
    case 2:
        return value > target;
    case 3:
        return value < target || nearlyEqual(value, target);
    case 4:
        return value > target || nearlyEqual(value, target);
    default:
        return false;
    }
}

// How close the value came to the target, 0 to 1; a value and target both
// 0 count as reached.
float partialScore(float value, float target)
{
    // A value of 30 for a target of 100 gives 0.3. Overshooting lowers the score too, 150 giving
    // 0.5, which is why evaluate raises a satisfied condition to 1 afterwards.
    const float score = 1.0f - std::fabs(target - value) / target;
    // Only 0/0 gets here with finite input. A target of 0 with another value divides to infinity
    // instead and is clamped to 0 below.
    if (std::isnan(score))
        return 1.0f;
    return score < 0.0f ? 0.0f : (score > 1.0f ? 1.0f : score);
}

float statisticValue(const DesignRecord& condition, uint32_t attributeSet, const GameStateRecord& record)
{
    const uint32_t attribute = condition.readU32(AchievementConditionLayout::kAttribute);
    // Sets other than the run and lifetime statistics read 0 (getStat's rule).
    const auto scope = int32_t(attributeSet);
    const uint32_t keys = condition.listCount(AchievementConditionLayout::kKeys);
    // The single key is used only when the key list is empty; otherwise the listed keys are added
    // up, so counts of 3 and 4 meet a target of 7 together.
    if (keys == 0)
        return record.getStat(attribute, scope, condition.readU32(AchievementConditionLayout::kKey));
    float sum = 0.0f;
    for (uint32_t i = 0; i < keys; ++i) {
        const DesignRecord key(condition.listAt(AchievementConditionLayout::kKeys, i), HashEntryLayout::kSize);
        sum += record.getStat(attribute, scope, key.readU32(HashEntryLayout::kHash));
    }
    return sum;
}

// Scores one achievement in the pass, reports a changed score and stores
// the state. Nothing when the pass evaluates none of its conditions.
void evaluate(AchievementStates& states, const DesignRecord& achievement, Pass pass, const GameStateRecord& record,
              const std::string& bundleId, Kiv::Services::GameConnectAchievements& reports)
{
    const char* name = achievement.readText(AchievementLayout::kName);
    const uint32_t key = Kiv::Base::hashFnv1a(name);
    const uint32_t attributeSet = achievement.readU32(AchievementLayout::kAttributeSet);
    const uint32_t count = achievement.listCount(AchievementLayout::kConditions);

    // The total must be known before the first share is computed. Weights 1 and 3 give shares of
    // 0.25 and 0.75.
    float weights = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord condition(achievement.listAt(AchievementLayout::kConditions, i),
                                     AchievementConditionLayout::kSize);
        weights += float(condition.readI32(AchievementConditionLayout::kWeight));
    }

    float score = 0.0f;
    bool evaluated = false;
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord condition(achievement.listAt(AchievementLayout::kConditions, i),
                                     AchievementConditionLayout::kSize);
        float value = 0.0f;
        if (pass == Pass::Statistics) {
            if (condition.readU32(AchievementConditionLayout::kAttribute) == kNoAttribute)
                continue;
            value = statisticValue(condition, attributeSet, record);
        } else {
            // In this pass the key is the name hash of the required achievement, the same hash
            // that keys the state map.
            const uint32_t required = condition.readU32(AchievementConditionLayout::kKey);
            if (required == 0)
                continue;
            // find is used rather than the index operator, so asking about an achievement without
            // a state does not create one. Such an achievement counts as not completed.
            const auto found = states.find(required);
            value = found != states.end() && found->second.mbCompleted ? 1.0f : 0.0f;
        }
        evaluated = true;
        const float target = condition.readF32(AchievementConditionLayout::kTarget);
        float partial = partialScore(value, target);
        // Meeting the comparison earns the full share: 150 against a target of 100 under
        // comparison 4 goes from 0.5 to 1.
        if (satisfied(condition.readU32(AchievementConditionLayout::kComparison), value, target))
            partial = 1.0f;
        score += partial * (float(condition.readI32(AchievementConditionLayout::kWeight)) / weights);
    }
    // Leaving before the state is touched keeps this pass from overwriting a score with 0 when it
    // had nothing to judge.
    if (!evaluated)
        return;
    // Weights summing to 0 make every share undefined: no progress at all.
    if (!std::isfinite(score))
        score = 0.0f;
    score = score < 0.0f ? 0.0f : (score > 1.0f ? 1.0f : score);

    // A first evaluation creates the entry with progress 0, so a first score of 0 is stored but
    // not reported.
    AchievementState& state = states[key];
    if (std::fabs(score - state.mProgress) >= kEpsilon) {
        Kiv::Services::GameConnectAchievement report;
        report.mIdentifier = bundleId + "." + (name ? name : "");
        report.mProgress = score;
        report.mbCompleted = false;
        reports.push_back(report);
    }
    state.mName = name ? name : "";
    // Stored after the comparison above, which needs the previous progress.
    state.mProgress = score;
    state.mbCompleted = nearlyEqual(score, 1.0f);
}

void runPass(AchievementStates& states, const DesignRecord& manifest, Pass pass, const GameStateRecord& record,
             const std::string& bundleId, const Submit& submit)
{
    // The changes of a pass are gathered and handed over in one call.
    Kiv::Services::GameConnectAchievements reports;
    const uint32_t count = manifest.listCount(AchievementManifestLayout::kAchievements);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord achievement(manifest.listAt(AchievementManifestLayout::kAchievements, i),
                                       AchievementLayout::kSize);
        const auto found = states.find(Kiv::Base::hashFnv1a(achievement.readText(AchievementLayout::kName)));
        // Completion is final here: a statistic that falls later cannot lower a finished
        // achievement, and it is not reported again.
        if (found != states.end() && found->second.mbCompleted)
            continue;
        evaluate(states, achievement, pass, record, bundleId, reports);
    }
    // Calling an empty std::function would throw, so an update without a submit target just
    // changes the states.
    if (!reports.empty() && submit)
        submit(reports);
}

} // namespace

void takeLoaded(AchievementStates& states, const Kiv::Services::GameConnectAchievements& loaded)
{
    states.clear();
    for (const Kiv::Services::GameConnectAchievement& entry : loaded) {
        const std::string identifier = entry.mIdentifier.c_str();
        const size_t dot = identifier.rfind('.');
        // An identifier "a.b.win" gives "win", whose hash is the key evaluate computes from the
        // manifest name. The state's name keeps the whole identifier.
        const std::string name = dot == std::string::npos ? identifier : identifier.substr(dot + 1);
        AchievementState& state = states[Kiv::Base::hashFnv1a(name.c_str())];
        state.mName = identifier;
        state.mProgress = entry.mProgress;
        state.mbCompleted = entry.mbCompleted;
    }
}

void update(AchievementStates& states, const DesignRecord& manifest, const GameStateRecord& record,
            const std::string& bundleId, const Submit& submit)
{
    if (!manifest.isValid())
        return;
    runPass(states, manifest, Pass::Statistics, record, bundleId, submit);
    // This pass also sees completions it has stored itself, but only for achievements earlier in
    // the manifest. One that depends on a later entry catches up at the next update.
    runPass(states, manifest, Pass::Dependencies, record, bundleId, submit);
}

void update(AchievementStates& states, const GameStateRecord& record)
{
    // Without a manifest findManifest returns an empty record, and the called update stops at its
    // validity check.
    update(states, findManifest(), record, Kiv::Platform::HostProfile::current().bundleId(),
           [](const Kiv::Services::GameConnectAchievements& reports) {
               for (const Kiv::Services::GameConnectAchievement& report : reports)
                   traceLine("achievement reported %s %.3f", report.mIdentifier.c_str(), double(report.mProgress));
               Kiv::Services::serviceGameConnectSubmitAchievements(reports, true);
           });
}

DesignRecord findManifest()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return {};
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kDesignPool, kAchievementManifestSymbol, &type);
    // The type found with the record is checked as well as the key, because the bytes of another
    // kind of record would be read as an achievement list.
    return DesignRecord::ofType(data, type, DesignTypes::gAchievementManifest.value);
}

} // namespace Kiv::Solvane::AchievementProgress
