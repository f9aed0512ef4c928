#pragma once

#include <juce_core/juce_core.h>

// The service's check of an account log-in ("opt=iul"): the password goes
// enciphered (encryptPassword), the query is escaped, and the request is
// bounded; a request made on a juce::Thread ends soon after that thread is
// asked to exit. Neither the password, its enciphered form nor the request
// address is ever logged.
namespace account
{
enum ConnectResult
{
    ConnectNoReply = 0,    // empty reply, no connection
    ConnectUnexpected = 1, // any other text; it is logged
    ConnectRefused = 2,    // "false"
    ConnectAccepted = 3    // "true"
};

// The request for login and the plain password.
juce::URL loginCheckRequest (const juce::String& login, const juce::String& password);

// The result of a reply (trimmed first); an unexpected reply is logged after
// logPrefix, at most 4096 characters of it.
int resultOfReply (const juce::String& reply, const char* logPrefix);

// Runs the check on the calling thread.
int checkLogin (const juce::String& login, const juce::String& password, const char* logPrefix);
} // namespace account
