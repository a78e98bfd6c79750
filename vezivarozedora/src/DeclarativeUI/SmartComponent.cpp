/*
 * Implements the widget that a declarative UI document is built from: a JUCE component that is
 * also a drawable face, offers named signals and slots, and owns its child widgets.
 * GetSmartComponentAttribute reads a document node into a widget; later, resized lays the children
 * out again from the geometry stored for each. JUCE's mouse and size callbacks become signal
 * emissions and listener calls. Painting runs through paint and PaintBackground, OpenGL drawing
 * through RenderOpenGL, and both rely on the buffered flags and the shared render context.
 */
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"
#include "vezivarozedora/src/DeclarativeUI/FlexKeywords.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
constexpr const char* kChannel = "gui";
constexpr const char* kEventChannel = "gui_event";

// A built-in signal's public name and its call signature; the kind decides which of the three
// signal arrays holds the signal.
struct GenericSignalName
{
    const char* name;
    SignalType kind;
};

// Indexed by SmartComponent::GenericSignal.
constexpr GenericSignalName kGenericSignals[] = {
    {"ComponentChanged", e_void_string},   {"MouseDown", e_void_string},
    {"MouseDownVoid", e_void_void},        {"MouseUpVoid", e_void_void},
    {"MouseDoubleClickVoid", e_void_void}, {"MouseHover", e_void_int},
    {"IsVisible", e_void_void},            {"IsNotVisible", e_void_void},
    {"VisibilityChanged", e_void_int},     {"SwitchToVisible", e_void_void},
    {"SwitchToNotVisible", e_void_void},   {"HeightChanged", e_void_int},
    {"WidthChanged", e_void_int},          {"ComponentDraggedY", e_void_int},
    {"TextChanged", e_void_string},        {"TextChangedVoid", e_void_void},
    {"NewTooltipMessage", e_void_string},
};
// Stops the build when an enumerator is added without a row here, or a row without an enumerator.
// The order of the rows is not checked, so it has to be kept by hand.
static_assert(std::size(kGenericSignals) == SmartComponent::kGenericSignalCount);

int Truncate(double value)
{
    return UIBuilderUtils::TruncateToCoordinate(value);
}

std::string Upper(std::string text)
{
    // Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined
    // for negative values, which the bytes of non-ASCII UTF-8 text are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(Utf8ToJuce(name)), VDrawable(name),
      mHoverColour(VColour::GetInstance()->GetColour("sc-hover"))
{
    // Stays off until the hover-color attribute gives a colour that is not fully transparent;
    // otherwise each mouse enter, exit or press would repaint the widget.
    setRepaintsOnMouseActivity(false);
}

// Takes the widget apart in a fixed order: listeners are told while its signals and children still
// exist, then the signals go, then the shadow effect, and the children last.
SmartComponent::~SmartComponent()
{
    // The loop walks a copy, so a listener that calls RemoveListener from its callback does not
    // invalidate the iteration.
    const std::vector<ISmartComponentListener*> listeners(mListeners.begin(), mListeners.end());
    for (ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentDeleted(this);
        listener->ForgetSmartComponent(this);
    }
    mListeners.clear();
    // Each index has at most one of the three pointers filled, since RegisterSignals picks the
    // array by kind, and resetting an empty one does nothing. Destroying a boost signal also
    // disconnects the slots connected to it.
    for (int i = kGenericSignalCount - 1; i >= 0; --i)
    {
        mVoidSignals[static_cast<size_t>(i)].reset();
        mIntSignals[static_cast<size_t>(i)].reset();
        mStringSignals[static_cast<size_t>(i)].reset();
    }
    // JUCE keeps a bare pointer to the effect, so it is cleared before mDropShadow deletes the
    // object it points to.
    if (getComponentEffect() == mDropShadow.get())
        setComponentEffect(nullptr);
    // Children go before this component: each leaves the tree as it is deleted.
    mChildren.clear();
}

// ---------------------------------------------------------------------------------------------
// Signals and slots

bool SmartComponent::RegisterSignals(const std::string& name)
{
    // Finds the name in the table and provides the signal from the array that matches its kind.
    // "MouseHover", for example, is entry 5 with kind e_void_int, so mIntSignals[5] is used. A
    // name outside the table goes to mProvider; without a provider the answer is false, and the
    // lookup that asked counts as a miss.
    for (int i = 0; i < kGenericSignalCount; ++i)
    {
        if (name != kGenericSignals[i].name)
            continue;
        const auto index = static_cast<size_t>(i);
        switch (kGenericSignals[i].kind)
        {
        case e_void_void:
            ProvideSignal(name, mVoidSignals[index]);
            break;
        case e_void_int:
            ProvideSignal(name, mIntSignals[index]);
            break;
        // Stands for e_void_string, the one other kind in the table. A row of a further kind would
        // need an array and a case of its own.
        default:
            ProvideSignal(name, mStringSignals[index]);
            break;
        }
        return true;
    }
    return mProvider != nullptr && mProvider->RegisterSignals(this, name);
}

// The pointer stays empty until RegisterSignals provides the signal for a lookup by name, so an
// emission that nobody has asked for costs a single test. EmitInt and EmitString work the same way
// on their own arrays.
void SmartComponent::EmitVoid(GenericSignal signal)
{
    if (const auto& s = mVoidSignals[static_cast<size_t>(signal)])
        (*s)();
}

// The enumerator must belong to a signal that takes an int. With one of another kind, such as
// kMouseDown, the entry in this array stays empty and the call does nothing.
void SmartComponent::EmitInt(GenericSignal signal, int value)
{
    if (const auto& s = mIntSignals[static_cast<size_t>(signal)])
        (*s)(value);
}

void SmartComponent::EmitString(GenericSignal signal, const std::string& value)
{
    if (const auto& s = mStringSignals[static_cast<size_t>(signal)])
        (*s)(value);
}

// Generic names win over the provider's: the provider is asked only for a name that
// RegisterGenericSlots does not know.
bool SmartComponent::RegisterSlots(const std::string& name)
{
    bool found = true;
    RegisterGenericSlots(name, found);
    if (found)
        return true;
    return mProvider != nullptr && mProvider->RegisterSlots(this, name);
}

// Registers just the one slot that was asked for. The caller passes found as true, and the final
// else clears it for an unknown name. The callables hold a bare pointer to this widget, so a copy
// taken from the registry must not be called once the widget is gone.
void SmartComponent::RegisterGenericSlots(const std::string& name, bool& found)
{
    // The slots below capture this helper by value, because they run long after this function's
    // locals are gone.
    const auto colour = [](const std::string& text) { return VColour::ParseColourValue(text); };
    if (name == "SetSkin")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetSkin(s); });
    else if (name == "SetImage")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { ReloadStateImage("image", s); });
    else if (name == "SetBackgroundImage")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) {
            // An empty path takes the picture away. LoadStateImage ignores an empty path and would
            // leave the old picture in place.
            if (s.empty())
                RemoveStateImage("bg-image");
            else
                LoadStateImage("bg-image", s, true);
            repaint();
        });
    else if (name == "UpdateOnColorChanged")
        RegisterSlot<e_void_void>(name, [this] { UpdateOnColorChanged(); });
    else if (name == "SetText")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetText(s); repaint(); });
    else if (name == "SetTextUpperCase")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetText(Upper(s)); repaint(); });
    else if (name == "SetTextColor")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetTextColour(colour(s)); repaint(); });
    else if (name == "SetTextDisableColor")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetDisabledTextColour(colour(s)); });
    else if (name == "SetBackgroundColor")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetBackgroundColour(colour(s)); repaint(); });
    else if (name == "SetBorderColor")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { mBorderColour = colour(s); repaint(); });
    else if (name == "DisplayBorder")
        RegisterSlot<e_void_int>(name, [this](int v) { mBorder = v > 0; repaint(); });
    else if (name == "SetForegroundColor")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { mForegroundColour = colour(s); repaint(); });
    else if (name == "OpenComponent")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { Open(s); });
    else if (name == "CloseComponent")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { Close(s); });
    else if (name == "OpenComponentVoid")
        RegisterSlot<e_void_void>(name, [this] { Open(""); });
    else if (name == "CloseComponentVoid")
        RegisterSlot<e_void_void>(name, [this] { Close(""); });
    else if (name == "OpenOrCloseVoid")
        RegisterSlot<e_void_void>(name, [this] { CloseOrOpen(isVisible() ? 1 : 0); });
    else if (name == "OpenOrClose")
        RegisterSlot<e_void_int>(name, [this](int v) { OpenOrClose(v); });
    else if (name == "CloseOrOpen")
        RegisterSlot<e_void_int>(name, [this](int v) { CloseOrOpen(v); });
    else if (name == "SetHeight")
        RegisterSlot<e_void_int>(name, [this](int v) { SetHeight(v); });
    else if (name == "SetWidth")
        RegisterSlot<e_void_int>(name, [this](int v) { SetWidth(v); });
    else if (name == "SimulateMouseDown")
        RegisterSlot<e_void_void>(name, [this] {
            // Builds a single click at the widget's origin, with no modifier keys, and hands it
            // straight to mouseDown. Signals, the url and the listeners then behave as for a real
            // press, and a disabled widget still stops after its signals. No mouseUp follows, so a
            // widget that reports clicks on release sends no click notification for it.
            juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
            const juce::Point<float> origin;
            const juce::Time now;
            mouseDown(juce::MouseEvent(source, origin, {}, juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation,
                                       juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                       juce::MouseInputSource::defaultTiltY, this, this, now, origin, now, 1, false));
        });
    else if (name == "SetEnabled")
        RegisterSlot<e_void_int>(name, [this](int v) { setEnabled(v > 0); });
    else if (name == "SetDisabled")
        RegisterSlot<e_void_int>(name, [this](int v) { setEnabled(v <= 0); });
    else if (name == "SetEnabledVoid")
        RegisterSlot<e_void_void>(name, [this] { setEnabled(true); });
    else if (name == "SetDisabledVoid")
        RegisterSlot<e_void_void>(name, [this] { setEnabled(false); });
    else if (name == "SetInterceptMouseClick")
        RegisterSlot<e_void_int>(name, [this](int v) { setInterceptsMouseClicks(v > 0, v > 0); });
    else if (name == "SetInterceptMouseClickAllowClickOnChildren")
        RegisterSlot<e_void_int>(name, [this](int v) { setInterceptsMouseClicks(v > 0, true); });
    else if (name == "SetNotInterceptMouseClickAllowClickOnChildren")
        RegisterSlot<e_void_int>(name, [this](int v) { setInterceptsMouseClicks(v == 0, true); });
    else if (name == "SetUnderlined")
        RegisterSlot<e_void_int>(name, [this](int v) {
            // This is a local copy of the font, so the underline takes effect only once the copy
            // is handed back through SetFont.
            juce::Font font = GetCurrentFont();
            font.setUnderline(v > 0);
            SetFont(font);
            repaint();
        });
    else
        found = false;
}

// ---------------------------------------------------------------------------------------------
// Listeners

void SmartComponent::AddListener(SmartComponent* widget, ISmartComponentListener* listener)
{
    // A null on either side is ignored, which also means that mListeners cannot hold a null
    // pointer through this method.
    if (widget == nullptr || listener == nullptr)
        return;
    CLog::GetInstance()->Log(kChannel, CLog::kDebug, "Add Listeners for widget ", widget->GetName(), " : ",
                             listener->GetName());
    // The link is recorded on both sides: the widget needs it to notify, and the listener needs it
    // to know what it watches. Change one side and the other must follow, or a pointer outlives
    // its object.
    widget->mListeners.insert(listener);
    listener->mWatched.insert(widget);
}

void SmartComponent::RemoveListener(SmartComponent* widget, ISmartComponentListener* listener)
{
    // Only a registered listener gets past this test, and AddListener refuses null, so calling
    // GetName on it in the log line is covered.
    if (widget != nullptr && widget->mListeners.count(listener) != 0)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kDebug, "Remove Listeners for widget ", widget->GetName(), " : ",
                                 listener->GetName());
        widget->mListeners.erase(listener);
    }
    // The listener is told even when the widget did not know it or is null, so that both sides end
    // up without the link.
    if (listener != nullptr)
        listener->ForgetSmartComponent(widget);
}

