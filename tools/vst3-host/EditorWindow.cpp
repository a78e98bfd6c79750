#include "EditorWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

bool EditorWindow::SamePicture(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

struct EditorWindow::Display
{
    ::Display* mConnection = nullptr;
    // Input the server spaces by its own clock: a delayed XTest request holds up every later
    // request of its connection, so it gets one of its own and the editor's pump runs on.
    ::Display* mTimedInput = nullptr;
    ~Display()
    {
        if (mTimedInput != nullptr)
            XCloseDisplay(mTimedInput);
        if (mConnection != nullptr)
            XCloseDisplay(mConnection);
    }
};

namespace
{
int LowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// As hosts do, an X error of any connection in the process is noted, not fatal; it shows in the
// output, where checks look for it. A failed read of the picture shows as no picture.
int ReportXError(::Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    // JUCE walks the window tree under the pointer; on a display shared with other programs a
    // window of theirs may close meanwhile. That is theirs, not an error of this process.
    // Resource ids carry their client in the bits above the server's 21-bit id range.
    constexpr XID kClientBits = ~static_cast<XID>(0x1FFFFF);
    const XID own = XAllocID(display);
    if (event->error_code == BadWindow && (event->resourceid & kClientBits) != (own & kClientBits))
    {
        std::fprintf(stderr, "X note: another client's window 0x%lx went away (request %d)\n", event->resourceid,
                     static_cast<int>(event->request_code));
        return 0;
    }
    std::fprintf(stderr, "X error: %s (request %d, resource 0x%lx)\n", text, static_cast<int>(event->request_code),
                 event->resourceid);
    return 0;
}


// JUCE's host window is black where no plug-in view has drawn yet.
bool MostlyDrawn(const juce::Image& image)
{
    long black = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            black += (image.getPixelAt(x, y).getARGB() & 0x00FFFFFFu) == 0 ? 1 : 0;
    return black * 100 < static_cast<long>(image.getWidth()) * image.getHeight();
}

bool SeveralColours(const juce::Image& image)
{
    if (!image.isValid())
        return false;
    const juce::Colour first = image.getPixelAt(0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != first)
                return true;
    return false;
}
}

std::unique_ptr<EditorWindow> EditorWindow::Open(juce::AudioPluginInstance& instance, std::string& error)
{
    XSetErrorHandler(ReportXError);
    auto display = std::make_unique<Display>();
    display->mConnection = XOpenDisplay(nullptr);
    if (display->mConnection == nullptr)
    {
        error = "cannot open the X display";
        return nullptr;
    }
    if (!instance.hasEditor())
    {
        error = "the plug-in has no editor";
        return nullptr;
    }
    const double requested = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditorIfNeeded());
    if (!editor)
    {
        error = "the plug-in made no editor";
        return nullptr;
    }
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setVisible(true);
    std::unique_ptr<EditorWindow> window(new EditorWindow(std::move(editor), std::move(display)));
    window->mRequestedMs = requested;
    return window;
}

class EditorWindow::ResizePrinter : public juce::ComponentListener
{
public:
    explicit ResizePrinter(juce::Component& editor) : mEditor(editor), mWidth(editor.getWidth()), mHeight(editor.getHeight())
    {
        mEditor.addComponentListener(this);
    }
    ~ResizePrinter() override { mEditor.removeComponentListener(this); }
    void componentMovedOrResized(juce::Component& c, bool, bool wasResized) override
    {
        if (!wasResized || (c.getWidth() == mWidth && c.getHeight() == mHeight))
            return;
        mWidth = c.getWidth();
        mHeight = c.getHeight();
        std::printf("editor resized %d x %d\n", mWidth, mHeight);
        std::fflush(stdout);
    }

private:
    juce::Component& mEditor;
    int mWidth;
    int mHeight;
};

void EditorWindow::PrintResizes()
{
    if (!mResizePrinter)
        mResizePrinter = std::make_unique<ResizePrinter>(*mEditor);
}

double EditorWindow::WaitForFirstPicture(double seconds)
{
    const double deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        XSync(mDisplay->mConnection, False);
        if (SeveralColours(Grab()))
            return juce::Time::getMillisecondCounterHiRes() - mRequestedMs;
    }
    return -1.0;
}

