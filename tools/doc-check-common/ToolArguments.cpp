/*
 * Tries each argument as a value option, then a flag, the operand and finally the reader. Results
 * go straight through stored pointers, so the bound variables must still exist when Parse runs.
 */
#include "ToolArguments.h"

bool ToolArguments::Parse(int argc, char** argv, const Reader& reader) const
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        bool taken = false;
        for (const auto& [option, text] : mValues)
            if (argument == option && i + 1 < argc)
            {
                *text = argv[++i];
                taken = true;
                break;
            }
        for (const auto& [option, on] : mFlags)
            if (!taken && argument == option)
            {
                *on = true;
                taken = true;
            }
        // The operand counts as unset while its string is empty, so it must start empty.
        if (!taken && mOperand != nullptr && !argument.empty() && argument[0] != '-' && mOperand->empty())
        {
            *mOperand = argument;
            taken = true;
        }
        if (!taken && !(reader && reader(argument, i)))
            return false;
    }
    return true;
}
