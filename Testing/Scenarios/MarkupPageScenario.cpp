// A whole markup page built headless into a 480 x 320 view on the UI bench:
// a vertical box with padding, a gap and a stretch, a grid, a check box and
// an external element embedding a small card document with two attributes.
// After one frame of the layout pass the node tree is traced (kind, frame
// rectangle, flags, layout and its item count) with the layouts' padding.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/Scenarios/MarkupTrace.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <string>

namespace Kiv::Testing {

namespace {

const char* const kPage = "<ContentPage><BoxLayout Direction=\"VERTICAL\" Padding=\"8,6,8,6\" Spacing=\"4\">"
                          "<Spacing Value=\"10\"/>"
                          "<GridLayout Height=\"40\"/>"
                          "<CheckBox/>"
                          "<External Source=\"page://Card\" Caption=\"Play\" Badge=\"3\"/>"
                          "<Stretch/>"
                          "</BoxLayout></ContentPage>";
const char* const kCard = "<ContentPage><BoxLayout Padding=\"2,2,2,2\"><LayoutNode Height=\"24\"/></BoxLayout>"
                          "</ContentPage>";

bool put(ScenarioTrace& trace, const TempDir& dir, const char* url, const char* xml)
{
    std::string bytes, error;
    if (!compileUiml(xml, bytes, error) || !FontDocumentWriter::putHashed(dir.path(), url, bytes)) {
        trace.line("document %s not written: %s", url, error.c_str());
        return false;
    }
    return true;
}

} // namespace

void runMarkupPage(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(480, 320);
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    if (!Kiv::VFS::mount("page", dir.path().c_str(), false) || !put(trace, dir, "page://Page.xaml", kPage) ||
        !put(trace, dir, "page://Card.xaml", kCard)) {
        Kiv::VFS::destroyFileSystem();
        return;
    }
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::ViewController view;
        view.getView()->setSize(480.0f, 320.0f);
        harness.add(*view.getView());
        view.setLayout("page://Page");
        trace.line("page %s", view.document() ? "loaded" : "missing");
        harness.step();
        traceNodeTree(trace, *view.getView());
        if (const auto* box = dynamic_cast<const Kiv::Composite::LayoutBox*>(view.getView()->mpLayout))
            trace.line("box padding %u %u %u %u spacing %d", unsigned(box->mPadding[0]), unsigned(box->mPadding[1]),
                       unsigned(box->mPadding[2]), unsigned(box->mPadding[3]), int(box->mSpacing));
        view.getView()->removeFromParent(false);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