namespace
{
// The windows the pumps wake: the editor's own and every one inside it (the plug-in draws in
// windows of its own, read through a connection of its own).
::Display* gWakeConnection = nullptr;
::Window gWakeRoot = 0;
// An addressed window of the plug-in's own, woken the same way.
::Window gWakeOther = 0;

void WakeTree(::Display* d, ::Window window, Atom atom, int depth)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom;
    event.xclient.format = 32;
    XSendEvent(d, window, False, NoEventMask, &event);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (depth < 8 && XQueryTree(d, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            WakeTree(d, children[i], atom, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
}

bool IsTopLevel(::Display* d, ::Window window)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0)
        found = std::find(children, children + count, window) != children + count;
    if (children != nullptr)
        XFree(children);
    return found;
}

// JUCE reads its X connection only when the socket turns readable; a synchronous request it
// makes meanwhile can pull the events our XTest input caused into Xlib's queue, where they wait
// for the next byte. A real mouse sends more soon; generated input does not, so the message loop
// runs in short slices and each slice sends every window a client message nobody handles.
void Pump(int ms)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + ms;
    do
    {
        if (gWakeConnection != nullptr && gWakeRoot != 0)
        {
            static const Atom atom = XInternAtom(gWakeConnection, "SOLVANE_HOST_WAKE", False);
            WakeTree(gWakeConnection, gWakeRoot, atom, 0);
            // The addressed window may have closed in this very pump (a dialog's answer): a
            // request to it then would only raise errors.
            if (gWakeOther != 0 && IsTopLevel(gWakeConnection, gWakeOther))
                WakeTree(gWakeConnection, gWakeOther, atom, 0);
            XFlush(gWakeConnection);
        }
        const double left = end - juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(std::clamp(left, 1.0, 10.0)));
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}
}

void EditorWindow::WakeOnPump()
{
    juce::ComponentPeer* peer = mEditor->getPeer();
    gWakeConnection = mDisplay->mConnection;
    gWakeRoot = peer != nullptr ? static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())) : 0;
    gWakeOther = mAddressed;
}

unsigned long EditorWindow::TargetWindow() const
{
    if (mAddressed != 0)
        return mAddressed;
    juce::ComponentPeer* peer = mEditor->getPeer();
    return peer != nullptr ? static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())) : 0;
}

juce::Point<int> EditorWindow::ToScreen(int x, int y) const
{
    if (mAddressed == 0)
        return mEditor->localPointToGlobal(juce::Point<int>(x, y));
    ::Display* d = mDisplay->mConnection;
    int left = 0;
    int top = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, mAddressed, DefaultRootWindow(d), x, y, &left, &top, &child);
    return {left, top};
}

