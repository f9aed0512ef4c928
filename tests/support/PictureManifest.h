#pragma once

#include <juce_core/juce_core.h>

namespace rx310test
{
// One line of the picture manifest, as far as the tests and the screens tool
// need it.
struct ManifestPicture
{
    juce::String name;
    int width = 0, height = 0, frames = 1;
    juce::String kind; // "placeholder": a block no view uses
    juce::String caption;
};

inline juce::Array<ManifestPicture> readPictureManifest()
{
    juce::Array<ManifestPicture> pictures;
    juce::StringArray text;
    juce::File (RX310_SOURCE_DIR).getChildFile ("src/resources/pictures.manifest").readLines (text);
    for (auto& line : text)
    {
        if (line.trim().isEmpty() || line.startsWithChar ('#'))
            continue;
        auto fields = juce::StringArray::fromTokens (line.upToFirstOccurrenceOf ("\"", false, false), " ", {});
        fields.removeEmptyStrings();
        ManifestPicture p { fields[0],
                            fields[1].getIntValue(),
                            fields[2].getIntValue(),
                            1,
                            fields[3],
                            line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false) };
        for (auto& f : fields)
            if (f.startsWith ("frames="))
                p.frames = f.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        pictures.add (p);
    }
    return pictures;
}
} // namespace rx310test
