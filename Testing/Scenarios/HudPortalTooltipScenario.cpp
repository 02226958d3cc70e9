// The portal tooltip of the in-game HUD ("hud-portal-tooltip"), on the UI
// bench with the build's packed markup: a hard portal at (10, 0, 0) opens
// with the game's portal buffs, and the local hero walks up to it from
// (2, 0, 0). When the hero comes within the portal's reach, the portal's
// panel buff shows HUD element 32, and the HUD's model controller fills the
// tooltip from the portal's modifier record (a fixture: its title, body and
// three rewards, each with its currency's icon). The HUD gives the tooltip
// the pad's bottom face as its button; a pad is connected and the button
// pressed, then the third of three pads presses it, then a finger taps the
// tooltip. Every frame of 0.1 s lists what
// changed: the tooltip's shown and active bits, the values its layout shows
// (label, header and its visibility, the visibility of the reward row, the
// glyph and the info button), its rows with their icons, the click values
// its parents hear, and the sound layer's calls (the portal's own opening
// sound from the packed data among them). The click's sound is a fixture
// event with a tone, so the run's mix, whose digest the check compares, has
// it from the click on: the button's actions run before its children, so a
// click that the face or the glyph sends in one frame starts its sound in
// the next.
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Views/HUD/HUDPortalTooltip.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Events/UIEventIds.h"
#include "Testing/DesignImage.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/PromptFixtures.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace P = Kiv::Solvane::RoguePortals;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kStep = 0.1f;
constexpr const char* kClickSound = "event:/UI/UI_Pause_Minor";

const std::vector<std::string> kBuffs = {
    "Buff_Vonnel", "Buff_Rogue_Portal_Exit", "Buff_Rogue_Portal_Logic_RoomExit", "Buff_Rogue_Portal_Logic_Marker",
    "Buff_Rogue_Portal_PreventPortalUsage", "Buff_Rogue_Portal_QueueTeleport",
    "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator", "Buff_Rogue_Portal_Logic_ReadyToMove_Marker",
    "Buff_Rogue_Portal_ActorTeleported", "Buff_HideHeroIndicator", "Buff_PortalType_Gauntlet", "Buff_Radar_GauntletPortal",
    "Buff_Radar_ShimmeringPortal", "Buff_PointToBestower", "Buff_QueueRoomTransitionAbility",
    "Buff_QueueRoomTransitionAbilityAnimationMarker", "Buff_RoguePortal_TookGauntletPortal",
    "Buff_RoguePortal_TookShimmeringPortal", "Buff_RoguePortal_ExitingBreakRoom"};

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

std::string keyOf(const char* name)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", unsigned(hashFnv1a(name)));
    return text;
}

// The hard portal's modifier record: title, body and three rewards for any
// hero, each with its currency's icon in the HUD atlas, and the texts.
bool loadPortalRecord(DesignImage& image)
{
    namespace Layout = S::ModifierInfoLayout;
    std::vector<uint32_t> currencies;
    for (const char* icon : {"reward_gold", "reward_gem", "reward_key"}) {
        const uint32_t entry = image.record(S::CurrencyIconLayout::kEntrySize);
        image.text(entry + S::CurrencyIconLayout::kAtlas, "build://HudImages.atlas");
        image.text(entry + S::CurrencyIconLayout::kImage, icon);
        currencies.push_back(entry);
    }
    const uint32_t manifest = image.record(8);
    image.list(manifest + S::CurrencyIconLayout::kList, currencies);
    image.keyed(manifest, "CurrenciesManifest", S::kCurrencyIconListSymbol);
    std::vector<uint32_t> rewards;
    for (int32_t currency = 0; currency < 3; ++currency) {
        const uint32_t at = image.record(S::PortalRewardLayout::kSize);
        image.i32(at + S::PortalRewardLayout::kHero, 6);
        image.i32(at + S::PortalRewardLayout::kRequired, 1);
        image.i32(at + S::PortalRewardLayout::kCurrency, currency);
        rewards.push_back(at);
    }
    const uint32_t portal = image.record(Layout::kSize);
    image.text(portal + Layout::kName, "SCENARIO_PORTAL_TITLE");
    image.text(portal + Layout::kDescription, "SCENARIO_PORTAL_BODY");
    image.list(portal + Layout::kPortalRewards, rewards);
    image.keyed(portal, "ModifierInfo", P::kModifierInfo_HardPortal);
    if (!image.load())
        return false;
    const std::string table = stringsRecord(keyOf("SCENARIO_PORTAL_TITLE"), "Enter the Gauntlet") +
                              stringsRecord(keyOf("SCENARIO_PORTAL_BODY"), "Hard portal");
    return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
}

std::string utf8(const Kiv::Base::WString& text) { return text.str().c_str(); }

