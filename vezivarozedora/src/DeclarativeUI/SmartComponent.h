#pragma once

#include "vezivarozedora/src/DeclarativeUI/FlexItemRecord.h"
#include "vezivarozedora/src/DeclarativeUI/IRegisterSignalSlotListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/graphics/VDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <climits>
#include <utility>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class GLRenderContext;
class ISmartComponentListener;

// The base of every widget built from the GUI document: a JUCE component that is also its own
// drawable (fill, border, text), an attribute holder, and a registry of named signals and
// slots through which the document wires widgets and actions together by name. It owns its
// smart children and places them again after a resize by their anchor mode, tells its
// listeners about mouse, size, position and visibility changes, and cleans the relation up
// from either side. Message thread only.
class SmartComponent : public juce::Component, public VDrawable, public Slots, public Signals
{
public:
    // How a parent places a child after a resize.
    enum AnchorMode : int
    {
        kAbsolute = 0,
        kRelative = 1,
        kRenderScale = 2,
        kDisplayScale = 3,
    };
    // Debug flag bits.
    static constexpr uint32_t kGuiDebugMode = 1u;
    // Set by the debug tools while Alt- or Shift-clicks select widgets: such a release does
    // not act on buttons.
    static constexpr uint32_t kAltClickSelection = 2u;
    static constexpr uint32_t kShiftClickSelection = 4u;

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;

    // The widget's attributes: the drawable's, then geometry, pictures, colours, mouse and
    // visibility flags, text fitting.
    const AttributeTable& RegisterAttributes() const override;
    // Applies a widget element's attributes: geometry over the layout variables of the read
    // context ("PW", "PH", the previous sibling's "PXB", "PXE", "PXC", "PYB", "PYE", "PYC",
    // and "FILL"), pictures, colours, flags, the drawable's own attributes and the extra
    // drawables of a "graphics" child. The widget is already in its parent's component tree,
    // not yet among its smart children. Errors are CExceptions; what was applied stays.
    static void GetSmartComponentAttribute(const Node* node, SmartComponent& widget, XMLReadContext& context);
    // The flex item part of the reader: every field is written (margins default to 0).
    static void ReadFlexAttributes(SmartComponent& widget, const Node* node, const Node* style, XMLReadContext& context);
    const FlexItemRecord& GetFlexItem() const { return mFlexItem; }
    FlexItemRecord& GetFlexItem() { return mFlexItem; }

    // Pictures per visual state ("bg-image", "bg-image-hover", "image", ...): path as found by
    // the image manager; false when the file is not found (nothing changes).
    bool LoadStateImage(const std::string& state, const std::string& path, bool warn);
    // As LoadStateImage for a numbered picture, its strip record reset when the state exists.
    bool ReloadStateImage(const std::string& state, const std::string& path);
    void SetStateImagePath(const std::string& state, const std::string& path);
    void RemoveStateImage(const std::string& state);
    std::string GetStateImagePath(const std::string& state) const;
    // The state's picture from the image cache (loaded when missing); the null image without
    // the state.
    juce::Image GetStateImage(const std::string& state) const;
    std::string GetDefaultImagePath() const { return GetStateImagePath("bg-image"); }
    // The size of frame index of the state's numbered picture, from its file header.
    bool GetIndexedStateImageSize(const std::string& state, int index, int& width, int& height) const;
    // Takes the missing width or height from the state's picture header; nothing without one.
    virtual void SetSizeFromStateImage(const std::string& state);
    const std::vector<std::pair<std::string, std::string>>& GetStateImages() const { return mStateImages; }

    // The generic signals and slots, created when first asked for; other names go to the
    // provider when there is one.
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    void SetSignalSlotProvider(IRegisterSignalSlotListener* provider) { mProvider = provider; }

    static void AddListener(SmartComponent* widget, ISmartComponentListener* listener);
    // Tells every listener that the widget's state (a button's toggle state) changed.
    void NotifyStateChanged();
    // Calls each attached listener, as the widget's own notifications do.
    void NotifyListeners(const std::function<void(ISmartComponentListener*)>& call);
    static void RemoveListener(SmartComponent* widget, ISmartComponentListener* listener);
    bool HasListener(ISmartComponentListener* listener) const { return mListeners.count(listener) != 0; }