namespace
{
std::string WindowTitle(::Display* d, ::Window window)
{
    // The UTF-8 title when there is one, else the old one, read as bytes whatever their type says
    // (JUCE's is not always of a type XFetchName reads).
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
    {
        const Atom property = XInternAtom(d, name, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(d, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        if (!title.empty())
            return title;
    }
    return {};
}

::Window FindShownWindow(::Display* d, ::Window window, const std::string& title, int depth)
{
    XWindowAttributes attributes{};
    if (depth > 0 && XGetWindowAttributes(d, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        WindowTitle(d, window) == title)
        return window;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (depth < 3 && XQueryTree(d, window, &root, &parent, &children, &count) != 0)
    {
        // The topmost first: the last child is the one on top.
        for (unsigned int i = count; i > 0 && found == 0; --i)
            found = FindShownWindow(d, children[i - 1], title, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}
}

bool EditorWindow::Address(const std::string& title, std::string& error)
{
    if (title.empty())
    {
        mAddressed = 0;
        gWakeOther = 0;
        return true;
    }
    ::Display* d = mDisplay->mConnection;
    XSync(d, False);
    const ::Window found = FindShownWindow(d, DefaultRootWindow(d), title, 0);
    if (found == 0)
    {
        error = "no window titled \"" + title + "\" is shown";
        return false;
    }
    mAddressed = found;
    return true;
}

void EditorWindow::MoveAndButton(int x, int y, bool down, int pumpMs, unsigned int button)
{
    WakeOnPump();
    ::Display* d = mDisplay->mConnection;
    const juce::Point<int> at = ToScreen(x, y);
    XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime);
    XSync(d, False);
    Pump(80);
    XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
    XSync(d, False);
    Pump(pumpMs);
}

void EditorWindow::Move(int x, int y)
{
    WakeOnPump();
    ::Display* d = mDisplay->mConnection;
    const juce::Point<int> at = ToScreen(x, y);
    XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime);
    XSync(d, False);
    Pump(80);
}

void EditorWindow::Place(int x, int y)
{
    WakeOnPump();
    if (mAddressed == 0)
        return;
    ::Display* d = mDisplay->mConnection;
    XMoveWindow(d, mAddressed, x, y);
    XSync(d, False);
    Pump(300);
}

void EditorWindow::Press(int x, int y)
{
    MoveAndButton(x, y, true, 150);
}

void EditorWindow::Release(int x, int y)
{
    MoveAndButton(x, y, false, 150);
}

void EditorWindow::Click(int x, int y)
{
    MoveAndButton(x, y, true, 80);
    MoveAndButton(x, y, false, 150);
}

void EditorWindow::RightClick(int x, int y)
{
    MoveAndButton(x, y, true, 80, 3);
    MoveAndButton(x, y, false, 150, 3);
}

void EditorWindow::DoubleClick(int x, int y)
{
    Move(x, y);
    if (mDisplay->mTimedInput == nullptr)
        mDisplay->mTimedInput = XOpenDisplay(nullptr);
    // Without a second connection the delays hold the editor's own, and its pump, meanwhile.
    ::Display* input = mDisplay->mTimedInput != nullptr ? mDisplay->mTimedInput : mDisplay->mConnection;
    // As a hand's double click: the server stamps the two clicks 120 ms apart, however late this
    // process runs, and the editor handles the first click while the second is on its way.
    XTestFakeButtonEvent(input, 1, True, CurrentTime);
    XTestFakeButtonEvent(input, 1, False, 40);
    XTestFakeButtonEvent(input, 1, True, 80);
    XTestFakeButtonEvent(input, 1, False, 40);
    XFlush(input);
    Pump(160);
    XSync(input, False);
    Pump(150);
}

void EditorWindow::Drag(int fromX, int fromY, int toX, int toY, const std::string& held)
{
    WakeOnPump();
    ::Display* d = mDisplay->mConnection;
    std::vector<KeyCode> keys;
    if (held.find("ctrl+") != std::string::npos)
        keys.push_back(XKeysymToKeycode(d, XK_Control_L));
    if (held.find("shift+") != std::string::npos)
        keys.push_back(XKeysymToKeycode(d, XK_Shift_L));
    for (KeyCode key : keys)
        XTestFakeKeyEvent(d, key, True, CurrentTime);
    const juce::Point<int> from = ToScreen(fromX, fromY);
    const juce::Point<int> to = ToScreen(toX, toY);
    XTestFakeMotionEvent(d, -1, from.x, from.y, CurrentTime);
    XSync(d, False);
    Pump(80);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    Pump(80);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i)
    {
        XTestFakeMotionEvent(d, -1, from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps,
                             CurrentTime);
        XSync(d, False);
        Pump(30);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    Pump(80);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(d, *key, False, CurrentTime);
    XSync(d, False);
    Pump(70);
}

void EditorWindow::Wheel(int x, int y, int clicks)
{
    WakeOnPump();
    ::Display* d = mDisplay->mConnection;
    const juce::Point<int> at = ToScreen(x, y);
    XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime);
    XSync(d, False);
    Pump(80);
    const unsigned int button = clicks > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(clicks); ++i)
    {
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XSync(d, False);
        Pump(80);
    }
    Pump(150);
}

juce::Rectangle<int> EditorWindow::ScreenBounds() const
{
    return mEditor->getScreenBounds();
}

void EditorWindow::MovePointerAcross(juce::Rectangle<int> area)
{
    ::Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    constexpr int kSteps = 20;
    for (int i = 0; i <= kSteps; ++i)
    {
        XTestFakeMotionEvent(d, -1, area.getX() + area.getWidth() * i / kSteps, area.getY() + area.getHeight() * i / kSteps,
                             CurrentTime);
        XSync(d, False);
        Pump(50);
    }
    XCloseDisplay(d);
}

bool EditorWindow::Key(const std::string& key, std::string& error)
{
    WakeOnPump();
    ::Display* d = mDisplay->mConnection;
    std::vector<KeySym> modifiers;
    std::string name = key;
    for (const auto& [prefix, sym] : {std::pair<std::string, KeySym>{"ctrl+", XK_Control_L},
                                      std::pair<std::string, KeySym>{"shift+", XK_Shift_L}})
        if (name.rfind(prefix, 0) == 0)
        {
            modifiers.push_back(sym);
            name = name.substr(prefix.size());
        }
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(d, sym) : 0;
    if (code == 0)
    {
        error = "no key \"" + name + "\" on this display";
        return false;
    }
    // Keys go where the input focus is: to the addressed window when there is one.
    if (mAddressed != 0)
        XSetInputFocus(d, mAddressed, RevertToParent, CurrentTime);
    // A key typed as shift and its key's lower symbol (an upper-case letter, "_").
    if (XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym &&
        std::find(modifiers.begin(), modifiers.end(), static_cast<KeySym>(XK_Shift_L)) == modifiers.end())
        modifiers.push_back(XK_Shift_L);
    // A tap, not a held key: what the press sets off (a resize, say) can hold the message loop
    // past the server's repeat delay on a loaded machine, and repeats would act again. The
    // server's repeat setting is put back after the release.
    XKeyboardState keyboard{};
    XGetKeyboardControl(d, &keyboard);
    const bool repeating = keyboard.global_auto_repeat == AutoRepeatModeOn;
    if (repeating)
        XAutoRepeatOff(d);
    for (KeySym m : modifiers)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XSync(d, False);
    Pump(80);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *m), False, CurrentTime);
    if (repeating)
        XAutoRepeatOn(d);
    XSync(d, False);
    Pump(150);
    return true;
}

