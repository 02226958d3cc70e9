#include "KivPlatform2/HttpKernel.h"

#include "KivBase/Log/Log.h"

#include <curl/curl.h>

namespace Kiv::Platform {

HttpKernel::HttpKernel()
{
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    mbReady = code == CURLE_OK;
    if (!mbReady)
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "HttpKernel: libcurl set-up failed (%d)",
                              int(code));
}

HttpKernel::~HttpKernel()
{
    if (mbReady)
        curl_global_cleanup();
}

} // namespace Kiv::Platform
