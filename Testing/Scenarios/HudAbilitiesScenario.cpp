// The touch ability buttons bound to the local hero ("hud-abilities"), on a
// host with one remote peer, frame by frame on the fake clock: Zevrakin of
// the hero-step scene, four button controllers (primary, special, tool,
// dash) on a UI bench bound to it through setOwner. The hero uses each
// slot's ability in turn through the landed abilities, then the special's
// second charge; every frame prints
// each slot's state, charges, recharge, lockout, second timer and countdown
// text, then the cooldowns run out at half a second a frame. Before the
// peer joins, a switch to Praxton and back restyles the four buttons on the
// next frame each time. The replay feeds the frames to the peer's client,
// whose own four buttons follow its copy of the hero and which sends
// nothing back.
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace HeroStep;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::AbilityButtonDisplay;
using Kiv::Solvane::AbilityButtonMC;
using Kiv::Solvane::AbilityButtonVC;

constexpr uint32_t kSeed = 2310;
constexpr float kTick = 0.02f;
constexpr uint32_t kRunOnFrames = 20;
constexpr float kCooldownTick = 0.5f;
constexpr uint32_t kCooldownFrames = 18;
const char* const kSlots[] = {"primary", "special", "tool", "dash"};

// The four controllers on a UI bench with the HUD's shipped atlases and the
// game's theme.
class ButtonBench {
public:
    explicit ButtonBench(ScenarioTrace& trace)
    {
        std::string error;
        if (!addHudTextures(*mHarness.textures(), error)) {
            trace.line("textures: %s", error.c_str());
            return;
        }
        Kiv::UI::createThemeRegistry();
        if (Kiv::Solvane::registerTheme() == 0) {
            trace.line("no theme");
            return;
        }
        for (uint32_t slot = 0; slot < AbilityButtonMC::kSlotCount; ++slot) {
            mButtons[slot] = std::make_unique<AbilityButtonMC>();
            mButtons[slot]->setSlot(slot);
        }
        mbReady = true;
    }
    ~ButtonBench()
    {
        for (auto& button : mButtons)
            button.reset();
        Kiv::UI::destroyThemeRegistry();
    }
    ButtonBench(const ButtonBench&) = delete;
    ButtonBench& operator=(const ButtonBench&) = delete;

    void bind(CActor* hero)
    {
        for (auto& button : mButtons)
            button->setOwner(hero);
    }
    // The frame's update of each controller, then one line per slot.
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (uint32_t slot = 0; slot < AbilityButtonMC::kSlotCount; ++slot) {
            AbilityButtonMC& button = *mButtons[slot];
            button.update();
            const AbilityButtonDisplay& shown = button.getShownDisplay();
            char text[256];
            std::snprintf(text, sizeof text,
                          "  %s state %u charges %.2f/%.0f recharge %.2f lockout %.2f timer %.2f/%.2f text \"%s\" "
                          "count \"%s\"",
                          kSlots[slot], shown.state, double(shown.charges), double(shown.maxCharges),
                          double(shown.rechargeRemaining), double(shown.lockoutRemaining),
                          double(shown.activeRemaining), double(shown.activeTotal),
                          AbilityButtonVC::cooldownText(shown).c_str(), AbilityButtonVC::chargesText(shown).c_str());
            out.push_back(text);
        }
        return out;
    }
    // The style each view carries, by the name the hero's restyle asks for.
    void traceStyles(ScenarioTrace& trace, CActor* hero)
    {
        const uint32_t heroIndex = AbilityButtonMC::heroOf(hero ? hero->mDefinitionId : 0);
        for (uint32_t slot = 0; slot < AbilityButtonMC::kSlotCount; ++slot) {
            const CAbility* ability = findAbilityInSlot(Kiv::Solvane::abilitySlotHash(slot), hero);
            const char* abilityName =
                ability && ability->mpDefinition && ability->mpDefinition->mpName ? ability->mpDefinition->mpName : "";
            const std::string asked = AbilityButtonMC::styleName(heroIndex, slot, abilityName);
            const AbilityButtonVC* view = mButtons[slot]->getView();
            trace.line("  %s ability %s style %s%s (%s)", kSlots[slot], abilityName, asked.c_str(),
                       view->mStyleId == hashFnv1a(asked.c_str()) ? "" : " not asked",
                       view->hasStyle(asked.c_str()) ? "in the theme" : "not in the theme: the look stays");
        }
    }
    bool ready() const { return mbReady; }

