#pragma once

#include <juce_core/juce_core.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

// A key pair made for this run: the program gets the public half as its
// setting, the local service the private numbers.
class TestKeyPair
{
public:
    TestKeyPair() : mKey (EVP_RSA_gen (512)) {}
    ~TestKeyPair() { EVP_PKEY_free (mKey); }

    juce::String publicPem() const
    {
        BIO* bio = BIO_new (BIO_s_mem());
        PEM_write_bio_PUBKEY (bio, mKey);
        char* data = nullptr;
        const long size = BIO_get_mem_data (bio, &data);
        juce::String pem (data, (size_t) size);
        BIO_free (bio);
        return pem;
    }

    // "<n hex> <d hex>"
    juce::String privateNumbers() const
    {
        return number (OSSL_PKEY_PARAM_RSA_N) + " " + number (OSSL_PKEY_PARAM_RSA_D);
    }

    // The plain bytes of one enciphered block; empty on failure.
    juce::MemoryBlock decipherBlock (const juce::MemoryBlock& block) const
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new (mKey, nullptr);
        juce::MemoryBlock plain;
        size_t size = 64;
        unsigned char out[64];
        if (EVP_PKEY_decrypt_init (context) > 0 && EVP_PKEY_CTX_set_rsa_padding (context, RSA_PKCS1_PADDING) > 0
            && EVP_PKEY_decrypt (context, out, &size, static_cast<const unsigned char*> (block.getData()),
                                 block.getSize())
                   > 0)
            plain.append (out, size);
        EVP_PKEY_CTX_free (context);
        return plain;
    }

private:
    juce::String number (const char* name) const
    {
        BIGNUM* bn = nullptr;
        EVP_PKEY_get_bn_param (mKey, name, &bn);
        char* hex = BN_bn2hex (bn);
        juce::String text (hex);
        OPENSSL_free (hex);
        BN_free (bn);
        return text;
    }

    EVP_PKEY* mKey;
};
