#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Tick marks with value labels along one side of a slider or meter ("graduation"), placed by
// a value mapping (a parameter's, or one declared on the element) so the ticks sit where the
// control shows those values. Passive: no parameter binding, no mouse, no signals.
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Style : int
    {
        kBottomToTop = 0,
        kTopToBottom = 1,
        kLeftToRight = 2,
        kRightToLeft = 3,
    };
    // (position along the axis in pixels, value times the factor)
    using Tick = std::pair<float, float>;

    struct Settings
    {
        int mPadding = 0;
        MappingTools::MappingDescriptor mMapping;
        float mStep = 0.1f;
        int mStyle = kBottomToTop;
        float mFactor = 1.0f;
        int mMinDistance = 15;
        bool mDrawText = true;
        float mLineWidth = 8.0f;
    };

    GraduationComponent(const std::string& name, Settings settings);
    ~GraduationComponent() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void ComputeTicks();
    const std::vector<Tick>& GetTicks() const { return mTicks; }

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    bool IsVertical() const { return mSettings.mStyle == kBottomToTop || mSettings.mStyle == kTopToBottom; }
    bool IsAscending() const { return mSettings.mStyle == kTopToBottom || mSettings.mStyle == kLeftToRight; }
    std::string LabelOf(float value) const;

    Settings mSettings;
    int mReferenceHeight = 0;
    int mReferenceWidth = 0;
    std::vector<Tick> mTicks;
};
}