template <typename Call>
void SmartComponent::ForEachListener(Call&& call)
{
    // Walks a copy, so a callback may add or remove listeners. The membership test before each
    // call skips one that an earlier callback removed: with A, B and C in that order, if A removes
    // B, C is called next. A listener added during the walk first hears of the next event. The
    // widget itself must outlive the walk, because mListeners is read again between the calls.
    const std::vector<ISmartComponentListener*> listeners(mListeners.begin(), mListeners.end());
    for (ISmartComponentListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            call(listener);
}

void SmartComponent::NotifyStateChanged()
{
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentStateChanged(this); });
}

void SmartComponent::NotifyListeners(const std::function<void(ISmartComponentListener*)>& call)
{
    // Lets the caller choose the notification while keeping the same protection against listeners
    // that leave during the walk.
    ForEachListener(call);
}

// ---------------------------------------------------------------------------------------------
// Children

void SmartComponent::AddSmartChild(SmartComponent* child)
{
    // Takes ownership of the child and stores its geometry in two forms: as fractions of this
    // widget's size, for the relative mode, and as plain numbers, for the two scale modes. The
    // child needs its final bounds before the call. In a widget of 400 by 200, a child at 100, 50
    // sized 200 by 100 gets the fractions 0.25, 0.25, 0.5 and 0.5. Linking the two as JUCE parent
    // and child is not done here.
    if (child == nullptr)
        return;
    const double w = getWidth();
    const double h = getHeight();
    // A parent that has no size yet gives 0 instead of a division by zero. The quotient is rounded
    // to float precision before it is stored.
    const auto ratio = [](double a, double b) { return b != 0.0 ? static_cast<double>(static_cast<float>(a / b)) : 0.0; };
    SmartChildEntry entry;
    // Lookups by name compare with this copy, so renaming the child later does not change the name
    // it is found under.
    entry.name = child->getName().toStdString();
    entry.relative = {ratio(child->getX(), w), ratio(child->getY(), h), ratio(child->getWidth(), w),
                      ratio(child->getHeight(), h)};
    entry.reference = {static_cast<double>(child->getX()), static_cast<double>(child->getY()),
                       static_cast<double>(child->getWidth()), static_cast<double>(child->getHeight())};
    entry.component.reset(child);
    mLastChildName = entry.name;
    mChildren.push_back(std::move(entry));
}

// The entry owns the child, so erasing it deletes the child too; DetachChild is the way to keep it
// alive. A pointer that is not among the children is ignored.
void SmartComponent::RemoveSmartChild(SmartComponent* child)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const SmartChildEntry& e) { return e.component.get() == child; });
    if (found != mChildren.end())
        mChildren.erase(found);
}

void SmartComponent::DeleteAllSmartChildren()
{
    mChildren.clear();
}

// Drops the entry without deleting the child, which suits a child that is already being destroyed
// elsewhere. The pointer is released before the entry is erased; in the other order the entry
// would delete the child a second time.
void SmartComponent::ForgetChild(SmartComponent* child)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const SmartChildEntry& e) { return e.component.get() == child; });
    if (found == mChildren.end())
        return;
    (void)found->component.release();
    mChildren.erase(found);
}

// Takes the first child of that name out of the list and passes its ownership to the caller, who
// has to delete it. The result is null when no child has the name.
SmartComponent* SmartComponent::DetachChild(const std::string& name)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [&name](const SmartChildEntry& e) { return e.name == name; });
    if (found == mChildren.end())
        return nullptr;
    SmartComponent* child = found->component.release();
    mChildren.erase(found);
    return child;
}

SmartComponent* SmartComponent::FindChild(const std::string& name, bool recursive, int depth)
{
    // Direct children are compared before the search goes deeper, so a child called "ok" wins over
    // a grandchild "ok" in an earlier branch. Below that level the branches are searched one after
    // another, each to its end.
    for (const SmartChildEntry& entry : mChildren)
        if (entry.name == name)
            return entry.component.get();
    if (recursive)
        for (const SmartChildEntry& entry : mChildren)
            if (entry.component != nullptr)
                if (SmartComponent* found = entry.component->FindChild(name, true, depth + 1))
                    return found;
    // Only the outermost call reports a miss. Without the depth test, each branch that lacks the
    // name would write its own line, even when a later branch has it.
    if (depth == 0)
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Child ", name, " not found for component ", GetName(),
                                 " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

SmartComponent& SmartComponent::DocumentRoot()
{
    SmartComponent* root = this;
    // Climbs through direct parents until the root's name is met. It also stops at a widget whose
    // direct parent is not a SmartComponent, so the result may be a widget with another name, but
    // it always refers to a real widget.
    while (root->getName() != UIBuilder::kRootComponentName)
    {
        auto* parent = dynamic_cast<SmartComponent*>(root->getParentComponent());
        if (parent == nullptr)
            break;
        root = parent;
    }
    return *root;
}

SmartComponent* SmartComponent::GetChild(int index) const
{
    // Going through unsigned lets one comparison cover both ends: an index of -1 turns into
    // 4294967295 and is refused like any other index past the last child.
    if (static_cast<size_t>(static_cast<unsigned>(index)) >= mChildren.size())
        return nullptr;
    return mChildren[static_cast<size_t>(index)].component.get();
}

// Changes the stored geometry without moving the child, so the new values show up in the next
// layout. The reference values are divided by the render scale because LayoutChildren multiplies
// by it: a width of 150 at scale 1.5 is stored as 100 and laid out as 150 again.
void SmartComponent::SetChildRelativeBounds(SmartComponent* child, int x, int y, int w, int h)
{
    const double pw = mParentBounds.getWidth();
    const double ph = mParentBounds.getHeight();
    const double s = GetRenderScale();
    const auto ratio = [](double a, double b) { return b != 0.0 ? static_cast<double>(static_cast<float>(a / b)) : 0.0; };
    for (SmartChildEntry& entry : mChildren)
    {
        if (entry.component.get() != child)
            continue;
        entry.relative = {ratio(x, pw), ratio(y, ph), ratio(w, pw), ratio(h, ph)};
        entry.reference = {x / s, y / s, w / s, h / s};
    }
}

// When the widget is not the parent of child, the answer is false and both output arrays keep what
// they held.
bool SmartComponent::GetChildGeometry(const SmartComponent* child, std::array<double, 4>& relative,
                                      std::array<double, 4>& reference) const
{
    for (const SmartChildEntry& entry : mChildren)
    {
        if (entry.component.get() != child)
            continue;
        relative = entry.relative;
        reference = entry.reference;
        return true;
    }
    return false;
}

// Changes one length and leaves the position and the other length as stored. As in
// SetChildRelativeBounds, the child itself does not move until the next layout.
void SmartComponent::SetChildStoredLength(const SmartComponent* child, bool vertical, int length)
{
    const double reference = vertical ? mParentBounds.getHeight() : mParentBounds.getWidth();
    const double s = GetRenderScale();
    // The geometry arrays hold x, y, width and height in that order, so 3 is the height and 2 the
    // width.
    const std::size_t index = vertical ? 3 : 2;
    for (SmartChildEntry& entry : mChildren)
    {
        if (entry.component.get() != child)
            continue;
        entry.relative[index] = reference != 0.0 ? static_cast<double>(static_cast<float>(length / reference)) : 0.0;
        entry.reference[index] = length / s;
    }
}

// Passes over plain JUCE components, so a widget placed inside a viewport still finds the smart
// widget around it. Null means that there is none further up.
SmartComponent* SmartComponent::FindSmartParent() const
{
    for (juce::Component* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(p))
            return smart;
    return nullptr;
}

// Makes the current bounds the ones that the parent's next layout restores. Without this, a widget
// that follows its parent's size and was moved by code would jump back when the parent is resized.
void SmartComponent::UpdateRelativeBoundsInParent()
{
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildRelativeBounds(this, getX(), getY(), getWidth(), getHeight());
}

// ---------------------------------------------------------------------------------------------
// Layout

void SmartComponent::ResizeDrawables()
{
    VDrawable::SetParentSize(getWidth(), getHeight());
    for (const auto& drawable : mDrawables)
        drawable->SetParentSize(getWidth(), getHeight());
}

// Recomputes each child from its stored geometry and not from its current bounds, so rounding does
// not build up over many resizes. A child whose size changes gets its own resized call from JUCE,
// which carries the layout down the tree.
void SmartComponent::LayoutChildren()
{
    const double w = getWidth();
    const double h = getHeight();
    for (SmartChildEntry& entry : mChildren)
    {
        SmartComponent* child = entry.component.get();
        if (child == nullptr)
            continue;
        const auto& rel = entry.relative;
        const auto& ref = entry.reference;
        switch (child->mAnchorMode)
        {
        // Adding 0.5 before the cut rounds to the nearest pixel. A fraction of 0.25 in a width of
        // 401 gives 100.75 and so 100, while in a width of 402 it gives 101.
        case kRelative:
            child->setBounds(Truncate(w * rel[0] + 0.5), Truncate(h * rel[1] + 0.5), Truncate(w * rel[2] + 0.5),
                             Truncate(h * rel[3] + 0.5));
            break;
        case kRenderScale:
        {
            // The child follows the render scale and ignores this widget's size: a reference width
            // of 100 becomes 150 at scale 1.5.
            const double s = GetRenderScale();
            child->setBounds(Truncate(s * ref[0] + 0.5), Truncate(s * ref[1] + 0.5), Truncate(s * ref[2] + 0.5),
                             Truncate(s * ref[3] + 0.5));
            break;
        }
        case kDisplayScale:
        {
            const double s = GetDisplayScale();
            // Applies half the display scale, rounded to the nearest pixel. A reference of 101
            // comes back as 101 at display scale 2, from 101.5, and becomes 51 at display scale 1.
            const auto half = [s](double v) { return Truncate((s * v + 1.0) * 0.5); };
            child->setBounds(half(ref[0]), half(ref[1]), half(ref[2]), half(ref[3]));
            break;
        }
        // Children with an absolute anchor keep the bounds they have.
        default:
            break;
        }
    }
    ResizeDrawables();
    // The rotation's pivot is computed from the size, so the transform has to be set again once
    // the size has changed.
    SetRotation(mRotation);
    // Both signals go out on each layout, so a change of width alone also sends HeightChanged with
    // the same height as before.
    EmitInt(kHeightChanged, getHeight());
    EmitInt(kWidthChanged, getWidth());
}

void SmartComponent::NotifyChildrenRecursively()
{
    for (SmartChildEntry& entry : mChildren)
        if (entry.component != nullptr)
            entry.component->NotifyChildrenRecursively();
}

void SmartComponent::SetSize(int w, int h)
{
    setBounds(getX(), getY(), w, h);
}

void SmartComponent::SetHeight(int h)
{
    setBounds(getX(), getY(), getWidth(), h);
}

void SmartComponent::SetWidth(int w)
{
    setBounds(getX(), getY(), w, getHeight());
}

int SmartComponent::GetSpaceBelowOnScreen() const
{
    const juce::Point<int> at = getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(at))
            return display.userArea.getHeight() - getY();
    return INT_MAX;
}

juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    // The scaling is about the parent's origin, so the position grows along with the size.
    return getBounds().transformedBy(juce::AffineTransform::scale(GetRenderScale()));
}

void SmartComponent::resized()
{
    // Children are placed before the listeners are told, so a listener that looks at them sees the
    // new layout.
    LayoutChildren();
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentResized(this); });
}

void SmartComponent::moved()
{
    // The rotation's pivot is the centre in the parent's space, which moves with the widget.
    if (mRotation != 0.0f)
        SetRotation(mRotation);
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentMoved(this); });
}

void SmartComponent::SetSkin(const std::string& skin)
{
    // The skin is held by the shared image manager, so it changes for each user of that manager,
    // while only this widget and those below it reload their images here.
    VelmoraImageManager::GetInstance()->SetSkin(skin);
    ReloadImages();
    repaint();
}

