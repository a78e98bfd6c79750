#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A check's command line: options that take the next argument as their value, flags, one
// operand (the first argument without a leading '-') and, for the rest, the tool's own reader.
class ToolArguments
{
public:
    // Reads an option of the tool's own at argv[i] (moving i past a value it takes); false for
    // one it does not know or cannot read.
    using Reader = std::function<bool(const std::string& argument, int& i)>;

    void Value(const std::string& option, std::string& text) { mValues.emplace_back(option, &text); }
    void Flag(const std::string& option, bool& on) { mFlags.emplace_back(option, &on); }
    // A second operand is the reader's, as is an option given last without its value.
    void Operand(std::string& text) { mOperand = &text; }

    // False at the first argument nothing takes.
    bool Parse(int argc, char** argv, const Reader& reader = {}) const;

private:
    std::vector<std::pair<std::string, std::string*>> mValues;
    std::vector<std::pair<std::string, bool*>> mFlags;
    std::string* mOperand = nullptr;
};
