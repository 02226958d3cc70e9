#pragma once
// The markup document manager, one per process between create and destroy:
// the project's asset root, the application document (its normalised URL
// and that URL's FNV-1a), the idiom index and the UI theme. The application
// document is read and applied again whenever the idiom or the theme
// changes; this form records each application (building its elements comes
// with the markup types).
//
// Documents are read through the virtual file system by name (".xaml"
// appended when missing), from the hashed path under which content is
// stored, and kept by the FNV-1a of the normalised name. Views register under
// the name of their layout, so that reloading a document reaches them.
// Frame thread, or the main thread while no frame thread runs.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class BaseElement;
struct DocumentThemeRecord;

// A read markup document: its normalised name and what the reader found.
// A compiled document (one that starts with "UIML!") is built into its
// element tree, owned here; a text document is scanned for its root tag and
// element count.
struct UIMLDocument {
    UIMLDocument() = default;
    ~UIMLDocument();
    UIMLDocument(const UIMLDocument&) = delete;
    UIMLDocument& operator=(const UIMLDocument&) = delete;

    Kiv::Base::String mName;
    uint32_t mNameHash = 0;
    Kiv::Base::String mRootTag;
    uint32_t mElementCount = 0;
    // Null for a text document, and for a compiled one that gave no tree
    // (read again on the next request).
    BaseElement* mpRoot = nullptr;
    // What a resource-container root registered in the theme and the sound
    // layer; withdrawn before the tree goes.
    DocumentThemeRecord* mpThemeRecord = nullptr;
    // Read as a plain file by the text reader (the development path) rather
    // than through the virtual file system; it is read so again.
    bool mbFromPlainFile = false;

    bool isComplete() const { return mpRoot || mElementCount > 0; }
};

// A resource of the application that no document holds (the integer
// resources of the display, say); null when the manager does not exist or
// has none under the key.
BaseElement* findGlobalResource(uint32_t nameHash);

// What the manager knows of a view registered under a document name.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void reload() = 0;
    // The scene-graph node that shows the view, or null. A view whose node
    // sits inside another registered view's node is rebuilt by that view.
    virtual const Kiv::Composite::Node* viewNode() const { return nullptr; }
    // The manager frees the document: the view must not keep it.
    virtual void forgetDocument(const UIMLDocument* document) = 0;
};

} // namespace Kiv::UI

namespace Kiv::UI {

class UIMLDocumentManager {
public:
    static constexpr size_t kMaxAssetRoot = 256;
    static constexpr const char* kAssetRootFormat = "root://Projects/%s/Assets/";
    static constexpr const char* kThemeStyle = "panelbutton";

    // The singleton; a second create keeps the first. Creating adds the
    // language-change hook (a reload of every document on the next scene
    // graph update, run by Kiv::Composite::reloadFonts, which follows a
    // language change); destroying removes it.
    static UIMLDocumentManager* create();
    static void destroy();
    static UIMLDocumentManager* get();

    // A changed index is stored and every document reloaded (reloadAll).
    void setIdiom(int32_t index);
    int32_t idiom() const { return mIdiom; }
    // A non-empty name sets the asset root from kAssetRootFormat (cut to
    // kMaxAssetRoot - 1 characters); a non-empty URL is normalised (".xaml"
    // appended when it does not end so), kept with its hash and applied.
    void setApplicationDocument(const char* projectName, const char* url);
    const std::string& assetRoot() const { return mAssetRoot; }
    const std::string& documentUrl() const { return mDocumentUrl; }
    uint32_t documentHash() const { return mDocumentHash; }
    // A changed theme is stored, given the style kThemeStyle and every
    // document reloaded (reloadAll). The style, registered (or initialised
    // again) in the markup panel buttons' table of a theme that exists,
    // takes the look of the controls library's panel-button table of the
    // same theme: the style of the record's key (the library's default
    // without it), whose states it copies when first applied.
    void setTheme(uint32_t themeId);
    uint32_t theme() const { return mTheme; }
    const std::string& themeStyle() const { return mThemeStyle; }
    // Nothing until the application document has been read. Then it and
    // every other read document are read again, and every registered view
    // is reloaded once. The documents read before
    // live until every view has reloaded, so a view's before-reload hook
    // and its "UIML::ViewWillChange" handlers still see the old ones. A view
    // inside another registered view is rebuilt once, by the outermost one;
    // the outermost views are rebuilt in address order.
    void reloadAll();
    // How often the application document was applied.
    uint32_t applications() const { return mApplications; }
    // The application document as last applied; null when its file is
    // missing. A compiled file that gave no tree is an entry without a root.
    const UIMLDocument* applicationDocument() const { return mpApplicationDocument; }

