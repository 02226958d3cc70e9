// The frame codec with its cipher against OpenSSL's BF-ECB (legacy provider)
// over the same 1 MiB of 1,400-byte packets, and the key schedule against
// initialising an OpenSSL context with the same 32-byte key. OpenSSL reads
// its halves big-endian, so its side swaps every word before and after, as
// a peer of ours using it would have to.
#include "KivGameplay/Common/Networking/BlowfishCipher.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Times a packet encode and decode, and a key setup, each in a pair that shares one key and the
// same work size. The round trips walk one cached pseudo-random buffer packet by packet and write
// into scratch buffers allocated before the timed loop. The OpenSSL runs share one fetched cipher
// and skip with an error when the fetch gives null. Contexts are keyed before the round trip is
// timed, so key setup costs show up only in the second pair.
constexpr size_t kInputSize = 1 << 20;
// A multiple of the 8-byte Blowfish block (175 blocks), which the OpenSSL side needs because it
// runs without padding.
constexpr uint32_t kPacketSize = 1400;
// The 32 characters themselves are the key bytes; they are not parsed as hex. The terminating zero
// is not part of the key, hence the literal 32 at the uses.
constexpr const char kKey[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

const std::vector<uint8_t>& input()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(kInputSize);
        uint32_t state = 1;
        for (uint8_t& byte : data) {
            state = state * 1103515245u + 12345u;
            // Bits 16 to 23 are taken because the low bits of such a generator repeat quickly. The
            // first state is 0x41C67EA6, which gives 0xC6.
            byte = static_cast<uint8_t>(state >> 16);
        }
        return data;
    }();
    return bytes;
}

// Its own inverse: 01 02 03 04 becomes 04 03 02 01 and back. memcpy allows unaligned addresses,
// and a tail shorter than 4 bytes stays as it is.
void swapWords(uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i + 4 <= size; i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(bytes + i, &word, 4);
    }
}

EVP_CIPHER* openSslBlowfish()
{
    static EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading any provider explicitly turns off the automatic fallback to the default one, so
        // it is loaded by hand too.
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "BF-ECB", "provider=legacy");
    }();
    return cipher;
}

bool initOpenSsl(EVP_CIPHER_CTX* context, EVP_CIPHER* cipher, bool encrypt)
{
    const auto* key = reinterpret_cast<const unsigned char*>(kKey);
    // The cipher is set first without a key, since the key length must change from Blowfish's
    // default 16 bytes before the key is read.
    return EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_key_length(context, 32) == 1 &&
           EVP_CipherInit_ex2(context, nullptr, key, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1;
}

void BM_FrameCodecRoundTrip(benchmark::State& state)
{
    const std::vector<uint8_t>& data = input();
    Kiv::Gameplay::FrameCodec codec;
    codec.setCipher(true, kKey);
    std::vector<uint8_t> frame(codec.maxEncodedSize(kPacketSize));
    std::vector<uint8_t> payload(Kiv::Gameplay::FrameCodec::kMaxPayloadSize);
    for (auto _ : state) {
        // Whole packets only: 748 fit, and the last 1,376 bytes are left out, as in the byte count
        // below.
        for (size_t at = 0; at + kPacketSize <= data.size(); at += kPacketSize) {
            uint32_t total = 0;
            codec.encode(data.data() + at, kPacketSize, frame.data(), total);
            uint32_t length = 0;
            codec.decode(frame.data(), total, payload.data(), &length);
            benchmark::DoNotOptimize(payload.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(data.size() / kPacketSize * kPacketSize));
}

void BM_OpenSslBlowfishEcbRoundTrip(benchmark::State& state)
{
    EVP_CIPHER* cipher = openSslBlowfish();
    if (!cipher) {
        state.SkipWithError("OpenSSL's legacy provider (BF-ECB) is not available");
        return;
    }
    const std::vector<uint8_t>& data = input();
    EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
    initOpenSsl(encrypt, cipher, true);
    initOpenSsl(decrypt, cipher, false);
    std::vector<uint8_t> frame(kPacketSize + 16);
    std::vector<uint8_t> payload(kPacketSize + 16);
    for (auto _ : state) {
        for (size_t at = 0; at + kPacketSize <= data.size(); at += kPacketSize) {
            std::memcpy(frame.data() + 2, data.data() + at, kPacketSize);
            swapWords(frame.data() + 2, kPacketSize);
            int length = 0;
            // Encrypts in place. With padding off and whole blocks, one update writes all the
            // output, so no final call is needed and the context serves the next packet.
            EVP_CipherUpdate(encrypt, frame.data() + 2, &length, frame.data() + 2, int(kPacketSize));
            swapWords(frame.data() + 2, kPacketSize);
            // Length in front, low byte first and not enciphered: 1400 is 0x0578, stored as 78 05.
            frame[0] = uint8_t(kPacketSize);
            frame[1] = uint8_t(kPacketSize >> 8);

            std::memcpy(payload.data(), frame.data() + 2, kPacketSize);
            swapWords(payload.data(), kPacketSize);
            EVP_CipherUpdate(decrypt, payload.data(), &length, payload.data(), int(kPacketSize));
            swapWords(payload.data(), kPacketSize);
            benchmark::DoNotOptimize(payload.data());
        }
        benchmark::ClobberMemory();
    }
    // Counts each payload once, though it is both encrypted and decrypted.
    state.SetBytesProcessed(state.iterations() * int64_t(data.size() / kPacketSize * kPacketSize));
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
}

void BM_BlowfishKeySchedule(benchmark::State& state)
{
    Kiv::Gameplay::BlowfishCipher cipher;
    for (auto _ : state) {
        cipher.setKey(reinterpret_cast<const uint8_t*>(kKey), 32);
        benchmark::ClobberMemory();
    }
}

void BM_OpenSslBlowfishInit(benchmark::State& state)
{
    EVP_CIPHER* cipher = openSslBlowfish();
    if (!cipher) {
        state.SkipWithError("OpenSSL's legacy provider (BF-ECB) is not available");
        return;
    }
    // Made once outside the loop, so its allocation is not timed.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        initOpenSsl(context, cipher, true);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(context);
}

} // namespace

BENCHMARK(BM_FrameCodecRoundTrip);
BENCHMARK(BM_OpenSslBlowfishEcbRoundTrip);
BENCHMARK(BM_BlowfishKeySchedule);
BENCHMARK(BM_OpenSslBlowfishInit);
