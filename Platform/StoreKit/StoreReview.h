#pragma once
// The system's review prompt on the headless host: SKStoreReviewController
// records each request in order (and hands it to the host's tracer) instead
// of showing a prompt. "--set storekit=0" makes the class absent, as on a
// system without it. Any thread.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Platform {

// A window scene the prompt is shown in; the host's window stands for it.
using UIWindowScene = const void*;

struct ReviewRequest {
    bool mbInScene = false; // requestReviewInScene (else the plain form)
    UIWindowScene mpScene = nullptr;
    std::thread::id mThread;
};

// What the host does with each request (its trace line); called after the
// request was recorded, on the requesting thread.
using ReviewTracer = void (*)(const ReviewRequest& request);

class SKStoreReviewController {
public:
    // The class exists on this system.
    static bool isAvailable();

    static void requestReview();
    static void requestReviewInScene(UIWindowScene scene);

    static std::vector<ReviewRequest> requests();
    // Null takes the tracer away; reset keeps it (it is the host's).
    static void setTracer(ReviewTracer tracer);

    // "storekit" = 1 or 0: the class exists or not. False for any other key
    // or value.
    static bool setValue(const std::string& key, const std::string& value);
    // No requests, the class present.
    static void reset();
};

} // namespace Kiv::Platform
