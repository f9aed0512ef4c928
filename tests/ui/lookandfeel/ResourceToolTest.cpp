// The build-time resource tool on small samples: block order, the names it
// refuses, the zero byte after each block.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
// One private folder tree for a single run of the tool. Members initialise from top to bottom, and
// the paths are built from root and root from folder, so their order matters. The tests write the
// inputs before calling run and read the results under out.
struct ToolRun
{
    // TemporaryFile only chooses an unused path; the constructor turns that path into a directory.
    // The destructor body removes the tree before this member is destroyed.
    juce::TemporaryFile folder;
    juce::File root = folder.getFile();
    juce::File manifest = root.getChildFile ("pictures.manifest");
    juce::File typefaces = root.getChildFile ("typefaces");
    juce::File presets = root.getChildFile ("presets");
    juce::File out = root.getChildFile ("out");

    ToolRun()
    {
        root.createDirectory();
        typefaces.createDirectory();
        presets.createDirectory();
    }
    ~ToolRun() { root.deleteRecursively(); }

    // Gives the tool's exit code, or -1 with output left untouched when the process can't start.
    int run (juce::String& output)
    {
        juce::ChildProcess tool;
        if (! tool.start (juce::StringArray { RX310_RESGEN, "build", manifest.getFullPathName(),
                                              typefaces.getFullPathName(), presets.getFullPathName(),
                                              out.getFullPathName() }))
            return -1;
        // Reading to the end of the output comes first, because a child that fills its pipe would
        // otherwise block while this side waits for it to finish.
        output = tool.readAllProcessOutput();
        tool.waitForProcessToFinish (60000);
        return (int) tool.getExitCode();
    }

    // Takes the names from the text of the generated array, one per line and in the order written,
    // with quotes and commas stripped.
    juce::StringArray blockNames()
    {
        auto cpp = out.getChildFile ("resources/EmbeddedResources.cpp").loadFileAsString();
        auto table = cpp.fromFirstOccurrenceOf ("embeddedResourceNames[] = {", false, false)
                         .upToFirstOccurrenceOf ("};", false, false);
        juce::StringArray names;
        for (auto& l : juce::StringArray::fromLines (table))
            if (l.trim().isNotEmpty())
                names.add (l.trim().removeCharacters ("\","));
        return names;
    }
};
} // namespace

TEST (ResourceTool, OrdersPresetsBySetAndNumberAfterTheFirstPicture)
{
    ToolRun t;
    // The pictures stand out of name order so that the sorting shows: a_png must come first, b_png
    // and c_png after the presets. The height 6 of a_png is three frames of 2.
    t.manifest.replaceWithText (
        "# sample\nc_png 4 4 button \"C\"\na_png 2 6 knob frames=3 \"\"\nb_png 3 3 icon \"\"\n");
    for (auto name : { "ZENDRA_00_WELCOME", "KVD_100_METAL_3", "KVD_02_CLEAN_COUNTRY_RHYTHM", "LUMO_128_SMOOTH_5",
                       "LUMO_01_CLEAN_BALLADE", "LUMO_09_CRUNCH_BOOGIE_LEAD" })
        t.presets.getChildFile (juce::String (name) + ".brp").replaceWithText ("<?xml version=\"1.0\"?>\r\n<BRP/>\r\n");
    t.typefaces.getChildFile ("zz_face").replaceWithText ("face");
    t.typefaces.getChildFile ("README.txt").replaceWithText ("not a block");

    juce::String output;
    ASSERT_EQ (t.run (output), 0) << output;
    EXPECT_EQ (t.blockNames(),
               (juce::StringArray { "a_png", "LUMO_01_CLEAN_BALLADE_brp", "LUMO_09_CRUNCH_BOOGIE_LEAD_brp",
                                    "LUMO_128_SMOOTH_5_brp", "KVD_02_CLEAN_COUNTRY_RHYTHM_brp", "KVD_100_METAL_3_brp",
                                    "ZENDRA_00_WELCOME_brp", "b_png", "c_png", "zz_face" }));
    auto header = t.out.getChildFile ("resources/EmbeddedResources.h").loadFileAsString();
    // The text "face" has four bytes, so the size leaves out the zero byte that follows the block.
    EXPECT_TRUE (header.contains ("constexpr int zz_faceSize = 4;"));
    // Three pictures, six presets and one typeface make ten; README.txt adds none.
    EXPECT_TRUE (header.contains ("constexpr int embeddedResourceNamesCount = 10;"));
    EXPECT_TRUE (t.out.getChildFile ("pictures/a.png").existsAsFile());
}

TEST (ResourceTool, RefusesBadInput)
{
    struct Case
    {
        const char* manifest;
        const char* preset;
    };
    // With a hash that multiplies by 31 and adds the next character, Aa and BB collide: 65 * 31 +
    // 97 and 66 * 31 + 66 are both 2112.
    const Case cases[] = {
        { "xAa_png 2 2 icon \"\"\nxBB_png 2 2 icon \"\"\n", nullptr }, // names that hash alike
        { "a_png 2 5 knob frames=2 \"\"\n", nullptr },                 // height not a whole number of frames
        { "a_png 2 2 icon\n", nullptr },                               // no caption
        { "a_png 2 2 icon \"\"\n", "FACTORY_1_X" },                    // preset outside the three sets
        { "a_png 2 2 icon \"\"\n", "LUMO_X_Y" },                       // preset without a number
    };
    for (auto& c : cases)
    {
        ToolRun t;
        t.manifest.replaceWithText (c.manifest);
        // Without a preset the folder stays empty, so the manifest alone must cause the refusal.
        if (c.preset != nullptr)
            t.presets.getChildFile (juce::String (c.preset) + ".brp").replaceWithText ("<BRP/>");
        juce::String output;
        EXPECT_NE (t.run (output), 0) << c.manifest << (c.preset != nullptr ? c.preset : "");
    }
}
