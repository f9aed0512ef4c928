#include "online/account/CredentialStore.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <thread>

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
    return mPasswords.erase (login) > 0;
}

bool constantTimeEquals (const juce::String& a, const juce::String& b)
{
    const auto x = a.toStdString(), y = b.toStdString();
    unsigned difference = (unsigned) (x.size() ^ y.size());
    const size_t n = std::max (x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
    {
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

class KeyringCredentialStore final : public CredentialStore
{
public:
    explicit KeyringCredentialStore (int timeoutMs) : mTimeoutMs (timeoutMs) {}

    bool isAvailable (juce::String& whyNot) override
    {
        if (std::getenv ("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        {
            whyNot = "no session bus";
            return false;
        }
        juce::String error;
        bool ok = false;
        if (! runBounded (
                [&] (GCancellable* cancel)
                {
                    GError* e = nullptr;
                    auto* service = secret_service_get_sync (SECRET_SERVICE_OPEN_SESSION, cancel, &e);
                    ok = service != nullptr;
                    if (e != nullptr)
                    {
                        error = juce::String::fromUTF8 (e->message);
                        g_error_free (e);
                    }
                    if (service != nullptr)
                        g_object_unref (service);
                }))
        {
            whyNot = "the keyring did not answer in time";
            return false;
        }
        if (! ok)
            whyNot = error.isNotEmpty() ? error : juce::String ("no Secret Service");
        return ok;
    }

    bool store (const juce::String& login, const juce::String& password) override
    {
        gboolean ok = false;
        const auto label = "Brevion Remote RX310 account " + login;
        runBounded (
            [&] (GCancellable* cancel)
            {
                GError* e = nullptr;
                ok = secret_password_store_sync (accountSchema(), SECRET_COLLECTION_DEFAULT, label.toRawUTF8(),
                                                 password.toRawUTF8(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                if (e != nullptr)
                    g_error_free (e);
            });
        return ok;
    }

    bool lookup (const juce::String& login, juce::String& password) override
    {
        bool found = false;
        runBounded (
            [&] (GCancellable* cancel)
            {
                GError* e = nullptr;
                gchar* secret =
                    secret_password_lookup_sync (accountSchema(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                if (e != nullptr)
                    g_error_free (e);
                if (secret != nullptr)
                {
                    password = juce::String::fromUTF8 (secret);
                    found = true;
                    secret_password_free (secret);
                }
            });
        return found;
    }

    bool remove (const juce::String& login) override
    {
        gboolean ok = false;
        runBounded (
            [&] (GCancellable* cancel)
            {
                GError* e = nullptr;
                ok = secret_password_clear_sync (accountSchema(), cancel, &e, "login", login.toRawUTF8(), nullptr);
                if (e != nullptr)
                    g_error_free (e);
            });
        return ok;
    }

private:
    // Runs a blocking keyring call on its own thread; past the bound the call
    // is cancelled and joined. False when the bound was reached.
    bool runBounded (const std::function<void (GCancellable*)>& call)
    {
        GCancellable* cancel = g_cancellable_new();
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread worker (
            [&]
            {
                call (cancel);
                std::lock_guard<std::mutex> lock (m);
                done = true;
                cv.notify_all();
            });
        bool inTime;
        {
            std::unique_lock<std::mutex> lock (m);
            inTime = cv.wait_for (lock, std::chrono::milliseconds (mTimeoutMs), [&] { return done; });
        }
        if (! inTime)
            g_cancellable_cancel (cancel);
        worker.join();
        g_object_unref (cancel);
        return inTime;
    }

    int mTimeoutMs;
};
} // namespace

std::unique_ptr<CredentialStore> makeKeyringCredentialStore (int timeoutMs)
{
    return std::make_unique<KeyringCredentialStore> (timeoutMs);
}
