/*
 * Compiles markup XML into a binary document in two stages. A TreeBuilder receives the reader's
 * events and builds an owned tree of nodes, turning dotted tags into property records and prefixed
 * tags into External elements. An Encoder then walks that tree twice: collect checks the limits
 * and numbers the name keys, and writeElement emits indices into that table. The order matters,
 * because the key table and the width of its indices stand before the elements in the output.
 * compileUiml runs both stages and fills the output only once nothing more can fail.
 */
#include "Testing/UimlWriter.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

// These limits follow the output's field sizes: text lengths and record counts take one byte,
// child counts two.
constexpr size_t kMaxText = 255;
constexpr size_t kMaxRecords = 255;
constexpr size_t kMaxChildren = 65535;
constexpr char kNamespacePrefix[] = "xmlns:";

// Each node owns what hangs below it, and unique_ptr keeps its address fixed while the vectors
// grow, which TreeBuilder's stack of raw pointers relies on.
struct Node {
    std::string tag;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Property elements: member name, content.
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> properties;
    std::vector<std::unique_ptr<Node>> children;
};

class TreeBuilder : public Kiv::Base::XmlVisitor {
public:
    void beginDocument() override {}
    void endDocument() override {}
    void startElement(const char* name, const Kiv::Base::XmlAttributes& attributes) override
    {
        auto node = std::make_unique<Node>();
        const std::string tag = name ? name : "";
        Node* parent = mStack.empty() ? nullptr : mStack.back();
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const char* attribute : attributes.names()) {
            const char* value = attributes.get(attribute);
            pairs.emplace_back(attribute, value ? value : "");
        }
        // Attribute order is not defined by the reader: keep a stable one.
        std::sort(pairs.begin(), pairs.end());
        for (auto& [attribute, value] : pairs) {
            // Only the root declares prefixes: xmlns:P with the value UI/Cards is stored under P
            // and leaves no attribute behind. A bare "xmlns:" names no prefix, so it stays an
            // ordinary attribute.
            if (!parent && attribute.rfind(kNamespacePrefix, 0) == 0 && attribute.size() > sizeof kNamespacePrefix - 1) {
                mNamespaces[attribute.substr(sizeof kNamespacePrefix - 1)] = value;
                continue;
            }
            node->attributes.emplace_back(attribute, value);
        }
        node->tag = tag;
        // A dotted tag below the root, such as Button.Style, becomes the parent's property Style;
        // the split is at the first dot. Returning early keeps it out of the children and skips
        // the layout lookup. A dotted root has no parent to take it and stays an element.
        const size_t dot = tag.find('.');
        if (parent && dot != std::string::npos) {
            Node* placed = node.get();
            parent->properties.emplace_back(tag.substr(dot + 1), std::move(node));
            mStack.push_back(placed);
            return;
        }
        resolveExternal(*node);
        Node* placed = node.get();
        if (parent)
            parent->children.push_back(std::move(node));
        else
            mpRoot = std::move(node);
        mStack.push_back(placed);
    }
    void endElement(const char*, const Kiv::Base::XmlAttributes&) override
    {
        if (!mStack.empty())
            mStack.pop_back();
    }
    void text(const char* value) override
    {
        // Text on either side of a child element arrives in separate pieces and is joined into one
        // string.
        if (!mStack.empty() && value)
            mStack.back()->text += value;
    }

    std::unique_ptr<Node> mpRoot;

private:
    // A declared prefix alone, or a tag with a ':' after its first
    // character, names an external layout.
    void resolveExternal(Node& node)
    {
        std::string source;
        if (const auto declared = mNamespaces.find(node.tag); declared != mNamespaces.end()) {
            source = declared->second.empty() ? node.tag : declared->second;
        } else if (const size_t colon = node.tag.find(':'); colon != std::string::npos && colon > 0) {
            // With P declared as UI/Cards, P:Card gives UI/Cards/Card; with P undeclared or
            // declared empty it gives P/Card.
            const std::string prefix = node.tag.substr(0, colon);
            const auto found = mNamespaces.find(prefix);
            source = (found == mNamespaces.end() || found->second.empty() ? prefix : found->second) + "/" +
                     node.tag.substr(colon + 1);
        } else {
            return;
        }
        node.tag = "External";
        // The source is set last: it overrides a Source attribute.
        node.attributes.emplace_back("Source", source);
    }

    std::vector<Node*> mStack;
    std::map<std::string, std::string> mNamespaces;
};

