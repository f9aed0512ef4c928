/*
 * Enciphers a cabinet's header and deciphering material as one fixed-size block and frames it as a
 * data package. encipherBlock uses AES-256 in counter mode and then adds an HMAC-SHA256 tag, which
 * decipherBlock checks before it deciphers. makePackage puts the length and the plain payload
 * around that block, and openPackageFile hands the start of a file to openPackage. Both directions
 * derive their keys on each call from one package key shared behind a mutex, so a package opens
 * only under the key it was made with.
 */
#include "online/CabinetCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <mutex>

namespace CabinetCipher
{
namespace
{
constexpr size_t kNonceSize = 16;
constexpr size_t kTagSize = 32;
// Header first, material second: 2 * 216 = 432 bytes.
constexpr size_t kPlainSize = 2 * kCabinetHeaderSize;

std::mutex& keyMutex()
{
    static std::mutex m;
    return m;
}

// Callers hold keyMutex while they use the reference. The first call fills in the default key.
juce::MemoryBlock& keyStorage()
{
    static juce::MemoryBlock key = defaultPackageKey();
    return key;
}

// Separate keys for enciphering and authenticating, derived from the package key.
void deriveKeys (uint8_t cipherKey[32], uint8_t macKey[32])
{
    // Copied under the lock, so the HMAC calls below run without it and a concurrent setPackageKey
    // cannot change the bytes midway.
    juce::MemoryBlock key;
    {
        std::lock_guard<std::mutex> lock (keyMutex());
        key = keyStorage();
    }
    // The labels make the two keys differ; 10 and 7 are their lengths without the closing zero.
    // Changing a label makes existing packages unreadable.
    unsigned int len = 32;
    HMAC (EVP_sha256(), key.getData(), (int) key.getSize(), (const unsigned char*) "qrl-cipher", 10, cipherKey, &len);
    len = 32;
    HMAC (EVP_sha256(), key.getData(), (int) key.getSize(), (const unsigned char*) "qrl-mac", 7, macKey, &len);
}

// Counter mode XORs the data with a key stream, so this one routine both enciphers and deciphers,
// and the output is as long as the input.
bool runCtr (const uint8_t key[32], const uint8_t* nonce, const uint8_t* in, uint8_t* out, size_t size)
{
    auto* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr)
        return false;
    int outLen = 0, finalLen = 0;
    const bool ok = EVP_EncryptInit_ex (ctx, EVP_aes_256_ctr(), nullptr, key, nonce) == 1
                    && EVP_EncryptUpdate (ctx, out, &outLen, in, (int) size) == 1
                    && EVP_EncryptFinal_ex (ctx, out + outLen, &finalLen) == 1 && (size_t) (outLen + finalLen) == size;
    EVP_CIPHER_CTX_free (ctx);
    return ok;
}

void computeTag (const uint8_t macKey[32], const uint8_t* data, size_t size, uint8_t tag[kTagSize])
{
    unsigned int len = kTagSize;
    HMAC (EVP_sha256(), macKey, 32, data, size, tag, &len);
}
} // namespace

size_t encipheredBlockSize()
{
    // 16 + 432 + 32 = 480 bytes.
    return kNonceSize + kPlainSize + kTagSize;
}

juce::MemoryBlock defaultPackageKey()
{
    const char* text = "Kestrunex cabinet package key v1";
    return juce::MemoryBlock (text, strlen (text));
}

void setPackageKey (const juce::MemoryBlock& key)
{
    std::lock_guard<std::mutex> lock (keyMutex());
    keyStorage() = key;
}

juce::MemoryBlock encipherBlock (const Block& block)
{
    uint8_t cipherKey[32], macKey[32];
    deriveKeys (cipherKey, macKey);

    // Layout: nonce at 0..15, enciphered bytes at 16..447, tag at 448..479.
    juce::MemoryBlock out (encipheredBlockSize(), true);
    auto* bytes = static_cast<uint8_t*> (out.getData());
    if (RAND_bytes (bytes, (int) kNonceSize) != 1)
        juce::Random::getSystemRandom().fillBitsRandomly (bytes, kNonceSize);

    uint8_t plain[kPlainSize];
    memcpy (plain, block.header.data(), kCabinetHeaderSize);
    memcpy (plain + kCabinetHeaderSize, block.material.data(), kCabinetHeaderSize);
    if (! runCtr (cipherKey, bytes, plain, bytes + kNonceSize, kPlainSize))
        return {};
    // Comes after runCtr because the tag covers the nonce and the enciphered bytes, not the plain
    // ones.
    computeTag (macKey, bytes, kNonceSize + kPlainSize, bytes + kNonceSize + kPlainSize);
    return out;
}

