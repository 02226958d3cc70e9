// A screen's open time: setLayout of the page scenario's page, whose
// documents are loaded already (Testing/MarkupPageDocuments.h: a vertical
// box with padding, a gap, a grid of two nodes, a check box, an embedded
// card with two attributes and a stretch: instantiation and one layout
// pass), against building the same nodes, layouts and check box in code and
// laying them out, in the same run. Both are checked once to make the same
// tree: the same node count, box item count and padding, grid item count,
// user tags and the card's badge width and hidden dot.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MarkupPageDocuments.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
using Kiv::Testing::kMarkupPageUrl;

uint32_t countNodes(const C::Node& node)
{
    uint32_t count = 1;
    for (const C::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        count += countNodes(*child);
    return count;
}

// The documents on a mounted folder, loaded once by the manager.
struct PageBench {
    PageBench()
    {
        Kiv::UI::registerUIMLCoreTypes();
        C::LayoutPool::create();
        C::createPostedTaskList();
        // Other benchmarks of the program may have made the file system;
        // the pages get a scheme of their own on it.
        mbOwnsFileSystem = !Kiv::VFS::fileSystemExists();
        if (mbOwnsFileSystem)
            Kiv::VFS::createFileSystem(false);
        std::string error;
        mbOk = Kiv::VFS::mount(Kiv::Testing::kMarkupPageScheme, mDir.path().c_str(), false) &&
               Kiv::Testing::writeMarkupPageDocuments(mDir.path(), error);
        Kiv::UI::UIMLDocumentManager::create();
        Kiv::UI::ViewController warm;
        warm.setLayout(kMarkupPageUrl);
    }
    ~PageBench()
    {
        Kiv::UI::UIMLDocumentManager::destroy();
        if (mbOwnsFileSystem)
            Kiv::VFS::destroyFileSystem();
        C::destroyPostedTaskList();
    }
    Kiv::Testing::TempDir mDir;
    bool mbOk = false;
    bool mbOwnsFileSystem = false;
};


struct Shape {
    uint32_t mNodes;
    uint32_t mItems;
    uint16_t mPaddingLeft;
    uint32_t mGridItems;
    uint32_t mTags; // the sum of every node's user tag
    float mBadgeWidth;
    bool mbDotShown;
};

uint32_t sumTags(const C::Node& node)
{
    uint32_t sum = node.getNameHash();
    for (const C::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        sum += sumTags(*child);
    return sum;
}

// The shape of a laid-out view: `card` is the box's fourth item's node, and
// its box holds the badge and the dot.
Shape shapeOf(const C::LayoutNode& view)
{
    Shape shape{countNodes(view), 0, 0, 0, sumTags(view), 0.0f, true};
    const C::Layout* box = view.mpLayout;
    if (!box)
        return shape;
    shape.mItems = box->getItemCount();
    shape.mPaddingLeft = box->mPadding[0];
    C::LayoutItem* grid = box->getItemAt(1);
    if (grid && grid->asLayout())
        shape.mGridItems = grid->asLayout()->getItemCount();
    C::LayoutItem* cardItem = box->getItemAt(3);
    const C::LayoutNode* card = cardItem ? cardItem->getNode() : nullptr;
    const C::Layout* cardBox = card ? card->mpLayout : nullptr;
    if (cardBox && cardBox->getItemCount() == 2 && cardBox->getItemAt(0)->getNode() &&
        cardBox->getItemAt(1)->getNode()) {
        shape.mBadgeWidth = cardBox->getItemAt(0)->getNode()->getSize().x;
        shape.mbDotShown = cardBox->getItemAt(1)->getNode()->isVisible();
    }
    return shape;
}

Shape openPage()
{
    Kiv::UI::ViewController view;
    view.getView()->setSize(480.0f, 320.0f);
    view.setLayout(kMarkupPageUrl);
    view.getView()->arrangeChildren();
    return shapeOf(*view.getView());
}

C::LayoutNode* ownedNode(const char* tag, float width, float height)
{
    auto* node = new C::LayoutNode();
    node->setFlag(C::kNodeOwnedByParent, true);
    node->setNameHash(Kiv::UI::userTagOf(tag));
    if (width > 0.0f)
        node->setFixedWidth(uint32_t(width));
    if (height > 0.0f)
        node->setFixedHeight(uint32_t(height));
    return node;
}

// The same tree in code: the view with its box, the grid of two nodes, the
// check box, the card's view with its box, badge and hidden dot.
Shape buildInCode()
{
    C::LayoutNode view;
    view.setSize(480.0f, 320.0f);
    C::LayoutBox* box = C::LayoutBox::create();
    box->setDirection(C::LayoutBox::TOP_TO_BOTTOM);
    box->setPadding(8, 6, 8, 6);
    box->setSpacing(4);
    view.setLayout(box);
    box->addSpacing(10, 0);
    C::LayoutGrid* grid = C::LayoutGrid::create();
    grid->setFixedHeight(40);
    grid->addNode(ownedNode("left", 20, 20), 0, 0, C::ALIGN_CENTER);
    grid->addNode(ownedNode("right", 40, 20), 1, 0, 2, 1, C::ALIGN_CENTER);
    box->addLayout(grid, 0, C::ALIGN_CENTER);
    auto* checkBox = new Kiv::UI::CheckBox();
    static_cast<C::Node*>(checkBox)->setFlag(C::kNodeOwnedByParent, true);
    static_cast<C::Node*>(checkBox)->setNameHash(Kiv::UI::userTagOf("agree"));
    box->addNode(checkBox, 0, C::ALIGN_CENTER);
    C::LayoutNode* card = ownedNode("card", 0, 0);
    C::LayoutBox* cardBox = C::LayoutBox::create();
    cardBox->setPadding(2, 2, 2, 2);
    card->setLayout(cardBox);
    C::LayoutNode* badge = ownedNode("badge", 30, 24);
    cardBox->addNode(badge, 0, C::ALIGN_CENTER);
    C::LayoutNode* dot = ownedNode("dot", 8, 8);
    dot->setFlag(C::kNodeVisible, false);
    cardBox->addNode(dot, 0, C::ALIGN_CENTER);
    box->addNode(card, 0, C::ALIGN_CENTER);
    box->addStretch(1, 0);
    view.arrangeChildren();
    return shapeOf(view);
}

bool sameShape(const Shape& a, const Shape& b)
{
    return a.mItems == b.mItems && a.mPaddingLeft == b.mPaddingLeft && a.mNodes == b.mNodes &&
           a.mGridItems == b.mGridItems && a.mTags == b.mTags && a.mBadgeWidth == b.mBadgeWidth &&
           a.mbDotShown == b.mbDotShown;
}

// Times one way of building the checked page.
void timeBuild(benchmark::State& state, Shape (*build)())
{
    // Made for this benchmark and ended before the next one runs: a file
    // system it made goes with it.
    const PageBench bench;
    if (!bench.mbOk || !sameShape(openPage(), buildInCode())) {
        state.SkipWithError("the page and the hand-built tree differ");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(build());
}

void BM_PageOpenFromMarkup(benchmark::State& state) { timeBuild(state, &openPage); }
BENCHMARK(BM_PageOpenFromMarkup);

void BM_PageOpenBuiltInCodeBaseline(benchmark::State& state) { timeBuild(state, &buildInCode); }
BENCHMARK(BM_PageOpenBuiltInCodeBaseline);

} // namespace
