// A markup page on the UI bench at 60 fps with a directional focus engine:
// a label whose text is bound, an image whose tint is bound, an image whose
// visibility is bound, unknown attributes on the label (one a plain text,
// one a binding text) and focus links given both as a child tag and as the
// short "left,up,right,down" text. Over six frames values are pushed by
// name and the d-pad of a stand-in controller moves the focus along the
// links. Every frame gives the members the pushes reached, the focused
// node and the text each unknown attribute evaluates to.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Root/Root.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/ContentPageElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

constexpr uint32_t kPad = 3;

// Caption links down to Badge with a child tag; Badge links left and
// right to Icon and up to Caption with the short text (its down names no
// node); Icon links left back to Badge.
constexpr const char* kPage =
    "<ContentPage Title=\"Bindings\">"
    "<BoxLayout Direction=\"TOP_TO_BOTTOM\" Spacing=\"4\">"
    "<Label Name=\"Caption\" Text=\"{Binding Path=Caption}\" AcceptsFocus=\"true\" Width=\"120\" Height=\"20\" "
    "Hint=\"Greeting\" Echo=\"{Binding Path=Caption, Default=Unset}\">"
    "<Label.Focus Down=\"Badge\"/></Label>"
    "<BoxLayout Spacing=\"4\">"
    "<Image Name=\"Badge\" Tint=\"{Binding Path=Tint}\" AcceptsFocus=\"true\" Width=\"24\" Height=\"24\" "
    "Focus=\"Icon,Caption,Icon,Missing\"/>"
    "<Image Name=\"Icon\" AcceptsFocus=\"true\" Width=\"24\" Height=\"24\" Focus=\"Badge\"/>"
    "<Image Name=\"Flag\" Visible=\"{Binding Path=Shown}\" Width=\"24\" Height=\"24\"/>"
    "</BoxLayout>"
    "</BoxLayout></ContentPage>";

const char* const kNodes[] = {"Caption", "Badge", "Icon", "Flag"};

struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::ViewController& mView;
    const Kiv::UI::LayoutItemElement* mpCaption;

    std::string focused() const
    {
        const C::Node* hover = mHarness.root().mpHoverNode;
        if (!hover)
            return "none";
        for (const char* name : kNodes)
            if (mView.findInstanceNode(name) == hover)
                return name;
        return "other";
    }

    void frame()
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(mView.findInstanceNode("Caption"));
        auto* badge = dynamic_cast<Kiv::UI::Image*>(mView.findInstanceNode("Badge"));
        auto* flag = dynamic_cast<Kiv::UI::Image*>(mView.findInstanceNode("Flag"));
        std::string references;
        for (uint32_t key : mpCaption->attributeKeys()) {
            const auto* reference = dynamic_cast<const Kiv::UI::AttributeReference*>(mpCaption->findAttribute(key));
            const Kiv::Base::String value =
                reference ? Kiv::UI::effectiveValue(reference->mValue, &mView,
                                                    Kiv::RTTI::typeOf<Kiv::Base::String>())
                          : Kiv::Base::String("?");
            char entry[96];
            std::snprintf(entry, sizeof(entry), "%s%08x=\"%s\"", references.empty() ? "" : " ", unsigned(key),
                          value.c_str());
            references += entry;
        }
        mTrace.line("frame %u text \"%s\" tint %08x flag %s focus %s references [%s]", mHarness.frame(),
                    label ? label->getText().str().c_str() : "?", badge ? unsigned(badge->getColor()) : 0u,
                    flag ? (flag->isVisible() ? "visible" : "hidden") : "?", focused().c_str(), references.c_str());
    }

    void push(const char* name, const char* text)
    {
        const Kiv::Base::String value(text);
        mTrace.line("-- push %s \"%s\"", name, text);
        mView.setValue(name, &value, Kiv::RTTI::typeOf<Kiv::Base::String>());
    }

    // Presses and lets go of a d-pad direction over two steps; the frame
    // after the press is traced.
    void dpad(const char* element)
    {
        mTrace.line("-- d-pad %s", element);
        mHarness.pad(kPad, element, true);
        mHarness.step();
        mHarness.pad(kPad, element, false);
        frame();
    }
};

} // namespace

void runMarkupBindings(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(240, 120);
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        auto* page = dynamic_cast<Kiv::UI::ContentPageElement*>(document.mpRoot);
        trace.line("page %s", page ? "read" : "missing");
        if (!page)
            return;
        // The page's directional focus engine, by its kind.
        page->mFocusEngine.mHash = C::DirectionalFocusEngine::TYPE;

        Kiv::UI::ViewController view;
        view.instantiate(&document);
        const Kiv::UI::NamedItem* caption = view.findNamedItem(Kiv::Base::hashFnv1a("Caption"));
        const auto* captionElement =
            caption ? dynamic_cast<const Kiv::UI::LayoutItemElement*>(caption->mpElement) : nullptr;
        trace.line("caption %s, engine %s", captionElement ? "named" : "missing",
                   view.getView() && view.getView()->getFocusEngine() ? "made" : "missing");
        if (!captionElement || !harness.connectPad(kPad)) {
            view.instantiate(nullptr);
            return;
        }
        for (const char* name : kNodes) {
            const C::Node* node = view.findInstanceNode(name);
            std::string links;
            for (int direction = 0; direction < 4; ++direction) {
                const C::Node* neighbour = node ? node->mpFocusNeighbours[direction] : nullptr;
                std::string which = neighbour ? "other" : "-";
                for (const char* other : kNodes)
                    if (neighbour && view.findInstanceNode(other) == neighbour)
                        which = other;
                links += (direction ? " " : "") + which;
            }
            trace.line("links of %s (up down left right): %s", name, links.c_str());
        }
        harness.host(*view.getView());
        Bench bench{trace, harness, view, captionElement};
        harness.step();
        bench.frame();

        harness.focus(view.findInstanceNode("Caption"));
        bench.push("Caption", "Hello");
        bench.push("Tint", "#FF204080");
        bench.push("Shown", "false");
        harness.step();
        bench.frame();

        bench.dpad("dpadDown");
        bench.push("Caption", "Welcome back");
        bench.dpad("dpadRight");
        bench.push("Shown", "true");
        bench.push("Tint", "#80FFFFFF");
        bench.dpad("dpadLeft");
        bench.dpad("dpadUp");

        harness.unhost(*view.getView());
        view.instantiate(nullptr);
        Kiv::Platform::disconnectVirtualController(kPad);
    }
}

} // namespace Kiv::Testing