EditorWindow::EditorWindow(std::unique_ptr<juce::AudioProcessorEditor> editor, std::unique_ptr<Display> display)
    : mEditor(std::move(editor)), mDisplay(std::move(display))
{
}

EditorWindow::~EditorWindow()
{
    if (gWakeConnection == mDisplay->mConnection)
    {
        gWakeConnection = nullptr;
        gWakeRoot = 0;
    }
    mResizePrinter.reset();
    // The editor goes before the instance that made it, as JUCE's hosting wants.
    mEditor.reset();
}

int EditorWindow::Width() const
{
    return mEditor->getWidth();
}

int EditorWindow::Height() const
{
    return mEditor->getHeight();
}

bool EditorWindow::Type(const std::string& text, std::string& error)
{
    static const std::map<char, std::string> names = {
        {' ', "space"},     {'/', "slash"},     {'.', "period"},   {'-', "minus"},        {'_', "underscore"},
        {':', "colon"},     {',', "comma"},     {'+', "plus"},     {'=', "equal"},        {'(', "parenleft"},
        {')', "parenright"}, {'\'', "apostrophe"}, {'~', "asciitilde"}, {'@', "at"},     {'#', "numbersign"}};
    for (const char c : text)
    {
        const auto named = names.find(c);
        const std::string key = named != names.end() ? named->second : std::string(1, c);
        if (!Key(key, error))
            return false;
    }
    return true;
}

juce::Image EditorWindow::Grab(bool wholeScreen) const
{
    return Grab(wholeScreen, {});
}

