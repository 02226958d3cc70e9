#include "KivBase/Files/SecureTransfer.h"

#include <curl/curl.h>

#include <cstdlib>

namespace Kiv::Base {

bool secureTransfer(void* curlEasyHandle)
{
    if (!curlEasyHandle)
        return false;
    CURL* handle = static_cast<CURL*>(curlEasyHandle);
    bool peer = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    bool host = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // A further trust anchor for private deployments and local servers; the
    // verification itself stays on.
    bool anchor = true;
    if (const char* caFile = std::getenv("KIV_CA_FILE"); caFile && *caFile)
        anchor = curl_easy_setopt(handle, CURLOPT_CAINFO, caFile) == CURLE_OK;
    return peer && host && anchor;
}

} // namespace Kiv::Base
