#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenu.h"

// Folder listings and path grouping shared by the menu fills and by the
// window that lists a folder row when it opens.
namespace menufiles
{
// Paths compare without regard to letter case.
bool sameFile (const juce::File& a, const juce::File& b);
// True when folder is one of the file's enclosing folders (any depth).
bool isInside (const juce::File& file, const juce::File& folder);

// The folder's direct sub-folders (hidden ones too), in listing order.
juce::Array<juce::File> listSubFolders (const juce::File& folder);
// The folder's files of one kind: the matches of each wildcard in the kind's
// order (letter case ignored when matching, the extension itself must match
// exactly), each file once.
juce::Array<juce::File> listFilesOfKind (const juce::File& folder, juce::PopupParam* kind);

// File name with or without its last extension (a leading dot is no extension).
juce::String fileName (const juce::File& file, bool withExtension);
// The kind's prefix, then the file name.
juce::String displayName (const juce::File& file, juce::PopupParam* kind, bool withExtension);

struct PathGroups
{
    juce::Array<juce::String> rootFiles;
    juce::Array<juce::File> subFolders;
    juce::Array<juce::Array<juce::String>> groups; // one per sub-folder, same order
};
// Splits paths into files directly in root and runs of paths below each
// sub-folder (a sub-folder whose paths come in two runs is listed twice).
PathGroups groupPathsBySubFolder (const juce::File& root, const juce::Array<juce::String>& paths);
} // namespace menufiles
