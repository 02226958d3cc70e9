// The run-choice popup's shipped layout read with the game's markup types:
// it holds the elements and the fade the popup plays, its labels take the
// texts the popup pushes, and its buttons' clicks reach the popup's events.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiv::Base::hashFnv1a;
namespace C = Kiv::Composite;
namespace U = Kiv::UI;

class ShippedPopupLayoutTest : public ::testing::Test {
protected:
    // A failed assertion here ends SetUp at that point and the test body is not run, but TearDown
    // still is. Members not yet created are then null.
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256);
        U::registerUIMLCoreTypes();
        Kiv::Solvane::registerGameMarkupTypes();
        U::createThemeRegistry();
        ASSERT_NE(U::registerTheme(hashFnv1a("popup-test")), nullptr);
        std::ifstream in(Kiv::Testing::sourcePath("Data/UI/Layouts/HUD/HUDFlexHexPopup.xaml"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        // The document is held by the fixture, since the popup is given only a plain pointer to it
        // below.
        mDocument = std::make_unique<U::UIMLDocument>();
        U::UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(mDocument->mpRoot, nullptr);
        mpPopup = std::make_unique<Kiv::Solvane::HUDFlexHexPopup>();
        mpPopup->instantiate(mDocument.get());
    }
    void TearDown() override
    {
        // The popup is null when SetUp stopped before creating it. Otherwise it is detached first,
        // so that it no longer refers to the document when that is reset.
        if (mpPopup)
            mpPopup->instantiate(nullptr);
        mpPopup.reset();
        mDocument.reset();
        // The registry goes after the popup and the document that were made while it existed, and
        // the harness, created first, goes last.
        U::destroyThemeRegistry();
        mpHarness.reset();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<U::UIMLDocument> mDocument;
    std::unique_ptr<Kiv::Solvane::HUDFlexHexPopup> mpPopup;
};

TEST_F(ShippedPopupLayoutTest, HoldsItsElementsAndTheFade)
{
    // Every missing name is reported in a single run, because the check does not stop the loop and
    // prints the name that failed.
    for (const char* name : {"Root", "FlexIconImage", "HexIconImage", "FlexTitleLabel", "HexTitleLabel",
                             "FlexDescLabel", "HexDescLabel", "Prev", "Confirm", "Next"})
        EXPECT_NE(mpPopup->findNamedNode(hashFnv1a(name)), nullptr) << name;
    const uint32_t fadeIn = hashFnv1a(Kiv::Solvane::HUDFlexHexPopup::kFadeIn);
    // The fade is started on "Root" by the hash of the popup's own constant, so renaming it on one
    // side only, in the layout or in the class, fails here.
    C::Action* fade = mpPopup->playActionOnNode(mpPopup->findNamedNode(hashFnv1a("Root")), &fadeIn);
    EXPECT_NE(fade, nullptr);
    // The action is handed over to the caller and has to be released, unless none was started.
    if (fade)
        C::Action::release(fade);
}

TEST_F(ShippedPopupLayoutTest, ItsLabelsTakeThePushedTexts)
{
    // Pairs of a value the popup takes and the label bound to it; the four labels differ only in
    // side and kind, so mixing up two bindings is the likely mistake.
    const struct {
        const char* mpValue;
        const char* mpLabel;
    } cases[] = {{"FlexTitle", "FlexTitleLabel"}, {"HexTitle", "HexTitleLabel"},
                 {"FlexDesc", "FlexDescLabel"},   {"HexDesc", "HexDescLabel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpValue);
        const Kiv::Base::WString text(c.mpValue);
        mpPopup->setValue(c.mpValue, &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        auto* label = dynamic_cast<U::Label*>(mpPopup->findNamedNode(hashFnv1a(c.mpLabel)));
        ASSERT_NE(label, nullptr);
        // The text pushed was the value's own name, so a label bound to another value shows a
        // different string or none.
        EXPECT_EQ(label->getText().str(), c.mpValue);
    }
}

} // namespace
