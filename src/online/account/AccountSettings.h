#pragma once

#include <juce_core/juce_core.h>

// Account keys that are settings rather than code: each has a default, and the
// configuration may replace it (the configuration reads them at start).
namespace account
{
// The 12-character key a stored password is XORed with. Files written with
// one value are read only with the same value.
juce::String passwordKey();
void setPasswordKey (const juce::String& key);

// The service's public key (PEM) that enciphers the password of account
// requests. The program holds no private key.
juce::String envelopePublicKey();
void setEnvelopePublicKey (const juce::String& pem);
} // namespace account
