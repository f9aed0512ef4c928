/*
 * Checks that preset names become file names that stay in their folder: separators, control
 * characters and a leading dot turn into underscores, and trailing spaces go.
 */
#include "base/FileNameSanitiser.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (FileNameSanitiser, NamesFromOutsideBecomeOneSafeFileName)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "Clean Tone", "Clean Tone" },
        { "AC/DC", "AC_DC" },
        { "a\\b", "a_b" },
        { "tab\there", "tab_here" },
        { "line\nbreak", "line_break" },
        { "..", "_." },
        { ".hidden", "_hidden" },
        { "trailing   ", "trailing" },
        { "", "Preset 3" },
        { "  ", "Preset 3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitiseFileName (juce::CharPointer_UTF8 (c.in), "Preset 3"), juce::String (c.out)) << c.in;
    // With an empty fallback too, the result is still a usable name.
    EXPECT_EQ (sanitiseFileName ("", ""), "_");
}

TEST (FileNameSanitiser, TheFileLiesInsideItsFolder)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("sanitiser");
    for (const char* name : { "../../etc/passwd", "/abs", "..", ".", "a/../../b" })
    {
        const auto f = safeChildFile (folder, name, ".brp", "Preset 1");
        EXPECT_EQ (f.getParentDirectory(), folder) << name;
    }
    // Without a folder there is no file, rather than a path relative to somewhere else.
    EXPECT_EQ (safeChildFile ({}, "x", ".brp", "y"), juce::File());
    folder.deleteRecursively();
}
