#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace Velmora
{
// Evaluates the small arithmetic language of the description and GUI files: sums of terms,
// terms of factors joined by * / \ % m M (all at one precedence, left to right), unary signs,
// parentheses, decimal numbers without exponents and named constants. Arithmetic is plain
// IEEE double: dividing by zero gives an infinity or NaN, not an error; callers that need a
// whole number must check the result is finite and in range before truncating it.
class ArithmeticExpression
{
public:
    using Constants = std::map<std::string, double>;

    // Parentheses and unary minus signs nested deeper than this are refused, so that a hostile
    // text cannot exhaust the stack.
    static constexpr int kMaxNesting = 256;

    // Throws CException on a malformed text.
    static double evaluate(std::string_view text, const Constants& constants);

private:
    ArithmeticExpression(std::string_view text, const Constants& constants);

    char Current() const;
    bool AtEnd() const { return mPos >= mText.size(); }

    double ParseSum();
    double ParseTerm();
    double factor();
    double constant();
    double ParseNumber();

    std::string_view mText;
    const Constants& mConstants;
    std::size_t mPos = 0;
    int mDepth = 0;
};
}
