/*
 * Keeps two replaceable keys in one shared object behind a mutex. Getters return a copy made under
 * the lock, so a caller's key does not change while it is in use, and a new value takes effect
 * from the next call.
 */
#include "online/account/AccountSettings.h"

#include <mutex>

namespace account
{
namespace
{
const char* const defaultPasswordKey = "K3strun3x!Rx";

const char* const defaultPublicKey = "-----BEGIN PUBLIC KEY-----\n"
                                     "MFwwDQYJKoZIhvcNAQEBBQADSwAwSAJBAMPJpd5PmYhpq3rJLpxWhP72kOqWeaB9\n"
                                     "wGO3cCaF8vKryxsrO2mWM6Xg7lnlZ4Zah1JeBUntlB794+YPw5D7V3kCAwEAAQ==\n"
                                     "-----END PUBLIC KEY-----\n";

struct Settings
{
    std::mutex mutex;
    juce::String passwordKey { defaultPasswordKey };
    juce::String publicKey { defaultPublicKey };
};

Settings& settings()
{
    // Built on first use, so it is ready even if another static object asks for a key during
    // start-up.
    static Settings s;
    return s;
}
} // namespace

juce::String passwordKey()
{
    std::lock_guard<std::mutex> lock (settings().mutex);
    return settings().passwordKey;
}

void setPasswordKey (const juce::String& key)
{
    std::lock_guard<std::mutex> lock (settings().mutex);
    settings().passwordKey = key.isNotEmpty() ? key : juce::String (defaultPasswordKey);
}

juce::String envelopePublicKey()
{
    std::lock_guard<std::mutex> lock (settings().mutex);
    return settings().publicKey;
}

void setEnvelopePublicKey (const juce::String& pem)
{
    std::lock_guard<std::mutex> lock (settings().mutex);
    // Trimming serves only the test, and the text is stored as given. A PEM of blanks restores the
    // default, whereas setPasswordKey does so only for an empty key.
    settings().publicKey = pem.trim().isNotEmpty() ? pem : juce::String (defaultPublicKey);
}
} // namespace account