// What the tooltip shows, as one text per line; a line is traced when it
// changed since the last frame.
class TooltipWatch {
public:
    TooltipWatch(ScenarioTrace& trace, S::HUDPortalTooltip& tooltip) : mTrace(trace), mTooltip(tooltip)
    {
        mpHeard = tooltip.mpParent;
        if (mpHeard)
            mpHeard->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&TooltipWatch::onClick>(this));
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
    }
    ~TooltipWatch()
    {
        Kiv::Sound::setCallRecording(false);
        if (mpHeard)
            mpHeard->removeListeners(Kiv::UI::EVENT_COMMAND_CLICK, this);
    }
    TooltipWatch(const TooltipWatch&) = delete;
    TooltipWatch& operator=(const TooltipWatch&) = delete;

    // A line of this frame, traced under its heading.
    void note(const std::string& line) { mNotes.push_back("  " + line); }

    void report(const char* heading)
    {
        std::vector<std::string> lines;
        lines.swap(mNotes);
        const std::vector<std::string> shown = state();
        for (size_t i = 0; i < shown.size(); ++i)
            if (i >= mShown.size() || mShown[i] != shown[i])
                lines.push_back("  " + shown[i]);
        mShown = shown;
        for (const std::string& click : mClicks)
            lines.push_back("  " + click);
        mClicks.clear();
        const std::vector<std::string>& calls = Kiv::Sound::callRecord();
        // The volume a playing event is held at each frame says nothing new.
        for (const std::string& call : calls)
            if (call.rfind("setEventVolume", 0) != 0)
                lines.push_back("  sound: " + call);
        Kiv::Sound::clearCallRecord();
        if (lines.empty())
            return;
        mTrace.line("%s", heading);
        for (const std::string& text : lines)
            mTrace.line("%s", text.c_str());
    }

private:
    C::Node* member(const char* name) const
    {
        return mTooltip.controller().getView()->existingMember(hashFnv1a(name));
    }
    std::string labelText(const char* name) const
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(member(name));
        return label ? "\"" + utf8(label->getText()) + "\"" : "none";
    }
    std::string visible(const char* name) const
    {
        C::Node* node = member(name);
        return node ? (node->isVisible() ? "shown" : "hidden") : "none";
    }
    std::vector<std::string> state() const
    {
        std::vector<std::string> out;
        out.push_back(std::string("tooltip ") + (mTooltip.isVisible() ? "shown" : "hidden") +
                      (mTooltip.isActive() ? " active" : " inactive"));
        out.push_back("label " + labelText("Label"));
        out.push_back("header " + labelText("Header") + " " + visible("Header"));
        out.push_back("reward row " + visible("RewardRow") + ", glyph " + visible("InputImage") + ", info button " +
                      visible("InfoButton"));
        std::string rows = "rows " + std::to_string(mTooltip.rewardRows().count()) + ":";
        for (const S::HUDPortalTooltipReward* row : mTooltip.rewardRows()) {
            auto* icon = dynamic_cast<Kiv::UI::Image*>(row->getView()->existingMember(hashFnv1a("Icon")));
            rows += icon ? " " + icon->mImagePath + ":" + icon->mImageName : " (no icon)";
        }
        out.push_back(rows);
        return out;
    }
    void onClick(C::Event& event, uint64_t)
    {
        mClicks.push_back("click heard by the HUD: UI::EVENT_COMMAND_CLICK value " + std::to_string(event.mValue));
    }

    ScenarioTrace& mTrace;
    S::HUDPortalTooltip& mTooltip;
    C::Node* mpHeard = nullptr;
    std::vector<std::string> mShown;
    std::vector<std::string> mClicks;
    std::vector<std::string> mNotes;
};

// The bench with the build's packed markup and pictures, then the portal
// world, in that order.
struct TooltipStage {
    UiHarness harness{512, 256};
    bool mounted = mountShippedData();
    bool served = (serveShippedPictures(*harness.textures()), addPromptAtlases(*harness.textures()), true);
    HudMarkupScope markup;
    MusicEngineScope music;
    FixtureSoundBank sounds;
    LifeCycleWorld world{{plain("Hero"), plain("Portal")}, kBuffs};

    bool ready() const { return mounted && served && markup.ok() && world.ready(); }
};

G::CLevelLogic* startLogic(G::Component* level, const char* definition)
{
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, hashFnv1a(definition));
    return logic;
}

} // namespace

