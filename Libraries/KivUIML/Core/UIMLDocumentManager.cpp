#include "KivUIML/Core/UIMLDocumentManager.h"

#include "KivBase/Files/FileIo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Text/FontManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

namespace Kiv::UI {

namespace {

UIMLDocumentManager* gpManager = nullptr;

constexpr char kMarkupSuffix[] = ".xaml";
// A layout larger than this is refused rather than read into memory.
constexpr uint64_t kMaxDocumentBytes = 16u << 20;

// Counts the elements and keeps the root's tag.
class DocumentScan : public Kiv::Base::XmlVisitor {
public:
    explicit DocumentScan(UIMLDocument& document) : mDocument(document) {}
    void beginDocument() override {}
    void endDocument() override {}
    void startElement(const char* name, const Kiv::Base::XmlAttributes&) override
    {
        if (mDocument.mElementCount++ == 0 && name)
            mDocument.mRootTag = name;
    }
    void endElement(const char*, const Kiv::Base::XmlAttributes&) override {}
    void text(const char*) override {}

private:
    UIMLDocument& mDocument;
};

// A document's resources element: a resources root itself, or the owned
// resources of a resource-container root; null for any other root.
BaseElement* resourcesOf(BaseElement* root)
{
    if (dynamic_cast<ResourceElement*>(root))
        return root;
    auto* container = dynamic_cast<ResourceContainerElement*>(root);
    return container ? container->mResources : nullptr;
}

uint32_t countElements(const BaseElement* element)
{
    uint32_t count = 1;
    for (const BaseElement* child : element->children())
        count += countElements(child);
    return count;
}

// The language-change hook's deferred work: one reload of every document
// on the next scene-graph update, outside the language switch. The hook is
// a reload listener of the scene graph's fonts, which the localisation
// reloads after it has loaded a new language.
class ReloadAllUpdater : public Kiv::Composite::Updater {
public:
    bool step() override
    {
        if (gpManager)
            gpManager->reloadAll();
        return true;
    }
};

void onLanguageChanged(void*) { Kiv::Composite::registerUpdater(new ReloadAllUpdater()); }

} // namespace

UIMLDocument::~UIMLDocument()
{
    destroyThemeRecord(mpThemeRecord);
    mpThemeRecord = nullptr;
    delete mpRoot;
}

BaseElement* findGlobalResource(uint32_t nameHash) { return gpManager ? gpManager->findResource(nameHash) : nullptr; }

UIMLDocumentManager::~UIMLDocumentManager()
{
    dropDocuments();
    // The built-in panel-button styles go with the manager that gave them,
    // before the themes they point at can.
    const uint32_t id = Kiv::Base::hashFnv1a(kThemeStyle);
    for (uint32_t themeId : mStyledThemes) {
        StyleTable* table = MarkupPanelButton::styles().findTable(themeId);
        for (uint32_t i = 0; table && i < table->mStyleIds.count(); ++i) {
            if (table->mStyleIds[i] != id)
                continue;
            delete table->mStyles[i];
            table->mStyleIds.eraseAt(i);
            table->mStyles.eraseAt(i);
            break;
        }
    }
}

void UIMLDocumentManager::forgetInViews(const UIMLDocument* document)
{
    for (const auto& [view, name] : mViewNames)
        view->forgetDocument(document);
}

int32_t UIMLDocumentManager::mode() { return gpManager ? gpManager->mIdiom : 2; }

Kiv::Base::String UIMLDocumentManager::normaliseName(const char* name)
{
    Kiv::Base::String normalised = name ? name : "";
    if (normalised.empty())
        return normalised;
    // A name with a '.' among its last five characters has its extension.
    const size_t length = normalised.size();
    const bool hasExtension =
        length >= 5 && normalised.find('.', length - 5) != Kiv::Base::String::npos;
    if (!hasExtension)
        normalised += kMarkupSuffix;
    return normalised;
}

const UIMLDocument* UIMLDocumentManager::getDocument(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const Kiv::Base::String normalised = normaliseName(name);
    const uint32_t hash = Kiv::Base::hashFnv1a(normalised.c_str());
    if (const auto found = mDocuments.find(hash); found != mDocuments.end()) {
        if (found->second->isComplete())
            return found->second.get();
        // A plain file is read from where it was read before.
        if (found->second->mbFromPlainFile) {
            const UIMLDocument* again = loadDocument(normalised.c_str(), hash, true);
            return again && again->isComplete() ? again : nullptr;
        }
    }
    // Content is stored under the hashed form of its URL (an MD5 digest of
    // the path), so no name reaches past its mount.
    if (!Kiv::VFS::fileSystemExists())
        return nullptr;
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(normalised.c_str(), hashed) || !Kiv::VFS::exists(hashed.c_str()))
        return nullptr;
    std::unique_ptr<UIMLDocument> document = readDocument(normalised, hash);
    if (!document)
        return nullptr;
    const UIMLDocument* kept = document.get();
    mDocuments[hash] = std::move(document);
    return kept->isComplete() ? kept : nullptr;
}

