#include "dialogs/AccountService.h"

#include "controller/MainTraitement.h"
#include "online/account/PasswordEnvelope.h"
#include "online/account/UserStore.h"
#include "online/OnlineServiceConfig.h"
#include "online/WebFetch.h"


namespace
{
// A sign-in reply is a word or a short message; anything longer is cut.
constexpr juce::int64 maxReplyBytes = 4096;

class ProgramAccountService : public AccountService
{
public:
    int checkLogin (const juce::String& email, const juce::String& password) override
    {
        return online::checkAccount (email, password);
    }

    juce::String requestSignIn (const juce::String& email, const juce::String& enciphered) override
    {
        const auto base = apiURL.get();
        if (base.isEmpty())
            return {};
        const auto url = juce::URL (base)
                             .withParameter ("opt", "clp")
                             .withParameter ("login", email)
                             .withParameter ("pwdR", enciphered);
        // The reply's buffer is ours and outlives the transfer, which only writes into it.
        juce::MemoryOutputStream body;
        // The calling thread's exit request ends the transfer within a second.
        const auto result = online::fetchInto (
            url, juce::Thread::getCurrentThread(), [&body]() -> juce::OutputStream* { return &body; }, {},
            maxReplyBytes);
        if (! result.accepted())
            return {};
        return body.toString().trim();
    }

    void setRememberUser (bool remember) override { UserStore::getInstance()->setRememberUser (remember); }

    // Without the service: only the password the keyring keeps for the e-mail.
    int selectUser (const juce::String& email, const juce::String& password) override
    {
        return UserStore::getInstance()->selectUserOffline (email, password);
    }

    int selectSignedInUser (const juce::String& email, const juce::String& password) override
    {
        auto* store = UserStore::getInstance();
        const int selected = store->selectUser (email, password, false);
        if (selected != StoreNoFile && selected != StoreNoSuchForm)
            return selected;
        // The first sign-in on this computer: the account gets its form now,
        // so it is the current user from the start, not from the next start.
        AccountForm form;
        form.Email = email;
        form.Password = password;
        if (store->saveUserForm (form) != StoreWritten)
            return selected;
        return store->selectUser (email, password, false);
    }

    bool getCurrentUser (UserInfos& user, int& id) override
    {
        const int result = UserStore::getInstance()->getCurrentUser (user);
        id = user.ID;
        return result == StoreUserCopied || result == StoreRememberedUserSelected;
    }

    void clearCurrentUser() override { UserStore::getInstance()->clearCurrentUser(); }

    juce::String encryptPassword (const juce::String& password) override { return ::encryptPassword (password); }
};
} // namespace

std::shared_ptr<AccountService> createAccountService()
{
    return std::make_shared<ProgramAccountService>();
}
