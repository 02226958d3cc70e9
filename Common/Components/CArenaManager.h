#pragma once
// The arena's manager, a child of the arena's level: the stage the arena is
// in and the key of the encounter chapter map that applies to it.
#include "KivBase/Components/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class CArenaManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    ~CArenaManager() override;

    int32_t mStageState = 0;
    uint32_t mChapterMapKey = 0;
    float mHealthScale = 1.0f;
    float mDamageScale = 1.0f;
    float mRewardScale = 1.0f;
    uint32_t mWave = 0;
    uint32_t mScore = 0;
    float mEnemyHealthScale = 1.0f;
    float mEnemyDamageScale = 1.0f;
    float mEnemyCountScale = 1.0f;
    uint32_t mRound = 0;
    std::string mChallengeName;
    std::string mBiomeName;
    std::string mRewardName;
    std::vector<uint32_t> mClearedStages;
};

} // namespace Kiv::Solvane
