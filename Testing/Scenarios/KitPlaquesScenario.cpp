// The theme's plaques as the presented actors get them ("kit-plaques"): on
// the UI bench with the HUD atlas compiled from its source and the theme
// registered, one plaque widget (the widget a CPlaque draws) per style the
// game gives: an ally hero's ("plaque_solvane_character"), an NPC's, the
// local hero's (the player rep's "plaque_solvane_self"), a capture point's
// and a name-only actor's; each at 70 % health, with a counter of 3 (the
// default counter) and a bounty counter of 4 hung on it as its owner hangs
// them (the capture point's bar set up by its rep, as the game does). After
// the rows are laid out, per plaque: its style and measured size, each
// shown bar's rectangle (relative to the plaque) and style, the name
// label's style and position, and each counter's style, measured size and
// pictures drawn. Then the same looks on the game's own components in a
// host world started as the game's: the CPlaque the archetypes give an ally,
// an enemy (with a buff counter), the local hero, an NPC and a name-only
// actor, and a capture point's plaque.
#include "Client/App/ClientArchetypeDecorators.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Theme.h"
#include "Testing/GameThemeFonts.h"
#include "Testing/Scenarios/DecoratorFixture.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/KitStyleClasses.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

struct Shown {
    const char* mpWho;
    const char* mpStyle;
    const char* mpName;
};

size_t picturesDrawn(G::BuffCounterControl& counter)
{
    std::vector<Kiv::Composite::CompositeVertex> vertices(600);
    Kiv::Composite::VertexWriter writer{vertices.data(), 0, 600};
    counter.emitVertices(writer);
    return writer.mWritten / 6;
}

// A counter's style, measured size, pictures drawn and whether its count
// label shows.
void traceCounter(ScenarioTrace& trace, G::BuffCounterControl& counter)
{
    const G::BuffCounterStyle* look = counter.counterStyle();
    const Kiv::Composite::LayoutSize measured = counter.preferredSize();
    trace.line("  counter %08x: %s, measured %d x %d, pictures %u, count label %s",
               unsigned(counter.mpStyle ? counter.mpStyle->mId : 0u), look ? "styled" : "NO STYLE",
               int(measured.mWidth), int(measured.mHeight), unsigned(picturesDrawn(counter)),
               counter.countLabel.isVisible() ? "shown" : "hidden");
}

// A plaque's style (the name it was given) and measured size, each shown
// bar's rectangle (relative to the plaque) and style, and its name label's
// style and position.
void tracePlaque(ScenarioTrace& trace, const char* who, const char* styleName, G::PlaqueWidget& plaque)
{
    const G::PlaqueWidgetStyle* style = plaque.widgetStyle();
    const Kiv::Math::Vector2 size = plaque.preferredSize();
    trace.line("%s: style %s (%08x)%s, measured %.1f x %.1f", who, styleName,
               unsigned(plaque.mpStyle ? plaque.mpStyle->mId : 0u), style ? "" : " NOT FOUND", size.x, size.y);
    for (uint32_t row = 0; row < G::kPlaqueRows; ++row) {
        U::PlaqueBar* bar = plaque.row(row);
        if (!bar || !bar->isVisible() || !bar->mpStyle)
            continue;
        const Kiv::Math::Vector2 at = bar->mPosition;
        trace.line("  bar %u: %s (%08x) at %.1f, %.1f size %.1f x %.1f, value %.1f of %.1f", unsigned(row),
                   style ? style->mRows[row].mBarStyle.c_str() : "?", unsigned(bar->mpStyle->mId), at.x, at.y,
                   bar->mWidth, bar->mHeight, bar->slotCount() ? bar->slot(0).mValue : 0.0f, bar->total());
    }
    const Kiv::Math::Vector2 labelAt = plaque.mNameLabel.mPosition;
    trace.line("  name label: %s (%08x) at %.1f, %.1f, shown %d", style ? style->mNameLabelStyle.c_str() : "?",
               unsigned(plaque.mNameLabel.mpStyle ? plaque.mNameLabel.mpStyle->mId : 0u), labelAt.x, labelAt.y,
               plaque.mNameLabel.isVisible() ? 1 : 0);
}

// The style name among the theme's plaque styles the widget's id names.
const char* plaqueStyleName(uint32_t id)
{
    for (const char* name : {S::kDefaultCharacterPlaqueStyle, "plaque_solvane_npc",
                             Kiv::Gameplay::CFenActorRepDelegate::kSelfStyle,
                             Kiv::Gameplay::CCapturePointRep::kPlaqueStyle, "plaque_solvane_name_only"})
        if (Kiv::Base::hashFnv1a(name) == id)
            return name;
    return "another style";
}

