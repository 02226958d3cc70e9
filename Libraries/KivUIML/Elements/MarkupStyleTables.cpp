/*
 * Enters markup styles into a theme's style table and takes them out again. Registering reads only
 * the style's own key and parent key; the rest waits in a builder. Removal hashes the key the same
 * way, so both sides meet on one id.
 */
#include "KivUIML/Elements/MarkupStyleTables.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

namespace {

uint32_t keyHash(const char* text) { return text && *text ? Kiv::Base::hashFnv1a(text) : 0; }

} // namespace

bool registerMarkupStyle(ClassStyleRegistry& styles, void* owner, BaseElement* entry, StyleBuilder::Function reader)
{
    auto* theme = static_cast<Theme*>(owner);
    const auto* style = dynamic_cast<const StyleElement*>(entry);
    if (!theme || !style)
        return false;
    const uint32_t key = keyHash(style->mKey.c_str());
    StyleTable* table = styles.tableForTheme(theme->getId());
    if (!table || table->contains(key))
        return false;
    // The element's address travels as a plain integer that boundStyle turns back into a pointer,
    // so the element has to stay alive while the builder can still run.
    const StyleBuilder builder{reader, uint64_t(reinterpret_cast<uintptr_t>(style))};
    return styles.registerStyle(theme, key, builder, keyHash(style->mParent.c_str())) != nullptr;
}

void unregisterMarkupStyle(ClassStyleRegistry& styles, void* owner, const char* key)
{
    auto* theme = static_cast<Theme*>(owner);
    StyleTable* table = theme ? styles.findTable(theme->getId()) : nullptr;
    if (!table)
        return;
    const uint32_t id = keyHash(key);
    for (uint32_t i = 0; i < table->mStyleIds.count(); ++i) {
        if (table->mStyleIds[i] != id)
            continue;
        delete table->mStyles[i];
        // The two arrays run in parallel, so both must lose the same index or later ids would name
        // the wrong styles.
        table->mStyleIds.eraseAt(i);
        table->mStyles.eraseAt(i);
        return;
    }
}

} // namespace Kiv::UI
