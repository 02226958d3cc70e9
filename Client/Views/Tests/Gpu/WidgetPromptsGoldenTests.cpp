// A shared screen's prompts as the players see them, in the HUD status
// room (the game's packed data, its HUD atlases, theme and English texts),
// drawn on the device at 512 x 256 and compared with their golden byte for
// byte, whatever the number of rasteriser threads: a screen whose layout
// places the current player's card at the top and the console bar at the
// bottom. Pad 1's player (the second, playing Zevrakin) is in control, so
// the card reads "Player 2 is in control" beside Zevrakin's portrait; the
// bar shows Back with its icon (bound in the screen's markup), Top with its
// icon and text, and OK with its icon and two texts, disabled and so dimmed.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;
using Kiv::Testing::HudStatusRoom;
using S::ConsoleBarElement;

constexpr const char* kScreen =
    "<ContentPage><BoxLayout Direction=\"TOP_TO_BOTTOM\" Padding=\"8,8,8,8\">"
    "<CurrentPlayer Name=\"CurrentPlayer\"/>"
    "<Stretch/>"
    "<ConsoleBar Name=\"ConsoleBar\" OkVisible=\"true\" BackVisible=\"true\" TopButtonVisible=\"true\""
    " LeftButtonVisible=\"false\" OkayIconVisible=\"true\" BackIconVisible=\"true\" TopButtonIconVisible=\"true\""
    " OkayButtonText=\"Buy\" OkaySecondText=\"500 coins\" TopButtonText=\"Details\""
    " BackIconSource=\"{Binding Path=BackIcon}\"/>"
    "</BoxLayout></ContentPage>";

std::string labelText(Kiv::UI::ViewController* view, const char* name)
{
    auto* label = view ? dynamic_cast<Kiv::UI::Label*>(view->getView()->existingMember(hashFnv1a(name))) : nullptr;
    return label ? label->getText().str().c_str() : "<none>";
}

TEST(WidgetPromptsGoldenTest, TheBarWithOkDisabledAndTheCardNamingPlayerTwo)
{
    Kiv::Testing::ScenarioTrace trace;
    auto room = std::make_unique<HudStatusRoom>(trace, true, std::vector<HudStatusRoom::Spot>{},
                                                Kiv::Testing::HudRoomScreen{512, 256, true});
    ASSERT_TRUE(room->ready) << room->textureError;
    G::ActorHelpers::setLocalPlayerActor(room->cast.find("Praxton"), 0, 0);
    G::ActorHelpers::setLocalPlayerActor(room->cast.find("Kettlejaw"), 1, 1);
    S::InputMap* map = S::InputMap::create();
    S::LocalPlayerSlots slots;
    slots.assign(0, 0);
    slots.assign(1, 1);
    map->setPlayerDevices(slots);
    map->setMultiplePlayers(true);
    std::string result;
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kScreen;
        Kiv::UI::UIMLDocument document;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_NE(document.mpRoot, nullptr);
        Kiv::UI::ViewController screen;
        room->harness.host(*screen.getView());
        screen.instantiate(&document);
        C::Node* bar = screen.getView()->existingMember(hashFnv1a(ConsoleBarElement::kBarName));
        auto* cardView =
            dynamic_cast<Kiv::UI::ControllerView*>(screen.getView()->existingMember(hashFnv1a("CurrentPlayer")));
        auto* card = cardView ? dynamic_cast<S::CurrentPlayerWidget*>(cardView->controller()) : nullptr;
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(card, nullptr);
        // The screen's own setup of its bar.
        ConsoleBarElement::setContinueVisible(bar, false);
        ConsoleBarElement::setOkayIconSource(bar, "build://MenuImages.atlas:InteractIcon");
        ConsoleBarElement::setTopIconSource(bar, "build://MenuImages.atlas:ring");
        ConsoleBarElement::setOkayEnabled(bar, false);
        // The back icon reaches its prompt through its member's binding.
        screen.setStringValue("BackIcon", "build://MenuImages.atlas:InteractIcon");
        map->pushContext(1);
        // The card's show animation takes 0.2 s.
        room->frames(trace, 8);
        EXPECT_TRUE(card->isShown());
        EXPECT_EQ(card->getView()->getAlpha(), 255);
        EXPECT_EQ(labelText(card, "Message"), "Player 2 is in control");
        EXPECT_EQ(card->shownSkin(), hashFnv1a("*Zevrakin*"));
        auto* okay = dynamic_cast<Kiv::UI::Control*>(
            static_cast<Kiv::UI::ControllerView*>(bar)->existingMember(hashFnv1a(ConsoleBarElement::kOkayButton)));
        ASSERT_NE(okay, nullptr);
        EXPECT_EQ(okay->getState(), ConsoleBarElement::kDisabledState);
        EXPECT_EQ(labelText(ConsoleBarElement::promptView(bar, ConsoleBarElement::kOkayButton), "Second"),
                  "500 coins");

        const Kiv::Testing::RgbaImage image = room->harness.snapshot();
        result = image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, "hud/prompts", true);
        room->harness.unhost(*screen.getView());
        screen.instantiate(nullptr);
    }
    S::InputMap::destroy();
    G::ActorHelpers::clearLocalPlayers();
    room.reset();
    EXPECT_EQ(result, "");
}

} // namespace
