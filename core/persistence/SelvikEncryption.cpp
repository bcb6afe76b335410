/*
 * Encrypts and decrypts texts with a key derived afresh in each call from the pass phrase and a
 * random salt. Encrypt packs salt, vector and cipher bytes into one Base64 text, and Decrypt cuts
 * the same layout apart, so the two must change together. The pass phrase is looked up on each
 * derivation, so a change applies from the next call. An override under a mutex is the state kept
 * here; errors from either direction are logged once and rethrown.
 */
#include "core/persistence/SelvikEncryption.h"

#include <cstdlib>
#include <mutex>
#include <span>

#include "core/logging/ShellLog.h"
#include "core/persistence/SelvikEncryptionSettings.h"
#include "platform/Crypto.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"

namespace Shell::Tools::Encryption {
namespace {

using Platform::Crypto;
using Platform::CryptoError;
using Platform::CryptoErrorKind;

// 256 / 8 gives 32 bytes, used alike for salt, vector and derived key; the header is therefore 64
// bytes.
constexpr std::size_t kEntropyBytes = SelvikEncryption::Keysize / 8;
constexpr std::size_t kHeaderBytes = 2 * kEntropyBytes;  // salt, then vector

// Secret bytes wiped when they go out of scope, also on the error paths.
class Secret {
 public:
  Secret() = default;
  // Takes the text by value and wipes that copy once its bytes are in the vector, so the string
  // leaves no second copy behind.
  explicit Secret(std::string text) : _bytes(text.begin(), text.end()) { WipeText(text); }
  explicit Secret(Crypto::Bytes bytes) : _bytes(std::move(bytes)) {}
  ~Secret() { Crypto::Cleanse(_bytes); }
  Secret(Secret&& other) noexcept = default;  // the moved-from vector is left empty
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  Crypto::ByteView View() const { return _bytes; }
  bool Empty() const { return _bytes.empty(); }

  static void WipeText(std::string& text) {
    Crypto::Cleanse(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  }

 private:
  Crypto::Bytes _bytes;
};

struct PassPhraseState {
  std::mutex mutex;
  std::string overridden;
};

// Allocated on first use and never deleted, so code that runs during program exit still finds a
// live mutex.
PassPhraseState& State() {
  static PassPhraseState* state = new PassPhraseState;
  return *state;
}

// The pass phrase as the settings give it now; empty when none is set.
std::string CurrentPassPhrase() {
  {
    // The inner block releases the lock before the environment and the resources are consulted.
    // The override is returned as a copy, which stays valid if another thread replaces it.
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.overridden.empty()) return state.overridden;
  }
  // A variable that exists but is empty counts as not set, and the lookup falls through to the
  // settings.
  if (const char* fromEnvironment = std::getenv(SelvikEncryption::kPassPhraseVariable);
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  auto settings = Platform::Resources::Load<SelvikEncryptionSettings>(SelvikEncryptionSettings::kResourcePath);
  return settings ? settings->passPhrase : std::string();
}

Secret PassPhrase() {
  Secret phrase(CurrentPassPhrase());
  if (phrase.Empty())
    throw CryptoError(CryptoErrorKind::BadArgument,
                      std::string("SelvikEncryption: no pass phrase is set. Set \"passPhrase\" in the resources' ") +
                          SelvikEncryptionSettings::kResourcePath + ".json or the environment variable " +
                          SelvikEncryption::kPassPhraseVariable + ".");
  return phrase;
}

Secret DeriveKey(Crypto::ByteView salt) {
  const Secret phrase = PassPhrase();
  return Secret(Crypto::Pbkdf2HmacSha1(phrase.View(), salt, SelvikEncryption::DerivationIterations, kEntropyBytes));
}

Crypto::ByteView BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Logs the error being handled through the tagged log, then raises it again unchanged.
[[noreturn]] void LogAndRethrow() {
  // Call this only from within a catch block: the bare throw needs a current exception, and
  // without one the program terminates. Anything not derived from std::exception passes through
  // unlogged.
  try {
    throw;
  } catch (const std::exception& error) {
    Selvik::Shell::ShellLog::LogError(error);
    throw;
  }
}

}  // namespace

std::string SelvikEncryption::Encrypt(std::string_view plainText) {
  try {
    const Crypto::Bytes salt = Generate256BitsOfRandomEntropy();
    const Crypto::Bytes iv = Generate256BitsOfRandomEntropy();
    const Secret key = DeriveKey(salt);
    const Crypto::Bytes cipher = Crypto::Rijndael256CbcEncrypt(key.View(), iv, BytesOf(plainText));
    Crypto::Bytes whole;
    // For "1.4.0", 5 bytes pad to one 32-byte block, so 64 + 32 = 96 bytes, which Base64 turns
    // into 128 characters.
    whole.reserve(kHeaderBytes + cipher.size());
    whole.insert(whole.end(), salt.begin(), salt.end());
    whole.insert(whole.end(), iv.begin(), iv.end());
    whole.insert(whole.end(), cipher.begin(), cipher.end());
    return Crypto::Base64Encode(whole);
  } catch (...) {
    LogAndRethrow();
  }
}

std::string SelvikEncryption::Decrypt(std::string_view cipherText) {
  try {
    const Crypto::Bytes whole = Crypto::Base64Decode(cipherText);
    // Must come before the subspan calls, whose offsets are undefined beyond the end. Exactly 64
    // bytes pass and leave an empty cipher part.
    if (whole.size() < kHeaderBytes)
      throw CryptoError(CryptoErrorKind::TooShort,
                        "SelvikEncryption: the cipher text holds " + std::to_string(whole.size()) +
                            " bytes, fewer than its 64 bytes of salt and vector.");
    const Crypto::ByteView view(whole);
    const Secret key = DeriveKey(view.subspan(0, kEntropyBytes));
    Secret plain(Crypto::Rijndael256CbcDecrypt(key.View(), view.subspan(kEntropyBytes, kEntropyBytes),
                                               view.subspan(kHeaderBytes)));
    const auto bytes = plain.View();
    return std::string(bytes.begin(), bytes.end());
  } catch (...) {
    LogAndRethrow();
  }
}

std::vector<std::uint8_t> SelvikEncryption::Generate256BitsOfRandomEntropy() {
  return Crypto::RandomBytes(kEntropyBytes);
}

void SelvikEncryption::SetPassPhrase(std::string passPhrase) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Wiped before the assignment, which could otherwise release or overwrite the old buffer with
  // the former phrase still in it.
  Secret::WipeText(state.overridden);
  state.overridden = std::move(passPhrase);
}

bool SelvikEncryption::HasPassPhrase() {
  std::string phrase = CurrentPassPhrase();
  const bool set = !phrase.empty();
  Secret::WipeText(phrase);
  return set;
}

#ifdef PARVENZA_TEST_HOOKS
void SelvikEncryption::ResetForTests() { SetPassPhrase({}); }
PARVENZA_TEST_RESET("Shell::Tools::Encryption::SelvikEncryption", State, &SelvikEncryption::ResetForTests);
#endif

}  // namespace Shell::Tools::Encryption
