// A markup scroll view of twelve rows beside a markup slider (0 to 100,
// step 5) with a number label, on the UI bench's fake clock at 60 fps.
// Over 30 frames the mouse drags the rows up, lets them coast, then drags
// the slider's thumb to the right and lets go. Every frame gives the
// content offset, the slider's value and the scroll and slider events, with
// the elements' actions run.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ScrollViewElement.h"
#include "KivUIML/Elements/SliderElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/MarkupActionNote.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

// The order matters to the caller: it takes child 0 of the box as the scroll view and child 1 as
// the slider, and insists on exactly two children. The names Rows and Volume are looked up again
// by hash once the view is built.
std::string page()
{
    std::string xml = "<LayoutNode><BoxLayout Spacing=\"8\">"
                      "<ScrollView Name=\"Rows\" Width=\"120\" Height=\"100\">";
    // Twelve rows of height 20 ask for 240 in a scroll view 100 high, which leaves room for the
    // drag and the coasting.
    for (int row = 0; row < 12; ++row)
        xml += "<LayoutNode Name=\"Row" + std::to_string(row) + "\" Width=\"100\" Height=\"20\"/>";
    xml += "</ScrollView>"
           "<Slider Name=\"Volume\" ShowNumber=\"true\" Step=\"5\" Value=\"20\" Width=\"100\" Height=\"24\"/>"
           "</BoxLayout></LayoutNode>";
    return xml;
}

// Holds references only, so it must not outlive the view, the harness or the notes. It is filled
// by aggregate initialisation, so the order of the fields is the order of the braces at its one
// use.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::ScrollView& mScroll;
    Kiv::UI::Slider& mSlider;
    std::vector<std::string>& mNotes;

    // Traces the present state without advancing the clock, which lets the caller print a starting
    // line for a frame that has already run.
    void frame()
    {
        int32_t x = 0, y = 0;
        mScroll.contentPosition(x, y);
        mTrace.line("frame %u offset %d %d dragging %d value %.1f actions [%s]", mHarness.frame(), int(x), int(y),
                    mScroll.isDragging() ? 1 : 0, double(mSlider.value()), takeNotes(mNotes).c_str());
    }
    // Steps first and traces second, so each line shows the result of the input given just before
    // the call.
    void step()
    {
        mHarness.step();
        frame();
    }
};

// Midpoint of the node's pixel rectangle: corners (10, 20) and (130, 120) give (70, 70). The
// rectangle comes from layout, so call it only after the harness has stepped with the view hosted.
Kiv::Math::Vector2 centreOf(C::Node& node)
{
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    return {(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
}

} // namespace

void runMarkupScrollSlider(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(256, 128);
    {
        // Declared before the view, so it is destroyed after it; the view is instantiated from
        // this document's address.
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = page();
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // A document without a root or without children gives a null box. Both elements then stay
        // null, and the rest only traces what is missing.
        Kiv::UI::BaseElement* box =
            document.mpRoot && !document.mpRoot->children().empty() ? document.mpRoot->children()[0] : nullptr;
        Kiv::UI::ScrollViewElement* scrollElement = nullptr;
        Kiv::UI::SliderElement* sliderElement = nullptr;
        if (box && box->children().size() == 2) {
            scrollElement = dynamic_cast<Kiv::UI::ScrollViewElement*>(box->children()[0]);
            sliderElement = dynamic_cast<Kiv::UI::SliderElement*>(box->children()[1]);
        }
        trace.line("page %s, scroll element %s, slider element %s", document.mpRoot ? "read" : "missing",
                   scrollElement ? "found" : "missing", sliderElement ? "found" : "missing");
        // Also declared ahead of the view, so the vector the actions write to still exists while
        // the view is torn down.
        std::vector<std::string> notes;
        Kiv::UI::ViewController view;
        if (scrollElement && sliderElement) {
            // The actions are hung on the markup elements, not on the controls, and are in place
            // before instantiate builds from them.
            scrollElement->mScrollChanged.mpAction = new MarkupActionNote(&notes, "ScrollChanged");
            sliderElement->mStartDrag.mpAction = new MarkupActionNote(&notes, "StartDrag");
            sliderElement->mEndDrag.mpAction = new MarkupActionNote(&notes, "EndDrag");
            sliderElement->mChanged.mpAction = new MarkupActionNote(&notes, "Changed");
            sliderElement->mUpdate.mpAction = new MarkupActionNote(&notes, "Update");
            view.instantiate(&document);
        }
        auto* scroll = dynamic_cast<Kiv::UI::ScrollView*>(view.findNamedNode(Kiv::Base::hashFnv1a("Rows")));
        auto* slider = dynamic_cast<Kiv::UI::Slider*>(view.findNamedNode(Kiv::Base::hashFnv1a("Volume")));
        trace.line("scroll view %s, slider %s", scroll ? "built" : "missing", slider ? "built" : "missing");
        if (scroll && slider) {
            harness.host(*view.getView());
            Bench bench{trace, harness, *scroll, *slider, notes};
            // One step before anything is measured: the content size and the pixel rectangles
            // below are read after this first layout.
            harness.step();
            const Kiv::Math::Vector2 size = scroll->contentSize();
            trace.line("content size %.1f %.1f number shown %d", double(size.x), double(size.y),
                       slider->mNumberLabel.isVisible() ? 1 : 0);
            bench.frame();

            const Kiv::Math::Vector2 rows = centreOf(*scroll);
            trace.line("-- drag the rows up from (%.0f, %.0f), 8 points a frame", double(rows.x), double(rows.y));
            harness.press(rows.x, rows.y);
            bench.step();
            // Each position is counted from the starting point, not from the last one: pass 1 is 8
            // above it and pass 8 is 64 above. The release below uses the same 64, so letting go
            // adds no movement of its own.
            for (int i = 1; i <= 8; ++i) {
                harness.hover(rows.x, rows.y - 8.0f * float(i));
                bench.step();
            }
            harness.release(rows.x, rows.y - 64.0f);
            bench.step();
            trace.line("-- coasting");
            for (int i = 0; i < 12; ++i)
                bench.step();

            Kiv::Math::Vector2 topLeft, bottomRight;
            slider->getPixelRect(topLeft, bottomRight);
            const float y = (topLeft.y + bottomRight.y) / 2;
            // A fifth of the width matches the markup's Value of 20 on a scale of 0 to 100, so the
            // press lands at the thumb. Change one and the other has to follow. With a left edge
            // of 130 and a width of 100 the press is at 150.
            const float from = topLeft.x + (bottomRight.x - topLeft.x) * 0.2f;
            trace.line("-- drag the slider from (%.0f, %.0f), 10 points a frame", double(from), double(y));
            harness.press(from, y);
            bench.step();
            for (int i = 1; i <= 4; ++i) {
                harness.hover(from + 10.0f * float(i), y);
                bench.step();
            }
            harness.release(from + 40.0f, y);
            bench.step();
            // A second frame without new input shows whatever still changes after the release.
            bench.step();
            // Undoes host while the view's nodes still exist.
            harness.unhost(*view.getView());
        }
        // Done outside the condition, so the view lets go of the document on the failing paths
        // too.
        view.instantiate(nullptr);
    }
}

} // namespace Kiv::Testing
