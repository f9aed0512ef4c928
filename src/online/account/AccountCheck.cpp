/*
 * Asks the service whether a log-in is valid and turns its text reply into a ConnectResult.
 * checkLogin builds the request, waits for the reply on the calling thread and hands the text to
 * resultOfReply.
 */
#include "online/account/AccountCheck.h"

#include "base/DebugLog.h"
#include "online/account/PasswordEnvelope.h"
#include "online/OnlineServiceConfig.h"
#include "online/WebFetch.h"

namespace account
{
juce::URL loginCheckRequest (const juce::String& login, const juce::String& password)
{
    return juce::URL (online::serviceAddresses().api)
        .withParameter ("opt", "iul")
        .withParameter ("login", login)
        .withParameter ("pwdR", encryptPassword (password));
}

int resultOfReply (const juce::String& reply, const char* logPrefix)
{
    const auto trimmed = reply.trim();
    if (trimmed.isEmpty())
        return ConnectNoReply;
    // The match is exact, so "True" counts as unexpected.
    if (trimmed == "true")
        return ConnectAccepted;
    if (trimmed == "false")
        return ConnectRefused;
    gDebugLog.logText (juce::String (logPrefix) + trimmed.substring (0, 4096));
    return ConnectUnexpected;
}

int checkLogin (const juce::String& login, const juce::String& password, const char* logPrefix)
{
    // A failed fetch gives empty text and so ends as ConnectNoReply. Outside a juce::Thread the
    // current thread is null, and the request can't be stopped early.
    const auto reply = online::fetchText (loginCheckRequest (login, password), juce::Thread::getCurrentThread());
    return resultOfReply (reply, logPrefix);
}
} // namespace account
