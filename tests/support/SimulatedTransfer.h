#pragma once

#include "model/USBProtocol.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace rx310test
{
// The device's side of a block transfer: it reassembles the header and data
// reports into the image, checks the image's sums and trailers on its own
// (independently of the program's builders) and says what to answer. A header
// report out of its layout (byte 1 the next number, byte 2 the kind in every
// report of kinds 4 to 6) refuses the transfer as a unit may: the error is
// recorded, nothing is stored and nothing answered, not even a ready.
class SimulatedTransfer
{
public:
    struct Record
    {
        int kind = 0, headerA = 0, headerB = 0, size = 0;
        std::vector<uint8_t> image;
        juce::String error; // empty when the image passed every check
        bool complete = false;
        int headerReports = 0, frames = 0, pollsAfterEnd = 0, aborts = 0;
        bool handled = false; // the device has acted on it
    };

    explicit SimulatedTransfer (bool rxFamily) : mRX (rxFamily) {}

    // One output report of code 110, 111 or 112; replies are appended.
    void onReport (const USBReport& report, std::vector<USBReport>& replies);

    // Faults: abort the burst (status 121) after the nth data frame of the
    // next transfer, then signal ready again; flip a byte of data frame n.
    void abortAfterFrame (int n) { mAbortAfter = n; }
    void corruptFrame (int n) { mCorruptFrame = n; }
    // Byte 2 of the n-th header report from now (0: the next) arrives changed.
    void corruptHeader (int n)
    {
        mCorruptHeader = n;
        mHeaderReportsSeen = 0;
    }
    void setAnswering (bool answering) { mAnswering = answering; }
    // The last frame of the next transfer of this kind gets no answer, nor does
    // anything after it (0 disarms).
    void silenceAfterLastFrameOf (int kind) { mSilentKind = kind; }
    // A transfer of this kind is complete with its last frame, which is answered
    // ready; its poll gets no end status (the device restarts instead; 0: none).
    void endInRestart (int kind) { mRestartKind = kind; }
    // The link went away (unplugged, restarted): the transfer in progress is
    // cut short and forgotten, as a unit loses what it had not taken whole.
    void linkLost();

    const std::vector<Record>& records() const { return mRecords; }
    std::vector<Record>& records() { return mRecords; }
    // Completed transfers that passed every check, oldest first.
    std::vector<const Record*> applied() const;

    // The checks themselves, for a finished image of a kind.
    static juce::String checkImage (int kind, bool rxFamily, const std::vector<uint8_t>& image);

private:
    void onHeader (const USBReport& report, std::vector<USBReport>& replies);
    // The transfer in progress is refused for this reason.
    void refuse (const juce::String& why);
    void finish (std::vector<USBReport>& replies);
    void reply (std::vector<USBReport>& replies, int status) const;

    bool mRX;
    bool mAnswering = true;
    int mAbortAfter = -1, mCorruptFrame = -1, mCorruptHeader = -1, mHeaderReportsSeen = 0;
    int mSilentKind = 0, mRestartKind = 0;
    std::vector<Record> mRecords;
    int mCurrent = -1; // index into mRecords of the transfer in progress
    int mHeaderBytes = 0, mNextHeaderFrame = 0, mHeaderFilled = 0;
    bool mInHeader = false, mDataDone = false;
    int mRefusedHeaders = 0; // further header reports of a refused transfer still to ignore
};
} // namespace rx310test