    // Smart children: owned, in insertion order, with their bounds relative to this widget.
    // AddSmartChild does not add the child to the component tree (the builder does).
    virtual void AddSmartChild(SmartComponent* child);
    virtual void RemoveSmartChild(SmartComponent* child);
    virtual void DeleteAllSmartChildren();
    void ForgetChild(SmartComponent* child);
    SmartComponent* DetachChild(const std::string& name);
    SmartComponent* FindChild(const std::string& name, bool recursive, int depth = 0);
    // The root of this widget's document ("View Component"), or the top widget of its chain when
    // it is built without one; never whatever holds the editor, whose children are not the
    // document's.
    SmartComponent& DocumentRoot();
    SmartComponent* GetChild(int index) const;
    int GetNumSmartChildren() const { return static_cast<int>(mChildren.size()); }
    void SetChildRelativeBounds(SmartComponent* child, int x, int y, int w, int h);
    void UpdateRelativeBoundsInParent();
    // The stored geometry of a smart child: fractions of this widget's reference size and
    // pixels at scale 1 (x, y, w, h); false when it is not one of ours.
    bool GetChildGeometry(const SmartComponent* child, std::array<double, 4>& relative,
                          std::array<double, 4>& reference) const;
    // Stores a new height (vertical) or width of a smart child, so this widget's own layout
    // keeps it.
    void SetChildStoredLength(const SmartComponent* child, bool vertical, int length);
    const std::string& GetLastChildName() const { return mLastChildName; }
    void SetAnchorMode(int mode) { mAnchorMode = mode; }
    int GetAnchorMode() const { return mAnchorMode; }

    // Build hooks of the UI builder.
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded() {}
    virtual void InitAsynchronouslyAtTheEnd() {}

    // Layout.
    virtual void ResizeDrawables();
    virtual void LayoutChildren();
    virtual void NotifyChildrenRecursively();
    virtual void SetSize(int w, int h);
    virtual void SetHeight(int h);
    virtual void SetWidth(int w);
    // Height of the display's user area under the widget, less the widget's y; INT_MAX when
    // no display holds it.
    virtual int GetSpaceBelowOnScreen() const;
    // The render context's scales; both 1 without a render context.
    virtual float GetRenderScale() const;
    float GetDisplayScale() const;
    virtual juce::Rectangle<int> GetScaledBounds() const;

    // Skins: the image manager's skin, then the drawables' text colours, down the tree.
    void SetSkin(const std::string& skin) override;
    virtual void ReloadImages();
    virtual void UpdateOnColorChanged() {}

    // Visibility.
    void setVisible(bool visible) override;
    virtual void NotifyVisibilityChanged(bool showing);
    virtual void Open(const std::string& text);
    virtual void Close(const std::string& text);
    virtual void OpenOrClose(int v);
    virtual void CloseOrOpen(int v);
    virtual void SetAlphaRecursive(float alpha, bool recursive);
    bool GetWantedVisibility() const { return mWantedVisibility; }
    void enablementChanged() override;

    // Text, colours, size to text, rotation, shadow.
    void SetText(const std::string& text) override;
    void SetTextColour(juce::Colour colour) override;
    void SetDisabledTextColour(juce::Colour colour);
    juce::Colour GetEnabledTextColour() const { return mEnabledTextColour; }
    juce::Colour GetDisabledTextColour() const { return mDisabledTextColour; }
    void SetFitHeightToText(bool on) { mFitHeightToText = on; }
    void SetFitWidthToText(bool on) { mFitWidthToText = on; }
    void FitHeightToText(const std::string& text, int extra);
    void FitWidthToText();
    void SetRotation(float degrees);
    float GetRotation() const { return mRotation; }
    void SetDropShadow(bool on);
    bool HasDropShadow() const { return mDropShadow != nullptr; }
    std::string DescribeBounds(int x, int y) const;
    virtual juce::Colour& GetHoverColour() { return mHoverColour; }
    juce::Colour GetForegroundColour() const { return mForegroundColour; }
    void SetForegroundColour(juce::Colour colour) { mForegroundColour = colour; }
    virtual bool IsHovered() const;
    void SetForcedHover(bool on) { mForcedHover = on; }

