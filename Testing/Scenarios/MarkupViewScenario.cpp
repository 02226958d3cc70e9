// A markup view built headless on the UI bench from a compiled page: a titled
// content page with an attribute element, a box holding a second box and a
// label, both spacings bound to "Count", the label's text bound to "Title",
// and names on all three. The view is
// instantiated, pushed "Title" and "Count", sent a trigger naming the inner
// box and reloaded by the document manager. Each step is one line with the
// named items the view found, the attribute table, the title, the
// instantiation count, both boxes' spacings and the label's text (the runner adds every
// warning and error logged).
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Label.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ActionElements.h"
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

namespace C = Kiv::Composite;

const char* const kPage = "<ContentPage Title=\"Shop\"><Attribute Name=\"Size\"/>"
                          "<BoxLayout Name=\"Outer\" Spacing=\"{Binding Path=Count}\">"
                          "<BoxLayout Name=\"Inner\" Spacing=\"{Binding Path=Count}\"/>"
                          "<Label Name=\"Caption\" Text=\"{Binding Path=Title}\"/>"
                          "</BoxLayout></ContentPage>";
const char* const kNames[] = {"Outer", "Inner", "Caption", nullptr};

C::LayoutBox* outerBox(const Kiv::UI::ViewController& view)
{
    return dynamic_cast<C::LayoutBox*>(view.getView()->mpLayout);
}

C::LayoutBox* innerBox(const Kiv::UI::ViewController& view)
{
    C::LayoutBox* outer = outerBox(view);
    C::LayoutItem* item = outer && outer->getItemCount() ? outer->getItemAt(0) : nullptr;
    return item ? dynamic_cast<C::LayoutBox*>(item->asLayout()) : nullptr;
}

const Kiv::UI::Label* caption(const Kiv::UI::ViewController& view)
{
    C::LayoutBox* outer = outerBox(view);
    C::LayoutItem* item = outer && outer->getItemCount() > 1 ? outer->getItemAt(1) : nullptr;
    return item ? dynamic_cast<const Kiv::UI::Label*>(item->getNode()) : nullptr;
}

void traceStep(ScenarioTrace& trace, const char* step, const Kiv::UI::ViewController& view)
{
    std::string title;
    view.title().toString(title);
    const C::LayoutBox* outer = outerBox(view);
    const C::LayoutBox* inner = innerBox(view);
    std::string text = "-";
    if (const Kiv::UI::Label* label = caption(view)) {
        text.clear();
        label->getText().toString(text);
        text = "\"" + text + "\"";
    }
    trace.line("%s: instantiations %u title \"%s\" attributes %u Size %s outer spacing %s inner spacing %s "
               "caption %s",
               step,
               view.instantiations(), title.c_str(), view.attributeCount(),
               view.findAttribute(Kiv::Base::hashFnv1a("Size")) ? "yes" : "no",
               outer ? std::to_string(outer->mSpacing).c_str() : "-",
               inner ? std::to_string(inner->mSpacing).c_str() : "-", text.c_str());
    traceNamedItems(trace, view, kNames);
}

} // namespace

void runMarkupView(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(320, 240);
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    std::string bytes, error;
    if (!Kiv::VFS::mount("page", dir.path().c_str(), false) || !compileUiml(kPage, bytes, error) ||
        !FontDocumentWriter::putHashed(dir.path(), "page://View.xaml", bytes)) {
        trace.line("document not written: %s", error.c_str());
        Kiv::VFS::destroyFileSystem();
        return;
    }
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::ViewController view;
        view.getView()->setSize(320.0f, 240.0f);
        harness.add(*view.getView());
        view.setLayout("page://View");
        traceStep(trace, "instantiated", view);

        view.setStringValue("Title", "Sale");
        traceStep(trace, "pushed Title", view);

        const int count = 7;
        view.setValue("Count", &count, Kiv::RTTI::typeOf<int>());
        traceStep(trace, "pushed Count 7", view);

        Kiv::UI::TriggerElement trigger;
        trigger.mTarget.mHash = Kiv::Base::hashFnv1a("Inner");
        trigger.mMethod.mHash = Kiv::Base::hashFnv1a("SetSpacing");
        trigger.mParameter = "3";
        C::Event event(Kiv::UI::kEventTrigger, &trigger);
        view.onTrigger(event, 0);
        traceStep(trace, "triggered Inner SetSpacing 3", view);

        const uint32_t reloaded = Kiv::UI::UIMLDocumentManager::get()->reloadDocument("page://View");
        harness.step();
        trace.line("reloaded %u view(s)", reloaded);
        traceStep(trace, "reloaded", view);
        view.getView()->removeFromParent(false);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
