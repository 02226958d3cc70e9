#pragma once
// The shipped markup stage with what a screen's golden test needs around
// it: the composite scheduler and posted-task list before it, the client's
// English texts after it; all undone in reverse when it goes. Declare it
// before the screens, so that they go first.
#include "Client/App/SolvaneClientLocalization.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "Testing/ShippedMarkupStage.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane::Testing {

class EnglishShippedStage {
public:
    EnglishShippedStage() = default;
    EnglishShippedStage(const EnglishShippedStage&) = delete;
    EnglishShippedStage& operator=(const EnglishShippedStage&) = delete;
    ~EnglishShippedStage()
    {
        if (mbLocalized)
            Kiv::Base::Localization::shutdown();
        if (mbStaged)
            mStage.tearDown();
        if (mbScheduled) {
            Kiv::Composite::destroyPostedTaskList();
            Kiv::Composite::Scheduler::destroy();
        }
    }

    // Call with ASSERT_NO_FATAL_FAILURE.
    void setUp()
    {
        Kiv::Composite::Scheduler::create();
        Kiv::Composite::createPostedTaskList();
        mbScheduled = true;
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        mbStaged = true;
        Kiv::Base::Localization::init();
        SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
        mbLocalized = true;
    }

    Kiv::Testing::ShippedMarkupStage& stage() { return mStage; }

private:
    Kiv::Testing::ShippedMarkupStage mStage;
    bool mbScheduled = false;
    bool mbStaged = false;
    bool mbLocalized = false;
};

} // namespace Kiv::Solvane::Testing
