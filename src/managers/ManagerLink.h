#pragma once

class USBThread;
class USBThreadR;

// What both kinds of manager ask of the device link alike. Nothing happens
// while the link threads do not exist.
namespace managerlink
{
// The link's current send and receive threads, or none: a page never makes one.
USBThread* sender();
USBThreadR* receiver();

void refreshLists();
// The receive side's end of operation, given back when an RX page that may
// have cleared it goes: the RX editor's channel change waits for it.
void markOperationDone();
// Only the threads that exist are touched: neither of these makes one.
void clearOperationDone();
// The progress of the transfer under way back to 0: the receive side's on
// the Lumo pages, the send side's on the RX pages.
void resetProgress (bool receiveSide);
} // namespace managerlink
