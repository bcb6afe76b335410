/*
 * Encrypts and decrypts text under a pass phrase and checks the results against stored vectors,
 * round trips and malformed input. A cipher text is Base64 over a 32-byte salt, a 32-byte vector
 * and whole 32-byte blocks, and the expected sizes and error kinds follow from that layout. The
 * pass phrase is process-wide state with several sources, so the fixture clears the environment
 * variable and the hooks around each test. Failures show up twice, as a CryptoError and as an info
 * line, and many tests check both.
 */
#include "core/persistence/SelvikEncryption.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "core/logging/ShellLog.h"
#include "platform/Crypto.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::Crypto;
using Platform::CryptoError;
using Platform::CryptoErrorKind;
using Platform::LogCapture;
using Platform::LogLevel;
using Shell::Tools::Encryption::SelvikEncryption;

// The string-format vectors beside the platform tests; their pass phrase is a test value.
Platform::JsonNode StringVectors() {
  // The static is filled by the first call, so the file is read and parsed once however often
  // tests ask for a vector.
  static const Platform::JsonNode vectors = [] {
    // Three parent steps lead from this source's folder, tests/core/persistence, up to tests. The
    // path comes from the compiler, so the source tree must still be there when the tests run.
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "platform" / "data" /
                      "rijndael256_vectors.json";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Platform::JsonNode::Parse(text.str())["string_encryption"]["vectors"];
  }();
  return vectors;
}

// The first vector's phrase serves all the others too, so a vector made with a different one would
// fail the decryption test.
std::string FixturePassPhrase() { return StringVectors()[0]["pass_phrase"].Value(); }

class SelvikEncryptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment belongs to the whole process: a value left by the caller's shell would
    // supply a pass phrase to the tests that need none.
    unsetenv(SelvikEncryption::kPassPhraseVariable);
    Platform::TestHooks::ResetAll();
    // Failures go to the Shell source's info lines: switched on to check them.
    tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    tags->SetAllTags(true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }
  void TearDown() override {
    unsetenv(SelvikEncryption::kPassPhraseVariable);
    Platform::TestHooks::ResetAll();
  }

  // The kind of the CryptoError the action raises.
  static CryptoErrorKind FailureOf(const std::function<void()>& action) {
    // Other exception types pass through to GoogleTest, which fails the test.
    try {
      action();
    } catch (const CryptoError& error) {
      return error.Kind();
    }
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs;
    // FAIL would return nothing. The kind returned below is one that no test here expects.
    ADD_FAILURE() << "no CryptoError was raised";
    return CryptoErrorKind::Failure;
  }

  ScopedResourceRoot resources;  // no settings asset unless a test writes one
  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
};

TEST_F(SelvikEncryptionTest, DecryptsEachKnownCipherText) {
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  const auto vectors = StringVectors();
  // Without this check an empty vector list would skip the loop and pass.
  ASSERT_GT(vectors.Count(), 0);
  for (int i = 0; i < vectors.Count(); ++i) {
    SCOPED_TRACE("string vector " + std::to_string(i));
    EXPECT_EQ(SelvikEncryption::Decrypt(vectors[i]["cipher_text_base64"].Value()), vectors[i]["plain"].Value());
  }
}

TEST_F(SelvikEncryptionTest, AFreshEncryptionRoundTripsAndTwoEncryptionsDiffer) {
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  // The texts cover no bytes at all, part of a block, exactly one block of 32 bytes, and
  // multi-byte UTF-8 that must come back byte for byte.
  for (const char* text : {"", "player data", "0123456789abcdef0123456789abcdef", "Joueur: \xc3\xa9\xc3\xa0\xc3\xbc \xe2\x80\x93 42"}) {
    SCOPED_TRACE(text);
    const std::string first = SelvikEncryption::Encrypt(text);
    const std::string second = SelvikEncryption::Encrypt(text);
    // Text and pass phrase are the same, so the difference comes from the salt and vector, which
    // change from call to call.
    EXPECT_NE(first, second);
    EXPECT_EQ(SelvikEncryption::Decrypt(first), text);
    EXPECT_EQ(SelvikEncryption::Decrypt(second), text);
  }
}