void runHudPortalTooltip(ScenarioTrace& trace)
{
    S::DesignTypes::registerAll();
    MainQueueScope mainQueue;
    {
        TooltipStage stage;
        DesignImage records;
        if (!stage.ready() || !loadPortalRecord(records)) {
            trace.line("stage not ready");
            trace.line("end");
            return;
        }
        UiHarness& harness = stage.harness;
        LifeCycleWorld& world = stage.world;
        stage.sounds.setAudibleEvent(kClickSound, 0.25f, 660.0, 0.5f);

        G::Component* level = G::spawnComponent(G::CLevel::sTypeIndex, nullptr);
        G::LevelLogicDefinitionRegistry::registerAll();
        CActor* hero = world.spawn("Hero", {2.0f, 0.0f, 0.0f});
        CActor* portal = world.spawn("Portal", {10.0f, 0.0f, 0.0f}, 0);
        if (!level || !hero || !portal) {
            trace.line("world not ready");
            trace.line("end");
            return;
        }
        for (CActor* actor : {hero, portal})
            G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        world.apply(hero, "Buff_Vonnel");
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);

        RecordingInGameScreens screens;
        {
            S::InGameHUDMC hud;
            hud.setView(&screens);
            hud.setCouchCoop(false);
            S::InGameHUDVC& node = hud.getViewController();
            node.setScale({0.25f, 0.25f});
            node.setSize(2048.0f, 1024.0f);
            harness.add(node);
            S::HUDPortalTooltip& tooltip = node.getPortalTooltip();
            // The HUD's prompt for a portal: the pad's bottom face.
            tooltip.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_BOTTOM);
            TooltipWatch watch(trace, tooltip);
            // The elements the game's blocks show and hide.
            struct Elements {
                TooltipWatch* mpWatch;
                static void on(void* self, int32_t element, bool visible)
                {
                    static_cast<Elements*>(self)->mpWatch->note("hud element " + std::to_string(element) +
                                                                (visible ? " shown" : " hidden"));
                }
            } elements{&watch};
            Kiv::Base::gGameEventBus.subscribe(&elements, S::kEventHudElementVisibility, &Elements::on);
            int frame = 0;
            std::string shownBuffs[2];
            const auto frames = [&](int count, const auto& before) {
                for (int i = 0; i < count; ++i) {
                    ++frame;
                    before(frame);
                    world.frame(kStep);
                    harness.step(1, 1.0f / kStep);
                    Kiv::Sound::update(kStep);
                    S::SolvaneCompositeAudioEngine::update(kStep);
                    char heading[32];
                    std::snprintf(heading, sizeof heading, "frame %d:", frame);
                    for (int i = 0; i < 2; ++i) {
                        const std::string buffs = activeBuffNames(i == 0 ? hero : portal);
                        if (buffs != shownBuffs[i])
                            watch.note(std::string(i == 0 ? "hero" : "portal") + " buffs:" + buffs);
                        shownBuffs[i] = buffs;
                    }
                    watch.report(heading);
                }
            };
            trace.line("host world: the HUD on the bench at a quarter of 2048 x 1024; the hero at (2, 0, 0)");
            watch.report("frame 0:");

            trace.line("a hard portal at (10, 0, 0) opens; the hero walks up to it, 0.5 a frame");
            setLiveLevelInt(P::kRogueVar_PortalsReady, 1);
            setLiveLevelInt(S::RogueVar_CurrentPlayerCount, 2);
            startLogic(level, "Rogue_Portal_Exit_Logic");
            G::ActionApplyBuff(G::ActorReference{portal}, G::ActorReference{portal}, P::kBuffPortalExit, 0, 0, 0, 0,
                               -1.0f, 1, 12.0f, -7.0f, 0.0f, 3, 0)
                .execute(false);
            frames(12, [&](int) {
                // Each step moves the hero as the game does, so that its
                // body does not put it back.
                const Kiv::Math::Vector3 at = hero->getPosition();
                G::ActionTeleport(G::ActorReference{hero}, {at.x + 0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f)
                    .execute(false);
            });
            trace.line("the hero stands at (%.1f, 0, 0)", double(hero->getPosition().x));
            frames(4, [](int) {});
            trace.line("  portal modifier %08x", unsigned(liveLevelInt(S::kScriptVar_Transitions_PortalModifierType)));

            trace.line("a pad is connected; its bottom face is pressed and let go");
            if (!harness.connectPad(1))
                trace.line("  no pad");
            frames(1, [](int) {});
            frames(1, [&](int) { harness.pad(1, "buttonA", true); });
            frames(1, [&](int) { harness.pad(1, "buttonA", false); });
            frames(3, [](int) {});

            trace.line("two more pads are connected; the third presses the bottom face and lets go");
            if (!harness.connectPad(2) || !harness.connectPad(3))
                trace.line("  no pads");
            frames(1, [](int) {});
            frames(1, [&](int) { harness.pad(3, "buttonA", true); });
            frames(1, [&](int) { harness.pad(3, "buttonA", false); });
            frames(3, [](int) {});

            // The middle of the tooltip on the bench.
            const Kiv::Math::Vector2 size = tooltip.getSize();
            const Kiv::Math::Vector2 middle = tooltip.localToWorld({size.x * 0.5f, size.y * 0.5f});
            trace.line("a finger taps the middle of the tooltip at (%.1f, %.1f)", double(middle.x), double(middle.y));
            static const int kFinger = 0;
            frames(1, [&](int) { harness.touch(&kFinger, 0, middle.x, middle.y); });
            frames(1, [&](int) { harness.touch(&kFinger, 3, middle.x, middle.y); });
            frames(3, [](int) {});

            Kiv::Base::gGameEventBus.unsubscribeAll(&elements);
            node.removeFromParent(false);
        }
        G::ActorHelpers::clearLocalPlayers();
    }
    trace.line("end");
}

} // namespace Kiv::Testing
