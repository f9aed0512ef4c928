/*
 * Reads and changes the interface scale through the controller, with a fixed default for reading
 * while no controller exists.
 */
#include "ui/lookandfeel/GuiScale.h"

#include "controller/MainTraitement.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

#include <cmath>

namespace
{
constexpr float defaultScale = 0.75f; // the setting's default when there is no configuration
}

float currentGuiScale()
{
    if (auto* controller = MainTraitement::getInstance())
        return controller->guiSize();
    return defaultScale;
}

void setGuiScale (float scale)
{
    if (! isGuiScale (scale))
        return;
    if (auto* controller = MainTraitement::getInstance())
        controller->setGuiSize (scale);
    BrevionLookAndFeel::getInstance()->mScaleFactor = scale;
}

int scaledToGui (int designPixels)
{
    // Halves go away from zero: 30 at 0.75 is 22.5 and gives 23, where juce::roundToInt gives 22.
    return (int) std::lround ((float) designPixels * currentGuiScale());
}