std::unique_ptr<UIMLDocument> UIMLDocumentManager::readDocument(const Kiv::Base::String& normalised, uint32_t hash)
{
    void* buffer = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(normalised.c_str(), buffer, false);
    if (size == 0 || !buffer) {
        // An empty or unreadable file: an empty entry, read again on the
        // next request.
        auto empty = std::make_unique<UIMLDocument>();
        empty->mName = normalised;
        empty->mNameHash = hash;
        return empty;
    }
    std::string bytes;
    if (size <= kMaxDocumentBytes)
        bytes.assign(static_cast<const char*>(buffer), size_t(size));
    Kiv::Base::memFreeArray(buffer);
    if (bytes.empty()) {
        KIV_UIML_ERROR("Document %s is too large to read", normalised.c_str());
        return nullptr;
    }
    auto document = std::make_unique<UIMLDocument>();
    document->mName = normalised;
    document->mNameHash = hash;
    if (bytes.compare(0, 5, "UIML!") == 0) {
        mCompiledReader.mThemeIndex = mTheme;
        mCompiledReader.mpFallbackScope = fallbackScopeFor(hash);
        mCompiledReader.mpRoot = nullptr;
        mCompiledReader.mpRootResources = nullptr;
        document->mpRoot = mCompiledReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        mCompiledReader.mpRoot = nullptr;
        mCompiledReader.mpRootResources = nullptr;
        mCompiledReader.mpFallbackScope = nullptr;
        // An empty root (an unregistered root tag) or malformed bytes leave
        // the entry empty: read again on the next request.
        if (document->mpRoot) {
            document->mElementCount = countElements(document->mpRoot);
            document->mpThemeRecord = buildThemeRecord(this, document->mpRoot);
        }
        return document;
    }
    std::istringstream stream(bytes);
    DocumentScan scan(*document);
    Kiv::Base::XmlReader reader(&stream);
    if (!reader.parse(scan)) {
        KIV_UIML_ERROR("Failed to parse document %s: %s", normalised.c_str(), reader.errorText().c_str());
        return nullptr;
    }
    if (document->mElementCount == 0) {
        KIV_UIML_ERROR("Failed to parse document %s: no root element", normalised.c_str());
        return nullptr;
    }
    return document;
}

namespace {

void withdrawThemeRecord(UIMLDocument& document)
{
    destroyThemeRecord(document.mpThemeRecord);
    document.mpThemeRecord = nullptr;
}

} // namespace

