/*
 * Builds an input jack from its attributes and tracks whether its single place is taken. One flag
 * holds that state: Connect clears it, Disconnect sets it, and both CanConnect and
 * GetConnectionCount are read from it. Painting depends on two other flags and not on the
 * connection.
 */
#include "vezivarozedora/src/widgets/StackableCableInput.h"

#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/WidgetKeywords.h"

#include <algorithm>
#include <climits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

std::unique_ptr<DeclarativeUI::SmartComponent> StackableCableInput::Create(const DeclarativeUI::WidgetRequest& request)
{
    const auto parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const auto number = [&](const std::string& name) {
        return Utils::GetAttribute<int>(name, request.mElement, style, -1, request.mContext.mNumericConstants, INT_MAX);
    };
    // When the attributes give a list of parameters, its first id is used; the single id counts
    // only when the list is empty.
    const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    return std::make_unique<StackableCableInput>(request.mComponentName, id, number(CableInputKeywords::kNoneIndex),
                                                 number(CableInputKeywords::kBypassIndex));
}

void StackableCableInput::PaintBackground(juce::Graphics& g)
{
    if (!mShown)
        return;
    PaintStackableRing(g, getWidth(), getHeight(), 0.0f, mHighlighted);
}

int StackableCableInput::Connect()
{
    // The flag is cleared without a check, so callers ask CanConnect first. The result is 0
    // because no other cable can come before the only one.
    mFree = false;
    return 0;
}

void StackableCableInput::Disconnect()
{
    mFree = true;
}

bool StackableCableInput::CanConnect()
{
    return mFree;
}

int StackableCableInput::GetConnectionCount()
{
    return mFree ? 0 : 1;
}
}
