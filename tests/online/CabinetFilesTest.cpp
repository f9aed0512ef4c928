/*
 * Follows cabinet files from the enciphered .qrl block, through the zlib-packed XML packages
 * around it, to the sorted list of CxrListThread. Packages are built in memory, written to a test
 * folder and then extracted, parsed or listed, and the tests check the resulting files, records
 * and logged error numbers. A .kscab carries the description, the .qrl of the same base name
 * carries the data, and pictures lie beside them under that base name plus one letter. Text
 * helpers for numbers, dates, file names and XML are tested here too, since descriptions and names
 * from outside pass through such code.
 */
#include "online/CabinetCipher.h"
#include "online/CabinetPackage.h"
#include "online/CxrListThread.h"
#include "online/OnlineText.h"
#include "OnlineTestSupport.h"

using rx310test::makePackage;
using rx310test::makePng;
using rx310test::makeQrl;
using rx310test::PackageRecipe;

TEST (CabinetCipherTest, PackageRoundTripAndTamperedBlocksFail)
{
    // The arguments are name, size code, open back, instrument and payload size. Size code 6 comes
    // back in header byte 60, and the 100 payload bytes start at payloadOffset.
    const auto qrl = makeQrl ("Green 4x12", 6, true, 1, 100);
    const auto opened = CabinetCipher::openPackage (qrl.getData(), qrl.getSize());
    ASSERT_TRUE (opened.has_value());
    EXPECT_EQ (CabinetCipher::headerName (opened->block.header), "Green 4x12");
    EXPECT_EQ (opened->block.header[60], 6);
    EXPECT_EQ (opened->block.material[1], 8);
    EXPECT_EQ (qrl.getSize() - opened->payloadOffset, 100u);
    EXPECT_TRUE (CabinetCipher::isValidHeader (opened->block.header));

    // One flipped bit anywhere from the first byte to the last one before the payload must make
    // opening fail. The payload itself is not among the positions tried.
    for (size_t at : { (size_t) 0, (size_t) 4, (size_t) 30, opened->payloadOffset - 1 })
    {
        auto bad = qrl;
        bad[at] = (char) (bad[at] ^ 0x40);
        EXPECT_FALSE (CabinetCipher::openPackage (bad.getData(), bad.getSize()).has_value()) << at;
    }
    EXPECT_FALSE (CabinetCipher::openPackage (qrl.getData(), opened->payloadOffset - 1).has_value());

    // Another key does not open it.
    CabinetCipher::setPackageKey (juce::MemoryBlock ("other", 5));
    EXPECT_FALSE (CabinetCipher::openPackage (qrl.getData(), qrl.getSize()).has_value());
    // The key is set through a static call and outlives this test, so it has to be put back for
    // the tests that follow. An ASSERT above this line would return early and skip that.
    CabinetCipher::setPackageKey (CabinetCipher::defaultPackageKey());
}

TEST (CabinetCipherTest, HeaderValidity)
{
    struct Case
    {
        int offset;
        uint8_t value;
        bool valid;
    };
    // Each case changes one byte of an otherwise valid header, so a refusal comes from that byte
    // alone. Byte 60 accepts values up to 128, and byte 62 accepts 1 but not 2.
    for (const auto& c : { Case { 1, 215, false }, Case { 60, 128, true }, Case { 60, 129, false },
                           Case { 61, 2, false }, Case { 62, 1, true }, Case { 62, 2, false } })
    {
        auto header = CabinetCipher::makeHeader ("X", 0, false, 0);
        header[(size_t) c.offset] = c.value;
        EXPECT_EQ (CabinetCipher::isValidHeader (header), c.valid) << c.offset << " " << (int) c.value;
    }
}

