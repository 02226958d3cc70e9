/*
 * Builds the key-map row from its markup tag and keeps it current. During layout set-up the
 * element reads its intent and hands it to the row, which fetches name and key from the input map
 * and pushes them into its panel. Later changes reach the row through the client event bus and
 * take the same path through setIntent(). Styles run separately: attachEntry() enters a theme's
 * definition in the registry shared by the rows, and readStateStyles() fills the record when the
 * style is built.
 */
#include "Client/Views/KeyMap/KeyMapElement.h"

#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/MarkupStyleTables.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

// Gives setIntent() the free-function form that the member registration takes as a template
// argument, so a value set through markup also refreshes the panel.
void applyIntent(KeyMapRow& row, const uint32_t& intent) { row.setIntent(intent); }

GameElementPointerType<KeyMapElement> sKeyMapElementPointerType("Kiv::Solvane::KeyMapElement*");
// The element's single type description: getTypeInfo() and typeOf() both return its address, so
// the two agree on the type.
GameElementType<KeyMapElement, UI::PanelButtonElement, &KeyMapElement::declareMembers> sKeyMapElementType(
    "Kiv::Solvane::KeyMapElement");

// An empty name hashes to 0.
uint32_t nameHash(const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0u; }

} // namespace

// --- KeyMapRow

KeyMapRowStyles& KeyMapRow::styles()
{
    // Local to the function, so it exists on first use whichever caller comes first, independent
    // of the order of static initialisation.
    static KeyMapRowStyles sStyles;
    return sStyles;
}

KeyMapRow::KeyMapRow()
{
    Kiv::Base::gClientEventBus.subscribe(this, InputMap::kKeyMapChangedEvent, &onKeyMapChanged, 0, "KeyMap",
                                         "onKeyMapChanged");
}

// The subscription carries the bare address of the row, so it must end here; a later key change
// would otherwise call into a destroyed object.
KeyMapRow::~KeyMapRow() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }

void KeyMapRow::onKeyMapChanged(void* self, const uint32_t* intent)
{
    auto* row = static_cast<KeyMapRow*>(self);
    // Rows for other intents drop out here. Passing the row's own intent back in makes it read
    // name and key afresh.
    if (intent && *intent == row->mIntent)
        row->setIntent(row->mIntent);
}

void KeyMapRow::setIntent(uint32_t intent)
{
    // Stored before the panel is checked, so a row without a loaded panel still answers intent()
    // and still recognises later changes of its key.
    mIntent = intent;
    const InputMap* map = InputMap::get();
    const Kiv::Base::WString name = map ? map->getActionName(intent) : Kiv::Base::WString();
    const int32_t key = map ? map->getActionKey(intent) : -1;
    UI::ViewController* panel = contentView();
    if (!panel || !panel->document())
        return;
    panel->setValue("Name", &name, R::typeOf<Kiv::Base::WString>());
    // A pushed value may replace the panel's document.
    if (contentView() && contentView()->document())
        contentView()->setValue("Key", &key, R::typeOf<int32_t>());
}

void KeyMapRow::applyStyle() { styles().applyTo(*this); }

bool KeyMapRow::hasStyle(const char* name) const { return styles().hasStyle(name); }

// --- KeyMapElement

const R::ITypeInfo* KeyMapElement::getTypeInfo() const { return &sKeyMapElementType; }

void KeyMapElement::declareMembers(R::TypeDescriptor* descriptor)
{
    registerGameNodeCreator<KeyMapRow>(descriptor);
    registerGameMember(descriptor, &KeyMapElement::mIntent, "mIntent",
                       &setGameMember<KeyMapRow, uint32_t, &applyIntent>);
}

void KeyMapElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    UI::PanelButtonElement::setupLayoutItem(view, node);
    auto* row = dynamic_cast<KeyMapRow*>(node);
    if (!row || mIntent.isEmpty())
        return;
    row->setIntent(readMember(mIntent, view));
}

bool KeyMapElement::attachEntry(void* owner, UI::BaseElement* entry)
{
    // The owner arrives untyped and this cast cannot check it, so it must be a theme or null.
    auto* theme = static_cast<UI::Theme*>(owner);
    auto* style = dynamic_cast<UI::StyleElement*>(entry);
    if (!theme || !style)
        return false;
    KeyMapRowStyles& styles = KeyMapRow::styles();
    const uint32_t key = nameHash(style->mKey.c_str());
    UI::StyleTable* table = styles.tableForTheme(theme->getId());
    // A key already in the table is refused, so the first definition stands. The same key in
    // another theme is no clash, since the table is chosen by theme id.
    if (!table || table->contains(key))
        return false;
    // The style element's address travels in the builder's 64-bit word and is read back in
    // readStateStyles(), so the element must stay alive as long as the style can still be built.
    const UI::StyleBuilder reader{&readStateStyles, uint64_t(reinterpret_cast<uintptr_t>(style))};
    UI::StyleRecord* record = styles.registerStyle(theme, key, reader, 0);
    if (!record)
        return false;
    // A style without a parent name stores 0 here, through nameHash().
    KeyMapRowStyles::of(record)->mSecondNameHash = nameHash(style->mParent.c_str());
    return true;
}

void KeyMapElement::detachEntry(void* owner, const char* name)
{
    UI::unregisterMarkupStyle(KeyMapRow::styles(), owner, name);
}

void KeyMapElement::readStateStyles(UI::Control& control, uint64_t styleWord)
{
    const UI::StyleElement* style = UI::boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    // The downcast in of() is unchecked. It holds because this registry's makeRecord() creates
    // records of that very type.
    UI::MarkupPanelButtonStyle& record = KeyMapRowStyles::of(control.mpStyle)->mData;
    // The position in this list is the part number: UP fills part 0, DOWN 1, DISABLED 2 and HOVER
    // 3. Reordering the names would put one state's values into another state's block.
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    for (uint32_t part = 0; part < 4; ++part)
        readPanelButtonStateStyle(control, *style, kStates[part], record, part, "");
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// A specialisation belongs in its template's namespace. It can still name the file-local object
// because both are in the same translation unit.
template <> const ITypeInfo* typeOf<Kiv::Solvane::KeyMapElement>() { return &Kiv::Solvane::sKeyMapElementType; }
}
