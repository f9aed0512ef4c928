/*
 * Reads folders from disk and shapes the results for menus: files ordered by wildcard and group,
 * display names, and paths split by sub-folder. Both listings use the same one-level directory
 * scan, and the tests on parent folders share one path comparison that ignores letter case.
 * Nothing is kept between calls, so each listing reads the disk again.
 */
#include "ui/widgets/popupmenu/MenuFileListing.h"

#include "base/FileKinds.h"

namespace menufiles
{
namespace
{
juce::Array<juce::File> listFolder (const juce::File& folder, int whatToFind)
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    // The false keeps the scan to direct children; nothing sorts the entries, so callers get the
    // iterator's order.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToFind))
        found.add (entry.getFile());
    return found;
}

// The part of a wildcard from its last dot ("*.wav" gives ".wav"); empty without a dot.
juce::String wildcardExtension (const juce::String& wildcard)
{
    const int dot = wildcard.lastIndexOfChar ('.');
    return dot < 0 ? juce::String() : wildcard.substring (dot);
}
} // namespace

bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    if (file == juce::File() || folder == juce::File())
        return false;
    // Starts at the parent, so a folder is not inside itself. For /a/b/c.wav and /a it tests /a/b,
    // then /a, and returns true.
    for (auto parent = file.getParentDirectory();; parent = parent.getParentDirectory())
    {
        if (sameFile (parent, folder))
            return true;
        // A root directory is its own parent, which ends the walk. The comparison comes first so
        // that a root passed as folder still matches.
        if (parent.getParentDirectory() == parent)
            return false;
    }
}

juce::Array<juce::File> listSubFolders (const juce::File& folder)
{
    return listFolder (folder, juce::File::findDirectories);
}

juce::Array<juce::File> listFilesOfKind (const juce::File& folder, juce::PopupParam* kind)
{
    juce::Array<juce::File> result;
    if (kind == nullptr)
        return result;
    const auto files = listFolder (folder, juce::File::findFiles);
    const int numGroups = juce::jmax (0, kind->getNumGroups());
    const auto* wildcards = kind->getWildcards();

    for (int w = 0; w < kind->getNumWildcards(); ++w)
    {
        const auto& wildcard = wildcards[w];
        const auto extension = wildcardExtension (wildcard);
        // A wildcard without a dot, such as "*", is skipped: the test below needs an extension.
        if (wildcard.isEmpty() || extension.isEmpty())
            continue;

        // New groups for each wildcard, so wildcard order outranks group order: "*.wav" then
        // "*.aif" with groups A and B gives A's wavs, B's wavs, A's aifs, B's aifs. Without
        // groups, one list takes all matches.
        std::vector<juce::Array<juce::File>> groups ((size_t) juce::jmax (1, numGroups));
        for (const auto& file : files)
        {
            const auto name = file.getFileName();
            // Its extension in any case: "Room.WAV" is one of the ".wav" files.
            if (! name.matchesWildcard (wildcard, true) || ! filekinds::hasExtension (name, extension))
                continue;
            if (numGroups == 0)
            {
                groups[0].add (file);
                continue;
            }
            // A file joins the first group its prefix names, so it is listed once.
            const auto prefix = kind->getFilePrefix (file);
            // With groups present, a file whose prefix equals no group name is left out.
            for (int g = 0; g < numGroups; ++g)
            {
                if (kind->getGroupName (g) == prefix)
                {
                    groups[(size_t) g].add (file);
                    break;
                }
            }
        }
        for (auto& group : groups)
            result.addArray (group);
    }
    return result;
}

juce::String fileName (const juce::File& file, bool withExtension)
{
    const auto name = file.getFileName();
    if (withExtension)
        return name;
    const int dot = name.lastIndexOfChar ('.');
    // "Room.v2.wav" gives "Room.v2", while ".wav" stays whole because its dot is at 0.
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::String displayName (const juce::File& file, juce::PopupParam* kind, bool withExtension)
{
    return (kind != nullptr ? kind->getFilePrefix (file) : juce::String()) + fileName (file, withExtension);
}

PathGroups groupPathsBySubFolder (const juce::File& root, const juce::Array<juce::String>& paths)
{
    PathGroups result;
    juce::File lastParent;
    bool haveLastParent = false;
    juce::String currentName;
    juce::Array<juce::String> current;
    const auto rootPath = root.getFullPathName();

    for (const auto& path : paths)
    {
        const juce::File file (path);
        const auto parent = file.getParentDirectory();
        // A root file does not end the current run.
        if (sameFile (parent, root))
        {
            result.rootFiles.add (path);
            continue;
        }
        if (! haveLastParent || ! sameFile (parent, lastParent))
        {
            lastParent = parent;
            haveLastParent = true;
            const auto relative = path.startsWithIgnoreCase (rootPath + "/") ? path.substring (rootPath.length() + 1)
                                                                             : file.getRelativePathFrom (root);
            const auto component = relative.upToFirstOccurrenceOf ("/", false, false);
            // Only the first component counts: under /r, A/1.wav and A/s/2.wav share group A, and
            // B/3.wav starts the next.
            if (component != currentName)
            {
                currentName = component;
                result.subFolders.add (root.getChildFile (component));
                // Empty only at the first sub-folder; adding it then would shift groups against
                // subFolders.
                if (! current.isEmpty())
                {
                    result.groups.add (current);
                    current.clear();
                }
            }
        }
        current.add (path);
    }
    // No later sub-folder follows to store the last run, so it is added here.
    result.groups.add (current);
    return result;
}
} // namespace menufiles
