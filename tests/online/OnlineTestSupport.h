/*
 * Gives tests of the online code their common ground: a locked list in which worker threads leave
 * the order of their calls, and a fixture that gives a test its own cabinets folder and captures
 * the log. The fixture also builds package descriptions with preset attributes for a test to alter
 * or write out.
 */
#pragma once

#include "controller/MainTraitement.h"
#include "model/CabinetInfo.h"
#include "online/OnlineServiceConfig.h"
#include "support/CabinetFixtures.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// Names of the listeners called, in call order; written by worker threads.
class CallRecorder
{
public:
    void add (const juce::String& tag)
    {
        const juce::ScopedLock lock (mLock);
        mCalls.add (tag);
    }
    juce::StringArray get() const
    {
        // The copy is made under the lock, so a test can compare it while a worker is still
        // adding.
        const juce::ScopedLock lock (mLock);
        return mCalls;
    }
    int size() const { return get().size(); }
    void clear()
    {
        const juce::ScopedLock lock (mLock);
        mCalls.clear();
    }

private:
    mutable juce::CriticalSection mLock;
    juce::StringArray mCalls;
};

// A fresh cabinets folder for each test, made the program's cabinets folder.
class CabinetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A name not yet in use keeps files left by an earlier run out of the test.
        folder = rx310test::temporaryHome().getNonexistentChildFile ("cabinets", "", false);
        ASSERT_TRUE (folder.createDirectory());
        gCabinetsFolder = folder;
    }

    void TearDown() override { folder.deleteRecursively(); }

    void write (const juce::String& name, const juce::MemoryBlock& data)
    {
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (data.getData(), data.getSize()));
    }

    // A version 2 description with the given date, layout and instrument.
    static rx310test::PackageRecipe description (const juce::String& infDate, int size = 5, int instrument = 0)
    {
        rx310test::PackageRecipe contents;
        contents.attributes = { { "Version", "2" },
                                { "InfDate", infDate },
                                { "Size", juce::String (size) },
                                { "Instrument", juce::String (instrument) },
                                { "Date", "2014-03-21" },
                                { "Studio", "Studio K" },
                                { "CrdMicX", "120" } };
        contents.description = "A cabinet";
        contents.mics = { "M1", "M2" };
        contents.categories = { "Vintage" };
        return contents;
    }

    juce::File folder;
    rx310test::LogCapture log;
};
