#pragma once

#include <span>

// Design bounds (scale 1.0) of the memory manager page's children, one table
// per family, read by the layout pass and by its tests.
namespace memlayout
{
enum class Child
{
    fileProgress,
    totalProgress,
    progressBar,
    remainingTime,
    bankLabel,
    actionLabel,
    lcd,
    deviceLabel,
    emptySlots,
    cabinetsButton,
    tableButton, // the first user table's button; the next ones step right by tableButtonStep
    closeButton,
    guitar,
    bass,
    brevion,
    computer,
    localList,
    fileBrowser,
    localListLabel,
    selectedFiles,
    deviceList,
    dragDrop,
    trash
};

struct Row
{
    Child child;
    int x, y, w, h;
    int font = 0; // a label's font height; 0 for other children
};

inline constexpr int tableButtonStep = 140;
// The page title's baseline start: above the computer panel's left edge, so
// it ends well before the bank buttons' label.
inline constexpr int titleX = 24, titleBaseline = 120;
inline constexpr int rowHeight = 26;
inline constexpr int verticalScrollStep = 8;

// Children a family does not place (the Lumo total-progress label, the RX
// filter toggles) have no row and keep a zero size.
std::span<const Row> rows (bool lumo);

// The white box under the local column, drawn by paint.
struct Box
{
    int x, y, w, h;
};
Box localBox (bool lumo);

// The Lumo search field and its clear button: by the table shown and, for
// the button, whether the field holds text.
Box searchField (bool cabinetsShown);
Box clearSearchButton (bool cabinetsShown, bool empty);
} // namespace memlayout
