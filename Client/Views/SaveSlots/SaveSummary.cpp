/*
 * Turns one saved document into property writes on a view and calls on its child widgets. populate
 * drives the work: plain values go through put under the caller's prefix, while the health bar,
 * artifact and power-up widgets are looked up by name hash in the view's own controller, without
 * the prefix. Power-ups are first gathered into a map by slot and then handed to the widgets, and
 * the statistics come last, ending with a total from setStatTotal. No state is kept between calls,
 * so a value that is skipped leaves the view as it was.
 */
#include "Client/Views/SaveSlots/SaveSummary.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "Common/Models/HeroList.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Time/DateTime.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/Services.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace Kiv::Solvane::SaveSummary {

namespace {

// A saved power's entry from its reward (the record its symbol names; a
// record of another type, or none, gives nothing): the localised title and
// description, the icon, the power's name and its saved level, in the slot
// its granted tags name (kNoSlot when none does). A slot keeps its first
// entry.
void addPowerDescription(const RewardDefinitionView& reward, int32_t level,
                         std::map<uint32_t, RunDetailsPowerEntry>& slots)
{
    if (!reward.isValid())
        return;
    uint32_t slot = RunDetailsPowerEntry::kNoSlot;
    // Each call receives the slot found so far, so the result for the last granted tag decides.
    for (uint32_t i = 0; i < reward.tagCount(RewardDefinitionView::kGrantedTags); ++i)
        slot = RunSummary::slotOfPowerTag(reward.tagAt(RewardDefinitionView::kGrantedTags, i), slot);
    // kNoSlot is a key like the others, so of several powers without a slot one entry is kept.
    if (slots.count(slot))
        return;
    auto text = [](const char* key) {
        // A null or empty key becomes hash 0 and is never passed to the hash function.
        return Kiv::Base::getLocalizedText(key && key[0] ? Kiv::Base::hashFnv1a(key) : 0u);
    };
    RunDetailsPowerEntry entry;
    entry.mName = text(reward.titleId());
    entry.mDescription = text(reward.descriptionId());
    entry.mAtlas = Kiv::Base::String(reward.iconAtlas() ? reward.iconAtlas() : "");
    entry.mIcon = Kiv::Base::String(reward.iconFrame() ? reward.iconFrame() : "");
    entry.mSymbol = Kiv::Base::String(reward.name() ? reward.name() : "");
    entry.mSlot = slot;
    entry.mReward = reward;
    // Raised to 1 before the cast: a saved level of -3 gives 1, where a bare cast would give
    // 4294967293.
    entry.mLevel = uint32_t(std::max(level, 1));
    slots.emplace(slot, entry);
}

constexpr uint32_t kHealthBar = Kiv::Base::hashFnv1a("HealthBar");
constexpr uint32_t kStatClears = 11;

// The value travels as an address plus the type deduced for T, so callers build the exact String,
// WString, bool or int32_t that the property is to receive. Without a document nothing is written.
template <class T>
void put(Kiv::UI::ViewController& view, const Kiv::Base::String& prefix, const std::string& name, const T& value)
{
    if (view.document())
        view.setValue(propertyName(prefix, name).c_str(), &value, Kiv::RTTI::typeOf<T>());
}

// The cast of a null root is null too, so a view with no root, or one of another kind, gives null.
Kiv::Composite::Node* member(Kiv::UI::ViewController& view, uint32_t nameHash)
{
    Kiv::Composite::Node* root = view.getView();
    auto* controller = dynamic_cast<Kiv::UI::ControllerView*>(root);
    return controller ? controller->existingMember(nameHash) : nullptr;
}

// Null when the element is missing, is no ControllerView, or has a controller of another type;
// callers test for it.
RunDetailsWidget* widgetNamed(Kiv::UI::ViewController& view, const std::string& name)
{
    auto* element = dynamic_cast<Kiv::UI::ControllerView*>(member(view, Kiv::Base::hashFnv1a(name.c_str())));
    return element ? dynamic_cast<RunDetailsWidget*>(element->controller()) : nullptr;
}

// The handle shown: a save without a player id is the signed-in player's,
// the signed-in player's own save shows the handle as it is now; kiosk
// devices show their own text.
Kiv::Base::WString handleOf(const ProgressionDocument& document)
{
    const std::string signedInId = Kiv::Services::serviceGameConnectPlayerId().c_str();
    const Kiv::Base::WString signedInHandle = Kiv::Services::serviceGameConnectDisplayName();
    Kiv::Base::WString handle = document.mHandle;
    if (document.mPlayerId.empty())
        handle = signedInHandle;
    else if (document.mPlayerId == signedInId && !(document.mHandle == signedInHandle))
        handle = signedInHandle;
    // Checked last, so the kiosk text replaces whichever handle was chosen above, including one
    // kept from another player's save.
    if (ClientSettings::isKioskMode())
        handle = ClientSettings::kioskText();
    return handle;
}

} // namespace

std::string propertyName(const Kiv::Base::String& prefix, const std::string& name)
{
    // Prefix "SaveSlot_2" with name "Health" gives "SaveSlot_2/Health"; an empty prefix gives
    // "Health" with no leading slash.
    return prefix.empty() ? name : std::string(prefix.c_str()) + "/" + name;
}

// Rounding up keeps a living player's 0.2 health from showing as 0.
int32_t healthValue(float health) { return clampedInt(std::ceil(health)); }

