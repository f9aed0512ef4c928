#pragma once

// Placeholder of the user store: the account issue replaces it with the real
// store file. It keeps no account, so start-up restores none.

#include "model/AccountForm.h"

#include <juce_core/juce_core.h>

struct UserInfos
{
    juce::String FirstName, LastName, Country, BirthDay, BirthMonth, BirthYear, Email, Password;
};


class UserStore
{
public:
    static UserStore* getInstance();

    // 0 or 5: out holds an account; anything else: none.
    int getCurrentUser (UserInfos& out);
    int saveUserForm (const AccountForm& form);
    void setRememberUser (bool remember);
    void clearCurrentUser();

    // The 12-character key a stored password is XORed with.
    static juce::String getPasswordKey();

private:
    UserStore() = default;
    friend void deleteUserStore();
    bool mRememberUser = true;
};

void deleteUserStore();
