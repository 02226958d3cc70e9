/*
 * Swaps in a log sink with an empty body, and finds the pack URLs by trial hashing.
 */
#include "FuzzSupport.h"

#include "KivBase/Log/Log.h"
#include "Testing/PackWriter.h"

namespace Kiv::Fuzz {

namespace {

void dropMessage(Kiv::Base::LogLevel, const char*, int, const char*) {}

std::vector<std::string> findProbeUrls()
{
    constexpr size_t kCount = 4;
    std::vector<std::string> urls{"pack://Fuzz/0.bin"};
    const std::string prefix = Kiv::Testing::PackWriter::hashedName(urls[0]).substr(0, 2);
    // Tries 1, 2, 3 and so on until three names match the prefix of 0.bin.
    for (int i = 1; urls.size() < kCount; ++i) {
        const std::string url = "pack://Fuzz/" + std::to_string(i) + ".bin";
        if (Kiv::Testing::PackWriter::hashedName(url).compare(0, 2, prefix) == 0)
            urls.push_back(url);
    }
    return urls;
}

} // namespace

void quietLogs()
{
    Kiv::Base::setLogSink(dropMessage);
}

const std::vector<std::string>& packProbeUrls()
{
    // The search runs on the first call only; later calls return the same vector.
    static const std::vector<std::string> urls = findProbeUrls();
    return urls;
}

} // namespace Kiv::Fuzz
