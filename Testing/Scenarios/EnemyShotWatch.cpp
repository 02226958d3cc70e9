/*
 * Watches the world's live shots by comparing them with a map kept from the previous look, and
 * turns each difference into a line of text. A look first closes the entries whose shot is gone,
 * then numbers the new ones and refreshes position, time and counter for those still there.
 * Because the map holds copies, the end line can be written after the shot itself has left the
 * world. Everything else reads what the looks left behind, so positions and path lines are as
 * fresh as the last look, and a shot no look has seen has no number and is left out.
 */
#include "Testing/Scenarios/EnemyShotWatch.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <set>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kMaximumShots = 1024;

// A callback would need a running timeline to give a value, so it is reported as -1 here. A
// constant is stored as a raw word and its bits are read as a float: 0x3f800000 gives 1.0.
float constantFloat(const TypedValue32& value)
{
    return value.kind() == kValueConstant ? ValueWord{value.constant(), 0}.asFloat() : -1.0f;
}
int32_t constantInt(const TypedValue32& value)
{
    return value.kind() == kValueConstant ? static_cast<int32_t>(value.constant()) : -1;
}

// A zone dropper's buff as the shot will apply it: "" for a shot without.
std::string dropper(CShot* shot)
{
    // The search ends at the first periodic trigger that holds a buff block, so a shot with two
    // such droppers shows the first. Periodic triggers without one are passed over.
    for (ShotTrigger* trigger = shot->getFirstTrigger(); trigger; trigger = trigger->mpNext) {
        const auto* periodic = dynamic_cast<const ShotTrigger_Periodic*>(trigger);
        if (!periodic)
            continue;
        for (const BuildingBlock* block = periodic->mBlocks.mpFirst; block; block = block->mpNext)
            if (const auto* apply = dynamic_cast<const SB_ApplyBuff*>(block)) {
                const ApplyBuffParams& p = apply->mParams;
                char text[160];
                std::snprintf(text, sizeof text,
                              ", drops every %g s: radius %d tenths, delay %g, strength %g, second value %g, for %g s",
                              double(periodic->mPeriod), int(constantInt(p.mIntParam1)),
                              double(constantFloat(p.mFloatParam1)), double(constantFloat(p.mFloatParam2)),
                              double(constantFloat(p.mFloatParam3)), double(constantFloat(p.mDuration)));
                return text;
            }
    }
    return "";
}

} // namespace

void EnemyShotWatch::look(ScenarioTrace* trace, float now)
{
    static Component* all[kMaximumShots];
    const uint32_t count = enumerateComponents(all, kMaximumShots, CShot::sTypeIndex, false);
    // Keyed by world id, so the walk below meets shots in id order and those that appear in the
    // same look are numbered by id, whatever order the pool lists them in.
    std::map<uint64_t, CShot*> present;
    for (uint32_t i = 0; i < count; ++i)
        present[getWorldId(all[i])] = static_cast<CShot*>(all[i]);
    // Gone shots are handled before new ones, so within one look the end lines precede the start
    // lines. The iterator moves on through erase's return value, since the erased one is no longer
    // valid.
    for (auto it = mLive.begin(); it != mLive.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        char line[192];
        // The time is that of the last look that found the shot, less its spawn time: spawned at
        // 1.00 and last found at 1.45 prints 0.45, even when this look runs at 1.50.
        std::snprintf(line, sizeof line, "shot %u %s ended at (%.2f %.2f), last seen %.2f s after its launch, counter %u",
                      it->second.mNumber, it->second.mName.c_str(), double(it->second.mLast.x),
                      double(it->second.mLast.z), double(it->second.mLastSeen - it->second.mStart),
                      it->second.mCounter);
        mEnded.push_back(line);
        if (trace)
            trace->line("  %s", line);
        it = mLive.erase(it);
    }
    for (const auto& [id, shot] : present) {
        auto found = mLive.find(id);
        if (found == mLive.end()) {
            const char* name = Kiv::Solvane::shotDefinitionName(getSlotTag(shot));
            // Numbers start at 0 and mNext is raised with each new shot, which is why seenCount
            // can return it as the count.
            Live live{mNext++, name ? name : "?", shot->getPosition(), shot->mSpawnTime, now, shot->mCounter};
            const Kiv::Math::Vector3 p = shot->getPosition();
            const Kiv::Math::Vector3 d = shot->getDirection();
            char line[256];
            std::snprintf(line, sizeof line, "shot %u %s from (%.2f %.2f) heading (%.2f %.2f) angle %g value A %g radius %g",
                          live.mNumber, live.mName.c_str(), double(p.x), double(p.z), double(d.x), double(d.z),
                          double(shot->getLaunchAngle()), double(shot->getLaunchSpeed()),
                          double(shot->getEffectiveRadius()));
            mStarted.push_back(line);
            if (trace)
                trace->line("  %s%s", line, dropper(shot).c_str());
            found = mLive.emplace(id, live).first;
        }
        // Done for new and known shots alike; these copies are what the end line will print.
        found->second.mLast = shot->getPosition();
        found->second.mLastSeen = now;
        found->second.mCounter = shot->mCounter;
    }
}

std::vector<std::string> EnemyShotWatch::pathLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : mStarted)
        lines.push_back("  " + line);
    for (const std::string& line : mEnded)
        lines.push_back("  " + line);
    return lines;
}

void EnemyShotWatch::tracePositions(ScenarioTrace& trace) const
{
    static Component* all[kMaximumShots];
    const uint32_t count = enumerateComponents(all, kMaximumShots, CShot::sTypeIndex, false);
    // Sorted by shot number, so the lines keep their order from frame to frame even if the pool
    // lists the shots differently.
    std::map<uint32_t, const CShot*> ordered;
    for (uint32_t i = 0; i < count; ++i) {
        const auto found = mLive.find(getWorldId(all[i]));
        if (found != mLive.end())
            ordered[found->second.mNumber] = static_cast<const CShot*>(all[i]);
    }
    for (const auto& [number, shot] : ordered) {
        const Kiv::Math::Vector3 p = shot->getPosition();
        const Kiv::Math::Vector3 d = shot->getDirection();
        trace.line("    shot %u at (%.2f %.2f) heading (%.2f %.2f)", number, double(p.x), double(p.z), double(d.x),
                   double(d.z));
    }
}

} // namespace Kiv::Testing