    // Geometry and flags the reader sets.
    const std::array<int, 4>& GetDeclaredBounds() const { return mDeclaredBounds; }
    const std::array<float, 4>& GetExcludedRegion() const { return mExcludedRegion; }
    bool GetCheckBounds() const { return mCheckBounds; }
    virtual bool GetShouldSaveBounds() const { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool on) { mShouldSaveBounds = on; }
    bool IsAlphaHitTestOff() const { return mAlphaHitTestOff; }
    void SetAlphaHitTest(bool on) { mAlphaHitTestOff = !on; }
    float GetAlphaHitTestThreshold() const { return mAlphaHitTestThreshold; }
    bool IsEllipsized() const { return mEllipsize; }
    void SetEllipsize(bool on) { mEllipsize = on; }
    bool HasBackgroundImageCorners() const { return mBackgroundImageCorners; }
    const std::string& GetTooltip() const { return mTooltip; }
    void SetTooltip(const std::string& text) { mTooltip = text; }
    std::array<int, 3> GetTooltipOffsets() const { return {mTooltipOffsetXLeft, mTooltipOffsetX, mTooltipOffsetY}; }
    juce::Point<int> GetPopupPosition() const { return mPopupPosition; }
    juce::Colour GetDisabledOverlayColour() const { return mDisabledOverlayColour; }
    void SetDisabledOverlayColour(juce::Colour colour) { mDisabledOverlayColour = colour; }
    juce::Colour GetDisabledBackgroundColour() const { return mDisabledBackgroundColour; }
    juce::Colour GetOpenGLOverlayColour() const { return mOpenGLOverlayColour; }
    bool HasBackgroundGradient() const { return mBackgroundGradient; }
    bool HasForegroundGradient() const { return mForegroundGradient; }
    bool GetFitHeightToText() const { return mFitHeightToText; }
    bool GetFitWidthToText() const { return mFitWidthToText; }

    // A web page opened on mouse-down (http and https only).
    virtual void SetUrl(const std::string& url);
    const std::string& GetUrl() const { return mUrl; }
    void SetClickOnPress(bool on) { mClickOnPress = on; }
    bool GetClickOnPress() const { return mClickOnPress; }
    // Off: the listeners hear no click, on the press or the release (the other notifications stay).
    void SetClickNotification(bool on) { mClickNotification = on; }
    bool GetClickNotification() const { return mClickNotification; }
    void SetDebugFlags(uint32_t flags) { mDebugFlags = flags; }
    uint32_t GetDebugFlags() const { return mDebugFlags; }

    // Extra drawables of the widget (lines, pictures, faces), painted over its own.
    void AddDrawable(std::unique_ptr<IDrawable> drawable);
    const std::vector<std::unique_ptr<IDrawable>>& GetDrawables() const { return mDrawables; }
    static std::unique_ptr<IDrawable> CopyDrawable(const IDrawable* drawable);
    // Hands the extra drawables over (a view that gives each of its items a copy draws none).
    std::vector<std::unique_ptr<IDrawable>> TakeDrawables() { return std::exchange(mDrawables, {}); }

