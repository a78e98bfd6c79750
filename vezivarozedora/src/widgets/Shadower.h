#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "shadower": a wrapper of exactly one widget that casts a drop shadow of the child's
// rectangle in its own background, optionally only while a child button is off (toggle mode
// 1) or on (any mode but 0 and 1). Offsets and radius are kept as fractions of the wrapper's
// height once its children are loaded, so the shadow follows the editor's size. Message
// thread only.
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    Shadower(const std::string& name, float offsetX, float offsetY, float radius, float alpha, bool clipShadow);
    ~Shadower() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* child) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* child) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* child) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent*, bool) override { return true; }
    void onSmartComponentVisibilityChanged(DeclarativeUI::SmartComponent* child, bool showing) override;

    void SetToggleMode(int mode) { mToggleMode = mode; }
    int GetToggleMode() const { return mToggleMode; }
    bool IsShadowShown() const { return mShadowShown; }
    // Fractions of the height after loading, pixels before.
    float GetRadius() const { return mRadius; }
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    float GetAlpha() const { return mAlpha; }
    bool GetClipShadow() const { return mClipShadow; }
    bool IsNormalised() const { return mNormalised; }

    // What a drawing at height h uses: the blur radius (at least 1) and the offset, in pixels.
    int RadiusAt(int height) const;
    juce::Point<int> OffsetAt(int height) const;
    // The shadow colour: black with the alpha rounded half to even and clamped to 0 .. 255.
    juce::Colour ShadowColour() const;

private:
    // Sizes given in pixels become fractions of the height once it is above 0: a wrapper still
    // 0 high at loading converts at its first paint with a height.
    void Normalise();
    void UpdateShadowShown();

    bool mShadowShown = true;
    float mOffsetX;
    float mOffsetY;
    float mRadius;
    float mAlpha;
    bool mClipShadow;
    int mToggleMode = 1;
    bool mLoaded = false;
    bool mNormalised = false;
};
}
