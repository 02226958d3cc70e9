#pragma once
// What a share needs on the headless host: the main queue run by the test's
// thread, a root view controller and an idle share service; the sheets it
// presented come back as their items. Header only: the test program links
// the services and the Linux entry. Main thread only.
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/DeviceServices.h"
#include "Platform/UIKit/ActivityViewController.h"

#include <memory>
#include <vector>

namespace Kiv::Testing {

class ShareSheetStage {
public:
    ShareSheetStage()
    {
        mbQueueOpened = Kiv::GameEntry::MainThreadQueue::main().open();
        Kiv::GameEntry::installPlatformMainQueue();
        Kiv::Platform::UIActivityViewController::reset();
        mpController = std::make_unique<Kiv::GameEntry::AppController>();
        Kiv::Services::createShareService();
    }
    ~ShareSheetStage()
    {
        Kiv::Services::destroyShareService();
        mpController.reset();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::Platform::UIActivityViewController::reset();
    }
    ShareSheetStage(const ShareSheetStage&) = delete;
    ShareSheetStage& operator=(const ShareSheetStage&) = delete;

    bool isReady() const { return mbQueueOpened; }
    // Runs the main queue, then answers the items of every sheet presented
    // so far, in order.
    std::vector<std::vector<Kiv::Platform::ActivityItem>> presented()
    {
        Kiv::GameEntry::MainThreadQueue::main().drain();
        std::vector<std::vector<Kiv::Platform::ActivityItem>> items;
        for (const auto& presentation : Kiv::Platform::UIActivityViewController::presentations())
            items.push_back(presentation.mItems);
        return items;
    }
    // The user closes the oldest sheet; the service is idle again.
    bool finishOldest()
    {
        Kiv::GameEntry::MainThreadQueue::main().drain();
        return Kiv::Platform::UIActivityViewController::finishOldest(true);
    }

private:
    bool mbQueueOpened = false;
    std::unique_ptr<Kiv::GameEntry::AppController> mpController;
};

} // namespace Kiv::Testing
