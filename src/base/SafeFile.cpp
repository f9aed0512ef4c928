/*
 * Replaces, reads and protects whole files and creates folders, reporting failure through return
 * values, except for the permission change, which reports nothing. The text overload of the
 * replacement hands its UTF-8 bytes to the raw one, which needs the target's folder to exist
 * already; createPrivateDirectory can make it first. The functions share no state.
 */
#include "base/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool replaceFileContent (const juce::File& target, const void* data, size_t size)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return false;

    // The temporary file sits in the target's own folder because rename cannot move a file across
    // file systems.
    auto temp = folder.getNonexistentChildFile ("." + target.getFileName() + ".tmp", "", false);
    const auto tempPath = temp.getFullPathName();
    // O_EXCL makes the open fail if another process took the name after it was picked, so no
    // existing file is overwritten.
    const int fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    bool ok = true;
    auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (ok && written < size)
    {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: 10
        // bytes with 4 taken leaves 6 for the next turn. An interrupted call is repeated; a zero
        // result counts as failure.
        const auto n = ::write (fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += (size_t) n;
    }
    // Flushed before the rename, or a crash could leave the target's name on a file whose data
    // never reached the disk.
    ok = ok && ::fsync (fd) == 0;
    // close stands first so that the descriptor is released even after an earlier error.
    ok = (::close (fd) == 0) && ok;
    ok = ok && std::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
        ::unlink (tempPath.toRawUTF8());
    return ok;
}

bool replaceFileContent (const juce::File& target, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero: "abc" gives 4, and 3 bytes are written.
    return replaceFileContent (target, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

juce::Result createPrivateDirectory (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();
    if (folder.getFullPathName().isEmpty())
        return juce::Result::fail ("No folder given");

    const auto parent = folder.getParentDirectory();
    // A root folder is its own parent, so this comparison ends the recursion there.
    if (parent != folder && ! parent.isDirectory())
    {
        auto r = createPrivateDirectory (parent);
        if (r.failed())
            return r;
    }

    // A failed mkdir still counts as success if the folder is there by now, for instance because
    // another process made it first.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && ! folder.isDirectory())
        return juce::Result::fail (juce::String::fromUTF8 (std::strerror (errno)));
    return juce::Result::ok();
}

void makeFilePrivate (const juce::File& file)
{
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);
}

bool loadFileUpTo (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    if (! file.existsAsFile())
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // One byte past the limit tells a file at the limit from a larger one,
    // even one that grows while it is read.
    in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1);
    // With a limit of 10, a file of 11 bytes or more yields 11 and is refused.
    if ((juce::int64) data.getSize() <= maxBytes)
        return true;
    data.reset();
    return false;
}
