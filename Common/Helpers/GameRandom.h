#pragma once
// The random numbers of the game rules. Rules that follow an order of draws
// (the chapter plan, most design helpers) draw from the process-wide source
// (Kiv::Base::drawRandom: the C library's rand unless a test installs its
// own). Shuffles use per-thread engines: ShuffleEngine<Tag> keeps, per tag and
// per thread, a Mersenne Twister seeded once from the system's random device
// (from the fixed seed and the tag's name while a run fixes its seed).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"

#include <cstdint>
#include <random>
#include <typeinfo>

namespace Kiv::Solvane::GameRandom {

// 2^-31: turns a draw (0 <= draw < 2^31) into a fraction.
constexpr float kDrawToUnit = 0x1p-31f;

// The draw converted to single precision, times 2^-31. The conversion rounds,
// so the largest draws give exactly 1.0 and every other draw less.
constexpr float unitOf(int draw) { return static_cast<float>(draw) * kDrawToUnit; }

// One draw as a unit value.
float unit();
// One draw modulo n. n below 1 is a caller's fault: it answers 0 without
// drawing and logs an error.
int pick(int n);
// One draw, as drawn.
int draw();

// A hook that sees every draw made through this file (tests); null for none.
using DrawLog = void (*)(int draw);
void setDrawLog(DrawLog log);

} // namespace Kiv::Solvane::GameRandom

namespace Kiv::Solvane {

// The per-thread engine of one kind of shuffle. Created on the thread's first
// use, seeded with one value of the random device and never reseeded, except
// by seedForTest on the calling thread.
template <class Tag>
class ShuffleEngine {
public:
    static std::mt19937& engine() { return state().mEngine; }
    static void seedForTest(uint32_t seed) { state().mEngine.seed(seed); }

private:
    struct State {
        State() : mEngine(Kiv::Base::shuffleEngineSeed(Kiv::Base::hashFnv1a(typeid(Tag).name()))) {}
        std::mt19937 mEngine;
    };
    static State& state()
    {
        thread_local State sState;
        return sState;
    }
};

} // namespace Kiv::Solvane
