#pragma once
// The HTTP transport over libcurl. This form sets libcurl's process-wide
// state up and down; the requests it carries come with the modules.
#include "KivPlatform2/Platform.h"

namespace Kiv::Platform {

class HttpKernel : public Transport {
public:
    HttpKernel();
    ~HttpKernel() override;
    const char* name() const override { return "HttpKernel"; }
    // libcurl's global set-up succeeded.
    bool isReady() const { return mbReady; }

private:
    bool mbReady = false;
};

} // namespace Kiv::Platform
