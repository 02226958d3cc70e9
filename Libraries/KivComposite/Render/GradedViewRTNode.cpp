/*
 * Keeps a weighted list of colour look-up tables and blends them into one combined table. Changes
 * to the list or a weight set mbDirty; recordRenderTasks then adds one blend task and clears the
 * flag, so an unchanged mix is not drawn again. The blend must be recorded with a command list
 * present and grading active, otherwise it stays pending.
 */
#include "KivComposite/Render/GradedViewRTNode.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Render/DrawItemList.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"

#include <algorithm>

namespace Kiv::Composite {

GradedViewRTNode::~GradedViewRTNode() { mCombined.destroy(); }

float GradedViewRTNode::blendedWeightSum() const
{
    float sum = 0.0f;
    uint32_t slots = 0;
    for (const LookupTable& table : mTables) {
        if (slots == kBlendSlots)
            break;
        // Tables with a weight of 0 or less take no slot, so a tenth table can still be blended if
        // an earlier one is switched off.
        if (table.mWeight > 0.0f) {
            sum += table.mWeight;
            ++slots;
        }
    }
    return sum;
}

bool GradedViewRTNode::isGradingActive() const
{
    return mbGradingEnabled && mbEnabled && mCombined.mpColor && mCombined.mpTarget && !mTables.empty() &&
           blendedWeightSum() > kMinWeightSum;
}

void GradedViewRTNode::bindGradingInput() { mpGradingInput = mpColor; }

bool GradedViewRTNode::addLookupTable(Kiv::Rasterizer::Texture* texture, uint32_t id, float weight)
{
    const uint32_t edge = texture && Kiv::Rasterizer::gBackendTable.mpTextureGetHeight ? texture->getHeight() : 0;
    if (edge == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: look-up table %u without texels is not added", id);
        return false;
    }
    // Only the first table sets the size: an edge of 16 gives 256 by 16. If this fails, the table
    // is still listed, but isGradingActive stays false for want of a target.
    if (mTables.empty() && !mCombined.create(edge * edge, edge, kColorFormat, false, 0))
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: the combined look-up table of edge %u was not made", edge);
    if (mTables.size() == mTables.capacity())
        mTables.reserve(std::max(mTables.capacity() * 2, mTables.size() + 1));
    mTables.push_back({texture, id, weight});
    mbDirty = true;
    return true;
}

void GradedViewRTNode::clearLookupTables()
{
    mTables.clear();
    // Freeing the combined table lets the next first table bring a different edge.
    mCombined.destroy();
    mbDirty = true;
}

void GradedViewRTNode::setWeight(uint32_t id, float weight)
{
    if (id == 0)
        return;
    for (LookupTable& table : mTables) {
        if (table.mId == id && table.mWeight != weight) {
            table.mWeight = weight;
            mbDirty = true;
            return;
        }
    }
}

float GradedViewRTNode::getWeight(uint32_t id) const
{
    if (id == 0)
        return 1.0f;
    for (const LookupTable& table : mTables) {
        if (table.mId == id)
            return table.mWeight;
    }
    return 1.0f;
}

bool GradedViewRTNode::fillBlendTask(Kiv::Rasterizer::FullscreenPassTask& task) const
{
    const float sum = blendedWeightSum();
    // The threshold also keeps the division below away from a zero sum.
    if (mTables.empty() || !mCombined.mpTarget || sum <= kMinWeightSum)
        return false;
    task.init(mCombined.mpTarget);
    task.setProgram(kBlendProgram);
    task.setRenderState(Kiv::Rasterizer::kPostStateCopy);
    task.setFlip(Kiv::Rasterizer::flipByKind());
    float weights[kBlendSlots] = {};
    uint32_t slot = 0;
    for (const LookupTable& table : mTables) {
        if (slot == kBlendSlots)
            break;
        if (table.mWeight <= 0.0f)
            continue;
        task.setInput(slot, table.mpTexture);
        // Shares add up to 1: weights 1 and 3 become 0.25 and 0.75.
        weights[slot] = table.mWeight / sum;
        ++slot;
    }
    // Unused slots still get a texture, and their weights stay 0 from the initialiser. The early
    // return on an empty list makes front() valid here.
    for (; slot < kBlendSlots; ++slot)
        task.setInput(slot, mTables.front().mpTexture);
    task.setConstants(weights, kBlendSlots);
    return true;
}

void GradedViewRTNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                                         const RenderView& view)
{
    if (isGradingActive() && mbDirty && items.mpCommands) {
        Kiv::Rasterizer::FullscreenPassTask blend;
        if (fillBlendTask(blend)) {
            Kiv::Rasterizer::RenderFrame::addTask(*items.mpCommands, blend, false);
            // Cleared only once the task is added, so a change made while grading is inactive is
            // blended when it becomes active.
            mbDirty = false;
        }
    }
    ViewRTNode::recordRenderTasks(frame, items, view);
}

} // namespace Kiv::Composite
