#include "dialogs/DeviceSafeNames.h"

#include "model/HeldNames.h"

namespace devicenames
{
namespace
{
int digitCount (int value)
{
    return juce::String (value).length();
}
} // namespace

juce::String filterNameCharacters (const juce::String& name)
{
    return heldnames::keepHeld (name, allowedCharacters);
}

bool clashes (const juce::String& candidate, const juce::StringArray& namesInUse)
{
    return heldnames::isNameIn (candidate, namesInUse);
}

juce::String makeUniqueDeviceName (const juce::String& name, int maxLength, const juce::StringArray& namesInUse)
{
    // Below 2 there is no room for a stem and a counter; no caller passes it.
    maxLength = juce::jmax (2, maxLength);
    const auto held = heldnames::readableName (name, allowedCharacters, maxLength);
    if (! clashes (held, namesInUse))
        return held;

    // One blank before the counter, where there is room for it.
    auto stem = held;
    if (stem.isNotEmpty() && stem.length() < maxLength - 1)
        stem += " ";
    stem = stem.substring (0, maxLength - 1);

    // No fixed bound: once the stem is cut, a candidate can repeat an
    // earlier one (a stem ending in "1" followed by 1 is the cut stem followed
    // by 11), so the list's size does not bound the tries. Candidates of one
    // digit count are all different and the list is finite, so a free one
    // always comes.
    for (int k = 1;; ++k)
    {
        const auto candidate = stem + juce::String (k);
        if (! clashes (candidate, namesInUse))
            return candidate;
        if (stem.length() + digitCount (k + 1) > maxLength)
            stem = stem.substring (0, maxLength - digitCount (k + 1));
    }
}

juce::String backupPresetFileName (int index, const juce::String& presetName)
{
    constexpr int longestName = 64;
    auto name = juce::File::createLegalFileName (presetName.removeCharacters ("/\\\r\n\t")).trim();
    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();
    name = name.substring (0, longestName).trimEnd();
    if (name.isEmpty())
        name = "Preset";
    return juce::String (index) + " " + name + ".brp";
}

NewNameCheck checkNewName (const juce::String& typed, const juce::StringArray& namesInUse)
{
    if (heldnames::namesNothing (typed))
        return NewNameCheck::invalid;
    if (clashes (typed, namesInUse))
        return NewNameCheck::inUse;
    return NewNameCheck::acceptable;
}

juce::String checkText (NewNameCheck check)
{
    switch (check)
    {
    case NewNameCheck::invalid: return "Invalid name.";
    case NewNameCheck::inUse: return "This name is already in use.";
    case NewNameCheck::acceptable: break;
    }
    return "Do you want to rename this file ?";
}
} // namespace devicenames
