/*
 * Gathers the arena modifiers of one actor by matching two sources. The names in the actor's own
 * buff set are hashed first, then the world's flagged buffs are queried and kept only if the actor
 * bears them and their definition's name is in that set. Matches are appended to the caller's
 * list, which is not cleared.
 */
#include "Client/Views/ArenaMode/ArenaModifiers.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <set>

namespace Kiv::Solvane::ArenaModifiers {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

Kiv::Base::WString localized(const char* key)
{
    // A null or empty key gives an empty text without asking the localization.
    return key && key[0] ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
}

// The actor's own buffs that carry the flag.
void addOwnNames(std::set<uint32_t>& names, G::CActor* actor, uint64_t flag)
{
    const G::CBuffSet* set = G::findChild<G::CBuffSet>(actor);
    if (!set)
        return;
    // Unnamed buffs are left out, as the name's hash is what collect matches on.
    for (G::CBuff* buff : set->listBuffs())
        if (buff && (G::getWorldFlags(buff) & flag) == flag && buff->getName())
            names.insert(hashFnv1a(buff->getName()));
}

} // namespace

void collect(G::CActor* actor, std::vector<RunDetailsModifierEntry>& modifiers)
{
    // Without a type index for buffs the query below would have nothing to select by.
    if (!actor || G::CBuff::sTypeIndex == G::kNoTypeIndex)
        return;
    // One set serves both flags, so a world buff found under the first flag may match a name held
    // under the second.
    std::set<uint32_t> names;
    addOwnNames(names, actor, kFirstFlag);
    addOwnNames(names, actor, kSecondFlag);
    for (uint64_t flag : {kFirstFlag, kSecondFlag}) {
        G::ComponentQuery query;
        query.mFlags = G::kQueryType | G::kQueryMaskEqual;
        query.mTypeIndex = G::CBuff::sTypeIndex;
        query.mMask = flag;
        query.mValue = flag;
        G::Component* found[kPassLimit];
        // The limit is used up by the buffs of all bearers, because the bearer is tested only
        // after the query.
        const uint32_t count = query.collect(found, kPassLimit);
        for (uint32_t i = 0; i < count; ++i) {
            auto* buff = G::componentAs<G::CBuff>(found[i]);
            if (!buff || buff->getBearer() != actor)
                continue;
            const RewardDefinitionView definition = RewardDefinitionView::find(buff->getId());
            if (!definition.isValid() || !names.count(definition.nameHash()))
                continue;
            RunDetailsModifierEntry entry;
            entry.mName = localized(definition.titleId());
            // The definition may return null texts, and a std::string cannot take null.
            entry.mAtlas = definition.iconAtlas() ? definition.iconAtlas() : "";
            entry.mIcon = definition.iconFrame() ? definition.iconFrame() : "";
            entry.mDescription = expandTextTokens(localized(definition.descriptionId()), definition.displayVariables(),
                                                  actor, definition.name(), uint32_t(definition.element()), 0,
                                                  Kiv::Base::WString(), 0);
            entry.mSymbol = definition.name() ? definition.name() : "";
            modifiers.push_back(entry);
        }
    }
}

} // namespace Kiv::Solvane::ArenaModifiers
