/*
 * Builds the tables of the game's element tags and value converters and enters them in the markup
 * type registry. Each table is a function-local static, made on the first call and returned as a
 * plain pointer, so callers pair it with its count constant. registerGameMarkupTypes walks the
 * tags first and the converters second, then calls the registration functions of the single
 * widgets, which add what a bare tag lacks, such as the creator that turns an element into a
 * layout node.
 */
#include "Client/UI/GameMarkupTypes.h"

#include "Client/UI/HudWidgetMarkup.h"
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/Navigation/NavigationPush.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"
#include "Client/Views/HUD/MeshViewMarkup.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Client/UI/Kit/UIMLSupport/GamertagElement.h"
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/UI/Kit/PlaqueBarMarkup.h"
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/PlatformFamilyIconElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/UI/MarkupConverters.h"
#include "Client/Views/KeyMap/KeyMapElement.h"
#include "KivBase/Hash/Fnv1a.h"

#include <algorithm>
#include <vector>

namespace Kiv::Solvane {

namespace {

// Builds one row from an element class and its tag name. The hash is computed from the same string
// that is stored, so the two cannot drift apart. Only the pointer to the name is kept, so the name
// must be a literal or live as long as the table. Without hooks, attach and detach stay null.
template <class T>
GameMarkupTag tag(const char* name, Kiv::UI::AttachHook attach = nullptr, Kiv::UI::DetachHook detach = nullptr)
{
    return {name, Kiv::Base::hashFnv1a(name), Kiv::RTTI::typeOf<T>(), &Kiv::UI::createElement<T>, attach, detach};
}

} // namespace

// The array's size comes from kGameMarkupTagCount, so a new tag needs the constant raised with it.
// One row too many does not compile, but a constant set too high leaves zeroed rows at the end,
// which the registration loop would still pass on with hash 0 and null pointers.
const GameMarkupTag* gameMarkupTags()
{
    // Made on first use: the type records are complete only after static
    // initialisation.
    static const GameMarkupTag sTags[kGameMarkupTagCount] = {
        tag<MeshViewElement>("MeshView"),
        tag<LightElement>("Light"),
        tag<DirLightElement>("DirLight"),
        tag<OmniLightElement>("OmniLight"),
        tag<MeshElement>("Mesh"),
        tag<ParticleEffectElement>("ParticleEffect"),
        tag<PortraitCoinsElement>("PortraitCoins"),
        tag<MeshAnimationElement>("Anim"),
        tag<TransformElement>("Transform"),
        tag<TranslateElement>("Translate"),
        tag<AxisRotationElement>("RotateAxis"),
        tag<ScaleElement>("Scale"),
        tag<ArtifactsElement>("ArtifactsWidget"),
        tag<BasicPageElement>("BasicPage"),
        tag<BadgeElement>("Badge"),
        tag<BadgeTopicElement>("BadgeTopic"),
        tag<EndRunVictoryElement>("EndRunVictoryWidget"),
        tag<GamertagElement>("Gamertag"),
        tag<PlatformFamilyIconElement>("PlatformFamilyIcon"),
        tag<RunDetailsElement>("RunDetailsWidget"),
        tag<StoreItemV2Element>("StoreItemWidgetV2"),
        tag<HUDPortraitMarkupElement>("HUDPortrait"),
        tag<MultiplayerMatchElement>("MultiplayerMatchWidget"),
        tag<UpgradeStationElement>("UpgradeStationWidget"),
        tag<RewardsDetailWidgetElement>("RewardsDetailWidget"),
        tag<TooltipWidgetElement>("TooltipWidget"),
        tag<GameCenterWidgetElement>("GameCenterWidget"),
        tag<StatsItemElement>("StatsItem"),
        tag<StatsItemUndiscoveredElement>("StatsItemUndiscovered"),
        tag<StatsItemSubElement>("StatsItemSub"),
        tag<StatsItemSubUndiscoveredElement>("StatsItemSubUndiscovered"),
        tag<HoldButtonElement>("HoldButton"),
        tag<ConsoleBarElement>("ConsoleBar"),
        tag<CurrentPlayerWidgetElement>("CurrentPlayer"),
        tag<KeyMapElement>("KeyMap", &KeyMapElement::attachEntry, &KeyMapElement::detachEntry),
    };
    return sTags;
}

// Each name is written twice, once to show and once to hash, and both must be changed together
// because the registry knows a converter by its hash alone. The size follows the same rule as the
// tag table.
const GameMarkupConverter* gameMarkupConverters()
{
    static const GameMarkupConverter sConverters[kGameMarkupConverterCount] = {
        {"MSTimeConverter", Kiv::Base::hashFnv1a("MSTimeConverter"), &msTimeConverter},
        {"SecTimeConverter", Kiv::Base::hashFnv1a("SecTimeConverter"), &secTimeConverter},
        {"Colorize", Kiv::Base::hashFnv1a("Colorize"), &colorize},
    };
    return sConverters;
}

void registerGameMarkupTypes()
{
    const GameMarkupTag* tags = gameMarkupTags();
    for (uint32_t i = 0; i < kGameMarkupTagCount; ++i)
        Kiv::UI::registerElementType(tags[i].mHash, tags[i].mpType, tags[i].mpFactory, tags[i].mpAttach,
                                     tags[i].mpDetach);
    const GameMarkupConverter* converters = gameMarkupConverters();
    for (uint32_t i = 0; i < kGameMarkupConverterCount; ++i) {
        // One key can hold several converters, so the lookup returns a list and the test compares
        // function pointers. On a second call colorize is found under "Colorize" and skipped,
        // while a different function under that name would not keep it out.
        const std::vector<Kiv::UI::Converter> present =
            Kiv::UI::UIMLTypeRegistry::get().findConverters(converters[i].mHash);
        if (std::find(present.begin(), present.end(), converters[i].mpConverter) == present.end())
            Kiv::UI::registerKeyedConverter(converters[i].mHash, converters[i].mpConverter);
    }
    // These calls come after the tag loop because they build on the element types registered
    // there. registerHudWidgetMarkup, for one, ties its creators to the type records of
    // PortraitCoinsElement and other tag classes.
    registerPlaqueBarMarkup();
    registerHudWidgetMarkup();
    registerMeshViewMarkup();
    registerStoreItemWidgetMarkup();
    ArtifactsWidget::registerMarkup();
    UpgradeStationWidget::registerMarkup();
    EndRunVictoryWidget::registerMarkup();
    RunDetailsWidget::registerMarkup();
    BasicPage::registerMarkup();
    // Only the id of the screen type is handed over, so this call site is where the widget gets
    // tied to SettingsMC.
    GameCenterWidget::setSettingsPopupKind(screenTypeId<SettingsMC>());
}

} // namespace Kiv::Solvane
