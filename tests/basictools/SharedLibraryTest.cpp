#include "basictools/SharedLibrary.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

TEST(SharedLibrary, LoadsByPathAndBindsByName)
{
    SharedLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    ASSERT_TRUE(LoadSharedLibrary(library, SOLVANE_TEST_MODULE_PATH)) << library.GetErrorText();
    EXPECT_NE(library.GetModule(), nullptr);

    using AddFunction = int (*)(int, int);
    const auto add = library.GetFunction<AddFunction>("SolvaneTestModuleAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(library.GetFunction("NoSuchFunction"), nullptr);

    // Ownership moves with the holder.
    SharedLibrary moved = std::move(library);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(moved.GetFunction<AddFunction>("SolvaneTestModuleAdd")(1, 1), 2);

    moved.Release();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(moved.GetFunction("SolvaneTestModuleAdd"), nullptr);
}

TEST(SharedLibrary, FailureKeepsReadableReason)
{
    SharedLibrary library;
    EXPECT_FALSE(library.LoadLib("/nonexistent/folder/libnothing.so"));
    EXPECT_EQ(library.GetModule(), nullptr);
    EXPECT_NE(library.GetErrorText().find("libnothing.so"), std::string::npos) << library.GetErrorText();
    EXPECT_NE(library.GetErrorText().find("No such file"), std::string::npos) << library.GetErrorText();

    // A file that is not a library is refused with the loader's reason, too.
    EXPECT_FALSE(library.LoadLib("/proc/self/status"));
    EXPECT_FALSE(library.GetErrorText().empty());

    // The empty path would name the program itself.
    EXPECT_FALSE(library.LoadLib(""));
    EXPECT_EQ(library.GetModule(), nullptr);
    EXPECT_FALSE(library.GetErrorText().empty());

    library.Release();
    EXPECT_EQ(library.GetErrorText(), "");
}