// The same looks on the game's own components: a host world started as the
// game's, with the decorators' fixture definitions and a session, where the
// archetypes give an ally, an enemy, the local hero (its delegate turns its
// plaque to the self style) and a capture point their plaques, and the enemy
// bears a buff counter of 3. Each plaque joins the bench, is laid out at 70 %, and
// is traced as above from its CPlaque (the capture point's from its rep).
void traceWorldPlaques(ScenarioTrace& trace, UiHarness& harness)
{
    namespace Deco = DecoratorFixture;
    RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = 1u << 20});
    if (!world.ready() || !Deco::load()) {
        trace.line("world not loaded");
        return;
    }
    G::spawnComponent(G::CGameSession::sTypeIndex, nullptr);
    G::CActor* hero = Deco::spawn(S::Archetype::kPlayerHero, Deco::kSkinned);
    G::CActor* ally = Deco::spawn(S::Archetype::kAIActor, Deco::kSkinned);
    G::CActor* enemy = Deco::spawn(S::Archetype::kAIActor, Deco::kSkinned);
    G::CActor* point = Deco::spawn(S::Archetype::kCapturePoint, Deco::kPoint);
    G::CActor* npc = Deco::spawn(S::Archetype::kAIActor, Deco::kSkinned);
    G::CActor* sign = Deco::spawn(S::Archetype::kAIActor, Deco::kSkinned);
    if (!hero || !ally || !enemy || !point || !npc || !sign) {
        trace.line("world actors: hero %s, ally %s, enemy %s, capture point %s, NPC %s, name-only %s",
                   hero ? "spawned" : "aborted", ally ? "spawned" : "aborted", enemy ? "spawned" : "aborted",
                   point ? "spawned" : "aborted", npc ? "spawned" : "aborted", sign ? "spawned" : "aborted");
        return;
    }
    hero->mTeam = 1;
    ally->mTeam = 1;
    enemy->mTeam = 2;
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    // Each delegate gives its plaque the kind (visual state) the local hero
    // sees; only the own plaque changes its style.
    npc->mTeam = 0;
    sign->mTeam = 0;
    for (G::CActor* actor : {hero, ally, enemy, npc, sign})
        if (auto* delegate = G::findChild<G::CFenActorRepDelegate>(actor))
            delegate->applyPlaqueKind();
    auto* counter = S::ArchetypeParts::add<S::CBuffCounterPlaque>(enemy);
    if (counter) {
        counter->setUpStacks(Kiv::Base::hashFnv1a("KitPlaques_Counted"));
        Kiv::Client::setBuffCounterCount(counter->mControl, 3);
    }
    // An NPC's and a name-only actor's looks come from their definitions'
    // plaque style; the fixture definitions name none, so the two styles are
    // given to their plaques here, where the definitions would give them.
    G::CPlaque* npcPlaque = G::CPlaque::of(npc);
    G::CPlaque* signPlaque = G::CPlaque::of(sign);
    if (npcPlaque)
        npcPlaque->setStyleName("plaque_solvane_npc");
    if (signPlaque)
        signPlaque->setStyleName("plaque_solvane_name_only");
    const auto* capture = G::findChild<S::CCapturePoint>(point);
    auto* rep = capture ? G::findChild<G::CCapturePointRep>(capture) : nullptr;

    struct Placed {
        const char* mpWho;
        G::PlaqueWidget* mpWidget;
    };
    G::CPlaque* heroPlaque = G::CPlaque::of(hero);
    G::CPlaque* allyPlaque = G::CPlaque::of(ally);
    G::CPlaque* enemyPlaque = G::CPlaque::of(enemy);
    const Placed placed[] = {
        {"world ally (CPlaque)", allyPlaque ? &allyPlaque->mWidget : nullptr},
        {"world enemy (CPlaque)", enemyPlaque ? &enemyPlaque->mWidget : nullptr},
        {"world local hero (CPlaque)", heroPlaque ? &heroPlaque->mWidget : nullptr},
        {"world capture point (rep)", rep ? &rep->mPlaque : nullptr},
        {"world NPC (CPlaque)", npcPlaque ? &npcPlaque->mWidget : nullptr},
        {"world name-only actor (CPlaque)", signPlaque ? &signPlaque->mWidget : nullptr},
    };
    float x = 110.0f;
    for (const Placed& one : placed) {
        if (!one.mpWidget)
            continue;
        G::PlaqueWidget& plaque = *one.mpWidget;
        plaque.removeFromParent(false);
        plaque.setPosition({x, 420.0f});
        x += 200.0f;
        plaque.setVisible(true);
        harness.add(plaque);
        // The capture point's rep sets its bar up for the capture time
        // (here 100), its first layer alone; the characters' rows are health
        // and ammunition.
        if (rep && &plaque == &rep->mPlaque) {
            G::CCapturePointRep::setUpBar(plaque, 100.0f);
            plaque.setSlotValue(0, 0, 70.0f, false);
            continue;
        }
        for (uint32_t row = 0; row < G::kPlaqueRows; ++row) {
            plaque.setSlotMaximum(row, 0, 100.0f);
            plaque.setSlotValue(row, 0, 70.0f, false);
        }
    }
    harness.step(1, 30.0f);
    for (const Placed& one : placed)
        if (one.mpWidget)
            one.mpWidget->layoutRows();
    harness.step(1, 30.0f);

    for (const Placed& one : placed) {
        if (!one.mpWidget) {
            trace.line("%s: none", one.mpWho);
            continue;
        }
        tracePlaque(trace, one.mpWho, plaqueStyleName(one.mpWidget->mStyleId), *one.mpWidget);
        trace.line("  visual state %u", unsigned(one.mpWidget->getState()));
    }
    trace.line("world enemy's buff counter: %s", counter ? "present" : "none");
    if (counter) {
        bool attached = false;
        for (uint32_t slot = 0; enemyPlaque && slot < G::CPlaque::kAttachmentSlots; ++slot)
            attached = attached || enemyPlaque->attachment(slot) == &counter->mControl;
        trace.line("  %s the enemy's plaque", attached ? "on" : "NOT on");
        traceCounter(trace, counter->mControl);
    }
    for (const Placed& one : placed)
        if (one.mpWidget)
            one.mpWidget->removeFromParent(false);
    G::ActorHelpers::clearLocalPlayers();
}

} // namespace

