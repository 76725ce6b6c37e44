// Libraries opened at run time: what the game says when one is missing or lacks a function.
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::DynamicLibrary;

// Binds C maths functions by name and calls one through the pointer it fills, then checks what
// ok() and Failure() report when a library does not open or lacks a function. Failure() puts the
// caller's label in front of the library name, and returns an empty text when nothing went wrong.
TEST(DynamicLibraryTest, FunctionsAreBoundByName) {
    DynamicLibrary maths("libm.so.6");
    double (*cosine)(double) = nullptr;
    maths.Bind(cosine, "cos");
    ASSERT_TRUE(maths.ok()) << maths.Failure("The maths library");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(maths.Failure("The maths library"), "");
}

TEST(DynamicLibraryTest, AMissingLibraryOrFunctionIsSaidPlainly) {
    DynamicLibrary absent("libplanet-runner-absent.so.7");
    void (*function)() = nullptr;
    absent.Bind(function, "anything");
    EXPECT_FALSE(absent.ok());
    EXPECT_EQ(function, nullptr);
    const std::string missing = absent.Failure("The test library");
    // A search from position 0 backwards can only match at the start, so 0 means the message
    // begins with this text.
    EXPECT_EQ(missing.rfind("The test library libplanet-runner-absent.so.7 cannot be loaded (", 0),
              0u)
        << missing;
    EXPECT_NE(missing.find("No such file"), std::string::npos) << "dlerror's text: " << missing;

    DynamicLibrary maths("libm.so.6");
    double (*cosine)(double) = nullptr;
    double (*invented)(double) = nullptr;
    double (*sine)(double) = nullptr;
    maths.Bind(cosine, "cos");
    maths.Bind(invented, "planet_runner_invented");
    // This bind comes after the failed one and must still work: one missing function does not stop
    // later ones.
    maths.Bind(sine, "sin");
    EXPECT_FALSE(maths.ok()) << "one function missing is enough";
    EXPECT_EQ(invented, nullptr);
    EXPECT_NE(sine, nullptr);
    EXPECT_EQ(maths.Failure("The maths library"),
              "The maths library libm.so.6 is too old (it lacks planet_runner_invented)");
}

}  // namespace