TEST (OnlineTextTest, NumbersFlagsDatesAndNames)
{
    // leadingInt skips leading blanks, takes an optional sign and stops at the first character
    // that is no digit; text without a leading number gives 0.
    EXPECT_EQ (online::leadingInt ("  -12abc"), -12);
    EXPECT_EQ (online::leadingInt ("+7"), 7);
    EXPECT_EQ (online::leadingInt ("abc"), 0);
    EXPECT_TRUE (online::flagText (" yes"));
    EXPECT_FALSE (online::flagText ("no"));
    // juce::Time counts months from 0, so the 2 is March.
    EXPECT_EQ (online::dateToTime ("2014-03-21"), juce::Time (2014, 2, 21, 0, 0, 0, 0, true));
    EXPECT_LT (online::dateToTime ("0000-00-00"), juce::Time (1900, 0, 1, 0, 0));
    // Text that gives no usable date falls back to the time of 0000-00-00. Year 9999 is the last
    // one accepted and 10000 the first refused, which also keeps a year of 2147483647 out of the
    // date arithmetic.
    for (auto unknown : { "", "10000-01-01", "2147483647-12-31" })
        EXPECT_EQ (online::dateToTime (unknown), online::dateToTime ("0000-00-00")) << unknown;
    EXPECT_EQ (online::dateToTime ("9999-12-31"), juce::Time (9999, 11, 31, 0, 0, 0, 0, true));
    // Both kinds of slash, a leading dot, a double dot and control characters are refused. The
    // last two names hold U+0080 and U+009F, the ends of the C1 control range, written as UTF-8.
    for (auto bad : { "", "../x", "a/b", "a\\b", ".hidden", "a..b", "tab\tname", "del\x7fname", "c1\xc2\x80name",
                      "c1\xc2\x9fname" })
        EXPECT_FALSE (online::isSafeFileName (juce::String::fromUTF8 (bad))) << bad;
    // U+00A0 follows directly after the C1 range and is allowed. The literal is split because C, a
    // and b are hex digits and would otherwise be read as part of the \xa0 escape.
    EXPECT_TRUE (online::isSafeFileName (juce::String::fromUTF8 ("Caf\xc3\xa9 \xc2\xa0"
                                                                 "Cab")));
    EXPECT_TRUE (online::isSafeFileName ("Green 4x12 #2+"));
    // The slash is escaped too, so a name stays a single path segment.
    EXPECT_EQ (online::escapePathSegment ("A b#+/"), "A%20b%23%2B%2F");

    // Malformed UTF-8 from outside is read byte by byte, never past its end.
    EXPECT_EQ (online::parseXmlText (juce::String::fromUTF8 ("\n<C\xfc", 4)), nullptr);
    // The byte 0xE9 before a quote is not valid UTF-8. textFromBytes reads it as Latin-1, giving
    // U+00E9, which is the pair c3 a9 in the expected string.
    const char latin1[] = "<r a=\"caf\xe9\"/>";
    auto root = online::parseXmlText (online::textFromBytes (latin1, sizeof (latin1) - 1));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("a"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}

TEST_F (CabinetFolderTest, DescriptionFieldsDependOnVersion)
{
    CxrListThread lister;
    auto v1 = description ("2020-01-01", 5, 1);
    v1.attributes["Version"] = "1";
    v1.attributes["Open"] = "1";
    write ("V1.kscab", makePackage (v1));
    // The picture is present, so the null catalogueImage expected below comes from Version 1 and
    // not from a missing file. In the same way Open is set but openBack stays false.
    write ("V1C", makePng (juce::Colours::red));
    auto v2 = description ("2020-01-01", 5, 1);
    v2.attributes["Open"] = "1";
    // The stored 0 does not come through: crdMicXB is expected to be 120, as for the version 1
    // cabinet.
    v2.attributes["CrdMicX_b"] = "0";
    write ("V2.kscab", makePackage (v2));
    write ("V2F", makePng (juce::Colours::red));
    write ("V2C", makePng (juce::Colours::blue));

    // No .qrl is written in this test. The path supplies the base name from which the .kscab and
    // the pictures are found.
    lister.parseCabinetInfo (folder.getChildFile ("V1.qrl"));
    lister.parseCabinetInfo (folder.getChildFile ("V2.qrl"));
    // ASSERT, not EXPECT, so that a short list ends the test before getCabinet is asked for a
    // missing index.
    ASSERT_EQ (lister.getNumCabinets(), 2);
    const auto a = lister.getCabinet (0), b = lister.getCabinet (1);

    EXPECT_EQ (a.name, "V1");
    EXPECT_EQ (a.sizeCode, 0);
    EXPECT_EQ (a.instrument, -1);
    EXPECT_FALSE (a.openBack);
    EXPECT_TRUE (a.catalogueImage.isNull());
    EXPECT_TRUE (a.micNames.isEmpty());
    EXPECT_EQ (a.description, "A cabinet");
    EXPECT_EQ (a.geometry.crdMicXB, 120);

    EXPECT_EQ (b.sizeCode, 5);
    EXPECT_EQ (b.instrument, 1);
    EXPECT_TRUE (b.openBack);
    EXPECT_EQ (b.studio, "Studio K");
    EXPECT_EQ (b.micNames, juce::StringArray ({ "M1", "M2" }));
    EXPECT_EQ (b.categoryNames, juce::StringArray ({ "Vintage" }));
    EXPECT_EQ (b.date, juce::Time (2014, 2, 21, 0, 0, 0, 0, true));
    EXPECT_EQ (b.geometry.crdMicXB, 120);
    EXPECT_EQ (b.frontImage.getWidth(), 4);
    EXPECT_TRUE (b.topImage.isNull());
    EXPECT_FALSE (b.catalogueImage.isNull());
    EXPECT_FALSE (b.online);
}

TEST_F (CabinetFolderTest, DescriptionNamesAndFormsAreMatchedAsStored)
{
    CxrListThread lister;
    // Element names ignore case, attribute names do not; plain XML is not a description.
    juce::XmlElement root ("D");
    // The lower-case attribute name is not matched, so the date stays at earliestTime() even
    // though the value is a good date.
    root.setAttribute ("date", "2014-03-21");
    root.createNewChildElement ("cabdsc")->addTextElement ("lower");
    write ("AB.kscab", online::compressXml (root));
    // Both files get the same bytes. Where the file system ignores case, this write lands on the
    // first file, and the ab record still reads as expected because the changed text is written
    // only after ab has been parsed.
    write ("ab.kscab", online::compressXml (root));
    write ("Plain.kscab", juce::MemoryBlock (root.toString().toRawUTF8(), root.toString().getNumBytesAsUTF8()));

    lister.parseCabinetInfo (folder.getChildFile ("ab.qrl"));
    lister.parseCabinetInfo (folder.getChildFile ("Plain.qrl"));
    lister.parseCabinetInfo (folder.getChildFile ("AB.qrl"));
    // AB is parsed a second time with new text. Its record must be replaced in place: the list
    // stays at two, and ab, which differs only in case, keeps its own text.
    root.getChildByName ("cabdsc")->getFirstChildElement()->setText ("refreshed");
    write ("AB.kscab", online::compressXml (root));
    lister.parseCabinetInfo (folder.getChildFile ("AB.qrl"));

    ASSERT_EQ (lister.getNumCabinets(), 2);
    EXPECT_EQ (lister.getCabinet (0).name, "ab");
    EXPECT_EQ (lister.getCabinet (0).description, "lower");
    EXPECT_EQ (lister.getCabinet (1).name, "AB");
    EXPECT_EQ (lister.getCabinet (1).description, "refreshed");
    EXPECT_EQ (lister.getCabinet (1).date, online::earliestTime());
}

TEST_F (CabinetFolderTest, ExtractionUnpacksOnceAndKeepsUnreadableFiles)
{
    auto contents = description ("2020-01-01");
    contents.qrl = makeQrl ("X", 5, false, 0);
    // Each image element becomes a file with its own letter: Image gives XF, Image_t XT, Image_b
    // XB and Image_c XC.
    contents.images = { { "Image", makePng (juce::Colours::red) },
                        { "Image_t", makePng (juce::Colours::green) },
                        { "Image_b", makePng (juce::Colours::blue) },
                        { "Image_c", makePng (juce::Colours::white) } };
    write ("X.kscab", makePackage (contents));

    const auto package = folder.getChildFile ("X.kscab");
    ASSERT_TRUE (extractCabinetPackage (package, false));
    EXPECT_EQ (folder.getChildFile ("X.qrl").getSize(), (juce::int64) contents.qrl.getSize());
    for (auto suffix : { "F", "T", "B", "C" })
        EXPECT_TRUE (folder.getChildFile (juce::String ("X") + suffix).existsAsFile()) << suffix;
    // Extraction also rewrites the package, leaving the description without the data and pictures
    // that now exist as files.
    auto reduced = online::parseZlibXmlFile (package);
    ASSERT_NE (reduced, nullptr);
    EXPECT_EQ (online::findChild (*reduced, "Qrd"), nullptr);
    EXPECT_EQ (online::findChild (*reduced, "Image"), nullptr);
    EXPECT_NE (online::findChild (*reduced, "CabDsc"), nullptr);

    juce::MemoryBlock before;
    package.loadFileAsData (before);
    // A second call finds nothing left to unpack and still succeeds; the byte comparison shows
    // that it does not rewrite the file.
    EXPECT_TRUE (extractCabinetPackage (package, false));
    juce::MemoryBlock after;
    package.loadFileAsData (after);
    EXPECT_EQ (before, after);

    // "ext" says the data is already out: without its .qrl the package is set aside, not deleted.
    contents.qrdExt = "yes";
    write ("Y.kscab", makePackage (contents));
    EXPECT_FALSE (extractCabinetPackage (folder.getChildFile ("Y.kscab"), false));
    EXPECT_TRUE (log.contains ("Err 234 Y.kscab"));
    EXPECT_TRUE (folder.getChildFile ("Y.kscab.bad").existsAsFile());
    // The package has to be written again because the refused one was renamed to .bad. With Y.qrl
    // in place, the same contents are accepted.
    write ("Y.kscab", makePackage (contents));
    write ("Y.qrl", contents.qrl);
    EXPECT_TRUE (extractCabinetPackage (folder.getChildFile ("Y.kscab"), false));

    // A file that cannot be inflated is renamed and kept, while a missing one just fails with its
    // own error number.
    write ("Broken.kscab", juce::MemoryBlock ("not zlib", 8));
    EXPECT_FALSE (extractCabinetPackage (folder.getChildFile ("Broken.kscab"), false));
    EXPECT_TRUE (log.contains ("Err 233 Broken.kscab"));
    EXPECT_TRUE (folder.getChildFile ("Broken.kscab.bad").existsAsFile());
    EXPECT_FALSE (extractCabinetPackage (folder.getChildFile ("Missing.kscab"), false));
    EXPECT_TRUE (log.contains ("Err 230 Missing.kscab"));
}

TEST_F (CabinetFolderTest, InformationPackageBecomesDescription)
{
    PackageRecipe contents = description ("2021-05-05");
    contents.qrl = makeQrl ("I", 1, false, 0);
    contents.images = { { "Image", makePng (juce::Colours::red) }, { "Image_c", makePng (juce::Colours::blue) } };
    write ("I.infocab", makePackage (contents));

    // With true, the package is handled as information only: the pictures are unpacked and a
    // .kscab replaces the .infocab, but no .qrl is written. Unlike after a normal extraction, the
    // Qrd element remains in the description.
    ASSERT_TRUE (extractCabinetPackage (folder.getChildFile ("I.infocab"), true));
    EXPECT_FALSE (folder.getChildFile ("I.infocab").exists());
    EXPECT_FALSE (folder.getChildFile ("I.qrl").exists());
    EXPECT_TRUE (folder.getChildFile ("IF").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("IC").existsAsFile());
    auto kscab = online::parseZlibXmlFile (folder.getChildFile ("I.kscab"));
    ASSERT_NE (kscab, nullptr);
    EXPECT_NE (online::findChild (*kscab, "Qrd"), nullptr);
    EXPECT_EQ (kscab->getStringAttribute ("InfDate"), "2021-05-05");
}

TEST_F (CabinetFolderTest, PreviewPackageReadFromMemory)
{
    PackageRecipe contents = description ("2021-05-05");
    contents.attributes["Size"] = "9"; // ignored here: the header decides
    contents.qrl = makeQrl ("Preview Cab", 3, true, 1);
    contents.images = { { "Image", makePng (juce::Colours::red) }, { "Image_t", makePng (juce::Colours::green) } };

    CabinetInfo info;
    // The result is 1 on success. Size, open back and instrument come from the deciphered header,
    // and packageData keeps as many bytes as the whole .qrl.
    ASSERT_EQ (parseCabinetPackage (makePackage (contents), "Preview Cab", info), 1);
    EXPECT_EQ (info.name, "Preview Cab");
    EXPECT_EQ (info.sizeCode, 3);
    EXPECT_TRUE (info.openBack);
    EXPECT_EQ (info.instrument, 1);
    EXPECT_TRUE (info.online);
    ASSERT_NE (info.header, nullptr);
    EXPECT_EQ (info.packageData.getSize(), contents.qrl.getSize());
    EXPECT_FALSE (info.frontImage.isNull());
    EXPECT_TRUE (info.backImage.isNull());
    EXPECT_TRUE (info.micNames.isEmpty());
    // This error is logged although the call returned 1, so a log entry alone does not mean that
    // the package was refused.
    EXPECT_TRUE (log.contains ("Err 225"));

    // A package whose data does not decipher leaves the record alone.
    auto tampered = contents;
    // One flipped bit in the enciphered block makes opening fail, while the XML around it still
    // inflates and parses.
    tampered.qrl[10] = (char) (tampered.qrl[10] ^ 1);
    EXPECT_EQ (parseCabinetPackage (makePackage (tampered), "x", info), 0);
    EXPECT_TRUE (log.contains ("Err 222"));
    EXPECT_EQ (info.name, "Preview Cab");
    EXPECT_EQ (parseCabinetPackage (juce::MemoryBlock ("junk", 4), "x", info), 0);
    EXPECT_TRUE (log.contains ("Err 221"));
    EXPECT_EQ (info.name, "Preview Cab");

    // A package without data counts as success and clears the record, so the name and header of
    // the previous cabinet do not linger.
    PackageRecipe noData;
    EXPECT_EQ (parseCabinetPackage (makePackage (noData), "x", info), 1);
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.header, nullptr);

    // An empty name gives 0, but unlike the failures above the record is changed: header was null
    // before this call and is set after it. A caller cannot take 0 to mean that the record is
    // untouched.
    EXPECT_EQ (parseCabinetPackage (makePackage (contents), "", info), 0);
    ASSERT_NE (info.header, nullptr);
    EXPECT_EQ ((*info.header)[1], 0);
}

