/*
 * Checks which file an address is attributed to: the running executable for its own function, a
 * library loaded at run time for a symbol in it, and an empty string for a stack variable.
 */
#include "platform/ModulePath.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
void LocalFunction() {}
}

TEST(ModulePath, NamesTheFileHoldingAnAddress)
{
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(Platform::ModulePath::Executable(), self);
    EXPECT_EQ(Platform::ModulePath::OfAddress(reinterpret_cast<const void*>(&LocalFunction)), self);

    void* module = ::dlopen(SOLVANE_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const void* function = ::dlsym(module, "SolvaneTestModuleAdd");
    ASSERT_NE(function, nullptr);
    // Looked up before dlclose, which may unmap the library and leave the address in no module.
    EXPECT_EQ(Platform::ModulePath::OfAddress(function),
              std::filesystem::canonical(SOLVANE_TEST_MODULE_PATH).string());
    ::dlclose(module);

    int onTheStack = 0;
    EXPECT_EQ(Platform::ModulePath::OfAddress(&onTheStack), "");
}
