/*
 * Checks the preset browser's name rules: the code ValidateName gives a name, the text made from a
 * code, and MakeChildPath, which joins a folder and a name only if the name passes. Code 0 means
 * accepted.
 */
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::VeziVarozedOra::PresetBrowser;

TEST(NameValidation, CodesOfNames)
{
    struct Case
    {
        // A std::string rather than a C string, so that a name can hold a zero byte in its middle.
        std::string name;
        int32_t code;
    };
    // A name can break several rules, and the first test that hits decides: spaces before dots,
    // dots before separators. So "NUL " is 2 rather than 4, and "../up" is 3 rather than 7.
    // Reserved words match whole names in either letter case, hence "NUL.txt" and "COM10" pass.
    const Case cases[] = {
        {"", 1},
        {" ", 2},
        {".", 3},
        {"..", 3},
        {"..a", 3},
        {"a b", 0},
        {"Warm Pad 2", 0},
        {"nul", 4},
        {"Con", 4},
        {"LPT9", 4},
        {"NUL ", 2},
        {"NUL.txt", 0},
        {"CONSOLE", 0},
        {"LPT0", 0},
        {"COM10", 0},
        {" a.", 2}, // the space test comes first
        {"a.", 3},
        {"a\tb", 7},
        {"a/b", 7},
        {"a\\b", 7},
        {"../up", 3},
        {"x/../../etc", 7},
        {std::string("a\0b", 3), 7},
        {"bell\x07", 7},
        {"del\x7f", 7},
        {"new\nline", 7},
        {"Ünïcödé – ok", 0},
        {"O'Brien; 100% -- x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateName(c.name), c.code) << '"' << c.name << '"';
}

TEST(NameValidation, Messages)
{
    struct Case
    {
        int32_t code;
        const char* message;
    };
    // Codes outside 0..7 fall back to the text of code 6.
    const Case cases[] = {
        {0, ""},
        {1, "This preset name cannot be empty."},
        {2, "This preset name cannot start or end with a space."},
        {3, "This preset name cannot start or end with a dot."},
        {4, "This preset name cannot be used because it's reserved by the system."},
        {5, "This preset already exists."},
        {6, "This preset name is not allowed."},
        {7, "This preset name cannot contain \"/\", \"\\\" or control characters."},
        {-1, "This preset name is not allowed."},
        {1000, "This preset name is not allowed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNameValidationError("preset", c.code), c.message) << c.code;
    EXPECT_EQ(GetNameValidationError("bank", 5), "This bank already exists.");
    EXPECT_EQ(GetNameValidationError("Playlist", 1), "This Playlist name cannot be empty.");
}

TEST(NameValidation, ChildPathsStayInTheirFolder)
{
    EXPECT_EQ(MakeChildPath("/presets/Solvane V3/User", "My Bank"), "/presets/Solvane V3/User/My Bank");
    EXPECT_EQ(MakeChildPath("/presets/User/", "Bank"), "/presets/User/Bank");
    EXPECT_EQ(MakeChildPath("/", "Bank"), "/Bank");
    // Refusal is an empty optional, so a caller can't end up with a path that leaves the folder.
    for (const char* refused : {"", ".", "..", "../Factory", "a/b", "/etc", "..\\x", "CON", " x"})
        EXPECT_FALSE(MakeChildPath("/presets/User", refused).has_value()) << refused;
    EXPECT_FALSE(MakeChildPath("", "Bank").has_value());
}
