/*
 * Builds a few design records in a memory image and loads them together. Space is reserved at the
 * layout's size, fields are written at offsets from the record's start, and a symbol gives the
 * record its type and name. The final load's result is what the caller gets.
 */
#include "Testing/Scenarios/WorldChoiceRecords.h"

#include "Client/Components/CFlexHexChoiceClient.h"
#include "Common/DesignData/DesignRecord.h"
#include "Testing/DesignImage.h"

#include <utility>

namespace Kiv::Testing::WorldChoiceRecords {

namespace S = Kiv::Solvane;

bool load()
{
    DesignImage image;
    const uint32_t choice = image.record(S::ActorLayout::kSize);
    image.f32(choice + S::ActorLayout::kBodyScale, 1.0f);
    image.symbol(choice, "Actor", kChoice);
    // Both rewards share one atlas; the frame tells them apart.
    for (const auto& [name, frame] : {std::pair{kFlex, "reward_gold"}, {kHex, "reward_gem"}}) {
        const uint32_t record = image.record(S::RewardLayout::kSize);
        image.text(record + S::RewardLayout::kIconAtlas, Kiv::Gameplay::CFlexHexChoiceClient::kHudAtlas);
        image.text(record + S::RewardLayout::kIconFrame, frame);
        image.symbol(record, "Reward", name);
    }
    const uint32_t point = image.record(S::CapturePointLayout::kSize);
    image.f32(point + S::CapturePointLayout::kRadius, 3.0f);
    image.f32(point + S::CapturePointLayout::kAmountToCapture, 4.0f);
    image.f32(point + S::CapturePointLayout::kRegionSize, 3.0f);
    image.symbol(point, "CapturePoint", kPoint);
    return image.load();
}

} // namespace Kiv::Testing::WorldChoiceRecords
