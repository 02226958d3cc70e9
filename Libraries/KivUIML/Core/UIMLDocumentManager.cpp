#include "KivUIML/Core/UIMLDocumentManager.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"

#include <cstdio>
#include <cstring>

namespace Kiv::UI {

namespace {

UIMLDocumentManager* gpManager = nullptr;

constexpr char kMarkupSuffix[] = ".xaml";

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

} // namespace

UIMLDocumentManager* UIMLDocumentManager::create()
{
    if (!gpManager)
        gpManager = new UIMLDocumentManager();
    return gpManager;
}

void UIMLDocumentManager::destroy()
{
    delete gpManager;
    gpManager = nullptr;
}

UIMLDocumentManager* UIMLDocumentManager::get() { return gpManager; }

void UIMLDocumentManager::setIdiom(int32_t index)
{
    if (index == mIdiom)
        return;
    mIdiom = index;
    applyDocument();
}

void UIMLDocumentManager::setApplicationDocument(const char* projectName, const char* url)
{
    if (projectName && *projectName) {
        char root[kMaxAssetRoot];
        std::snprintf(root, sizeof root, kAssetRootFormat, projectName);
        mAssetRoot = root;
    }
    if (!url || !*url)
        return;
    mDocumentUrl = url;
    if (!endsWith(mDocumentUrl, kMarkupSuffix))
        mDocumentUrl += kMarkupSuffix;
    mDocumentHash = Kiv::Base::hashFnv1a(mDocumentUrl.c_str());
    applyDocument();
}

void UIMLDocumentManager::setTheme(uint32_t themeId)
{
    mTheme = themeId;
    mThemeStyle = kThemeStyle;
    applyDocument();
}

void UIMLDocumentManager::applyDocument()
{
    if (mDocumentUrl.empty())
        return;
    ++mApplications;
    KIV_LOG(Kiv::Base::kLogInfo, "UIMLDocumentManager: application document %s (idiom %d)", mDocumentUrl.c_str(),
            int(mIdiom));
}

} // namespace Kiv::UI
