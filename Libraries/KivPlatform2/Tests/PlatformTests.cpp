// The platform layer: initialised once over the kernel, modules registered
// by name in order and suspended and resumed in that order, reports reaching
// the callbacks at the tick, and the bounded wait at shutdown.
#include "KivBase/Hash/Lookup2.h"
#include "KivPlatform2/HttpKernel.h"
#include "KivPlatform2/Kernel.h"
#include "KivPlatform2/Modules.h"
#include "KivPlatform2/Platform.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Platform;

struct Heard {
    std::vector<std::string> lines;
};

void onError(void* capture, const Error& error)
{
    const std::string* url = error.mpRequest ? error.mpRequest->find("url") : nullptr;
    static_cast<Heard*>(capture)->lines.push_back("error " + std::to_string(error.mCategory) + " " +
                                                  std::to_string(error.mCode) + " " + (url ? *url : "-"));
}

void onFinished(void* capture, const Request& request, int32_t result)
{
    const std::string* method = request.mProperties.find("method");
    static_cast<Heard*>(capture)->lines.push_back("finished " + std::to_string(result) + " " +
                                                  (method ? *method : "-"));
}

class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override { shutdown(0); }
};

TEST_F(PlatformTest, InitialisesOnceAndRegistersModulesInOrder)
{
    EXPECT_FALSE(isInitialised());
    {
        Kiv::Testing::LogCapture log;
        AuthModule early; // no layer yet: not registered, kept by its maker
        EXPECT_FALSE(early.isRegistered());
        EXPECT_TRUE(log.contains("PlatformModule_Auth"));
    }
    ASSERT_TRUE(init());
    EXPECT_FALSE(init());
    EXPECT_TRUE(kernelExists());
    installTransport(std::make_unique<HttpKernel>());
    ASSERT_NE(transport(), nullptr);
    EXPECT_TRUE(static_cast<const HttpKernel*>(transport())->isReady());
    addConnectionKind(ConnectionKind::OctetStream);
    addConnectionKind(ConnectionKind::JsonRest);
    EXPECT_EQ(connectionKinds(), (std::vector<ConnectionKind>{ConnectionKind::OctetStream, ConnectionKind::JsonRest}));

    new AuthModule();
    new PlayFabModule("A1B2C", "");
    new ZendeskModule("KRVO: AX");
    new MultiplayerModule();
    std::vector<std::string> names;
    for (const Module* module : modules())
        names.push_back(module->name());
    EXPECT_EQ(names, (std::vector<std::string>{"PlatformModule_Auth", "PlatformModule_PlayFab",
                                               "PlatformModule_Zendesk", "PlatformModule_Multiplayer"}));
    auto* playFab = static_cast<PlayFabModule*>(findModule("PlatformModule_PlayFab"));
    ASSERT_NE(playFab, nullptr);
    EXPECT_EQ(playFab->titleId(), "A1B2C");
    EXPECT_EQ(static_cast<ZendeskModule*>(findModule("PlatformModule_Zendesk"))->ticketLabel(), "KRVO: AX");
    EXPECT_EQ(findModule("PlatformModule_Missing"), nullptr);

    suspendModules();
    suspendModules();
    resumeModules();
    for (const Module* module : modules()) {
        EXPECT_EQ(module->suspendCount(), 2u) << module->name();
        EXPECT_EQ(module->resumeCount(), 1u) << module->name();
    }

    shutdown(0); // deletes the modules (ASan checks) and the kernel
    EXPECT_FALSE(isInitialised());
    EXPECT_FALSE(kernelExists());
    EXPECT_TRUE(modules().empty());
    EXPECT_EQ(transport(), nullptr);
}

TEST_F(PlatformTest, ReportsReachTheCallbacksAtTheTickInOrder)
{
    ASSERT_TRUE(init());
    Heard heard;
    setErrorCallback({&heard, &onError});
    setRequestFinishedCallback({&heard, &onFinished});

    Request get{PropertySet(PropertySet::kKindHttp)};
    get.mProperties.set("method", "GET");
    get.mProperties.set("url", "https://example.invalid/x");
    Request failed{PropertySet(3)};
    submitRequest();
    submitRequest();
    EXPECT_EQ(requestsInFlight(), 2u);
    std::thread worker([&] {
        finishRequest(get, 200);
        failRequest(failed, kErrorProtocol, -7);
    });
    worker.join();
    EXPECT_TRUE(heard.lines.empty()); // not before the tick
    tick();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"finished 200 GET", "error 3 -7 -"}));
    EXPECT_EQ(requestsInFlight(), 0u);
    EXPECT_GE(connectionWorkCount(), 1u);
}

TEST_F(PlatformTest, PropertyKeysAreLookup2OfTheKeyText)
{
    EXPECT_EQ(PropertySet::keyOf("url"), Kiv::Base::hashLookup2("url", 3, 0x12345678u));
    PropertySet set(PropertySet::kKindHttpStream);
    EXPECT_TRUE(set.isHttp());
    EXPECT_FALSE(PropertySet(6).isHttp());
    set.set("url", "a");
    set.set("url", "b");
    ASSERT_NE(set.find("url"), nullptr);
    EXPECT_EQ(*set.find("url"), "b");
    EXPECT_EQ(set.find("error_desc"), nullptr);
    EXPECT_EQ(set.find(nullptr), nullptr);
}

TEST_F(PlatformTest, ShutdownWaitsABoundedTimeForRequestsInFlight)
{
    ASSERT_TRUE(init());
    Heard heard;
    setRequestFinishedCallback({&heard, &onFinished});
    submitRequest();
    std::thread late([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finishRequest(Request{PropertySet(0)}, 1);
    });
    shutdown(2000); // the request finishes within the wait and is delivered
    late.join();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"finished 1 -"}));

    ASSERT_TRUE(init());
    submitRequest(); // never finishes
    Kiv::Testing::LogCapture log;
    const auto before = std::chrono::steady_clock::now();
    shutdown(50);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_TRUE(log.contains("1 requests still in flight at shutdown"));
    EXPECT_FALSE(isInitialised());
}

} // namespace