private:
    UiHarness mHarness{1024, 512};
    std::unique_ptr<AbilityButtonMC> mButtons[AbilityButtonMC::kSlotCount];
    bool mbReady = false;
};

void frames(ScenarioTrace& trace, Scene& world, ScenarioWatch& watch, ButtonBench& bench, uint32_t& frame,
            uint32_t count, float delta = kTick)
{
    for (uint32_t i = 0; i < count; ++i) {
        step(world, watch, ++frame, delta);
        trace.line("frame %u", frame);
        for (const std::string& line : bench.lines())
            trace.line("%s", line.c_str());
    }
}

const char* abilityOfSlot(CActor* hero, uint32_t slot)
{
    const CAbility* ability = findAbilityInSlot(Kiv::Solvane::abilitySlotHash(slot), hero);
    return ability && ability->mpDefinition ? ability->mpDefinition->mpName : nullptr;
}

} // namespace

void runHudAbilities(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    {
        Scene world(true, false);
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            ScenarioWatch watch(trace);
            ActorHelpers::setLocalPlayerActor(world.hero, 0, 0);
            ButtonBench bench(trace);
            uint32_t frame = 0;
            if (bench.ready()) {
                // The switch comes before the peer joins: Praxton is spawned
                // for it and gone again, so the peer never hears of it.
                bench.bind(world.hero);
                trace.line("Zevrakin's four buttons");
                frames(trace, world, watch, bench, frame, 1);
                bench.traceStyles(trace, world.hero);
                trace.line("a switch to Praxton and back");
                CActor* praxton = spawnHero("*Praxton*", {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
                trace.line("  Praxton %s", praxton ? "spawned" : "missing");
                if (praxton) {
                    ActorHelpers::setLocalPlayerActor(praxton, 0, 0);
                    bench.bind(praxton);
                    frames(trace, world, watch, bench, frame, 1);
                    bench.traceStyles(trace, praxton);
                    ActorHelpers::setLocalPlayerActor(world.hero, 0, 0);
                    bench.bind(world.hero);
                    praxton->destroy(0);
                    frames(trace, world, watch, bench, frame, 1);
                    bench.traceStyles(trace, world.hero);
                }
            }
            RecordingConnection remote;
            remote.recordFramesOf(trace, "hud-abilities");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            if (bench.ready()) {
                trace.line("the peer joins");
                for (uint32_t slot = 0; slot < AbilityButtonMC::kSlotCount; ++slot) {
                    const char* name = abilityOfSlot(world.hero, slot);
                    if (!name) {
                        trace.line("the hero has no %s ability", kSlots[slot]);
                        continue;
                    }
                    trace.line("Zevrakin uses its %s ability %s", kSlots[slot], name);
                    play(world, name);
                    frames(trace, world, watch, bench, frame, 25);
                }
                // The special holds two charges: the second use leaves none,
                // and its button counts down instead of counting charges.
                if (const char* special = abilityOfSlot(world.hero, 1)) {
                    trace.line("Zevrakin uses its special ability %s again, its last charge", special);
                    // Played as it stands: the scene's press would fill the
                    // charges first.
                    ActorReference target(world.enemy);
                    ActionPlayAbility(ActorReference(world.hero), target, world.enemy->getPosition(),
                                      int32_t(hashFnv1a(special)))
                        .execute(false);
                    frames(trace, world, watch, bench, frame, 25);
                }
                trace.line("the cooldowns run out, half a second a frame");
                frames(trace, world, watch, bench, frame, kCooldownFrames, kCooldownTick);
                frames(trace, world, watch, bench, frame, kRunOnFrames);
                trace.line("host state");
                for (const std::string& line : bench.lines())
                    trace.line("%s", line.c_str());
            }
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            PeerInfoManager::removeAll();
        }
        ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

void replayHudAbilities(ScenarioTrace& trace, const std::string& recorded)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    std::srand(kSeed);
    {
        Scene world(false, false);
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            ButtonBench bench(trace);
            if (bench.ready()) {
                bench.bind(world.hero);
                replayToPeer(trace, recorded, {&world.scene, world.hero, [&] { return bench.lines(); }, kTick, 8});
            }
        }
        ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
