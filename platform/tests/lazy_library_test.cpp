// A library opened at its first use: one that is missing says so by name, the same each time
// and from any thread, and its functions are null; the HTTP and crypto libraries' functions,
// called by their own names, reach the libraries, options and answers passed through whole; a
// process that ends while threads are still inside them ends cleanly.
#include "platform/src/lazy_library.h"
#include "platform/src/process.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LazyLibrary, AMissingLibraryIsNamedInItsErrorEachTimeAndHasNoFunctions) {
  platform::LazyLibrary missing("libquelvarine-missing.so.0");
  std::vector<std::string> errors(4);
  std::vector<std::thread> threads;
  for (std::string& error : errors)
    threads.emplace_back([&missing, &error] {
      auto opened = missing.handle();
      if (!opened) error = opened.error();
    });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(errors[0].starts_with("the library libquelvarine-missing.so.0 could not be loaded: "))
      << errors[0];
  for (const std::string& error : errors) EXPECT_EQ(error, errors[0]);
  EXPECT_EQ(missing.function("anything"), nullptr);
  EXPECT_EQ(missing.handle().error(), errors[0]) << "a library missing once stays missing";
}

TEST(LazyLibrary, APresentLibraryGivesItsFunctionsAndNullForOneItLacks) {
  platform::LazyLibrary math("libm.so.6");
  ASSERT_TRUE(math.handle().has_value());
  auto* cosine = platform::lazy_function<double(double)>(math, "cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.function("quelvarine_no_such_function"), nullptr);
}

TEST(LazyLibrary, TheHttpLibrarysCallsReachItWithTheirArgumentsWhole) {
  EXPECT_EQ(platform::curl_missing(), std::nullopt);
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  // A pointer option comes back as it went in; numbers and sizes go through whole, so the library
  // refuses the ones it refuses.
  int marker = 0;
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_PRIVATE, &marker), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{1} << 40), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{-1}),
            CURLE_BAD_FUNCTION_ARGUMENT);
  void* back = nullptr;
  EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_PRIVATE, &back), CURLE_OK);
  EXPECT_EQ(back, &marker);
  EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
  curl_easy_cleanup(curl);
}

TEST(LazyLibrary, TheCryptoLibrarysCallsReachIt) {
  EXPECT_EQ(platform::crypto_missing(), std::nullopt);
  unsigned char digest[SHA256_DIGEST_LENGTH] = {};
  const std::string text = "abc";
  ASSERT_NE(SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest),
            nullptr);
  EXPECT_EQ(digest[0], 0xba);
  EXPECT_EQ(digest[31], 0xad);
  const char a[] = "same", b[] = "same", c[] = "else";
  EXPECT_EQ(CRYPTO_memcmp(a, b, 4), 0);
  EXPECT_NE(CRYPTO_memcmp(a, c, 4), 0);
}

constexpr const char* kExitChild = "QV_LAZY_LIBRARY_EXIT_CHILD";

// The child of the test below: threads busy in the crypto and HTTP libraries, never joined, as the
// application's workers are, while the process ends.
TEST(LazyLibraryAtExit, Child) {
  if (std::getenv(kExitChild) == nullptr) GTEST_SKIP() << "the next test runs it in a process";
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
  constexpr int kThreads = 4;
  static std::atomic<int> busy{0};
  for (int i = 0; i < kThreads; ++i)
    std::thread([] {
      for (bool first = true;; first = false) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, digest);
        curl_easy_cleanup(curl_easy_init());
        if (first) busy.fetch_add(1);
      }
    }).detach();
  while (busy.load() < kThreads) std::this_thread::yield();
  std::exit(0);
}

TEST(LazyLibraryAtExit, AProcessEndingWhileThreadsAreInsideTheLibrariesEndsCleanly) {
  for (int run = 0; run < 10; ++run) {
    ::setenv(kExitChild, "1", 1);
    auto child = platform::spawn_process({.program = "/proc/self/exe",
                                          .args = {"--gtest_filter=LazyLibraryAtExit.Child"},
                                          .out = platform::Stdio::Null,
                                          .err = platform::Stdio::Null});
    ::unsetenv(kExitChild);
    ASSERT_TRUE(child.has_value()) << child.error().to_string();
    const auto status = child->wait_for(std::chrono::minutes(2));
    ASSERT_TRUE(status.has_value()) << "the child hangs";
    EXPECT_TRUE(status->success()) << "run " << run << ": " << status->to_string();
  }
}

}  // namespace
