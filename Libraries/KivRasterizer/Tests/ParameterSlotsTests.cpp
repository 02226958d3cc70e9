/*
 * Writes float words into a block of parameter slots and compares the whole block with a byte
 * image built beside it, so a stray write outside the slot fails too.
 */
#include "KivRasterizer/ParameterSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

std::vector<uint8_t> bytesOf(const ParameterSlots& block)
{
    const uint8_t* first = &block.mBytes[0][0];
    return std::vector<uint8_t>(first, first + sizeof(block.mBytes));
}

TEST(ParameterSlots, SetCopiesTheKindsWordsIntoTheSlot)
{
    const float value[4] = {1.5f, -2.0f, 3.25f, 4.0f};
    struct Case {
        uint32_t slot;
        uint32_t kind;
        size_t bytes; // written; 0: the block is unchanged
    };
    // The bytes written are the kind times four: slot 12 with kind 4 covers bytes 192 to 207.
    // Slots 32 and 1000 and the kinds 0 and 5 leave the block as it was.
    const Case cases[] = {
        {0, 1, 4}, {7, 2, 8}, {31, 3, 12}, {12, 4, 16}, {32, 4, 0}, {1000, 1, 0}, {3, 0, 0}, {3, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " kind " << c.kind);
        ParameterSlots block;
        std::memset(block.mBytes, 0xAB, sizeof(block.mBytes));
        std::vector<uint8_t> expected = bytesOf(block);
        if (c.bytes != 0)
            std::memcpy(&expected[c.slot * ParameterSlots::kSlotBytes], value, c.bytes);
        // set answers the slot it was given even when it writes nothing, so the result does not
        // reveal a refusal.
        EXPECT_EQ(ParameterSlots::set(c.slot, value, c.kind, &block), c.slot);
        EXPECT_EQ(bytesOf(block), expected);
    }
}

TEST(ParameterSlots, ClearZeroesAllFiveHundredTwelveBytes)
{
    ParameterSlots block;
    std::memset(block.mBytes, 0x5C, sizeof(block.mBytes));
    EXPECT_EQ(ParameterSlots::clear(&block), &block);
    EXPECT_EQ(bytesOf(block), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(ParameterSlots::clear(nullptr), nullptr);
    const float value = 1.0f;
    EXPECT_EQ(ParameterSlots::set(2, &value, 1, nullptr), 2u);
}

} // namespace
