// The HUD controller's notification flags: answers written on another
// thread while the frame thread reads them, and after the controller is gone.
#include "Client/Flows/InGame/InGameHUDMC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace Kiv::Solvane {
namespace {

TEST(HudNotificationConcurrency, AnswersOnAnotherThreadWriteOnlyTheSharedRecord)
{
    auto* hud = new InGameHUDMC();
    std::weak_ptr<InGameHUDMC::NotificationFlags> flags = hud->getNotificationFlags();
    std::atomic<bool> started{false};
    // The answers as the service delivers them: each takes the record while
    // it lives, and writes nothing once it is gone.
    std::thread answers([flags, &started] {
        for (int i = 0; i < 20000; ++i) {
            if (std::shared_ptr<InGameHUDMC::NotificationFlags> record = flags.lock()) {
                record->mbAuthorized = (i & 1) != 0;
                record->mbDecided = true;
            }
            started = true;
        }
    });
    while (!started) {
    }
    uint32_t decided = 0;
    for (int i = 0; i < 20000; ++i)
        decided += hud->getNotificationFlags()->mbDecided ? 1u : 0u;
    delete hud;
    answers.join();
    EXPECT_GT(decided, 0u);
    EXPECT_TRUE(flags.expired());
}

} // namespace
} // namespace Kiv::Solvane
