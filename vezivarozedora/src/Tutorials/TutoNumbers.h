#pragma once

#include <stdexcept>
#include <string>

// The standard number readers of the tutorial code, with the texts tutorial authors see in the
// log for a bad number ("invalid stoi argument", "stoi argument out of range") whatever the
// standard library's own texts are.
namespace Velmora::VeziVarozedOra::TutoNumbers
{
template <typename Reader>
auto Read(const std::string& text, const char* name, Reader reader)
{
    try
    {
        return reader(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument(std::string("invalid ") + name + " argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range(std::string(name) + " argument out of range");
    }
}

inline int ToInt(const std::string& text)
{
    return Read(text, "stoi", [](const std::string& t) { return std::stoi(t); });
}
inline float ToFloat(const std::string& text)
{
    return Read(text, "stof", [](const std::string& t) { return std::stof(t); });
}
inline double ToDouble(const std::string& text)
{
    return Read(text, "stod", [](const std::string& t) { return std::stod(t); });
}
}