void SmartComponent::ReloadImages()
{
    const std::string skin = VelmoraImageManager::GetInstance()->GetSkin();
    VDrawable::SetSkin(skin);
    for (const auto& drawable : mDrawables)
        drawable->SetSkin(skin);
    for (SmartChildEntry& entry : mChildren)
        if (entry.component != nullptr)
            entry.component->ReloadImages();
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Visibility

void SmartComponent::setVisible(bool visible)
{
    // Records the request and not the outcome: it is set even when a listener refuses the change.
    mWantedVisibility = visible;
    bool allowed = true;
    // Every listener is asked, even after a refusal.
    ForEachListener([&](ISmartComponentListener* l) { allowed = l->canSmartComponentChangeVisibility(this, visible) && allowed; });
    if (!allowed)
        return;
    juce::Component::setVisible(visible);
    // Listeners get whether the widget is really on screen, so one made visible inside a hidden
    // parent reports false. This runs even when the flag already had the wanted value, so
    // listeners can hear the same state twice.
    NotifyVisibilityChanged(isShowing());
    // JUCE calls visibilityChanged only on the component whose own flag changed, so the direct
    // children are called by hand.
    for (SmartChildEntry& entry : mChildren)
        if (entry.component != nullptr)
            entry.component->visibilityChanged();
}

void SmartComponent::NotifyVisibilityChanged(bool showing)
{
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentVisibilityChanged(this, showing); });
    // A child that is itself hidden ends its branch: it is off the screen whatever happens to its
    // parent, so nothing has changed for it or for those below it.
    for (SmartChildEntry& entry : mChildren)
        if (entry.component != nullptr && entry.component->isVisible())
            entry.component->NotifyVisibilityChanged(showing);
}

// The string is ignored and is there so that a signal carrying text can be connected. IsVisible
// and VisibilityChanged go out on each call, while SwitchToVisible needs the widget to have been
// hidden before, so opening an open widget sends the first two only. Close mirrors this.
void SmartComponent::Open(const std::string&)
{
    const bool wasVisible = isVisible();
    setVisible(true);
    EmitVoid(kIsVisible);
    EmitInt(kVisibilityChanged, 1);
    if (!wasVisible)
        EmitVoid(kSwitchToVisible);
}

void SmartComponent::Close(const std::string&)
{
    const bool wasVisible = isVisible();
    setVisible(false);
    EmitVoid(kIsNotVisible);
    EmitInt(kVisibilityChanged, 0);
    if (wasVisible)
        EmitVoid(kSwitchToNotVisible);
}

void SmartComponent::OpenOrClose(int v)
{
    if (v > 0)
        Open("");
    else
        Close("");
}

// The argument has the opposite sense to OpenOrClose: a positive value closes here and opens
// there. OpenOrCloseVoid toggles by passing 1 for a visible widget, and the "hide" attribute also
// relies on this sense.
void SmartComponent::CloseOrOpen(int v)
{
    if (v > 0)
        Close("");
    else
        Open("");
}

void SmartComponent::SetAlphaRecursive(float alpha, bool recursive)
{
    setAlpha(alpha);
    if (recursive)
        for (SmartChildEntry& entry : mChildren)
            if (entry.component != nullptr)
                entry.component->SetAlphaRecursive(alpha, true);
}

void SmartComponent::enablementChanged()
{
    // A colour never given keeps the text as it is rather than making it invisible.
    const juce::Colour chosen = isEnabled() ? mEnabledTextColour : mDisabledTextColour;
    // A disabled widget without a disabled colour falls back to the enabled colour. When neither
    // was given, mTextColour keeps its value.
    if (chosen.getARGB() != kNoColour)
        mTextColour = chosen;
    else if (mEnabledTextColour.getARGB() != kNoColour)
        mTextColour = mEnabledTextColour;
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Text and looks

void SmartComponent::SetText(const std::string& given)
{
    std::string text = given;
    // Cuts whole copies of mTrimText off both ends: with "ab", the text "ababXab" becomes "X". An
    // empty trim text has to be skipped, because it matches at the start of each string and
    // removes nothing, so the loop would not end.
    if (!mTrimText.empty())
    {
        while (text.rfind(mTrimText, 0) == 0)
            text.erase(0, mTrimText.size());
        // The size test comes first, because the subtraction would wrap round to a huge position
        // once the text is shorter than the trim text.
        while (text.size() >= mTrimText.size() &&
               text.compare(text.size() - mTrimText.size(), mTrimText.size(), mTrimText) == 0)
            text.erase(text.size() - mTrimText.size());
    }
    // Compares after trimming. Leaving early on unchanged text also ends the exchange between two
    // widgets whose TextChanged signals are connected to each other's SetText.
    if (text == GetText())
        return;
    VDrawable::SetText(text);
    EmitString(kTextChanged, text);
    EmitVoid(kTextChangedVoid);
    // Fitting comes after the signals, so a TextChanged handler still sees the size that belonged
    // to the old text.
    if (IsMultiline() && mFitHeightToText)
        FitHeightToText(text, 0);
    else if (mFitWidthToText)
        FitWidthToText();
}

void SmartComponent::SetTextColour(juce::Colour colour)
{
    // The first colour given also serves as the disabled colour while that one is unset. After red
    // and then blue, enabled text is blue and disabled text stays red. A separate disabled colour
    // replaces this at any time.
    mEnabledTextColour = colour;
    if (mDisabledTextColour.getARGB() == kNoColour)
        mDisabledTextColour = colour;
    VDrawable::SetTextColour(isEnabled() ? mEnabledTextColour : mDisabledTextColour);
}

void SmartComponent::SetDisabledTextColour(juce::Colour colour)
{
    mDisabledTextColour = colour;
    // Chooses again for the present state, so a new disabled colour shows at once on a disabled
    // widget and changes nothing on an enabled one.
    VDrawable::SetTextColour(isEnabled() ? mEnabledTextColour : mDisabledTextColour);
    repaint();
}

void SmartComponent::FitHeightToText(const std::string& text, int extra)
{
    const juce::Font font = GetCurrentFont();
    // Empty text counts as one line of the font, which keeps the widget from shrinking to nothing.
    // The height is rounded up below, so 12.2 becomes 13 and the last line is not cut.
    const float textHeight = text.empty() ? font.getHeight() : GetTextBounds(text, false).getHeight();
    const int height = extra + static_cast<int>(std::ceil(textHeight));
    // The parent's stored geometry gets the new height before the resize, so a layout set off by
    // the resize already works with it and does not restore the old height.
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildRelativeBounds(this, getX(), getY(), getWidth(), height);
    SetHeight(height);
    // The font was read before the resize; setting it again keeps the one that the height was
    // measured with.
    SetFont(font);
}

void SmartComponent::FitWidthToText()
{
    // The space on each side leaves a small margin, so the glyphs do not touch the widget's edges.
    // The width is then rounded up to a whole pixel.
    const juce::String shown = " " + Utf8ToJuce(GetText()) + " ";
    SetWidth(static_cast<int>(std::ceil(GetCurrentFont().getStringWidthFloat(shown))));
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildRelativeBounds(this, getX(), getY(), getWidth(), getHeight());
}

void SmartComponent::SetRotation(float degrees)
{
    mRotation = degrees;
    // An angle of zero takes the transform away altogether. It is touched only when one is set,
    // which spares unrotated widgets the work on each layout, since LayoutChildren calls this
    // method every time.
    if (degrees == 0.0f)
    {
        if (isTransformed())
            setTransform({});
        return;
    }
    // JUCE applies a component's transform in its parent's space: the pivot is the centre
    // there, so that a widget anywhere turns about its own centre.
    setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f,
                                                 static_cast<float>(getX()) + static_cast<float>(getWidth()) * 0.5f,
                                                 static_cast<float>(getY()) + static_cast<float>(getHeight()) * 0.5f));
}

void SmartComponent::SetDropShadow(bool on)
{
    if (on)
    {
        // JUCE holds a bare pointer to the effect, so the old one is detached before the
        // assignment below deletes it.
        if (getComponentEffect() == mDropShadow.get())
            setComponentEffect(nullptr);
        mDropShadow = std::make_unique<juce::DropShadowEffect>();
        mDropShadow->setShadowProperties(juce::DropShadow(juce::Colour(0x90000000u), 4, {0, 0}));
        setComponentEffect(mDropShadow.get());
        return;
    }
    // Detaches the effect only when it is this widget's own shadow; one that other code has set
    // stays in place.
    if (mDropShadow != nullptr && getComponentEffect() == mDropShadow.get())
    {
        setComponentEffect(nullptr);
        repaint();
    }
    mDropShadow.reset();
}

std::string SmartComponent::DescribeBounds(int x, int y) const
{
    std::string text = "Component " + GetName() + " (x:" + std::to_string(x) + ",y:" + std::to_string(y) + ")" +
                       "(w:" + std::to_string(getWidth()) + ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

bool SmartComponent::IsHovered() const
{
    // The false leaves the children out: with the pointer over a child, this widget does not count
    // as hovered unless mForcedHover is set.
    return isMouseOver(false) || mForcedHover;
}

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::AddDrawable(std::unique_ptr<IDrawable> drawable)
{
    if (drawable == nullptr)
        return;
    // Sized at once, because ResizeDrawables reaches it only with the next layout, which may be
    // far off.
    drawable->SetParentSize(getWidth(), getHeight());
    mDrawables.push_back(std::move(drawable));
}

// Makes an independent copy of the concrete type. The test for VDrawable comes last, because it
// would also accept a type derived from VDrawable and copy no more than the VDrawable part. A
// drawable that matches none of the three types raises an error; null gives null.
std::unique_ptr<IDrawable> SmartComponent::CopyDrawable(const IDrawable* drawable)
{
    if (drawable == nullptr)
        return nullptr;
    if (const auto* image = dynamic_cast<const DrawableImage*>(drawable))
        return std::make_unique<DrawableImage>(*image);
    if (const auto* line = dynamic_cast<const DrawableLine*>(drawable))
        return std::make_unique<DrawableLine>(*line);
    // Any other face, a widget's own included, is copied as a plain face.
    if (const auto* face = dynamic_cast<const VDrawable*>(drawable))
        return std::make_unique<VDrawable>(*face);
    VELMORA_THROW("Can't copy drawable " + drawable->GetName() + ": Unknown drawable type.");
}

// ---------------------------------------------------------------------------------------------
// Painting

void SmartComponent::ExcludeRegion(juce::Graphics& g) const
{
    // The region is stored as fractions, so it grows with the widget. In a widget of 200 by 100,
    // the fractions 0.25, 0, 0.5 and 1 leave out the columns from 50 to 150 over the full height.
    const double w = getWidth();
    const double h = getHeight();
    g.excludeClipRegion({Truncate(w * mExcludedRegion[0]), Truncate(h * mExcludedRegion[1]),
                         Truncate(mExcludedRegion[2] * w), Truncate(mExcludedRegion[3] * h)});
}

void SmartComponent::UpdateAncestorBuffered()
{
    // Reads the flags as the parent holds them now, so the parent has to be brought up to date
    // first. Painting and RenderOpenGL both go from parent to child, which gives that order.
    // Without a smart parent the flag keeps its value.
    if (const SmartComponent* parent = FindSmartParent())
        mAncestorBuffered = parent->mBuffered || parent->mAncestorBuffered;
}

// Chooses between three cases. A buffered widget draws its stored image; one below a buffered
// ancestor draws nothing, because the ancestor's image already contains it; the rest are painted
// afresh by PaintBackground.
void SmartComponent::paint(juce::Graphics& g)
{
    const bool excluded = HasExcludedRegion();
    if (excluded)
    {
        // The narrower clip is undone at the end of this method. paintOverChildren sets it up
        // again for itself, so the children in between are not clipped by it.
        g.saveState();
        ExcludeRegion(g);
    }
    UpdateAncestorBuffered();
    // When this is true, PaintBackground leaves out the fill, and RenderOpenGL puts the same
    // colour under the OpenGL drawing. Painting the fill here as well would cover that drawing,
    // because this image lies above it.
    mFillInOpenGL = !mBuffered && !mAncestorBuffered && WantsOpenGLOverlay() && PaintsIntoOpenGLImage(g);
    if (mFillInOpenGL)
        ClearOpenGLImageArea(g);
    if (mBuffered)
    {
        // Until RefreshBufferedImage has made an image there is nothing to show, and the widget
        // stays blank.
        if (mBufferedImage.isValid())
            g.drawImage(mBufferedImage, 0, 0, getWidth(), getHeight(), 0, 0, mBufferedImage.getWidth(),
                        mBufferedImage.getHeight());
    }
    else if (!mAncestorBuffered)
    {
        // Frees an image left from a time when the widget was buffered.
        mBufferedImage = {};
        PaintBackground(g);
    }
    // The flag holds for this one paint, so the next use of PaintBackground starts out drawing its
    // fill.
    mFillInOpenGL = false;
    if (excluded)
        g.restoreState();
}

bool SmartComponent::PaintsIntoOpenGLImage(juce::Graphics& g) const
{
    // The component image of the live context: that context current here, and not a software
    // image (snapshots are painted in software on the same thread).
    return mRenderContext != nullptr && mRenderContext->mContext != nullptr &&
           juce::OpenGLContext::getCurrentContext() == mRenderContext->mContext &&
           dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&g.getInternalContext()) == nullptr;
}

