// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tarvo {

// A control's size, and in the large layout its place, in twips: top and left inside the
// control's frame; Grid and Frame1 sit in the window's area below the toolbar, the ledger's
// name and the journal's heading on the toolbar's row.
struct TwipPlace {
    const char *Control;
    int Top;
    int Left;
    int Height;
    int Width;
};

struct VoucherLayout {
    int WindowWidth; // twips
    int WindowHeight;
    std::array<int, 4> GridColumns; // "Account", "Description", "Debit", "Credit"
    int ToolbarHeight;              // 0: as tall as its buttons need
    std::span<const TwipPlace> Places;
};

// The normal layout: the window's own layouts place and stretch the controls; each
// control is at least as wide as its entry says (top, left and height are not used).
// It fits a small laptop screen.
inline constexpr TwipPlace NormalPlaces[] = {
    {"LedgerNameBox", 0, 0, 0, 2000},
    {"StateBox", 0, 0, 0, 2310},
    {"VoucherNumberBox", 0, 0, 0, 1035},
    {"Spin", 0, 0, 0, 240},
    {"DateBox", 0, 0, 0, 1455},
    {"FolioBox", 0, 0, 0, 1470},
    {"FolioIncrementButton", 0, 0, 0, 330},
    {"AccountBox", 0, 0, 0, 2570},
    {"AccountSearchButton", 0, 0, 0, 330},
    {"DebitBox", 0, 0, 0, 1245},
    {"CreditBox", 0, 0, 0, 1245},
    {"BalanceBox", 0, 0, 0, 1230},
};
inline constexpr VoucherLayout NormalLayout{11400, 7800, {2900, 3800, 1000, 1000}, 0, NormalPlaces};

// The large layout: every control at its place. The toolbar's row is the window's top 420
// twips.
inline constexpr TwipPlace BigPlaces[] = {
    {"LedgerNameBox", 60, 4575, 285, 4575},
    {"StateBox", 60, 9225, 285, 2310},
    {"Grid", 525, 150, 3915, 11415},
    {"Frame1", 4590, 1073, 2745, 9585},
    {"VoucherNumberBox", 420, 225, 315, 1035},
    {"Spin", 420, 1260, 315, 240},
    {"DateBox", 420, 1620, 315, 1455},
    {"HeadingDescriptionBox", 420, 3135, 315, 4440},
    {"FolioBox", 420, 7620, 315, 1365},
    {"FolioIncrementButton", 420, 9045, 315, 330},
    {"Frame2", 930, 75, 810, 9405},
    {"AccountBox", 390, 75, 315, 2700},
    {"AccountSearchButton", 390, 2805, 315, 330},
    {"CurrentDescriptionBox", 390, 3150, 315, 3720},
    {"DebitBox", 390, 6870, 315, 1245},
    {"CreditBox", 390, 8115, 315, 1215},
    {"CheckFrame", 1905, 3615, 705, 2310},
    {"DepositButton", 210, 105, 420, 750},
    {"BalanceBox", 390, 930, 240, 1230},
    {"EnterButton", 2010, 300, 525, 1515},
    {"DeleteButton", 2010, 1950, 525, 1515},
    {"FinishButton", 2010, 6060, 525, 1515},
    {"CancelButton", 2010, 7725, 525, 1515},
};
inline constexpr VoucherLayout BigLayout{11835, 8295, {3800, 4680, 1300, 1300}, 420, BigPlaces};

// Where a place is measured from: the toolbar's row, the area below the toolbar, or else
// the control's frame.
constexpr bool OnToolbarRow(const TwipPlace &place)
{
    const std::string_view name = place.Control;
    return name == "LedgerNameBox" || name == "StateBox";
}
constexpr bool InWindowArea(const TwipPlace &place)
{
    const std::string_view name = place.Control;
    return name == "Grid" || name == "Frame1";
}

} // namespace tarvo
