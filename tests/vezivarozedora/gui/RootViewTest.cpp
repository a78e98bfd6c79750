// The root views: the base view's error screen, the view's attachment and size, and OpenGL
// rendering under the X server the suite runs on (Mesa's software OpenGL under Xvfb): the
// version check, the frames through the widgets' OpenGL pass, the same picture as software
// painting, the shader programs, and the fall-back to software painting without usable OpenGL.
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/DeclarativeUI/ShaderPrograms.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include "WidgetTestSupport.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <boost/any.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::AddFilledChild;
using SolvaneTest::LogCapture;

namespace
{
// Runs the message loop until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
}

// The window's pixels as the X server shows them.
juce::Image GrabWindow(juce::Component& component)
{
    juce::ComponentPeer* peer = component.getPeer();
    if (peer == nullptr)
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto window = reinterpret_cast<Window>(peer->getNativeHandle());
    const int w = component.getWidth();
    const int h = component.getHeight();
    XImage* grabbed = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                                ZPixmap);
    juce::Image image;
    if (grabbed != nullptr)
    {
        image = juce::Image(juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(XGetPixel(grabbed, x, y)) | 0xFF000000u));
        XDestroyImage(grabbed);
    }
    XCloseDisplay(display);
    return image;
}

void SavePng(const juce::Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    juce::File file(juce::String((folder / name).string()));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// How far apart two pictures are: the share of pixels whose largest channel difference is
// above 16, and the mean of that difference. Colours are compared as shown over black.
struct Difference
{
    double mFarShare = 1.0;
    double mMean = 255.0;
};

Difference Compare(const juce::Image& a, const juce::Image& b)
{
    Difference result;
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return result;
    const auto shown = [](juce::Colour c) { return juce::Colours::black.overlaidWith(c); };
    long far = 0;
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = shown(a.getPixelAt(x, y));
            const juce::Colour q = shown(b.getPixelAt(x, y));
            const int d = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                    std::abs(p.getBlue() - q.getBlue())});
            far += d > 16 ? 1 : 0;
            sum += d;
        }
    const double count = static_cast<double>(a.getWidth()) * a.getHeight();
    result.mFarShare = static_cast<double>(far) / count;
    result.mMean = sum / count;
    return result;
}

// Whether the X server the suite runs on offers GLX. The tests that need an OpenGL context are
// skipped without it (and say so); the suite runs once more on a server without GLX, where the
// editor must paint in software (test RootViewsWithoutGlx.AllCases).
bool DisplayHasGlx()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool has = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return has;
}

#define SKIP_WITHOUT_GLX()                                                                                   \
    if (!DisplayHasGlx())                                                                                   \
    GTEST_SKIP() << "the X server offers no GLX: no OpenGL context to test here"

// A view whose driver answers a given version text (or none).
class ScriptedViewComp : public ViewComp
{
public:
    ScriptedViewComp(const std::string& name, const char* version) : ViewComp(name), mVersion(version) {}

protected:
    const char* ReadOpenGLVersion() override { return mVersion; }

private:
    const char* mVersion;
};

// A small GUI: a dark view with a panel, a caption and a coloured strip, in a base view on the
// desktop.
class RootViews : public testing::Test
{
protected:
    RootViews()
    {
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
    }
    ~RootViews() override
    {
        mBase.reset();
        mView.reset();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    void Build(std::unique_ptr<ViewComp> view, const std::string& error = "")
    {
        mBuilder.SetErrorText(error);
        mView = std::move(view);
        mView->setBounds(0, 0, 320, 200);
        mView->SetParentSize(320, 200);
        auto* panel = AddFilledChild(*mView, "Panel", {20, 20, 140, 100}, 0xFF3366CCu);
        auto* strip = AddFilledChild(*panel, "Strip", {10, 60, 120, 20}, 0xFFFFCC00u);
        strip->SetText("Solvane");
        strip->SetTextColour(juce::Colours::black);
        AddFilledChild(*mView, "Side", {200, 40, 100, 140}, 0xFF22AA55u);
        mBase = std::make_unique<BaseView>("JUCE_BASE_VIEW", mView.get(), &mBuilder, true);
        mBase->setBounds(200, 200, 320, 200);
        mView->AttachToBaseView(mBase.get());
        mView->FitBaseViewToSize();
        mBase->addToDesktop(0);
        mBase->setVisible(true);
    }

    UIBuilder mBuilder;
    std::unique_ptr<ViewComp> mView;
    std::unique_ptr<BaseView> mBase;
};
}