void SmartComponent::ClearOpenGLImageArea(juce::Graphics& g) const
{
    // Replacing, not blending: what the widgets behind painted here is taken out again.
    juce::Graphics::ScopedSaveState save(g);
    // Goes through the low-level context, whose fillRect can replace pixels. Filling with
    // transparent black in the usual blending way would change nothing.
    g.getInternalContext().setFill(juce::Colours::transparentBlack);
    g.getInternalContext().fillRect(getLocalBounds(), true);
}

namespace
{
// The flat colour a widget's background fill paints, as PaintBackground chooses it.
juce::Colour FillColourOf(const SmartComponent& widget, juce::Colour disabled, juce::Colour hover)
{
    // A disabled or hover colour that is not set falls through to the background colour.
    // PaintBackground makes the same choice in its own code, so a change to one has to be made in
    // the other, or the OpenGL backdrop shows a different colour from the painted widget.
    juce::Colour c(VDrawable::kNoColour);
    if (!widget.isEnabled() && disabled.getARGB() != VDrawable::kNoColour)
        c = disabled;
    else if (widget.isEnabled() && widget.IsHovered())
        c = hover;
    if (c.getARGB() == VDrawable::kNoColour)
        c = widget.GetBackgroundColour();
    return c;
}
}

juce::Colour SmartComponent::GetOpenGLBackdropColour() const
{
    // The frame is cleared to black before the widgets draw; each fill from the root down lies
    // over what is behind it.
    const juce::Component* root = mRenderContext != nullptr ? mRenderContext->mRoot : nullptr;
    // The recursion climbs to the context's root, or to the topmost smart widget, and mixes the
    // fills on the way back down. A half-transparent white widget over the black frame, for
    // example, comes out as a middle grey.
    const SmartComponent* parent = this == root ? nullptr : FindSmartParent();
    const juce::Colour behind = parent != nullptr ? parent->GetOpenGLBackdropColour() : juce::Colours::black;
    // PaintBackground draws the override image instead of a fill, so this widget adds no flat
    // colour of its own.
    if (mOverrideImage.isValid())
        return behind;
    const juce::Colour fill = FillColourOf(*this, mDisabledBackgroundColour, mHoverColour);
    return fill.getAlpha() != 0 ? behind.overlaidWith(fill) : behind;
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    // The stored image already holds what is drawn here, because the snapshot is painted with
    // mBuffered switched off.
    if (mBuffered)
        return;
    const bool excluded = HasExcludedRegion();
    if (excluded)
    {
        g.saveState();
        ExcludeRegion(g);
    }
    PaintBorder(g);
    if (excluded)
        g.restoreState();
}

void SmartComponent::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The override image takes the place of the whole face: fill, pictures, border, text and extra
    // drawables are all skipped.
    if (mOverrideImage.isValid())
    {
        g.drawImage(mOverrideImage, 0, 0, w, h, 0, 0, mOverrideImage.getWidth(), mOverrideImage.getHeight());
        return;
    }
    const bool enabled = isEnabled();
    const bool hovered = IsHovered();
    // With OpenGL drawing under this widget, its backdrop holds the fill.
    if (!mFillInOpenGL)
    {
        // Disabled is tested first, so hovering has no effect on a disabled widget. FillColourOf
        // follows the same order for the OpenGL backdrop and must be changed together with this.
        if (!enabled && mDisabledBackgroundColour.getARGB() != kNoColour)
            DrawFill(g, false, false, mDisabledBackgroundColour, mBackgroundGradient);
        else if (enabled && hovered)
            DrawFill(g, isMouseButtonDown(), true, mHoverColour, mBackgroundGradient);
        else
            DrawFill(g, false, false, juce::Colour(kNoColour), mBackgroundGradient);
    }

    const juce::Image background = GetStateImage("bg-image");
    const juce::Image hover = GetStateImage("bg-image-hover");
    const std::string path = GetStateImagePath("bg-image");
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    // A path shorter than the suffix must not reach the compare: its start position would wrap
    // round to a huge value, and std::string would throw.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
    {
        if (juce::Drawable* drawable = VelmoraImageManager::GetInstance()->GetDrawable(path))
        {
            const juce::Colour text = GetTextColour();
            g.setColour(text);
            // Black parts of the SVG take on the text colour for this drawing. The drawable stays
            // with the image manager, which hands out a pointer to it, so black is put back
            // afterwards for the next widget that draws the same file.
            drawable->replaceColour(juce::Colours::black, text);
            drawable->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
            drawable->replaceColour(text, juce::Colours::black);
        }
    }
    else
    {
        if (mBackgroundImageCorners)
        {
            g.saveState();
            // The picture is clipped to a rounded shape set in by the border's thickness, so its
            // square corners do not show outside the rounded border.
            const float inset = GetBorderThicknessPixels();
            juce::Path rounded;
            rounded.addRoundedRectangle(area.reduced(inset), GetCornerSizePixels());
            g.reduceClipRegion(rounded);
        }
        // Without a valid hover picture, a hovered widget goes on showing the ordinary one.
        if (hovered && hover.isValid())
            g.drawImage(hover, area, juce::RectanglePlacement::stretchToFit);
        else if (background.isValid())
            g.drawImage(background, area, juce::RectanglePlacement::stretchToFit);
        if (mBackgroundImageCorners)
            g.restoreState();
    }
    if (HasBorder())
        StrokeOutline(g, GetBorderColour(), GetBorderThicknessPixels(), area);
    if ((mDebugFlags & kGuiDebugMode) != 0 && getName() != "RootWindow")
    {
        g.drawRect(getLocalBounds(), 1);
        g.drawText(getName(), getLocalBounds(), juce::Justification::centred, false);
    }
    // The order sets what covers what: the text lies over pictures and border, the extra drawables
    // lie over the text in list order, and the foreground fill goes on top of them all.
    DrawTextContent(g, mEllipsize);
    for (const auto& drawable : mDrawables)
        drawable->Draw(g);
    if (mForegroundColour.getARGB() != kNoColour)
        DrawFill(g, isMouseButtonDown() && enabled, hovered, mForegroundColour, mForegroundGradient);
}

void SmartComponent::PaintDisabledOverlay(juce::Graphics& g)
{
    if (!isEnabled() && mDisabledOverlayColour.getARGB() != kNoColour)
        DrawFill(g, false, IsHovered(), mDisabledOverlayColour, mForegroundGradient);
}

