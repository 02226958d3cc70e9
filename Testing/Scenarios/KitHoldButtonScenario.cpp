// The hold-to-confirm button from markup ("kit-hold-button"): a button
// filling a 512 x 256 bench at 60 fps with a tap and a hold action. The
// mouse presses it at frame 10 and holds it 2.2 s, then releases it; at
// frame 200 it presses again and releases after 1 s. Per frame the ring's
// end, whether the ring shows, the button's state (pressed, held) and the
// elapsed hold, and each action that ran.
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

constexpr const char kPage[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\"><HoldButton Name=\"Hold\" SizePolicyH=\"EXPANDING\" "
    "SizePolicyV=\"EXPANDING\"><HoldButton.Held><Dispatch EventName=\"onHeld\"/></HoldButton.Held>"
    "<HoldButton.Clicked><Dispatch EventName=\"onTapped\"/></HoldButton.Clicked></HoldButton></StackLayout>"
    "</ContentPage>";

struct ActionLog {
    ScenarioTrace* mpTrace = nullptr;
    uint32_t mHeld = C::eventIdFromName("onHeld");
    void onEvent(C::Event& event, uint64_t)
    {
        mpTrace->line("  action %s", event.mId == mHeld ? "held" : "tapped");
    }
};

} // namespace

void runKitHoldButton(ScenarioTrace& trace)
{
    UiHarness harness(512, 256);
    C::LayoutPool::create();
    C::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::UI::registerElementType<Kiv::Solvane::HoldButtonElement>(Kiv::Base::hashFnv1a("HoldButton"));
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        harness.host(*view.getView());
        auto* button = dynamic_cast<Kiv::Solvane::HoldButton*>(view.getView()->existingMember(
            Kiv::Base::hashFnv1a("Hold")));
        trace.line("button %s hold time %.1f", button ? "made" : "missing", button ? double(button->holdTime()) : 0.0);
        ActionLog log{&trace};
        for (const char* name : {"onHeld", "onTapped"})
            view.getView()->addListener(C::eventIdFromName(name), C::EventHandler::member<&ActionLog::onEvent>(&log));
        for (uint32_t frame = 0; button && frame < 280; ++frame) {
            if (frame == 10 || frame == 200)
                harness.press(256.0f, 128.0f);
            if (frame == 10 + 132 || frame == 200 + 60)
                harness.release(256.0f, 128.0f);
            harness.step(1, 60.0f);
            trace.line("frame %u ring %.4f %s %s%s elapsed %.4f", unsigned(frame),
                       double(button->holdRing().mWindingEnd), button->holdRing().isShown() ? "shown" : "hidden",
                       button->isPressed() ? "pressed" : "idle", button->isHeld() ? " held" : "",
                       double(button->elapsed()));
        }
        harness.unhost(*view.getView());
        view.instantiate(nullptr);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    C::destroyPostedTaskList();
    C::LayoutPool::destroy();
}

} // namespace Kiv::Testing
