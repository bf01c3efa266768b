/*
 * Checks that BoundedText cuts text at its capacity and can format its own content, and that each
 * thread has its own ErrorMessage.
 */
#include "services/core/error_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(BoundedText, TruncatesEveryWrite) {
    BoundedText<8> t{};
    t.Set("abc");
    t.Append("defghijk");
    // Eight bytes hold 7 characters and the terminator, so the text stops at g.
    EXPECT_STREQ(t.c_str(), "abcdefg");
    EXPECT_EQ(t.length, 7u);
    t.Printf("%s-%d", "long text", 12345);
    EXPECT_STREQ(t.c_str(), "long te");
    t.Clear();
    t.AppendPrintf("%d", 42);
    t.AppendPrintf("%s", "xyzxyzxyz");
    EXPECT_STREQ(t.c_str(), "42xyzxy");
}

TEST(BoundedText, FormatsFromItself) {
    BoundedText<64> t{};
    t.Set("inner");
    // The argument lies in the very buffer being written.
    t.Printf("%s\nouter", t.c_str());
    EXPECT_STREQ(t.c_str(), "inner\nouter");
}

TEST(ErrorState, IsPerThread) {
    ErrorMessage.Set("main");
    std::string seen;
    std::thread worker([&] {
        seen = ErrorMessage.c_str();
        ErrorMessage.Set("worker");
    });
    worker.join();
    EXPECT_EQ(seen, "");
    EXPECT_STREQ(ErrorMessage.c_str(), "main");
}

}  // namespace
