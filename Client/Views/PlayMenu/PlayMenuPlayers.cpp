/*
 * Supplies the menu with its fixed hero table and works out how one player's row should look.
 * playMenuRowLook combines the entry's flags with the session flags and asks findHeroSkin for
 * portrait and name. Pointers into the table stay valid, since it is built once on first use and
 * never changed.
 */
#include "Client/Views/PlayMenu/PlayMenuPlayers.h"

#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

const std::vector<HeroSkinRow>& heroSkinTable()
{
    static const std::vector<HeroSkinRow> rows = {
        {"Skin_Hero_Yuskavarin", "portrait_yuskel", 0x57BB1593u},
        {"Skin_Hero_Zevrakin", "portrait_zev", 0x58BB1726u},
        {"Skin_Hero_Praxton", "portrait_prax", 0x59BB18B9u},
        {"Skin_Hero_Jexamunde", "portrait_jexie", 0x5ABB1A4Cu},
        {"Skin_Hero_UlveyDorsk", "portrait_ulvey", 0xDFBE2A42u},
        {"Skin_Hero_Kettlejaw", "portrait_kettle", 0xD9BE20D0u},
    };
    return rows;
}

const HeroSkinRow* findHeroSkin(uint32_t skinHash)
{
    // A hash of 0 is an entry's default, meaning no skin, so it skips hashing the six names.
    if (skinHash == 0)
        return nullptr;
    for (const HeroSkinRow& row : heroSkinTable())
        if (Kiv::Base::hashFnv1a(row.mpSkinName) == skinHash)
            return &row;
    return nullptr;
}

PlayMenuRowLook playMenuRowLook(const PlayMenuPlayerEntry& entry, bool localSession, bool localLeader)
{
    PlayMenuRowLook look;
    look.mbKickVisible = !localSession && localLeader && !entry.mbLeader;
    look.mbReportEnabled = !entry.mbReported;
    look.mReportTint = entry.mbReported ? kReportTintReported : kReportTintOpen;
    if (const HeroSkinRow* row = findHeroSkin(entry.mSkinHash)) {
        look.mbPortraitVisible = true;
        look.mNameTextId = row->mNameTextId;
        look.mpPortrait = row->mpPortrait;
    }
    return look;
}

} // namespace Kiv::Solvane
