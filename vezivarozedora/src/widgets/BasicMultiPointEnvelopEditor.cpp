#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <climits>

namespace Velmora::VeziVarozedOra
{
namespace UIB = DeclarativeUI::UIBuilderUtils;

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<int32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor() = default;

void BasicMultiPointEnvelopEditor::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                                         rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    const auto& numbers = context.mNumericConstants;
    const DeclarativeUI::UIBuilderUtils::Node* style = nullptr;
    SetMaxPoints(UIB::GetRequiredAttribute<int>("max-points", element, style, numbers, "", 4096));
    mMinPoints = UIB::GetAttribute<int>("min-points", element, style, 2, numbers, INT_MAX);
    mConstrainedLastPoint = UIB::GetAttribute<bool>("constrained-last-point", element, style, true, numbers, true);
    mBendableSegments = UIB::GetAttribute<bool>("has-tension", element, style, true, numbers, true);
    mGridSizeX = UIB::GetAttribute<int>("grid-size", element, style, -1, numbers, INT_MAX);

    mParamNames = attributes.mNames;
    for (std::size_t i = 0; i < mParamNames.size(); ++i)
    {
        if (mParamNames[i] == "EnvelopLastActivePointIndex")
            mLastActivePointParam = static_cast<int>(i);
        else if (mParamNames[i].find("LinkFirstAndLast") != std::string::npos)
            mLinkFirstLastParam = static_cast<int>(i);
    }
}

int32_t BasicMultiPointEnvelopEditor::IdAt(int position) const
{
    return position >= 0 && static_cast<std::size_t>(position) < GetNbParams()
               ? GetBindings()[static_cast<std::size_t>(position)].mParamId
               : -1;
}

float BasicMultiPointEnvelopEditor::ValueAt(int position)
{
    return GetController(GetParamIdFromIdx(position))->GetNormalizedValue();
}

void BasicMultiPointEnvelopEditor::WriteAt(int position, float value)
{
    if (IdAt(position) != -1)
        SetParamNormalizedValue(IdAt(position), value, true);
}

int BasicMultiPointEnvelopEditor::GetNbPoints()
{
    if (mLastActivePointParam < 0)
        return mMinPoints;
    return GetController(IdAt(mLastActivePointParam))->GetDiscreteIndex() + 1;
}

float BasicMultiPointEnvelopEditor::GetPointXValue(int i)
{
    return ValueAt(2 * i);
}

float BasicMultiPointEnvelopEditor::GetPointYValue(int i)
{
    return ValueAt(2 * i + 1);
}

float BasicMultiPointEnvelopEditor::GetSegmentCurveValue(int i)
{
    return mBendableSegments ? ValueAt(2 * mMaxPoints + i) : 0.5f;
}

void BasicMultiPointEnvelopEditor::WritePointToModel(int i)
{
    WriteAt(2 * i, mXValues[static_cast<std::size_t>(i)]);
    WriteAt(2 * i + 1, mYValues[static_cast<std::size_t>(i)]);
}

void BasicMultiPointEnvelopEditor::WriteNbPointsToModel()
{
    const float value =
        mMaxPoints == 1 ? 0.0f : static_cast<float>(mNbPoints - 1) / static_cast<float>(mMaxPoints - 1);
    WriteAt(mLastActivePointParam, value);
}

void BasicMultiPointEnvelopEditor::WriteCurveToModel(int i)
{
    if (mBendableSegments)
        WriteAt(2 * mMaxPoints + i, mCurveValues[static_cast<std::size_t>(i)]);
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t paramId)
{
    if (mLastActivePointParam >= 0 && paramId == IdAt(mLastActivePointParam))
    {
        // Our own count write comes back here while the points are still being written.
        if (GetNbPoints() != mNbPoints)
            RebuildPoints();
        return;
    }
    if (mLinkFirstLastParam >= 0 && paramId == IdAt(mLinkFirstLastParam))
    {
        mLinkFirstLast = ValueAt(mLinkFirstLastParam) > 0.0f;
        return;
    }
    // A point's X or Y: reread that point.
    for (int i = 0; i < mNbPoints; ++i)
        if (paramId == IdAt(2 * i) || paramId == IdAt(2 * i + 1))
        {
            const auto u = static_cast<std::size_t>(i);
            mXValues[u] = (i == mNbPoints - 1 && mConstrainedLastPoint) ? 1.0f : GetPointXValue(i);
            mYValues[u] = GetPointYValue(i);
            UpdatePointPosition(i);
            UpdateSegmentsFrom(std::max(i - 1, 0));
            return;
        }
}
}
