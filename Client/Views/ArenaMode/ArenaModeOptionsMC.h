#pragma once
// The arena options screen of the side hub: the challenges of one arena
// biome, shown as up to three challenge widgets on the first page. Each
// entry is locked when the local player cannot pay its cost, completed when
// the player's completion attribute for it reached 1, else available.
// Choosing an available one records it as the run's challenge (replicated)
// and asks for the biome's portal to the run, whose apply closes the
// screen. An open replaces the entries of an earlier one. The view
// (ArenaModeOptionsVC) is owned and destroyed with the controller. Frame
// thread only.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class LayoutNode;
}

namespace Kiv::Solvane {

class ArenaModeOptionsVC;

// One challenge as the screen shows it.
struct ArenaChallengeEntry {
    static constexpr uint32_t kLocked = 0;
    static constexpr uint32_t kAvailable = 1;
    static constexpr uint32_t kCompleted = 2;

    uint32_t mBiome = 0;
    uint32_t mChallengeId = 0;
    Kiv::Base::WString mTitle;
    uint32_t mDifficulty = 0;
    uint32_t mState = kLocked;
    bool mbHasBoss = false;
    uint32_t mCompletionAttribute = 0;
    uint32_t mCostCurrency = 0;
    int32_t mCost = 0;
};

// What the view asks of its screen.
class ArenaModeOptionsDelegate {
public:
    virtual ~ArenaModeOptionsDelegate() = default;
    virtual void open(uint32_t biomeKey) = 0;
    virtual void selectChallenge(uint32_t slotIndex) = 0;
    virtual void startSelectedChallenge() = 0;
    virtual void previousPage() = 0;
    virtual void nextPage() = 0;
    virtual void close() = 0;
    virtual bool hasPreviousPage() const = 0;
    virtual bool hasNextPage() const = 0;
};

class ArenaModeOptionsMC : public Kiv::UI::ScreenModelController, public ArenaModeOptionsDelegate {
public:
    // The stat kind of a challenge that costs nothing.
    static constexpr uint32_t kNoCost = 21;
    static constexpr uint32_t kPageSize = 3;

    ArenaModeOptionsMC();
    ~ArenaModeOptionsMC() override;

    // Fills the screen for the ArenaBiome of the key; nothing for a key
    // without one.
    void open(uint32_t biomeKey) override;
    // Starts the entry of the slot; nothing past the entries.
    void selectChallenge(uint32_t slotIndex) override;
    // Records the selected entry's challenge, then asks for its biome.
    void startSelectedChallenge() override;
    // Only the first page is ever shown: the page turns do nothing.
    void previousPage() override {}
    void nextPage() override {}
    // Asks the navigation entry holding the screen to pop it.
    void close() override;
    bool hasPreviousPage() const override { return mbHasPreviousPage; }
    bool hasNextPage() const override { return mbHasNextPage; }

    const std::vector<ArenaChallengeEntry>& entries() const { return mEntries; }
    uint32_t selectedIndex() const { return mSelectedIndex; }
    ArenaModeOptionsVC* view() const { return mpView; }
    Kiv::Composite::LayoutNode* viewNode() const;

private:
    ArenaModeOptionsVC* mpView = nullptr;
    bool mbHasPreviousPage = false;
    bool mbHasNextPage = false;
    uint32_t mSelectedIndex = 0;
    uint32_t mPageSize = kPageSize;
    std::vector<ArenaChallengeEntry> mEntries;
};

} // namespace Kiv::Solvane
