#pragma once

#include <juce_core/juce_core.h>

#include <memory>

struct UserInfos;

// What the sign-in window asks of the service and the user store; tests give
// their own, the program's is createAccountService().
class AccountService
{
public:
    virtual ~AccountService() = default;

    // Blocking requests, made off the message thread.
    // The log-in check: 0 no reply, 1 unexpected reply, 2 refused, 3 accepted.
    virtual int checkLogin (const juce::String& email, const juce::String& password) = 0;
    // The sign-in request's reply, trimmed; empty when none came.
    virtual juce::String requestSignIn (const juce::String& email, const juce::String& enciphered) = 0;

    // The user store, on the message thread.
    virtual void setRememberUser (bool remember) = 0;
    // 8 when the store holds a usable form for the e-mail and selected it.
    // Without the service: only the password the keyring keeps is accepted.
    virtual int selectUser (const juce::String& email, const juce::String& password) = 0;
    // After the service accepted the sign-in: by the e-mail alone.
    virtual int selectSignedInUser (const juce::String& email, const juce::String& password)
    {
        return selectUser (email, password);
    }
    // False when the store has no current user; id is its form's number.
    virtual bool getCurrentUser (UserInfos& user, int& id) = 0;
    virtual void clearCurrentUser() = 0;
    virtual juce::String encryptPassword (const juce::String& password) = 0;

    // Replies longer than this are cut before they are shown.
    static constexpr int maxShownReply = 200;
};

std::shared_ptr<AccountService> createAccountService();
