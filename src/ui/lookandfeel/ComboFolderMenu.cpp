#include "ui/lookandfeel/ComboFolderMenu.h"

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
    installedFactory() = std::move (factory);
}

std::unique_ptr<ComboFolderMenu> createComboFolderMenu (PopupParam* fileKind, bool showExtension)
{
    if (auto& factory = installedFactory())
        return factory (fileKind, showExtension);
    return nullptr;
}
