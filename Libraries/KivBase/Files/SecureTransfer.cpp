#include "KivBase/Files/SecureTransfer.h"

#include <curl/curl.h>

namespace Kiv::Base {

bool secureTransfer(void* curlEasyHandle)
{
    if (!curlEasyHandle)
        return false;
    CURL* handle = static_cast<CURL*>(curlEasyHandle);
    bool peer = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    bool host = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    return peer && host;
}

} // namespace Kiv::Base
