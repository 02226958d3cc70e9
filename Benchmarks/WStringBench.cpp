// WString::assignUtf8 over 1 MiB of mixed UTF-8 against glibc's iconv
// (UTF-8 to UTF-16LE) over the same bytes.
#include "KivBase/Text/WString.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Exact byte length of the text both benchmarks read, so their bytes-per-second figures cover
// equal work.
constexpr size_t kInputSize = 1 << 20;

// Mostly ASCII with accented letters, CJK and the odd four-byte character.
const std::string& input()
{
    // Built once, on the first call. Both benchmarks call input() before their timed loop, so the
    // construction is never measured.
    static const std::string text = [] {
        const char* const pieces[] = {"Hello ", "caf\xC3\xA9 ", "\xE6\x97\xA5\xE6\x9C\xAC ", "na\xC3\xAFve ",
                                      "\xE2\x82\xAC" "42 ", "\xF0\x9F\x98\x80 ", "plain words here "};
        std::string out;
        uint32_t state = 7;
        while (out.size() < kInputSize) {
            // The fixed seed gives the same text in every run. The pick uses the higher bits
            // because the low bits of such a generator repeat after very few steps.
            state = state * 1103515245u + 12345u;
            const std::string piece = pieces[(state >> 16) % 7];
            // A piece that no longer fits is dropped whole, as cutting it could split a multi-byte
            // character. One-byte letters fill the rest, so the text stays valid UTF-8 of exactly
            // kInputSize bytes.
            if (out.size() + piece.size() > kInputSize)
                break;
            out += piece;
        }
        out.append(kInputSize - out.size(), 'x');
        return out;
    }();
    return text;
}

void BM_WStringAssignUtf8(benchmark::State& state)
{
    const std::string& text = input();
    Kiv::Base::WString wide;
    for (auto _ : state) {
        wide.assignUtf8(text.data(), static_cast<uint32_t>(text.size()));
        benchmark::DoNotOptimize(wide.units());
        benchmark::ClobberMemory();
    }
    // Tested after the loop to keep the check out of the timing.
    if (wide.isEmpty())
        state.SkipWithError("input did not decode");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_IconvUtf8ToUtf16(benchmark::State& state)
{
    const std::string& text = input();
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    // Twice the input is enough: one to three UTF-8 bytes become one two-byte unit, and four bytes
    // become two units, four bytes again.
    std::vector<char> output(text.size() * 2 + 16);
    for (auto _ : state) {
        // A call with null buffers puts the converter back in its initial state.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // iconv advances both pointers and lowers both counts, so all four are set afresh for each
        // conversion.
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* out = output.data();
        size_t outLeft = output.size();
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            // Leaves the loop instead of returning, so that the converter is still closed below.
            state.SkipWithError("iconv failed");
            break;
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    iconv_close(converter);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_WStringAssignUtf8);
BENCHMARK(BM_IconvUtf8ToUtf16);
