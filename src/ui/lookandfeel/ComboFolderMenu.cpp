/*
 * Keeps one replaceable menu factory for the whole process and falls back to makeFolderComboMenu
 * while none is set.
 */
#include "ui/lookandfeel/ComboFolderMenu.h"

#include "ui/widgets/popupmenu/FolderComboMenu.h"

namespace
{
ComboFolderMenuFactory& installedFactory()
{
    static ComboFolderMenuFactory factory;
    return factory;
}
} // namespace

void setComboFolderMenuFactory (ComboFolderMenuFactory factory)
{
    // An empty factory brings the fallback back.
    installedFactory() = std::move (factory);
}

std::unique_ptr<ComboFolderMenu> createComboFolderMenu (juce::PopupParam* fileKind, bool showExtension)
{
    if (auto& factory = installedFactory())
        return factory (fileKind, showExtension);
    return makeFolderComboMenu (fileKind, showExtension);
}
