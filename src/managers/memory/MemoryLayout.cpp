/*
 * Holds the places of the memory manager page's children in unscaled design units, with one table
 * per family and small functions for the parts that depend on the family or on what is shown. The
 * page walks the table in its layout pass and multiplies each value by its scale factor, so
 * numbers here are changed without regard to the screen size.
 */
#include "managers/memory/MemoryLayout.h"

namespace memlayout
{
namespace
{
using C = Child;

// A row without a fifth number has font 0. The layout pass casts a child with a font to a label,
// so only labels may have one.
constexpr Row lumoRows[] = {
    { C::fileProgress, 626, 544, 302, 48, 22 },
    { C::progressBar, 626, 592, 302, 26 },
    { C::remainingTime, 626, 622, 302, 48, 22 },
    // Between the page title (to 404) and the first bank button (596), at every size.
    { C::bankLabel, 502, 82, 92, 48, 22 },
    { C::actionLabel, 684, 227, 190, 30, 26 }, // the LCD's word, centred in it
    { C::lcd, 680, 224, 198, 36 },
    { C::deviceLabel, 960, 128, 450, 48, 30 },
    { C::emptySlots, 960, 168, 450, 48, 26 },
    { C::cabinetsButton, 596, 96, 112, 26 },
    { C::tableButton, 736, 96, 112, 26 },
    { C::closeButton, 1400, 96, 60, 26 },
    { C::guitar, 176, 212, 168, 22 },
    { C::bass, 176, 236, 168, 22 },
    // The filters end before the search field beside them.
    { C::brevion, 276, 212, 136, 22 },
    { C::computer, 276, 236, 136, 22 },
    { C::localList, 146, 270, 442, 366 },
    { C::fileBrowser, 146, 266, 448, 368 },
    { C::localListLabel, 146, 128, 442, 48, 30 },
    { C::selectedFiles, 146, 168, 442, 48, 26 },
    { C::deviceList, 969, 270, 440, 366 },
    { C::dragDrop, 723, 300, 112, 112 },
    { C::trash, 729, 420, 96, 96 },
};

// There are no filter toggles in this family, so the local list starts at 220 instead of 270.
constexpr Row rxRows[] = {
    { C::fileProgress, 570, 584, 450, 48, 24 },
    { C::totalProgress, 300, 632, 262, 48, 24 }, // ends where the bar starts
    { C::progressBar, 570, 642, 450, 30 },
    { C::remainingTime, 1030, 632, 250, 48, 24 },
    { C::bankLabel, 560, 82, 130, 48, 30 },    // ends before the first bank button (696)
    { C::actionLabel, 684, 227, 190, 30, 26 }, // the LCD's word, centred in it
    { C::lcd, 680, 224, 198, 36 },
    { C::deviceLabel, 960, 128, 450, 48, 30 },
    { C::emptySlots, 960, 168, 450, 48, 26 },
    { C::cabinetsButton, 696, 96, 112, 26 },
    { C::tableButton, 836, 96, 112, 26 },
    { C::closeButton, 1400, 96, 60, 26 },
    { C::localList, 146, 220, 442, 366 },
    { C::fileBrowser, 146, 220, 448, 360 },
    { C::localListLabel, 146, 128, 450, 48, 30 },
    { C::selectedFiles, 146, 168, 450, 48, 26 },
    { C::deviceList, 960, 220, 440, 366 },
    { C::dragDrop, 723, 300, 112, 112 },
    { C::trash, 729, 460, 96, 96 },
};
} // namespace

// The span points into a static table and stays valid for the whole run.
std::span<const Row> rows (bool lumo)
{
    if (lumo)
        return lumoRows;
    return rxRows;
}

Box localBox (bool lumo)
{
    return lumo ? Box { 146, 294, 441, 342 } : Box { 146, 249, 441, 332 };
}

// Beside the toggles, which end at 276 + 136 = 412, the field starts at 420; without them it moves
// left by 138.
Box searchField (bool cabinetsShown)
{
    return { cabinetsShown ? 420 : 282, 224, 168, 22 };
}

// The button follows the field's shift of 138 (565 - 427). The smaller size is inset by 2 on each
// side, so both share one centre: 565 + 9.5 = 567 + 7.5.
Box clearSearchButton (bool cabinetsShown, bool empty)
{
    const int x = cabinetsShown ? 565 : 427;
    return empty ? Box { x, 226, 19, 19 } : Box { x + 2, 228, 15, 15 };
}
} // namespace memlayout
