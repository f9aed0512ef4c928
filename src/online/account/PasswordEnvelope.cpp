/*
 * Turns a password into the hexadecimal text sent with account requests. encryptPassword reads the
 * public key once, walks the UTF-8 bytes block by block and lets encipherBlock append each result
 * to one string. OpenSSL objects that outlive a single step are held by owning pointers, so early
 * returns release them.
 */
#include "online/account/PasswordEnvelope.h"

#include "base/DebugLog.h"
#include "online/account/AccountSettings.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace
{
struct KeyDeleter
{
    void operator() (EVP_PKEY* key) const { EVP_PKEY_free (key); }
};
struct ContextDeleter
{
    void operator() (EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free (context); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> readPublicKey (const juce::String& pem)
{
    // The BIO reads the text in place without copying it, so pem must live until BIO_free.
    BIO* bio = BIO_new_mem_buf (pem.toRawUTF8(), (int) pem.getNumBytesAsUTF8());
    if (bio == nullptr)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key (PEM_read_bio_PUBKEY (bio, nullptr, nullptr, nullptr));
    BIO_free (bio);
    return key;
}

bool encipherBlock (EVP_PKEY* key, const unsigned char* data, size_t size, juce::String& hex)
{
    std::unique_ptr<EVP_PKEY_CTX, ContextDeleter> context (EVP_PKEY_CTX_new (key, nullptr));
    if (context == nullptr || EVP_PKEY_encrypt_init (context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding (context.get(), RSA_PKCS1_PADDING) <= 0)
        return false;
    size_t length = 0;
    // With no output buffer this call only reports the largest size needed; the second call sets
    // length to the bytes really written.
    if (EVP_PKEY_encrypt (context.get(), nullptr, &length, data, size) <= 0)
        return false;
    juce::HeapBlock<unsigned char> out (length);
    if (EVP_PKEY_encrypt (context.get(), out.get(), &length, data, size) <= 0)
        return false;
    hex += juce::String::toHexString (out.get(), (int) length, 0);
    return true;
}
} // namespace

juce::String encryptPassword (const juce::String& password)
{
    const auto key = readPublicKey (account::envelopePublicKey());
    const auto* bytes = reinterpret_cast<const unsigned char*> (password.toRawUTF8());
    const size_t total = password.getNumBytesAsUTF8();

    juce::String result;
    size_t offset = 0;
    // Example: 100 bytes go as blocks of 48, 48 and 4. The test at the end means an empty password
    // still makes one block of size 0.
    do
    {
        const size_t size = std::min ((size_t) kPasswordEnvelopeBlock, total - offset);
        if (key == nullptr || ! encipherBlock (key.get(), bytes + offset, size, result))
            gDebugLog.logMessage ("Err 508");
        offset += size;
    } while (offset < total);
    // Hexadecimal digits need no escaping in a query.
    return result;
}
