#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

namespace Velmora::VeziVarozedOra
{
void LoopableMultipointEnvelopEditor::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                                            rapidxml::xml_node<char>* element,
                                                            XMLReadContext& context)
{
    for (std::size_t i = 0; i < attributes.mNames.size(); ++i)
    {
        const std::string& name = attributes.mNames[i];
        if (name.find("Sustain Point") != std::string::npos)
            mSustainPointParam = static_cast<int>(i);
        else if (name.find("Loop Start") != std::string::npos)
            mLoopStartParam = static_cast<int>(i);
    }
    BasicMultiPointEnvelopEditor::GetEnvelopeAttributes(attributes, element, context);
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(int32_t paramId)
{
    if (mSustainPointParam >= 0 && paramId == IdAt(mSustainPointParam))
        mLoopEnd = GetController(paramId)->GetDiscreteIndex();
    else if (mLoopStartParam >= 0 && paramId == IdAt(mLoopStartParam))
        mLoopStart = GetController(paramId)->GetDiscreteIndex();
    else
        BasicMultiPointEnvelopEditor::UpdateViewFromModel(paramId);
}
}