const UIMLDocument* UIMLDocumentManager::loadDocument(const char* name, uint32_t key, bool readPlainFile)
{
    const Kiv::Base::String normalised = name ? name : "";
    const auto found = mDocuments.find(key);
    const bool plain = found != mDocuments.end() ? found->second->mbFromPlainFile : readPlainFile;
    // What the old tree registered goes before the new one registers.
    if (found != mDocuments.end())
        withdrawThemeRecord(*found->second);
    std::unique_ptr<UIMLDocument> document =
        plain ? readPlainDocument(normalised, key) : readDocument(normalised, key);
    if (!document)
        return nullptr;
    if (found != mDocuments.end()) {
        // Views must not keep the tree that goes now.
        forgetInViews(found->second.get());
        if (mpApplicationDocument == found->second.get())
            mpApplicationDocument = document.get();
    }
    const UIMLDocument* kept = document.get();
    mDocuments[key] = std::move(document);
    return kept;
}

std::unique_ptr<UIMLDocument> UIMLDocumentManager::readPlainDocument(const Kiv::Base::String& normalised,
                                                                     uint32_t hash)
{
    auto document = std::make_unique<UIMLDocument>();
    document->mName = normalised;
    document->mNameHash = hash;
    document->mbFromPlainFile = true;
    const uint32_t size = Kiv::Base::fileSize(normalised.c_str());
    if (size == 0)
        return document;
    if (size > kMaxDocumentBytes) {
        KIV_UIML_ERROR("Document %s is too large to read", normalised.c_str());
        return document;
    }
    std::string bytes(size, '\0');
    std::FILE* file = Kiv::Base::fileOpen(normalised.c_str(), "rb");
    if (!file)
        return document;
    const uint32_t got = Kiv::Base::fileRead(bytes.data(), 1, size, file);
    Kiv::Base::fileClose(file);
    if (got == 0)
        return document;
    bytes.resize(got);
    mTextReader.mThemeIndex = mTheme;
    mTextReader.mpFallbackScope = fallbackScopeFor(hash);
    mTextReader.mpRoot = nullptr;
    mTextReader.mpRootResources = nullptr;
    document->mpRoot = mTextReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    mTextReader.mpRoot = nullptr;
    mTextReader.mpRootResources = nullptr;
    if (document->mpRoot) {
        document->mElementCount = countElements(document->mpRoot);
        document->mpThemeRecord = buildThemeRecord(this, document->mpRoot);
    }
    return document;
}

void UIMLDocumentManager::reloadAll()
{
    if (mDocumentUrl.empty() || mDocuments.find(mDocumentHash) == mDocuments.end())
        return;
    // The old documents stay alive (views may still refer into them) until
    // every view has been rebuilt.
    std::map<uint32_t, std::unique_ptr<UIMLDocument>> previous;
    previous.swap(mDocuments);
    mpApplicationDocument = nullptr;
    // What the documents registered is withdrawn before they are read
    // again, the application document's first.
    if (const auto application = previous.find(mDocumentHash); application != previous.end())
        withdrawThemeRecord(*application->second);
    for (const auto& [hash, document] : previous)
        withdrawThemeRecord(*document);
    applyDocument();
    for (const auto& [hash, document] : previous) {
        if (hash == mDocumentHash)
            continue;
        if (document->mbFromPlainFile)
            loadDocument(document->mName.c_str(), hash, true);
        else
            getDocument(document->mName.c_str());
    }
    // Rebuild the outermost registered views only: a nested view is
    // rebuilt with its outer view's content.
    std::map<const Kiv::Composite::Node*, DocumentView*> byNode;
    for (const auto& [view, hash] : mViewNames) {
        if (const Kiv::Composite::Node* node = view->viewNode())
            byNode[node] = view;
    }
    std::set<DocumentView*> outermost;
    for (const auto& [view, hash] : mViewNames) {
        DocumentView* outer = view;
        const Kiv::Composite::Node* node = view->viewNode();
        for (const Kiv::Composite::Node* up = node ? node->mpParent : nullptr; up; up = up->mpParent) {
            if (const auto found = byNode.find(up); found != byNode.end())
                outer = found->second;
        }
        outermost.insert(outer);
    }
    // A rebuild may register or unregister views: skip one that left.
    for (DocumentView* view : outermost) {
        if (mViewNames.count(view))
            view->reload();
    }
    for (const auto& [hash, document] : previous)
        forgetInViews(document.get());
}

