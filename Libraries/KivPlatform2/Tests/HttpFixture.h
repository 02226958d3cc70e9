#pragma once
// The platform over the real libcurl kernel against the in-process test
// backend on loopback (HTTP, and HTTPS with certificates made for the test).
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Connections/OctetStreamConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformRequest.h"
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::PlatformTesting {

// What a request's delegates saw.
struct Outcome {
    bool mbDelivered = false;
    bool mbFailed = false;
    uint32_t mStatus = 0;
    int32_t mCode = 0;
    std::string mDescription;
    std::string mUrl;
    std::string mTree; // the reply's members as JSON
};

class HttpPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        mBackend.setTlsFiles(Kiv::Testing::TestCertificates(mDir).serverCertificate(),
                             Kiv::Testing::TestCertificates(mDir).serverKey());
        addRoutes();
        ASSERT_TRUE(mBackend.start());
        ASSERT_TRUE(Kiv::Platform::init());
        mpKernel = new Kiv::Platform::PlatformKernel_cURL();
        ASSERT_TRUE(mpKernel->isReady());
        mpKernel->setPollIntervalMs(10);
        ASSERT_TRUE(Kiv::Platform::registerKernel(mpKernel));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::OctetStreamConnection()));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        Kiv::Platform::createEndpoint("api", "json_rest").setString("url", mBackend.url("/"));
        Kiv::Platform::createEndpoint("raw", "json_rest").setString("url", mBackend.url("/")).setInt("raw_json", 1);
        Kiv::Platform::createEndpoint("octet", "octet_stream").setString("url", mBackend.url("/octet"));
    }
    void TearDown() override
    {
        Kiv::Platform::shutdown();
        mBackend.stop();
    }

    virtual void addRoutes();

    // Sends and ticks until the reply is delivered.
    Outcome run(Kiv::Platform::PlatformRequestHandle&& handle, int milliseconds = 30000);

    Kiv::Testing::TempDir mDir;
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Platform::PlatformKernel_cURL* mpKernel = nullptr;
    // Kept to the end: a reply that comes after the wait still has its record.
    std::vector<std::shared_ptr<Outcome>> mOutcomes;
};

} // namespace Kiv::PlatformTesting
