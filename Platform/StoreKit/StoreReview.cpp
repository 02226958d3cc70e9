#include "Platform/StoreKit/StoreReview.h"

#include <mutex>

namespace Kiv::Platform {

namespace {

struct State {
    std::mutex mutex;
    bool mbAvailable = true;
    std::vector<ReviewRequest> requests;
    ReviewTracer tracer = nullptr;
};

State& state()
{
    static State sState;
    return sState;
}

void record(bool inScene, UIWindowScene scene)
{
    ReviewRequest request;
    request.mbInScene = inScene;
    request.mpScene = scene;
    request.mThread = std::this_thread::get_id();
    ReviewTracer tracer;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.requests.push_back(request);
        tracer = s.tracer;
    }
    if (tracer)
        tracer(request);
}

} // namespace

bool SKStoreReviewController::isAvailable()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.mbAvailable;
}

void SKStoreReviewController::requestReview() { record(false, nullptr); }

void SKStoreReviewController::requestReviewInScene(UIWindowScene scene) { record(true, scene); }

std::vector<ReviewRequest> SKStoreReviewController::requests()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.requests;
}

void SKStoreReviewController::setTracer(ReviewTracer tracer)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tracer = tracer;
}

bool SKStoreReviewController::setValue(const std::string& key, const std::string& value)
{
    if (key != "storekit" || (value != "0" && value != "1"))
        return false;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mbAvailable = value == "1";
    return true;
}

void SKStoreReviewController::reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mbAvailable = true;
    s.requests.clear();
}

} // namespace Kiv::Platform
