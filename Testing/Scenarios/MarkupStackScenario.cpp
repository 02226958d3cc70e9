// Two markup stack layouts, one showing one page at a time and one showing
// all, in a vertical box of a 480 x 320 view under a device safe area: the
// first keeps to the safe area with pages that take its width, the second
// has padding and a fixed width. The view is hosted as a screen is.
// After the first layout pass the index and the mode are set by their
// setter names over five frames; each frame traces the node tree (the
// children's visibility is the flags' visible bit, 04000000) and the two
// stacks' mode, index and measures.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StackLayoutElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/MarkupTrace.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

const char* const kPage = "<ContentPage><BoxLayout Direction=\"VERTICAL\">"
                          "<StackLayout Mode=\"STACK_ONE\" Index=\"1\" RespectSafeArea=\"true\" MaxHeight=\"200\">"
                          "<LayoutNode SizePolicyH=\"EXPANDING\"/><LayoutNode SizePolicyH=\"EXPANDING\"/>"
                          "<LayoutNode SizePolicyH=\"EXPANDING\"/></StackLayout>"
                          "<StackLayout Padding=\"4,3,2,1\" Width=\"300\" CollapseSafeArea=\"false\">"
                          "<LayoutNode/><LayoutNode/></StackLayout>"
                          "</BoxLayout></ContentPage>";

// Runs the stack element's setter the key names with the text.
void setByName(ScenarioTrace& trace, C::LayoutStacked* stack, const char* setterName, const char* text)
{
    const uint32_t member = Kiv::UI::memberForSetterKey(Kiv::Base::hashFnv1a(setterName));
    Kiv::UI::MemberSetter setter =
        Kiv::UI::findMemberSetter(Kiv::RTTI::typeOf<Kiv::UI::StackLayoutElement>(), member);
    const Kiv::Base::String value(text);
    const bool done =
        setter && setter(nullptr, stack, Kiv::RTTI::typeOf<Kiv::Base::String>(), &value, 0);
    trace.line("%s %s: %s", setterName, text, done ? "set" : "refused");
}

void traceStack(ScenarioTrace& trace, const char* name, const C::LayoutStacked* stack)
{
    const C::LayoutSize min = stack->minimumSize(), max = stack->maximumSize();
    trace.line("%s mode %u index %d min %u %u max %u %u padding %u %u %u %u respect %d collapse %d", name,
               unsigned(stack->getMode()), int(stack->getCurrentIndex()), min.mWidth, min.mHeight, max.mWidth,
               max.mHeight, unsigned(stack->mPadding[0]), unsigned(stack->mPadding[1]),
               unsigned(stack->mPadding[2]), unsigned(stack->mPadding[3]),
               stack->hasOption(C::kLayoutRespectSafeArea) ? 1 : 0,
               stack->hasOption(C::kLayoutCollapseSafeArea) ? 1 : 0);
}

} // namespace

void runMarkupStack(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(480, 320);
    C::setSafeAreaInsets(10, 20, 10, 0);
    Kiv::UI::UIMLTextDataLoader reader;
    const std::string xml(kPage);
    Kiv::UI::UIMLDocument document;
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    {
        Kiv::UI::ViewController view;
        // The page's box layout gives the view the centre anchor.
        harness.host(*view.getView());
        view.instantiate(&document);
        const auto* box = dynamic_cast<const C::LayoutBox*>(view.getView()->mpLayout);
        C::LayoutStacked* one = box && box->getItemCount() > 0
                                    ? dynamic_cast<C::LayoutStacked*>(box->getItemAt(0)->asLayout())
                                    : nullptr;
        C::LayoutStacked* all = box && box->getItemCount() > 1
                                    ? dynamic_cast<C::LayoutStacked*>(box->getItemAt(1)->asLayout())
                                    : nullptr;
        trace.line("page %s, stacks %s", document.mpRoot ? "read" : "missing", one && all ? "built" : "missing");
        if (one && all) {
            for (int frame = 0; frame < 5; ++frame) {
                switch (frame) {
                case 1: setByName(trace, one, "SetIndex", "2"); break;
                case 2: setByName(trace, one, "SetIndex", "5"); break;
                case 3:
                    setByName(trace, one, "SetMode", "STACK_ALL");
                    setByName(trace, all, "SetMode", "STACK_ONE");
                    break;
                case 4: setByName(trace, all, "SetIndex", "1"); break;
                default: break;
                }
                harness.step();
                trace.line("frame %d", frame);
                traceNodeTree(trace, *view.getView());
                traceStack(trace, "one", one);
                traceStack(trace, "all", all);
            }
        }
        harness.unhost(*view.getView());
    }
    C::setSafeAreaInsets(0, 0, 0, 0);
}

} // namespace Kiv::Testing
