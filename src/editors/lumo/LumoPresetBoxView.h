#pragma once

#include "ui/widgets/SubMenuComboBox.h"

#include <memory>

class MainTraitement;
namespace lumo::cabinet
{
class CabinetColumn;
}

// Fills a Lumo page's preset box from the controller: the device's presets
// under "Brevion", the preset folder's files under "Computer" (the listing is
// made once and kept in `folderMenu` for the page's life) and the shown text.
void fillPresetComboBox (MainTraitement& c, SubMenuComboBox& comboBox, std::unique_ptr<juce::BrevPopupMenu>& folderMenu,
                         PresetPopupParam& popupParam);

namespace lumo::presetbox
{
// A device preset chosen in the box: sent as the preset to play. True when sent.
bool choosePresetSlot (MainTraitement& c, int id);

// A preset file loaded into the device's edit buffer, then its cabinet looked
// up through the page's column (a cabinet only on the computer or in the
// catalogue is loaded, the first with a notice); a file that cannot be read is
// said in a message over page. True when loaded. The arcade page leaves the
// arcade flag to the device's report. A file that is gone or does not read,
// or whose values did not reach the device, changes nothing on the page: the
// device plays what it played.
bool choosePresetFile (MainTraitement& c, const juce::File& file, juce::Component& page, bool arcadePage,
                       lumo::cabinet::CabinetColumn* column);

// The box's choice on either Lumo page: a device preset, the folder chooser
// (inside the shell's page-modal scope) or a preset file. True when the page's
// box needs refreshing: after a file, loaded or not, it shows what plays.
bool applyPresetBoxChoice (SubMenuComboBox& box, MainTraitement& c, juce::Component& page, bool arcadePage,
                           lumo::cabinet::CabinetColumn* column);

// The tick's look at the controller: true when the box must be filled again
// (new names or values while a device preset is shown, another preset folder,
// a changed list, a save); takes the flags it answers.
bool takeRefreshRequest (MainTraitement& c, const SubMenuComboBox& box);
} // namespace lumo::presetbox