    // Painting: paint draws the snapshot or the background (override image, fill, state
    // pictures, border, text, extra drawables, foreground); the children follow, then
    // paintOverChildren draws the border part (the debug frames). The excluded region is left
    // out of both.
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    virtual void PaintBackground(juce::Graphics& g);
    virtual void PaintDisabledOverlay(juce::Graphics& g);
    virtual void PaintBorder(juce::Graphics& g);
    virtual void PaintOpenGLOverlay() {}
    // Answered for views that must not be painted in software while OpenGL draws them.
    virtual bool CanPaintWithSoftwareRenderer() { return true; }
    void SetDebugHighlight(bool on) { mDebugHighlight = on; }
    // True while the debug window's listener is attached.
    void SetDebugListened(bool on) { mDebugListened = on; }
    bool IsDebugListened() const { return mDebugListened; }
    void SetDebugOutline(bool on) { mDebugOutline = on; }
    void SetOverrideImage(const juce::Image& image) { mOverrideImage = image; }
    const juce::Image& GetOverrideImage() const { return mOverrideImage; }

    // Snapshots: a buffered widget draws its buffered image instead of painting, and its
    // descendants draw nothing of their own. A requested refresh retakes the image the next
    // time the OpenGL renderer repaints the components.
    void SetBuffered(bool on) { mBuffered = on; }
    bool IsBuffered() const { return mBuffered; }
    void RequestBufferRefresh() { mRefreshRequested = true; }
    bool IsAncestorBuffered() const { return mAncestorBuffered; }
    const juce::Image& GetBufferedImage() const { return mBufferedImage; }
    juce::Image CreateSnapshot();
    void RenderSnapshotRegion(juce::Image& image, juce::Rectangle<int> area);
    virtual void RefreshBufferedImage();
    // The hook for a component tree that may hold smart components below plain ones.
    static void RefreshBufferedImagesOf(juce::Component& component);

    // OpenGL: the root view's render context, shared down the tree, and the pass through which
    // the root view draws the widgets' OpenGL overlays. RenderOpenGL runs on the OpenGL thread.
    virtual void RenderOpenGL(juce::Point<int> origin);
    virtual void OpenGLContextCreated();
    virtual void OpenGLContextClosing();
    virtual bool WantsOpenGLOverlay() const { return mWantsOpenGLOverlay; }
    void SetWantsOpenGLOverlay(bool on) { mWantsOpenGLOverlay = on; }
    virtual bool NeedsOpenGLOverlay() const;
    // Whether the overlay may change between repaints (a stream it reads every frame): the root
    // view then asks for frames at its frame rate while the widget shows. An overlay that
    // repaints whenever its drawing changes answers false and costs nothing while idle.
    virtual bool DrawsBetweenRepaints() const { return WantsOpenGLOverlay(); }
    virtual void InheritOpenGLRenderer();
    virtual void RegisterOpenGLOverlay();
    GLRenderContext* GetRenderContext() const { return mRenderContext; }
    void SetRenderContext(GLRenderContext* context) { mRenderContext = context; }
    void RenderOpenGLIntoSnapshot(juce::Graphics& g, juce::Rectangle<int> area);
    // JUCE lays the widgets' image over each OpenGL frame. A widget that draws in OpenGL
    // therefore clears its area of that image, and the OpenGL pass first fills the area with the
    // colour the widgets behind it paint there (their flat fills laid over each other).
    bool PaintsIntoOpenGLImage(juce::Graphics& g) const;
    void ClearOpenGLImageArea(juce::Graphics& g) const;
    juce::Colour GetOpenGLBackdropColour() const;

    // JUCE.
    void resized() override;
    void moved() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // The "gui_event" line of a mouse event, built only when the channel is on.
    void LogGuiEvent(const char* text, const juce::MouseEvent& e) const;

