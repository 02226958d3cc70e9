/*
 * Turns a bracketed speaker tag in a caption into the speaker's coloured, localised name. A
 * constant table holds one row per tag, and markUpCaption walks it from the top, works on a copy
 * of the text and stops at the first row that matches. The name is looked up at each call, so it
 * follows what getLocalizedText returns then.
 */
#include "Client/Flows/InGame/SpeakerTags.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;

// The literals are kept character for character ("{222,39, 39}" included).
constexpr SpeakerTag kTags[kSpeakerTagCount] = {
    {"[YUSK]", "{251, 103, 34}", ":{\\}{255, 178, 142}", hashFnv1a("UI_CHARACTER_NAME_01")},
    {"[ZEV]", "{73, 94, 255}", ":{\\}{145, 168, 255}", hashFnv1a("UI_CHARACTER_NAME_02")},
    {"[PRAX]", "{222,39, 39}", ":{\\}{255, 119, 119}", 0x0A171D61u},
    {"[JEX]", "{170, 59, 255}", ":{\\}{210, 150, 255}", hashFnv1a("UI_CHARACTER_NAME_04")},
    {"[MRTH]", "{75, 166, 223}", ":{\\}{181, 219, 255}", hashFnv1a("UI_CHARACTER_NAME_05")},
    {"[ZORVA]", "{252, 18, 106}", ":{\\}{255, 176, 195}", hashFnv1a("UI_CHARACTER_NAME_06")},
    {"[MRFG]", "{129, 198, 78}", ":{\\}{196, 240, 185}", hashFnv1a("UI_CHARACTER_NAME_07")},
    {"[TAZLO]", "{224, 88, 206}", ":{\\}{221, 179, 217}", hashFnv1a("UI_CHARACTER_NAME_08")},
    {"[WNDVS]", "{150, 125, 219}", ":{\\}{217, 200, 246}", hashFnv1a("UI_CHARACTER_NAME_09")},
    {"[ILVRA]", "{255, 177, 86}", ":{\\}{250, 230, 203}", hashFnv1a("UI_CHARACTER_NAME_10")},
    {"[OSTRV]", "{204, 121, 85}", ":{\\}{235, 182, 159}", hashFnv1a("UI_CHARACTER_NAME_11")},
    {"[ASTOSTRV]", "{255, 0, 198}", ":{\\}{249, 157, 255}", hashFnv1a("UI_CHARACTER_NAME_11")},
    {"[HULVO]", "{163, 193, 61}", ":{\\}{251, 255, 193}", hashFnv1a("UI_CHARACTER_NAME_12")},
    {"[KTLJW]", "{255, 216, 0}", ":{\\}{250, 253, 215}", 0xD9BE20D0u},
    {"[ORSK]", "{234, 131, 246}", ":{\\}{236, 215, 248}", hashFnv1a("UI_CHARACTER_NAME_14")},
    {"[ULVEY]", "{124, 134, 196}", ":{\\}{230, 232, 255}", hashFnv1a("UI_CHARACTER_NAME_15")},
    {"[GLWCK]", "{116, 64, 236}", ":{\\}{174, 156, 240}", hashFnv1a("UI_CHARACTER_NAME_16")},
    {"[MYSTERY]", "{255, 1, 144}", ":{\\}{255, 123, 185}", 0xDDBE271Cu},
    {"[HURV]", "{16, 197, 135}", ":{\\}{160, 244, 174}", hashFnv1a("UI_CHARACTER_NAME_18")},
    {"[VOICE]", "{58, 225, 255}", ":{\\}{206, 240, 251}", hashFnv1a("UI_CHARACTER_NAME_19")},
    {"[RUZZ]", "{252, 18, 106}", ":{\\}{255, 176, 195}", 0xE2C06D92u},
    {"[DROVEK]", "{252, 18, 106}", ":{\\}{255, 176, 195}", 0xE0C06A6Cu},
    {"[THRENKEL]", "{252, 18, 106}", ":{\\}{255, 176, 195}", 0xDCC06420u},
};

} // namespace

// The pointer carries no length: readers must stop after kSpeakerTagCount rows. Name ids are not
// unique, since [OSTRV] and [ASTOSTRV] share one.
const SpeakerTag* speakerTags() { return kTags; }

Kiv::Base::WString markUpCaption(const Kiv::Base::WString& text)
{
    Kiv::Base::WString marked = text;
    for (const SpeakerTag& row : kTags) {
        // The brackets are part of the search, so [OSTRV] is not found inside [ASTOSTRV]. Table
        // order decides, not the place in the text: in "[ZEV] to [YUSK]" the [YUSK] row is tried
        // first and [ZEV] stays as written.
        const Kiv::Base::WString tag(row.mpTag);
        uint32_t position = 0;
        if (!marked.find(0, tag, position))
            continue;
        // "[ZEV] Hi" becomes "{73, 94, 255}", the localised name, ":{\}{145, 168, 255}" and then "
        // Hi{\}".
        Kiv::Base::WString replacement(row.mpNameColor);
        replacement.append(Kiv::Base::getLocalizedText(row.mNameTextId));
        replacement.append(Kiv::Base::WString(row.mpTint));
        marked.replaceFirst(position, tag, replacement);
        // Closes the tint, which the row's mark-up leaves open; it goes at the end of the whole
        // caption.
        marked.append(Kiv::Base::WString("{\\}"));
        break;
    }
    return marked;
}

} // namespace Kiv::Solvane
