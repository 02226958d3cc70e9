// A screen's open time: setLayout of a page whose documents are loaded
// already (a vertical box with padding, a gap, a grid, a check box, an
// embedded card and a stretch: instantiation and one layout pass), against
// building the same nodes, layouts and check box in code and laying them
// out, in the same run. Both are checked once to make the same tree: the
// same node count and the same box item count and padding.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;

const char* const kPage = "<ContentPage><BoxLayout Direction=\"VERTICAL\" Padding=\"8,6,8,6\" Spacing=\"4\">"
                          "<Spacing Value=\"10\"/><GridLayout/><CheckBox/><External Source=\"pages://Card\"/>"
                          "<Stretch/></BoxLayout></ContentPage>";
const char* const kCard = "<ContentPage><BoxLayout Padding=\"2,2,2,2\"><LayoutNode/></BoxLayout></ContentPage>";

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
        mbOk = Kiv::VFS::mount("pages", mDir.path().c_str(), false) && put("pages://Page.xaml", kPage) &&
               put("pages://Card.xaml", kCard);
        Kiv::UI::UIMLDocumentManager::create();
        Kiv::UI::ViewController warm;
        warm.setLayout("pages://Page");
    }
    ~PageBench()
    {
        Kiv::UI::UIMLDocumentManager::destroy();
        if (mbOwnsFileSystem)
            Kiv::VFS::destroyFileSystem();
        C::destroyPostedTaskList();
    }
    bool put(const char* url, const char* xml)
    {
        std::string bytes, error;
        return Kiv::Testing::compileUiml(xml, bytes, error) &&
               Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), url, bytes);
    }

    Kiv::Testing::TempDir mDir;
    bool mbOk = false;
    bool mbOwnsFileSystem = false;
};

PageBench& bench()
{
    static PageBench sBench;
    return sBench;
}

struct Shape {
    uint32_t mNodes;
    uint32_t mItems;
    uint16_t mPaddingLeft;
};

Shape openPage()
{
    Kiv::UI::ViewController view;
    view.getView()->setSize(480.0f, 320.0f);
    view.setLayout("pages://Page");
    view.getView()->arrangeChildren();
    const C::Layout* layout = view.getView()->mpLayout;
    return {countNodes(*view.getView()), layout ? layout->getItemCount() : 0u,
            layout ? layout->mPadding[0] : uint16_t(0)};
}

// The same tree in code: the view with its box, the check box, the card's
// view with its box and node.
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
    box->addLayout(C::LayoutGrid::create(), 0, C::ALIGN_CENTER);
    auto* checkBox = new Kiv::UI::CheckBox();
    static_cast<C::Node*>(checkBox)->setFlag(C::kNodeOwnedByParent, true);
    box->addNode(checkBox, 0, C::ALIGN_CENTER);
    auto* card = new C::LayoutNode();
    card->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutBox* cardBox = C::LayoutBox::create();
    cardBox->setPadding(2, 2, 2, 2);
    card->setLayout(cardBox);
    auto* inner = new C::LayoutNode();
    inner->setFlag(C::kNodeOwnedByParent, true);
    cardBox->addNode(inner, 0, C::ALIGN_CENTER);
    box->addNode(card, 0, C::ALIGN_CENTER);
    box->addStretch(1, 0);
    view.arrangeChildren();
    return {countNodes(view), box->getItemCount(), box->mPadding[0]};
}

bool sameShape(const Shape& a, const Shape& b)
{
    return a.mItems == b.mItems && a.mPaddingLeft == b.mPaddingLeft && a.mNodes == b.mNodes;
}

// Times one way of building the checked page.
void timeBuild(benchmark::State& state, Shape (*build)())
{
    if (!bench().mbOk || !sameShape(openPage(), buildInCode())) {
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
