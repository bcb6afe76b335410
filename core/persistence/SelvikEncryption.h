// SelvikEncryption: turns a text into a printable cipher text and back with the deployment's
// pass phrase, for values kept in storage that other applications can read. Each encryption
// draws a fresh salt and vector and carries them in its output, so the same text encrypts
// differently every time and decryption needs only the cipher text and the pass phrase.
//
//   std::string stored = SelvikEncryption::Encrypt("1.4.0");      // Base64, 128+ characters
//   std::string version = SelvikEncryption::Decrypt(stored);       // "1.4.0"
//   SelvikEncryption::SetPassPhrase(phraseFromTheVault);            // else the settings give it
//
// Format (fixed: stores written by one build are read by another): Base64 (standard, padded) of
// salt (32 random bytes) | vector (32 random bytes) | Rijndael with a 256-bit block and key, CBC,
// PKCS#7, of the text's UTF-8 bytes; the key is PBKDF2-HMAC-SHA1 of the pass phrase over the
// salt, DerivationIterations rounds, 32 bytes. Texts are taken and given as their bytes, unchanged.
//
// The pass phrase is a setting, in this order: SetPassPhrase; the environment variable
// kPassPhraseVariable; "passPhrase" of the settings asset SelvikEncryptionSettings. None set:
// Encrypt and Decrypt fail with a CryptoError saying where to set it.
//
// Failures (no pass phrase, text that is not Base64, fewer than 64 bytes, cipher bytes that are
// not whole blocks, padding that does not check because the pass phrase or data differ) are
// written to the tagged log with ShellLog::LogError (the framework's source-less form: an info
// line under the Shell source) and raised again unchanged, as Platform::CryptoError. Neither the
// log nor an error ever holds the pass phrase, a key or a plain text. Keys are wiped after use.
//
// Each call costs one key derivation (1000 PBKDF2 rounds): for a handful of values at start-up,
// not per frame. Stateless apart from the pass phrase; safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Shell::Tools::Encryption {

class SelvikEncryption {
 public:
  // Keeps no instance state; every operation is static.
  SelvikEncryption() = default;

  // Key size and block size of the cipher, in bits.
  static constexpr int Keysize = 256;
  static constexpr int DerivationIterations = 1000;
  static constexpr const char* kPassPhraseVariable = "PARVENZA_ENCRYPTION_PASS_PHRASE";

  static std::string Encrypt(std::string_view plainText);
  static std::string Decrypt(std::string_view cipherText);
  // 32 bytes from the platform's cryptographically secure generator.
  static std::vector<std::uint8_t> Generate256BitsOfRandomEntropy();

  // Sets the pass phrase, ahead of the environment and the settings; an empty one clears it.
  static void SetPassPhrase(std::string passPhrase);
  // Whether a pass phrase is set anywhere (the phrase itself is never handed out).
  static bool HasPassPhrase();
#ifdef PARVENZA_TEST_HOOKS
  // Clears SetPassPhrase (tests).
  static void ResetForTests();
#endif
};

}  // namespace Shell::Tools::Encryption
