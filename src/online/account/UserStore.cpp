#include "online/account/UserStore.h"

namespace
{
UserStore* gUserStoreInstance = nullptr;
}

UserStore* UserStore::getInstance()
{
    if (gUserStoreInstance == nullptr)
        gUserStoreInstance = new UserStore();
    return gUserStoreInstance;
}

int UserStore::getCurrentUser (UserInfos&) { return 1; }
int UserStore::saveUserForm (const AccountForm&) { return 0; }
void UserStore::setRememberUser (bool remember) { mRememberUser = remember; }
void UserStore::clearCurrentUser() {}

juce::String UserStore::getPasswordKey()
{
    // A fixed stand-in key until the store reads its key from the settings.
    return "K3strun3x!Rx";
}

void deleteUserStore()
{
    delete gUserStoreInstance;
    gUserStoreInstance = nullptr;
}
