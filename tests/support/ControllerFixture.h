#pragma once

#include <gtest/gtest.h>

#include "controller/MainTraitement.h"

namespace rx310test
{
// Gives each test its own data and config folders and a fresh controller on
// demand; the controller is deleted after the test.
class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates (once) and returns the controller.
    MainTraitement& controller();

    juce::File dataHome() const { return mHome.getChildFile ("data"); }
    juce::File configHome() const { return mHome.getChildFile ("config"); }
    juce::File kestruneFolder() const { return dataHome().getChildFile ("Kestrunex"); }
    juce::File appFolder() const { return kestruneFolder().getChildFile ("Brevion Remote RX310"); }
    juce::File logFile() const { return configHome().getChildFile ("BrevionRemoteRX310.log"); }

    juce::File mHome;
    juce::String mSavedData, mSavedConfig;
};
} // namespace rx310test
