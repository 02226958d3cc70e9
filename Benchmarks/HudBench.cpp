// A frame's CPU time of the in-game HUD: its model controller's update (the
// currency check, the node's update: coin bars, radar, popup, boss bars, the
// assignment of players to both portrait sets, the control-mode choice with
// its mask work; the voice watch and the pending pause) plus the composite's update walk and a forced layout pass
// of the whole HUD (four portraits per set, two boss bars, every element
// shown), against the composite's update walk and the same forced layout
// pass of a plain tree of layout nodes of the same shape: the same node
// count, each node with the HUD node's size, layout word and visible and
// active bits, under layouts of the same kinds, paddings, spacings,
// alignments and margins. Checked once before timing: the two trees hold
// as many nodes and lay out the same root items at the same rectangles.
// Expected within 1.5x.
#include "Benchmarks/FrameTiming.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace Kiv::Composite;
using Kiv::Solvane::InGameHUDMC;
using Kiv::Solvane::InGameHUDVC;

using Mirrors = std::map<const Node*, LayoutNode*>;

uint32_t countNodes(const Node& node)
{
    uint32_t count = 1;
    for (const Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        count += countNodes(*child);
    return count;
}

Layout* mirrorLayout(const Layout& source, Mirrors& mirrors);

// A plain node standing for the source node, and for each of its children.
LayoutNode* mirrorNode(Node& source, Mirrors& mirrors)
{
    auto* node = new LayoutNode();
    node->setFlag(kNodeOwnedByParent, true);
    node->setFlag(kNodeVisible, source.isVisible());
    node->setFlag(kNodeActive, source.isActive());
    const Kiv::Math::Vector2 size = source.getSize();
    node->setFixedSize({uint32_t(std::lround(size.x)), uint32_t(std::lround(size.y))});
    node->setSize(size.x, size.y);
    // A node placed by its centre stays so.
    node->setAnchor(source.mAnchor);
    mirrors[&source] = node;
    for (Node* child = source.mpFirstChild; child; child = child->mpNextSibling)
        mirrorNode(*child, mirrors);
    auto* sourceLayoutNode = dynamic_cast<LayoutNode*>(&source);
    if (sourceLayoutNode) {
        node->setLayoutFlags(sourceLayoutNode->getLayoutFlags());
        if (sourceLayoutNode->mpLayout)
            node->setLayout(mirrorLayout(*sourceLayoutNode->mpLayout, mirrors));
    }
    // Children the layout does not hold (a control's parts, a clip's
    // content) hang under the node directly.
    for (Node* child = source.mpFirstChild; child; child = child->mpNextSibling)
        if (LayoutNode* mirror = mirrors[child]; !mirror->hasParent())
            mirror->attachTo(node, true);
    return node;
}

Layout* mirrorLayout(const Layout& source, Mirrors& mirrors)
{
    uint32_t padding[4] = {};
    source.getPadding(&padding[0], &padding[1], &padding[2], &padding[3]);
    if (const auto* stack = dynamic_cast<const LayoutStacked*>(&source)) {
        LayoutStacked* copy = LayoutStacked::create();
        copy->setPadding(padding[0], padding[1], padding[2], padding[3]);
        copy->setMaximumSize(stack->maximumSize());
        for (uint32_t i = 0; i < stack->getItemCount(); ++i) {
            LayoutItem* item = stack->getItemAt(i);
            const StackedItemRecord* record = stack->getRecord(i);
            const Alignment alignment = Alignment(item->getAlignment());
            if (Layout* nested = item->asLayout())
                copy->addLayout(mirrorLayout(*nested, mirrors), alignment, record->mLeft, record->mTop,
                                record->mRight, record->mBottom, record->mFill != 0, record->mUseAlignmentAnchor != 0);
            else if (LayoutNode* node = item->getNode())
                copy->addNode(mirrors[node], alignment, record->mLeft, record->mTop, record->mRight, record->mBottom,
                              record->mFill != 0, record->mUseAlignmentAnchor != 0);
        }
        return copy;
    }
    const auto& box = dynamic_cast<const LayoutBox&>(source);
    LayoutBox* copy = LayoutBox::create();
    copy->setDirection(box.getDirection());
    copy->setPadding(padding[0], padding[1], padding[2], padding[3]);
    copy->setSpacing(int32_t(box.getSpacing()));
    for (uint32_t i = 0; i < box.getItemCount(); ++i) {
        LayoutItem* item = box.getItemAt(i);
        const Alignment alignment = Alignment(item->getAlignment());
        if (Layout* nested = item->asLayout())
            copy->addLayout(mirrorLayout(*nested, mirrors), alignment);
        else if (LayoutNode* node = item->getNode())
            copy->addNode(mirrors[node], alignment);
        else
            copy->addStretch(1, 0);
    }
    return copy;
}

struct HudFrame {
    HudFrame()
    {
        initialize(nullptr);
        setScreenSize(2048, 1024);
        mHudScreen.setSize(2048, 1024);
        mPlainScreen.setSize(2048, 1024);
        mpController = std::make_unique<InGameHUDMC>();
        mpHud = &mpController->getViewController();
        mpHud->buildLayout(false, InGameHUDVC::InputFacts{8, false, true, 1, false});
        mpHud->setElementVisible(InGameHUDVC::kAllElements, true, false);
        mpHud->attachTo(&mHudScreen, true);
        mpHud->setSize(2048, 1024);
        mHudScreen.runLayoutPass(0.0f);
        Mirrors mirrors;
        mpPlain.reset(mirrorNode(*mpHud, mirrors));
        mpPlain->setFlag(kNodeOwnedByParent, false);
        mpPlain->attachTo(&mPlainScreen, true);
        mpPlain->setSize(2048, 1024);
        mPlainScreen.runLayoutPass(0.0f);
        mbAgree = countNodes(*mpHud) == countNodes(*mpPlain) && sameRootItems(mirrors);
    }
    ~HudFrame()
    {
        mpPlain->detach(false, false);
        mpPlain.reset();
        mpHud->detach(false, false);
        mpHud = nullptr;
        mpController.reset();
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
        shutdown();
    }
    // The root stack's node items sit at the same rectangles in both trees.
    bool sameRootItems(Mirrors& mirrors)
    {
        const Layout* root = mpHud->mpLayout;
        uint32_t compared = 0;
        for (uint32_t i = 0; root && i < root->getItemCount(); ++i) {
            LayoutNode* node = root->getItemAt(i)->getNode();
            if (!node)
                continue;
            Kiv::Math::Vector2 a0, a1, b0, b1;
            node->getPixelRect(a0, a1);
            mirrors[node]->getPixelRect(b0, b1);
            if (a0.x != b0.x || a0.y != b0.y || a1.x != b1.x || a1.y != b1.y)
                return false;
            ++compared;
        }
        return compared > 8;
    }
    void hudFrame(float dt)
    {
        mHudScreen.update(dt);
        mpController->update(dt);
        mpHud->invalidateLayout(true);
        mHudScreen.runLayoutPass(dt);
    }
    void plainFrame(float dt)
    {
        mPlainScreen.update(dt);
        mpPlain->invalidateLayout(true);
        mPlainScreen.runLayoutPass(dt);
    }

    ScreenNode mHudScreen;
    ScreenNode mPlainScreen;
    std::unique_ptr<InGameHUDMC> mpController;
    InGameHUDVC* mpHud = nullptr;
    std::unique_ptr<LayoutNode> mpPlain;
    bool mbAgree = false;
};

void BM_HudFrameVersusPlainTree(benchmark::State& state)
{
    HudFrame frame;
    if (!frame.mbAgree) {
        state.SkipWithError("the plain tree does not match the HUD's shape");
        return;
    }
    constexpr float kDt = 1.0f / 60.0f;
    Kiv::Benchmarks::timeAgainstBaseline(
        state, "hud_us", "plain_us", 1e6, [&] { frame.hudFrame(kDt); }, [&] { frame.plainFrame(kDt); });
}
BENCHMARK(BM_HudFrameVersusPlainTree);

} // namespace
