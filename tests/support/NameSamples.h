#pragma once

#include <juce_core/juce_core.h>

// File names a musician may give a preset that no device slot keeps as they
// stand: letters other than Latin ones, and a digit past what a slot keeps.
namespace rx310test::namesamples
{
// Seven Cyrillic letters.
inline juce::String cabinet()
{
    return juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
}

// 17 characters, its digit the 17th: past the 13 an RX-310 slot keeps.
inline juce::String cleanOverdrive2()
{
    return juce::String::fromUTF8 ("\xd0\xa7\xd0\xb8\xd1\x81\xd1\x82\xd1\x8b\xd0\xb9\x20\xd0\xbf\xd0\xb5\xd1\x80"
                                   "\xd0\xb5\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7\x20\x32");
}

// 33 characters, its digit the 33rd: past the 32 a Lumo slot keeps.
inline juce::String warmCleanOverdrive2()
{
    return juce::String::fromUTF8 ("\xd0\xa2\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9\x20\xd1\x87\xd0\xb8\xd1\x81\xd1"
                                   "\x82\xd1\x8b\xd0\xb9\x20\xd0\xbf\xd0"
                                   "\xb5\xd1\x80\xd0\xb5\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7\x20\xd0\xb4\xd0\xbb\xd1\x8f"
                                   "\x20\xd1\x81\xd0\xbe\xd0\xbb\xd0\xbe"
                                   "\x20\x32");
}
} // namespace rx310test::namesamples
