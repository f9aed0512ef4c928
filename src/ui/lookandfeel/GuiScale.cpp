#include "ui/lookandfeel/GuiScale.h"

float currentGuiScale()
{
    // The controller's setting is wired in when the controller lands; until
    // then its documented default applies.
    return 0.75f;
}
