#pragma once

#include <array>

// The one source of the interface scale (the GUISize setting: 0.5, 0.75 or
// 1.0). Pages, windows and widgets read it here, when they are built and in
// resized(); the View menu changes it through setGuiScale and then asks the
// current page to lay itself out again. Message thread only.
float currentGuiScale();

// Stores the scale in the controller's setting and in the look and feel (not
// saved to the configuration). Anything but the three sizes is ignored.
void setGuiScale (float scale);

// The three sizes, smallest first, as the View menu lists them.
inline constexpr std::array<float, 3> guiScales { 0.5f, 0.75f, 1.0f };

constexpr bool isGuiScale (float scale)
{
    return scale == guiScales[0] || scale == guiScales[1] || scale == guiScales[2];
}

// A design size in pixels at the current scale, rounded.
int scaledToGui (int designPixels);
