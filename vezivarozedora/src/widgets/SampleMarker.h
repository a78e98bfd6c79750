/*
 * Declares the marker overlay as a component that is also a view on a list of parameters. Create
 * parses the XML into Options and builds the widget; slots, the mouse and parameter changes then
 * alter the positions or the zoom, from which the private methods derive triangles and drawing.
 * Subclasses can replace the margin, the clamping and the shape building, or draw before and after
 * the markers through the protected hooks.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/SampleWidgetMath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The sample and loop markers laid over a waveform ("samplemarker"): four draggable markers
// bound to normalized parameters by the names "Sample Start", "Sample End", "Loop Start" and
// "Loop End", kept in order with a minimum loop width, plus the read-only "Tune Position" and
// "Feedback" lines and the "Loop Active" switch. Follows the viewer's zoom and length signals;
// drawn in the OpenGL overlay. Message thread only.
class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // The first four roles double as marker numbers: they index mPositions, mColours and mShapes
    // and are passed to RoleId, so their order has to match the markers of SampleWidgetMath.
    enum Role : int
    {
        kRoleSampleStart = 0,
        kRoleSampleEnd,
        kRoleLoopStart,
        kRoleLoopEnd,
        kRoleLoopActive,
        kRoleTunePosition,
        kRoleFeedback,
        kRoleCount,
    };
    // Indexed by Role. A role added without a name would leave a null entry, which the constructor
    // compares with a std::string.
    static constexpr std::array<const char*, kRoleCount> kRoleNames = {
        "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};

    struct Options
    {
        int mMinLoopSamples = 0;
        float mMinLoopMs = 1.0f;
        float mMarkerHeightRatio = 0.15f;
        juce::Colour mSampleMarkerColour{0xFFFFFFFFu};
        juce::Colour mLoopMarkerColour{0xFFFFFFFFu};
        bool mFillOutsideMarkers = true;
        bool mHideLoopWhenInactive = false;
        // Transparent white means unset; the hovered marker is then drawn halfway between its own
        // colour and white.
        juce::Colour mHoverColour{0x00FFFFFFu};
        bool mPreserveLoopSize = false;
        bool mBottomLine = false;
        juce::Colour mLoopFillColour{0x00FFFFFFu};
        bool mFullLoopShape = false;
    };

    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, const std::vector<std::string>& names, const Options& options);
    ~SampleMarker() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    using DeclarativeUI::IViewControlled::RegisterSignals;
    using DeclarativeUI::IViewControlled::RegisterSlots;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintOpenGLOverlay() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    virtual void GetHorizontalMargin(float width, float height, float& margin) const;
    virtual float ClampPosition(float value) const;
    virtual void RebuildAllShapes();

    // The slots.
    void NewZoom(double width, double start);
    void MarkerChanged(int paramId, float value);
    void SetHovered(int marker);
    void SampleLength(int count);
    void SampleLengthAndSR(double count, double rate);
    void SendOptimalZoom();

    // A drag of the hovered marker to the pixel x.
    void DragTo(float px);
    int HitTest(float px, float py) const;
    void ApplyConstraints(int32_t paramId, float value, bool forced);

    float PixelOf(float position) const;
    float PositionOf(float px) const;
    const SampleWidgetMath::MarkerPositions& GetPositions() const { return mPositions; }
    int GetHovered() const { return mHovered; }
    float GetMinLoopWidth() const { return mMinLoopWidth; }
    int32_t RoleId(int role) const;
    // False only when hiding is on and the loop is off; DrawMarkers then leaves out the loop's
    // fill, lines and triangles.
    bool IsLoopShown() const { return !(mOptions.mHideLoopWhenInactive && !mLoopActive); }

protected:
    virtual void ZoomChangedHook() {}
    virtual void BeforeMarkersDrawn() {}
    virtual void AfterMarkersDrawn() {}

private:
    void RebuildMarkerShape(int marker);
    void WriteMarker(int marker);
    void ReadMarkers();
    void DrawMarkers();

    Options mOptions;
    // Normalized over the whole sample, not over the zoomed part. Until parameters are read, the
    // sample and the loop both span everything.
    SampleWidgetMath::MarkerPositions mPositions{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<juce::Colour, 4> mColours;
    std::array<SampleWidgetMath::Triangle, 4> mShapes{};
    int mHovered = SampleWidgetMath::kNoMarker;
    float mTunePosition = 0.5f;
    float mFeedbackPosition = 0.0f;
    float mZoomStart = 0.0f;
    float mZoomWidth = 1.0f;
    float mDrawingWidth = 0.0f;
    float mMinLoopWidth = 0.0f;
    // Place of each role in the parameter list, -1 when unbound. A new role needs its own -1 here,
    // because a left-out initialiser gives 0, which is the first parameter.
    std::array<int, kRoleCount> mRoles{-1, -1, -1, -1, -1, -1, -1};
    bool mLoopActive = false;
    // Set by the LockUpdate slot, and by UpdateViewFromModel around its own correction.
    bool mUpdateLock = false;
    bool mLoopMovedWhileInactive = false;
    bool mConstraintsOff = false;
    // Loop width last taken from the parameters, at least mMinLoopWidth at that time; DragTo hands
    // it to DragMarker together with mPreserveLoopSize.
    float mLoopWidth = 0.0f;

    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mOptimalZoom;
};
}