void populate(Kiv::UI::ViewController* view, const ProgressionDocument* document, const Kiv::Base::String& prefix)
{
    if (!view || !document)
        return;
    const GameStateRecord& state = document->mState;
    char time[256];
    // On a result of 0 the buffer is emptied, so the property gets empty text and not
    // uninitialised characters.
    if (Kiv::Base::formatLocalTime(time, sizeof time, "%x %X", double(document->mTimestamp)) == 0)
        time[0] = '\0';
    put(*view, prefix, "Timestamp", Kiv::Base::WString(time));
    put(*view, prefix, "Device", Kiv::Base::String(document->mDevice.c_str()));
    // Index 0 already counts as a run; a negative index means none.
    put(*view, prefix, "IsInRun", state.mLevel.mCurrentRoomSequenceIndex >= 0);
    put(*view, prefix, "Handle", handleOf(*document));
    const std::string& level = state.mLevel.mLevelName;
    put(*view, prefix, "LevelName",
        level.empty() ? Kiv::Base::WString() : Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(level.c_str())));

    const int32_t health = healthValue(state.mRun.mPlayerHealth);
    // The maximum is never below the health: 45.2 of 60 shows as 46/60, but 80 of 60 as 80/80.
    const int32_t maximum = std::max(health, healthValue(state.mRun.mPlayerMaxHealth));
    if (auto* bar = dynamic_cast<Kiv::UI::PlaqueBar*>(member(*view, kHealthBar))) {
        bar->setMaximum(0, float(maximum));
        bar->setValue(0, float(health), false);
    }
    const uint32_t heroSymbol = state.mRun.mHero;
    // For an unknown hero the portrait, health text and index properties are not written, though
    // the bar above is already set.
    if (const void* hero = HeroList::findBySymbol(&heroSymbol)) {
        const char* atlas = HeroList::portraitAtlasOf(hero);
        const char* image = HeroList::portraitImageOf(hero);
        char portrait[512];
        std::snprintf(portrait, sizeof portrait, "%s:%s", atlas ? atlas : "", image ? image : "");
        put(*view, prefix, "PortraitImage", Kiv::Base::String(portrait));
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", int(health), int(maximum));
        put(*view, prefix, "Health", Kiv::Base::WString(text));
        put(*view, prefix, "VonnelIndex", HeroList::heroIndexOf(hero));
    }

    // The equipped artifact.
    ArtifactSummary artifact;
    RunDetailsWidget* artifactWidget = widgetNamed(*view, "ArtifactWidget");
    if (state.mLifetime.mArtifact.mArtifactSymbol != 0 && artifactWidget &&
        findArtifactSummary(state.mLifetime.mArtifact.mArtifactSymbol, artifact)) {
        RunDetailsModifierEntry entry;
        entry.mName = artifact.mTitle;
        entry.mIcon = artifact.mIconName.c_str();
        entry.mDescription = artifact.mDescription;
        entry.mSymbol = artifact.mId.c_str();
        // An entry whose four texts are all empty is not passed on, and the widget stays as it
        // was.
        if (entry.mName.length() != 0 || !entry.mIcon.empty() || entry.mDescription.length() != 0 ||
            !entry.mSymbol.empty())
            artifactWidget->setModifier(entry);
    }

    // The power-ups: the first of each slot, on the widget of its slot.
    RunDetailsWidget* powerUps[kPowerUpWidgetCount] = {};
    // Emptied before filling, so a slot without a power does not keep the one from an earlier
    // document.
    for (uint32_t i = 0; i < kPowerUpWidgetCount; ++i)
        if ((powerUps[i] = widgetNamed(*view, "PowerUpWidget_" + std::to_string(i))))
            powerUps[i]->setEmpty();
    std::map<uint32_t, RunDetailsPowerEntry> slots;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // Without pools the loop does not start, and the widgets stay empty.
    for (uint32_t i = 0; pools && i < state.mRun.mEnhancements.count(); ++i) {
        const EnhancementRecord& record = state.mRun.mEnhancements[i];
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* definition =
            pools->find(int32_t(DefaultPoolInitializer::defaultPoolIndex()), record.mEnhancementSymbol, &type);
        addPowerDescription(RewardDefinitionView::ofType(definition, type), record.mLevel, slots);
    }
    for (const auto& [slot, entry] : slots)
        if (slot < kPowerUpWidgetCount && powerUps[slot])
            powerUps[slot]->setPower(entry);

    // The order must match the scope numbers: index 0 is the run, 1 the lifetime.
    const AttributeSet* scopes[2] = {&state.mRun.mStats, &state.mLifetime.mStats};
    for (int32_t scope = 0; scope < 2; ++scope) {
        const std::string scopeName = statScopeName(scope);
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            put(*view, prefix, scopeName + "/" + attributeDisplayName(id), clampedInt(scopes[scope]->getValue(id, 0)));
    }
    setStatTotal(view, state, prefix, 1, int32_t(kStatClears));
}

void setStatTotal(Kiv::UI::ViewController* view, const GameStateRecord& state, const Kiv::Base::String& prefix,
                  int32_t scope, int32_t stat)
{
    const char* scopeName = statScopeName(scope);
    // A negative stat becomes a null name without being cast to an id, and a null name returns
    // before it can be joined into the path.
    const char* statName = stat >= 0 ? attributeDisplayName(uint32_t(stat)) : nullptr;
    if (!view || !scopeName || !statName)
        return;
    const AttributeSet& stats = scope == 0 ? state.mRun.mStats : state.mLifetime.mStats;
    put(*view, prefix, std::string(scopeName) + "/Total/" + statName, clampedInt(stats.sumContexts(uint32_t(stat), 0)));
}

} // namespace Kiv::Solvane::SaveSummary
