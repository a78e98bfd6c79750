#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A text box bound to one parameter: a data parameter's bytes (text, or a 32-bit number for
// the numeric types) or a discrete parameter's index plus the box's offset. Each commit is
// written into the parameter inside one edit gesture that lasts until editing ends; a
// parameter change elsewhere is shown at once. Message thread only.
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // The bytes a commit writes for a data parameter: the text itself for the text types, the
    // number as four little-endian bytes for the others (empty when there is no number).
    std::vector<uint8_t> EncodeText(const std::string& text, int dataType);
    // The text the parameter's current value shows.
    std::string DescribeModel();

    void UpdateViewFromModel(int32_t paramId) override;
    void OnTextValueChanged() override;
    void EditingFinished(bool validated) override;

    bool IsGestureOpen() const { return mGestureOpen; }

private:
    bool mGestureOpen = false;
};
}
