// The settings' pickers of the display (the window resolution at the
// display's aspect, the display and the graphics device, each shown in the
// options picker inside a popup) and the values they show on the screen;
// the pages the settings open and the tutorial's replay.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/App/StartupSettings.h"
#include "Client/Views/KeyMap/KeyMapEditorVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/CreditsVC.h"
#include "Client/Views/Settings/OptionsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivBase/Strings/Format.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivServices/Notifications.h"
#include "KivServices/ServiceOpenProductPage.h"
#include "KivUI/Popups/PopupManager.h"

#include <cstring>
#include <string>

namespace Kiv::Solvane {

namespace S = Kiv::Solvane::ClientSettings;
namespace GE = Kiv::GameEntry;

namespace {

constexpr uint32_t kRenderRateChanged = Kiv::Base::hashFnv1a("clientEvent_InternalRenderRateChanged");
constexpr uint32_t kFormatSize = 128;
constexpr uint32_t kRequestTutorial = Kiv::Base::hashFnv1a("clientevent_request_tutorial");
// SettingsVC hashes the same string for its subscription. The two spellings have to stay
// identical, or a language change no longer reaches the settings view.
constexpr uint32_t kLanguageChanged = Kiv::Base::hashFnv1a("clientevent_onLanguageChanged");
constexpr uint32_t kGridColumns = Kiv::Base::hashFnv1a("LanguagesGridColumns");
constexpr uint32_t kGridRows = Kiv::Base::hashFnv1a("LanguagesGridRows");

// The view's integer resource; 0 when it is missing or no integer.
int32_t intResource(const Kiv::UI::ViewController& view, uint32_t nameHash)
{
    // The cast gives null both when nothing was found and when the resource has another type, so
    // the one test below covers both cases.
    const auto* value = dynamic_cast<const Kiv::UI::IntValueElement*>(view.findResource(nameHash));
    return value ? value->mValue : 0;
}

// An address of the product's; an empty one opens nothing.
void openLink(const char* key)
{
    const std::string url = StartupSettings::value(SettingsMC::kLinksSection, key);
    Kiv::Services::serviceOpenURL(url.c_str());
}

// Replaces in place from left to right. The search resumes behind the inserted text, so a value
// that contains its own token is not expanded again and the loop ends. The token must not be
// empty: an empty one is found at every position.
void replaceAll(std::string& text, const char* from, const std::string& to)
{
    const std::string needle(from);
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + to.size()))
        text.replace(at, needle.size(), to);
}

// The display's native size; 0 x 0 without a bridge.
void displaySize(uint32_t& width, uint32_t& height)
{
    // Zeroed first because callers take a size of 0 as the sign that no display size is known.
    width = 0;
    height = 0;
    if (GE::ApplicationPlatform* platform = GE::getApplicationPlatform())
        platform->getScreenSize(width, height, true);
}

// A picker in a popup the player may close, or null without one.
OptionsVC* openPicker()
{
    // The selectors below share this step. Each stops on null before it fills its list or adds a
    // listener.
    ScreenPopup<OptionsVC>* popup = presentScreenPopup<OptionsVC>(true, true, false);
    return popup ? popup->controller() : nullptr;
}

// Taking the array by reference fixes its length at compile time. The count is cut to that length,
// so a caller may read every record below the returned value, and it is 0 without a platform.
uint32_t displays(GE::DisplayInfo (&records)[SettingsMC::kMaxDisplays])
{
    GE::ApplicationPlatform* platform = GE::getApplicationPlatform();
    const uint32_t count = platform ? platform->getDisplays(records, SettingsMC::kMaxDisplays) : 0;
    return count < SettingsMC::kMaxDisplays ? count : SettingsMC::kMaxDisplays;
}

// The display's name, which need not be terminated within its record.
std::string nameOf(const GE::DisplayInfo& record) { return std::string(record.mName, strnlen(record.mName, GE::kDisplayNameSize)); }

