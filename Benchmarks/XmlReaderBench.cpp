// XmlReader::parse with a visitor that does nothing, against TinyXML parsing
// the same text on its own. The reader should stay within 1.3x of TinyXML.
#include "KivRTTI/Xml/TinyXml.h"
#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Each override has an empty body, so the time measured is the reader's parsing plus whatever
// calls it makes into the visitor, with no handling work added.
class EmptyVisitor : public Kiv::Base::XmlVisitor {
public:
    void beginDocument() override {}
    void endDocument() override {}
    void startElement(const char*, const Kiv::Base::XmlAttributes&) override {}
    void endElement(const char*, const Kiv::Base::XmlAttributes&) override {}
    void text(const char*) override {}
};

// A user-interface layout of about 150 KiB: panels of labelled buttons with a
// handful of attributes each, some text, comments and nesting six deep.
const std::string& layoutDocument()
{
    // The static is filled on the first call only. Both benchmarks fetch it before their loops, so
    // building the text is never timed and both parse identical bytes.
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated layout -->\n<Screen name=\"main\">\n";
        for (int panel = 0; panel < 120; ++panel) {
            out += "  <Panel id=\"panel" + std::to_string(panel) +
                   "\" x=\"12px\" y=\"40\" width=\"320\" height=\"64\" visible=\"true\">\n";
            out += "    <Grid columns=\"3\" spacing=\"4\">\n";
            for (int item = 0; item < 6; ++item) {
                // Ids restart in each panel (b0 to b5), while the tag is unique over the document:
                // panel 2, item 3 gives 2 * 6 + 3 = 15, and the last button gets 719.
                out += "      <Button id=\"b" + std::to_string(item) +
                       "\" style=\"primary\" onClick=\"select\" tag=\"" + std::to_string(panel * 6 + item) + "\">\n";
                // The escaped ampersand puts an entity to decode into every label, so the text
                // path is more than a plain copy.
                out += "        <Label font=\"body\" size=\"14\" color=\"#FFFFFFFF\">Item &amp; " +
                       std::to_string(item) + "</Label>\n";
                out += "        <Icon src=\"icons/item.png\"/>\n      </Button>\n";
            }
            out += "    </Grid>\n    <!-- panel end -->\n  </Panel>\n";
        }
        out += "</Screen>\n";
        return out;
    }();
    return text;
}

void BM_XmlReaderParse(benchmark::State& state)
{
    const std::string& text = layoutDocument();
    EmptyVisitor visitor;
    for (auto _ : state) {
        // Parsing consumes the stream, so each pass needs a new one. Copying the text into it
        // therefore counts in the reader's time.
        std::istringstream stream(text);
        Kiv::Base::XmlReader reader(&stream);
        benchmark::DoNotOptimize(reader.parse(visitor));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlReaderParse);

void BM_TinyXmlParseAlone(benchmark::State& state)
{
    const std::string& text = layoutDocument();
    for (auto _ : state) {
        // A new document per pass keeps nodes from piling up. Its destruction at the end of the
        // loop body is timed along with the parse.
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        benchmark::DoNotOptimize(document.Error());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TinyXmlParseAlone);

} // namespace
