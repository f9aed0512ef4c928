/*
 * Plays the receiving end of a block transfer for tests. A header report opens a record, further
 * ones complete the header part of its image, and data reports fill the rest, 60 bytes at a time.
 * mCurrent, mInHeader and mDataDone decide which reports count at a given moment. Unless an armed
 * fault steps in, an RX device ends kinds 4 to 6 with their last data frame, and kinds 1 and 2
 * with a full last frame or else a poll; other devices end a transfer with a poll once all its
 * data is in.
 */
#include "support/SimulatedTransfer.h"

namespace rx310test
{
namespace
{
int headerBytesOf (int kind)
{
    return kind == 4 ? 19 : kind == 5 ? 216 : kind == 6 ? 95 : 0;
}

// Header reports of a transfer: the first carries 55 block bytes (kind 4 its
// 19), each further one 61.
int headerReportsOf (int kind)
{
    // Adding 60 rounds the division up. Kind 5 has 216 bytes: 55 in the first report, 161 left,
    // 221 / 61 = 3 more, so 4 reports. Kind 6 with 95 bytes takes 2.
    const int bytes = headerBytesOf (kind);
    return bytes <= 55 ? 1 : 1 + (bytes - 55 + 60) / 61;
}

// A block trailer: A, the byte sum, and B, the sum of A after each byte, both
// 16 bits, stored high byte first.
bool trailerMatches (const std::vector<uint8_t>& image, size_t start, size_t length)
{
    // For the bytes 1 and 2, A goes 1, 3 and B goes 1, 4, so the trailer is 0, 3, 0, 4. B depends
    // on the order of the bytes, so it also catches swapped ones that leave A the same.
    unsigned a = 0, b = 0;
    for (size_t i = 0; i < length; ++i)
    {
        a = (a + image[start + i]) & 0xFFFF;
        b = (b + a) & 0xFFFF;
    }
    const size_t t = start + length;
    return image[t] == (a >> 8) && image[t + 1] == (a & 0xFF) && image[t + 2] == (b >> 8) && image[t + 3] == (b & 0xFF);
}

// The payload sum, its running sum and the header sum at sumsAt..sumsAt+2.
bool headerSumsMatch (const std::vector<uint8_t>& image, size_t sumsAt, size_t payloadAt)
{
    unsigned sum = 0, running = 0;
    for (size_t i = payloadAt; i < image.size(); ++i)
    {
        sum = (sum + image[i]) & 0xFF;
        running = (running + sum) & 0xFF;
    }
    unsigned header = 0;
    // The header sum covers the two payload sums as well, but not itself.
    for (size_t i = 0; i < sumsAt + 2; ++i)
        header = (header + image[i]) & 0xFF;
    return image[sumsAt] == sum && image[sumsAt + 1] == running && image[sumsAt + 2] == header;
}

USBReport status (int code)
{
    USBReport r {};
    r[0] = InStatus;
    r[1] = (uint8_t) code;
    return r;
}
} // namespace

// Returns the first mismatch as text, or an empty string when nothing is wrong. Kind 4 has no
// checks here.
juce::String SimulatedTransfer::checkImage (int kind, bool rxFamily, const std::vector<uint8_t>& image)
{
    struct Shape
    {
        int kind;
        bool rx;
        size_t size, blocks, blockBytes;
    };
    // Each size is the header plus its blocks, each with a 4-byte trailer: 95 + 3 * (5376 + 4) =
    // 16235. Because the size must match exactly, the reads below stay inside the image.
    static const Shape shapes[] = {
        { 6, true, 16235, 3, 5376 },     { 6, false, 2787, 1, 2688 },  { 5, true, 71976, 12, 5976 },
        { 5, true, 1148376, 192, 5976 }, { 5, false, 12184, 4, 2988 }, { 5, false, 191704, 64, 2988 },
    };
    if (kind == 4)
        return {};
    for (const auto& s : shapes)
    {
        if (s.kind != kind || s.rx != rxFamily || s.size != image.size())
            continue;
        const size_t headerSize = (size_t) headerBytesOf (kind);
        if (kind == 6 && (image[0] != 0x02 || image[1] != 0x5F))
            return "impulse tag";
        if (kind == 5 && image[0] != 8)
            return "cabinet kind";
        if (kind == 5 && ! rxFamily && image[64] != 1)
            return "byte 64";
        for (size_t k = 0; k < s.blocks; ++k)
            if (! trailerMatches (image, headerSize + k * (s.blockBytes + 4), s.blockBytes))
                return "trailer of block " + juce::String ((int) k);
        // The three sums are the last bytes of the header: 92 to 94 for kind 6, whose payload
        // starts at 95.
        if (! headerSumsMatch (image, headerSize - 3, headerSize))
            return "header sums";
        return {};
    }
    return "unexpected size " + juce::String ((int) image.size()) + " for kind " + juce::String (kind);
}

// The pointers lead into mRecords, so they hold only until the next header report adds a record.
std::vector<const SimulatedTransfer::Record*> SimulatedTransfer::applied() const
{
    std::vector<const Record*> out;
    for (const auto& r : mRecords)
        if (r.complete && r.error.isEmpty())
            out.push_back (&r);
    return out;
}

void SimulatedTransfer::reply (std::vector<USBReport>& replies, int code) const
{
    // Only the answer is dropped when answering is off; the transfer itself moves on as usual.
    if (mAnswering)
        replies.push_back (status (code));
}

void SimulatedTransfer::finish (std::vector<USBReport>& replies)
{
    auto& rec = mRecords[(size_t) mCurrent];
    rec.complete = true;
    // An error noted while the data came in is kept, and the image is then not checked. Kinds 1
    // and 2 have no check of their own.
    if (rec.error.isEmpty() && rec.kind != 1 && rec.kind != 2)
        rec.error = checkImage (rec.kind, mRX, rec.image);
    reply (replies, StatusTransferEnd);
    // A faulty image still gets its end status, but no done after it.
    if (rec.error.isEmpty())
        reply (replies, StatusOperationDone);
    mCurrent = -1;
}

void SimulatedTransfer::linkLost()
{
    if (mCurrent >= 0)
    {
        auto& rec = mRecords[(size_t) mCurrent];
        // The last frame may be short, so the count is capped at the size. Kind 6 with 10 frames
        // in has taken 95 + 600 = 695 bytes.
        const int taken = rec.kind >= 4 ? juce::jmin (rec.size, mHeaderFilled + 60 * rec.frames) : 60 * rec.frames;
        rec.error = "cut short after " + juce::String (juce::jmin (taken, rec.size)) + " of " + juce::String (rec.size)
                    + " bytes";
    }
    mCurrent = -1;
    mInHeader = false;
    mRefusedHeaders = 0;
}

void SimulatedTransfer::refuse (const juce::String& why)
{
    // Needs a transfer in progress: the record is looked up before mCurrent is cleared below.
    auto& rec = mRecords[(size_t) mCurrent];
    rec.error = why;
    // The rest of its header is ignored; nothing of it is stored or answered.
    mRefusedHeaders = headerReportsOf (rec.kind) - rec.headerReports;
    mInHeader = false;
    mCurrent = -1;
}

void SimulatedTransfer::onHeader (const USBReport& report, std::vector<USBReport>& replies)
{
    auto r = report;
    // Counts header reports from 0, so -1 never matches. The change is made to the copy and turns
    // kinds 4, 5 and 6 into values outside that range.
    if (mHeaderReportsSeen++ == mCorruptHeader)
    {
        r[2] ^= 0x5A;
        mCorruptHeader = -1;
    }

    // A further header report: byte 1 its number, byte 2 the transfer's kind.
    if (mInHeader && mCurrent >= 0 && r[1] != 0)
    {
        auto& rec = mRecords[(size_t) mCurrent];
        // Counted before the checks, so that refuse() does not wait for this report again: kind 5
        // refused at its second report leaves 2 to ignore.
        ++rec.headerReports;
        const auto which = "header report " + juce::String (mNextHeaderFrame) + ": ";
        if (r[1] != mNextHeaderFrame)
            return refuse (which + "byte 1 is " + juce::String ((int) r[1]));
        if (r[2] != rec.kind)
            return refuse (which + "byte 2 is " + juce::String ((int) r[2]) + ", not the kind "
                           + juce::String (rec.kind));
        // The last report is only partly used: for kind 5 the filled count goes 55, 116, 177, 216,
        // so the fourth gives 39 bytes.
        const int n = juce::jmin (61, mHeaderBytes - mHeaderFilled);
        std::copy (r.begin() + 3, r.begin() + 3 + n, rec.image.begin() + mHeaderFilled);
        mHeaderFilled += n;
        ++mNextHeaderFrame;
    }
    else if (mRefusedHeaders > 0 && r[1] != 0)
    {
        // This must come before the firmware case below: on an RX device, report number 1 or 2 of
        // a refused header would otherwise pass for a new part of kind 1 or 2.
        --mRefusedHeaders;
        return;
    }
    else if (r[1] == 0 && r[2] >= 4 && r[2] <= 6)
    {
        Record rec;
        rec.kind = r[2];
        rec.size = (int) (((uint32_t) r[3] << 24) | ((uint32_t) r[4] << 16) | ((uint32_t) r[5] << 8) | r[6]);
        rec.headerA = r[7];
        rec.headerB = r[8];
        rec.headerReports = 1;
        mRefusedHeaders = 0;
        mHeaderBytes = headerBytesOf (rec.kind);
        mRecords.push_back (rec);
        mCurrent = (int) mRecords.size() - 1;
        // A size with its top bit set turns negative and is refused here too. The image is
        // allocated only afterwards, so a bad size costs no memory.
        if (rec.size < mHeaderBytes || rec.size > (1 << 22))
            return refuse ("bad size");
        auto& added = mRecords.back();
        added.image.assign ((size_t) rec.size, 0);
        mHeaderFilled = juce::jmin (mHeaderBytes, rec.kind == 4 ? 19 : 55);
        std::copy (r.begin() + 9, r.begin() + 9 + mHeaderFilled, added.image.begin());
        mNextHeaderFrame = 1;
        mInHeader = true;
        mDataDone = false;
    }
    else if (mRX && (r[1] == 1 || r[1] == 2))
    {
        // A firmware part: kind, size, then the model's fields and the name.
        Record rec;
        rec.kind = r[1];
        rec.size = (int) (((uint32_t) r[2] << 24) | ((uint32_t) r[3] << 16) | ((uint32_t) r[4] << 8) | r[5]);
        rec.headerReports = 1;
        rec.image.assign ((size_t) juce::jlimit (0, 1 << 22, rec.size), 0);
        mRecords.push_back (rec);
        mCurrent = (int) mRecords.size() - 1;
        mRefusedHeaders = 0;
        // The header of a firmware part is not stored in the image, so its data starts at offset
        // 0.
        mHeaderBytes = 0;
        mHeaderFilled = 0;
        mInHeader = false;
        // An empty part has no frame to wait for; the next poll ends it.
        mDataDone = rec.size == 0;
        reply (replies, StatusTransferReady);
        return;
    }
    else
    {
        // The report is recorded with kind 0 and never answered. It also ends any transfer in
        // progress, whose record stays incomplete.
        Record rec;
        rec.error = "unexpected header report " + juce::String ((int) r[1]);
        mRecords.push_back (rec);
        mCurrent = -1;
        mInHeader = false;
        return;
    }
    // Ready goes out once, after the last header report: the first one for kind 4, the fourth for
    // kind 5.
    if (mCurrent >= 0 && mHeaderFilled >= mHeaderBytes)
    {
        mInHeader = false;
        mDataDone = mHeaderBytes >= mRecords[(size_t) mCurrent].size;
        reply (replies, StatusTransferReady);
    }
}

void SimulatedTransfer::onReport (const USBReport& r, std::vector<USBReport>& replies)
{
    if (r[0] == ReportTransferHeader)
        return onHeader (r, replies);

    if (mCurrent < 0)
        return;
    auto& rec = mRecords[(size_t) mCurrent];

    if (r[0] == ReportTransferPoll)
    {
        // A poll that comes before all the data is ignored without an answer.
        if (mDataDone && (! mRX || rec.kind == 1 || rec.kind == 2))
        {
            ++rec.pollsAfterEnd;
            finish (replies);
        }
        return;
    }
    if (r[0] != ReportTransferData || mInHeader)
        return;
    if (mDataDone)
    {
        // The transfer stays current, so a later poll still ends it, but without the done status.
        rec.error = "frame after the end";
        return;
    }

    // Frames carry no position that is used here; the place follows from the count alone. For kind
    // 5, frame 0 goes to byte 216 and frame 1 to 276.
    const int offset = mHeaderBytes + 60 * rec.frames;
    const int n = juce::jmin (60, rec.size - offset);
    USBReport frame = r;
    // Compared before the count goes up, so 0 means the first data frame. The changed byte is
    // stored, and the sums of kinds 5 and 6 then fail.
    if (rec.frames == mCorruptFrame)
    {
        frame[1] ^= 0x5A;
        mCorruptFrame = -1;
    }
    std::copy (frame.begin() + 1, frame.begin() + 1 + n, rec.image.begin() + offset);
    // Kinds 4 to 6 pad a short last frame with zeros.
    if (rec.kind >= 4)
        for (int i = n + 1; i <= 60; ++i)
            if (frame[(size_t) i] != 0)
                rec.error = "padding of the last frame";
    ++rec.frames;
    mDataDone = offset + n >= rec.size;
    // A firmware part whose last frame is full gets no poll from the host:
    // the part ends with the answer to that frame.
    const bool endsWithoutPoll = mDataDone && mRX && (rec.kind == 1 || rec.kind == 2) && n == 60;
    if (mDataDone && rec.kind == mSilentKind)
    {
        mSilentKind = 0;
        // The record stays incomplete, so applied() leaves it out, and later polls find no
        // transfer.
        mCurrent = -1;
        return;
    }
    if (mDataDone && rec.kind == mRestartKind)
    {
        // Completed without finish(), so the image is not checked and no end status is sent. The
        // setting stays armed for later transfers of this kind.
        rec.complete = true;
        mCurrent = -1;
        reply (replies, StatusTransferReady);
        return;
    }

    if (endsWithoutPoll)
    {
        reply (replies, StatusTransferReady);
        return finish (replies);
    }

    const bool burst = mRX && rec.kind >= 4;
    // Compared after the count went up, so 1 means after the first frame. The frames taken are
    // kept, and the next one continues behind them.
    if (burst && rec.frames == mAbortAfter && ! mDataDone)
    {
        mAbortAfter = -1;
        ++rec.aborts;
        reply (replies, StatusBurstAbort);
        reply (replies, StatusTransferReady);
        return;
    }
    if (burst)
    {
        // Frames of a burst get no answer of their own; the first reply comes when the last one
        // ends the transfer.
        if (mDataDone)
            finish (replies);
        return;
    }
    reply (replies, StatusTransferReady);
}
} // namespace rx310test
