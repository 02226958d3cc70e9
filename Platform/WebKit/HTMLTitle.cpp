/*
 * Parses the bytes with libxml2, searches the tree for a title element and copies its text out
 * with white space collapsed before the tree is freed.
 */
#include "Platform/WebKit/HTMLTitle.h"

#include <climits>
#include <cstring>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace Kiv::Platform {

namespace {

// Depth-first search in document order: a node is tested, then its children, then its next
// sibling. A null node, as from a document without a root, gives null.
const xmlNode* findTitle(const xmlNode* node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name &&
            std::strcmp(reinterpret_cast<const char*>(node->name), "title") == 0)
            return node;
        if (const xmlNode* inside = findTitle(node->children))
            return inside;
    }
    return nullptr;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

} // namespace

std::string readHTMLTitle(const char* bytes, size_t length)
{
    // The parser takes the length as an int, so a larger size must be refused before the cast.
    if (!bytes || length == 0 || length > size_t(INT_MAX))
        return {};
    htmlDocPtr document = htmlReadMemory(bytes, int(length), nullptr, nullptr,
                                         HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                             HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED);
    if (!document)
        return {};
    std::string title;
    if (const xmlNode* node = findTitle(xmlDocGetRootElement(document))) {
        xmlChar* text = xmlNodeGetContent(node);
        if (text) {
            bool pendingSpace = false;
            for (const char* c = reinterpret_cast<const char*>(text); *c; ++c) {
                if (isSpace(*c)) {
                    // A space is only noted here and written before the next visible character, so
                    // leading and trailing runs vanish: "  A \n B " becomes "A B".
                    pendingSpace = !title.empty();
                    continue;
                }
                if (pendingSpace)
                    title += ' ';
                pendingSpace = false;
                title += *c;
            }
            xmlFree(text);
        }
    }
    xmlFreeDoc(document);
    return title;
}

} // namespace Kiv::Platform
