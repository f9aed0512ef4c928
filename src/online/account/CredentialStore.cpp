/*
 * Keeps account passwords either in a map guarded by a mutex or in the desktop keyring through
 * libsecret. The keyring class puts each libsecret call in a lambda and hands it to run, which
 * bounds the wait and gives back a KeyringAnswer, or nothing when the time is up. Store, lookup
 * and remove reduce this to true or false, so a timeout, an error and a missing entry look alike
 * there; isAvailable also gives a reason. The lambdas hold their own copies of the texts because a
 * call may outlive the method that started it.
 */
#include "online/account/CredentialStore.h"

#include <libsecret/secret.h>

#include "online/account/BoundedCall.h"

#include <functional>

bool InMemoryCredentialStore::store (const juce::String& login, const juce::String& password)
{
    std::lock_guard<std::mutex> lock (mMutex);
    mPasswords[login] = password;
    return true;
}

bool InMemoryCredentialStore::lookup (const juce::String& login, juce::String& password)
{
    std::lock_guard<std::mutex> lock (mMutex);
    const auto found = mPasswords.find (login);
    if (found == mPasswords.end())
        return false;
    password = found->second;
    return true;
}

bool InMemoryCredentialStore::remove (const juce::String& login)
{
    std::lock_guard<std::mutex> lock (mMutex);
    // erase returns the number of entries removed, so an unknown login gives false.
    return mPasswords.erase (login) > 0;
}

bool constantTimeEquals (const juce::String& a, const juce::String& b)
{
    const auto x = a.toStdString(), y = b.toStdString();
    // The lengths go in first, so a text that is the beginning of the other still differs: "ab"
    // and "abc" give 2 ^ 3 = 1, and the loop below only adds bits, so nothing clears it again.
    unsigned difference = (unsigned) (x.size() ^ y.size());
    const size_t n = std::max (x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
    {
        // Past its end the shorter text counts as zeros, which lets the loop run to the longer
        // length without leaving at the first mismatch.
        const auto cx = i < x.size() ? (unsigned char) x[i] : 0u;
        const auto cy = i < y.size() ? (unsigned char) y[i] : 0u;
        difference |= cx ^ cy;
    }
    return difference == 0;
}

namespace
{
const SecretSchema* accountSchema()
{
    // With SECRET_SCHEMA_NONE the schema name is matched along with the attributes, so after a
    // change to the name or to "login" the passwords stored earlier would no longer be found. The
    // entry with a null name ends the attribute list.
    static const SecretSchema schema = { "com.kestrune.BrevionRemoteRX310.Account",
                                         SECRET_SCHEMA_NONE,
                                         { { "login", SECRET_SCHEMA_ATTRIBUTE_STRING },
                                           { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr };
    return &schema;
}

// What one keyring call gives back: whether it worked, a password found, an error.
struct KeyringAnswer
{
    bool ok = false;
    juce::String secret, error;
};

// Takes a GError's text and frees it.
juce::String takeError (GError* e)
{
    if (e == nullptr)
        return {};
    auto text = juce::String::fromUTF8 (e->message);
    g_error_free (e);
    return text;
}

class KeyringCredentialStore final : public CredentialStore
{
public:
    explicit KeyringCredentialStore (int timeoutMs) : mTimeoutMs (timeoutMs) {}

    bool isAvailable (juce::String& whyNot) override
    {
        // Tested before the keyring is called, so that a session without a bus gets its answer at
        // once.
        if (std::getenv ("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        {
            whyNot = "no session bus";
            return false;
        }
        const auto answer = run (
            [] (GCancellable* cancel)
            {
                GError* e = nullptr;
                auto* service = secret_service_get_sync (SECRET_SERVICE_OPEN_SESSION, cancel, &e);
                KeyringAnswer a { service != nullptr, {}, takeError (e) };
                if (service != nullptr)
                    g_object_unref (service);
                return a;
            });
        if (! answer)
        {
            whyNot = "the keyring did not answer in time";
            return false;
        }
        // whyNot is written only on failure; on success the caller's text stays as it was.
        if (! answer->ok)
            whyNot = answer->error.isNotEmpty() ? answer->error : juce::String ("no Secret Service");
        return answer->ok;
    }

    bool store (const juce::String& login, const juce::String& password) override
    {
        const auto label = "Brevion Remote RX310 account " + login;
        const auto answer = run (
            [label, login, password] (GCancellable* cancel)
            {
                GError* e = nullptr;
                // libsecret updates an item whose attributes match, so storing the same login
                // twice leaves one password. The label is for display and takes no part in the
                // matching; the closing null ends the attribute arguments.
                const bool ok =
                    secret_password_store_sync (accountSchema(), SECRET_COLLECTION_DEFAULT, label.toRawUTF8(),
                                                password.toRawUTF8(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                return KeyringAnswer { ok, {}, takeError (e) };
            });
        return answer && answer->ok;
    }

    bool lookup (const juce::String& login, juce::String& password) override
    {
        const auto answer = run (
            [login] (GCancellable* cancel)
            {
                GError* e = nullptr;
                gchar* secret =
                    secret_password_lookup_sync (accountSchema(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                // A null secret without an error means that no item matched. Both cases give ok =
                // false, and lookup then leaves the caller's password untouched.
                KeyringAnswer a { secret != nullptr, {}, takeError (e) };
                if (secret != nullptr)
                {
                    a.secret = juce::String::fromUTF8 (secret);
                    // The buffer belongs to libsecret's allocator and has to go back through its
                    // own free function, after the text has been copied.
                    secret_password_free (secret);
                }
                return a;
            });
        if (! answer || ! answer->ok)
            return false;
        password = answer->secret;
        return true;
    }

    bool remove (const juce::String& login) override
    {
        const auto answer = run (
            [login] (GCancellable* cancel)
            {
                GError* e = nullptr;
                // True only when something was removed, so an unknown login gives false, as in the
                // in-memory store.
                const bool ok =
                    secret_password_clear_sync (accountSchema(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                return KeyringAnswer { ok, {}, takeError (e) };
            });
        return answer && answer->ok;
    }

private:
    // One keyring call within the bound; past it the call is cancelled and
    // left to end on its own (a locked keyring may ignore the cancel while
    // it waits on its unlock prompt). Empty when the bound was reached.
    std::optional<KeyringAnswer> run (std::function<KeyringAnswer (GCancellable*)> call)
    {
        GCancellable* cancel = g_cancellable_new();
        // Either side may finish first. Past the bound, run drops its reference and returns while
        // the call may still be using cancel; the call's reference keeps the object alive until it
        // ends.
        g_object_ref (cancel); // the call's own reference
        auto answer = account::runBounded<KeyringAnswer> (
            [cancel, call = std::move (call)]
            {
                auto a = call (cancel);
                g_object_unref (cancel);
                return a;
            },
            mTimeoutMs, [cancel] { g_cancellable_cancel (cancel); });
        g_object_unref (cancel);
        return answer;
    }

    int mTimeoutMs;
};
} // namespace

std::unique_ptr<CredentialStore> makeKeyringCredentialStore (int timeoutMs)
{
    return std::make_unique<KeyringCredentialStore> (timeoutMs);
}
