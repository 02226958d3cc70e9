#pragma once
// Turns the client events whose names begin "clientevent_Analytics" into
// analytics events, adding the local player's chapter and phase to the
// reward events. One process-wide instance, created at start-up and
// destroyed at shutdown on the main thread; its handlers run on the frame
// thread, where the client bus is used.
#include <cstdint>

namespace Kiv::Solvane {

struct RewardEntry;

class AnalyticsNotificationsListener {
public:
    static constexpr const char* kSubscriberName = "AnalyticsNotificationsListener";

    // Builds the instance and subscribes its handlers on the client bus;
    // nothing when it exists.
    static void create();
    // Removes every subscription and frees the instance; nothing when absent.
    static void destroy();
    static AnalyticsNotificationsListener* instance();

    // The id a reward entry reports: "enhancement_pack" for kind 9,
    // "upgrade_pack" for kind 11, else its own id text; null for no entry.
    static const char* reportedId(const RewardEntry* entry);

    // The local player's chapter id and phase, 0 and 0 without a local
    // player actor or its in-match analytics component.
    struct ChapterContext {
        uint32_t mChapterId = 0;
        uint32_t mChapterPhase = 0;
    };
    static ChapterContext chapterContext();

private:
    AnalyticsNotificationsListener() = default;
};

} // namespace Kiv::Solvane
