// Markup rects and a template on the UI bench: a page of rects with tints,
// alphas and margins, and a style whose template a second view controller
// instantiates as its root; then the rects' setters by name. The trace
// gives both node trees after layout: per node its kind, frame, colour (for
// a rect), alpha byte and layout word, and which names each view knows.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/RectElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/MarkupTrace.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

// Plain has neither tint nor alpha and so shows the defaults, while Clear combines an eight-digit
// tint with an Alpha attribute. Unseen sits inside a Template and Swatch inside the style, so
// looking up those names shows what each view records. setRect relies on the rects being direct
// children of the box.
constexpr const char* kPage =
    "<ContentPage><ContentPage.Resources>"
    "<Style Key=\"card\" TargetType=\"PanelButton\"><Style.Template>"
    "<BoxLayout Direction=\"LEFT_TO_RIGHT\">"
    "<Rect Name=\"Swatch\" Tint=\"#3060C0\" Width=\"20\" Height=\"20\"/>"
    "<Rect Name=\"Shade\" Tint=\"#000000\" Alpha=\"0.5\" Width=\"30\" Height=\"20\" MarginLeft=\"4\"/>"
    "</BoxLayout></Style.Template></Style>"
    "</ContentPage.Resources>"
    "<BoxLayout Direction=\"TOP_TO_BOTTOM\">"
    "<Rect Name=\"Plain\" Width=\"40\" Height=\"10\"/>"
    "<Rect Name=\"Red\" Tint=\"#FF0000\" Alpha=\"0.25\" Width=\"40\" Height=\"10\" Margins=\"2,3,4,5\"/>"
    "<Rect Name=\"Clear\" Tint=\"#00FF0080\" Alpha=\"1.0\" Width=\"40\" Height=\"10\" MarginTop=\"6\"/>"
    "<Template><Rect Name=\"Unseen\"/></Template>"
    "</BoxLayout></ContentPage>";

// A dynamic_cast also accepts derived classes, so the order decides the answer: a node that is
// both a RectNode and a LayoutNode is called "Rect". The general kinds come last.
const char* kindOf(const Kiv::Composite::Node& node)
{
    if (dynamic_cast<const Kiv::Composite::RectNode*>(&node))
        return "Rect";
    if (dynamic_cast<const Kiv::UI::Label*>(&node))
        return "Label";
    if (dynamic_cast<const Kiv::Composite::LayoutNode*>(&node))
        return "LayoutNode";
    return "Node";
}

// Writes a node before its children, two spaces deeper per level, so depth 2 is indented by four.
// A node that is not a LayoutNode gets size 0.0 x 0.0 and word 0000. The name column is the low 16
// bits of the node's flags.
void traceTree(ScenarioTrace& trace, const Kiv::Composite::Node& node, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    const auto* layoutNode = dynamic_cast<const Kiv::Composite::LayoutNode*>(&node);
    const auto* rect = dynamic_cast<const Kiv::Composite::RectNode*>(&node);
    // Nodes other than rects keep the "-". Eight hex digits and the terminator need nine of the
    // sixteen bytes.
    char colour[16] = "-";
    if (rect)
        std::snprintf(colour, sizeof(colour), "%08x", unsigned(rect->mColor));
    trace.line("%s%s name %04x at %.1f %.1f size %.1f x %.1f colour %s alpha %u word %04x", indent.c_str(),
               kindOf(node), unsigned(node.mFlags & 0xffffu), node.mPosition.x, node.mPosition.y,
               layoutNode ? layoutNode->mWidth : 0.0f, layoutNode ? layoutNode->mHeight : 0.0f, colour,
               unsigned(node.getAlpha()), layoutNode ? unsigned(layoutNode->getLayoutFlags()) : 0u);
    for (const Kiv::Composite::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        traceTree(trace, *child, depth + 1);
}

// A setter belongs to the markup element but acts on the built item, so both are looked up: the
// item in the view, the element in the document. Only elements exactly two levels below the root
// are searched, and with duplicate names the last one wins.
bool setRect(Kiv::UI::ViewController& view, const Kiv::UI::UIMLDocument& document, const char* name,
             const char* accessor, const char* text)
{
    Kiv::Composite::LayoutItem* item = view.findItemByPath(name);
    const Kiv::UI::BaseElement* root = document.mpRoot;
    Kiv::UI::RectElement* element = nullptr;
    // A null root yields an empty vector and the loop does nothing. The range-for keeps the
    // temporary vector alive while it runs.
    for (Kiv::UI::BaseElement* box : root ? root->children() : std::vector<Kiv::UI::BaseElement*>{})
        for (Kiv::UI::BaseElement* child : box->children())
            if (auto* candidate = dynamic_cast<Kiv::UI::RectElement*>(child))
                if (candidate->mName.mHash == Kiv::Base::hashFnv1a(name))
                    element = candidate;
    // A failed lookup gives the same false as a refused value, so a 0 in the trace can mean
    // either.
    if (!item || !element)
        return false;
    const uint32_t key = Kiv::Base::hashFnv1a(accessor);
    const Kiv::Base::String value(text);
    return element->invokeSetter(&view, item, &key, &value, nullptr);
}

} // namespace

