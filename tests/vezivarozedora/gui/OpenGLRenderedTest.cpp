// The editor's OpenGL render state (clip and viewport stacks at a rendering scale, the frame
// image) and a widget painted in software and drawn as a texture: under Xvfb with Mesa, its
// texture goes up once and then only after a change.
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/widgets/BaseViewOpenGLAdapter.h"
#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"
#include "vezivarozedora/src/widgets/VCachedComponentImage.h"

#include "WidgetTestSupport.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <memory>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

TEST(GLRenderContext, ClipsAndViewportsAtTheRenderingScale)
{
    GLRenderContext context;
    context.mEffectiveScale = 1.5f;
    // x and y 1.5 round down, the far edges 6.0 stay: (1, 1, 5, 5).
    context.PushClip({1, 1, 3, 3});
    EXPECT_EQ(context.GetClip(), juce::Rectangle<int>(1, 1, 5, 5));
    EXPECT_EQ(context.GetViewport(), juce::Rectangle<int>(1, 1, 5, 5));
    context.PopClip();
    EXPECT_FALSE(context.HasClip());

    struct Case
    {
        const char* what;
        juce::Rectangle<int> inner;
        juce::Rectangle<int> clip;
    };
    const Case cases[] = {
        {"inside", {2, 3, 4, 4}, {2, 3, 4, 4}},
        {"overlapping", {8, 8, 10, 10}, {8, 8, 2, 2}},
        {"disjoint", {20, 20, 5, 5}, {0, 0, 0, 0}},
        {"touching", {10, 0, 5, 5}, {0, 0, 0, 0}},
    };
    context.mEffectiveScale = 1.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        context.PushClip({0, 0, 10, 10});
        context.PushClip(c.inner);
        EXPECT_EQ(context.GetClip(), c.clip);
        EXPECT_EQ(context.GetViewport(), c.inner);
        // A third level inside an empty box stays empty.
        context.PushClip(c.inner);
        EXPECT_EQ(context.GetClip(), c.clip.isEmpty() ? juce::Rectangle<int>() : c.clip);
        context.PopClip();
        context.PopClip();
        EXPECT_EQ(context.GetClip(), juce::Rectangle<int>(0, 0, 10, 10));
        EXPECT_EQ(context.GetViewport(), juce::Rectangle<int>(0, 0, 10, 10));
        context.PopClip();
        EXPECT_EQ(context.GetClipDepth(), 0u);
    }
}

TEST(GLRenderContext, FrameImageGrowsWithTheRootAndNeverShrinks)
{
    GLRenderContext context;
    juce::Component root;
    root.setSize(100, 50);
    context.mRoot = &root;
    context.RenderFrame();
    EXPECT_TRUE(context.mFrameImage.isNull());

    context.mFrameImageWanted = true;
    context.RenderFrame();
    ASSERT_TRUE(context.mFrameImage.isValid());
    EXPECT_EQ(context.mFrameImage.getBounds(), juce::Rectangle<int>(0, 0, 100, 50));
    EXPECT_NE(context.mFramePixels, nullptr);
    context.mEffectiveScale = 1.5f;
    root.setSize(101, 50);
    context.RenderFrame();
    EXPECT_EQ(context.mFrameImage.getBounds(), juce::Rectangle<int>(0, 0, 152, 75));
    const juce::Image larger = context.mFrameImage;
    root.setSize(20, 20);
    context.RenderFrame();
    EXPECT_EQ(context.mFrameImage, larger);

    context.mFrameImageWanted = false;
    context.RenderFrame();
    EXPECT_TRUE(context.mFrameImage.isNull());
    EXPECT_EQ(context.mFramePixels, nullptr);
}

