#pragma once

#include <juce_core/juce_core.h>

// The "pwdR" value of account requests: the password's UTF-8 bytes in blocks
// of at most 48, each enciphered with RSA (PKCS #1 v1.5) under the service's
// public key (account::envelopePublicKey) and written as lower-case
// hexadecimal. Random padding makes every result different. A block that
// cannot be enciphered logs "Err 508" and adds nothing.
juce::String encryptPassword (const juce::String& password);

// Bytes a block holds at most.
constexpr int kPasswordEnvelopeBlock = 48;
