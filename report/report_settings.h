#pragma once

// The grid's numbered settings as plain values. What each one means is
// documented with the grid (report_grid.h); the view reads them from here.

#include <cstdint>

namespace report {

/// Colours are packed 0x00BBGGRR, red in the low byte; only the low 24 bits count.
using PackedColor = std::int32_t;

/// The settings of the grid's Appearance object, by member id.
struct AppearanceSettings {
    std::int32_t cellPaddingX = 4; // 7
    PackedColor backgroundColor = 0xFFFFFF; // 18
    bool alternateRowShading = false; // 38
    bool showGridLines = true; // 51
    std::int32_t cellPaddingY = 1; // 53
    PackedColor gridLineColor = 0xC0C0C0; // 54

    bool operator==(const AppearanceSettings&) const = default;
};

/// The boolean settings of the grid itself, by member id.
struct GridSettings {
    bool headerVisible = true; // 11
    bool columnsMovable = false; // 27
    bool fullRowSelection = false; // 29
    bool rowNumbersVisible = false; // 70
    bool clickTogglesSelection = false; // 71: a plain click toggles

    bool operator==(const GridSettings&) const = default;
};

} // namespace report