TEST_F(RootViews, OpenGLDrawsTheSamePictureAsSoftware)
{
    SKIP_WITHOUT_GLX();
    LogCapture capture("LogInRelease 1\ngui notice\n");
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    const juce::Image software = mBase->createComponentSnapshot(mBase->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(mBase->CanPaintWithSoftwareRenderer());

    mView->InheritOpenGLRenderer();
    ASSERT_TRUE(mView->HasOpenGLContext());
    // Frames come with repaints.
    ASSERT_TRUE(PumpUntil([&] {
        mBase->repaint();
        return mView->GetRenderedFrames() >= 3 && !mBase->GetOpenGLVersion().empty();
    })) << "no OpenGL frames within 20 s";
    EXPECT_TRUE(mView->HasOpenGLContext());
    EXPECT_FALSE(mBase->CanPaintWithSoftwareRenderer());
    // Mesa answers "<major>.<minor> ..." and the log names the major version.
    const std::string version = mBase->GetOpenGLVersion();
    ASSERT_GE(version[0], '2');
    EXPECT_EQ(capture.Count("gui", CLog::kNotice, std::string("Found OpenGl version : ") + version[0]), 1);
    // The widgets got the view's render context on the way.
    EXPECT_EQ(mView->FindChild("Strip", true)->GetRenderContext(), &mView->GetGLRenderContext());

    // Give the context time to show its latest frame, then compare with software painting.
    juce::Image shown;
    Difference difference;
    const bool alike = PumpUntil([&] {
        shown = GrabWindow(*mBase);
        difference = Compare(shown, software);
        return difference.mFarShare < 0.005 && difference.mMean < 1.5;
    }, 10000);
    SavePng(software, "rootview-software.png");
    SavePng(shown, "rootview-opengl.png");
    EXPECT_TRUE(alike) << "pixels far apart: " << difference.mFarShare * 100.0 << "%, mean difference "
                       << difference.mMean;

    // Stopping frames keeps the context.
    SignalSlotRecord record;
    ASSERT_TRUE(mView->GetSlot("SetOpenGLRendering", record));
    const auto setRendering = boost::any_cast<SlotOf<e_void_int>>(record.mHandle);
    setRendering(1);
    PumpUntil([] { return false; }, 200);
    const int frames = mView->GetRenderedFrames();
    PumpUntil([&] {
        mBase->repaint();
        return false;
    }, 300);
    EXPECT_EQ(mView->GetRenderedFrames(), frames) << "repaints drew frames while stopped";
    EXPECT_TRUE(mView->HasOpenGLContext());
    setRendering(0);
    EXPECT_TRUE(PumpUntil([&] { return mView->GetRenderedFrames() > frames; }, 5000));

    mView->ReleaseOpenGLContext();
    EXPECT_FALSE(mView->HasOpenGLContext());
    EXPECT_TRUE(mBase->CanPaintWithSoftwareRenderer());
}

namespace
{
// Draws a 4 x 4 picture of one colour through a program into a frame buffer and reads the
// middle pixel back; on the OpenGL thread.
juce::PixelARGB Filtered(juce::OpenGLContext& gl, GLRenderContext& context, int index, const char* sampler,
                         std::vector<std::pair<const char*, float>> uniforms)
{
    using namespace juce::gl;
    juce::Image picture(juce::Image::ARGB, 4, 4, false, juce::SoftwareImageType());
    picture.clear(picture.getBounds(), juce::Colour(0xFFC86428u));
    juce::OpenGLTexture texture;
    texture.loadImage(picture);
    juce::OpenGLFrameBuffer target;
    target.initialise(gl, 4, 4);
    target.makeCurrentRenderingTarget();
    glViewport(0, 0, 4, 4);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    texture.bind();
    context.PrepareProgram(index);
    juce::OpenGLShaderProgram* program = context.GetProgram(index);
    program->setUniform(sampler, 0);
    for (const auto& [name, value] : uniforms)
        program->setUniform(name, value);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    juce::PixelARGB pixels[16];
    target.readPixels(pixels, {0, 0, 4, 4});
    target.releaseAsRenderingTarget();
    context.PrepareProgram(0);
    texture.unbind();
    glDisable(GL_TEXTURE_2D);
    return pixels[5];
}
}

namespace
{
// The frames drawn once no more come for a while (those already asked for, an expose).
int SettledFrames(const ViewComp& view)
{
    int frames = view.GetRenderedFrames();
    for (int quiet = 0, tries = 0; quiet < 15 && tries < 250; ++tries)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        const int now = view.GetRenderedFrames();
        quiet = now == frames ? quiet + 1 : 0;
        frames = now;
    }
    return frames;
}
}

