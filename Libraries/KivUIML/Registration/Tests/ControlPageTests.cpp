// A page read from markup text with a dropdown, an image button and a hit
// trap: the members written as attributes and property elements (a pointer
// member's property element is the element it points to) reach the
// controls the view builds.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/ViewController.h"

#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ControlPageTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

std::string narrow(const Kiv::Base::WString& text) { return text.str().c_str(); }

// The String between the two WString entries is of the wrong type for an option, so two options
// are expected. The image button names a main image and an overlay label but no overlay image.
const char* const kPage =
    "<LayoutNode>"
    "<Dropdown SelectedIndex=\"1\" ExpandedListHeight=\"0\">"
    "<Dropdown.Options><WString Value=\"one\"/><String Value=\"skipped\"/><WString Value=\"two\"/>"
    "</Dropdown.Options></Dropdown>"
    "<ImageButton Enabled=\"false\">"
    "<ImageButton.MainImage/><ImageButton.OverlayLabel/></ImageButton>"
    "<HitTrap/>"
    "</LayoutNode>";

TEST(ControlPage, MarkupMembersReachTheControls)
{
    // Declared first, so it is destroyed last, after the view, its controls and the document.
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    UIMLTextDataLoader reader;
    const std::string text = kPage;
    UIMLDocument document;
    // The root goes straight into the document, and the test does not free it.
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_NE(document.mpRoot, nullptr);
    ViewController view;
    view.instantiate(&document);
    C::LayoutNode* content = view.getView();
    ASSERT_NE(content, nullptr);
    std::vector<C::Node*> nodes;
    // One node is expected for each child of the root element, in markup order; the indexes below
    // rely on that.
    for (C::Node* child = content->mpFirstChild; child; child = child->mpNextSibling)
        nodes.push_back(child);
    ASSERT_EQ(nodes.size(), 3u);

    auto* dropdown = dynamic_cast<Dropdown*>(nodes[0]);
    ASSERT_NE(dropdown, nullptr);
    ASSERT_EQ(dropdown->optionCount(), 2u);
    EXPECT_EQ(narrow(dropdown->mOptions[0]), "one");
    EXPECT_EQ(narrow(dropdown->mOptions[1]), "two");
    // SelectedIndex counts the options that were kept: 1 is "two", not the skipped entry written
    // second.
    EXPECT_EQ(dropdown->selectedIndex(), 1u);
    EXPECT_EQ(narrow(dropdown->mTextNode.layout().getText()), "two");
    EXPECT_EQ(dropdown->expandedListHeight(), 0u);

    auto* button = dynamic_cast<ImageButton*>(nodes[1]);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    const auto* buttonElement = dynamic_cast<const ImageButtonElement*>(document.mpRoot->children()[1]);
    ASSERT_NE(buttonElement, nullptr);
    EXPECT_NE(dynamic_cast<const ImageElement*>(buttonElement->mpMainImage), nullptr);
    // A pointer member without a property element stays null.
    EXPECT_EQ(buttonElement->mpOverlayImage, nullptr);
    EXPECT_NE(dynamic_cast<const LabelElement*>(buttonElement->mpOverlayLabel), nullptr);
    // Compared with a fresh ImageButton, so image and label elements in the markup must add no
    // extra child nodes.
    EXPECT_EQ(button->getChildCount(), ImageButton().getChildCount()) << "the parts are the button's own";

    auto* trap = dynamic_cast<C::HitTrapNode*>(nodes[2]);
    ASSERT_NE(trap, nullptr);
    // The markup sets no attribute on the trap, so the flag is there without being asked for.
    EXPECT_TRUE(trap->hasFlag(C::kNodeHittable));

    // The view is given a null document while the first document and the harness still exist.
    view.instantiate(nullptr);
}

} // namespace ControlPageTest