// Writes its tag into a recorder shared with other probes, so the order of calls across listeners
// can be compared as one list. The recorder is held by reference and must outlive the probe.
class ListenerProbe : public CxrListThread::Listener
{
public:
    ListenerProbe (CallRecorder& calls, const char* tag) : mCalls (calls), mTag (tag) {}
    void cxrListThreadFinished() override { mCalls.add (mTag); }

private:
    CallRecorder& mCalls;
    juce::String mTag;
};

TEST_F (CabinetFolderTest, ListingSkipsCabinetsWithoutGoodDataAndNotifiesInOrder)
{
    write ("A.kscab", makePackage (description ("2020-01-01", 5, 1)));
    write ("A.qrl", makeQrl ("A", 5, false, 1));
    // B has a description but no .qrl, so it must not be listed.
    write ("B.kscab", makePackage (description ("2020-01-01")));
    write ("C.kscab", makePackage (description ("2020-01-01")));
    CabinetCipher::Block block;
    block.header = CabinetCipher::makeHeader ("C", 5, false, 0);
    // The header is spoiled before makePackage enciphers it, so the encryption is consistent and
    // only the header's content is wrong.
    block.header[1] = 200;
    write ("C.qrl", CabinetCipher::makePackage (block, nullptr, 0));
    auto packed = description ("2020-01-01", 4, 0);
    packed.qrl = makeQrl ("X", 4, false, 0);
    packed.images = { { "Image", makePng (juce::Colours::red) } };
    // X exists only as a full package; its picture and X.qrl appear because listing extracts it
    // first.
    write ("X.kscab", makePackage (packed));

    CxrListThread lister;
    CallRecorder calls;
    ListenerProbe first (calls, "first"), second (calls, "second");
    lister.addListener (&first);
    lister.addListener (&second);
    // Adding a listener twice or adding null has no effect: the calls recorded are first and
    // second, once each and in the order they were added.
    lister.addListener (&first);
    lister.addListener (nullptr);
    EXPECT_EQ (lister.mStatus, CxrListThread::kStatusReset);

    lister.startListing();
    // Both conditions are needed, since the state may read finished while the thread is still on
    // its way out. The wait gives up after 10 seconds.
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return lister.mState == ThreadRunFinished && ! lister.isThreadRunning(); }, 10000));
    EXPECT_EQ (lister.mStatus, CxrListThread::kStatusListed);
    EXPECT_EQ (calls.get(), juce::StringArray ({ "first", "second" }));
    EXPECT_EQ (log.count ("Err 208"), 1);

    const auto cabinets = lister.getCabinets();
    ASSERT_EQ (cabinets.size(), 2);
    // X precedes A although A sorts first by name, because instrument 0 comes before instrument 1.
    EXPECT_EQ (cabinets[0].name, "X"); // guitar first
    EXPECT_FALSE (cabinets[0].frontImage.isNull());
    EXPECT_EQ (cabinets[0].packageFile, folder.getChildFile ("X.qrl"));
    EXPECT_EQ (cabinets[1].name, "A");
    EXPECT_EQ (cabinets[1].instrument, 1);
    EXPECT_EQ (cabinets[1].micNames.size(), 2);

    lister.removeListener (&first);
    lister.reset();
    EXPECT_EQ (lister.mStatus, CxrListThread::kStatusReset);
    EXPECT_EQ (lister.mState, ThreadRunIdle);
    EXPECT_EQ (lister.getNumCabinets(), 0);
}

