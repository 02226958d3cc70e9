#pragma once
// Bjoern Hoehrmann's validating UTF-8 decoder automaton: 12 byte classes and
// 16 transition entries per state. State 0 accepts, state 1 rejects (and
// stays), states 2 to 8 are inside a sequence. It rejects stray continuation
// bytes, overlong forms, encoded surrogates and values above U+10FFFF.
//
// A state is carried as its row offset in the transition table (state x 16),
// so that a step is one add and one lookup.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kiv::Base::Utf8Dfa {

constexpr uint32_t kClassCount = 256;
constexpr uint32_t kStateCount = 9;
constexpr uint32_t kEntriesPerState = 16;
// Row offsets of the accept and reject states.
constexpr uint32_t kAccept = 0;
constexpr uint32_t kReject = 1 * kEntriesPerState;

// Byte classes, then the row offset of the next state at
// kClassCount + row + class.
using Table = std::array<uint8_t, kClassCount + kStateCount * kEntriesPerState>;

constexpr Table makeTable()
{
    Table table{};
    // Byte classes. At the start of a sequence 0xFF >> class masks the
    // payload bits of the lead byte.
    for (uint32_t b = 0x80; b <= 0x8F; ++b)
        table[b] = 1; // continuation 80..8F
    for (uint32_t b = 0x90; b <= 0x9F; ++b)
        table[b] = 9; // continuation 90..9F
    for (uint32_t b = 0xA0; b <= 0xBF; ++b)
        table[b] = 7; // continuation A0..BF
    table[0xC0] = table[0xC1] = 8; // overlong two-byte lead
    for (uint32_t b = 0xC2; b <= 0xDF; ++b)
        table[b] = 2;
    table[0xE0] = 10;
    for (uint32_t b = 0xE1; b <= 0xEF; ++b)
        table[b] = 3;
    table[0xED] = 4; // may lead into the surrogates
    table[0xF0] = 11;
    table[0xF1] = table[0xF2] = table[0xF3] = 6;
    table[0xF4] = 5;
    for (uint32_t b = 0xF5; b <= 0xFF; ++b)
        table[b] = 8;

    uint8_t* next = table.data() + kClassCount;
    for (uint32_t i = 0; i < kStateCount * kEntriesPerState; ++i)
        next[i] = kReject;
    auto set = [next](uint32_t state, uint32_t byteClass, uint32_t to) {
        next[state * kEntriesPerState + byteClass] = static_cast<uint8_t>(to * kEntriesPerState);
    };
    // From accept: ASCII stays; leads open their sequence.
    set(0, 0, 0);
    set(0, 2, 2);  // C2..DF: one continuation to go
    set(0, 3, 3);  // E1..EC, EE..EF: two to go
    set(0, 4, 5);  // ED: next 80..9F
    set(0, 5, 8);  // F4: next 80..8F
    set(0, 6, 7);  // F1..F3: three to go
    set(0, 10, 4); // E0: next A0..BF
    set(0, 11, 6); // F0: next 90..BF
    for (uint32_t c : {1u, 7u, 9u}) {
        set(2, c, 0);
        set(3, c, 2);
        set(7, c, 3);
    }
    set(4, 7, 2);
    set(5, 1, 2);
    set(5, 9, 2);
    set(6, 9, 3);
    set(6, 7, 3);
    set(8, 1, 3);
    return table;
}

inline constexpr Table kTable = makeTable();

inline uint32_t byteClass(uint8_t byte) { return kTable[byte]; }

// The row of the state after a byte of the class.
inline uint32_t step(uint32_t row, uint32_t byteClass)
{
    return kTable[kClassCount + row + byteClass];
}

// Whether the bytes are whole, valid UTF-8.
inline bool isValid(const char* text, size_t size)
{
    uint32_t row = kAccept;
    for (size_t i = 0; i < size && row != kReject; ++i)
        row = step(row, byteClass(static_cast<uint8_t>(text[i])));
    return row == kAccept;
}

} // namespace Kiv::Base::Utf8Dfa
