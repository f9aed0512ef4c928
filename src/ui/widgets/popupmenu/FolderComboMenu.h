#pragma once

#include "ui/lookandfeel/ComboFolderMenu.h"

namespace juce
{
class PopupParam;
}

// The folder tree of the basic combo box, shown with the program's menu.
std::unique_ptr<ComboFolderMenu> makeFolderComboMenu (juce::PopupParam* fileKind, bool showExtension);