TEST (CxrListOrderTest, InstrumentLayoutNumberThenName)
{
    auto cabinet = [] (const char* name, int instrument, int sizeCode)
    {
        CabinetInfo c;
        c.name = name;
        c.instrument = instrument;
        c.sizeCode = sizeCode;
        return c;
    };
    // Size codes do not sort by their value: code 20 (1x10) comes before 4 (1x12), then 0 (2x10),
    // 5 (2x12) and 1 (4x10). The unlisted code 30 goes first. The name decides only between the
    // two cabinets with code 5, and bass goes last for its instrument although it shares code 4
    // with 1x12.
    juce::Array<CabinetInfo> list { cabinet ("bass", 1, 4), cabinet ("mixed", 0, 10), cabinet ("err", 0, 8),
                                    cabinet ("4x10", 0, 1), cabinet ("b 2x12", 0, 5), cabinet ("A 2x12", 0, 5),
                                    cabinet ("odd", 0, 30), cabinet ("1x12", 0, 4),   cabinet ("1x10", 0, 20),
                                    cabinet ("2x10", 0, 0) };
    // std::sort needs a strict ordering, so comesBefore must return false for two equal cabinets.
    std::sort (list.begin(), list.end(), CxrListThread::comesBefore);
    juce::StringArray names;
    for (const auto& c : list)
        names.add (c.name);
    EXPECT_EQ (names.joinIntoString (","), "odd,1x10,1x12,2x10,A 2x12,b 2x12,4x10,err,mixed,bass");
}