// Draws only the two debugging marks, the red highlight and the outline. The widget's real border
// is drawn in PaintBackground.
void SmartComponent::PaintBorder(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (mDebugHighlight)
    {
        DrawFill(g, false, false, juce::Colour(0x33FF0000u), false);
        StrokeOutline(g, juce::Colour(0xFFFF0000u), 3.0f, area);
    }
    if (mDebugOutline)
    {
        const juce::Colour fill = GetBackgroundColour();
        // A fully transparent fill has no colour to contrast with, so yellow is used. Otherwise
        // the contrasting colour is made opaque, so that the outline of a faint fill is still
        // seen.
        const juce::Colour outline =
            fill.getAlpha() == 0 ? juce::Colour(0xFFFFFF00u) : fill.contrasting(1.0f).withAlpha(1.0f);
        StrokeOutline(g, outline, 3.0f, area);
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshots

namespace
{
// The display of the widget's top left corner; for a widget whose corner lies off every display
// (a page sliding out past the screen's edge), the display that shows most of it.
const juce::Displays::Display* DisplayHolding(const juce::Component& component)
{
    const juce::Point<int> at = component.getScreenPosition();
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    for (const auto& display : displays)
        if (display.totalArea.contains(at))
            return &display;
    const juce::Rectangle<int> bounds = component.getScreenBounds();
    const juce::Displays::Display* best = nullptr;
    // Starting from zero means that a display without any common area is not chosen, so the result
    // is null for a widget that lies off all displays. The pointer leads into the desktop's own
    // list and is meant for immediate use.
    int bestArea = 0;
    for (const auto& display : displays)
    {
        const juce::Rectangle<int> shown = display.totalArea.getIntersection(bounds);
        if (shown.getWidth() * shown.getHeight() > bestArea)
        {
            bestArea = shown.getWidth() * shown.getHeight();
            best = &display;
        }
    }
    return best;
}
}

juce::Image SmartComponent::CreateSnapshot()
{
    const auto* display = DisplayHolding(*this);
    // A widget that lies on no display has no scale to work with and yields a null image, so
    // callers have to test the result.
    if (display == nullptr)
        return {};
    const float scale = static_cast<float>(display->scale);
    // The picture is made in the display's pixels: a widget of 200 by 100 at scale 2 gives an
    // image of 400 by 200. The transform set below lets the OpenGL part be drawn in the widget's
    // own coordinates all the same.
    juce::Image image = createComponentSnapshot(getLocalBounds(), true, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    RenderOpenGLIntoSnapshot(g, getLocalBounds());
    return image;
}

// Refreshes one part of an image that the caller already has. The area is in the widget's
// coordinates; with a display scale of 2, the area 10, 10, 50, 20 covers the pixels 20, 20, 100,
// 40 of the image.
void SmartComponent::RenderSnapshotRegion(juce::Image& image, juce::Rectangle<int> area)
{
    const auto* display = DisplayHolding(*this);
    const float scale = display != nullptr ? static_cast<float>(display->scale) : 1.0f;
    const juce::Rectangle<int> scaled = (area.toFloat() * scale).toNearestInt();
    // A clipped image shares its pixels with the original, so drawing into it changes the caller's
    // image directly. The area has to lie wholly inside the image and must not be empty; otherwise
    // the request is logged and dropped.
    juce::Image part = image.isValid() && image.getBounds().contains(scaled) && !scaled.isEmpty()
                           ? image.getClippedImage(scaled)
                           : juce::Image();
    if (part.isNull())
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Could not create snapshot for component ", GetName());
        return;
    }
    // The snapshot is blended onto the image, so the old pixels are cleared first, or they would
    // show through its transparent parts.
    part.clear(part.getBounds(), juce::Colour(kNoColour));
    juce::Graphics g(part);
    g.drawImageAt(createComponentSnapshot(area, true, scale), 0, 0);
    RenderOpenGLIntoSnapshot(g, area);
}

void SmartComponent::RefreshBufferedImage()
{
    // One image captures the whole subtree, so the walk ends at a buffered widget that was asked
    // to refresh. Any other widget passes the request on to its visible children.
    if (mBuffered && mRefreshRequested)
    {
        // Painted normally for the snapshot.
        mBuffered = false;
        mBufferedImage = CreateSnapshot();
        mBuffered = true;
        return;
    }
    for (juce::Component* child : getChildren())
        if (child->isVisible())
            RefreshBufferedImagesOf(*child);
}

void SmartComponent::RefreshBufferedImagesOf(juce::Component& component)
{
    if (auto* smart = dynamic_cast<SmartComponent*>(&component))
    {
        smart->RefreshBufferedImage();
        return;
    }
    // A plain JUCE component has no image of its own, but smart widgets may sit below it, so the
    // walk goes through it.
    for (juce::Component* child : component.getChildren())
        if (child->isVisible())
            RefreshBufferedImagesOf(*child);
}

// ---------------------------------------------------------------------------------------------
// OpenGL

float SmartComponent::GetRenderScale() const
{
    return mRenderContext != nullptr ? mRenderContext->mRenderScale : 1.0f;
}

float SmartComponent::GetDisplayScale() const
{
    return mRenderContext != nullptr ? mRenderContext->mDisplayScale : 1.0f;
}

void SmartComponent::OpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextClosing();
}

// True when this widget, or a visible one below it, draws with OpenGL. A hidden child takes its
// whole branch out of the question. Only direct smart children are followed, as in RenderOpenGL.
bool SmartComponent::NeedsOpenGLOverlay() const
{
    if (WantsOpenGLOverlay())
        return true;
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
            if (smart->NeedsOpenGLOverlay())
                return true;
    return false;
}

// Takes the context from the nearest smart widget above, so the widget has to be placed in the
// tree before this call. Without such a parent it keeps the context it has.
void SmartComponent::InheritOpenGLRenderer()
{
    if (const SmartComponent* parent = FindSmartParent())
    {
        mRenderContext = parent->mRenderContext;
        RegisterOpenGLOverlay();
    }
}

// Asks for the frame image that RenderOpenGLIntoSnapshot reads pixels into; unless some widget has
// asked, that method returns without drawing.
void SmartComponent::RegisterOpenGLOverlay()
{
    if (mRenderContext != nullptr && WantsOpenGLOverlay())
        mRenderContext->mFrameImageWanted = true;
}

// Draws in the order backdrop, own OpenGL content, visible smart children, overlay colour. The
// origin is this widget's position measured from the top left of the context's root; each child
// gets it with its own position added.
void SmartComponent::RenderOpenGL(juce::Point<int> origin)
{
    using namespace juce::gl;
    // Refreshed here as well as in paint, because this walk can reach a widget before its next
    // paint does.
    UpdateAncestorBuffered();
    if (mBuffered || mAncestorBuffered || mRenderContext == nullptr)
        return;
    GLRenderContext& context = *mRenderContext;
    const bool gl = context.mContext != nullptr;
    if (gl && context.mOnScreenFrame && WantsOpenGLOverlay())
    {
        // Under the widget's drawing, what the widgets behind it paint (their image is cleared
        // here, see ClearOpenGLImageArea).
        const juce::Colour backdrop = GetOpenGLBackdropColour();
        if (context.TakeBackdropArea(context.GetClip(), backdrop))
        {
            glClearColor(backdrop.getFloatRed(), backdrop.getFloatGreen(), backdrop.getFloatBlue(), 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // The clear colour is shared OpenGL state, so it goes back to transparent black for
            // the clears that follow.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    if (WantsOpenGLOverlay())
        PaintOpenGLOverlay();
    // Without a root there is no height to turn y round with, so the children are drawn with
    // neither clip nor rotation.
    if (context.mRoot == nullptr)
    {
        for (juce::Component* child : getChildren())
            if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
                smart->RenderOpenGL(origin + smart->getPosition());
        return;
    }
    const int rootHeight = context.mRoot->getHeight();
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart == nullptr || !smart->isVisible())
            continue;
        const juce::Point<int> at = origin + smart->getPosition();
        const int x = at.x;
        const int y = at.y;
        const int w = smart->getWidth();
        const int h = smart->getHeight();
        const float rotation = smart->GetRotation();
        // OpenGL counts y from the bottom edge. In a root 600 high, a child at y 100 with a height
        // of 50 has its lower edge at 600 - 50 - 100 = 450.
        juce::Rectangle<int> clip(x, rootHeight - h - y, w, h);
        if (rotation != 0.0f)
        {
            // JUCE turns clockwise with y pointing down, whereas a positive angle in OpenGL turns
            // the other way with y pointing up, so the sign changes.
            const double r = -rotation;
            if (gl)
            {
                // OpenGL applies the last transform first: the child's centre moves to the origin,
                // is turned there, and moves back. The matrix pushed here is popped after the
                // child has been drawn, under the same condition on the rotation.
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glTranslatef(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f, 0.0f);
                glRotatef(static_cast<float>(r), 0.0f, 0.0f, 1.0f);
                glTranslatef(-static_cast<float>(w) / 2.0f, -static_cast<float>(h) / 2.0f, 0.0f);
            }
            // The rotated child's bounding box around its centre.
            const double m = w / 2.0;
            const double l = h / 2.0;
            const double rho = r * juce::MathConstants<double>::pi / 180.0;
            // The two numbers are how far one corner moves across and up or down when the child is
            // turned; the clip grows by them on both sides. A child of 100 by 40 turned by 90
            // degrees gives a = 30 and b = 70, so its clip is 160 by 180.
            const int a = static_cast<int>(std::abs(m * std::cos(rho) - l * std::sin(rho) - m) + 0.5);
            const int b = static_cast<int>(std::abs(l * std::cos(rho) + m * std::sin(rho) - l) + 0.5);
            clip = {x - a, rootHeight - h - y - b, std::max(0, w + 2 * a), std::max(0, h + 2 * b)};
        }
        // Pushed for each visible child and popped below whether or not the child is drawn, so the
        // stack stays balanced.
        context.PushClip(clip);
        const juce::Rectangle<int> top = context.GetClip();
        // A child with nothing left inside the clip is not entered, which also spares those below
        // it. When no clip is in force, the child is drawn.
        if (!context.HasClip() || (top.getWidth() > 0 && top.getHeight() > 0))
        {
            if (gl && smart->WantsOpenGLOverlay())
            {
                // The projection is reset so that the child's own drawing starts from the identity
                // and not from what a sibling left behind.
                glEnable(GL_LINE_SMOOTH);
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
            }
            smart->RenderOpenGL(at);
        }
        context.PopClip();
        if (gl && rotation != 0.0f)
        {
            // The modelview matrix is selected again before the pop, because the projection was
            // selected for the child and its drawing may have switched modes as well.
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        }
    }
    if (gl && mOpenGLOverlayColour.getAlpha() != 0)
    {
        // Drawn last, so the colour lies over the children too. The push and pop keep the change
        // of matrix local to the rectangle, which spans the widget's full size.
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, getWidth(), 0, getHeight(), -1, 1);
        glColor4f(mOpenGLOverlayColour.getFloatRed(), mOpenGLOverlayColour.getFloatGreen(),
                  mOpenGLOverlayColour.getFloatBlue(), mOpenGLOverlayColour.getFloatAlpha());
        glRectf(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        glPopMatrix();
    }
}

void SmartComponent::RenderOpenGLIntoSnapshot(juce::Graphics& g, juce::Rectangle<int> area)
{
    using namespace juce::gl;
    // Nothing is added without a live context, when no widget asked for the frame image, or when
    // nothing visible here draws with OpenGL.
    if (mRenderContext == nullptr || mRenderContext->mContext == nullptr || !mRenderContext->mFrameImageWanted ||
        !NeedsOpenGLOverlay())
        return;
    GLRenderContext& context = *mRenderContext;
    // Only with this context current on the calling thread.
    if (juce::OpenGLContext::getCurrentContext() != context.mContext)
        return;
    // Renders into the current framebuffer, reads the pixels back into the context's frame image,
    // and draws that over the snapshot. The buffer is cleared to transparent first, so the parts
    // without OpenGL drawing leave the snapshot as it is.
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The walk is started so that the widget fills the lowest rows of the framebuffer, where the
    // reading below begins. With a root 600 high and a widget 200 high, the origin is at y 400,
    // and a child at the widget's top with a height of 50 gets 600 - 50 - 400 = 150 as its lower
    // edge, the top of those 200 rows.
    const int rootHeight = context.mRoot != nullptr ? context.mRoot->getHeight() : getHeight();
    context.PushClip(area);
    if (isVisible())
        RenderOpenGL({0, std::max(0, rootHeight - getHeight())});
    context.PopClip();
    juce::Image& capture = context.mFrameImage;
    if (capture.isNull())
        return;
    capture.clear(capture.getBounds(), juce::Colours::transparentBlack);
    {
        // The inner block ends the direct access to the pixels before the image is drawn from
        // below.
        juce::Image::BitmapData pixels(capture, juce::Image::BitmapData::readWrite);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int row = 0; row < capture.getHeight(); ++row)
            glReadPixels(0, row, capture.getWidth(), 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.getLinePointer(row));
    }
    // The part drawn has the size of this clip, and the transform below maps a row y to the clip's
    // height minus y, which turns the picture the right way up.
    const juce::Rectangle<int> clip = g.getClipBounds().withTop(std::max(0, g.getClipBounds().getY()));
    if (clip.isEmpty())
        return;
    // Rows come bottom up.
    g.drawImageTransformed(capture.getClippedImage(clip.getIntersection(capture.getBounds())),
                           juce::AffineTransform(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, static_cast<float>(clip.getHeight())));
}

// ---------------------------------------------------------------------------------------------
// Mouse

void SmartComponent::LogGuiEvent(const char* text, const juce::MouseEvent& e) const
{
    CLog* log = CLog::GetInstance();
    // Tested before the text is put together, because this runs for each mouse move and the
    // description takes several string operations.
    if (!log->IsEnabled(kEventChannel, CLog::kInfo))
        return;
    log->Log(kEventChannel, CLog::kInfo, text, " ", DescribeBounds(e.x, e.y), " on component ", getName().toStdString());
}

// The two signals and the log line come before the test for enabled, so a disabled widget still
// emits them. Opening the url and telling the listeners need an enabled widget.
void SmartComponent::mouseDown(const juce::MouseEvent& e)
{
    EmitString(kMouseDown, getName().toStdString());
    EmitVoid(kMouseDownVoid);
    CLog* log = CLog::GetInstance();
    if ((mDebugFlags & kGuiDebugMode) != 0 && log->IsEnabled(kEventChannel, CLog::kNotice))
        log->Log(kEventChannel, CLog::kNotice, "Down ", DescribeBounds(e.x, e.y), " on component ",
                 getName().toStdString());
    else
        LogGuiEvent("Down", e);
    if (!isEnabled())
        return;
    if (!mUrl.empty())
    {
        // Only web pages: the document must not make the system open files or run handlers.
        const juce::URL url(Utf8ToJuce(mUrl));
        // Lower case makes the comparison ignore how the document wrote the scheme, so "HTTPS" is
        // accepted like "https".
        const juce::String scheme = url.getScheme().toLowerCase();
        if (url.toString(true).isNotEmpty() && (scheme == "http" || scheme == "https"))
            url.launchInDefaultBrowser();
        else
            CLog::GetInstance()->Log(kChannel, CLog::kWarning, "Not opening ", mUrl, ": only http and https pages open");
    }
    // The setting mClickOnPress decides whether the click is reported here or in mouseUp. In both
    // places it comes before the general mouse callback.
    if (mClickOnPress && mClickNotification)
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentClicked(this, e); });
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseDown(this, e); });
}

void SmartComponent::mouseUp(const juce::MouseEvent& e)
{
    EmitVoid(kMouseUpVoid);
    LogGuiEvent("Up", e);
    if (!isEnabled())
        return;
    if (!mClickOnPress && mClickNotification)
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentClicked(this, e); });
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseUp(this, e); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& e)
{
    LogGuiEvent("Move", e);
    if (isEnabled())
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseMove(this, e); });
    // In debug mode the name of the top-level component, which a window shows as its title,
    // follows the pointer and describes the widget below it.
    if ((mDebugFlags & kGuiDebugMode) != 0)
        getTopLevelComponent()->setName(Utf8ToJuce(DescribeBounds(e.x, e.y)));
}

void SmartComponent::mouseDrag(const juce::MouseEvent& e)
{
    LogGuiEvent("Drag", e);
    if (isEnabled())
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseDrag(this, e); });
    // The value is the pointer's y inside this widget, not the distance dragged, and it is sent
    // for a disabled widget too.
    EmitInt(kComponentDraggedY, e.y);
}

// Unlike moves and drags, entering and leaving reach the listeners of a disabled widget too, so a
// hover that began before it was disabled is still ended.
void SmartComponent::mouseEnter(const juce::MouseEvent& e)
{
    EmitInt(kMouseHover, 1);
    LogGuiEvent("Enter", e);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseEnter(this, e); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& e)
{
    EmitInt(kMouseHover, 0);
    LogGuiEvent("Exit", e);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseExit(this, e); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    EmitVoid(kMouseDoubleClickVoid);
    LogGuiEvent("Double Click", e);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentDoubleClicked(this, e); });
}

// ---------------------------------------------------------------------------------------------
// State pictures

bool SmartComponent::LoadStateImage(const std::string& state, const std::string& path, bool warn)
{
    if (path.empty())
        return false;
    std::string found;
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    if (!images.FindImageFile(path, found, false, warn))
        return false;
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    // A state already listed takes the new path, and a new one is listed only when the path
    // resolves. A true answer therefore says that the file was found, not that the state was
    // added.
    if (entry != mStateImages.end())
        entry->second = found;
    else if (!images.ResolvePath(found).empty())
        mStateImages.emplace_back(state, found);
    return true;
}

bool SmartComponent::ReloadStateImage(const std::string& state, const std::string& path)
{
    if (path.empty())
        return false;
    std::string found;
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    if (!images.FindImageFile(path, found, true, true))
        return false;
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    // Reloads the picture even when the path is the same as before, which sets this method apart
    // from LoadStateImage.
    if (entry != mStateImages.end())
    {
        images.ReloadImageStrip(found);
        entry->second = found;
    }
    else
        mStateImages.emplace_back(state, found);
    return true;
}

