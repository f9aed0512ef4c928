/*
 * Helpers shared by the preset tests: they fetch stored sample files, turn files and strings into
 * comparable bytes, compose small XML documents and own a temporary folder. The functions are
 * inline because more than one test source includes them.
 */
#pragma once

#include "presets/PresetContext.h"
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace presettest
{
inline juce::File dataFile (const char* name)
{
    return juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets").getChildFile (name);
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    // The byte count leaves out the terminating zero, so the block can be compared directly with
    // the contents of a file.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline PresetContext context (int deviceType, int fwMajor, int fwMinor, int appMajor, int appMinor, int appRevision)
{
    PresetContext c;
    c.deviceType = deviceType;
    c.firmwareMajor = fwMajor;
    c.firmwareMinor = fwMinor;
    c.appMajor = appMajor;
    c.appMinor = appMinor;
    c.appRevision = appRevision;
    return c;
}

// A small document: root "BRP" with header value elements and one instance.
inline juce::String document (std::initializer_list<std::pair<const char*, const char*>> header,
                              std::initializer_list<std::pair<const char*, const char*>> instance,
                              const char* instanceId = "0")
{
    // Names and values are pasted in without escaping, so callers must pass text that is already
    // valid inside an XML attribute. The instance count is not derived here; a test that depends
    // on BRP_NB_INST gives it in the header.
    juce::String text ("<BRP>");
    for (auto& [name, value] : header)
        text << "<" << name << " value=\"" << value << "\"/>";
    text << "<INSTANCES><INSTANCE ID=\"" << instanceId << "\">";
    for (auto& [name, value] : instance)
        text << "<" << name << " value=\"" << value << "\"/>";
    text << "</INSTANCE></INSTANCES></BRP>";
    return text;
}

// A fresh temporary folder for one test.
struct TempFolder
{
    TempFolder() : folder (rx310test::makeUniqueTemporaryFolder ("presets")) {}
    // Removes the folder with everything in it, so no file handed out by file() may be needed
    // after this object ends.
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder;
};
} // namespace presettest
