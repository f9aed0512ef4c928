#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    // Every test sees private data and config folders, never the real home.
    rx310test::useTemporaryHome();
    rx310test::prepareDisplayWithoutWindowManager();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
