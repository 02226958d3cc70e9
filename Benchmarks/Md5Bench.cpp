// Md5 over 1 MiB against OpenSSL's MD5 over the same bytes.
#include "KivBase/Codec/Md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kInputSize = 1 << 20;

// Built on the first call and kept for the run. Both benchmarks call it before their loops, so the
// fill is not timed and both hash identical bytes.
const std::vector<uint8_t>& input()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(kInputSize);
        uint32_t state = 1;
        for (uint8_t& byte : data) {
            // The multiplication wraps modulo 2^32, and the byte is taken from bits 16 to 23. From
            // 1 the first state is 0x41C67EA6, which gives the byte 0xC6.
            state = state * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(state >> 16);
        }
        return data;
    }();
    return bytes;
}

void BM_Md5(benchmark::State& state)
{
    const std::vector<uint8_t>& data = input();
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    for (auto _ : state) {
        // A fresh object for each digest, so no state carries over from the previous iteration.
        Kiv::Base::Md5 md5;
        md5.update(data.data(), static_cast<int32_t>(data.size()));
        md5.finish(digest);
        benchmark::DoNotOptimize(static_cast<uint8_t*>(digest));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_OpenSslMd5(benchmark::State& state)
{
    const std::vector<uint8_t>& data = input();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once outside the loop, so the timed part is the digest call alone.
    const EVP_MD* md5 = EVP_md5();
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &length, md5, nullptr);
        benchmark::DoNotOptimize(static_cast<unsigned char*>(digest));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

} // namespace

BENCHMARK(BM_Md5);
BENCHMARK(BM_OpenSslMd5);