    // The device idiom of the manager (0 phone, 1 tablet, 2 desktop, 3
    // console); 2 when no manager exists.
    static int32_t mode();

    // Null for an empty name, a missing file (nothing logged), a text file
    // that is no markup (logged, not kept) or a compiled file that gives no
    // tree (kept empty and read again on the next call). Read once, then
    // cached.
    const UIMLDocument* getDocument(const char* name);
    // ".xaml" appended unless a '.' is among the last five characters (a
    // name shorter than five characters always gets it).
    static Kiv::Base::String normaliseName(const char* name);
    // Reads the document (name normalised, key its FNV-1a) and stores it in
    // place of the entry under the key, whose old tree goes. An entry read
    // as a plain file, or a new one with readPlainFile, is read from the
    // plain file system by the text reader; anything else through the
    // virtual file system. An empty, unreadable or broken file gives an
    // entry without a root (the reader logs what was broken). Null only
    // when a virtual-file-system read gives no entry (see getDocument).
    const UIMLDocument* loadDocument(const char* name, uint32_t key, bool readPlainFile);
    uint32_t cachedDocumentCount() const { return uint32_t(mDocuments.size()); }
    // Frees every read document; the registered views forget theirs (and
    // keep what they built).
    void dropDocuments();

    // Moves the view to the name (an empty name registers nothing); null
    // does nothing.
    void registerView(const char* name, DocumentView* view);
    // Removes the view from every name; null does nothing.
    void unregisterView(DocumentView* view);
    // Views registered under the normalised name, in registration order.
    std::vector<DocumentView*> viewsOf(const char* name) const;
    // Reads the document again and reloads each of its views; answers how
    // many were reloaded. The old document lives until they have.
    uint32_t reloadDocument(const char* name);

    // A named integer resource (no effect without the manager or for hash
    // 0); a later value replaces an earlier one.
    static void setIntegerResource(uint32_t nameHash, int32_t value);
    // Takes the element; one stored under the key before is destroyed.
    // Null or key 0 stores nothing (a given element is destroyed).
    void setGlobalResource(uint32_t nameHash, BaseElement* resource);
    // The resource element of the name hash, or null.
    BaseElement* findResource(uint32_t nameHash) const;

private:
    UIMLDocumentManager() = default;
    ~UIMLDocumentManager();
    void applyDocument();
    // The entry under the key, complete or not; null when there is none.
    const UIMLDocument* storedDocument(uint32_t hash) const;
    // Reads the normalised name through the virtual file system; null when
    // it gives no document (the compiled reader logs malformed input).
    std::unique_ptr<UIMLDocument> readDocument(const Kiv::Base::String& name, uint32_t hash);
    // Reads the name as a plain file path with the text reader.
    std::unique_ptr<UIMLDocument> readPlainDocument(const Kiv::Base::String& name, uint32_t hash);
    // The scope a document's names fall back to while it is read: the
    // application document's resources, none for the application document
    // itself (or before it is read).
    BaseElement* fallbackScopeFor(uint32_t hash) const;
    // Tells every registered view that the document goes.
    void forgetInViews(const UIMLDocument* document);

    std::string mAssetRoot;
    std::string mDocumentUrl;
    std::string mThemeStyle;
    uint32_t mDocumentHash = 0;
    uint32_t mTheme = 0;
    int32_t mIdiom = 2;
    uint32_t mApplications = 0;
    const UIMLDocument* mpApplicationDocument = nullptr;
    std::map<uint32_t, std::unique_ptr<UIMLDocument>> mDocuments;
    std::map<uint32_t, std::vector<DocumentView*>> mViews;
    std::map<DocumentView*, uint32_t> mViewNames;
    std::map<uint32_t, std::unique_ptr<BaseElement>> mResources;
    // The themes given the built-in panel-button style; it is withdrawn
    // from them when the manager goes.
    std::vector<uint32_t> mStyledThemes;
    UIMLTextDataLoader mTextReader;
    UIMLBinaryDataLoader mCompiledReader;
};

} // namespace Kiv::UI
