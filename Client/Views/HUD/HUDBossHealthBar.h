#pragma once
// A boss's bar on the HUD: the boss's localised name and portrait from the
// boss table, a health bar and an optional second bar whose overlay follows
// two script-memory variables of the boss. The bar is a node of the HUD's
// layout that holds the view controller of its layout
// ("build://UI/Layouts/HUD/HUDBossHealthBar.xaml") and shows the view as its
// child; the HUD refreshes the bars every frame. Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Updater;
}

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::UI {
class PlaqueBar;
}

namespace Kiv::Solvane {

class HUDBossHealthBar : public HUDWidget {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDBossHealthBar.xaml";
    static constexpr const char* kPortraitAtlas = "build://DialogueImages_Bosses.atlas";
    // The layout names of the two bars (FNV-1a).
    static constexpr uint32_t kHealthBarName = 0x74b9a1d1u;
    static constexpr uint32_t kSecondBarName = 0x71b99d18u;
    // The boss's script-memory variables: 1 in the switch turns the second
    // bar's overlay on, the value is its fraction.
    static constexpr uint32_t kOverlaySwitch = 0x4e3acdceu;
    static constexpr uint32_t kOverlayValue = 0xad55fcbau;

    // One row of the boss table: the hash of the boss's data symbol, the id
    // of its localised name and its portrait in the bosses' atlas.
    struct BossRow {
        uint32_t mKey;
        uint32_t mNameId;
        const char* mpPortrait;
    };
    static const BossRow kBossTable[34];
    // The row of the symbol hash, or null.
    static const BossRow* findBoss(uint32_t symbolHash);

    HUDBossHealthBar();
    ~HUDBossHealthBar() override;
    HUDBossHealthBar(const HUDBossHealthBar&) = delete;
    HUDBossHealthBar& operator=(const HUDBossHealthBar&) = delete;

    // Null clears the boss. The view is active exactly while the boss is.
    void setBoss(Kiv::Gameplay::CActor* boss);
    void clearBoss();
    // True while the boss lives; a stale handle is cleared.
    bool hasBoss();
    Kiv::Gameplay::CActor* boss();
    void refreshIdentity();
    // Every frame: both bars from the boss's attributes and script memory.
    void refreshBars();
    // The view's refresh: identity, then bars.
    void refresh();

    // The calls of the HUD's view.
    void clear() { clearBoss(); }
    bool hasLiveBoss() { return hasBoss(); }
    void tick() { refreshBars(); }

    Kiv::UI::ViewController& controller() { return mController; }
    Kiv::UI::PlaqueBar* healthBar() const { return mpHealthBar; }
    Kiv::UI::PlaqueBar* secondBar() const { return mpSecondBar; }
    const Kiv::Base::WString& bossName() const { return mBossName; }
    const std::string& portraitImage() const { return mPortraitImage; }

private:
    // The view controller whose reload hook finds the bars again and
    // refreshes the bar.
    class Controller : public Kiv::UI::ViewController {
    public:
        explicit Controller(HUDBossHealthBar* owner) : mpOwner(owner) {}

    protected:
        void onAfterReload() override;

    private:
        HUDBossHealthBar* mpOwner;
    };

    void findBars();

    Controller mController{this};
    Kiv::Gameplay::WeakHandle mBoss;
    Kiv::UI::PlaqueBar* mpHealthBar = nullptr;
    Kiv::UI::PlaqueBar* mpSecondBar = nullptr;
    Kiv::Composite::Updater* mpUpdater = nullptr;
    Kiv::Base::WString mBossName;
    std::string mPortraitImage;
};

} // namespace Kiv::Solvane