std::optional<Block> decipherBlock (const void* data, size_t size)
{
    // The exact size keeps the fixed offsets below inside the data.
    if (data == nullptr || size != encipheredBlockSize())
        return std::nullopt;

    uint8_t cipherKey[32], macKey[32];
    deriveKeys (cipherKey, macKey);
    const auto* bytes = static_cast<const uint8_t*> (data);
    uint8_t tag[kTagSize];
    // A different package key or a changed byte fails here, before anything is deciphered.
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    computeTag (macKey, bytes, kNonceSize + kPlainSize, tag);
    if (CRYPTO_memcmp (tag, bytes + kNonceSize + kPlainSize, kTagSize) != 0)
        return std::nullopt;

    uint8_t plain[kPlainSize];
    if (! runCtr (cipherKey, bytes, bytes + kNonceSize, plain, kPlainSize))
        return std::nullopt;
    Block block;
    memcpy (block.header.data(), plain, kCabinetHeaderSize);
    memcpy (block.material.data(), plain + kCabinetHeaderSize, kCabinetHeaderSize);
    return block;
}

juce::MemoryBlock makePackage (const Block& block, const void* payload, size_t payloadSize)
{
    const auto enciphered = encipherBlock (block);
    juce::MemoryOutputStream out;
    out.writeInt ((int) enciphered.getSize()); // little-endian
    out.write (enciphered.getData(), enciphered.getSize());
    if (payload != nullptr && payloadSize > 0)
        out.write (payload, payloadSize);
    return out.getMemoryBlock();
}

std::optional<Opened> openPackage (const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return std::nullopt;
    const auto n = (size_t) (juce::uint32) juce::ByteOrder::littleEndianInt (data);
    // With n fixed at 480, a package needs at least 484 bytes; what follows them is payload.
    if (n != encipheredBlockSize() || size < 4 + n)
        return std::nullopt;
    auto block = decipherBlock (static_cast<const uint8_t*> (data) + 4, n);
    if (! block)
        return std::nullopt;
    return Opened { *block, 4 + n };
}

std::optional<Opened> openPackageFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    juce::MemoryBlock start;
    in.readIntoMemoryBlock (start, (juce::pointer_sized_int) (4 + encipheredBlockSize()));
    return openPackage (start.getData(), start.getSize());
}

bool isValidHeader (const CabinetHeaderBlock& header)
{
    using namespace CabinetHeader;
    return header[1] == kCabinetHeaderSize && header[layoutByte] <= 128 && header[openBackByte] <= 1
           && header[instrumentByte] <= 1;
}

CabinetHeaderBlock makeHeader (const juce::String& name, int sizeCode, bool openBack, int instrument)
{
    CabinetHeaderBlock h {};
    h[0] = 1;
    h[1] = kCabinetHeaderSize;
    const auto* utf8 = name.toRawUTF8();
    // At most 57 bytes, filling 2..58, so byte 59 stays zero as the terminator.
    const auto len = juce::jmin ((size_t) 57, strlen (utf8));
    memcpy (h.data() + 2, utf8, len);
    h[CabinetHeader::layoutByte] = (uint8_t) sizeCode;
    h[CabinetHeader::openBackByte] = openBack ? 1 : 0;
    h[CabinetHeader::instrumentByte] = (uint8_t) instrument;
    return h;
}

void readHeaderLayout (const CabinetHeaderBlock& header, CabinetInfo& info)
{
    info.sizeCode = header[CabinetHeader::layoutByte];
    info.openBack = header[CabinetHeader::openBackByte] != 0;
    // Read as signed: a stored 255 comes back as -1.
    info.instrument = (int) (int8_t) header[CabinetHeader::instrumentByte];
}

juce::String headerName (const CabinetHeaderBlock& header)
{
    size_t len = 0;
    // The limit of 58 stops the scan at byte 59 even when no zero ends the name.
    while (len < 58 && header[2 + len] != 0)
        ++len;
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (header.data() + 2), (int) len);
}
} // namespace CabinetCipher
