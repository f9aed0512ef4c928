#pragma once

#include "ui/widgets/SubMenuComboBox.h"

#include <memory>

class MainTraitement;

// Fills a Lumo page's preset box from the controller: the device's presets
// under "Brevion", the preset folder's files under "Computer" (the listing is
// made once and kept in `folderMenu` for the page's life) and the shown text.
void fillPresetComboBox (MainTraitement& c, SubMenuComboBox& comboBox, std::unique_ptr<juce::BrevPopupMenu>& folderMenu,
                         PresetPopupParam& popupParam);