// Without a context the widget paints like any other; once the context is announced (here by
// the adapter, on the first pass that reaches it, once) every repaint is a dirty rectangle and
// a new size makes the whole widget dirty.
TEST(OpenGLRendered, DirtyRegionsOnceTheContextIsAnnounced)
{
    BaseViewOpenGLAdapter adapter("Adapter");
    adapter.setBounds(0, 0, 300, 200);
    auto* widget = new OpenGLRenderedSmartComponent("Panel");
    widget->setBounds(10, 10, 100, 50);
    adapter.addAndMakeVisible(widget);
    adapter.AddSmartChild(widget);
    EXPECT_TRUE(widget->WantsOpenGLOverlay());
    EXPECT_EQ(widget->GetCachedImage(), nullptr);

    adapter.PaintOpenGLOverlay();
    EXPECT_TRUE(adapter.IsContextCreated());
    const VCachedComponentImage* image = widget->GetCachedImage();
    ASSERT_NE(image, nullptr);
    adapter.PaintOpenGLOverlay();
    EXPECT_EQ(widget->GetCachedImage(), image);

    widget->repaint(5, 6, 7, 8);
    ASSERT_FALSE(image->mDirtyArea.isEmpty());
    EXPECT_TRUE(image->mDirtyArea.containsRectangle({5, 6, 7, 8}));
    widget->repaint(6, 7, 7, 8);
    EXPECT_TRUE(image->mDirtyArea.containsRectangle({6, 7, 7, 8}));
    widget->setSize(120, 60);
    ASSERT_EQ(image->mDirtyArea.getNumRectangles(), 1);
    EXPECT_EQ(image->mDirtyArea.getRectangle(0), juce::Rectangle<int>(0, 0, 120, 60));
    widget->setSize(0, 60);
    EXPECT_TRUE(image->mDirtyArea.isEmpty());

    // The context goes: the image goes with it.
    widget->OpenGLContextClosing();
    EXPECT_EQ(widget->GetCachedImage(), nullptr);
}

namespace
{
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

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
}

TEST(OpenGLRendered, UploadsItsTextureOnlyAfterAChange)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX: no OpenGL context to test here";
    VColour::DestroyInstance();
    VelmoraImageManager::DestroyInstance();
    UIBuilder builder;
    auto view = std::make_unique<ViewComp>("ZIROV_VIEW_COMP");
    view->setBounds(0, 0, 320, 200);
    view->SetParentSize(320, 200);
    auto* panel = new OpenGLRenderedSmartComponent("Panel");
    panel->setBounds(20, 20, 200, 120);
    panel->SetParentSize(200, 120);
    panel->SetBackgroundColour(juce::Colour(0xFF3366CCu));
    view->addAndMakeVisible(panel);
    view->AddSmartChild(panel);
    SmartComponent* caption = SolvaneTest::AddFilledChild(*panel, "Caption", {10, 10, 120, 30}, 0xFFFFCC00u);
    auto base = std::make_unique<BaseView>("JUCE_BASE_VIEW", view.get(), &builder, true);
    base->setBounds(200, 200, 320, 200);
    view->AttachToBaseView(base.get());
    view->FitBaseViewToSize();
    base->addToDesktop(0);
    base->setVisible(true);
    EXPECT_FALSE(panel->HasCachedImage());

    view->InheritOpenGLRenderer();
    ASSERT_TRUE(view->HasOpenGLContext());
    ASSERT_TRUE(PumpUntil([&] { return panel->GetTextureUploadCount() >= 1 && view->GetRenderedFrames() >= 5; }))
        << "no texture within 20 s: frames " << view->GetRenderedFrames();
    EXPECT_TRUE(panel->HasCachedImage());
    // Frames already asked for may still bring the first repaint in.
    PumpUntil([] { return false; }, 200);
    const int uploads = panel->GetTextureUploadCount();
    const int frames = view->GetRenderedFrames();
    ASSERT_TRUE(PumpUntil([&] { return view->GetRenderedFrames() >= frames + 100; }, 60000))
        << "100 frames did not come: " << view->GetRenderedFrames() - frames;
    EXPECT_EQ(panel->GetTextureUploadCount(), uploads) << "over 100 unchanged frames";

    // One change: one upload.
    caption->SetBackgroundColour(juce::Colour(0xFF00AA00u));
    caption->repaint();
    ASSERT_TRUE(PumpUntil([&] { return panel->GetTextureUploadCount() > uploads; }, 10000));
    const int after = view->GetRenderedFrames();
    ASSERT_TRUE(PumpUntil([&] { return view->GetRenderedFrames() >= after + 20; }, 20000))
        << "20 frames after the change did not come";
    EXPECT_EQ(panel->GetTextureUploadCount(), uploads + 1);

    // The context goes: the cached image with it; software painting again.
    view->ReleaseOpenGLContext();
    EXPECT_FALSE(panel->HasCachedImage());
    base.reset();
    view.reset();
    VelmoraImageManager::DestroyInstance();
    VColour::DestroyInstance();
}
