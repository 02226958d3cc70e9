#pragma once
// A render-target view that also blends colour look-up tables by weight
// into one combined table, which the view's owner reads for its grading.
// A table is a 3D table of edge n laid out as n slices of n x n side by
// side (n x n wide, n high); the combined table has the size of the first
// table added. The blend has nine slots: the first nine tables with a
// weight above 0, in list order, each weighted by its share of their sum.
// It is drawn again whenever a weight or the list changed.
#include "KivComposite/Render/ViewRTNode.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {
class FullscreenPassTask;
}

namespace Kiv::Composite {

class GradedViewRTNode : public ViewRTNode {
public:
    static constexpr uint32_t kBlendSlots = 9;
    static constexpr uint32_t kBlendProgram = 35;
    // Below this sum of weights nothing is graded.
    static constexpr float kMinWeightSum = 0.001f;

    struct LookupTable {
        Kiv::Rasterizer::Texture* mpTexture;
        uint32_t mId;
        float mWeight;
    };

    ~GradedViewRTNode() override;

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view) override;

    void setGradingEnabled(bool enabled) { mbGradingEnabled = enabled; }
    bool isGradingEnabled() const { return mbGradingEnabled; }
    // Grading on, the node enabled, the combined table made, and the
    // blended weights summing above kMinWeightSum.
    bool isGradingActive() const;
    // The node's colour texture becomes the grading's input.
    void bindGradingInput();
    Kiv::Rasterizer::Texture* getGradingInput() const { return mpGradingInput; }

    // Appends the table; the first one also makes the combined table. A
    // null table or one of height 0 is refused with a warning.
    bool addLookupTable(Kiv::Rasterizer::Texture* texture, uint32_t id, float weight);
    // Empties the list and frees the combined table.
    void clearLookupTables();
    // The first entry with that id whose weight differs takes the weight;
    // id 0 is ignored.
    void setWeight(uint32_t id, float weight);
    // 1.0 for id 0, an empty list or an id not in the list.
    float getWeight(uint32_t id) const;
    const std::vector<LookupTable>& lookupTables() const { return mTables; }

    Kiv::Rasterizer::Texture* getCombinedTable() const { return mCombined.mpColor; }
    Kiv::Rasterizer::RenderTarget* getCombinedTarget() const { return mCombined.mpTarget; }
    bool isDirty() const { return mbDirty; }

    // The blend into the combined table: the blended tables in the first
    // slots with their normalised weights as constants 0 to 8, the other
    // slots the first table's with weight 0. False when nothing is blended.
    bool fillBlendTask(Kiv::Rasterizer::FullscreenPassTask& task) const;

protected:
    void onResourcesCreated() override { bindGradingInput(); }

private:
    // The sum of the weights that take blend slots.
    float blendedWeightSum() const;

    std::vector<LookupTable> mTables;
    Kiv::Rasterizer::OffscreenTarget mCombined;
    Kiv::Rasterizer::Texture* mpGradingInput = nullptr;
    bool mbGradingEnabled = true;
    bool mbDirty = false;
};

} // namespace Kiv::Composite
