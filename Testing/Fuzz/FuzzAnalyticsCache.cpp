// The analytics cache's recovery scan: the bytes are a "gec." file in a
// private folder, taken up as a new cache would, then flushed undecided.
// Every batch taken up must be one request body ({"events": [...]}) with
// no line break, and a file it did not take up must be gone.
#include "KivServices/AnalyticsEventCache.h"
#include "Testing/TempDir.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Kiv::Testing::TempDir sFolder;
    const std::string name = "gec.0b4a2f4e-5d7c-4e0a-9a1b-3c2d1e0f9a8b";
    if (!sFolder.write(name, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    {
        Kiv::Services::AnalyticsEventCache cache(sFolder.path());
        const std::vector<Kiv::Services::AnalyticsUpload> uploads = cache.collect();
        if (uploads.empty() && ::access(sFolder.file(name).c_str(), F_OK) == 0)
            __builtin_trap();
        for (const Kiv::Services::AnalyticsUpload& upload : uploads) {
            const std::string& body = upload.mBody;
            if (body.compare(0, 12, Kiv::Services::kAnalyticsBodyHead) != 0 || body.size() < 14
                || body.compare(body.size() - 2, 2, Kiv::Services::kAnalyticsBodyTail) != 0
                || body.find('\n') != std::string::npos || body.size() > size + 14)
                __builtin_trap();
        }
        cache.clear(false);
    }
    ::unlink(sFolder.file(name).c_str());
    return 0;
}
