// A screen's open cost: getDocument of a compiled 300-element page (a fresh
// entry each round, its elements built, read through the virtual file
// system from a memory device), against the XML reader parsing the same
// page's text into a visitor that only counts elements, in the same run.
// Both are checked once to see the same 300 elements, and the compiled page
// once to have put every attribute and text into its member (the game's
// markup vocabulary registered, as the client start-up registers it).
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

constexpr uint32_t kElements = 300;
constexpr const char* kUrl = "build://UI/Bench/Page.xaml";

std::string pageXml()
{
    std::string xml = "<Label Name=\"root\">";
    for (uint32_t i = 1; i < kElements; ++i)
        xml += "<Label Name=\"item" + std::to_string(i) + "\" Width=\"32\">Item</Label>";
    return xml + "</Label>";
}

class CountingVisitor : public Kiv::Base::XmlVisitor {
public:
    void beginDocument() override {}
    void endDocument() override {}
    void startElement(const char*, const Kiv::Base::XmlAttributes&) override { ++mElements; }
    void endElement(const char*, const Kiv::Base::XmlAttributes&) override {}
    void text(const char*) override {}
    uint32_t mElements = 0;
};

// Every item of the page holds its name, width and text in its members and
// nothing as an attached attribute.
bool itemsAreAssigned(const Kiv::UI::BaseElement& root)
{
    uint32_t index = 0;
    for (const Kiv::UI::BaseElement* child : root.children()) {
        const auto* label = dynamic_cast<const Kiv::UI::LabelElement*>(child);
        ++index;
        if (!label || label->mName.mHash != Kiv::Base::hashFnv1a(("item" + std::to_string(index)).c_str()) ||
            label->mWidth.text() != "32" || label->mText.text() != "Item" || !label->attributeKeys().empty())
            return false;
    }
    return index == kElements - 1;
}

uint32_t parseXml(const std::string& xml)
{
    std::istringstream stream(xml);
    Kiv::Base::XmlReader reader(&stream);
    CountingVisitor visitor;
    return reader.parse(visitor) ? visitor.mElements : 0;
}

// The manager over a memory device that serves the compiled page.
struct MarkupWorld {
    MarkupWorld()
    {
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        Kiv::VFS::getFileSystem()->addDevice(device);
        std::string bytes, error;
        Kiv::Testing::compileUiml(pageXml(), bytes, error);
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(kUrl, hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        mpManager = Kiv::UI::UIMLDocumentManager::create();
    }
    ~MarkupWorld()
    {
        Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
    }
    Kiv::UI::UIMLDocumentManager* mpManager = nullptr;
};

void BM_MarkupOpenCompiled(benchmark::State& state)
{
    MarkupWorld world;
    const Kiv::UI::UIMLDocument* checked = world.mpManager->getDocument(kUrl);
    if (!checked || !checked->mpRoot || checked->mElementCount != kElements || parseXml(pageXml()) != kElements ||
        !itemsAreAssigned(*checked->mpRoot)) {
        state.SkipWithError("the compiled page and its text do not hold the same elements");
        return;
    }
    world.mpManager->dropDocuments();
    for (auto _ : state) {
        const Kiv::UI::UIMLDocument* document = world.mpManager->getDocument(kUrl);
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        world.mpManager->dropDocuments();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(BM_MarkupOpenCompiled);

void BM_MarkupOpenXmlBaseline(benchmark::State& state)
{
    const std::string xml = pageXml();
    if (parseXml(xml) != kElements) {
        state.SkipWithError("the page's text does not parse");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parseXml(xml));
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(BM_MarkupOpenXmlBaseline);

} // namespace