// Fills a pattern with a zero-based index and a name: "[VAR1]: [VAR2]" with 1 and "Left" gives "1:
// Left".
std::string displayText(const char* pattern, int32_t index, const std::string& name)
{
    std::string text(pattern);
    replaceAll(text, "[VAR1]", std::to_string(index));
    // The name goes in last, so a display whose own name contains [VAR1] is shown as it is.
    replaceAll(text, "[VAR2]", name);
    return text;
}

} // namespace

void SettingsMC::openLanguageSelector()
{
    if (!acceptsInput() || !mpView)
        return;
    const int32_t columns = intResource(*mpView, kGridColumns);
    const int32_t rows = intResource(*mpView, kGridRows);
    // Tested before the popup is opened, so a view without a grid size does not leave an empty
    // picker on the screen.
    if (columns <= 0 || rows <= 0) {
        KIV_LOG(Kiv::Base::kLogInfo,
                "[SettingsMC::openLanguageSelector] [WARNING] Tried to open the language selector but we could not "
                "retrieve [LanguagesGridColumns] or [LanguagesGridRows]");
        return;
    }
    OptionsVC* picker = openPicker();
    if (!picker)
        return;
    // The picker takes bytes, so the two resources have to lie between 1 and 255.
    picker->setColumns(uint8_t(columns));
    picker->setRows(uint8_t(rows));
    // The picker reports a position, not a language. This list is filled in the order of the
    // options to translate it back: if languages 0, 2 and 5 are selectable, option 1 means
    // language 2.
    mLanguages.clear();
    for (int32_t language = 0; language < Kiv::Base::kLanguageCount; ++language)
        if (SolvaneClientLocalization::isSelectable(language))
            mLanguages.push_back(language);
    for (int32_t language : mLanguages)
        picker->addOption(SolvaneClientLocalization::getLanguageName(language));
    picker->addListener({this, nullptr, &SettingsMC::onLanguageChosen});
}

// Registered with the SettingsMC as its plain self pointer. A missing index or one past the list
// is ignored.
void SettingsMC::onLanguageChosen(void* self, const uint32_t* index)
{
    auto* mc = static_cast<SettingsMC*>(self);
    if (!index || *index >= mc->mLanguages.size())
        return;
    const int32_t language = mc->mLanguages[*index];
    // Picking the language already in use ends here, which spares the loading, the event and the
    // rebuild of the views.
    if (language == mc->mCurrentLanguage)
        return;
    mc->mCurrentLanguage = language;
    mc->applyLanguage(language);
}

void SettingsMC::applyLanguage(int32_t language)
{
    // The new texts have to be loaded before the event goes out, because its listeners read them
    // when they rebuild.
    SolvaneClientLocalization::load(language);
    // The views that show texts rebuild on this at their next pass.
    Kiv::Base::gClientEventBus.publish(kLanguageChanged);
    S::setPlayerLanguage(language);
    showCurrentLanguage();
}