// collect has to succeed before writeElement runs on the same tree: it fills the key table and
// proves that each count fits the bytes it is narrowed to.
class Encoder {
public:
    bool collect(const Node& node, std::string& error)
    {
        if (node.text.size() > kMaxText)
            return fail(error, "text over 255 bytes in <" + node.tag + ">");
        if (node.attributes.size() > kMaxRecords)
            return fail(error, "more than 255 attributes in <" + node.tag + ">");
        if (node.properties.size() > kMaxRecords)
            return fail(error, "more than 255 property elements in <" + node.tag + ">");
        if (node.children.size() > kMaxChildren)
            return fail(error, "more than 65535 children in <" + node.tag + ">");
        // Keys are numbered in order of first use, parents before children, so the root's tag gets
        // index 0.
        keyIndex(node.tag);
        for (const auto& [name, value] : node.attributes) {
            if (value.size() > kMaxText)
                return fail(error, "value of " + name + " over 255 bytes in <" + node.tag + ">");
            keyIndex(name);
        }
        for (const auto& [name, content] : node.properties) {
            keyIndex(name);
            if (!collect(*content, error))
                return false;
        }
        for (const auto& child : node.children) {
            if (!collect(*child, error))
                return false;
        }
        return true;
    }

    // Being const, this picks the const keyIndex, which only looks names up, so the table cannot
    // grow after it has been written out.
    void writeElement(const Node& node, std::string& out) const
    {
        writeIndex(keyIndex(node.tag), out);
        out += char(uint8_t(node.text.size()));
        out += node.text;
        out += char(uint8_t(node.attributes.size()));
        for (const auto& [name, value] : node.attributes) {
            writeIndex(keyIndex(name), out);
            out += char(uint8_t(value.size()));
            out += value;
        }
        out += char(uint8_t(node.properties.size()));
        for (const auto& [name, content] : node.properties) {
            writeIndex(keyIndex(name), out);
            writeElement(*content, out);
        }
        writeNumber(uint32_t(node.children.size()), 2, out);
        for (const auto& child : node.children)
            writeElement(*child, out);
    }

    void writeIndex(uint32_t index, std::string& out) const { writeNumber(index, mIndexWidth, out); }
    // Most significant byte first: 300 in two bytes is 01 2C.
    static void writeNumber(uint32_t value, uint32_t bytes, std::string& out)
    {
        for (uint32_t i = bytes; i-- > 0;)
            out += char(uint8_t(value >> (8 * i)));
    }

    std::vector<uint32_t> mKeys;
    uint8_t mIndexWidth = 1;

private:
    uint32_t keyIndex(const std::string& name) const
    {
        const uint32_t key = Kiv::Base::hashFnv1a(name.c_str());
        const auto found = mIndexes.find(key);
        return found == mIndexes.end() ? 0 : found->second;
    }
    uint32_t keyIndex(const std::string& name)
    {
        const uint32_t key = Kiv::Base::hashFnv1a(name.c_str());
        // emplace leaves an existing entry alone, so a repeated name returns its first index, and
        // two names with the same hash share one.
        const auto [at, added] = mIndexes.emplace(key, uint32_t(mKeys.size()));
        if (added)
            mKeys.push_back(key);
        return at->second;
    }
    static bool fail(std::string& error, const std::string& text)
    {
        error = text;
        return false;
    }

    std::map<uint32_t, uint32_t> mIndexes;
};

uint32_t readBigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

} // namespace

bool compileUiml(const std::string& xml, std::string& out, std::string& error, const UimlWriteOptions& options)
{
    out.clear();
    error.clear();
    std::istringstream stream(xml);
    Kiv::Base::XmlReader reader(&stream);
    TreeBuilder builder;
    if (!reader.parse(builder)) {
        error = reader.errorText().c_str();
        return false;
    }
    if (!builder.mpRoot) {
        error = "no root element";
        return false;
    }
    Encoder encoder;
    if (!encoder.collect(*builder.mpRoot, error))
        return false;
    const uint64_t count = encoder.mKeys.size();
    uint8_t width = options.mIndexWidth;
    if (width == 0)
        width = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : count <= 0xFFFFFF ? 3 : 4;
    // The count is itself written in this width, so it must fit too: one byte serves up to 255
    // keys, and 256 need two even though the last index is 255.
    if (width > 4 || (width < 4 && count > (uint64_t(1) << (8 * width)) - 1)) {
        error = "index width " + std::to_string(width) + " cannot hold " + std::to_string(count) + " keys";
        return false;
    }
    encoder.mIndexWidth = width;
    uint32_t stamp = options.mStamp;
    if (stamp == 0) {
        Kiv::Base::Md5 digest;
        digest.update(xml.data(), int32_t(xml.size()));
        uint8_t bytes[Kiv::Base::Md5::kDigestSize];
        digest.finish(bytes);
        stamp = readBigEndian(bytes + 8) ^ readBigEndian(bytes + 12);
    }
    // Header order: five mark bytes without a terminator, stamp, index width, key count, keys of
    // four bytes each, then the root element. The width precedes the count because a reader needs
    // it to read the count.
    out = "UIML!";
    Encoder::writeNumber(stamp, 4, out);
    out += char(width);
    encoder.writeIndex(uint32_t(count), out);
    for (uint32_t key : encoder.mKeys)
        Encoder::writeNumber(key, 4, out);
    encoder.writeElement(*builder.mpRoot, out);
    return true;
}

} // namespace Kiv::Testing
