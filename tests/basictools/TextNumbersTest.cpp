/*
 * Checks the readers that turn text into int, float and double, and a stricter one for whole
 * integers. The first group accepts trailing text and reports failure by exception, with the exact
 * message compared. The strict one reports by its return value and must leave the caller's
 * variable alone when it refuses.
 */
#include "basictools/TextNumbers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Velmora;

namespace
{
// Folds the outcome into one string that a table can hold: the kind of exception with its text, or
// "read" if nothing was thrown. An exception of another type passes through and fails the test.
std::string ErrorOf(void (*read)(const std::string&), const std::string& text)
{
    try
    {
        read(text);
    }
    catch (const std::invalid_argument& e)
    {
        return std::string("invalid: ") + e.what();
    }
    catch (const std::out_of_range& e)
    {
        return std::string("range: ") + e.what();
    }
    return "read";
}
}

TEST(TextNumbers, TheStandardPrefixReadsAndTheErrorsCarryTheSystemsTexts)
{
    EXPECT_EQ(StringToInt("  -42px"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_FLOAT_EQ(StringToFloat(" 0.25 dB"), 0.25f);
    EXPECT_DOUBLE_EQ(StringToDouble("1e3"), 1000.0);

    struct Case
    {
        void (*read)(const std::string&);
        const char* text;
        const char* expected;
    };
    // The int cases sit on both sides of the 32-bit range: 2147483648 is one above the largest int
    // and fails, while -2147483648 is the smallest and reads.
    const Case cases[] = {
        {[](const std::string& t) { (void)StringToInt(t); }, "x1", "invalid: invalid stoi argument"},
        {[](const std::string& t) { (void)StringToInt(t); }, "", "invalid: invalid stoi argument"},
        {[](const std::string& t) { (void)StringToInt(t); }, "2147483648", "range: stoi argument out of range"},
        {[](const std::string& t) { (void)StringToInt(t); }, "-2147483648", "read"},
        {[](const std::string& t) { (void)StringToFloat(t); }, "abc", "invalid: invalid stof argument"},
        {[](const std::string& t) { (void)StringToFloat(t); }, "1e99", "range: stof argument out of range"},
        {[](const std::string& t) { (void)StringToDouble(t); }, "-", "invalid: invalid stod argument"},
        {[](const std::string& t) { (void)StringToDouble(t); }, "1e999", "range: stod argument out of range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.read, c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextNumbers, AWholeIntTakesNothingAfterItAndLeavesTheValueOnARefusal)
{
    struct Case
    {
        const char* text;
        bool read;
        int value;
    };
    // A blank in front is accepted but a letter behind is not, and a number too large for int is
    // refused without an exception.
    const Case cases[] = {{"60", true, 60},   {"-3", true, -3},  {"60a", false, 99}, {" 60", true, 60},
                          {"", false, 99},    {"9999999999", false, 99}, {"0", true, 0}};
    for (const Case& c : cases)
    {
        // No readable case yields 99, so finding it afterwards shows that nothing was written.
        int value = 99;
        EXPECT_EQ(ReadWholeInt(c.text, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}
