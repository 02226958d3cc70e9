#pragma once
// Design-data fixtures of the arena options screen: arena biomes under
// their keys with a theme and a list of challenges, each challenge a
// record named by the text its biome refers to it by (so its id is the
// FNV-1a of that name). Loaded into definition pool 0.
#include "Common/DesignData/ArenaRecords.h"
#include "Testing/DesignImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct ArenaChallengeFixture {
    std::string mName;
    std::string mTitle; // the title text's key; empty: none
    bool mbHasBoss = false;
    uint32_t mCostCurrency = 21;
    int32_t mCost = 0;
    uint32_t mCompletionAttribute = 345;
    uint32_t mDifficulty = 0;
    uint32_t mBiome = 1;
};

struct ArenaBiomeFixture {
    uint32_t mKey = 0;
    uint32_t mBiome = 1;
    std::string mTheme; // empty: none
    std::vector<std::string> mChallenges;
};

class ArenaOptionsDesign {
public:
    void challenge(const ArenaChallengeFixture& c)
    {
        namespace L = Kiv::Solvane::ArenaChallengeLayout;
        const uint32_t at = mImage.record(L::kSize);
        if (!c.mTitle.empty())
            mImage.text(at + L::kTitle, c.mTitle);
        mImage.i32(at + L::kHasBoss, c.mbHasBoss ? 1 : 0);
        mImage.i32(at + L::kCostCurrency, int32_t(c.mCostCurrency));
        mImage.i32(at + L::kCost, c.mCost);
        mImage.i32(at + L::kCompletionAttribute, int32_t(c.mCompletionAttribute));
        mImage.i32(at + L::kDifficulty, int32_t(c.mDifficulty));
        mImage.i32(at + L::kBiome, int32_t(c.mBiome));
        mImage.symbol(at, "ArenaChallenge", c.mName);
    }
    void biome(const ArenaBiomeFixture& b)
    {
        namespace L = Kiv::Solvane::ArenaBiomeLayout;
        const uint32_t at = mImage.record(L::kSize);
        mImage.i32(at + L::kBiome, int32_t(b.mBiome));
        if (!b.mTheme.empty())
            mImage.text(at + L::kThemeName, b.mTheme);
        mImage.names(at + L::kChallenges, b.mChallenges);
        mImage.keyed(at, "ArenaBiome", b.mKey);
    }
    // A theme whose header, inner background and background are those
    // images of the atlas.
    void theme(const std::string& name, const std::string& atlas, const std::string& header, const std::string& inner,
               const std::string& background)
    {
        namespace L = Kiv::Solvane::ArenaBiomeThemeLayout;
        const uint32_t at = mImage.record(L::kSize);
        const std::pair<uint32_t, std::string> texts[] = {
            {L::kHeaderAtlas, atlas},     {L::kHeaderImage, header},         {L::kInnerAtlas, atlas},
            {L::kInnerImage, inner},      {L::kBackgroundAtlas, atlas},      {L::kBackgroundImage, background}};
        for (const auto& [offset, text] : texts)
            mImage.text(at + offset, text);
        mImage.symbol(at, "ArenaBiomeTheme", name);
    }
    bool load() const { return mImage.load(0); }

private:
    DesignImage mImage;
};

} // namespace Kiv::Testing