TEST_F(SelvikEncryptionTest, CipherTextsHoldSaltVectorAndWholeBlocks) {
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  // The empty text: salt, vector and one block of padding, 96 bytes in 128 characters.
  const std::string empty = SelvikEncryption::Encrypt("");
  EXPECT_EQ(empty.size(), 128u);
  EXPECT_EQ(Crypto::Base64Decode(empty).size(), 96u);
  // 32 bytes of text: two blocks, the second all padding.
  EXPECT_EQ(Crypto::Base64Decode(SelvikEncryption::Encrypt(std::string(32, 'x'))).size(), 128u);
  // One byte of padding completes the 31 to a single block: 64 + 32 = 96. The 32-byte text above
  // needs a second block: 64 + 64 = 128.
  EXPECT_EQ(Crypto::Base64Decode(SelvikEncryption::Encrypt(std::string(31, 'x'))).size(), 96u);
}

TEST_F(SelvikEncryptionTest, AnotherPassPhraseFailsWithTheLoggedAndRaisedPaddingError) {
  std::string other = FixturePassPhrase();
  // The swap picks a letter that differs from the current one, so the phrase is wrong whatever the
  // fixture holds.
  other[0] = other[0] == 'a' ? 'b' : 'a';
  SelvikEncryption::SetPassPhrase(other);
  LogCapture capture;
  // A wrong phrase is noticed only through the padding of the garbled last block. Garbage can end
  // in valid padding by chance, so a stored cipher text is used, which gives the same outcome on
  // every run.
  EXPECT_EQ(FailureOf([] { SelvikEncryption::Decrypt(StringVectors()[1]["cipher_text_base64"].Value()); }),
            CryptoErrorKind::BadPadding);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Rijndael-256 CBC: the padding is invalid"));
}

TEST_F(SelvikEncryptionTest, MalformedCipherTextsAreLoggedAndRaised) {
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  struct Case {
    const char* what;
    std::string text;
    CryptoErrorKind kind;
    const char* logged;
  };
  // The cases follow the checks in turn: Base64, at least 64 bytes, whole blocks, padding. Empty
  // text is valid Base64 of zero bytes, hence TooShort. Exactly 64 bytes leave no block, which
  // counts as WrongLength; 95 leave 31 bytes, a partial block; 96 leave one full block, so only
  // the padding can fail.
  const Case cases[] = {
      {"not Base64", "not base64!", CryptoErrorKind::NotBase64, "[shell]: The text is not Base64"},
      {"empty text", "", CryptoErrorKind::TooShort, "fewer than its 64 bytes"},
      {"63 bytes", Crypto::Base64Encode(Crypto::Bytes(63, 1)), CryptoErrorKind::TooShort, "holds 63 bytes"},
      {"salt and vector only", Crypto::Base64Encode(Crypto::Bytes(64, 1)), CryptoErrorKind::WrongLength, "not a whole"},
      {"a partial block", Crypto::Base64Encode(Crypto::Bytes(64 + 31, 1)), CryptoErrorKind::WrongLength, "not a whole"},
      {"random blocks", Crypto::Base64Encode(Crypto::Bytes(64 + 32, 1)), CryptoErrorKind::BadPadding, "padding is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture capture;
    EXPECT_EQ(FailureOf([&] { SelvikEncryption::Decrypt(c.text); }), c.kind);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, c.logged));
    // The capture is new for each case, so this means one failure gives one line and is not logged
    // again on its way out.
    EXPECT_EQ(capture.Count(LogLevel::Info), 1);
  }
}

TEST_F(SelvikEncryptionTest, WithoutAPassPhraseNothingIsEncryptedAndTheErrorSaysWhereToSetIt) {
  EXPECT_FALSE(SelvikEncryption::HasPassPhrase());
  LogCapture capture;
  // Written out instead of EXPECT_THROW because the message is checked as well: it must name both
  // the settings asset and the environment variable.
  try {
    SelvikEncryption::Encrypt("secret");
    ADD_FAILURE() << "encrypted without a pass phrase";
  } catch (const CryptoError& error) {
    EXPECT_EQ(error.Kind(), CryptoErrorKind::BadArgument);
    EXPECT_NE(std::string(error.what()).find("Encryption/SelvikEncryptionSettings"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find(SelvikEncryption::kPassPhraseVariable), std::string::npos);
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "no pass phrase is set"));
  // The cipher text is a good one, so the missing pass phrase is the only possible cause.
  EXPECT_EQ(FailureOf([] { SelvikEncryption::Decrypt(StringVectors()[0]["cipher_text_base64"].Value()); }),
            CryptoErrorKind::BadArgument);
}