void runMarkupTemplate(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(240, 120);
    {
        // Declared before both view controllers, so it is destroyed after them.
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        trace.line("page %s", document.mpRoot ? "read" : "missing");
        if (!document.mpRoot)
            return;
        Kiv::UI::ViewController page;
        page.instantiate(&document);
        harness.host(*page.getView());
        // Positions and sizes are traced only after a step, once layout has had its turn.
        harness.step();
        trace.line("-- the page");
        traceTree(trace, *page.getView(), 0);
        // The closing null ends the list for traceNamedItems. Both views are asked for the same
        // names, which shows that each keeps its own set.
        const char* const names[] = {"Plain", "Red", "Clear", "Unseen", "Swatch", nullptr};
        traceNamedItems(trace, page, names);

        // The cast gives null both when the key is unknown and when the resource is not a style;
        // the trace says "missing" for either.
        const auto* style =
            dynamic_cast<const Kiv::UI::StyleElement*>(page.findResource(Kiv::Base::hashFnv1a("card")));
        trace.line("style card %s, template %s", style ? "found" : "missing",
                   style && style->mTemplate ? "held" : "missing");
        Kiv::UI::ViewController face;
        if (style && style->mTemplate) {
            // The second view takes the style's template as its root instead of the document's,
            // but is still given the same document.
            face.instantiateDefinition(&document, style->mTemplate);
            // Sized by hand to 120 by 40 before the step that lays it out.
            face.getView()->setSize(120.0f, 40.0f);
            harness.add(*face.getView());
            harness.step();
            trace.line("-- the template as the root of a second view");
            traceTree(trace, *face.getView(), 0);
            traceNamedItems(trace, face, names);
        }

        trace.line("-- setters by name: Red alpha 0.25 again, 1.0, tint #0000FF; Plain tint rejected");
        Kiv::Composite::Node* red = page.findInstanceNode("Red");
        if (red)
            red->setFlag(Kiv::Composite::kNodeWorldDirty, false);
        const bool same = setRect(page, document, "Red", "SetAlpha", "0.25");
        trace.line("Red SetAlpha 0.25 -> %d, dirty %d", same ? 1 : 0,
                   red && red->hasFlag(Kiv::Composite::kNodeWorldDirty) ? 1 : 0);
        const bool full = setRect(page, document, "Red", "SetAlpha", "1.0");
        trace.line("Red SetAlpha 1.0 -> %d, dirty %d", full ? 1 : 0,
                   red && red->hasFlag(Kiv::Composite::kNodeWorldDirty) ? 1 : 0);
        trace.line("Red SetTint #0000FF -> %d", setRect(page, document, "Red", "SetTint", "#0000FF") ? 1 : 0);
        // Text that is no colour, to trace what the setter returns for it.
        trace.line("Plain SetTint nonsense -> %d", setRect(page, document, "Plain", "SetTint", "nonsense") ? 1 : 0);
        // One step for all the setters together; the tree after it shows their combined effect.
        harness.step();
        traceTree(trace, *page.getView(), 0);

        // Without a template the second view was never instantiated and has no view to detach.
        if (face.getView())
            face.getView()->removeFromParent(false);
        // Both views are emptied before the block ends, the second one first, while the document
        // they were built from still exists.
        face.instantiate(nullptr);
        harness.unhost(*page.getView());
        page.instantiate(nullptr);
    }
}

} // namespace Kiv::Testing
