#pragma once

#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

namespace Velmora::VeziVarozedOra
{
// The parameter-bound editor with a loop: parameters named "Loop Start" and "Sustain Point"
// give the indices of the loop's first and last points.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor
{
public:
    using BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor;

    void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                               rapidxml::xml_node<char>* element, XMLReadContext& context) override;
    void UpdateViewFromModel(int32_t paramId) override;

    int mLoopStart = 0;
    int mLoopEnd = 1;

private:
    int mLoopStartParam = -1;
    int mSustainPointParam = -1;
};
}