// An idle view composites nothing: a frame comes with a repaint, and frames at the frame rate
// only while a shown widget's overlay may change between repaints.
TEST_F(RootViews, FramesComeWithARepaintOrWhileAnOverlayDrawsBetweenRepaints)
{
    SKIP_WITHOUT_GLX();
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    mView->InheritOpenGLRenderer();
    ASSERT_TRUE(PumpUntil([&] { return mView->GetRenderedFrames() >= 1 && !mBase->GetOpenGLVersion().empty(); }))
        << "no OpenGL frames within 20 s";
    EXPECT_FALSE(mView->HasOverlayDrawingBetweenRepaints());
    const int idle = SettledFrames(*mView);
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(mView->GetRenderedFrames(), idle) << "frames in an idle second";

    mView->FindChild("Strip", true)->repaint();
    EXPECT_TRUE(PumpUntil([&] { return mView->GetRenderedFrames() > idle; }, 5000)) << "no frame for a repaint";

    SmartComponent* meter = AddFilledChild(*mView, "Meter", {200, 20, 60, 20}, 0xFF000000u);
    meter->SetWantsOpenGLOverlay(true);
    EXPECT_TRUE(mView->HasOverlayDrawingBetweenRepaints());
    const int shown = mView->GetRenderedFrames();
    EXPECT_TRUE(PumpUntil([&] { return mView->GetRenderedFrames() >= shown + 10; }, 10000))
        << "frames while the overlay shows: " << mView->GetRenderedFrames() - shown;

    meter->setVisible(false);
    EXPECT_FALSE(mView->HasOverlayDrawingBetweenRepaints());
    const int hidden = SettledFrames(*mView);
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(mView->GetRenderedFrames(), hidden) << "frames in an idle second with the overlay hidden";
}

TEST_F(RootViews, TheShaderProgramsCompileLinkAndFilter)
{
    SKIP_WITHOUT_GLX();
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    mView->InheritOpenGLRenderer();
    ASSERT_TRUE(PumpUntil([&] { return mView->GetRenderedFrames() >= 1; })) << "no OpenGL frames within 20 s";
    GLRenderContext& context = mView->GetGLRenderContext();
    std::atomic<bool> done{false};
    std::vector<std::string> linked;
    std::vector<int> current;
    juce::PixelARGB bloom;
    juce::PixelARGB glow;
    // On the OpenGL thread, without blocking the message thread it may wait for.
    mView->GetOpenGLContext()->executeOnGLThread(
        [&](juce::OpenGLContext& gl) {
            for (int index = 1; index < GLRenderContext::kProgramCount; ++index)
            {
                context.PrepareProgram(index);
                const juce::OpenGLShaderProgram* program = context.GetProgram(index);
                if (program != nullptr && program->getProgramID() != 0 && program->getLastError().isEmpty())
                    linked.push_back(GetShaderPrograms()[static_cast<size_t>(index)].mName);
                current.push_back(context.GetCurrentProgram());
            }
            context.PrepareProgram(6);
            current.push_back(context.GetCurrentProgram());
            context.PrepareProgram(0);
            current.push_back(context.GetCurrentProgram());
            // A blur of size 0 is the texel times the bloom factor; a Gaussian of sigma below 1
            // is one texel times the multiplier.
            bloom = Filtered(gl, context, 1, "texture0", {{"width", 4.0f}, {"blurSize", 0.0f}, {"bloom", 0.5f}});
            glow = Filtered(gl, context, 5, "sourceTexture", {{"height", 4.0f}, {"sigma", 0.6f}, {"glowMultiplier", 0.5f}});
            done = true;
        },
        false);
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(linked, (std::vector<std::string>{"Blur Shader X", "Blur Shader Y", "Texture Shader", "Convo Blur X",
                                                "Convo Blur Y"}));
    EXPECT_EQ(current, (std::vector<int>{1, 2, 3, 4, 5, 5, 0}));
    EXPECT_EQ(context.GetProgram(0), nullptr);
    for (const juce::PixelARGB& p : {bloom, glow})
    {
        // 0xC8, 0x64, 0x28 and opaque, halved.
        EXPECT_NEAR(p.getRed(), 100, 2);
        EXPECT_NEAR(p.getGreen(), 50, 2);
        EXPECT_NEAR(p.getBlue(), 20, 2);
        EXPECT_NEAR(p.getAlpha(), 128, 2);
    }
    mView->ReleaseOpenGLContext();
    // Closing the context deleted the programs.
    EXPECT_EQ(context.GetProgram(1), nullptr);
}

