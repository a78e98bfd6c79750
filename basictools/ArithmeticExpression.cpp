#include "basictools/ArithmeticExpression.h"

#include "basictools/ThrowLogged.h"

#include <algorithm>
#include <cmath>

namespace Velmora
{
namespace
{
constexpr const char* kLogChannel = "common";
// What the evaluator reads past the end of the text; no rule accepts it.
constexpr char kEndCharacter = '$';

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Floor of the quotient, unless it cannot be a 64-bit whole number (then it stays as it is).
double FloorDivide(double dividend, double divisor)
{
    const double quotient = dividend / divisor;
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (std::isnan(quotient) || quotient >= kLimit || quotient < -kLimit)
        return quotient;
    return std::floor(quotient);
}
}

ArithmeticExpression::ArithmeticExpression(std::string_view text, const Constants& constants)
    : mText(text), mConstants(constants)
{
}

double ArithmeticExpression::evaluate(std::string_view text, const Constants& constants)
{
    ArithmeticExpression expression(text, constants);
    const double value = expression.ParseSum();
    if (!expression.AtEnd())
        VELMORA_THROW_LOGGED(kLogChannel, "Unknown character in expression " + std::string(text));
    return value;
}

char ArithmeticExpression::Current() const
{
    return AtEnd() ? kEndCharacter : mText[mPos];
}

double ArithmeticExpression::ParseSum()
{
    double value = ParseTerm();
    for (;;)
    {
        const char c = Current();
        if (c == ' ')
            ++mPos;
        else if (c == '+')
        {
            ++mPos;
            value += ParseTerm();
        }
        else if (c == '-')
        {
            ++mPos;
            value -= ParseTerm();
        }
        else
            return value;
    }
}

double ArithmeticExpression::ParseTerm()
{
    double value = factor();
    for (;;)
    {
        const char c = Current();
        switch (c)
        {
        case ' ': ++mPos; break;
        case '*': ++mPos; value *= factor(); break;
        case '/': ++mPos; value /= factor(); break;
        case '\\': ++mPos; value = FloorDivide(value, factor()); break;
        case '%': ++mPos; value = std::fmod(value, factor()); break;
        case 'm': ++mPos; value = std::min(value, factor()); break;
        case 'M': ++mPos; value = std::max(value, factor()); break;
        default: return value;
        }
    }
}

double ArithmeticExpression::factor()
{
    while (Current() == ' ' || Current() == '+')
        ++mPos;

    const char c = Current();
    if (c == '-' || c == '(')
    {
        if (mDepth >= kMaxNesting)
            VELMORA_THROW_LOGGED(kLogChannel, "Expression nested deeper than " + std::to_string(kMaxNesting) +
                                                  " levels " + std::string(mText));
        ++mDepth;
        ++mPos;
        double value = 0.0;
        if (c == '-')
            value = -factor();
        else
        {
            value = ParseSum();
            if (Current() != ')')
                VELMORA_THROW_LOGGED(kLogChannel, "Mismatching parenthesis in expression" + std::string(mText));
            ++mPos;
        }
        --mDepth;
        return value;
    }
    if (IsDigit(c) || c == '.')
        return ParseNumber();
    if (AtEnd())
        VELMORA_THROW_LOGGED(kLogChannel, "Unexpected end of expression " + std::string(mText));
    return constant();
}

double ArithmeticExpression::ParseNumber()
{
    // Digit by digit on purpose: 0.3 reads as 3 * 0.1, and files rely on these exact values.
    double value = 0.0;
    while (IsDigit(Current()))
    {
        value = value * 10.0 + (Current() - '0');
        ++mPos;
    }
    if (Current() == '.')
    {
        ++mPos;
        double weight = 0.1;
        while (IsDigit(Current()))
        {
            value += (Current() - '0') * weight;
            weight *= 0.1;
            ++mPos;
        }
    }
    return value;
}

double ArithmeticExpression::constant()
{
    const std::string_view rest = mText.substr(mPos);
    for (const auto& [name, value] : mConstants)
    {
        if (!name.empty() && rest.substr(0, name.size()) == name)
        {
            mPos += name.size();
            return value;
        }
    }
    VELMORA_THROW_LOGGED(kLogChannel, "Unknown character in expression " + std::string(mText));
}
}