juce::Image EditorWindow::Grab(bool wholeScreen, juce::Rectangle<int> area) const
{
    const auto window = static_cast<Window>(TargetWindow());
    if (window == 0)
        return {};
    ::Display* d = mDisplay->mConnection;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    // Read from the root window at the editor's place: the screen as the user sees it, with the
    // editor's menus and pop-ups over it (a window's own pixels are undefined where another
    // window covers it). Only what lies on the screen can be read.
    const Window root = RootWindowOfScreen(attributes.screen);
    int left = 0;
    int top = 0;
    Window child = 0;
    if (XTranslateCoordinates(d, window, root, 0, 0, &left, &top, &child) == 0)
        return {};
    XWindowAttributes rootAttributes{};
    if (XGetWindowAttributes(d, root, &rootAttributes) == 0 || rootAttributes.depth != attributes.depth)
        return {};
    int width = std::min(attributes.width, WidthOfScreen(attributes.screen) - left);
    int height = std::min(attributes.height, HeightOfScreen(attributes.screen) - top);
    // The whole screen: the plug-in's own windows beside the addressed one.
    if (wholeScreen)
    {
        left = 0;
        top = 0;
        width = WidthOfScreen(attributes.screen);
        height = HeightOfScreen(attributes.screen);
    }
    // Only a part of the window: a look that must not hold the message thread long.
    if (!area.isEmpty() && !wholeScreen)
    {
        area = area.getIntersection({0, 0, width, height});
        left += area.getX();
        top += area.getY();
        width = area.getWidth();
        height = area.getHeight();
    }
    if (left < 0 || top < 0 || width <= 0 || height <= 0)
        return {};
    XImage* pixels = XGetImage(d, root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, width, height, false);
    if (rootAttributes.visual->c_class == TrueColor)
    {
        const int red = LowestBit(pixels->red_mask);
        const int green = LowestBit(pixels->green_mask);
        const int blue = LowestBit(pixels->blue_mask);
        const auto scaled = [](unsigned long value, unsigned long mask, int shift) {
            const unsigned long top = mask >> shift;
            return static_cast<juce::uint8>(top == 0 ? 0 : ((value & mask) >> shift) * 255 / top);
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.setPixelAt(x, y,
                                 juce::Colour(scaled(p, pixels->red_mask, red), scaled(p, pixels->green_mask, green),
                                              scaled(p, pixels->blue_mask, blue)));
            }
    }
    else
    {
        // A colour map (a virtual display's default depth of 8): each pixel looked up once.
        std::map<unsigned long, juce::Colour> known;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned long p = XGetPixel(pixels, x, y);
                auto found = known.find(p);
                if (found == known.end())
                {
                    XColor colour{};
                    colour.pixel = p;
                    XQueryColor(d, rootAttributes.colormap, &colour);
                    found = known.emplace(p, juce::Colour(static_cast<juce::uint8>(colour.red >> 8),
                                                          static_cast<juce::uint8>(colour.green >> 8),
                                                          static_cast<juce::uint8>(colour.blue >> 8)))
                                .first;
                }
                image.setPixelAt(x, y, found->second);
            }
    }
    XDestroyImage(pixels);
    return image;
}

bool EditorWindow::WaitForSettledPicture(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                 std::chrono::duration<double>(seconds));
    juce::Image previous;
    juce::Image lastSettled;
    int sameLooks = 0;
    auto changed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        XSync(mDisplay->mConnection, False);
        juce::Image picture = Grab();
        const bool settled = SeveralColours(picture) && SamePicture(picture, previous);
        sameLooks = settled ? sameLooks + 1 : 0;
        if (!settled)
            changed = std::chrono::steady_clock::now();
        previous = picture;
        // On a loaded machine a half-drawn window can stay unchanged for a few looks, or for
        // seconds while a resized view waits for its next frame: settled means the same
        // picture for five looks and a whole second, drawn all over if it comes to that in time.
        if (sameLooks >= 5 && std::chrono::steady_clock::now() - changed >= std::chrono::seconds(1))
        {
            lastSettled = picture;
            if (MostlyDrawn(picture))
            {
                mPicture = picture;
                return true;
            }
        }
    }
    if (!lastSettled.isValid())
        return false;
    mPicture = lastSettled;
    return true;
}

bool EditorWindow::GrabNow(const std::string& path, std::string& error, bool wholeScreen)
{
    XSync(mDisplay->mConnection, False);
    const juce::Image now = Grab(wholeScreen);
    if (!now.isValid())
    {
        error = "the editor's window is not shown";
        return false;
    }
    const juce::Image settled = mPicture;
    mPicture = now;
    const bool written = WriteSnapshot(path, error);
    mPicture = settled;
    return written;
}

bool EditorWindow::WriteSnapshot(const std::string& path, std::string& error) const
{
    if (!mPicture.isValid())
    {
        error = "no settled picture of the editor";
        return false;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    // Written beside the target and renamed over it once complete.
    juce::TemporaryFile temporary(file);
    bool written = false;
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.failedToOpen())
        {
            if (file.hasFileExtension("ppm"))
            {
                written = out.writeText("P6\n" + juce::String(mPicture.getWidth()) + " " +
                                            juce::String(mPicture.getHeight()) + "\n255\n",
                                        false, false, nullptr);
                for (int y = 0; y < mPicture.getHeight() && written; ++y)
                    for (int x = 0; x < mPicture.getWidth() && written; ++x)
                    {
                        const juce::Colour c = mPicture.getPixelAt(x, y);
                        written = out.writeByte(static_cast<char>(c.getRed())) &&
                                  out.writeByte(static_cast<char>(c.getGreen())) &&
                                  out.writeByte(static_cast<char>(c.getBlue()));
                    }
            }
            else
                written = juce::PNGImageFormat().writeImageToStream(mPicture, out);
            out.flush();
            written = written && !out.getStatus().failed();
        }
    }
    if (!written || !temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
