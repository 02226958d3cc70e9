#pragma once
// A shell fixture with a live view controller: the controller in an 844x390
// window with its root view, its platform bridge, and a recording
// application made over that bridge.
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::GameEntry::Testing {

class ControllerFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        mpController = std::make_unique<AppController>();
        mpWindow = std::make_unique<Window>(ViewSize{844, 390});
        mpWindow->setRootViewController(mpController.get());
        mpWindow->addRootView();
        mpBridge = new LinuxApplicationPlatform(mpController.get());
        mpController->setApplicationPlatformImp(mpBridge);
        ASSERT_NE(createApplication(mpBridge), nullptr);
    }
    void TearDown() override
    {
        destroyApplication();
        mpWindow.reset();
        mpController.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<AppController> mpController;
    std::unique_ptr<Window> mpWindow;
    // Owned by the application lifecycle: destroyApplication deletes it.
    LinuxApplicationPlatform* mpBridge = nullptr;
};

} // namespace Kiv::GameEntry::Testing
