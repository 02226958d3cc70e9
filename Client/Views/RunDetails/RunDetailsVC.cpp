#include "Client/Views/RunDetails/RunDetailsVC.h"

#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

void panelValue(RunDetailsPanelView* panel, const char* name, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    if (panel && panel->document())
        panel->setValue(name, value, type);
}

} // namespace

RunDetailsVC::RunDetailsVC() : RunDetailsVC(kLayoutPath) {}

RunDetailsVC::RunDetailsVC(const char* layoutPath)
{
    setLayout(layoutPath);
    buildChildren();
}

RunDetailsVC::~RunDetailsVC()
{
    mpDescriptionsView.reset();
    mpStatsView.reset();
}

void RunDetailsVC::buildChildren()
{
    mpDescriptionsView.reset();
    mpStatsView.reset();
    mpDescriptionsView = std::make_unique<RunDetailsPanelView>(kDescriptionsLayoutPath);
    mpStatsView = std::make_unique<RunDetailsPanelView>(kStatsLayoutPath);
    mbStatsShown = false;
    const uint32_t descriptionsBox = Kiv::Base::hashFnv1a("DescriptionsBox");
    const uint32_t statsBox = Kiv::Base::hashFnv1a("StatsLayoutBox");
    auto attach = [this](uint32_t boxName, RunDetailsPanelView& panel) {
        Kiv::Composite::LayoutNode* view = panel.getView();
        if (!view)
            return;
        view->setFlag(Kiv::Composite::kNodeOwnedByParent, false);
        if (auto* box = document() ? dynamic_cast<Kiv::Composite::LayoutBox*>(findNamedEntry(&boxName)) : nullptr)
            box->addNode(view);
    };
    attach(descriptionsBox, *mpDescriptionsView);
    attach(statsBox, *mpStatsView);
    findWidgets();
}

void RunDetailsVC::showCurrencies(const std::array<int32_t, 20>& counts)
{
    for (const RunDetailsView::CurrencyValue& value : RunDetailsView::kCurrencyValues)
        panelValue(mpStatsView.get(), value.name, &counts[value.currency], Kiv::RTTI::typeOf<int32_t>());
}

void RunDetailsVC::showTimeInGame(const std::string& text)
{
    const Kiv::Base::String shown(text.c_str());
    panelValue(mpStatsView.get(), "TimeInGameValue", &shown, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

RunDetailsWidget* RunDetailsVC::widgetNamed(const char* name) const
{
    auto* root = dynamic_cast<Kiv::UI::ControllerView*>(getView());
    if (!root)
        return nullptr;
    auto* element = dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(Kiv::Base::hashFnv1a(name)));
    return element ? dynamic_cast<RunDetailsWidget*>(element->controller()) : nullptr;
}

void RunDetailsVC::findWidgets()
{
    char name[32];
    for (uint32_t i = 0; i < kModifierWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "ModifierWidget_%u", i);
        mModifierWidgets[i] = widgetNamed(name);
    }
    for (uint32_t i = 0; i < kPowerWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "PowerWidget_%u", i);
        mPowerWidgets[i] = widgetNamed(name);
    }
    for (uint32_t i = 0; i < kPowerSlotWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "PowerSlotWidget_%u", i);
        mPowerSlotWidgets[i] = widgetNamed(name);
    }
    mpArtifactWidget = widgetNamed("ArtifactWidget");
}

template <class T>
void RunDetailsVC::put(const char* name, const T& value)
{
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void RunDetailsVC::showAlias(uint32_t hero)
{
    if (const char* key = RunDetailsView::heroNameKey(hero))
        put("Alias", Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)));
}

void RunDetailsVC::showHealth(uint32_t maxHealth, uint32_t health, bool localPlayer)
{
    if (!RunDetailsView::healthBarVisible(localPlayer, mbHideHealthBar)) {
        put("HealthBarVisible", false);
        return;
    }
    auto* root = dynamic_cast<Kiv::UI::ControllerView*>(getView());
    C::Node* member = root ? root->existingMember(Kiv::Base::hashFnv1a("HealthBar")) : nullptr;
    auto* plaque = dynamic_cast<Kiv::UI::PlaqueBar*>(member);
    auto* progress = plaque ? nullptr : dynamic_cast<Kiv::UI::ProgressBar*>(triggerNamed(getView(), "HealthBar"));
    if (!plaque && !progress)
        return;
    put("HealthBarVisible", true);
    if (plaque) {
        plaque->setMaximum(0, float(maxHealth));
        plaque->setValue(0, float(health), false);
    } else {
        // The bar's share: the health over the maximum, full at or above it.
        progress->setProgress(false, maxHealth ? float(std::min(health, maxHealth)) / float(maxHealth) : 0.0f);
    }
    put("Health", Kiv::Base::String(RunDetailsView::healthText(health, maxHealth).c_str()));
}

void RunDetailsVC::resetWidgets()
{
    for (RunDetailsWidget* widget : mModifierWidgets)
        if (widget)
            widget->setEmpty();
    for (RunDetailsWidget* widget : mPowerWidgets)
        if (widget)
            widget->setEmpty();
    for (RunDetailsWidget* widget : mPowerSlotWidgets)
        if (widget)
            widget->setEmpty();
}

void RunDetailsVC::showModifiersPage(const std::vector<RunDetailsModifierEntry>& page)
{
    for (uint32_t i = 0; i < kModifierWidgetCount; ++i)
        if (RunDetailsWidget* widget = mModifierWidgets[i]) {
            if (i < page.size())
                widget->setModifier(page[i]);
            else
                widget->setEmpty();
        }
}

void RunDetailsVC::showPowersPage(const std::vector<RunDetailsPowerEntry>& page)
{
    for (uint32_t i = 0; i < kPowerWidgetCount; ++i)
        if (RunDetailsWidget* widget = mPowerWidgets[i]) {
            if (i < page.size())
                widget->setPower(page[i]);
            else
                widget->setEmpty();
        }
}

void RunDetailsVC::showPowerSlots(const std::map<uint32_t, RunDetailsPowerEntry>& slots)
{
    for (RunDetailsWidget* widget : mPowerSlotWidgets)
        if (widget)
            widget->setEmpty();
    for (uint32_t slot = 0; slot < kPowerSlotWidgetCount; ++slot) {
        const auto found = slots.find(slot);
        if (found != slots.end() && mPowerSlotWidgets[slot])
            mPowerSlotWidgets[slot]->setPower(found->second);
    }
}

void RunDetailsVC::showArtifact(const RunDetailsModifierEntry& artifact)
{
    if (!mpArtifactWidget)
        return;
    mpArtifactWidget->setEmpty();
    const bool nothing = artifact.mName.isEmpty() && artifact.mAtlas.empty() && artifact.mIcon.empty() &&
                         artifact.mDescription.isEmpty() && artifact.mSymbol.empty();
    if (!nothing)
        mpArtifactWidget->setModifier(artifact);
}

} // namespace Kiv::Solvane