BaseElement* UIMLDocumentManager::fallbackScopeFor(uint32_t hash) const
{
    if (hash == mDocumentHash || !mpApplicationDocument)
        return nullptr;
    return resourcesOf(mpApplicationDocument->mpRoot);
}

const UIMLDocument* UIMLDocumentManager::storedDocument(uint32_t hash) const
{
    const auto found = mDocuments.find(hash);
    return found == mDocuments.end() ? nullptr : found->second.get();
}

void UIMLDocumentManager::setGlobalResource(uint32_t nameHash, BaseElement* resource)
{
    std::unique_ptr<BaseElement> owned(resource);
    if (nameHash == 0 || !owned)
        return;
    mResources[nameHash] = std::move(owned);
}

void UIMLDocumentManager::dropDocuments()
{
    mpApplicationDocument = nullptr;
    for (const auto& [hash, document] : mDocuments)
        forgetInViews(document.get());
    mDocuments.clear();
}

void UIMLDocumentManager::registerView(const char* name, DocumentView* view)
{
    if (!view)
        return;
    unregisterView(view);
    const Kiv::Base::String normalised = normaliseName(name);
    if (normalised.empty())
        return;
    const uint32_t hash = Kiv::Base::hashFnv1a(normalised.c_str());
    mViews[hash].push_back(view);
    mViewNames[view] = hash;
}

void UIMLDocumentManager::unregisterView(DocumentView* view)
{
    if (!view)
        return;
    const auto named = mViewNames.find(view);
    if (named == mViewNames.end())
        return;
    const auto list = mViews.find(named->second);
    if (list != mViews.end()) {
        auto& views = list->second;
        views.erase(std::remove(views.begin(), views.end(), view), views.end());
        if (views.empty())
            mViews.erase(list);
    }
    mViewNames.erase(named);
}

std::vector<DocumentView*> UIMLDocumentManager::viewsOf(const char* name) const
{
    const Kiv::Base::String normalised = normaliseName(name);
    if (normalised.empty())
        return {};
    const auto found = mViews.find(Kiv::Base::hashFnv1a(normalised.c_str()));
    return found == mViews.end() ? std::vector<DocumentView*>() : found->second;
}

uint32_t UIMLDocumentManager::reloadDocument(const char* name)
{
    const Kiv::Base::String normalised = normaliseName(name);
    if (normalised.empty())
        return 0;
    const uint32_t hash = Kiv::Base::hashFnv1a(normalised.c_str());
    std::unique_ptr<UIMLDocument> previous;
    if (const auto found = mDocuments.find(hash); found != mDocuments.end()) {
        previous = std::move(found->second);
        mDocuments.erase(found);
    }
    if (previous && mpApplicationDocument == previous.get()) {
        getDocument(normalised.c_str());
        mpApplicationDocument = storedDocument(hash);
    }
    // A reload may move views between names: walk a copy, and skip a view
    // that left the name meanwhile.
    const std::vector<DocumentView*> views = viewsOf(normalised.c_str());
    uint32_t reloaded = 0;
    for (DocumentView* view : views) {
        const auto named = mViewNames.find(view);
        if (named == mViewNames.end() || named->second != hash)
            continue;
        view->reload();
        ++reloaded;
    }
    if (previous)
        forgetInViews(previous.get());
    return reloaded;
}

void UIMLDocumentManager::setIntegerResource(uint32_t nameHash, int32_t value)
{
    if (!gpManager || nameHash == 0)
        return;
    gpManager->setGlobalResource(nameHash, new IntValueElement(value));
}

BaseElement* UIMLDocumentManager::findResource(uint32_t nameHash) const
{
    const auto found = mResources.find(nameHash);
    return found == mResources.end() ? nullptr : found->second.get();
}

