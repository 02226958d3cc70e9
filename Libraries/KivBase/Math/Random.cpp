/*
 * Supplies random numbers from three separate states: the C library's generator, a second sequence
 * of the same algorithm for presentation, and a state word owned by the caller. One seeding call
 * sets the first two from a single value, either mixed from clocks and process id or fixed
 * beforehand, so fixRandomSeed has to come before the seeding it should govern. Installed sources
 * replace a draw function's generator without touching its state.
 */
#include "KivBase/Math/Random.h"

#include "KivBase/Hash/Mix96.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <unistd.h>

namespace Kiv::Base {

namespace {

std::atomic<bool> gRandomSeeded{false};
// Set by fixRandomSeed: the seed every later seeding uses.
std::atomic<bool> gSeedFixed{false};
std::atomic<uint32_t> gFixedSeed{0};
RandomSource gpRandomSource = nullptr;
std::atomic<RandomSource> gpPresentationSource{nullptr};

// The presentation's sequence: the C library's generator (its default
// 128-byte state, as srand and rand use) over a state of its own.
class PresentationSequence {
public:
    PresentationSequence() { seed(1); }

    void seed(uint32_t value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // initstate_r looks at the state pointer already in the structure, so it must start out
        // null. Afterwards mData points into mState, and the two have to stay together in one
        // object.
        std::memset(&mData, 0, sizeof(mData));
        initstate_r(value, mState, sizeof(mState), &mData);
    }

    int next()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int32_t value = 0;
        random_r(&mData, &value);
        return value;
    }

private:
    std::mutex mMutex;
    char mState[128] = {};
    random_data mData{};
};

PresentationSequence& presentationSequence()
{
    // Built on the first call, so a draw during static initialisation finds it ready.
    static PresentationSequence sSequence;
    return sSequence;
}

constexpr uint64_t kMultiplier = 48271;
constexpr uint32_t kStateMask = 0x7FFFFFFF;
constexpr uint32_t kFixedPointEscape = 0x55555555;
// The double nearest to 1 / (2^31 - 1).
constexpr double kUnitScale = 0x1p-31 + 0x1p-62;

uint32_t step(uint32_t s)
{
    // The 64-bit multiplier keeps the product from wrapping at 32 bits. The bits above the low 31
    // are then added to the low ones, and a carry out of that sum is dropped. A state of 0 or 2^31
    // - 1 maps to itself.
    const uint64_t p = s * kMultiplier;
    return static_cast<uint32_t>(((p >> 31) + p) & kStateMask);
}

uint32_t nextState(uint32_t state)
{
    uint32_t s = state & kStateMask;
    uint32_t next = step(s);
    // Without this a state of 0 would repeat forever. It becomes 0x55555555 instead, whose step is
    // 1431671855.
    if (next == s) {
        s = next ^ kFixedPointEscape;
        next = step(s);
    }
    return next;
}

} // namespace

void seedRandom(bool force)
{
    if (!force && gRandomSeeded.load(std::memory_order_acquire))
        return;
    uint32_t c = gFixedSeed.load(std::memory_order_acquire);
    if (!gSeedFixed.load(std::memory_order_acquire)) {
        uint32_t a = static_cast<uint32_t>(clock());
        uint32_t b = static_cast<uint32_t>(time(nullptr));
        c = static_cast<uint32_t>(getpid());
        mix96(a, b, c);
    }
    srand(c);
    seedPresentationRandom(presentationSeedOf(c));
    gRandomSeeded.store(true, std::memory_order_release);
}

void fixRandomSeed(uint32_t seed)
{
    // The seed is stored before the flag, so shuffleEngineSeed, which reads the flag first, finds
    // the seed in place once it sees the flag set.
    gFixedSeed.store(seed, std::memory_order_release);
    gSeedFixed.store(true, std::memory_order_release);
}

void unfixRandomSeed() { gSeedFixed.store(false, std::memory_order_release); }

uint32_t shuffleEngineSeed(uint32_t tag)
{
    if (!gSeedFixed.load(std::memory_order_acquire))
        return std::random_device("/dev/urandom")();
    uint32_t a = tag;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = gFixedSeed.load(std::memory_order_acquire);
    mix96(a, b, c);
    return c;
}

void seedRandomAtStart()
{
    seedRandom(false);
    // These draws call rand directly, so an installed source loses no values. The draw that picks
    // the count comes on top of the 5 to 20.
    const int skip = rand() % 16 + 5;
    for (int i = 0; i < skip; ++i)
        rand();
}

float randomFloat(uint32_t& state, float low, float high)
{
    state = nextState(state);
    const double lo = low;
    const double hi = high;
    // Rounding to float can lift a state just below 2^31 - 1 to high itself, so high is a possible
    // result.
    return static_cast<float>(lo + (hi - lo) * static_cast<double>(state) * kUnitScale);
}

void scrambleSeed(uint32_t& state)
{
    state = nextState(nextState(state));
}

int drawRandom() { return gpRandomSource ? gpRandomSource() : std::rand(); }

void setRandomSource(RandomSource source) { gpRandomSource = source; }

RandomSource getRandomSource() { return gpRandomSource; }

int drawPresentationRandom()
{
    // Loaded once, so that a source removed by another thread between test and call cannot leave a
    // null call.
    const RandomSource source = gpPresentationSource.load(std::memory_order_acquire);
    return source ? source() : presentationSequence().next();
}

void seedPresentationRandom(uint32_t seed) { presentationSequence().seed(seed); }

void setPresentationRandomSource(RandomSource source) { gpPresentationSource.store(source, std::memory_order_release); }

RandomSource getPresentationRandomSource() { return gpPresentationSource.load(std::memory_order_acquire); }

} // namespace Kiv::Base
