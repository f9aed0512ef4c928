/*
 * Turns the manifest's text into picture entries, one for each line that is neither blank nor
 * begun with #. The first quote splits a line: name, width, height, kind and options stand before
 * it, the caption after it. The first malformed line ends the reading with an empty list, so a
 * caller gets every entry or none.
 */
#include "Manifest.h"

namespace resgen
{
juce::Array<PictureEntry> readManifest (const juce::File& file, juce::String& error)
{
    juce::Array<PictureEntry> entries;
    juce::StringArray lines;
    file.readLines (lines);

    for (int i = 0; i < lines.size(); ++i)
    {
        auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        PictureEntry e;
        auto quote = line.indexOfChar ('"');
        if (quote < 0 || ! line.endsWithChar ('"'))
        {
            error = "line " + juce::String (i + 1) + ": caption missing";
            return {};
        }
        e.caption = line.substring (quote + 1, line.length() - 1);

        auto fields = juce::StringArray::fromTokens (line.substring (0, quote), " \t", {});
        fields.removeEmptyStrings();
        if (fields.size() < 4 || ! fields[0].endsWith ("_png"))
        {
            error = "line " + juce::String (i + 1) + ": expected name width height kind";
            return {};
        }
        e.name = fields[0];
        e.width = fields[1].getIntValue();
        e.height = fields[2].getIntValue();
        e.kind = fields[3];
        for (int f = 4; f < fields.size(); ++f)
        {
            if (fields[f].startsWith ("frames="))
                e.frames = fields[f].fromFirstOccurrenceOf ("=", false, false).getIntValue();
            else if (fields[f] == "reversed")
                e.reversed = true;
        }
        // drawStrip divides the height by the frame count in whole pixels, so 640 with 10 frames
        // passes (64 each) and 645 is refused. A frame count that is not a number reads as 0 and
        // is refused too.
        if (e.width <= 0 || e.height <= 0 || e.frames <= 0 || e.height % e.frames != 0)
        {
            error = "line " + juce::String (i + 1) + ": bad size or frame count";
            return {};
        }
        entries.add (e);
    }
    return entries;
}
} // namespace resgen
