#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A database file that could not be opened or created, with the library's result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int32_t code, const std::string& message);
    ~DatabaseError() override;

    int32_t GetCode() const { return mCode; }

private:
    int32_t mCode = 0;
};
}
