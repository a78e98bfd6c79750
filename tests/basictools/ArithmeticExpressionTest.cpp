/*
 * Pins down the expression evaluator by handing it texts with a list of named constants and
 * checking the exact double or the exact error message that comes back. Tables drive the ordinary
 * results and the syntax errors, while separate tests cover infinities and NaN, the lookup order
 * of constants and the nesting limit. The tests share no changing state, so they can run in any
 * order.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"

using Velmora::ArithmeticExpression;
using SolvaneTest::MessageOf;

namespace
{
// "e3" is defined here and "1e3" is still an error below: a number followed by a name is neither
// an exponent nor a product.
const ArithmeticExpression::Constants kConstants{{"NB", 8.0}, {"Osc", 3.0}, {"HALF", 0.5}, {"e3", 1000.0}};

struct ValueCase
{
    const char* text;
    double value;
};

// Exact results, compared bit for bit.
const ValueCase kValues[] = {
    {"2+3*4", 14.0},
    {"(2+3)*4", 20.0},
    {"10-4-3", 3.0},
    {"20/2/5", 2.0},
    {"7\\2", 3.0},
    {"-7\\2", -4.0},
    {"8\\2", 4.0},
    {"7%3", 1.0},
    {"-7%3", -1.0},
    {"7%-3", 1.0},
    {"2 m 3", 2.0},
    {"3M5", 5.0},
    {"1+2M5", 6.0},
    {"2M3*4", 12.0},
    {"-2M1", 1.0},
    {"2*-3", -6.0},
    {"--2", 2.0},
    {"2--3", 5.0},
    {"+5", 5.0},
    {"++ +5", 5.0},
    {"-(1+2)", -3.0},
    {" 1 + 2 ", 3.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"1.25", 1.25},
    {"0.3", 3 * 0.1},
    {"NB-1", 7.0},
    {"NB*HALF", 4.0},
    {"(NB)\\(Osc)", 2.0},
};
}

TEST(ArithmeticExpression, ExactResults)
{
    for (const ValueCase& c : kValues)
    {
        SCOPED_TRACE(c.text);
        const double value = ArithmeticExpression::evaluate(c.text, kConstants);
        EXPECT_EQ(value, c.value);
    }
    // The digit rule, not the nearest double: 0.3 is 3 * 0.1.
    EXPECT_NE(ArithmeticExpression::evaluate("0.3", {}), 0.3);
    // This is the double just above 0.3. The inequality alone would accept any wrong value.
    EXPECT_EQ(ArithmeticExpression::evaluate("0.3", {}), 0.30000000000000004);
}

TEST(ArithmeticExpression, IeeeResultsAreNotErrors)
{
    EXPECT_EQ(ArithmeticExpression::evaluate("1/0", {}), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ArithmeticExpression::evaluate("-1/0", {}), -std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(ArithmeticExpression::evaluate("0/0", {})));
    EXPECT_TRUE(std::isnan(ArithmeticExpression::evaluate("5%0", {})));
    // Outside the 64-bit range the floored quotient stays what it is.
    EXPECT_EQ(ArithmeticExpression::evaluate("1\\0", {}), std::numeric_limits<double>::infinity());
    // Far too many digits overflow to an infinity without an error.
    EXPECT_EQ(ArithmeticExpression::evaluate(std::string(400, '9'), {}), std::numeric_limits<double>::infinity());
}

TEST(ArithmeticExpression, ErrorTexts)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Each message ends with the whole text, not the place of the error. "(" lacks an operand and
    // reports the end, whereas "(1+2" lacks just the bracket. The mismatch message has no blank
    // before the text.
    const Case cases[] = {
        {"", "Unexpected end of expression "},
        {"2*", "Unexpected end of expression 2*"},
        {"(", "Unexpected end of expression ("},
        {"(1+2", "Mismatching parenthesis in expression(1+2"},
        {"((1)", "Mismatching parenthesis in expression((1)"},
        {"1+2)", "Unknown character in expression 1+2)"},
        {"1\t+ 2", "Unknown character in expression 1\t+ 2"},
        {"3 4", "Unknown character in expression 3 4"},
        {"1e3", "Unknown character in expression 1e3"},
        {"Osc2", "Unknown character in expression Osc2"},
        {"2Osc", "Unknown character in expression 2Osc"},
        {"x", "Unknown character in expression x"},
        {"$", "Unknown character in expression $"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            ArithmeticExpression::evaluate(c.text, kConstants);
            // Reached only when evaluate returns, so a text that is wrongly accepted fails the
            // test.
            ADD_FAILURE() << "no error";
        }
        catch (const Velmora::CException& e)
        {
            EXPECT_EQ(MessageOf(e), c.message);
        }
    }
}

TEST(ArithmeticExpression, ConstantsMatchTheFirstNameInOrder)
{
    // A is taken before AB is looked at, so AB reads A then stops at B.
    const ArithmeticExpression::Constants constants{{"A", 2.0}, {"AB", 5.0}};
    EXPECT_EQ(ArithmeticExpression::evaluate("A*A", constants), 4.0);
    // Fails although "AB" is in the list: a name that begins with another one must be listed
    // before it.
    EXPECT_THROW(ArithmeticExpression::evaluate("AB", constants), Velmora::CException);
    // Without the number rule intervening, a constant may make 1e3 readable as a product.
    EXPECT_EQ(ArithmeticExpression::evaluate("e3*2", kConstants), 2000.0);
}

TEST(ArithmeticExpression, DeepNestingIsRefusedNotACrash)
{
    const int limit = ArithmeticExpression::kMaxNesting;
    const std::string atLimit = std::string(limit, '(') + "1" + std::string(limit, ')');
    EXPECT_EQ(ArithmeticExpression::evaluate(atLimit, {}), 1.0);
    // Gives +1 only because the limit is even; an odd number of minus signs would give -1.
    EXPECT_EQ(ArithmeticExpression::evaluate(std::string(limit, '-') + "1", {}), 1.0);

    // The last text has 2 + limit / 2 + limit / 2 levels, with neither kind above the limit alone,
    // so minus signs and brackets must share one count. The unclosed texts also require the depth
    // error to come before the bracket error.
    for (const std::string& text : {std::string(100000, '(') + "1" + std::string(100000, ')'),
                                    std::string(100000, '-') + "1", std::string(limit + 1, '(') + "1",
                                    "-(" + std::string(limit / 2, '-') + std::string(limit / 2, '(') + "1"})
    {
        try
        {
            ArithmeticExpression::evaluate(text, {});
            ADD_FAILURE() << "no error for a text of " << text.size() << " characters";
        }
        catch (const Velmora::CException& e)
        {
            // rfind from position 0 is a "starts with" check. The 256 is written out, so it has to
            // follow a change of kMaxNesting.
            EXPECT_EQ(MessageOf(e).rfind("Expression nested deeper than 256 levels ", 0), 0u);
        }
    }
    // Blanks and unary pluses cost no depth.
    EXPECT_EQ(ArithmeticExpression::evaluate(std::string(100000, '+') + std::string(100000, ' ') + "4", {}), 4.0);
}