UIMLDocumentManager* UIMLDocumentManager::create()
{
    if (!gpManager) {
        gpManager = new UIMLDocumentManager();
        Kiv::Composite::addFontReloadListener(&onLanguageChanged, nullptr);
    }
    return gpManager;
}

void UIMLDocumentManager::destroy()
{
    if (!gpManager)
        return;
    Kiv::Composite::removeFontReloadListener(&onLanguageChanged);
    delete gpManager;
    gpManager = nullptr;
}

UIMLDocumentManager* UIMLDocumentManager::get() { return gpManager; }

void UIMLDocumentManager::setIdiom(int32_t index)
{
    if (index == mIdiom)
        return;
    mIdiom = index;
    reloadAll();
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
    mDocumentUrl = normaliseName(url);
    mDocumentHash = Kiv::Base::hashFnv1a(mDocumentUrl.c_str());
    applyDocument();
}

namespace {

// One state of a controls-library button look into a markup panel button
// record. The picture takes a texture reference of its own, so either
// record can go first.
void copyButtonLook(const ButtonStyle& from, ButtonStyle& to)
{
    to.mAsset.copyFrom(from.mAsset);
    to.mMinWidth = from.mMinWidth;
    to.mMinHeight = from.mMinHeight;
    to.mMaxWidth = from.mMaxWidth;
    to.mMaxHeight = from.mMaxHeight;
    to.mSoundOnDown = from.mSoundOnDown;
    to.mSoundOnUp = from.mSoundOnUp;
    to.mSoundOnTrigger = from.mSoundOnTrigger;
    to.mpPressed = from.mpPressed;
    to.mpReleased = from.mpReleased;
}

// The reader of the built-in "panelbutton" style of markup panel buttons:
// the controls library's panel-button table of the record's theme applies
// the record's key (its own default without one), building that look, and
// its states are copied into the record being built. A theme without such
// a table, or an empty one, copies nothing.
void readThemePanelButtonStyle(Control& control, uint64_t)
{
    StyleRecord* record = control.mpStyle;
    if (!record || !record->mpTheme)
        return;
    StyleTable* table = PanelButton::styles().findTable(record->mpTheme->getId());
    if (!table || table->count() == 0)
        return;
    StyleTable::apply(*table, control, record->mId ? record->mId : PanelButton::kDefaultStyleId);
    StyleRecord* look = control.mpStyle;
    control.mpStyle = record;
    if (!look || look == record)
        return;
    const ButtonStyleStates& from = PanelButton::Styles::of(look)->mData;
    ButtonStyleStates& to = MarkupPanelButton::Styles::of(record)->mData;
    for (uint32_t state = 0; state < ButtonStyleStates::kStateCount; ++state)
        copyButtonLook(from.mStates[state], to.mStates[state]);
}

} // namespace

void UIMLDocumentManager::setTheme(uint32_t themeId)
{
    if (themeId == mTheme)
        return;
    mTheme = themeId;
    mThemeStyle = kThemeStyle;
    // Registering again re-initialises the record in place, so buttons
    // that applied it keep a valid record, built afresh on their next
    // application.
    if (Theme* theme = findTheme(themeId);
        theme && MarkupPanelButton::styles().registerStyle(theme, kThemeStyle,
                                                           StyleBuilder{&readThemePanelButtonStyle, 0}, nullptr)) {
        if (std::find(mStyledThemes.begin(), mStyledThemes.end(), themeId) == mStyledThemes.end())
            mStyledThemes.push_back(themeId);
    }
    reloadAll();
}

void UIMLDocumentManager::applyDocument()
{
    if (mDocumentUrl.empty())
        return;
    ++mApplications;
    getDocument(mDocumentUrl.c_str());
    mpApplicationDocument = storedDocument(mDocumentHash);
    KIV_LOG(Kiv::Base::kLogInfo, "UIMLDocumentManager: application document %s %s (idiom %d)", mDocumentUrl.c_str(),
            mpApplicationDocument ? "read" : "missing", int(mIdiom));
}

} // namespace Kiv::UI
