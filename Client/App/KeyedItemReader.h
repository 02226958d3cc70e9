#pragma once
// What an item reads itself from: a text and an integer by key. The reader
// decides what a missing key gives; items take 0 and the empty text as
// absent.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class KeyedItemReader {
public:
    KeyedItemReader() = default;
    virtual ~KeyedItemReader() = default;
    KeyedItemReader(const KeyedItemReader&) = delete;
    KeyedItemReader& operator=(const KeyedItemReader&) = delete;

    virtual std::string readText(const char* key) const = 0;
    virtual int32_t readInt(const char* key) const = 0;
};

} // namespace Kiv::Solvane
