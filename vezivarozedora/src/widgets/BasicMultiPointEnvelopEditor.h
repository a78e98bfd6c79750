#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The multi-point envelope editor whose model is a set of plug-in parameters: with M the
// maximum count, list positions 2i and 2i + 1 hold point i's X and Y, positions 2M + j the
// curve of segment j (when segments bend), and parameters found by name anywhere in the list
// give the point count ("EnvelopLastActivePointIndex") and whether the last point follows the
// first ("LinkFirstAndLast").
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds);
    ~BasicMultiPointEnvelopEditor() override;

    // Reads "max-points" (required), "min-points", "constrained-last-point", "has-tension" and
    // "grid-size", keeps the names the element gives its parameters and finds the named ones.
    virtual void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                       rapidxml::xml_node<char>* element, XMLReadContext& context);

    int GetNbPoints() override;
    float GetPointXValue(int i) override;
    float GetPointYValue(int i) override;
    float GetSegmentCurveValue(int i) override;
    void WritePointToModel(int i) override;
    void WriteNbPointsToModel() override;
    void WriteCurveToModel(int i) override;

    void UpdateViewFromModel(int32_t paramId) override;

    // The parameter names of the list, by position, as the element gives them.
    std::vector<std::string> mParamNames;

protected:
    // The id at a list position, -1 when there is none.
    int32_t IdAt(int position) const;
    float ValueAt(int position);
    void WriteAt(int position, float value);

    int mLastActivePointParam = -1;
    int mLinkFirstLastParam = -1;
    bool mBendableSegments = true;
};
}
