/*
 * Stands in for the platform layer without a window, a timer or a graphics context. Tick calls
 * change a flag and a record under a mutex, while graphics calls only raise atomic counters.
 * Nothing here runs a frame, so a test has to drive the frames itself and then read the counts.
 */
#pragma once
// A bridge for the game's tests: answers like a phone whose view follows
// the resizes and counts what the application asks of it. Any thread.
#include "KivGameEntry/Application/ApplicationPlatform.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Kiv::Solvane::Testing {

class FakePlatform : public Kiv::GameEntry::ApplicationPlatform {
public:
    ~FakePlatform() override = default;

    void startTick(int32_t rate) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbTicking = true;
        // Each start is recorded, even when ticking is already on, so the list keeps the order of
        // the rates asked for.
        mStartRates.push_back(rate);
    }
    void stopTick() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbTicking = false;
        ++mStops;
    }
    bool isTickEnabled() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mbTicking;
    }
    void swapBuffers() override { ++mPresents; }
    void exitMainLoop() override {}
    // The view takes the size of the last resize, 1920 x 1080 before any.
    void onResize(float width, float height) override
    {
        // Zero, negative and NaN sizes fail the comparison and give 0, since converting a negative
        // float to unsigned is undefined. Fractions are cut: 1920.7 becomes 1920.
        mViewWidth = width > 0.0f ? uint32_t(width) : 0u;
        mViewHeight = height > 0.0f ? uint32_t(height) : 0u;
        // Forwarded last, so a size query made during the base call already gets the new size.
        ApplicationPlatform::onResize(width, height);
    }
    void getViewSize(uint32_t& width, uint32_t& height, bool) override
    {
        width = mViewWidth;
        height = mViewHeight;
    }
    void getScreenSize(uint32_t& width, uint32_t& height, bool flag) override { getViewSize(width, height, flag); }
    void setAllowedOrientations(int32_t orientations) override { mOrientations = orientations; }
    void grabGraphicsContext() override { ++mGrabs; }
    void releaseGraphicsContext() override { ++mReleases; }

    // Returns a copy made under the lock, so the caller can walk it while another thread calls
    // startTick.
    std::vector<int32_t> startRates()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStartRates;
    }
    int stops()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStops;
    }

    std::atomic<int> mPresents{0};
    std::atomic<int> mGrabs{0};
    std::atomic<int> mReleases{0};
    std::atomic<int32_t> mOrientations{0};
    std::atomic<uint32_t> mViewWidth{1920};
    std::atomic<uint32_t> mViewHeight{1080};

private:
    std::mutex mMutex;
    bool mbTicking = false;
    std::vector<int32_t> mStartRates;
    int mStops = 0;
};

} // namespace Kiv::Solvane::Testing
