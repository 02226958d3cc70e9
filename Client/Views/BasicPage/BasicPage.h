#pragma once
// The plain page of the menus: a view of "build://UI/Layouts/Core/BasicPage.xaml"
// placed under a parent node, with its named parts "Content",
// "Background", "BackgroundLayout" (an embedded view), "BackButton",
// "HealthBar", "RerollButton" and "ConsoleBar", and the handlers of its
// "OnHomeClicked" and "OnCloseClicked" events. Each setter does nothing
// when the layout lacks its part. The health bar shows only while its flag
// is set and its target reports itself present. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class BasicPage : public Kiv::UI::ViewController, public BasicPageParts {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/BasicPage.xaml";
    // Whether the health bar's target still exists and is present.
    using PresenceQuery = bool (*)(void* target);

    // The page's view becomes the parent's last child (owned by it when the
    // parent is given).
    explicit BasicPage(Kiv::Composite::Node* parent = nullptr);
    // Lets the "BasicPage" markup element make pages.
    static void registerMarkup();

    Kiv::UI::ViewController& pageController() override { return *this; }

    // The "Content" part; null without it.
    Kiv::Composite::LayoutNode* contentNode() const override { return part(kContent); }

    void setBackButtonVisible(bool on) override;
    void setBackgroundImage(const char* atlas, const char* frame) override;
    void setBackgroundLayout(const char* url) override;
    void setBackgroundVisible(bool on) override;
    // The page's value "ConsoleBarVisible", once the layout is shown.
    void setConsoleBarVisible(bool on) override;
    // Changes nothing: the menus show no currency on this page.
    void setCurrencyVisible(bool) override {}
    void setHealthBarVisible(bool on) override;
    // The bar's target; null for none (the bar then hides).
    void setHealthBarTarget(PresenceQuery query, void* target);
    void setRerollVisible(bool on) override;

    // Counts of the two handlers' events (the screens that build on the page
    // listen to them too).
    uint32_t homeClicks() const { return mHomeClicks; }
    uint32_t closeClicks() const { return mCloseClicks; }

    bool mbHealthBarVisible = true;

private:
    static constexpr const char* kContent = "Content";
    Kiv::Composite::LayoutNode* part(const char* name) const;
    void refreshHealthBar();
    void onHome(Kiv::Composite::Event& event, uint64_t);
    void onClose(Kiv::Composite::Event& event, uint64_t);

    PresenceQuery mpPresence = nullptr;
    void* mpHealthTarget = nullptr;
    uint32_t mHomeClicks = 0;
    uint32_t mCloseClicks = 0;
};

} // namespace Kiv::Solvane
