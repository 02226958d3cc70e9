#pragma once
// The character selection's view: six hero cards (card k shows hero k:
// 0 Yuskavarin, 1 Zevrakin, 2 Praxton, 3 Jexamunde, 4 Ulvey Dorsk,
// 5 Kettlejaw), the shown hero's name, description, two power-ups and
// tool, the select button area and the console bar. It plays the shown
// hero's selection sound, keeps the two hero gates that hold heroes back
// until the player has progress, and reports what the player does to its
// owner, the screen's model controller, which drives it. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the view reports to its owner.
class SelectCharacterListener {
public:
    // A card was chosen (clicked, touched or focused), one call per hero.
    virtual void onHero0Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onHero1Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onHero2Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onHero3Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onHero4Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onHero5Chosen(Kiv::Composite::Event& event) = 0;
    virtual void onExitClicked() = 0;
    virtual void onSelectClicked() = 0;
    // Never called by the view.
    virtual void releaseInput() = 0;
    virtual void onCallToAction(Kiv::Composite::Event& event) = 0;
    virtual void onHeroShown(int32_t index) = 0;
    virtual ~SelectCharacterListener() = default;
};

// A hero that can be selected only once its unlock criteria are met.
struct HeroGate {
    uint8_t mGate = 0;
    uint8_t mHeroIndex = 0;
    uint8_t mButtonContainerIndex = 0;
    bool mbCriteriaMet = false;
    Kiv::Base::WString mCriteriaText;
};

// One line of a hero's information: the property it goes to and its text.
struct HeroTextEntry {
    const char* mpProperty = nullptr;
    Kiv::Base::WString mText;
};

// The description of a design definition (a RewardTooltip record of the
// default pool found by its name hash): its description text with its
// display variables filled in; empty without such a definition.
Kiv::Base::WString describeDefinition(uint32_t definitionHash);

class SelectCharacterVC : public ScreenViewBase<SelectCharacterListener>, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/SelectCharacter/SelectCharacter.xaml";
    static constexpr const char* kSnapshotSound = "event:/UI/VONNEL_SELECT_SNAPSHOT_ON";
    static constexpr uint32_t kHeroCount = 6;
    static constexpr uint32_t kHeroTextCount = 8;
    // The handler names, in handler-table order.
    static constexpr const char* kHandlerNames[10] = {
        "OnCharacterOneClicked",         "OnCharacterTwoButtonClicked", "OnCharacterThreeButtonClicked",
        "OnCharacterFourButtonClicked",  "OnCharacterFiveButtonClicked", "OnCharacterSixButtonClicked",
        "OnSelect",                      "OnBackButtonClicked",         "OnCTA",
        "OnItemHoverChanged"};
    static constexpr const char* kCardNames[kHeroCount] = {"CharacterOne",  "CharacterTwo", "CharacterThree",
                                                           "CharacterFour", "CharacterFive", "CharacterSix"};
    static constexpr uint32_t kSelectText = 0xA0982914u; // "UI_SELECT"

    SelectCharacterVC();
    ~SelectCharacterVC() override;

    // Shows a hero as a click on its card would, without its sound; an
    // index outside 1..5 shows hero 0.
    void selectHero(int32_t index);
    void setBusy(bool busy);
    // A hero taken by another player: its card disabled and marked.
    void setHeroUsed(int32_t index, bool used);
    void setCoop(int32_t playerCount);
    // The prompts for the input devices in use now.
    void refreshBindings();

    // The gates: criteria of a gate (1 or 2) set by the owner, then the
    // gated heroes' cards made interactive.
    void setHeroGate(uint8_t gate, bool criteriaMet);
    void applyHeroGates();
    // Inserts the gate under its number or overwrites the one there.
    void storeHeroGate(uint8_t gate, const HeroGate& entry);

    // The card handlers' common step and the shown hero's presentation.
    void onCharacterClicked(int32_t index, Kiv::Composite::Event& event, bool silent);
    void presentHero(int32_t index, bool silent);
    void onItemHoverChanged(Kiv::Composite::Event& event);
    void onCallToAction(Kiv::Composite::Event& event);

    // Writes bool[k == index] into prefix + k for the six heroes.
    void setIndexedFlags(const char* prefix, int32_t index);

    const std::map<int32_t, std::vector<HeroTextEntry>>& heroTexts() const { return mHeroTexts; }
    const std::map<uint8_t, HeroGate>& heroGates() const { return mHeroGates; }
    const std::array<Kiv::Composite::LayoutNode*, kHeroCount>& cards() const { return mCards; }
    Kiv::Composite::LayoutNode* selectButton() const { return mpSelectButton; }
    Kiv::Composite::LayoutNode* spinner() const { return mpSpinner; }
    Kiv::Composite::LayoutNode* busyOverlay() const { return mpBusyOverlay; }
    Kiv::Composite::LayoutNode* consoleBar() const { return mpConsoleBar; }
    uint16_t selectSound() const { return mSelectSound; }
    bool isSelectEnabled() const { return mbSelectEnabled; }
    bool isCoop() const { return mbCoop; }

protected:
    // A new instance of the layout: the members are found again.
    void onAfterReload() override { findMembers(); }

private:
    void findMembers();
    void buildHeroTexts();
    void showHeroInfo(int32_t index);
    void playSelectSound(int32_t index);
    void buildHeroGates();
    void refreshSelectState(int32_t index);
    // The integer resource of the layout, 0 when missing or not an integer.
    int32_t intResource(uint32_t nameHash) const;

    // A property write; nothing without an instantiated layout.
    template <class T>
    void put(const char* name, const T& value)
    {
        if (document())
            setValue(name, &value, Kiv::RTTI::typeOf<T>());
    }

    template <int32_t kIndex>
    void onCard(Kiv::Composite::Event& event, uint64_t silent);
    void onSelect(Kiv::Composite::Event& event, uint64_t userValue);
    void onBack(Kiv::Composite::Event& event, uint64_t userValue);
    void onCta(Kiv::Composite::Event& event, uint64_t userValue);
    void onHover(Kiv::Composite::Event& event, uint64_t userValue);

    std::map<int32_t, std::vector<HeroTextEntry>> mHeroTexts;
    Kiv::Composite::LayoutNode* mpBusyOverlay = nullptr;
    Kiv::Composite::LayoutNode* mpSelectButton = nullptr;
    Kiv::Composite::LayoutNode* mpSpinner = nullptr;
    std::array<Kiv::Composite::LayoutNode*, kHeroCount> mCards{};
    uint16_t mSelectSound;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    std::map<uint8_t, HeroGate> mHeroGates;
    bool mbSelectEnabled = false;
    bool mbCoop = false;
};

} // namespace Kiv::Solvane
