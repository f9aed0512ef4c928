#include "ui/lookandfeel/GuiScale.h"

#include "controller/MainTraitement.h"

float currentGuiScale()
{
    if (auto* controller = MainTraitement::getInstance())
        return controller->mGUISize;
    return 0.75f;  // the setting's default when there is no configuration
}
