/*
 * Builds the data bottom-up: each row becomes its own record in the image, and the offsets
 * gathered on the way fill the list of one parent record, which is then registered under the key.
 */
#pragma once
// The loading screen's tips as design data: a LoadingTips record under the
// tips' key, its LoadingTip records written at their registered offsets.
#include "Common/DesignData/DesignRecord.h"
#include "Testing/DesignImage.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

struct TipRow {
    // Null skips the text write and leaves that field as image.record() made it.
    const char* mpTextKey;
    bool mbConditional = false;
    int32_t mAttribute = 0;
    float mThreshold = 0.0f;
    bool mbShowsCurrency = false;
    int32_t mCurrency = 0;
};

inline constexpr uint32_t kLoadingTipsKey = 0x2b6dcff1u;

inline void addLoadingTips(DesignImage& image, const std::vector<TipRow>& rows, uint32_t key = kLoadingTipsKey)
{
    namespace L = Kiv::Solvane::LoadingTipLayout;
    std::vector<uint32_t> tips;
    for (const TipRow& row : rows) {
        const uint32_t at = image.record(L::kSize);
        if (row.mpTextKey)
            image.text(at + L::kTextKey, row.mpTextKey);
        image.i32(at + L::kConditional, row.mbConditional ? 1 : 0);
        image.i32(at + L::kAttribute, row.mAttribute);
        image.f32(at + L::kThreshold, row.mThreshold);
        image.i32(at + L::kShowsCurrency, row.mbShowsCurrency ? 1 : 0);
        image.i32(at + L::kCurrency, row.mCurrency);
        tips.push_back(at);
    }
    // Comes after the loop because the list needs the tip offsets, kept in row order; no rows
    // still gives a keyed record, its list passed empty.
    const uint32_t record = image.record(Kiv::Solvane::LoadingTipsLayout::kSize);
    image.list(record + Kiv::Solvane::LoadingTipsLayout::kTips, tips);
    image.keyed(record, "LoadingTips", key);
}

} // namespace Kiv::Testing
