// A three-level tree (a vertical box holding a grid and a stacked layout)
// laid out at two screen sizes, compared line by line with LayoutTree.golden
// beside this file.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;

class NamedNode : public LayoutNode {
public:
    NamedNode(const char* name, LayoutSize hint, uint16_t flags) : mpName(name), mHint(hint) { setLayoutFlags(flags); }
    // Once a layout is set the base class answers, so the {0, 0} given to root, grid and stack is
    // not used as their hint; leaves answer with the size they were built with.
    LayoutSize sizeHint() const override { return mpLayout ? LayoutNode::sizeHint() : mHint; }
    const char* mpName;
    LayoutSize mHint;
};

struct Tree {
    Tree()
    {
        // Root must be the first node added, because the destructor leaves index 0 alone.
        root = add("root", {0, 0}, 0x1877);
        grid = add("grid", {0, 0}, 0x1855);
        stack = add("stack", {0, 0}, 0x1877);
        LayoutBox* column = LayoutBox::createVertical();
        column->setPadding(8);
        column->setSpacing(4);
        root->setLayout(column);
        column->addNode(grid, 0, ALIGN_TOP_CENTER);
        column->addNode(stack, 1, ALIGN_LEFT);

        LayoutGrid* cells = LayoutGrid::create();
        cells->setSpacing(2);
        cells->setPadding(4);
        grid->setLayout(cells);
        cells->addNode(add("cell-a", {60, 20}, 0x1855), 0, 0, ALIGN_TOP_LEFT);
        cells->addNode(add("cell-b", {40, 20}, 0x1800), 1, 0, ALIGN_CENTER);
        cells->addNode(add("cell-wide", {90, 30}, 0x1855), 0, 1, 2, 1, ALIGN_LEFT);

        LayoutStacked* pages = LayoutStacked::create();
        stack->setLayout(pages);
        pages->addNode(add("page", {100, 100}, 0x1877), ALIGN_TOP_LEFT, 6, 6, 6, 6, true, false);
        NamedNode* badge = add("badge", {24, 24}, 0x1800);
        badge->setFixedSize({24, 24});
        pages->addNode(badge, ALIGN_TOP_RIGHT, 0, 10, 10, 0, false, false);
    }
    ~Tree()
    {
        // The test compares before it decrements, so the eight nodes are visited from index 7 down
        // to 1. Children were added after their parents, so each one leaves its parent while that
        // parent still exists. Root has no parent to leave.
        for (size_t i = nodes.size(); i-- > 1;)
            nodes[i]->removeFromParent(false);
    }
    NamedNode* add(const char* name, LayoutSize hint, uint16_t flags)
    {
        // Each node has its own allocation, so the raw pointers handed out stay valid when the
        // vector grows.
        nodes.push_back(std::make_unique<NamedNode>(name, hint, flags));
        return nodes.back().get();
    }
    void print(const Node* node, int depth, std::string& out) const
    {
        // The cast holds because every node in this tree comes from add().
        const auto* named = static_cast<const NamedNode*>(node);
        char line[160];
        // The empty string padded to depth * 2 makes the indent: a cell at depth 2 gets four
        // spaces.
        std::snprintf(line, sizeof(line), "%*s%s at (%g, %g) size %g x %g\n", depth * 2, "", named->mpName,
                      named->mPosition.x, named->mPosition.y, named->mWidth, named->mHeight);
        out += line;
        for (const Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
            print(child, depth + 1, out);
    }
    std::vector<std::unique_ptr<NamedNode>> nodes;
    NamedNode* root;
    NamedNode* grid;
    NamedNode* stack;
};

std::string readFile(const std::string& path)
{
    // Binary mode keeps line ends as stored, so the golden must use bare newlines to match
    // print(). A file that cannot be opened reads as an empty string and fails the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LayoutTree, TwoScreenSizesMatchTheGolden)
{
    LayoutPool::create();
    std::string actual;
    {
        // The inner scope destroys the tree before the pool is counted and destroyed.
        Tree tree;
        for (const LayoutSize screen : {LayoutSize{640, 480}, LayoutSize{320, 200}}) {
            actual += "screen " + std::to_string(screen.mWidth) + " x " + std::to_string(screen.mHeight) + "\n";
            tree.root->setSizePair2(screen);
            // One tree serves both sizes, so the second pass has to replace what the first one
            // placed.
            tree.root->invalidateLayout(false);
            tree.root->runLayoutPass(0.016f);
            tree.print(tree.root, 0, actual);
        }
    }
    EXPECT_EQ(LayoutPool::getCount(), 0u);
    LayoutPool::destroy();
    const std::string path = Kiv::Testing::sourcePath("Libraries/KivComposite/Tests/LayoutTree.golden");
    EXPECT_EQ(actual, readFile(path)) << "the layout differs from " << path << "; it is:\n" << actual;
}

} // namespace