void runKitPlaques(ScenarioTrace& trace)
{
    GameThemeFonts fonts;
    if (!fonts.ok()) {
        trace.line("no fonts");
        return;
    }
    UiHarness harness(1024, 512);
    std::string error;
    if (!addHudTextures(*harness.textures(), error)) {
        trace.line("no HUD atlas: %s", error.c_str());
        return;
    }
    if (S::registerTheme() == 0) {
        trace.line("no theme");
        return;
    }
    const Shown shown[] = {
        {"ally hero", S::kDefaultCharacterPlaqueStyle, "Ally"},
        {"NPC", "plaque_solvane_npc", "Trader"},
        {"local hero", Kiv::Gameplay::CFenActorRepDelegate::kSelfStyle, "Me"},
        {"capture point", Kiv::Gameplay::CCapturePointRep::kPlaqueStyle, nullptr},
        {"name-only actor", "plaque_solvane_name_only", "Sign"},
    };
    std::vector<std::unique_ptr<G::PlaqueWidget>> plaques;
    std::vector<std::unique_ptr<G::BuffCounterControl>> counters;
    float x = 110.0f;
    for (const Shown& entry : shown) {
        auto plaque = std::make_unique<G::PlaqueWidget>(entry.mpWho);
        plaque->setPosition({x, 200.0f});
        x += 200.0f;
        harness.add(*plaque);
        plaque->setStyleName(entry.mpStyle);
        if (entry.mpName)
            plaque->setNameTextAndRefresh(Kiv::Base::WString(entry.mpName), false);
        for (uint32_t row = 0; row < G::kPlaqueRows; ++row) {
            plaque->setSlotMaximum(row, 0, 100.0f);
            plaque->setSlotValue(row, 0, 70.0f, false);
        }
        // A capture point's rep sets its bar up for the capture time, here
        // 100, its first layer alone.
        if (entry.mpStyle == Kiv::Gameplay::CCapturePointRep::kPlaqueStyle) {
            Kiv::Gameplay::CCapturePointRep::setUpBar(*plaque, 100.0f);
            plaque->setSlotValue(0, 0, 70.0f, false);
        }
        // The default counter and a bounty counter, as the owner hangs them.
        const struct {
            uint32_t mId;
            int32_t mCount;
        } hung[] = {{Kiv::Base::hashFnv1a(S::kBuffCounterDefaultStyle), 3}, {0x4693e186u, 4}};
        for (const auto& one : hung) {
            auto counter = std::make_unique<G::BuffCounterControl>();
            plaque->mAttachments.addChild(counter.get(), true);
            counter->setStyleId(one.mId);
            Kiv::Client::setBuffCounterCount(*counter, one.mCount);
            counters.push_back(std::move(counter));
        }
        plaques.push_back(std::move(plaque));
    }
    harness.step(1, 30.0f);
    for (auto& plaque : plaques)
        plaque->layoutRows();
    harness.step(1, 30.0f);

    size_t counterIndex = 0;
    for (size_t i = 0; i < plaques.size(); ++i) {
        tracePlaque(trace, shown[i].mpWho, shown[i].mpStyle, *plaques[i]);
        for (int c = 0; c < 2; ++c, ++counterIndex) {
            traceCounter(trace, *counters[counterIndex]);
        }
    }

    traceWorldPlaques(trace, harness);

    for (auto& counter : counters)
        counter->removeFromParent(false);
    for (auto& plaque : plaques)
        plaque->removeFromParent(false);
    counters.clear();
    plaques.clear();
    S::AbilityButtonStyle::styles().clear();
    clearKitStyleClasses();
    clearThemeStyles();
    U::destroyThemeRegistry();
}

} // namespace Kiv::Testing
