#pragma once
// The analytics switch: one process-wide flag that says whether analytics
// run at all. The services start turns it on for its analytics bit, the
// services stop off; the application's analytics facade configures its sink
// and sends session starts and ends only while it is on. Any thread.
namespace Kiv::Services {

class AnalyticsSwitch {
public:
    static void start();
    static void stop();
    static bool isStarted();

    // The facade's stop hooks of its providers 0x1 and 0x2 and its query of
    // provider 0x2: each changes nothing and answers the started flag.
    static bool endProvider1();
    static bool endProvider2();
    static bool providerQuery();
};

} // namespace Kiv::Services
