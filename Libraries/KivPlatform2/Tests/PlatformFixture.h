#pragma once
// The platform as the client sets it up, over a scripted kernel: init, the
// kernel, "octet_stream" and "json_rest", and a "game_api" endpoint.
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Connections/OctetStreamConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRequest.h"
#include "Testing/ScriptedPlatformKernel.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::PlatformTesting {

// What a delegate or hook saw, in order.
struct Heard {
    std::vector<std::string> mLines;
    void add(const std::string& line) { mLines.push_back(line); }
};

inline std::string describe(const Kiv::Platform::PlatformReply& reply)
{
    return std::to_string(reply.mStatus) + " " + std::to_string(reply.errorCode()) + " '" +
           reply.errorDescription() + "'";
}

// Ticks the platform until the condition holds or the time is up.
inline bool tickUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    for (int waited = 0; waited < milliseconds; waited += 5) {
        Kiv::Platform::tick();
        if (condition())
            return true;
        Kiv::Base::sleepMs(5);
    }
    Kiv::Platform::tick();
    return condition();
}

class ScriptedPlatform : public ::testing::Test {
protected:
    // Manual nanosecond ticks from 0, set before the kernel starts.
    virtual bool manualClock() const { return false; }

    void SetUp() override
    {
        if (manualClock())
            mClock.emplace(1, 1, true);
        ASSERT_TRUE(Kiv::Platform::init());
        mpKernel = new Kiv::Testing::ScriptedPlatformKernel();
        mpKernel->setPollIntervalMs(10);
        ASSERT_TRUE(Kiv::Platform::registerKernel(mpKernel));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::OctetStreamConnection()));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        Kiv::Platform::createEndpoint("game_api", "json_rest").setString("url", "http://game.test/");
    }
    void TearDown() override
    {
        Kiv::Platform::shutdown();
        mClock.reset();
    }

    std::optional<Kiv::Testing::ScopedTimebase> mClock;
    Kiv::Testing::ScriptedPlatformKernel* mpKernel = nullptr;
};

} // namespace Kiv::PlatformTesting
