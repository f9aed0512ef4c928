#include "controller/PresetBackup.h"

#include "base/DebugLog.h"
#include "presets/LumoPresetRecord.h"

#include <filesystem>
#include <system_error>

namespace presetbackup
{
namespace
{
constexpr int comparedValues = 25;
constexpr int cabinetFirst = 8, cabinetLast = 12; // the cabinet and its wave selections are not compared

bool isCabinetValue (int v)
{
    return v >= cabinetFirst && v <= cabinetLast;
}
} // namespace

juce::String sanitiseFileNamePart (const juce::String& text, const juce::String& fallback)
{
    juce::String out;
    for (auto c : text.trim())
    {
        const bool unsafe = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?'
                            || c == '"' || c == '<' || c == '>' || c == '|';
        out += unsafe ? juce::juce_wchar ('_') : c;
    }
    out = out.trim();
    if (out.startsWithChar ('.'))
        out = "_" + out.substring (1);
    return out.isEmpty() ? fallback : out;
}

juce::File backupFolderFor (const juce::File& root, const juce::String& serial, juce::Time when)
{
    const auto date = juce::String (when.getYear()) + "-" + juce::String (when.getMonth() + 1) + "-"
                      + juce::String (when.getDayOfMonth());
    auto folder = root.getChildFile (sanitiseFileNamePart (serial, "Unknown")).getChildFile (date);
    jassert (folder.isAChildOf (root));
    return folder;
}

juce::File backupFileFor (const juce::File& folder, int slot, const juce::String& name)
{
    // A name may be empty: the slot number alone still finds the file again.
    const auto part = sanitiseFileNamePart (name, {});
    return folder.getChildFile (juce::String (slot) + " " + part + ".brp");
}

juce::File findBackupFile (const juce::File& folder, int k, int& matches)
{
    const auto found = folder.findChildFiles (juce::File::findFiles, false, juce::String (k) + " *.brp");
    matches = found.size();
    return matches == 1 ? found.getFirst() : juce::File();
}

namespace
{
juce::Array<juce::File> backupFilesIn (const juce::File& folder)
{
    return folder.isDirectory() ? folder.findChildFiles (juce::File::findFiles, false, "*.brp")
                                : juce::Array<juce::File>();
}

// One rename over the target: the target is the old file or the new one,
// never missing (a move that deletes the target first can lose both).
bool moveOver (const juce::File& from, const juce::File& to)
{
    std::error_code error;
    std::filesystem::rename (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), error);
    if (error)
        gDebugLog.logText ("Preset backup: " + to.getFullPathName()
                           + " not replaced: " + juce::String (error.message()));
    return ! error;
}

// Moves the staged files into folder, then removes the earlier files the new
// set did not replace; false when a file could not be moved (the earlier
// files then all stay, beside the new ones that did move).
bool replaceBackupSet (const juce::File& staging, const juce::File& folder)
{
    const auto earlier = backupFilesIn (folder);
    bool ok = true;
    juce::StringArray names;
    for (const auto& f : backupFilesIn (staging))
    {
        names.add (f.getFileName());
        ok = moveOver (f, folder.getChildFile (f.getFileName())) && ok;
    }
    if (ok)
        for (const auto& old : earlier)
            if (! names.contains (old.getFileName()))
                old.deleteFile();
    return ok;
}
} // namespace

bool backupPresets (Device& device, const juce::File& folder, int count, std::atomic<int>& position)
{
    // The run writes into a staging folder beside the day's folder. A complete
    // run replaces the day's files; a failed one keeps an earlier backup of
    // the same day whole, or, when there is none, what it saved.
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        gDebugLog.logText ("Preset backup: folder not created: " + folder.getFullPathName());
        return false;
    }
    const auto staging = folder.getSiblingFile (folder.getFileName() + ".incoming");
    staging.deleteRecursively();
    if (! staging.createDirectory())
    {
        gDebugLog.logText ("Preset backup: folder not created: " + staging.getFullPathName());
        return false;
    }

    bool ok = true;
    for (int s = 0; s < count; ++s)
    {
        position = s;
        const auto name = device.presetName (s).trim();
        // A device that stops answering ends the run: each further preset would only wait out its bound.
        if (! device.fetchPreset (s))
        {
            gDebugLog.logMessage ("Preset backup: preset %d did not arrive", s);
            ok = false;
            break;
        }
        if (! device.saveLastDump (backupFileFor (staging, s, name)))
        {
            gDebugLog.logMessage ("Preset backup: preset %d not written", s);
            ok = false;
        }
    }
    bool moved = true;
    if (ok || backupFilesIn (folder).isEmpty())
    {
        moved = replaceBackupSet (staging, folder);
        ok = moved && ok;
    }
    // Files that could not be moved stay in the staging folder, not lost;
    // the next run clears it.
    if (moved)
        staging.deleteRecursively();
    return ok;
}

bool verifyPresets (Device& device, const juce::File& folder, int count, int first, std::atomic<int>& position)
{
    bool ok = true;
    for (int k = 0; k < count; ++k)
    {
        const int s = first + k;
        position = s;
        const auto deviceName = device.presetName (s).trim();

        int matches = 0;
        const auto file = findBackupFile (folder, k, matches);
        if (matches != 1)
            ok = false;
        const auto backupName = file == juce::File()
                                    ? juce::String()
                                    : file.getFileNameWithoutExtension().substring (juce::String (k).length() + 1);
        // The file carries the name as the backup wrote it.
        if (sanitiseFileNamePart (deviceName, {}) != backupName)
        {
            gDebugLog.logText ("Error preset:  " + deviceName + " != " + backupName);
            ok = false;
        }
        // Read into a record of its own: the check may run off the message
        // thread, and the current preset belongs to the editors there.
        LumoPresetRecord fromFile;
        fromFile.init (0);
        if (file == juce::File() || fromFile.readFile (file) != 0)
            ok = false;

        if (! device.fetchPreset (s))
        {
            gDebugLog.logMessage ("Preset check: preset %d did not arrive", s);
            return false;
        }
        int received[35] {};
        device.lastDumpValues (received);
        for (int v = 0; v < comparedValues; ++v)
        {
            if (isCabinetValue (v) || fromFile.getParameter (v) == received[v])
                continue;
            gDebugLog.logText ("Error preset number=" + juce::String (s) + " name=" + deviceName
                               + " value: " + juce::String (v));
            ok = false;
        }
    }
    return ok;
}
} // namespace presetbackup