    // The generic signals, in the order they are destroyed backwards.
    enum GenericSignal : int
    {
        kComponentChanged,
        kMouseDown,
        kMouseDownVoid,
        kMouseUpVoid,
        kMouseDoubleClickVoid,
        kMouseHover,
        kIsVisible,
        kIsNotVisible,
        kVisibilityChanged,
        kSwitchToVisible,
        kSwitchToNotVisible,
        kHeightChanged,
        kWidthChanged,
        kComponentDraggedY,
        kTextChanged,
        kTextChangedVoid,
        kNewTooltipMessage,
        kGenericSignalCount,
    };

protected:
    // A signal the widget owns, made and registered on the first request for its name only: a
    // second request keeps that object, which the registry and its connections point at.
    template <typename Signal>
    void ProvideSignal(const std::string& name, std::unique_ptr<Signal>& signal)
    {
        if (signal)
            return;
        signal = std::make_unique<Signal>();
        RegisterSignal(name, signal.get());
    }
    void EmitVoid(GenericSignal signal);
    void EmitInt(GenericSignal signal, int value);
    void EmitString(GenericSignal signal, const std::string& value);
    // Calls each listener still attached, in the set's order; a listener may detach itself or
    // others from inside its call.
    template <typename Call>
    void ForEachListener(Call&& call);
    SmartComponent* FindSmartParent() const;
    bool HasExcludedRegion() const { return mExcludedRegion[2] > 0.0f && mExcludedRegion[3] > 0.0f; }
    void ExcludeRegion(juce::Graphics& g) const;
    void UpdateAncestorBuffered();

private:
    struct SmartChildEntry
    {
        std::string name;
        std::unique_ptr<SmartComponent> component;
        std::array<double, 4> relative{};
        std::array<double, 4> reference{};
    };

    void RegisterGenericSlots(const std::string& name, bool& found);

    bool mDebugHighlight = false;
    bool mDebugOutline = false;
    bool mDebugListened = false;
    FlexItemRecord mFlexItem;
    std::array<float, 4> mExcludedRegion{};
    std::array<int, 4> mDeclaredBounds{};
    bool mBuffered = false;
    bool mRefreshRequested = false;
    bool mAncestorBuffered = false;
    // Set while paint leaves the fill to the OpenGL backdrop.
    bool mFillInOpenGL = false;
    juce::Image mBufferedImage;
    juce::Image mOverrideImage;
    juce::Colour mDisabledOverlayColour{0xD4555555u};
    juce::Colour mDisabledBackgroundColour{kNoColour};
    juce::Colour mOpenGLOverlayColour{kNoColour};
    bool mBackgroundGradient = false;
    bool mForegroundGradient = false;
    bool mCheckBounds = true;
    bool mShouldSaveBounds = true;
    bool mWantsOpenGLOverlay = false;
    bool mAlphaHitTestOff = false;
    float mAlphaHitTestThreshold = 0.2509804f;
    bool mEllipsize = false;
    bool mBackgroundImageCorners = false;
    juce::Point<int> mPopupPosition{INT_MAX, INT_MAX};
    int mTooltipOffsetXLeft = 0;
    int mTooltipOffsetX = 0;
    int mTooltipOffsetY = 0;
    std::string mTooltip;
    // A separator the shown text never starts or ends with ("trim-text"): a joined text with an
    // empty part shows the other part alone.
    std::string mTrimText;
    std::vector<std::pair<std::string, std::string>> mStateImages;
    juce::Colour mForegroundColour{kNoColour};
    juce::Colour mHoverColour;
    juce::Colour mDisabledTextColour{kNoColour};
    juce::Colour mEnabledTextColour{kNoColour};
    std::string mUrl;
    float mRotation = 0.0f;
    bool mForcedHover = false;
    bool mWantedVisibility = true;
    std::unique_ptr<juce::DropShadowEffect> mDropShadow;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    std::vector<std::unique_ptr<IDrawable>> mDrawables;
    bool mClickOnPress = false;
    bool mClickNotification = true;
    std::set<ISmartComponentListener*> mListeners;
    IRegisterSignalSlotListener* mProvider = nullptr;
    std::vector<SmartChildEntry> mChildren;
    GLRenderContext* mRenderContext = nullptr;
    int mAnchorMode = kRelative;
    std::string mLastChildName;
    std::array<std::unique_ptr<SignalOf<e_void_void>>, kGenericSignalCount> mVoidSignals;
    std::array<std::unique_ptr<SignalOf<e_void_int>>, kGenericSignalCount> mIntSignals;
    std::array<std::unique_ptr<SignalOf<e_void_string>>, kGenericSignalCount> mStringSignals;
    uint32_t mDebugFlags = 0;
};
}
