// rx310screens <folder> [name-part]: draws every registered page, window and
// gallery at the GUI sizes 0.5, 0.75 and 1.0 into the folder (created when
// missing). Needs a display: run it under xvfb-run. It works in a home of its
// own, so the user's configuration is never touched; the home has a fixed
// path, so that two runs draw the same pictures.

#include "Screens.h"

#include "base/KSActionBroadcaster.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/GuiScale.h"

#include "support/BareDisplay.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Marks the home as made by this tool: only such a folder is ever removed.
const char* const homeMark = ".rx310screens";

// RX310_SCREENS_HOME puts it elsewhere, so that the test run of the tool
// never meets a run of its own.
juce::File homeFolder()
{
    if (const auto* own = std::getenv ("RX310_SCREENS_HOME"); own != nullptr && *own != 0)
        return juce::File (juce::String::fromUTF8 (own));
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rx310-screens");
}

// A home left by an earlier run that stopped halfway is removed; any other
// folder of that name is left alone.
bool makeHome()
{
    const auto home = homeFolder();
    if (home.exists() && (! home.getChildFile (homeMark).existsAsFile() || ! home.deleteRecursively()))
        return false;
    return home.createDirectory() && home.getChildFile (homeMark).create()
           && home.getChildFile ("data").createDirectory() && home.getChildFile ("config").createDirectory();
}
} // namespace

namespace screens
{
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

void setMirror (int entry, int value)
{
    gParameterMirror.set (entry, value, false);
}

juce::Image withWindow (juce::Component& page, juce::Component& window)
{
    auto image = page.createComponentSnapshot (page.getLocalBounds());
    const auto over = window.createComponentSnapshot (window.getLocalBounds());
    juce::Graphics g (image);
    g.drawImageAt (over, (image.getWidth() - over.getWidth()) / 2, (image.getHeight() - over.getHeight()) / 2);
    return image;
}

juce::File scratchFolder (const juce::String& name)
{
    auto folder = homeFolder().getChildFile ("files").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

juce::Time fixedDate()
{
    return juce::Time (2024, 2, 14, 10, 30);
}

void fixDates (const juce::File& folder)
{
    const auto date = fixedDate();
    folder.setLastModificationTime (date);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        entry.getFile().setLastModificationTime (date);
}

bool Shot::save (const juce::Image& image, const juce::String& name)
{
    const auto file = mFolder.getChildFile (name + "-" + juce::String (juce::roundToInt (mScale * 100)) + ".png");
    // One writer overwriting another's picture would hide it.
    static juce::StringArray written;
    if (written.contains (file.getFileName()))
    {
        std::fprintf (stderr, "%s written twice\n", file.getFileName().toRawUTF8());
        return false;
    }
    written.add (file.getFileName());
    juce::TemporaryFile temp (file);
    bool ok = image.isValid();
    if (ok)
    {
        juce::FileOutputStream out (temp.getFile());
        ok = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }
    ok = ok && temp.overwriteTargetFileWithTemporary();
    if (! ok)
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
    mWritten += ok ? 1 : 0;
    return ok;
}

bool Shot::save (juce::Component& component, const juce::String& name)
{
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
    {
        std::fprintf (stderr, "%s has no size\n", name.toRawUTF8());
        return false;
    }
    return save (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}
} // namespace screens

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder> [name-part]\n", argv[0]);
        return 2;
    }
    const juce::String filter = argc > 2 ? juce::String (argv[2]) : juce::String();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto home = homeFolder();
    if (! makeHome())
    {
        std::fprintf (stderr, "cannot make a fresh %s (a folder this tool did not make is left alone)\n",
                      home.getFullPathName().toRawUTF8());
        return 1;
    }
    setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);

    rx310test::makeWindowManagerAtoms();
    int written = 0, failed = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        KSActionBroadcaster::reopen();
        juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
        for (const auto& entry : screens::registry())
        {
            if (filter.isNotEmpty() && ! juce::String (entry.name).contains (filter))
                continue;
            // A writer may skip a size (pictures that do not scale), not all three.
            int byEntry = 0;
            for (float scale : guiScales)
            {
                MainTraitement::createInstance();
                // The last size's controller said the program quits; this one runs.
                gApplicationQuitting = false;
                setGuiScale (scale);
                screens::Shot shot (folder, scale);
                entry.writer (shot);
                byEntry += shot.written();
                MainTraitement::deleteInstance();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
            if (byEntry == 0)
            {
                std::fprintf (stderr, "%s wrote nothing\n", entry.name);
                ++failed;
            }
            written += byEntry;
        }
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    home.deleteRecursively();
    std::printf ("%d pictures in %s\n", written, folder.getFullPathName().toRawUTF8());
    return failed == 0 && written > 0 ? 0 : 1;
}