// Stores the path without looking for the file, so a wrong one goes unnoticed until the picture is
// asked for.
void SmartComponent::SetStateImagePath(const std::string& state, const std::string& path)
{
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    if (entry != mStateImages.end())
        entry->second = path;
    else
        mStateImages.emplace_back(state, path);
}

void SmartComponent::RemoveStateImage(const std::string& state)
{
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    if (entry != mStateImages.end())
        mStateImages.erase(entry);
}

std::string SmartComponent::GetStateImagePath(const std::string& state) const
{
    for (const auto& [name, path] : mStateImages)
        if (name == state)
            return path;
    return {};
}

juce::Image SmartComponent::GetStateImage(const std::string& state) const
{
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    if (entry == mStateImages.end())
        return {};
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    juce::Image image = images.GetImage(entry->second);
    // A picture that the manager does not hold gets one attempt at loading. It may still be null
    // afterwards, so callers test the result before drawing.
    if (image.isNull())
    {
        images.ReloadImage(entry->second);
        image = images.GetImage(entry->second);
    }
    return image;
}

bool SmartComponent::GetIndexedStateImageSize(const std::string& state, int index, int& width, int& height) const
{
    const auto entry = std::find_if(mStateImages.begin(), mStateImages.end(),
                                    [&state](const auto& e) { return e.first == state; });
    if (entry == mStateImages.end())
        return false;
    const std::string& path = entry->second;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts as the start of the extension only after the last slash, so the dot of a folder
    // such as "a.b/knob" is not mistaken for one.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    // The index goes between stem and extension: "skin/knob.png" with index 3 becomes
    // "skin/knob3.png", and "a.b/knob" becomes "a.b/knob3".
    const std::string frame = stem + std::to_string(index) + extension;
    return VelmoraImageManager::ReadImageSize(VelmoraImageManager::GetInstance()->ResolvePath(frame), width, height);
}