TEST_F(RootViews, WithoutUsableOpenGLTheGuiPaintsInSoftware)
{
    // The scripted drivers answer from a context that starts.
    SKIP_WITHOUT_GLX();
    const struct
    {
        const char* version;
        const char* logged;
        int level;
    } drivers[] = {
        {"1.4 (Compatibility Profile)", "Found OpenGl version : 1", CLog::kNotice},
        {nullptr, "glGetString returned nullptr", CLog::kWarning},
    };
    for (const auto& driver : drivers)
    {
        LogCapture capture("LogInRelease 1\ngui notice\n");
        Build(std::make_unique<ScriptedViewComp>("ZIROV_VIEW_COMP", driver.version));
        mView->InheritOpenGLRenderer();
        ASSERT_TRUE(PumpUntil([&] { return !mView->HasOpenGLContext(); }))
            << (driver.version ? driver.version : "null") << ": the context was kept";
        EXPECT_EQ(capture.Count("gui", driver.level, driver.logged), 1) << driver.logged;
        EXPECT_TRUE(mBase->CanPaintWithSoftwareRenderer());
        // Software painting shows the GUI.
        const juce::Image shot = mBase->createComponentSnapshot(mBase->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(shot.getPixelAt(250, 100), juce::Colour(0xFF22AA55u));
        mBase.reset();
        mView.reset();
    }

    // A context that never starts (the base view has no window) is given up too.
    LogCapture capture("LogInRelease 1\ngui notice\n");
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    mBase->removeFromDesktop();
    mView->InheritOpenGLRenderer();
    EXPECT_TRUE(PumpUntil([&] { return !mView->HasOpenGLContext(); }, ViewComp::kContextStartTimeoutMs + 5000));
    EXPECT_EQ(capture.Count("gui", CLog::kWarning, "glGetString returned nullptr"), 1);
}

TEST_F(RootViews, WithoutGlxTheEditorPaintsInSoftware)
{
    if (DisplayHasGlx())
        GTEST_SKIP() << "the X server offers GLX; RootViewsWithoutGlx.AllCases runs this on one without";
    LogCapture capture("LogInRelease 1\ngui notice\n");
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    const juce::Image software = mBase->createComponentSnapshot(mBase->getLocalBounds(), true, 1.0f);
    mView->InheritOpenGLRenderer();
    EXPECT_FALSE(mView->HasOpenGLContext());
    EXPECT_EQ(capture.Count("gui", CLog::kWarning, "glGetString returned nullptr"), 1);
    EXPECT_EQ(capture.Count("gui", CLog::kNotice, "Found OpenGl version"), 0);
    EXPECT_TRUE(mBase->CanPaintWithSoftwareRenderer());
    // The window shows the GUI, painted by JUCE's software renderer.
    juce::Image shown;
    Difference difference;
    const bool alike = PumpUntil([&] {
        shown = GrabWindow(*mBase);
        difference = Compare(shown, software);
        return difference.mFarShare < 0.005 && difference.mMean < 1.5;
    }, 10000);
    SavePng(shown, "rootview-without-glx.png");
    EXPECT_TRUE(alike) << "pixels far apart: " << difference.mFarShare * 100.0 << "%, mean difference "
                       << difference.mMean;
    EXPECT_EQ(shown.getPixelAt(250, 100), juce::Colour(0xFF22AA55u));
}

TEST_F(RootViews, TheErrorScreenOrTheMessagePopupShowsABuildError)
{
    // Light pixels in the box below the headline's top, where the message goes.
    const auto messageInk = [](BaseView& view) {
        const juce::Image shot = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
        int ink = 0;
        for (int y = 60; y < 148; ++y)
            for (int x = 100; x < 236; ++x)
                ink += shot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return ink;
    };

    // No popup in the GUI: the base view paints the error screen over everything.
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"), "[XML] File not existing /nowhere/gui.xml");
    EXPECT_FALSE(mBase->IsGuiLoaded());
    const juce::Image shot = mBase->createComponentSnapshot(mBase->getLocalBounds(), true, 1.0f);
    // Outside the box: the GUI under half-transparent black.
    EXPECT_NEAR(shot.getPixelAt(250, 160).getGreen(), 0xAA / 2, 1);
    // The box (w/4, h/4, w/2, h/2): black, with a white outline.
    EXPECT_EQ(shot.getPixelAt(85, 120), juce::Colour(0xFF000000u));
    EXPECT_EQ(shot.getPixelAt(80, 80), juce::Colour(0xFFFFFFFFu));
    const int withMessage = messageInk(*mBase);
    mBuilder.SetErrorText("");
    const int withoutMessage = messageInk(*mBase);
    EXPECT_GT(withoutMessage, 20) << "the headline";
    EXPECT_GT(withMessage, withoutMessage + 20) << "the message";
    mBase.reset();
    mView.reset();

    // A popup in the GUI shows the error instead, and the GUI counts as loaded.
    auto view = std::make_unique<ViewComp>("ZIROV_VIEW_COMP");
    auto* popup = new MessagePopup("MessagePopup");
    popup->setBounds(10, 10, 200, 100);
    view->addChildComponent(popup);
    view->AddSmartChild(popup);
    auto* title = new Button("MessagePopup Title", false);
    auto* message = new SmartComponent("MessagePopup Message");
    auto* button = new Button("MessagePopup Buttons 1", false);
    title->setBounds(0, 0, 200, 20);
    message->setBounds(0, 20, 200, 40);
    button->setBounds(60, 70, 80, 20);
    for (SmartComponent* child : {static_cast<SmartComponent*>(title), message, static_cast<SmartComponent*>(button)})
    {
        popup->addAndMakeVisible(child);
        popup->AddSmartChild(child);
    }
    popup->UpdateAfterChildrenLoading();
    Build(std::move(view), "Style Knob not existing");
    EXPECT_TRUE(mBase->IsGuiLoaded());
    EXPECT_EQ(mView->GetErrorPopup(), popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Error on GUI loading");
    EXPECT_EQ(popup->GetMessage(), "Style Knob not existing");
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(popup->GetFlag());
    mBase.reset();
    mView.reset();

    // No builder: the screen names an unknown error.
    ViewComp bare("ZIROV_VIEW_COMP");
    BaseView lonely("JUCE_BASE_VIEW", &bare, nullptr, false);
    lonely.setBounds(0, 0, 320, 200);
    EXPECT_GT(messageInk(lonely), withoutMessage + 10);
}

TEST_F(RootViews, TheViewKeepsToTheScreenAndFitsTheBaseView)
{
    Build(std::make_unique<ViewComp>("ZIROV_VIEW_COMP"));
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(mView->getScreenPosition());
    ASSERT_NE(display, nullptr);
    mView->SetSize(300, 5000);
    EXPECT_EQ(mView->GetRequestedHeight(), 5000);
    EXPECT_EQ(mView->getHeight(), display->userArea.getHeight() - mView->getY());
    EXPECT_EQ(mBase->getBounds().getWidth(), 300);
    EXPECT_EQ(mBase->getHeight(), mView->getHeight());
    mView->SetSize(280, 150);
    EXPECT_EQ(mView->getBounds(), juce::Rectangle<int>(0, 0, 280, 150));
    EXPECT_EQ(mBase->getLocalBounds(), juce::Rectangle<int>(0, 0, 280, 150));
}
