#pragma once
// Run-choice reward records written into a design image as the definition
// loader lays them out: each under the "Reward" symbol with its buff name,
// title and description ids and icon atlas and frame (null fields left
// unset).
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Testing/DesignImage.h"

#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

struct ChoiceRecord {
    const char* mpSymbol;
    const char* mpTitle;
    const char* mpDescription;
    const char* mpAtlas;
    const char* mpFrame;
};

inline bool loadChoiceRecords(const std::vector<ChoiceRecord>& records)
{
    Kiv::Testing::DesignImage image;
    for (const ChoiceRecord& record : records) {
        const uint32_t at = image.record(RewardLayout::kSize);
        image.text(at + RewardLayout::kName, std::string("Buff_") + record.mpSymbol);
        if (record.mpTitle)
            image.text(at + RewardLayout::kTitleId, record.mpTitle);
        if (record.mpDescription)
            image.text(at + RewardLayout::kDescriptionId, record.mpDescription);
        if (record.mpAtlas)
            image.text(at + RewardLayout::kIconAtlas, record.mpAtlas);
        if (record.mpFrame)
            image.text(at + RewardLayout::kIconFrame, record.mpFrame);
        image.symbol(at, "Reward", record.mpSymbol);
    }
    return image.load();
}

} // namespace Kiv::Solvane::Testing
