#pragma once
// "Reward" design records for test worlds, written at their registered
// offsets into a DesignImage: the granted buff's name, kinds, element, and
// the four tag lists.
#include "Common/DesignData/DesignRecord.h"
#include "Testing/DesignImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct TestReward {
    std::string symbol; // the record's name
    std::string buff = {}; // the power buff it grants
    int32_t kind = 0;
    int32_t secondaryKind = 0;
    int32_t element = 0;
    std::vector<int32_t> granted = {};
    std::vector<int32_t> replaced = {};
    std::vector<int32_t> required = {};
    std::vector<int32_t> excluded = {};
};

// A list of tag entries at the field; nothing for no tags.
inline void addTagList(DesignImage& image, uint32_t slot, const std::vector<int32_t>& tags)
{
    if (tags.empty())
        return;
    std::vector<uint32_t> entries;
    for (int32_t tag : tags) {
        entries.push_back(image.record(4));
        image.i32(entries.back(), tag);
    }
    image.list(slot, entries);
}

// The record under its symbol; its offset in the image.
inline uint32_t addReward(DesignImage& image, const TestReward& reward)
{
    using namespace Kiv::Solvane;
    const uint32_t at = image.record(RewardLayout::kSize);
    if (!reward.buff.empty())
        image.text(at + RewardLayout::kName, reward.buff);
    image.i32(at + RewardLayout::kKind, reward.kind);
    image.i32(at + RewardLayout::kSecondaryKind, reward.secondaryKind);
    image.i32(at + RewardLayout::kElement, reward.element);
    addTagList(image, at + RewardLayout::kGrantedTags, reward.granted);
    addTagList(image, at + RewardLayout::kReplacedTags, reward.replaced);
    addTagList(image, at + RewardLayout::kRequiredTags, reward.required);
    addTagList(image, at + RewardLayout::kExcludedTags, reward.excluded);
    image.symbol(at, "Reward", reward.symbol);
    return at;
}

} // namespace Kiv::Testing
