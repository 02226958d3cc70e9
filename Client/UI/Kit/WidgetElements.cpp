#include "Client/UI/Kit/WidgetElements.h"

#include "KivUIML/Elements/ElementRecord.h"

namespace Kiv::Solvane {

namespace {

Kiv::UI::ElementRecord<PortraitCoinsElement, Kiv::UI::LayoutNodeElement> sPortraitCoinsElementType("Kiv::Solvane::PortraitCoinsElement");
Kiv::UI::ElementRecord<ArtifactsElement, Kiv::UI::LayoutNodeElement> sArtifactsElementType("Kiv::Solvane::ArtifactsElement");
Kiv::UI::ElementRecord<BasicPageElement, Kiv::UI::ContentPageElement> sBasicPageElementType("Kiv::Solvane::BasicPageElement");
Kiv::UI::ElementRecord<BadgeElement, Kiv::UI::LayoutItemElement> sBadgeElementType("Kiv::Solvane::BadgeElement");
Kiv::UI::ElementRecord<BadgeTopicElement, Kiv::UI::BaseElement> sBadgeTopicElementType("Kiv::Solvane::BadgeTopicElement");
Kiv::UI::ElementRecord<EndRunVictoryElement, Kiv::UI::LayoutNodeElement> sEndRunVictoryElementType("Kiv::Solvane::EndRunVictoryElement");
Kiv::UI::ElementRecord<PlatformFamilyIconElement, Kiv::UI::ImageElement> sPlatformFamilyIconElementType("Kiv::Solvane::PlatformFamilyIconElement");
Kiv::UI::ElementRecord<RunDetailsElement, Kiv::UI::ExternalElement> sRunDetailsElementType("Kiv::Solvane::RunDetailsElement");
Kiv::UI::ElementRecord<StoreItemV2Element, Kiv::UI::LayoutNodeElement> sStoreItemV2ElementType("Kiv::Solvane::StoreItemV2Element");
Kiv::UI::ElementRecord<HUDPortraitMarkupElement, Kiv::UI::LayoutNodeElement> sHUDPortraitElementType("Kiv::Solvane::HUDPortraitElement");
Kiv::UI::ElementRecord<MultiplayerMatchElement, Kiv::UI::LayoutNodeElement> sMultiplayerMatchElementType("Kiv::Solvane::MultiplayerMatchElement");
Kiv::UI::ElementRecord<UpgradeStationElement, Kiv::UI::LayoutNodeElement> sUpgradeStationElementType("Kiv::Solvane::UpgradeStationElement");
Kiv::UI::ElementRecord<RewardsDetailWidgetElement, Kiv::UI::LayoutNodeElement> sRewardsDetailWidgetElementType("Kiv::Solvane::RewardsDetailWidgetElement");
Kiv::UI::ElementRecord<TooltipWidgetElement, Kiv::UI::LayoutNodeElement> sTooltipWidgetElementType("Kiv::Solvane::TooltipWidgetElement");
Kiv::UI::ElementRecord<GameCenterWidgetElement, Kiv::UI::LayoutNodeElement> sGameCenterWidgetElementType("Kiv::Solvane::GameCenterWidgetElement");
Kiv::UI::ElementRecord<StatsItemElement, Kiv::UI::LayoutNodeElement> sStatsItemElementType("Kiv::Solvane::StatsItemElement");
Kiv::UI::ElementRecord<StatsItemUndiscoveredElement, Kiv::UI::LayoutNodeElement> sStatsItemUndiscoveredElementType("Kiv::Solvane::StatsItemUndiscoveredElement");
Kiv::UI::ElementRecord<StatsItemSubElement, Kiv::UI::LayoutNodeElement> sStatsItemSubElementType("Kiv::Solvane::StatsItemSubElement");
Kiv::UI::ElementRecord<StatsItemSubUndiscoveredElement, Kiv::UI::LayoutNodeElement> sStatsItemSubUndiscoveredElementType("Kiv::Solvane::StatsItemSubUndiscoveredElement");
Kiv::UI::ElementRecord<HoldButtonElement, Kiv::UI::ImageElement> sHoldButtonElementType("Kiv::Solvane::HoldButtonElement");
Kiv::UI::ElementRecord<ConsoleBarElement, Kiv::UI::LayoutNodeElement> sConsoleBarElementType("Kiv::Solvane::ConsoleBarElement");
Kiv::UI::ElementRecord<CurrentPlayerWidgetElement, Kiv::UI::LayoutNodeElement> sCurrentPlayerWidgetElementType("Kiv::Solvane::CurrentPlayerWidgetElement");

} // namespace

BadgeElement::BadgeElement() = default;

const Kiv::RTTI::ITypeInfo* PortraitCoinsElement::getTypeInfo() const { return &sPortraitCoinsElementType; }
const Kiv::RTTI::ITypeInfo* ArtifactsElement::getTypeInfo() const { return &sArtifactsElementType; }
const Kiv::RTTI::ITypeInfo* BasicPageElement::getTypeInfo() const { return &sBasicPageElementType; }
const Kiv::RTTI::ITypeInfo* BadgeElement::getTypeInfo() const { return &sBadgeElementType; }
const Kiv::RTTI::ITypeInfo* BadgeTopicElement::getTypeInfo() const { return &sBadgeTopicElementType; }
const Kiv::RTTI::ITypeInfo* EndRunVictoryElement::getTypeInfo() const { return &sEndRunVictoryElementType; }
const Kiv::RTTI::ITypeInfo* PlatformFamilyIconElement::getTypeInfo() const { return &sPlatformFamilyIconElementType; }
const Kiv::RTTI::ITypeInfo* RunDetailsElement::getTypeInfo() const { return &sRunDetailsElementType; }
const Kiv::RTTI::ITypeInfo* StoreItemV2Element::getTypeInfo() const { return &sStoreItemV2ElementType; }
const Kiv::RTTI::ITypeInfo* HUDPortraitMarkupElement::getTypeInfo() const { return &sHUDPortraitElementType; }
const Kiv::RTTI::ITypeInfo* MultiplayerMatchElement::getTypeInfo() const { return &sMultiplayerMatchElementType; }
const Kiv::RTTI::ITypeInfo* UpgradeStationElement::getTypeInfo() const { return &sUpgradeStationElementType; }
const Kiv::RTTI::ITypeInfo* RewardsDetailWidgetElement::getTypeInfo() const { return &sRewardsDetailWidgetElementType; }
const Kiv::RTTI::ITypeInfo* TooltipWidgetElement::getTypeInfo() const { return &sTooltipWidgetElementType; }
const Kiv::RTTI::ITypeInfo* GameCenterWidgetElement::getTypeInfo() const { return &sGameCenterWidgetElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemElement::getTypeInfo() const { return &sStatsItemElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemUndiscoveredElement::getTypeInfo() const { return &sStatsItemUndiscoveredElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemSubElement::getTypeInfo() const { return &sStatsItemSubElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemSubUndiscoveredElement::getTypeInfo() const { return &sStatsItemSubUndiscoveredElementType; }
const Kiv::RTTI::ITypeInfo* HoldButtonElement::getTypeInfo() const { return &sHoldButtonElementType; }
const Kiv::RTTI::ITypeInfo* ConsoleBarElement::getTypeInfo() const { return &sConsoleBarElementType; }
const Kiv::RTTI::ITypeInfo* CurrentPlayerWidgetElement::getTypeInfo() const { return &sCurrentPlayerWidgetElementType; }

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::PortraitCoinsElement>() { return &Kiv::Solvane::sPortraitCoinsElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ArtifactsElement>() { return &Kiv::Solvane::sArtifactsElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::BasicPageElement>() { return &Kiv::Solvane::sBasicPageElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeElement>() { return &Kiv::Solvane::sBadgeElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeTopicElement>() { return &Kiv::Solvane::sBadgeTopicElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::EndRunVictoryElement>() { return &Kiv::Solvane::sEndRunVictoryElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::PlatformFamilyIconElement>() { return &Kiv::Solvane::sPlatformFamilyIconElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::RunDetailsElement>() { return &Kiv::Solvane::sRunDetailsElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StoreItemV2Element>() { return &Kiv::Solvane::sStoreItemV2ElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::HUDPortraitMarkupElement>() { return &Kiv::Solvane::sHUDPortraitElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MultiplayerMatchElement>() { return &Kiv::Solvane::sMultiplayerMatchElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationElement>() { return &Kiv::Solvane::sUpgradeStationElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::RewardsDetailWidgetElement>() { return &Kiv::Solvane::sRewardsDetailWidgetElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TooltipWidgetElement>() { return &Kiv::Solvane::sTooltipWidgetElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::GameCenterWidgetElement>() { return &Kiv::Solvane::sGameCenterWidgetElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemElement>() { return &Kiv::Solvane::sStatsItemElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemUndiscoveredElement>() { return &Kiv::Solvane::sStatsItemUndiscoveredElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubElement>() { return &Kiv::Solvane::sStatsItemSubElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubUndiscoveredElement>() { return &Kiv::Solvane::sStatsItemSubUndiscoveredElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::HoldButtonElement>() { return &Kiv::Solvane::sHoldButtonElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ConsoleBarElement>() { return &Kiv::Solvane::sConsoleBarElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::CurrentPlayerWidgetElement>() { return &Kiv::Solvane::sCurrentPlayerWidgetElementType; }
} // namespace Kiv::RTTI
