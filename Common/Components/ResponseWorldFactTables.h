/*
 * Constant tables that pair fact ids with the value each fact is compared with or read from. The
 * writers in ResponseWorldFacts.cpp walk them in order and emit one fact per entry, so a new fact
 * of an existing sort needs just a new row. Many facts test the same value for different results,
 * which is why at most one of a group such as the weather is true at a time.
 */
#pragma once
// The world facts' ids and the game state each is read from, as tables:
// the heroes, the mode's kinds, the room's state, type, faction and weather,
// the host profile's statistics and buffs, and the progression flags.
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/BossActors.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::WorldFacts::Tables {

constexpr uint32_t kCurrentRoomSymbol = 0xc31bcb37;
constexpr uint32_t kPlayerCount = 0xa54d9a03;

// Each hero's facts; which actors are the hero, the hero table says (either
// of the hero's two symbols).
struct Hero {
    // The three ids are written for a hero that some player controls: present as true, dead from
    // the actor's flag, mine when that actor is the host.
    HeroPredicates::Hero hero;
    uint32_t present;
    uint32_t dead;
    uint32_t mine;
};
constexpr Hero kHeroes[] = {
    {HeroPredicates::Hero::kYuskavarin, 0xeb134473, 0x035c9e8d, 0xaf747481},
    {HeroPredicates::Hero::kPraxton, 0x1dc46c8e, 0xae821962, 0xebb06094},
    {HeroPredicates::Hero::kUlveyDorsk, 0x7c083c86, 0xe54a9838, 0xb0ffa99c},
    {HeroPredicates::Hero::kKettlejaw, 0xf88b7838, 0x0254fb7e, 0xfe0ebcc2},
    {HeroPredicates::Hero::kZevrakin, 0xef614edd, 0xacf6a2b5, 0x830acf3f},
    {HeroPredicates::Hero::kJexamunde, 0x2cb667cf, 0xc28f52e8, 0x8fea60bd},
};

// Mode facts.
constexpr uint32_t kHasOptions = 0x803e89ff;
// Also reused below for room types, factions and weather, where kind is the value of that
// property.
struct KindFact {
    uint32_t fact;
    int32_t kind;
};
// Each entry is written as true or false, so kind 2 sets the second fact and clears the other six.
// Kinds 6, 7 and 8 match no mode fact at all.
constexpr KindFact kKindFacts[] = {{0x5d86bfe6, 1}, {0xf5adf21b, 2}, {0x0b602247, 3}, {0x5df058a3, 4},
                                   {0xf013a17e, 10}, {0x83406fd1, 12}, {0xc1f8cfd1, 11}};
constexpr uint32_t kKindHub = 0xee613832; // kinds 0 and 9
// A number, not a bool: 1 for kind 5 with an option word of 0, else 0.
constexpr uint32_t kRooftopsPlain = 0x552d0a17;

// Room facts.
constexpr uint32_t kRoomId = 0x1939a063;
struct StateFact {
    uint32_t fact;
    int32_t state;
    bool fromStart; // also "chapter_state_start" is 1
};
// The last three repeat states 1, 2 and 5 with the extra start condition. A room in state 2 whose
// start value is 1 sets both 0x68c712b5 and 0x87c26ed8; with another start value it sets the first
// alone.
constexpr StateFact kStateFacts[] = {{0xa36c2b6c, 1, false}, {0x68c712b5, 2, false}, {0xc763dee4, 5, false},
                                     {0xa81d7031, 1, true},  {0x87c26ed8, 2, true},  {0x1834533e, 5, true}};
constexpr KindFact kRoomTypeFacts[] = {{0x3440f8db, 4}, {0xde86b534, 2}, {0x39263c2e, 3}, {0xa105eaa4, 5},
                                       {0x2d440327, 6}};
constexpr KindFact kFactionFacts[] = {{0x7f23e92e, 1}, {0x8a5ff02e, 2}, {0xadf5ddf9, 3}};
constexpr KindFact kWeatherFacts[] = {{0xdd9e3dc1, 0}, {0x4e01f050, 1}, {0xf439a2d3, 2}, {0x71d46268, 3}};

// Profile facts from the host player's lifetime statistics.
struct StatFact {
    // The fact gets the value that the attribute holds for the context. Boss rows use the hash of
    // the boss's actor name as context, other rows use 0.
    uint32_t fact;
    uint32_t attribute;
    uint32_t context;
};
constexpr uint32_t kBossKills = 8;
constexpr uint32_t kBossDeaths = 9;
constexpr uint32_t kSeenEnrage = 17;
// Hashed at compile time from the shared actor names, so renaming an actor there changes the
// context looked up here.
constexpr uint32_t kMirefang = Kiv::Base::hashFnv1a(BossActors::kMirefang);
constexpr uint32_t kZorva = Kiv::Base::hashFnv1a(BossActors::kZorva);
constexpr uint32_t kTazlo = Kiv::Base::hashFnv1a(BossActors::kTazlo);
constexpr uint32_t kWendolvast = Kiv::Base::hashFnv1a(BossActors::kWendolvast);
constexpr uint32_t kMorthane = Kiv::Base::hashFnv1a(BossActors::kMorthane);
constexpr uint32_t kBossA = 0xea1b1b95;
constexpr uint32_t kBossB = 0x09871c34;
// These rows use five distinct attributes and the arena rows four more. The reader that serves
// both remembers 12, so adding attributes beyond that costs repeated lookups but changes no value.
constexpr StatFact kProfileFacts[] = {
    {0xd15032e1, kBossKills, kMirefang},   {0xde74c27f, kBossDeaths, kMirefang}, {0x6cec091f, kSeenEnrage, kZorva},
    {0x6615490a, kBossKills, kZorva},      {0x7d989034, kBossDeaths, kZorva},    {0x3272d299, kSeenEnrage, kTazlo},
    {0xa2fb81fe, kSeenEnrage, kWendolvast}, {0x9c3ec365, kBossKills, kTazlo},    {0xfb8ac2bb, kBossDeaths, kTazlo},
    {0x0eb81695, kSeenEnrage, kMorthane},  {0xff792cfc, 257, 0},                 {0x4f7bbf52, kBossDeaths, kMorthane},
    {0x53daf385, kSeenEnrage, kBossA},     {0x3a0bef02, kBossDeaths, kBossA},    {0x27eb7bec, kBossKills, kBossA},
    {0x2d34f10a, kSeenEnrage, kBossB},     {0xa1285691, kBossDeaths, kBossB},    {0x072fb58f, kBossKills, kBossB},
    {0x8f348990, 10, 0},
};
constexpr uint32_t kArtifactCount = 0x131fc2da;
// The definition comes first here, unlike the other tables, where the fact leads.
struct BuffFact {
    uint32_t definition;
    uint32_t fact;
};
constexpr BuffFact kBuffFacts[] = {{0x8f5886e3, 0x7e03bca1}, {0x24f78c7c, 0x470b5967}, {0x070f2cf1, 0xc9b8cb23},
                                   {0x0936242e, 0x3d7d9e4f}, {0x9a5a4012, 0xccb495ae}, {0xb53d4910, 0x9ab5527f}};
constexpr StatFact kArenaFacts[] = {
    {0x85d9df76, 341, 0}, {0x975d8c8d, 342, 0}, {0x910019ec, 343, 0}, {0x007e49e4, 344, 0}};

// Progression flags: bit -> fact. Bits that are not listed give no fact.
struct BitFact {
    uint8_t bit;
    uint32_t fact;
};
// Bit n is bit n % 8 of byte n / 8, lowest bit first: bit 37 is bit 5 of byte 4. The highest
// entry, 53, needs a bit array of at least 7 bytes. Bits 4, 5, 36, 38 to 40 and 42 are left out.
constexpr BitFact kBitFacts[] = {
    {0, 0xe55a52f1},  {1, 0x28cbd59c},  {2, 0x8892e96e},  {3, 0xd31ae91f},  {6, 0xc3e86dbd},  {7, 0xa4342858},
    {8, 0x18c18233},  {9, 0xff921b42},  {10, 0x6fa72d8c}, {11, 0x5899e979}, {12, 0x39661ba3}, {13, 0xaf90fd1d},
    {14, 0xca43edf4}, {15, 0xfb135590}, {16, 0x2c3ab960}, {17, 0x085964ef}, {18, 0xcb79b620}, {19, 0x67a3565a},
    {20, 0x88affe40}, {21, 0xb49b95fd}, {22, 0xb19b9144}, {23, 0xb29b92d7}, {24, 0xaf9b8e1e}, {25, 0xb09b8fb1},
    {26, 0xad9b8af8}, {27, 0xae9b8c8b}, {28, 0xab2adc15}, {29, 0xc0b03f44}, {30, 0x18bedc4e}, {31, 0xaa6e4611},
    {32, 0xf4ead04d}, {33, 0x48e4cfcb}, {34, 0x50bc3aa4}, {35, 0xb283f131}, {37, 0x88689055}, {41, 0xb8c63150},
    {43, 0x01961cec}, {44, 0x94efef33}, {45, 0x3d72ebb0}, {46, 0xf4df72ac}, {47, 0x77b27d6b}, {48, 0x240c8a57},
    {49, 0x40e16f92}, {50, 0xaba30d88}, {51, 0xff183a93}, {52, 0x2866f827}, {53, 0xdc3bbb4b},
};

} // namespace Kiv::Solvane::WorldFacts::Tables
