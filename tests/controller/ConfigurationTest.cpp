/*
 * Exercises the settings XML through the controller: first start, takeover of an older file, odd
 * values, saving, failed writes and unfinished firmware updates. A test seeds its files first,
 * because the first controller() call is what reads them, and then checks getters or parses the
 * file again. deleteInstance() saves and ends that run, so a later controller() call starts over
 * from what lies on disk.
 */
#include <gtest/gtest.h>

#include "support/ControllerFixture.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
class Configuration : public rx310test::ControllerFixture
{
protected:
    juce::File configFile() const { return appFolder().getChildFile ("RemoteRX310.cfg"); }
    juce::File olderFile() const { return kestruneFolder().getChildFile ("Brevion Remote/Remote.cfg"); }

    // The folder is created here because a test seeds its file before any controller has run. A
    // failed ASSERT leaves only this helper, not the calling test.
    void writeConfig (const juce::File& file, const juce::String& body)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body));
    }

    // Parses the disk file anew on each call, so a tree obtained before a save does not show that
    // save. The result is null when the text is not well-formed XML.
    std::unique_ptr<juce::XmlElement> savedConfig() { return juce::XmlDocument::parse (configFile()); }
};

TEST_F (Configuration, FirstStartWritesDefaultsPrivately)
{
    auto& c = controller();
    ASSERT_TRUE (configFile().existsAsFile());
    struct stat st
    {
    };
    ASSERT_EQ (::stat (configFile().getFullPathName().toRawUTF8(), &st), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write; the folder below
    // needs 0700, since entering a directory takes the execute bit.
    EXPECT_EQ (st.st_mode & 0777, 0600u);
    ASSERT_EQ (::stat (kestruneFolder().getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0700u);

    auto root = savedConfig();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Remote");
    EXPECT_EQ (root->getIntAttribute ("Version"), 2);
    EXPECT_EQ (root->getChildByName ("GUISize")->getDoubleAttribute ("value"), 0.75);
    EXPECT_EQ (root->getChildByName ("UpdateAlert")->getIntAttribute ("value"), 1);
    EXPECT_EQ (root->getChildByName ("ShowConvertPreset")->getIntAttribute ("value"), 1);
    EXPECT_TRUE (c.presetFolder().isDirectory());
    EXPECT_TRUE (c.userImpulsesFolder().isDirectory());
    EXPECT_TRUE (c.binariesFolder().isDirectory());
    EXPECT_EQ (c.currentPresetFolder(), c.presetFolder());

    // The save at exit adds the folders, which exist by then.
    MainTraitement::deleteInstance();
    // The tree read earlier predates the save at exit, so the file is parsed again.
    root = savedConfig();
    EXPECT_NE (root->getChildByName ("PresetFolder"), nullptr);
    EXPECT_NE (root->getChildByName ("UserImpulses"), nullptr);
}

// The two files disagree on purpose: size 0.5 shows that the older one won over the newer one's 1.
// The older file is gone afterwards, and its unknown Legacy element has moved along.
TEST_F (Configuration, OlderFileIsTakenOverEvenWhenANewerExists)
{
    writeConfig (configFile(), "<Remote Version=\"2\"><GUISize value=\"1\"/></Remote>");
    writeConfig (olderFile(), "<Remote><GUISize value=\"0.5\"/><Legacy keep=\"yes\"/></Remote>");
    auto& c = controller();
    EXPECT_FALSE (olderFile().exists());
    EXPECT_FLOAT_EQ (c.guiSize(), 0.5f);
    EXPECT_NE (savedConfig()->getChildByName ("Legacy"), nullptr);
}

struct GuiSizeCase
{
    // Inserted as the only content of the root; an empty string means the file has no size
    // element.
    const char* element;
    float expected;
};

TEST_F (Configuration, GuiSizeFallsBackToSmallForUnknownValues)
{
    // An absent element gives the default 0.75, while an element with an unknown value (0.6) or
    // without a value gives 0.5. The tag is matched in any letter case.
    const GuiSizeCase cases[] = {
        { "<GUISize value=\"0.6\"/>", 0.5f },   { "", 0.75f },
        { "<GUISize value=\"1\"/>", 1.0f },     { "<GUISize/>", 0.5f },
        { "<guisize value=\"0.75\"/>", 0.75f },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.element);
        writeConfig (configFile(), juce::String ("<Remote>") + tc.element + "</Remote>");
        EXPECT_FLOAT_EQ (controller().guiSize(), tc.expected);
        // The instance must go before the next pass, or controller() would still hold this file's
        // size. The next writeConfig then replaces whatever the save at exit wrote.
        MainTraitement::deleteInstance();
        KSActionBroadcaster::reopen();
    }
}

// Advanced counts by presence alone, so value 0 still turns it on. The other flags are off when
// their element is there without a value, and on when the element is absent, as the last check
// shows.
TEST_F (Configuration, AdvancedIsOnWhenPresentOtherFlagsFollowTheirValueAttribute)
{
    writeConfig (configFile(), "<Remote><Advanced value=\"0\"/><ShowConvertPreset/>"
                               "<UpdateAlert value=\"0\"/><SHOWWELCOMEVENDORYWINDOW value=\"0\"/>"
                               "<ShowWelcomePresetManagerWindow Value=\"0\"/></Remote>");
    auto& c = controller();
    EXPECT_TRUE (c.advancedMode());
    EXPECT_FALSE (c.showConvertPreset());
    EXPECT_FALSE (c.updateAlert());
    EXPECT_FALSE (c.showWelcomeVendory());
    // "Value" is not the attribute "value": the element reads as present without it.
    EXPECT_FALSE (c.showWelcomePresetManager());
    EXPECT_TRUE (c.showWelcomeMemoryManager());
}

TEST_F (Configuration, SaveKeepsUnknownContentAndLetterCase)
{
    writeConfig (configFile(), "<Settings Owner=\"me\"><Advanced/><guisize value=\"1\" note=\"big\"/>"
                               "<Window x=\"12\"/></Settings>");
    auto& c = controller();
    c.setAdvancedMode (false);
    c.setGuiSize (0.5f);
    c.saveConfiguration();

    auto root = savedConfig();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Settings");
    EXPECT_EQ (root->getStringAttribute ("Owner"), "me");
    EXPECT_FALSE (root->hasAttribute ("Version"));
    EXPECT_NE (root->getChildByName ("Advanced"), nullptr);
    EXPECT_EQ (root->getChildByName ("Window")->getIntAttribute ("x"), 12);
    // Counting in any letter case catches a save that appends its own GUISize beside the existing
    // guisize. The one element must keep its spelling and its note, with only the value going from
    // 1 to 0.5.
    int sizeElements = 0;
    for (auto* child : root->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("GUISize"))
            continue;
        ++sizeElements;
        EXPECT_EQ (child->getTagName(), "guisize");
        EXPECT_EQ (child->getDoubleAttribute ("value"), 0.5);
        EXPECT_EQ (child->getStringAttribute ("note"), "big");
    }
    EXPECT_EQ (sizeElements, 1);
}

