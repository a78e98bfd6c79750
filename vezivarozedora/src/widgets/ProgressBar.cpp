/*
 * Builds the status bar from its XML element and paints it in layers: fill, filled span, then
 * text. PaintBackground asks GetFilledSpan afresh on each paint, so no sweep position is stored.
 * The segment for an unknown value comes straight from the clock and moves only as repaints
 * arrive.
 */
#include "vezivarozedora/src/widgets/ProgressBar.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/StatusBarCreation.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

std::unique_ptr<SmartComponent> ProgressBar::Create(const WidgetRequest& request)
{
    std::unique_ptr<SmartComponent> widget = CreateStatusBarWidget<ProgressBar>(request);
    auto* bar = dynamic_cast<ProgressBar*>(widget.get());
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const auto& numbers = request.mContext.mNumericConstants;
    bar->SetFullHide(Utils::GetAttribute<bool>("full-hide", request.mElement, style, false, numbers, true));
    bar->SetConcatenate(
        Utils::GetAttribute<bool>("concatenate-percent-and-status", request.mElement, style, false, numbers, true));
    return widget;
}

juce::Range<float> ProgressBar::GetFilledSpan() const
{
    if (mWatched == nullptr || !mShown)
        return {};
    const auto w = static_cast<float>(getWidth());
    const double v = *mWatched;
    // A known value fills from the left edge: 0.25 on a 200 pixel bar gives 0 to 50, and a value
    // above 1 stops at the full width.
    if (IsValid(v))
        return {0.0f, std::min(w * static_cast<float>(v), w)};
    // The segment is 0.4 widths long and its head runs to just under 1.4 widths, so the tail
    // crosses the whole bar before the restart. At t = 1000 on 200 pixels, a is 0.7 and the span
    // is 60 to 140.
    const uint32_t t = Now() % 2000u;
    const float a = static_cast<float>(t) * 0.0007f;
    return {std::max((a - 0.4f) * w, 0.0f), std::min(w * a, w)};
}

void ProgressBar::PaintBackground(juce::Graphics& g)
{
    if (mFullHide && !mShown)
        return;
    DrawFill(g, false, false, juce::Colour(kNoColour), false);
    const juce::Range<float> span = GetFilledSpan();
    if (!span.isEmpty())
    {
        // The saved state drops the rounded clip again before the text is drawn.
        juce::Graphics::ScopedSaveState state(g);
        const float corner = GetCornerSizePixels();
        if (GetCornerFlags() != 0 && corner > 0.0f)
        {
            juce::Path clip;
            // A corner is rounded when the flags share a side with it, as the drawable's fill.
            const int flags = GetCornerFlags();
            // The path covers the whole widget, not the span, so a partly filled bar keeps a
            // straight moving edge.
            clip.addRoundedRectangle(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                                     corner, corner, (flags & (kTop | kLeft)) != 0, (flags & (kTop | kRight)) != 0,
                                     (flags & (kBottom | kLeft)) != 0, (flags & (kBottom | kRight)) != 0);
            g.reduceClipRegion(clip);
        }
        g.setColour(GetForegroundColour());
        g.fillRect(span.getStart(), 0.0f, span.getLength(), static_cast<float>(getHeight()));
    }
    DrawTextContent(g, false);
}
}
