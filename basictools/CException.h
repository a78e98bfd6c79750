#pragma once

#include <exception>
#include <string>

namespace Velmora
{
// The system's exception: the message followed by the source position of the throw,
// "message(file:line)".
class CException : public std::exception
{
public:
    CException(const std::string& message, const char* file, int line);
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    ~CException() override;

    const char* what() const noexcept override;

private:
    std::string mText;
};
}

// Throws a CException carrying the throw site.
#define VELMORA_THROW(message) throw ::Velmora::CException((message), __FILE__, __LINE__)