TEST_F (Configuration, MissingPresetFolderFallsBackToTheDefault)
{
    // Never created, so the configured path points at nothing when the controller starts.
    const auto gone = mHome.getChildFile ("deleted-presets");
    writeConfig (configFile(), "<Remote><PresetFolder Path=\"" + gone.getFullPathName() + "\"/></Remote>");
    auto& c = controller();
    EXPECT_EQ (c.presetFolder(), kestruneFolder().getChildFile ("Presets"));
    EXPECT_TRUE (c.presetFolder().isDirectory());
}

TEST_F (Configuration, FailedWriteKeepsTheOldFile)
{
    auto& c = controller();
    const auto before = configFile().loadFileAsString();
    // Makes the pending save differ from the file on disk; otherwise an unchanged file would prove
    // nothing.
    c.setGuiSize (1.0f);

    // Keeps messages in memory, because the size limit below applies to every file the process
    // writes, a log file included.
    struct Capture : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& m) override { lines.add (m); }
    } capture;
    auto* fileLogger = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&capture);

    // A file-size limit makes every write fail, even for root.
    rlimit saved {};
    getrlimit (RLIMIT_FSIZE, &saved);
    // By default this signal ends the process; ignored, it lets the oversized write return an
    // error instead.
    auto* previous = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // 16 bytes is less than the XML declaration alone. Only the soft limit is lowered, so it can
    // be raised again without privileges.
    tiny.rlim_cur = 16;
    setrlimit (RLIMIT_FSIZE, &tiny);
    c.saveConfiguration();
    // Limit first, then signal, then logger: no write may meet the limit with the default signal
    // action back, and the logger must be restored before capture is destroyed.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previous);
    juce::Logger::setCurrentLogger (fileLogger);

    EXPECT_EQ (configFile().loadFileAsString(), before);
    EXPECT_TRUE (capture.lines.contains ("Error saving " + configFile().getFullPathName()));
    // No temporary file is left behind.
    EXPECT_EQ (appFolder().findChildFiles (juce::File::findFiles, false, "*.tmp*").size(), 0);
}

