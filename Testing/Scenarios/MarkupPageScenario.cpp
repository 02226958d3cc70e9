// A whole markup page built headless into a 480 x 320 view on the UI bench
// (Testing/MarkupPageDocuments.h: a vertical box with padding, a gap, a
// grid of two nodes, a check box, an external element embedding a small
// card document with two attributes, and a stretch). After one frame of the
// layout pass the node tree is traced (kind, frame rectangle, flags, name
// hash, layout and its item count), then the view's layout with every item
// (the grid's cells among them), the names the view records, and the card's
// two nodes that the external element's attributes set.
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MarkupPageDocuments.h"
#include "Testing/Scenarios/MarkupTrace.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

// A node of the embedded card found through the external element's name.
void traceCardNode(ScenarioTrace& trace, const Kiv::UI::ViewController& view, const char* path)
{
    const Kiv::Composite::LayoutItem* item = view.findItemByPath(path);
    const Kiv::Composite::Node* node = item ? item->getNode() : nullptr;
    if (!node) {
        trace.line("card %s absent", path);
        return;
    }
    const Kiv::Math::Vector2 size = node->getSize();
    trace.line("card %s size %.1f %.1f %s", path, size.x, size.y, node->isVisible() ? "visible" : "hidden");
}

} // namespace

void runMarkupPage(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(480, 320);
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    std::string error;
    if (!Kiv::VFS::mount(kMarkupPageScheme, dir.path().c_str(), false) ||
        !writeMarkupPageDocuments(dir.path(), error)) {
        trace.line("documents not written: %s", error.c_str());
        Kiv::VFS::destroyFileSystem();
        return;
    }
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::ViewController view;
        view.getView()->setSize(480.0f, 320.0f);
        harness.add(*view.getView());
        view.setLayout(kMarkupPageUrl);
        trace.line("page %s", view.document() ? "loaded" : "missing");
        harness.step();
        traceNodeTree(trace, *view.getView());
        if (const Kiv::Composite::Layout* layout = view.getView()->mpLayout)
            traceLayoutItems(trace, *layout);
        traceNamedItems(trace, view, kMarkupPageNames);
        traceCardNode(trace, view, "Card/Badge");
        traceCardNode(trace, view, "Card/Dot");
        view.getView()->removeFromParent(false);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
