#pragma once
// The markup document manager, one per process between create and destroy:
// the project's asset root, the application document (its normalised URL
// and that URL's FNV-1a), the idiom index and the UI theme. The application
// document is applied again whenever the idiom or the theme changes; this
// form records each application (the loader comes with the markup types).
// Frame thread, or the main thread while no frame thread runs.
#include <cstdint>
#include <string>

namespace Kiv::UI {

class UIMLDocumentManager {
public:
    static constexpr size_t kMaxAssetRoot = 256;
    static constexpr const char* kAssetRootFormat = "root://Projects/%s/Assets/";
    static constexpr const char* kThemeStyle = "panelbutton";

    // The singleton; a second create keeps the first.
    static UIMLDocumentManager* create();
    static void destroy();
    static UIMLDocumentManager* get();

    // Stores the index; a changed index applies the document again.
    void setIdiom(int32_t index);
    int32_t idiom() const { return mIdiom; }
    // A non-empty name sets the asset root from kAssetRootFormat (cut to
    // kMaxAssetRoot - 1 characters); a non-empty URL is normalised (".xaml"
    // appended when it does not end so), kept with its hash and applied.
    void setApplicationDocument(const char* projectName, const char* url);
    const std::string& assetRoot() const { return mAssetRoot; }
    const std::string& documentUrl() const { return mDocumentUrl; }
    uint32_t documentHash() const { return mDocumentHash; }
    // Stores the theme, gives it the style kThemeStyle and applies the
    // document again.
    void setTheme(uint32_t themeId);
    uint32_t theme() const { return mTheme; }
    const std::string& themeStyle() const { return mThemeStyle; }
    // How often the application document was applied.
    uint32_t applications() const { return mApplications; }

private:
    UIMLDocumentManager() = default;
    void applyDocument();

    std::string mAssetRoot;
    std::string mDocumentUrl;
    std::string mThemeStyle;
    uint32_t mDocumentHash = 0;
    uint32_t mTheme = 0;
    int32_t mIdiom = 0;
    uint32_t mApplications = 0;
};

} // namespace Kiv::UI
