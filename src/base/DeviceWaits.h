#pragma once

// How long the program waits for the device, defined once. A view or a
// manager that waits for the device uses one of these, never a number of its own.
namespace devicewaits
{
// One step the device carries out on request (an erase, a move, a preset or a
// name written) until it reports the operation done. The slowest, erasing an
// RX-310 cabinet slot, takes about 4.5 s; a slot written is a transfer (below).
inline constexpr int deviceStepMs = 10000;

// A request the device answers with data (a preset dump, the preset names, a
// memory table, its identification).
inline constexpr int requestAnsweredMs = 5000;

// Block transfer: the longest silence of the device while a transfer is busy
// (any input report, a ready or an accepted frame shows it alive).
inline constexpr int transferSilenceMs = 15000;

// Block transfer: while frames remain, the longest wait for the device's ready
// to the last report (after the header it may first erase the slot, about
// 4.5 s). Other reports from the device (levels, heartbeats) do not count.
// A firmware part's answer to its last frame is held to this bound too; once
// answered, only the device's silence bounds the wait for the part's end.
inline constexpr int transferReadyMs = 15000;

// Block transfer: after the last frame the device writes its memory before it
// reports the end; this bounds that wait while it keeps reporting.
inline constexpr int transferEndMs = 120000;

// The longest a whole transfer is waited for by a caller that blocks on it:
// the end bound plus one silence.
inline constexpr int transferMs = transferEndMs + transferSilenceMs;
} // namespace devicewaits