TEST_F (Configuration, UnreadableFileIsKeptAside)
{
    // The text breaks off inside the tag, so its size 1 must not be used: the default 0.75
    // applies. The save then writes a file that parses, beside the kept copy.
    writeConfig (configFile(), "<Remote><GUISize value=\"1\"");
    auto& c = controller();
    EXPECT_FLOAT_EQ (c.guiSize(), 0.75f);
    c.saveConfiguration();
    EXPECT_TRUE (appFolder().getChildFile ("RemoteRX310.cfg.bad").existsAsFile());
    EXPECT_NE (savedConfig(), nullptr);
}
} // namespace

// Firmware updates that have not ended are kept per unit in the configuration,
// written as they change, and read again at the next start. A unit that took
// a version whole is confirmed only by running that version; one whose update
// did not reach it whole by running normally at all.
TEST_F (Configuration, UnfinishedFirmwareUpdatesOutliveTheProgramUntilTheirUnitConfirms)
{
    writeConfig (configFile(), "<Remote Version=\"2\"><UnfinishedFirmware><Unit Serial=\"\"/>"
                               "<Unit Serial=\"0000DDDD\" SentMajor=\"999\" SentMinor=\"1\"/>"
                               "</UnfinishedFirmware></Remote>");
    {
        auto& c = controller();
        c.noteFirmwareUnfinished ("0000AAAA");
        c.noteFirmwareSent ("0000BBBB", 3, 30);
        c.noteFirmwareUnfinished ("0000CCCC");
        // Written at once: a program that never reaches its end keeps them too.
        auto root = savedConfig();
        ASSERT_NE (root, nullptr);
        auto* list = root->getChildByName ("UnfinishedFirmware");
        ASSERT_NE (list, nullptr);
        // Three units noted here plus 0000DDDD from the file; the entry with the empty serial is
        // not written back.
        EXPECT_EQ (list->getNumChildElements(), 4);
        MainTraitement::deleteInstance();
    }
    // A new start over the same folder.
    auto& c = controller();
    // Lists the units in serial order, with the version where one was sent whole. It asks
    // controller() each time instead of using c, so it still works after the instance is replaced
    // at the end.
    const auto serials = [this]
    {
        juce::StringArray kept;
        for (const auto& [serial, update] : controller().unfinishedFirmwareUpdates())
            kept.add (serial
                      + (update.sent() ? " " + juce::String (update.sentMajor) + "." + juce::String (update.sentMinor)
                                       : juce::String()));
        return kept.joinIntoString (", ");
    };
    // A version no unit reports reads as none; an entry without a serial is no unit's.
    EXPECT_EQ (serials(), "0000AAAA, 0000BBBB 3.30, 0000CCCC, 0000DDDD");

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* left;
    };
    // The steps build on each other. 0000BBBB was sent 3.30, so running 3.20 leaves it listed and
    // 3.30 removes it; 0000AAAA has no sent version, so any normal run clears it.
    const Step steps[] = {
        { "the sent unit runs its old version", [&] { c.firmwareRunsNormally ("0000BBBB", 3, 20); },
          "0000AAAA, 0000BBBB 3.30, 0000CCCC, 0000DDDD" },
        { "the sent unit runs the version sent", [&] { c.firmwareRunsNormally ("0000BBBB", 3, 30); },
          "0000AAAA, 0000CCCC, 0000DDDD" },
        { "a failed one runs normally", [&] { c.firmwareRunsNormally ("0000AAAA", 3, 20); }, "0000CCCC, 0000DDDD" },
        { "another unit's update ends", [&] { c.forgetUnfinishedFirmware ("0000CCCC"); }, "0000DDDD" },
        { "taken whole after failing", [&] { c.noteFirmwareSent ("0000DDDD", 3, 31); }, "0000DDDD 3.31" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (serials(), step.left);
    }
    // From here c refers to a deleted object, so no step may run any more; serials() reads the
    // list back through a new controller.
    MainTraitement::deleteInstance();
    EXPECT_EQ (serials(), "0000DDDD 3.31");
}
