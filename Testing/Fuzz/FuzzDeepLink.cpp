// Deep links: the input is the URL an opened link hands the game, parsed
// into a path and a query table and given to a factory that records what
// it receives and makes a record (cloned, then both deleted) for some
// paths. What the factory receives must be made of the input's bytes. The
// game's out-of-game root refuses such a record, of no kind of its own, and
// its stack keeps only the home screen.
#include "FuzzSupport.h"

#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/ScriptedOnlineEntry.h"

#include <string>
#include <string_view>

namespace {

class Record : public Kiv::Composite::DeepLink {
public:
    explicit Record(const std::string& path) : DeepLink(Kiv::Composite::DEEPLINK), mPath(path) {}
    DeepLink* clone() const override { return new Record(mPath); }
    std::string mPath;
};

class RecordingFactory : public Kiv::Composite::DeepLinkFactory {
public:
    Kiv::Composite::DeepLink* create(const std::string& path, const Kiv::Composite::DeepLinkQuery& query) override
    {
        ++mCalls;
        mPath = path;
        mPairs = query.size();
        mBytes = path.size();
        for (const auto& [key, value] : query)
            mBytes += key.size() + value.size();
        return !path.empty() && (path[0] & 1) ? new Record(path) : nullptr;
    }
    int mCalls = 0;
    std::string mPath;
    size_t mPairs = 0;
    size_t mBytes = 0;
};

Kiv::Testing::ScriptedOnlineEntry gServices;
Kiv::Composite::LayoutNode gPopupHost;
Kiv::Solvane::OutOfGameMC* gpRoot = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::UI::createPopupManager(&gPopupHost);
    Kiv::Solvane::OnlineEntryServices::install(&gServices);
    gpRoot = new Kiv::Solvane::OutOfGameMC();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    RecordingFactory factory;
    Kiv::Composite::DeepLink* record = Kiv::Composite::createDeepLink(&factory, url);
    const size_t separator = url.find("://");
    if (separator == std::string_view::npos) {
        if (record || factory.mCalls != 0)
            __builtin_trap();
        return 0;
    }
    // The path lies in the input, and nothing is invented: the path, keys
    // and values together are never longer than the text after the
    // separator.
    if (factory.mCalls != 1 || url.find(factory.mPath) == std::string_view::npos ||
        factory.mBytes > size - separator - 3)
        __builtin_trap();
    if (record) {
        const Kiv::Composite::NavigationNode* stack = gpRoot->navigation();
        if (gpRoot->handleDeepLink(record) || !stack || stack->getEntryCount() != 1)
            __builtin_trap();
        Kiv::Composite::DeepLink* copy = record->clone();
        if (!copy->isType(Kiv::Composite::DEEPLINK) || static_cast<Record*>(copy)->mPath != factory.mPath)
            __builtin_trap();
        delete copy;
        delete record;
    }
    return 0;
}
