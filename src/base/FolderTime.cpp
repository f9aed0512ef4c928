/*
 * Packs the seconds and nanoseconds from stat into one 64-bit nanosecond count, which compares as
 * a plain integer.
 */
#include "base/FolderTime.h"

#include <sys/stat.h>

juce::int64 folderChangeTime (const juce::File& folder)
{
    struct stat info
    {
    };
    if (folder == juce::File() || ::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
}
