#pragma once
// The in-game view without a world: the composite library, the input map
// and the popup manager started, the view on the root with its loading
// screen gone and two frames run, so the warm-up is over.
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Kiv::Solvane::Testing {

class InGameViewFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        Kiv::Composite::initialize(nullptr);
        mpInput = InputMap::create();
        mpPopups = Kiv::UI::createPopupManager(Kiv::Composite::getRoot());
        mpView = new InGameView();
        Kiv::Composite::getRoot()->addChild(mpView, true);
        mpView->setLoading(false);
        frames(2);
    }
    void TearDown() override
    {
        delete mpView;
        Kiv::UI::destroyPopupManager();
        InputMap::destroy();
        Kiv::Composite::shutdown();
    }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Kiv::Composite::update(kFrame);
            Kiv::Composite::runLayoutPass(kFrame);
        }
    }
    // The input contexts pushed and the entries on the view's stack.
    uint32_t depth() const { return mpInput->inputContextCount(); }
    uint32_t entries() const { return mpView->getStack()->getEntryCount(); }

    Kiv::Testing::UserSettingsFile mUser;
    InputMap* mpInput = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    InGameView* mpView = nullptr;
};

} // namespace Kiv::Solvane::Testing
