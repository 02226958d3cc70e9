/*
 * Plays one tutorial mode through playModeRun while a LevelLogicWatch writes to the same trace,
 * then appends the analytics events the run cached. The analytics state is process-wide, so it is
 * cleared before the start and torn down after the cached events are read. A separate constructor
 * merges two name tables into one, for a run that needs the names of both.
 */
#include "Testing/Scenarios/TutorialRuns.h"

#include "Client/Analytics/Analytics.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

template <typename Names>
void appendNew(std::vector<const char*>& to, const Names& names)
{
    // Compares the text, not the pointer, and keeps first-seen order: {A, B} followed by {B, C}
    // gives A, B, C.
    for (const char* name : names)
        if (std::none_of(to.begin(), to.end(), [name](const char* had) { return std::strcmp(had, name) == 0; }))
            to.push_back(name);
}

template <typename Names>
void appendNewKeyed(std::vector<KeyedName>& to, const Names& names)
{
    // Only the key decides, so the first table's name wins. The rooftops' 8 keyed events and the
    // lair's 9 share 3 keys and join to 14.
    for (const KeyedName& name : names)
        if (std::none_of(to.begin(), to.end(), [&name](const KeyedName& had) { return had.mKey == name.mKey; }))
            to.push_back(name);
}

} // namespace

JoinedNames::JoinedNames(const LevelLogicNames& first, const LevelLogicNames& second)
{
    for (const LevelLogicNames* names : {&first, &second}) {
        appendNew(mVariables, names->mVariables);
        appendNewKeyed(mKeyedVariables, names->mKeyedVariables);
        appendNew(mAnnouncements, names->mAnnouncements);
        appendNew(mActors, names->mActors);
        appendNew(mEvents, names->mEvents);
        appendNewKeyed(mKeyedEvents, names->mKeyedEvents);
    }
    // Comes after the loop because appending can still move a vector's storage.
    mNames = LevelLogicNames{mVariables, mKeyedVariables, mAnnouncements, mActors, mEvents, mKeyedEvents};
}

void playTutorialRun(ScenarioTrace& trace, const char* mode, const char* name, const LevelLogicNames& names,
                     const std::function<const char*()>& goal, bool goalInNextMode,
                     const std::function<void()>& alsoPerFrame)
{
    // The analytics cache in a folder of this run's own; the client's
    // start-up with analytics on starts the uploader's provider.
    Kiv::Testing::TempDir home;
    // Set before analytics starts; declared after the folder, so it is destroyed first.
    Kiv::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    Kiv::Services::serviceAnalyticsClearRecords();
    S::Analytics::start(S::Analytics::kProviderUploader);
    {
        LevelLogicWatch* watch = nullptr;
        const auto perFrame = [&trace, &watch, &names, &alsoPerFrame] {
            // The watch starts with the session (the level logics' names
            // are registered by then).
            if (!watch)
                watch = new LevelLogicWatch(trace, names);
            watch->frame();
            if (alsoPerFrame)
                alsoPerFrame();
        };
        playModeRun(trace, mode, name, perFrame, goal, goalInNextMode);
        // Still null if no frame ran, which delete accepts.
        delete watch;
    }
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents()) {
        const std::vector<std::string> lines = analyticsLines(text);
        // Needs at least one line per event; only the first gets the prefix.
        trace.line("analytics %s", lines.front().c_str());
        for (size_t i = 1; i < lines.size(); ++i)
            trace.line("%s", lines[i].c_str());
    }
    Kiv::Services::serviceAnalyticsDestroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
}

} // namespace Kiv::Testing