TEST_F(SelvikEncryptionTest, ThePassPhraseComesFromTheSettingsAssetThenTheEnvironmentThenTheSetter) {
  const std::string known = StringVectors()[1]["cipher_text_base64"].Value();
  // The phrase goes into the JSON unescaped, so the fixture's phrase must hold no quote or
  // backslash.
  resources.Write("Encryption/SelvikEncryptionSettings.json", "{\"passPhrase\": \"" + FixturePassPhrase() + "\"}");
  EXPECT_TRUE(SelvikEncryption::HasPassPhrase());
  EXPECT_EQ(SelvikEncryption::Decrypt(known), "player data");

  // The asset with the right phrase stays in place, so the padding error below shows that the
  // environment wins over it, even after the asset has been used.
  setenv(SelvikEncryption::kPassPhraseVariable, "another pass phrase of the deploy", 1);
  EXPECT_EQ(FailureOf([&] { SelvikEncryption::Decrypt(known); }), CryptoErrorKind::BadPadding);

  // The wrong phrase is still in the environment; success now shows that the setter outranks it.
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  EXPECT_EQ(SelvikEncryption::Decrypt(known), "player data");
}

TEST_F(SelvikEncryptionTest, NoLogLineHoldsThePassPhraseOrAPlainText) {
  const std::string known = StringVectors()[1]["cipher_text_base64"].Value();  // "player data"
  std::string altered = known;
  // Character 100 starts the Base64 group for bytes 75 to 77, beyond the 64 bytes of salt and
  // vector.
  altered[100] = altered[100] == 'A' ? 'B' : 'A';  // inside the cipher block
  std::string otherPhrase = FixturePassPhrase();
  otherPhrase.back() = otherPhrase.back() == 'a' ? 'b' : 'a';
  LogCapture capture;
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  EXPECT_FALSE(SelvikEncryption::Encrypt("very private value").empty());
  EXPECT_THROW(SelvikEncryption::Decrypt(altered), CryptoError);
  SelvikEncryption::SetPassPhrase(otherPhrase);
  EXPECT_THROW(SelvikEncryption::Decrypt(known), CryptoError);
  // An empty phrase clears the one set before, and with no asset or variable to fall back on,
  // Encrypt must throw.
  SelvikEncryption::SetPassPhrase({});
  EXPECT_THROW(SelvikEncryption::Encrypt("very private value"), CryptoError);
  // One line for each of the three failures and none for the successful encryption. The exact
  // count also keeps the loop below from passing on an empty capture.
  ASSERT_EQ(capture.Lines().size(), 3u);
  for (const auto& line : capture.Lines()) {
    SCOPED_TRACE(line.text);
    // The phrase's first eight characters are searched for too, so a shortened phrase in a log
    // line is caught.
    for (const std::string& secret : {std::string("very private value"), std::string("player data"), FixturePassPhrase(),
                                      otherPhrase, FixturePassPhrase().substr(0, 8)})
      EXPECT_EQ(line.text.find(secret), std::string::npos);
  }
}

TEST_F(SelvikEncryptionTest, EncryptsOnSeveralThreadsAtOnce) {
  SelvikEncryption::SetPassPhrase(FixturePassPhrase());
  std::vector<std::thread> threads;
  // A flag of its own per thread: vector<bool> packs them into one word the threads write at once.
  std::vector<char> ok(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &ok] {
      // Each thread has its own text, so results mixed up between threads would show. An exception
      // leaving this lambda would end the whole test process.
      const std::string text = "value " + std::to_string(t);
      ok[t] = SelvikEncryption::Decrypt(SelvikEncryption::Encrypt(text)) == text;
    });
  // Joining first makes the threads' writes to the flags visible to the checks below.
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(ok[t]) << "thread " << t;
}

TEST_F(SelvikEncryptionTest, EntropyIs32FreshBytes) {
  const auto first = SelvikEncryption::Generate256BitsOfRandomEntropy();
  EXPECT_EQ(first.size(), 32u);
  // Two honest draws of 256 bits match with a chance of 1 in 2^256, so equality means the bytes
  // are not fresh.
  EXPECT_NE(first, SelvikEncryption::Generate256BitsOfRandomEntropy());
}

}  // namespace