void SmartComponent::SetSizeFromStateImage(const std::string& state)
{
    const std::string path = GetStateImagePath(state);
    if (path.empty())
        return;
    int width = 0;
    int height = 0;
    if (!VelmoraImageManager::ReadImageSize(VelmoraImageManager::GetInstance()->ResolvePath(path), width, height))
        return;
    // The picture only fills in a dimension that is not set yet: a widget of 0 by 40 with a
    // picture of 64 by 32 becomes 64 by 40.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

// ---------------------------------------------------------------------------------------------
// Attributes

const AttributeTable& SmartComponent::RegisterAttributes() const
{
    // Built on the first call and shared by all widgets from then on. The entries therefore
    // receive the widget as an argument and must not keep the one that happened to build the
    // table; it serves here only to fetch the base class's entries.
    static const AttributeTable table = [this] {
        AttributeTable t(VDrawable::RegisterAttributes(), "smartcomponent");
        // Casting a reference throws std::bad_cast when the holder is not a SmartComponent, so an
        // entry cannot be applied to the wrong type unnoticed.
        const auto of = [](const AttributesHolder& h) -> const SmartComponent& { return dynamic_cast<const SmartComponent&>(h); };
        const auto ofMutable = [](AttributesHolder& h) -> SmartComponent& { return dynamic_cast<SmartComponent&>(h); };
        // The table keeps the functions beyond this call, so get and set are captured by value.
        const auto intEntry = [&t](const std::string& name, int defaultValue, std::function<int(const SmartComponent&)> get,
                                   std::function<void(SmartComponent&, int)> set) {
            t.Add(name, {name, AttributeKind::Int, defaultValue,
                         [get](const AttributesHolder& h) { return AttributeValue(get(dynamic_cast<const SmartComponent&>(h))); },
                         [set](AttributesHolder& h, const AttributeValue& v) { set(dynamic_cast<SmartComponent&>(h), v.AsInt()); },
                         {}, 0});
        };
        const auto boolEntry = [&t](const std::string& name, bool defaultValue, std::function<bool(const SmartComponent&)> get,
                                    std::function<void(SmartComponent&, bool)> set) {
            t.Add(name, {name, AttributeKind::Bool, defaultValue,
                         [get](const AttributesHolder& h) { return AttributeValue(get(dynamic_cast<const SmartComponent&>(h))); },
                         [set](AttributesHolder& h, const AttributeValue& v) { set(dynamic_cast<SmartComponent&>(h), v.AsBool()); },
                         {}, 0});
        };
        t.Add("title", {"title", AttributeKind::String, std::string(),
                        [of](const AttributesHolder& h) { return AttributeValue(&of(h).GetName()); },
                        [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                            SmartComponent& w = ofMutable(h);
                            // The value may borrow the widget's own name string; in that case
                            // there is nothing to change.
                            if (v.GetBorrowedString() == &w.GetName())
                                return;
                            // A copy is taken before the first change. The drawable's name and the
                            // JUCE name are separate and have to change together, as some code
                            // here uses one and some the other.
                            const std::string name = v.AsString();
                            w.SetName(name);
                            w.setName(Utf8ToJuce(name));
                        },
                        {}, NotCopied});
        intEntry("x", 0, [](const SmartComponent& w) { return w.getX(); },
                 [](SmartComponent& w, int v) { w.setBounds(v, w.getY(), w.getWidth(), w.getHeight()); });
        intEntry("y", 0, [](const SmartComponent& w) { return w.getY(); },
                 [](SmartComponent& w, int v) { w.setBounds(w.getX(), v, w.getWidth(), w.getHeight()); });
        intEntry("w", 0, [](const SmartComponent& w) { return w.getWidth(); }, [](SmartComponent& w, int v) { w.SetWidth(v); });
        intEntry("h", 0, [](const SmartComponent& w) { return w.getHeight(); }, [](SmartComponent& w, int v) { w.SetHeight(v); });
        t.AddStateImage("bg-image");
        t.AddStateImage("bg-image-hover");
        t.AddBoolMember("bg-image-corners", &SmartComponent::mBackgroundImageCorners, false);
        t.AddColourMember("fg-color", &SmartComponent::mForegroundColour, juce::Colour(kNoColour));
        t.Add("hover-color", {"hover-color", AttributeKind::Colour, juce::Colour(kNoColour),
                              [of](const AttributesHolder& h) { return AttributeValue(of(h).mHoverColour); },
                              [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                                  SmartComponent& w = ofMutable(h);
                                  w.mHoverColour = v.AsColour();
                                  // Mouse activity repaints the widget only while the hover colour
                                  // can be seen; setting a fully transparent one switches that off
                                  // again.
                                  w.setRepaintsOnMouseActivity(w.mHoverColour.getAlpha() != 0);
                              },
                              {}, 0});
        boolEntry("disable", false, [](const SmartComponent& w) { return !w.isEnabled(); },
                  [](SmartComponent& w, bool v) { w.setEnabled(!v); });
        t.AddColourMember("disable-color", &SmartComponent::mDisabledOverlayColour, juce::Colour(0xD4555555u));
        t.AddColourMember("bg-disable-color", &SmartComponent::mDisabledBackgroundColour, juce::Colour(kNoColour));
        t.AddColourMember("text-disable-color", &SmartComponent::mDisabledTextColour, juce::Colour(kNoColour));
        t.AddBoolMember("bg-gradient", &SmartComponent::mBackgroundGradient, false);
        t.AddBoolMember("fg-gradient", &SmartComponent::mForegroundGradient, false);
        t.Add("url", {"url", AttributeKind::String, std::string(),
                      [of](const AttributesHolder& h) { return AttributeValue(&of(h).mUrl); },
                      [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                          SmartComponent& w = ofMutable(h);
                          if (v.GetBorrowedString() != &w.mUrl)
                              w.SetUrl(v.AsString());
                      },
                      {}, 0});
        t.AddStringMember("tooltip", &SmartComponent::mTooltip);
        t.AddStringMember("trim-text", &SmartComponent::mTrimText);
        t.AddBoolMember("check-bounds", &SmartComponent::mCheckBounds, true);
        boolEntry("should-save-bounds", true, [](const SmartComponent& w) { return w.GetShouldSaveBounds(); },
                  [](SmartComponent& w, bool v) { w.SetShouldSaveBounds(v); });
        boolEntry("alpha-hit-test", true, [](const SmartComponent& w) { return !w.mAlphaHitTestOff; },
                  [](SmartComponent& w, bool v) { w.mAlphaHitTestOff = !v; });
        t.AddFloatMember("alpha-hit-test-threshold", &SmartComponent::mAlphaHitTestThreshold, 0.2509804f);
        boolEntry("intercept-mouse", true,
                  [](const SmartComponent& w) {
                      bool self = true;
                      bool children = true;
                      w.getInterceptsMouseClicks(self, children);
                      return self;
                  },
                  [](SmartComponent& w, bool v) {
                      bool self = true;
                      bool children = true;
                      // JUCE sets both flags in one call, so the flag for the children is read
                      // first and passed back unchanged. The next entry does the same the other
                      // way round.
                      w.getInterceptsMouseClicks(self, children);
                      w.setInterceptsMouseClicks(v, children);
                  });
        boolEntry("allow-click-on-children", false,
                  [](const SmartComponent& w) {
                      bool self = true;
                      bool children = true;
                      w.getInterceptsMouseClicks(self, children);
                      return children;
                  },
                  [](SmartComponent& w, bool v) {
                      bool self = true;
                      bool children = true;
                      w.getInterceptsMouseClicks(self, children);
                      w.setInterceptsMouseClicks(self, v);
                  });
        // Goes through Close and Open, so setting this attribute also sends the visibility
        // signals.
        boolEntry("hide", false, [](const SmartComponent& w) { return !w.isVisible(); },
                  [](SmartComponent& w, bool v) { w.CloseOrOpen(v ? 1 : 0); });
        boolEntry("dropshadow", false, [](const SmartComponent& w) { return w.HasDropShadow(); },
                  [](SmartComponent& w, bool v) { w.SetDropShadow(v); });
        t.AddBoolMember("ellipsize", &SmartComponent::mEllipsize, false);
        // Three entries share the one anchor mode. This setter chooses between relative and
        // absolute, while the two after it act only on true, since false does not say which mode
        // to take instead. The order matters when all are applied: a render-scaled widget reads
        // true here, so setting this one last would turn it into a relative one.
        boolEntry("is-resizing", true, [](const SmartComponent& w) { return w.mAnchorMode != kAbsolute; },
                  [](SmartComponent& w, bool v) { w.mAnchorMode = v ? kRelative : kAbsolute; });
        boolEntry("using-scale", false, [](const SmartComponent& w) { return w.mAnchorMode == kRenderScale; },
                  [](SmartComponent& w, bool v) {
                      if (v)
                          w.mAnchorMode = kRenderScale;
                  });
        boolEntry("using-desktop-scale", false, [](const SmartComponent& w) { return w.mAnchorMode == kDisplayScale; },
                  [](SmartComponent& w, bool v) {
                      if (v)
                          w.mAnchorMode = kDisplayScale;
                  });
        boolEntry("save-buffer-to-image", false, [](const SmartComponent& w) { return w.getCachedComponentImage() != nullptr; },
                  [](SmartComponent& w, bool v) { w.setBufferedToImage(v); });
        boolEntry("is-opaque", false, [](const SmartComponent& w) { return w.isOpaque(); },
                  [](SmartComponent& w, bool v) { w.setOpaque(v); });
        boolEntry("fit-height-to-text", false, [](const SmartComponent& w) { return w.mFitHeightToText; },
                  [](SmartComponent& w, bool v) {
                      // The two ways of fitting exclude each other: turning one on turns the other
                      // off, while turning one off leaves the other alone.
                      w.mFitHeightToText = v;
                      if (v)
                          w.mFitWidthToText = false;
                  });
        boolEntry("fit-width-to-text", false, [](const SmartComponent& w) { return w.mFitWidthToText; },
                  [](SmartComponent& w, bool v) {
                      w.mFitWidthToText = v;
                      if (v)
                          w.mFitHeightToText = false;
                  });
        // The pointer to member picks the field, so one pair of functions serves all the integer
        // entries. The defaults of the sizes and margins below repeat those in ReadFlexAttributes
        // and have to be kept in step with them.
        const auto flexEntry = [&intEntry](const std::string& name, int defaultValue, int FlexItemRecord::*member) {
            intEntry(name, defaultValue, [member](const SmartComponent& w) { return w.mFlexItem.*member; },
                     [member](SmartComponent& w, int v) { w.mFlexItem.*member = v; });
        };
        flexEntry("flex", -1, &FlexItemRecord::mFlex);
        flexEntry("flex-margin-left", 0, &FlexItemRecord::mMarginLeft);
        flexEntry("flex-margin-right", 0, &FlexItemRecord::mMarginRight);
        flexEntry("flex-margin-top", 0, &FlexItemRecord::mMarginTop);
        flexEntry("flex-margin-bottom", 0, &FlexItemRecord::mMarginBottom);
        flexEntry("min-width", 0, &FlexItemRecord::mMinWidth);
        flexEntry("max-width", -1, &FlexItemRecord::mMaxWidth);
        flexEntry("min-height", 0, &FlexItemRecord::mMinHeight);
        flexEntry("max-height", -1, &FlexItemRecord::mMaxHeight);
        flexEntry("align-self", 0, &FlexItemRecord::mAlignSelf);
        boolEntry("force-scale-resize", true, [](const SmartComponent& w) { return w.mFlexItem.mForceScaleResize; },
                  [](SmartComponent& w, bool v) { w.mFlexItem.mForceScaleResize = v; });
        return t;
    }();
    return table;
}

namespace
{
std::string PrintF(double value)
{
    char buffer[64];
    // Prints six decimals, so 12.5 becomes 12.500000; a number too long for the buffer is cut off
    // and does not run past it.
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string Required(const std::string& widget, const std::string& attribute)
{
    const std::string message = xml_tools::MissingAttributeMessage(attribute);
    return widget.empty() ? message : widget + ": " + message;
}
}

void SmartComponent::ReadFlexAttributes(SmartComponent& widget, const Node* node, const Node* style,
                                        XMLReadContext& context)
{
    namespace Utils = UIBuilderUtils;
    const auto& vars = context.mNumericConstants;
    const auto number = [&](const char* name, int defaultValue) {
        return Utils::GetAttribute<int>(name, node, style, defaultValue, vars, INT_MAX);
    };
    // Starts from a fresh record that replaces the widget's own at the end, so attributes missing
    // from both node and style go back to their defaults.
    FlexItemRecord item;
    item.mFlex = number("flex", -1);
    item.mMinWidth = number("min-width", 0);
    item.mMaxWidth = number("max-width", -1);
    item.mMinHeight = number("min-height", 0);
    item.mMaxHeight = number("max-height", -1);
    item.mMarginLeft = number("flex-margin-left", 0);
    item.mMarginRight = number("flex-margin-right", 0);
    item.mMarginTop = number("flex-margin-top", 0);
    item.mMarginBottom = number("flex-margin-bottom", 0);
    item.mForceScaleResize = true;
    if (const auto* a = Utils::FindAttribute("force-scale-resize", node, style))
    {
        const std::string value = xml_tools::AttributeValue(a);
        // A literal 0 or 1 is read as a flag even if a variable has that name. Other text that
        // names a layout variable is true when the variable is not zero, and anything else is left
        // to the ordinary flag reader.
        const auto variable = vars.find(value);
        item.mForceScaleResize = value != "0" && value != "1" && variable != vars.end()
                                     ? variable->second != 0.0
                                     : xml_tools::GetAttribute(a, xml_tools::NameOf(node));
    }
    const std::string align = Utils::GetAttribute("align-self", node, style, "auto-align", context.mTextConstants);
    item.mAlignSelf = LookupKeyword(FlexKeywords::kAlignSelfValues, align, align);
    widget.mFlexItem = item;
}

// Reads a node into the widget in an order that matters: the picture supplies a default size, the
// size decides the bounds, and the bounds are needed for the excluded region and the rotation. The
// widget must already sit in its sized parent, with earlier siblings added. Errors are thrown,
// which leaves the widget partly filled.
void SmartComponent::GetSmartComponentAttribute(const Node* node, SmartComponent& widget, XMLReadContext& context)
{
    namespace Utils = UIBuilderUtils;
    using Attribute = rapidxml::xml_attribute<char>;
    const std::string name = widget.GetName();
    const std::string nodeName = xml_tools::NameOf(node);
    // This is the context's own map, so the values set below remain there for the expressions of
    // later nodes.
    auto& vars = context.mNumericConstants;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const std::string& attribute) { return Utils::FindAttribute(attribute, node, style); };
    const auto text = [](const Attribute* a) { return xml_tools::AttributeValue(a); };
    const auto substituted = [&](const Attribute* a) { return Utils::SubstituteConstants(text(a), context.mTextConstants); };
    const auto eval = [&](const Attribute* a) { return ArithmeticExpression::evaluate(text(a), vars); };
    const auto flag = [&](const Attribute* a) { return xml_tools::GetAttribute(a, nodeName); };
    // "0", "1" or the name of a layout variable (non-zero is true).
    const auto flagOrVariable = [&](const Attribute* a) {
        const std::string value = text(a);
        if (value != "0" && value != "1")
            if (const auto found = vars.find(value); found != vars.end())
                return found->second != 0.0;
        return xml_tools::GetAttribute(a, nodeName);
    };
    const auto boundedInt = [&](const std::string& attribute, int defaultValue) {
        return Utils::GetAttribute<int>(attribute, node, style, defaultValue, vars, INT_MAX);
    };
    const auto colour = [&](const Attribute* a) { return VColour::GetColourFromAttribute(a, context); };

    // Parent and previous sibling.
    juce::Component* parent = widget.getParentComponent();
    // Without a parent the size comes from PW and PH in the context, where operator[] gives 0 for
    // a missing name. With a parent, its real size is written to both.
    const double parentW = parent != nullptr ? parent->getWidth() : vars["PW"];
    const double parentH = parent != nullptr ? parent->getHeight() : vars["PH"];
    if (parent != nullptr)
    {
        vars["PW"] = parentW;
        vars["PH"] = parentH;
    }
    // The parent's last child is the previous sibling only as long as this widget has not been
    // passed to AddSmartChild yet.
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent); smartParent != nullptr && smartParent->GetNumSmartChildren() > 0)
    {
        SmartComponent* previous = smartParent->FindChild(smartParent->GetLastChildName(), false);
        if (previous == nullptr)
            VELMORA_THROW("Error when getting previous component of component " + name);
        // These variables let expressions refer to the sibling's beginning, end and centre. One at
        // x 10 with a width of 50 gives PXB 10, PXE 60 and PXC 35.
        const juce::Rectangle<int> b = previous->getBounds();
        vars["PXB"] = b.getX();
        vars["PXE"] = b.getRight();
        vars["PXC"] = b.getX() + b.getWidth() / 2;
        vars["PYB"] = b.getY();
        vars["PYE"] = b.getBottom();
        vars["PYC"] = b.getY() + b.getHeight() / 2;
    }

    ReadFlexAttributes(widget, node, style, context);

    // Background picture and its size.
    double iw = widget.getWidth();
    double ih = widget.getHeight();
    if (const Attribute* a = find("bg-image"))
    {
        const std::string path = substituted(a);
        if (!widget.LoadStateImage("bg-image", path, true))
            VELMORA_THROW("Can't find background image " + text(a) + " for component " + name);
        // The hover picture starts out as the same file, so hovering shows no difference until
        // "bg-image-hover", read further down, names another.
        widget.LoadStateImage("bg-image-hover", path, true);
        // From here -1 means that the size is not known. If the picture cannot be measured, the
        // document has to give w and h itself.
        iw = -1;
        ih = -1;
        VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
        const std::string resolved = widget.GetStateImagePath("bg-image");
        if (juce::File(Utf8ToJuce(path)).getFileExtension() == ".svg")
        {
            if (juce::Drawable* drawable = images.GetDrawable(resolved))
            {
                iw = drawable->getDrawableBounds().getWidth();
                ih = drawable->getDrawableBounds().getHeight();
            }
        }
        else
        {
            int width = 0;
            int height = 0;
            if (VelmoraImageManager::ReadImageSize(images.ResolvePath(resolved), width, height))
            {
                iw = width;
                ih = height;
            }
        }
    }

    // Position and size.
    const Attribute* offsetX = find("offset-x");
    const Attribute* offsetY = find("offset-y");
    const Attribute* xAttribute = find("x");
    const Attribute* yAttribute = find("y");
    // A value still at -1 after the attributes, the sibling and the picture have had their turn
    // leads to the error for a missing attribute.
    double x = -1;
    double y = -1;
    double w = iw;
    double h = ih;
    // Places the widget after the previous sibling and gives it that sibling's size. With a
    // sibling at 10, 20 sized 50 by 30, an offset-x of 5 alone gives x 65, y 20, w 50 and h 30.
    // Explicit x, y, w and h still replace these values below.
    if (offsetX != nullptr || offsetY != nullptr)
    {
        if (offsetX != nullptr)
        {
            x = eval(offsetX) + vars["PXE"];
            if (offsetY == nullptr)
                y = vars["PYB"];
        }
        if (offsetY != nullptr)
        {
            if (offsetX == nullptr)
                x = vars["PXB"];
            y = eval(offsetY) + vars["PYE"];
        }
        w = vars["PXE"] - vars["PXB"];
        h = vars["PYE"] - vars["PYB"];
    }
    bool centreX = false;
    bool centreY = false;
    // Until the left edge is worked out further down, x holds the centre and not the edge; the
    // same goes for y.
    if (offsetX == nullptr && xAttribute == nullptr)
        if (const Attribute* a = find("center-x"))
        {
            x = eval(a);
            centreX = true;
        }
    if (offsetY == nullptr && yAttribute == nullptr)
        if (const Attribute* a = find("center-y"))
        {
            y = eval(a);
            centreY = true;
        }
    if (xAttribute != nullptr)
        x = eval(xAttribute);
    else if (x == -1)
        VELMORA_THROW(Required(name, "x"));
    if (yAttribute != nullptr)
        y = eval(yAttribute);
    else if (y == -1)
        VELMORA_THROW(Required(name, "y"));

    const std::string scale = "scale";
    const auto scaleOnlyWithImage = [&] {
        VELMORA_THROW(name + ": '" + scale + "' is available only when using an image to deduce the size.");
    };
    // FILL is the largest width that still fits. In a parent 400 wide, x 100 gives 300, whereas a
    // centre at 100 gives 200, because the nearer edge limits both halves.
    vars["FILL"] = centreX ? 2.0 * std::min(x, parentW - x) : parentW - x;
    const Attribute* wAttribute = find("w");
    const bool wScale = wAttribute != nullptr && text(wAttribute) == scale;
    if (wAttribute != nullptr && !wScale)
        w = eval(wAttribute);
    else if (wAttribute == nullptr && w == -1)
        VELMORA_THROW(Required(name, "w"));
    // The same name now stands for the height that is left, so the width has to be evaluated
    // before this line.
    vars["FILL"] = centreY ? 2.0 * std::min(y, parentH - y) : parentH - y;
    const Attribute* hAttribute = find("h");
    if (hAttribute != nullptr && text(hAttribute) == scale)
    {
        if (!(iw > 0 && ih > 0))
            scaleOnlyWithImage();
        if (wScale)
            VELMORA_THROW(name + ": can't use '" + scale + "' for both w and h.");
        // Keeps the picture's proportions: a picture of 200 by 100 with w 50 gives h 25.
        h = ih * w / iw;
    }
    else if (hAttribute != nullptr)
        h = eval(hAttribute);
    else if (h == -1)
        VELMORA_THROW(Required(name, "h"));
    // A width that follows the height has to wait until h is known: the same picture with h 50
    // gives w 100. If h is not positive, the error below reports it.
    if (h > 0 && wScale)
    {
        if (!(iw > 0 && ih > 0))
            scaleOnlyWithImage();
        w = iw * h / ih;
    }
    if (h <= 0)
        VELMORA_THROW("Height is negative or null for component " + name + " (h=" + PrintF(h) + ")");
    if (w <= 0)
        VELMORA_THROW("Width is negative or null for component " + name + " (w=" + PrintF(w) + ")");
    // Turns a centre into an edge, now that the size is final: a centre at 100 with a width of 50
    // starts at 75.
    const double left = centreX ? x - w / 2 : x;
    const double top = centreY ? y - h / 2 : y;

    if (const Attribute* a = find("check-bounds"))
        widget.mCheckBounds = flag(a);
    if (const Attribute* a = find("should-save-bounds"))
        widget.SetShouldSaveBounds(flag(a));

    const Attribute* resizing = find("is-resizing");
    const Attribute* usingScale = find("using-scale");
    const Attribute* usingDesktopScale = find("using-desktop-scale");
    if (resizing != nullptr || usingScale != nullptr || usingDesktopScale != nullptr)
    {
        const bool renderScale = usingScale != nullptr && flag(usingScale);
        const bool displayScale = usingDesktopScale != nullptr && flag(usingDesktopScale);
        if (renderScale && displayScale)
            VELMORA_THROW(name + ": Can't use both 'using-scale' and 'using-desktop-scale'");
        // A scale mode that is switched on wins over is-resizing. When none of the three
        // attributes is given, the widget keeps the mode it has.
        if (renderScale)
            widget.mAnchorMode = kRenderScale;
        else if (displayScale)
            widget.mAnchorMode = kDisplayScale;
        else
            widget.mAnchorMode = flag(resizing) ? kRelative : kAbsolute;
    }
    if (const Attribute* a = find("save-buffer-to-image"))
        widget.setBufferedToImage(flag(a));
    if (const Attribute* a = find("is-opaque"))
        widget.setOpaque(flag(a));

    // Compares the values before they are cut to whole pixels, so a left edge of 350.5 with a
    // width of 50 fails in a parent 400 wide although the cut values would fit.
    if (context.mBoundsCheck && widget.mCheckBounds && parent != nullptr)
    {
        const std::string parentName = parent->getName().toStdString();
        if (left < 0)
            VELMORA_THROW("Position X is negative for component " + name + " (x=" + PrintF(left) + ")");
        if (top < 0)
            VELMORA_THROW("Position Y is negative for component " + name + " (y=" + PrintF(top) + ")");
        if (left + w > parentW)
            VELMORA_THROW("Horizontal Bounds Failure: " + name + " (x:" + PrintF(left) + ",w:" + PrintF(w) + ",right:" +
                          PrintF(left + w) + ")" + " Parent : " + parentName +
                          " (w:" + std::to_string(static_cast<int>(parentW)) + ")\n");
        if (top + h > parentH)
            VELMORA_THROW("Vertical Bounds Failure: " + name + " (y:" + PrintF(top) + ",h:" + PrintF(h) + ",bot:" +
                          PrintF(top + h) + ")" + " Parent : " + parentName +
                          " (h:" + std::to_string(static_cast<int>(parentH)) + ")\n");
    }
    // Remembers what the document asked for; the JUCE bounds set next go on to change with each
    // layout.
    widget.mDeclaredBounds = {Truncate(left), Truncate(top), Truncate(w), Truncate(h)};
    widget.setBounds(widget.mDeclaredBounds[0], widget.mDeclaredBounds[1], widget.mDeclaredBounds[2],
                     widget.mDeclaredBounds[3]);

    if (const Attribute* a = find("excluded-region"))
    {
        juce::StringArray parts;
        parts.addTokens(Utf8ToJuce(substituted(a)), ",", "");
        if (parts.size() != 4)
            VELMORA_THROW("Excluded region must explicit x, y, w & h coordinates for component " + name);
        const auto part = [&](int i) { return parts[i].trim().toStdString(); };
        // Width and height are evaluated first, because "c" centres the region by means of them.
        // In a widget of 200 by 100, "c,0,100,50" gives x 50 and is stored as the fractions 0.25,
        // 0, 0.5 and 0.5. Both divisors are above zero thanks to the checks further up.
        const double ew = ArithmeticExpression::evaluate(part(2), vars);
        const double eh = ArithmeticExpression::evaluate(part(3), vars);
        const double ex = part(0) == "c" ? (w - ew) * 0.5 : ArithmeticExpression::evaluate(part(0), vars);
        const double ey = part(1) == "c" ? (h - eh) * 0.5 : ArithmeticExpression::evaluate(part(1), vars);
        widget.mExcludedRegion = {static_cast<float>(ex / w), static_cast<float>(ey / h), static_cast<float>(ew / w),
                                  static_cast<float>(eh / h)};
    }

    if (const Attribute* a = find("alpha-hit-test"))
        widget.mAlphaHitTestOff = !flag(a);
    if (const Attribute* a = find("alpha-hit-test-threshold"))
        widget.mAlphaHitTestThreshold = static_cast<float>(std::atof(text(a).c_str()));
    if (const Attribute* a = find("intercept-mouse"); a != nullptr && !flagOrVariable(a))
    {
        // The children's setting is read only when the widget itself lets clicks through. If it is
        // missing, the children get no clicks either.
        const Attribute* children = find("allow-click-on-children");
        widget.setInterceptsMouseClicks(false, children != nullptr && flagOrVariable(children));
    }
    if (const Attribute* a = find("bg-image-hover"))
        if (!widget.LoadStateImage("bg-image-hover", substituted(a), true))
            VELMORA_THROW("Can't find background image hover " + text(a) + " for component " + name);
    const Attribute* corners = find("bg-image-corners");
    // Unlike most attributes here, a missing one does not keep the present value but sets it to
    // false.
    widget.mBackgroundImageCorners = corners != nullptr && flagOrVariable(corners);

    if (const Attribute* a = find("fg-color"))
        widget.mForegroundColour = colour(a);
    if (const Attribute* a = find("hover-color"))
    {
        widget.mHoverColour = colour(a);
        widget.setRepaintsOnMouseActivity(widget.mHoverColour.getAlpha() != 0);
    }
    if (const Attribute* a = find("bg-gradient"))
    {
        widget.mBackgroundGradient = flag(a);
        if (context.mCollectUsedAttributes)
            context.mUsedAttributes.insert("bg-gradient");
    }
    if (const Attribute* a = find("fg-gradient"))
    {
        widget.mForegroundGradient = flag(a);
        if (context.mCollectUsedAttributes)
            context.mUsedAttributes.insert("fg-gradient");
    }
    if (const Attribute* a = find("text-color"))
        widget.SetTextColour(colour(a));
    if (const Attribute* a = find("disable-color"))
        widget.mDisabledOverlayColour = colour(a);
    if (const Attribute* a = find("bg-disable-color"))
        widget.mDisabledBackgroundColour = colour(a);
    if (const Attribute* a = find("opengl-overlay-color"))
        widget.mOpenGLOverlayColour = colour(a);
    if (const Attribute* a = find("disable"))
        widget.setEnabled(!xml_tools::ReadAttributeValue(a, nodeName, context, context.mTextConstants));
    if (const Attribute* a = find("text-disable-color"))
        widget.mDisabledTextColour = colour(a);
    if (const Attribute* a = find("url"))
        widget.SetUrl(substituted(a));
    // Comes after the bounds, from which the pivot is computed. A missing attribute counts as 0
    // and removes an earlier rotation.
    widget.SetRotation(Utils::GetAttribute<float>("rotate", node, style, 0.0f, vars, 3.4028235e38f));
    if (const Attribute* a = find("tooltip"))
        widget.mTooltip = substituted(a);
    if (const Attribute* a = find("trim-text"))
        widget.mTrimText = text(a);
    widget.mTooltipOffsetX = boundedInt("tooltip-offset-x", 1);
    widget.mTooltipOffsetXLeft = boundedInt("tooltip-offset-x-left", 1);
    widget.mTooltipOffsetY = boundedInt("tooltip-offset-y", 1);

    // The value is an arithmetic expression, so a layout variable can decide it, while the two
    // attributes for the hosted case are plain flags.
    if (const Attribute* a = find("hide"); a != nullptr && eval(a) > 0)
        widget.Close("");
    if (context.mHosted)
    {
        if (const Attribute* a = find("hide-if-hosted"); a != nullptr && flag(a))
            widget.Close("");
        if (const Attribute* a = find("disable-if-hosted"); a != nullptr && flag(a))
            widget.setEnabled(false);
    }
    if (const Attribute* a = find("dropshadow"); a != nullptr && flag(a))
        widget.SetDropShadow(true);
    if (const Attribute* a = find("ellipsize"))
        widget.mEllipsize = flag(a);

    // The widget's own face covers the widget.
    widget.VDrawable::SetParentSize(widget.getWidth(), widget.getHeight());
    VDrawable::GetDrawableAttribute(node, widget, context, true);

    // Fitting measures the text in the current font, so it comes after the face's own attributes
    // have been read.
    const Attribute* fitHeight = find("fit-height-to-text");
    const Attribute* fitWidth = find("fit-width-to-text");
    const bool wantsHeight = fitHeight != nullptr && flagOrVariable(fitHeight);
    const bool wantsWidth = fitWidth != nullptr && flagOrVariable(fitWidth);
    if (wantsHeight && wantsWidth)
        VELMORA_THROW(name + ": fit-height-to-text and fit-width-to-text are incompatible");
    if (wantsHeight)
    {
        if (widget.mEllipsize)
            VELMORA_THROW(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"");
        widget.mFitHeightToText = true;
        widget.mFitWidthToText = false;
        // Single-line text keeps the declared height; the flag stays set, and SetText looks at it
        // together with IsMultiline.
        if (widget.IsMultiline())
            widget.FitHeightToText(widget.GetText(), 0);
    }
    else if (wantsWidth)
    {
        if (widget.IsMultiline())
            VELMORA_THROW(name + ": fit-width-to-text and text-multiline are incompatible");
        widget.mFitWidthToText = true;
        widget.mFitHeightToText = false;
        widget.FitWidthToText();
    }

    if (const Attribute* a = find("popup-position"))
    {
        const std::string value = substituted(a);
        juce::StringArray parts;
        parts.addTokens(Utf8ToJuce(value), ",", "");
        if (parts.size() != 2)
            VELMORA_THROW("Poupup position must be defined as a string \"x,y\" for component " + name);
        const auto integer = [](const juce::String& part) {
            const std::string digits = part.trim().toStdString();
            // Accepts digits with at most one minus, at the front: "-12" passes, while "1-2", "-"
            // and "3.5" do not.
            return !digits.empty() && digits.find_first_not_of("-0123456789") == std::string::npos &&
                   digits.find('-', 1) == std::string::npos && digits != "-";
        };
        if (!integer(parts[0]) || !integer(parts[1]))
            VELMORA_THROW("x and y position for popup must be integers for component " + name);
        const auto toInt = [](const juce::String& part) {
            // The number is limited to the range of int before the cast, so a value that is too
            // large becomes INT_MAX.
            return static_cast<int>(std::clamp(std::strtol(part.trim().toRawUTF8(), nullptr, 10), long(INT_MIN), long(INT_MAX)));
        };
        widget.mPopupPosition = {toInt(parts[0]), toInt(parts[1])};
    }

    // Extra drawables.
    const Node* graphics = node->first_node("graphics");
    if (graphics == nullptr)
        return;
    // The drawables are laid out inside this widget, so PW and PH now mean its size. The sibling's
    // variables are removed, because they hold positions in the parent and would be meaningless
    // here. The next widget with a parent writes that parent's size to PW and PH again.
    vars["PW"] = w;
    vars["PH"] = h;
    for (const char* variable : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
        vars.erase(variable);
    xml_tools::ForEachChildElement(graphics, [&](const Node* element) {
        const Attribute* titleAttribute = element->first_attribute("title");
        if (titleAttribute == nullptr)
            VELMORA_THROW(Required(name, "title"));
        const std::string title = substituted(titleAttribute);
        const std::string kind = xml_tools::NameOf(element);
        std::unique_ptr<IDrawable> drawable;
        if (kind == "drawable")
        {
            auto face = std::make_unique<VDrawable>(title);
            // Given its parent size before the attributes are read, so that reading them can
            // already rely on it. The other two kinds follow the same order.
            face->SetParentSize(widget.getWidth(), widget.getHeight());
            VDrawable::GetDrawableAttribute(element, *face, context, false);
            drawable = std::move(face);
        }
        else if (kind == "line")
        {
            auto line = std::make_unique<DrawableLine>(title);
            line->SetParentSize(widget.getWidth(), widget.getHeight());
            DrawableLine::GetDrawableLineAttribute(*line, element, context);
            drawable = std::move(line);
        }
        else if (kind == "drawable-image")
        {
            auto image = std::make_unique<DrawableImage>(title);
            image->SetParentSize(widget.getWidth(), widget.getHeight());
            DrawableImage::GetDrawableImageAttribute(*image, element, context);
            drawable = std::move(image);
        }
        else
            VELMORA_THROW("Unknown drawable type : " + kind + " for drawable " + title);
        // Document order becomes drawing order: PaintBackground goes through this list from the
        // front, so a later element covers an earlier one.
        widget.mDrawables.push_back(std::move(drawable));
    });
}
}
