#include "vezivarozedora/src/widgets/TextBoxControlled.h"

#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
std::string PrintNumber(unsigned long long number, bool hex)
{
    if (!hex)
        return std::to_string(number);
    return "0x" + juce::String::toHexString(static_cast<juce::int64>(number)).toLowerCase().toStdString();
}
}

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                                     IParameterControllerGenerator* generator, int32_t paramId)
    : TextBox(name, attributes), IViewControlled(generator, paramId, this)
{
}

std::string TextBoxControlled::DescribeModel()
{
    IParameterController* controller = GetController(-1);
    const bool hex = GetDataType() == kHex;
    if (controller->HasDataValue())
    {
        if (GetDataType() <= kFilename)
            return controller->GetValueString();
        const IParameterController::DataBlock data = controller->GetValueData();
        uint32_t number = 0;
        for (std::size_t i = 0; i < 4 && data.mData != nullptr && i < data.mSize; ++i)
            number |= static_cast<uint32_t>(data.mData[i]) << (8 * i);
        return PrintNumber(number, hex);
    }
    const int n = controller->GetNbDiscreteValues();
    const float v = controller->GetNormalizedValue();
    const int index = n <= 0 ? 0 : std::clamp(static_cast<int>(static_cast<float>(n) * v), 0, n - 1);
    const long long shown = static_cast<long long>(index) + GetDiscreteOffset();
    if (hex)
        return "0x" + juce::String::toHexString(static_cast<juce::int64>(shown)).toLowerCase().toStdString();
    return std::to_string(shown);
}

void TextBoxControlled::UpdateViewFromModel(int32_t)
{
    const std::string text = DescribeModel();
    if (text == GetText())
        return;
    VDrawable::SetText(text);
    if (IsEllipsizing())
        SetFullText(text);
    GetEditor().setText(Utf8ToJuce(text), false);
    ApplyHideEditorRule();
    repaint();
}

std::vector<uint8_t> TextBoxControlled::EncodeText(const std::string& text, int dataType)
{
    if (dataType <= kFilename)
        return std::vector<uint8_t>(text.begin(), text.end());
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(start, &end, dataType == kHex ? 16 : 10);
    if (end == start)
    {
        VELMORA_LOG("gui", CLog::kError, "the text entered in textbox is non ", dataType == kHex ? "hexa" : "",
                    "decimal : ", text);
        return {};
    }
    if (errno == ERANGE || number > 0xFFFFFFFFull)
    {
        VELMORA_LOG("gui", CLog::kWarning, "the integer entered in textbox is too big : ", text, ".");
        number = 0xFFFFFFFFull;
    }
    std::vector<uint8_t> bytes(4);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((number >> (8 * i)) & 0xFFu);
    return bytes;
}

void TextBoxControlled::OnTextValueChanged()
{
    TextBox::OnTextValueChanged();
    IParameterController* controller = GetController(-1);
    if (!mGestureOpen && IsUserEdit())
    {
        controller->BeginEdit();
        mGestureOpen = true;
    }
    const std::string& value = GetText();
    if (controller->HasDataValue())
    {
        std::vector<uint8_t> bytes = EncodeText(value, GetDataType());
        bytes.resize(controller->GetDataSize(), 0);
        SetValueOnAll({bytes.data(), bytes.size()}, true);
        return;
    }
    if (value.empty() || value.size() > 9)
    {
        UpdateViewFromModel(-1);
        return;
    }
    const int n = controller->GetNbDiscreteValues();
    const long number = std::strtol(value.c_str(), nullptr, GetDataType() == kHex ? 16 : 10);
    long index = number - GetDiscreteOffset();
    bool limited = false;
    if (n > 0 && index >= n)
    {
        index = n - 1;
        limited = true;
    }
    const bool negative = index < 0;
    const float x = n <= 1 || negative ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    SetNormalizedValueOnAll(x, limited || negative);
}

void TextBoxControlled::EditingFinished(bool validated)
{
    TextBox::EditingFinished(validated);
    if (mGestureOpen)
    {
        GetController(-1)->EndEdit();
        mGestureOpen = false;
    }
}
}
