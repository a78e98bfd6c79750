/*
 * Adds an integer result code to the message that std::runtime_error keeps.
 */
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
DatabaseError::DatabaseError(int32_t code, const std::string& message) : std::runtime_error(message), mCode(code)
{
}

DatabaseError::~DatabaseError() = default;
}
