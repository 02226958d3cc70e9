#pragma once
// The random generators: the C library's process-wide generator, seeded
// once per process and reached through a replaceable source, and a
// reproducible 31-bit generator whose state word the caller keeps (every
// peer computes the same sequence from the same state), and the
// presentation's generator. Shuffles use per-thread engines (the one of
// ShuffleGenerator.h and the game's own), each seeded by shuffleEngineSeed.
#include <cstdint>

namespace Kiv::Base {

// Seeds the C library's generator from the processor clock, the wall-clock
// seconds and the process id. Without force it does nothing once the
// generator has been seeded in this process.
void seedRandom(bool force);

// The process entry's seeding: seedRandom(false), then 5 to 20 values drawn
// and thrown away.
void seedRandomAtStart();

// For a process whose runs must repeat: every seeding from now on (forced
// or not) seeds with this value instead of the clocks and the process id,
// until unfixRandomSeed.
void fixRandomSeed(uint32_t seed);
void unfixRandomSeed();

// The first seed of a per-thread shuffle engine: a value of the system's
// random device, or, while a seed is fixed, the fixed seed mixed with the
// engine's own tag, so that the shuffles of a run that must repeat repeat
// too (and no two engines share an order).
uint32_t shuffleEngineSeed(uint32_t tag);

// Advances state by one step and answers low + (high - low) x state / (2^31 - 1),
// computed in double precision and rounded to float. A state on a fixed point
// of the generator (0 for one) is moved off it first.
float randomFloat(uint32_t& state, float low, float high);

// Advances state by two steps: turns an identifier into a well-spread seed.
void scrambleSeed(uint32_t& state);

// The draw of gameplay blocks and navigation helpers: 0 <= r < 2^31 from the
// installed source, the C library's rand unless one was installed (tests
// install a fixed sequence). r x 2^-31 is a fraction in [0, 1).
using RandomSource = int (*)();
int drawRandom();
// Null puts the C library's generator back. Not locked: set it before the
// frame thread draws.
void setRandomSource(RandomSource source);
RandomSource getRandomSource();

// The draw of presentation (sound picks, camera and interface shakes,
// animation variants, skins, notification texts): the same range as
// drawRandom (0 <= r < 2^31, the C library's algorithm) from a sequence of
// its own, so that what a machine presents never moves the simulation's
// draws: a host and a dedicated server play one seed alike. seedRandom seeds
// it from the seed it gives the C library through a fixed split; a process
// that never seeds it draws the sequence of seed 1. Locked: the interface
// and the frame thread may both draw.
int drawPresentationRandom();
void seedPresentationRandom(uint32_t seed);
// Tests install a fixed sequence here; null puts the generator back.
void setPresentationRandomSource(RandomSource source);
RandomSource getPresentationRandomSource();
// The split of a simulation seed into the presentation's seed.
constexpr uint32_t presentationSeedOf(uint32_t seed) { return seed ^ 0x5bd1e995u; }

} // namespace Kiv::Base
