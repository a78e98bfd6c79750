/*
 * Builds an output jack with a cable limit read from its attributes and counts the cables plugged
 * into it. Connect and Disconnect move the count, and CanConnect compares it with the limit.
 */
#include "vezivarozedora/src/widgets/StackableCableOutput.h"

#include "basictools/ArithmeticExpression.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

StackableCableOutput::StackableCableOutput(const std::string& name, const std::string& outTarget, juce::Colour cableColour,
                                           int stackMax)
    : CableOutput(name, outTarget, cableColour), mStackMax(stackMax)
{
}

StackableCableOutput::~StackableCableOutput() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> StackableCableOutput::Create(const DeclarativeUI::WidgetRequest& request)
{
    const JackAttributes read = ReadJackAttributes(request);
    // Without the attribute the jack takes one cable.
    int stackMax = 1;
    if (const Utils::Attribute* a = Utils::FindAttribute("stack-max", request.mElement, read.mStyle))
        stackMax = Utils::TruncateToInt(ArithmeticExpression::evaluate(
            std::string_view(a->value(), a->value_size()), request.mContext.mNumericConstants));
    return std::make_unique<StackableCableOutput>(request.mComponentName, read.mTarget, read.mColour, stackMax);
}

void StackableCableOutput::PaintBackground(juce::Graphics& g)
{
    if (!mShown)
        return;
    PaintStackableRing(g, getWidth(), getHeight(), 0.36f, mHighlighted);
}

int StackableCableOutput::Connect()
{
    // Returns the count before this cable, so the first gets 0 and the third gets 2. The limit is
    // not applied here but in CanConnect.
    return static_cast<int>(mConnectionCount++);
}

void StackableCableOutput::Disconnect()
{
    // One disconnect too many must not wrap the count round and lock the jack.
    if (mConnectionCount > 0)
        --mConnectionCount;
}

bool StackableCableOutput::CanConnect()
{
    // Widening to a signed type keeps a negative limit meaningful: 0 < -1 refuses the cable, while
    // an unsigned comparison would turn -1 into a huge limit. With a limit of 2, counts 0 and 1
    // pass and 2 is refused.
    return static_cast<int64_t>(mConnectionCount) < mStackMax;
}

int StackableCableOutput::GetConnectionCount()
{
    return static_cast<int>(mConnectionCount);
}
}