void SettingsMC::showCurrentLanguage()
{
    if (!mpView || !mpView->document())
        return;
    const Kiv::Base::WString name = SolvaneClientLocalization::getLanguageName(mCurrentLanguage);
    mpView->setValue("CurrentLanguage", &name, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void SettingsMC::openResolutionSelector()
{
    if (!acceptsInput())
        return;
    OptionsVC* picker = openPicker();
    if (!picker)
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    displaySize(width, height);
    // Emptied and refilled together with the options, so that the picker's index also finds the
    // size in onResolutionChosen.
    mResolutions.clear();
    // A display without a size has no aspect to offer.
    if (width > 0 && height > 0) {
        for (uint32_t h : kResolutionHeights) {
            // Derives the width from the display's aspect and rounds down. On a 2560 x 1440
            // display a height of 1080 gives 1080 * 2560 / 1440 = 1920; on 1366 x 768 a height of
            // 720 gives 1280.625, kept as 1280. The product is formed in 64 bits so that it cannot
            // overflow before the division.
            const uint32_t w = uint32_t(uint64_t(h) * width / height);
            mResolutions.push_back({w, h});
            char option[kFormatSize];
            Kiv::Base::strFormatN(option, sizeof(option), "%d x %d", int(w), int(h));
            picker->addOption(Kiv::Base::WString(option));
        }
    }
    picker->addListener({this, nullptr, &SettingsMC::onResolutionChosen});
}

// Saves the chosen size and then reaches it in one of two ways: a fullscreen window keeps its size
// and renders at a reduced or raised rate, while any other window is resized and renders at rate
// 1. Without a platform only the settings change.
void SettingsMC::onResolutionChosen(void* self, const uint32_t* index)
{
    auto* mc = static_cast<SettingsMC*>(self);
    if (!index || *index >= mc->mResolutions.size())
        return;
    const Resolution chosen = mc->mResolutions[*index];
    S::setGameResolution(int32_t(chosen.mWidth), int32_t(chosen.mHeight));
    double rate = 1.0;
    GE::ApplicationPlatform* platform = GE::getApplicationPlatform();
    if (platform && platform->isFullscreen()) {
        uint32_t width = 0;
        uint32_t height = 0;
        displaySize(width, height);
        // The ratio of the widths is enough, since the options share the display's aspect.
        // Choosing 1920 on a display 2560 wide gives 0.75. An unknown width falls back to 1
        // instead of dividing by 0.
        rate = width > 0 ? double(chosen.mWidth) / double(width) : 1.0;
    } else if (platform) {
        platform->setViewSize(chosen.mWidth, chosen.mHeight, true);
    }
    // Stored before it is announced, so a subscriber that reads the setting already finds the new
    // rate.
    S::setInternalRenderRate(float(rate));
    Kiv::Base::gClientEventBus.publish(kRenderRateChanged, rate);
    mc->refreshFullscreenSize();
}

// Shows the saved resolution, or the view's present size when gameResolution reports none. The
// text is written whether or not the window is fullscreen, and reads "0 x 0" when neither source
// has a size.
void SettingsMC::refreshFullscreenSize()
{
    int32_t width = 0;
    int32_t height = 0;
    if (!S::gameResolution(width, height)) {
        uint32_t viewWidth = 0;
        uint32_t viewHeight = 0;
        if (GE::ApplicationPlatform* platform = GE::getApplicationPlatform())
            platform->getViewSize(viewWidth, viewHeight, true);
        width = int32_t(viewWidth);
        height = int32_t(viewHeight);
    }
    char text[kFormatSize];
    Kiv::Base::strFormatN(text, sizeof(text), "%d x %d", int(width), int(height));
    const Kiv::Base::WString value(text);
    if (mpView && mpView->document())
        mpView->setValue("FullscreenSize", &value, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void SettingsMC::openDisplaySelector()
{
    if (!acceptsInput())
        return;
    OptionsVC* picker = openPicker();
    if (!picker)
        return;
    GE::DisplayInfo records[kMaxDisplays];
    const uint32_t count = displays(records);
    const std::string pattern = Kiv::Base::getLocalizedText(kDisplayOptionText).str();
    // The option's position is the display's index, which onDisplayChosen passes on unchanged.
    // Leaving out or reordering a record here would select the wrong display.
    for (uint32_t i = 0; i < count; ++i)
        picker->addOption(Kiv::Base::WString(displayText(pattern.c_str(), int32_t(i), nameOf(records[i])).c_str()));
    picker->addListener({this, nullptr, &SettingsMC::onDisplayChosen});
}

// Needs no stored list and no self pointer, because the picker's index goes straight to the
// platform.
void SettingsMC::onDisplayChosen(void*, const uint32_t* index)
{
    if (GE::ApplicationPlatform* platform = GE::getApplicationPlatform(); platform && index)
        platform->selectDisplay(int32_t(*index));
}

void SettingsMC::openGraphicsDeviceSelector()
{
    if (!acceptsInput())
        return;
    OptionsVC* picker = openPicker();
    if (!picker)
        return;
    char names[kMaxDevices][Kiv::Rasterizer::kDeviceNameSize];
    // The count limits the loop to the name buffers that were filled.
    const uint32_t count = Kiv::Rasterizer::listDevices(names, kMaxDevices);
    for (uint32_t i = 0; i < count; ++i)
        picker->addOption(Kiv::Base::WString(names[i]));
    picker->addListener({this, nullptr, &SettingsMC::onDeviceChosen});
}

// Choosing a device changes nothing: the picker only closes.
void SettingsMC::onDeviceChosen(void*, const uint32_t*) {}

void SettingsMC::refreshDisplayValues()
{
    if (!mpView || !mpView->document())
        return;
    GE::DisplayInfo records[kMaxDisplays];
    const uint32_t count = displays(records);
    GE::ApplicationPlatform* platform = GE::getApplicationPlatform();
    int32_t current = platform ? platform->getCurrentDisplay() : 0;
    // The platform's current display may lie outside the records that were read, so it falls back
    // to the first one.
    if (current < 0 || uint32_t(current) >= count)
        current = 0;
    // The count is tested again because index 0 is only filled when there is at least one display.
    // With none the text becomes "0: ".
    const Kiv::Base::WString display(
        displayText("[VAR1]: [VAR2]", current, count > 0 ? nameOf(records[current]) : std::string()).c_str());
    mpView->setValue("CurrentDisplay", &display, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    // Only the first device is asked for, so one buffer is enough. Without a device the value is
    // an empty text.
    char names[1][Kiv::Rasterizer::kDeviceNameSize];
    const Kiv::Base::WString device(Kiv::Rasterizer::listDevices(names, 1) ? names[0] : "");
    mpView->setValue("CurrentDevice", &device, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    refreshFullscreenSize();
}

void SettingsMC::openNotificationSettings()
{
    if (acceptsInput())
        Kiv::Services::serviceOpenNotificationSettings();
}

void SettingsMC::openPrivacyPolicy()
{
    if (acceptsInput())
        openLink(kPrivacyPolicyKey);
}

void SettingsMC::openTermsOfUse()
{
    if (acceptsInput())
        openLink(kTermsOfUseKey);
}

void SettingsMC::openCustomerSupport()
{
    if (acceptsInput())
        openLink(kCustomerSupportKey);
}

void SettingsMC::openKeyMap()
{
    // The editor runs by itself; its popup asks its close guard.
    if (acceptsInput())
        presentScreenPopup<KeyMapEditorController>(true, true, false);
}

void SettingsMC::openCredits()
{
    if (acceptsInput())
        presentScreenPopup<CreditsVC>(true, true, false);
}

void SettingsMC::replayTutorial()
{
    if (!acceptsInput())
        return;
    // The tutorial is requested while the settings are still up; their popup, found by the view it
    // shows, is dismissed afterwards.
    Kiv::Base::gClientEventBus.publish(kRequestTutorial, uint32_t(0));
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(mpView ? mpView->getView() : nullptr);
}

void SettingsMC::openDataRequest()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups || !acceptsInput())
        return;
    std::string message = Kiv::Base::getLocalizedText(kDataRequestText).str();
    // Puts the player's platform id in place of the first [ID], whose length is the 4 below. A
    // translation without the token is shown unchanged.
    if (const size_t at = message.find("[ID]"); at != std::string::npos)
        message.replace(at, 4, S::userText("platform_id"));
    const std::string button = Kiv::Base::getLocalizedText(kDataRequestButton).str();
    // The callback is empty, so the button runs nothing of the settings. The identifier is only
    // set when a popup was really made.
    if (Kiv::UI::Popup* popup = popups->showMessage("", message, button, Kiv::UI::PopupCallback{}, true))
        popup->setIdentifier(kDataRequestPopup);
}

} // namespace Kiv::Solvane
