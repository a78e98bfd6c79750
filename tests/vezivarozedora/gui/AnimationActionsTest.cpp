// The timed actions of a GUI document: image-strip and alpha animations on visibility and
// button changes, colour flashes, and function generators writing parameters. Ticks are driven
// directly (the timers' own periods are checked), time comes from a fake clock.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "vezivarozedora/src/actions/Animation.h"
#include "vezivarozedora/src/widgets/ComponentFlasher.h"
#include "vezivarozedora/src/actions/FunctionGenerator.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Builds components and actions; false with the builder's error.
bool Build(BuiltWidgets& w, const std::string& components, const std::string& actions)
{
    // Both helpers below go through this one document shell, so each test supplies only its
    // widgets and its actions. The container is 400 by 300, and the fragments are pasted in as
    // they are, so a quoting slip in a test shows up as a build error rather than a compile error.
    w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                      "</components><actions>" + actions + "</actions></rootnode>");
    return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
}

// Gives "built" on success, so one table can mix attributes that must fail with others that must
// be accepted. Each call makes its own BuiltWidgets, so no widget or action carries over from the
// case before. Only intro1.png and intro2.png are written: a strip of two frames finds its files,
// while one of three fails on intro3.png.
std::string BuildError(const std::string& components, const std::string& actions)
{
    BuiltWidgets w;
    w.mTree.WriteImage("intro1.png", 8, 8, juce::Colours::red);
    w.mTree.WriteImage("intro2.png", 8, 8, juce::Colours::green);
    if (Build(w, components, actions))
        return "built";
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

// Counts of the three signals.
struct Signals3
{
    // The connected lambdas hold pointers to this object's own counters, so it must stay where it
    // was built: a copy or a move would leave them counting into the old object. mConnections is
    // declared last and therefore destroyed first, which disconnects the lambdas before the
    // counters go.
    explicit Signals3(Animation& a)
    {
        for (auto [name, count] : {std::pair{"AnimationStarted", &mStarted}, std::pair{"AnimationEnded", &mEnded},
                                   std::pair{"AnimationLastStep", &mLast}})
        {
            SignalSlotRecord record;
            EXPECT_TRUE(a.GetSignal(name, record)) << name;
            // The record holds the signal as a pointer inside a boost::any. The cast names the
            // exact signal type, so a signal with another signature throws here instead of being
            // connected wrongly.
            mConnections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(0, [count] {
                ++*count;
            }));
        }
    }
    int mStarted = 0;
    int mEnded = 0;
    int mLast = 0;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// Calls a slot by its name, as a connection in a document would reach it. It only fits slots
// without arguments, since the any_cast throws for another type; a slot taking an int has to be
// fetched and cast by the test itself. A missing name ends this helper but not the calling test.
void Fire(Slots& target, const std::string& name)
{
    SignalSlotRecord record;
    ASSERT_TRUE(target.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<e_void_void>>(record.mHandle)();
}

// Plays the running animation to its end, one tick at a time; the ticks it took.
int PlayOut(Animation& a)
{
    // The limit of 1000 ticks keeps an animation that never stops from hanging the run. Reaching
    // it is not reported here, so a caller that cares has to check IsPlaying afterwards.
    int ticks = 0;
    while (a.IsPlaying() && ticks < 1000)
    {
        a.timerCallback();
        ++ticks;
    }
    return ticks;
}

// The panel most animations here act on. Its title P is what the component attribute of an action
// refers to.
const char* kPanel = R"(<smartcomponent title="P" x="0" y="0" w="80" h="40" bg-color="FF000000"/>)";
}

// Checks which attribute mistakes stop the build and with what text, and which odd values are
// still accepted.
TEST(Animations, CreationErrors)
{
    // The types "on" and "off" need a button. B is in every document, so a row can pick the widget
    // that fits or the one that does not.
    const char* button = R"(<button title="B" x="0" y="50" w="40" h="20" text="B"/>)";
    struct Case
    {
        const char* action;
        const char* error;
    };
    // Each failing row is a complete animation but for one mistake, so the text can come from that
    // attribute alone. The "blink" row uses the button on purpose: a wrong type gets its own
    // message even where "on" would have been allowed.
    const Case cases[] = {
        {R"(<animation title="a" component="P" nb-step="2" type="hide"/>)", "Attribute (time-ms) required not defined"},
        {R"(<animation title="a" component="P" time-ms="100" type="hide"/>)", "Attribute (nb-step) required not defined"},
        {R"(<animation title="a" component="P" time-ms="100" nb-step="2"/>)", "Attribute (type) required not defined"},
        {R"(<animation title="a" component="Q" time-ms="100" nb-step="2" type="hide"/>)",
         "Widget (Q) not found on node animation"},
        {R"(<animation title="a" component="P" time-ms="100" nb-step="3" type="hide" img-path="intro"/>)",
         "Can't find image intro3.png for animation. "},
        {R"(<animation title="a" component="P" time-ms="100" nb-step="2" type="on"/>)",
         "a should be a button to have access to type on or off"},
        {R"(<animation title="a" component="B" time-ms="100" nb-step="2" type="blink"/>)",
         "Type not known for animation a. Enabled are show or hide"},
        {R"(<animation title="a" component="P" time-ms="100" nb-step="2" type="hide" loop="yes"/>)",
         "Invalid argument for attribute loop in node animation: required 0 or 1 instead of : yes"},
        // One picture is no strip: the frame period would divide by zero, a loop restart at once.
        {R"(<animation title="a" component="P" time-ms="100" nb-step="1" type="hide"/>)",
         "Animation: nb-step must be 2 or more (is 1)"},
        // A real-time step divides by the time; looped, a time of 0 restarted without end.
        {R"(<animation title="a" component="P" time-ms="0" nb-step="2" type="hide" real-time="1" loop="1"/>)",
         "Animation: time-ms must be more than 0 (is 0)"},
        {R"(<animation title="a" component="P" time-ms="-5" nb-step="2" type="hide" real-time="1"/>)",
         "Animation: time-ms must be more than 0 (is -5)"},
        // Counted in ticks the time only sets the period, which the timer keeps at 1 ms at least.
        {R"(<animation title="a" component="P" time-ms="0" nb-step="2" type="hide" loop="1"/>)", "built"},
        {R"(<animation title="a" component="P" time-ms="-5" nb-step="2" type="hide"/>)", "built"},
        {R"(<animation title="a" component="B" time-ms="100" nb-step="2" type="on" img-path="intro"/>)", "built"},
    };
    // The action is printed with a failure, because several rows share the same expected text and
    // could not be told apart by it.
    for (const Case& c : cases)
        EXPECT_EQ(BuildError(std::string(kPanel) + button, c.action), c.error) << c.action;
}

// Follows one hide animation from the first request to the end: three frames, shown in reverse,
// with a fade running beside them.
TEST(Animations, HideShowAndTheFirstRequest)
{
    BuiltWidgets w;
    // Every file gets its own red level, 80, 160 and 240 for files 1 to 3, so that a single pixel
    // tells which frame is on show.
    for (int k = 1; k <= 3; ++k)
        w.mTree.WriteImage("intro" + std::to_string(k) + ".png", 8, 8, juce::Colour::fromRGB(80 * k, 0, 0));
    // The fade runs although alpha-fading is "0": the checks below see the alpha go from 1 to 0.
    // The value picks a kind of fade and does not switch it off; alpha-begin="-1" does that in a
    // later test.
    ASSERT_TRUE(Build(w, kPanel,
                      R"(<animation title="intro" component="P" time-ms="500" nb-step="3" type="hide" )"
                      R"(img-path="intro" reverse="1" alpha-fading="0"/>)"))
        << w.mBuilder.GetErrorText();
    auto* panel = w.Get<SmartComponent>("P");
    auto* a = dynamic_cast<Animation*>(w.mBuilder.GetAction("intro"));
    ASSERT_NE(a, nullptr);
    // Connected before the first request, so the counts also cover the requests that must not
    // start anything.
    Signals3 signals(*a);
    // Reversed: frame 0 is file 3; keys are the title, "img-path" and the frame.
    EXPECT_EQ(a->GetFrameFileName(0), "intro3.png");
    // With three frames reversed, frame k is file 3 - k: frame 0 is file 3, frame 2 is file 1.
    EXPECT_EQ(a->GetFrameFileName(2), "intro1.png");
    // The panel itself holds the strip's pictures under these keys. The title is part of the key,
    // which keeps the frames of two animations on one widget apart.
    EXPECT_EQ(panel->GetStateImagePath("introimg-path0").find("intro3.png") != std::string::npos, true)
        << panel->GetStateImagePath("introimg-path0");

    // The first request passes without animation.
    panel->setVisible(false);
    // Even the type this animation is made for, a hide, takes effect at once when it is the first
    // request, so a document can set its opening state without playing strips.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(a->IsPlaying());
    panel->setVisible(true);
    EXPECT_TRUE(panel->isVisible()) << "a hide animation lets a show through at once";

    // Hiding plays the strip first; the panel goes when it ends.
    panel->setVisible(false);
    // From here the request is only pending: the panel has to stay visible, or there would be
    // nothing to draw the frames on.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(signals.mStarted, 1);
    // The time is divided by the gaps between frames and not by the frames: 500 / (3 - 1) = 250.
    EXPECT_EQ(a->getTimerInterval(), 250) << "500 ms over 3 frames";
    EXPECT_FLOAT_EQ(panel->getAlpha(), 1.0f) << "the fade of a hide starts opaque";
    // Starting already shows frame 0, before any tick. Three frames therefore need two ticks to
    // reach the last one.
    EXPECT_EQ(panel->GetOverrideImage().getPixelAt(1, 1), juce::Colour::fromRGB(240, 0, 0)) << "file 3 first";
    SolvaneTest::SaveSnapshot(panel->createComponentSnapshot(panel->getLocalBounds()), "AnimationFrame0.png");
    // A second hide during the hide changes nothing.
    panel->setVisible(false);
    // A count of 2 would mean the strip had been started over by the repeated request.
    EXPECT_EQ(signals.mStarted, 1);
    // The first tick shows frame 1 and the second frame 2, the last, which is file 1 with red 80.
    // The last-step signal and the alpha of 0 arrive together with that frame.
    a->timerCallback();
    a->timerCallback();
    EXPECT_EQ(signals.mLast, 1);
    EXPECT_FLOAT_EQ(panel->getAlpha(), 0.0f);
    EXPECT_EQ(panel->GetOverrideImage().getPixelAt(1, 1), juce::Colour::fromRGB(80, 0, 0));
    SolvaneTest::SaveSnapshot(panel->createComponentSnapshot(panel->getLocalBounds()), "AnimationFrame2.png");
    // The last frame gets a full period on screen. Only the next tick carries out the hide, so the
    // last step and the end are two separate moments.
    EXPECT_TRUE(panel->isVisible());
    // The third tick finds no frame left: it ends the animation, signals it, hides the panel and
    // takes the override image away.
    a->timerCallback();
    EXPECT_EQ(signals.mEnded, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(panel->GetOverrideImage().isValid()) << "the normal background is back";
}

// First a table of how each type answers a show request, then the slots that release, cancel and
// re-enable an animation.
TEST(Animations, SignalsCancellingAndOptions)
{
    struct Case
    {
        const char* attributes;
        // What a show request after the first one does: the panel's visibility at once and
        // whether a strip plays.
        bool visibleAtOnce;
        bool plays;
    };
    // Only a "show" animation reacts to a show. With trig-on-signal the panel stays hidden and
    // nothing plays yet, whereas a "hide" animation lets the request straight through.
    const Case cases[] = {
        {R"(type="show")", true, true},
        {R"(type="show" trig-on-signal="1")", false, false},
        {R"(type="hide")", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, kPanel,
                          std::string(R"(<animation title="a" component="P" time-ms="500" nb-step="11" )") +
                              c.attributes + "/>"))
            << w.mBuilder.GetErrorText();
        auto* panel = w.Get<SmartComponent>("P");
        auto* a = dynamic_cast<Animation*>(w.mBuilder.GetAction("a"));
        // This hide uses up the first request, which passes without animation. The show on the
        // next line is then the one that the type decides about.
        panel->setVisible(false);
        panel->setVisible(true);
        EXPECT_EQ(panel->isVisible(), c.visibleAtOnce);
        EXPECT_EQ(a->IsPlaying(), c.plays);
        if (c.plays)
        {
            // 500 / (11 - 1) = 50, once more counted over the gaps between the steps.
            EXPECT_EQ(a->getTimerInterval(), 50) << "500 ms and 11 steps";
        }
    }

    // trig-on-signal: held until "TrigAnimation"; without it the slot does nothing.
    BuiltWidgets w;
    // Two animations on two panels, one waiting for a signal and one not, so the same slot can be
    // tried on both without one disturbing the other.
    ASSERT_TRUE(Build(w, std::string(kPanel) + R"(<smartcomponent title="Q" x="100" y="0" w="80" h="40"/>)",
                      R"(<animation title="held" component="P" time-ms="100" nb-step="2" type="show" trig-on-signal="1"/>)"
                      R"(<animation title="free" component="Q" time-ms="100" nb-step="2" type="hide"/>)"))
        << w.mBuilder.GetErrorText();
    auto* panel = w.Get<SmartComponent>("P");
    auto* other = w.Get<SmartComponent>("Q");
    auto* held = dynamic_cast<Animation*>(w.mBuilder.GetAction("held"));
    auto* free = dynamic_cast<Animation*>(w.mBuilder.GetAction("free"));
    Fire(*free, "TrigAnimation");
    // Nothing has been requested of Q and its animation does not wait for a signal, so the trigger
    // has nothing to release.
    EXPECT_FALSE(free->IsPlaying());
    // The hide goes through at once. The show after it is kept back, and the panel stays hidden
    // until the trigger arrives.
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_FALSE(panel->isVisible());
    Fire(*held, "TrigAnimation");
    // The trigger does both things the request was waiting for: it makes the panel visible and
    // starts the strip on it.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(held->IsPlaying());
    PlayOut(*held);

    // "CancelAnimation" drops the next request once; "ResetAnimationCancelled" clears the latch.
    other->setVisible(true);
    Fire(*free, "CancelAnimation");
    // A cancelled hide is dropped altogether. Q does not disappear without a strip, it simply
    // stays as it was.
    other->setVisible(false);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(free->IsPlaying());
    // The same request again, now without the latch. It plays, which shows that one cancel is good
    // for one request only.
    other->setVisible(false);
    EXPECT_TRUE(free->IsPlaying()) << "the latch was used up";
    // The hide takes effect only when the strip has ended, so it has to be played out before the
    // visibility is checked.
    PlayOut(*free);
    EXPECT_FALSE(other->isVisible());
    // Cancel and reset follow each other with no request between them, so the latch is cleared by
    // the slot and not by being used.
    Fire(*free, "CancelAnimation");
    Fire(*free, "ResetAnimationCancelled");
    // Q was left hidden by the strip above and must be shown before another hide can play. A hide
    // animation lets that show through at once.
    other->setVisible(true);
    other->setVisible(false);
    EXPECT_TRUE(free->IsPlaying());
}

// Two animations side by side: a looped "on" strip for a button, counted in ticks, and a fade-less
// hide that follows a clock.
TEST(Animations, AlphaEasingButtonsLoopsAndRealTime)
{
    BuiltWidgets w;
    // Frame 0 is lamp1, red, and frame 1 is lamp2, blue, as this strip is not reversed.
    w.mTree.WriteImage("lamp1.png", 8, 8, juce::Colours::red);
    w.mTree.WriteImage("lamp2.png", 8, 8, juce::Colours::blue);
    ASSERT_TRUE(Build(w,
                      std::string(kPanel) + R"(<button title="B" x="0" y="50" w="40" h="20" text="B"/>)",
                      R"(<animation title="on" component="B" time-ms="100" nb-step="2" type="on" img-path="lamp" loop="1"/>)"
                      R"(<animation title="fade" component="P" time-ms="1000" nb-step="5" type="hide" alpha-fading="1" )"
                      R"(alpha-begin="-1" real-time="1" trig-even-on-first-time="1"/>)"))
        << w.mBuilder.GetErrorText();
    auto* button = w.Get<Button>("B");
    auto* on = dynamic_cast<Animation*>(w.mBuilder.GetAction("on"));
    ASSERT_NE(button, nullptr);
    // Switching on plays; off does not; the loop does not replay an "on" strip and its last
    // frame stays.
    button->SetToggleState(false);
    // Switching off comes first, to show that a strip of type "on" does not react to it.
    EXPECT_FALSE(on->IsPlaying());
    button->SetToggleState(true);
    ASSERT_TRUE(on->IsPlaying());
    EXPECT_EQ(button->GetOverrideImage().getPixelAt(1, 1), juce::Colours::red);
    // If loop="1" did replay the strip, PlayOut would give up at its limit with the animation
    // still running, and the next check would catch it.
    PlayOut(*on);
    EXPECT_FALSE(on->IsPlaying());
    // The button keeps blue, the last frame, as its override image. That differs from a finished
    // hide, where the override is removed.
    EXPECT_EQ(button->GetOverrideImage().getPixelAt(1, 1), juce::Colours::blue);

    // Real time: a late tick jumps past the last frame: "AnimationEnded" without "AnimationLastStep".
    auto* panel = w.Get<SmartComponent>("P");
    auto* fade = dynamic_cast<Animation*>(w.mBuilder.GetAction("fade"));
    // The clock counts in nanoseconds: 400'000'000 is 400 ms. The lambda reads now by reference,
    // so adding to the variable is all it takes to let time pass.
    int64_t now = 1'000'000'000;
    // Set before the hide, so that the start of the animation and its later ticks are measured on
    // the same clock.
    fade->SetClock([&now] { return now; });
    Signals3 signals(*fade);
    panel->setVisible(false);
    ASSERT_TRUE(fade->IsPlaying()) << "trig-even-on-first-time animates the first request";
    EXPECT_FLOAT_EQ(panel->getAlpha(), 1.0f) << "alpha-begin -1: no fade";
    now += 400'000'000;
    fade->timerCallback();
    // 400 * 5 / 1000 = 2 is the step on show; GetCurrentStep already gives the one after it, hence
    // 3.
    EXPECT_EQ(fade->GetCurrentStep(), 3) << "400 ms of 1000 over 5 steps is step 2, shown";
    // 2400 ms have now passed since the start, far beyond the 1000 of the animation. Steps 3 and 4
    // are never shown, so a listener must not count on the last-step signal in real time.
    now += 2'000'000'000;
    fade->timerCallback();
    EXPECT_EQ(signals.mEnded, 1);
    EXPECT_EQ(signals.mLast, 0);
    // Skipping frames must not skip the effect: the hide is still carried out at the end.
    EXPECT_FALSE(panel->isVisible());
}

// Takes two flashers through their fades and checks who may change a colour while a flash is
// running, after it, and when it is broken off.
TEST(Flashers, FadesAndWhoOwnsTheColour)
{
    BuiltWidgets w;
    ASSERT_TRUE(Build(w,
                      R"(<smartcomponent title="A" x="0" y="0" w="40" h="40" bg-color="FF000000"/>)"
                      R"(<smartcomponent title="B" x="50" y="0" w="120" h="40" bg-color="FF303030" text-color="FF000000" text="Flash"/>)"
                      R"(<smartcomponent title="C" x="180" y="0" w="40" h="40" fg-color="FF000000"/>)",
                      R"(<component-flasher title="plain"><smartcomponent title="A" flash-type="bg-color"/></component-flasher>)"
                      R"(<component-flasher title="half" flash-color="80FFFFFF" fade-in="100" fade-out="100" refresh-rate="40">)"
                      R"(<smartcomponent title="B" flash-type="text-color"/>)"
                      R"(<smartcomponent title="C" flash-type="fg-color" flash-color="00FFFFFF"/></component-flasher>)"))
        << w.mBuilder.GetErrorText();
    // All three flashed colours begin as black. With white as the flash colour, the red level
    // alone tells how far a flash has got.
    auto* a = w.Get<SmartComponent>("A");
    auto* b = w.Get<SmartComponent>("B");
    auto* c = w.Get<SmartComponent>("C");
    auto* plain = dynamic_cast<ComponentFlasher*>(w.mBuilder.GetAction("plain"));
    auto* half = dynamic_cast<ComponentFlasher*>(w.mBuilder.GetAction("half"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(half, nullptr);

    // Defaults: no fade-in, the full flash at once, back in 20 steps of 50 ms.
    EXPECT_EQ(plain->mFadeInSteps, 0u);
    EXPECT_EQ(plain->mFadeOutSteps, 20u);
    Fire(*plain, "FlashComponents");
    // White without a flash-color attribute: it is the default, at full strength.
    EXPECT_EQ(a->GetBackgroundColour(), juce::Colours::white);
    EXPECT_EQ(plain->getTimerInterval(), 50);
    std::vector<juce::uint8> levels;
    for (int i = 0; i < 20; ++i)
    {
        plain->timerCallback();
        levels.push_back(a->GetBackgroundColour().getRed());
    }
    // One step of 20 is gone after the first tick: 255 * 19 / 20 is 242 in whole numbers. The
    // tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(levels.front(), 255 * 19 / 20, 1);
    EXPECT_EQ(levels.back(), 0);
    // Read from the back the levels must rise, so over time the colour never gets brighter again.
    // Equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
    // The 20th tick writes the saved colour but does not stop the timer. It takes a 21st to end
    // the flash.
    EXPECT_TRUE(plain->IsFlashing());
    plain->timerCallback();
    EXPECT_FALSE(plain->IsFlashing()) << "one tick after the last level";

    // Alpha 0x80: about half-way at the peak, after a fade-in of 4 steps at 40 a second; the
    // sentinel colour on C takes the flasher's own.
    SignalSlotRecord record;
    // This slot takes an int, so Fire cannot be used for it. The checks below look only at the
    // colours, not at what the 7 does.
    ASSERT_TRUE(half->GetSlot("FlashComponentsInt", record));
    boost::any_cast<SlotOf<e_void_int>>(record.mHandle)(7);
    EXPECT_EQ(b->GetTextColour(), juce::Colours::black) << "a fade-in begins at the saved colour";
    // 40 a second is a period of 1000 / 40 = 25 ms, and 100 ms of fade-in make 100 / 25 = 4 ticks
    // to the peak.
    EXPECT_EQ(half->getTimerInterval(), 25);
    for (int i = 0; i < 4; ++i)
        half->timerCallback();
    EXPECT_NEAR(b->GetTextColour().getRed(), 128, 1);
    // C's own entry says 00FFFFFF. Taken literally, an alpha of 0 would leave it black; the 128
    // shows that it got the flasher's 80FFFFFF.
    EXPECT_NEAR(c->GetForegroundColour().getRed(), 128, 1);
    SolvaneTest::SaveSnapshot(b->createComponentSnapshot(b->getLocalBounds()), "FlashPeakText.png");
    // Someone else sets C's colour: the flasher leaves it alone from then on.
    c->SetForegroundColour(juce::Colours::green);
    // The first tick of the fade-out. B goes on fading, so giving up C does not stop the flash for
    // the others.
    half->timerCallback();
    EXPECT_EQ(c->GetForegroundColour(), juce::Colours::green);
    EXPECT_LT(b->GetTextColour().getRed(), 128);

    // "FinishFlash" in mid-flash: saved colours back, stopped.
    Fire(*half, "FinishFlash");
    // B returns to its saved black, but C keeps the green set from outside. Restoring it too would
    // undo somebody else's change.
    EXPECT_EQ(b->GetTextColour(), juce::Colours::black);
    EXPECT_EQ(c->GetForegroundColour(), juce::Colours::green);
    EXPECT_FALSE(half->IsFlashing());

    // After a stop, a colour set in between is what the next flash starts from and returns to.
    b->VDrawable::SetTextColour(juce::Colours::blue);
    Fire(*half, "FlashComponents");
    EXPECT_EQ(b->GetTextColour(), juce::Colours::blue);
    // Up in 4 ticks, down in 4 and one more to stop: about 9 ticks, well inside the limit of 20.
    for (int i = 0; i < 20 && half->IsFlashing(); ++i)
        half->timerCallback();
    EXPECT_EQ(b->GetTextColour(), juce::Colours::blue);

    // One child at a time.
    plain->FlashComponent(b);
    // A component the flasher has no entry for is passed over, and its colour stays untouched.
    EXPECT_EQ(b->GetTextColour(), juce::Colours::blue) << "B has no entry in this flasher";
    plain->FlashComponent(a);
    EXPECT_EQ(a->GetBackgroundColour(), juce::Colours::white);
}

TEST(Flashers, CreationErrors)
{
    // A is the one component that exists, so a child naming Z has nothing to find.
    const char* panel = R"(<smartcomponent title="A" x="0" y="0" w="40" h="40"/>)";
    const std::pair<const char*, const char*> cases[] = {
        {R"(<component-flasher title="f"><smartcomponent flash-type="bg-color"/></component-flasher>)",
         "Attribute (title) required not defined"},
        {R"(<component-flasher title="f"><smartcomponent title="A"/></component-flasher>)",
         "Attribute (flash-type) required not defined"},
        {R"(<component-flasher title="f"><smartcomponent title="Z" flash-type="bg-color"/></component-flasher>)",
         "[ComponentFlasher] Unknown component Z"},
        {R"(<component-flasher title="f"><smartcomponent title="A" flash-type="border"/></component-flasher>)",
         "Unknown flash-type in component-flasher f: border"},
        // A rate of nothing has no timer period.
        {R"(<component-flasher title="f" refresh-rate="0"/>)", "component-flasher f: refresh-rate must be above 0"},
        {R"(<component-flasher title="f" fade-out="10"/>)", "built"},
    };
    // The accepted row has a fade-out of 10 ms, shorter than one default tick of 50 ms, and no
    // children at all. Neither is an error.
    for (const auto& [action, error] : cases)
        EXPECT_EQ(BuildError(panel, action), error) << action;
}

// Each waveform is compared tick by tick with the values it must write, over the end of a period
// where that matters; then a second parameter takes over the speed.
TEST(FunctionGenerators, WaveformsRangesAndSpeed)
{
    struct Case
    {
        const char* attributes;
        std::vector<float> written;
    };
    // A period of n steps writes n + 1 values, both ends included, before it starts again. Linear
    // with 1000 / 100 = 10 steps runs 0.0 to 1.0 and drops to 0.0 on the 12th tick. The four-step
    // sine is 0.5 + 0.5 * sin, so its end and its new start are both 0.5 and appear twice in a
    // row. Square changes on every tick, whatever the period. In the last row a min-val below 0
    // counts as 0, and one tenth of 0 to 0.5 is 0.05.
    const Case cases[] = {
        {R"(function-time="1000" increment-time="100" function-type="linear")",
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.1f}},
        {R"(function-time="1000" increment-time="100" function-type="linear" reverse="1")",
         {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 1.0f, 0.9f}},
        {R"(function-time="400" increment-time="100" function-type="sine")", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f}},
        {R"(function-time="400" increment-time="100" function-type="cosine")", {1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
        {R"(function-time="1000" increment-time="100" function-type="square")", {1.0f, 0.0f, 1.0f, 0.0f}},
        // The lower half of a pure sine would be negative: written as 0.
        {R"(function-time="400" increment-time="100" function-type="pure-sine")", {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
        {R"(function-time="1000" increment-time="100" function-type="linear" min-val="-0.5" max-val="0.5")",
         {0.0f, 0.05f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        // The document refers to parameters by name; this table gives the index that the writes
        // then go to, here 3.
        w.mBuilder.mParamNames = {{"CUTOFF", 3}};
        ASSERT_TRUE(Build(w, "",
                          std::string(R"(<function-generator title="g" param="CUTOFF" )") + c.attributes + "/>"))
            << w.mBuilder.GetErrorText();
        auto* g = dynamic_cast<FunctionGenerator*>(w.mBuilder.GetAction("g"));
        ASSERT_NE(g, nullptr);
        // The generator starts with the build. No slot or widget has to set it going.
        EXPECT_TRUE(g->isTimerRunning());
        EXPECT_EQ(g->getTimerInterval(), 100);
        // Takes away the calls logged during the build, so that the first call looked at below
        // comes from the first tick.
        w.mGenerator.Take();
        std::vector<float> written;
        for (std::size_t i = 0; i < c.written.size(); ++i)
        {
            g->timerCallback();
            written.push_back(w.mGenerator.mParams[3].mValue);
        }
        ASSERT_EQ(written.size(), c.written.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_NEAR(written[i], c.written[i], 1e-5) << "tick " << i;
        const std::vector<std::string> calls = w.mGenerator.Take();
        ASSERT_FALSE(calls.empty());
        // rfind with position 0 finds the text only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(calls.front().rfind("set 3 ", 0), 0u) << calls.front();
        EXPECT_EQ(calls.front().back(), '1') << "written as a notified edit";
    }

    // A speed parameter: at 0 the longest period, at 1 one so short the output squares.
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"OUT", 3}, {"RATE", 4}};
    // The value has to be there before the build, since the period is checked before any tick has
    // run.
    w.mGenerator.mParams[4] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "RATE");
    ASSERT_TRUE(Build(w, "",
                      R"(<function-generator title="g" function-time="1000" increment-time="100" function-type="linear" )"
                      R"(max-time="2000"><multiple_params param="OUT"/><multiple_params param="RATE"/></function-generator>)"))
        << w.mBuilder.GetErrorText();
    auto* g = dynamic_cast<FunctionGenerator*>(w.mBuilder.GetAction("g"));
    ASSERT_NE(g, nullptr);
    // The second parameter decides the period from the start: it is the 2000 of max-time, not the
    // 1000 of function-time. At 100 ms a tick that makes 20 steps.
    EXPECT_EQ(g->GetFunctionTime(), 2000);
    EXPECT_EQ(g->GetStepsPerPeriod(), 20);
    w.mGenerator.mParams[4].mValue = 1.0f;
    g->timerCallback();
    // At full speed the period shrinks to the increment time. One step is too few to draw a ramp,
    // so the generator falls back to the square.
    EXPECT_EQ(g->GetFunctionTime(), 100);
    EXPECT_EQ(g->GetActiveType(), FunctionGenerator::kSquare);
    w.mGenerator.mParams[4].mValue = 0.5f;
    g->timerCallback();
    // The fallback is not permanent. The type from the document is kept and returns as soon as the
    // period is long enough again.
    EXPECT_EQ(g->GetActiveType(), FunctionGenerator::kLinear);
}

// Checks the texts for a period that cannot be divided into steps, for an unknown waveform, for
// half a range or a reversed one, and for too many parameters.
TEST(FunctionGenerators, CreationErrors)
{
    // 100 / 50 gives only 2 steps and is refused, while the 4 steps of 400 / 100 are accepted in
    // the test above. A min-val by itself is an error too, since the two limits belong together.
    const std::pair<const char*, const char*> cases[] = {
        {R"(function-time="100" increment-time="50" function-type="linear")", "Invalid increment time for this action"},
        {R"(function-time="1000" increment-time="0" function-type="linear")", "Invalid increment time for this action"},
        {R"(function-time="1000" increment-time="-10" function-type="linear")", "Invalid increment time for this action"},
        {R"(function-time="1000" function-type="linear")", "Attribute (increment-time) required not defined"},
        {R"(function-time="1000" increment-time="100" function-type="triangle")", "Invalid function type : triangle"},
        {R"(function-time="1000" increment-time="100" function-type="linear" min-val="0.6" max-val="0.4")",
         "Invalid range : min is higher than max"},
        {R"(function-time="1000" increment-time="100" function-type="linear" min-val="0.2")",
         "Attribute (max-val) required not defined"},
        {R"(function-time="1000" increment-time="100" function-type="linear" reverse="2")",
         "Invalid argument for attribute reverse in node function-generator: required 0 or 1 instead of : 2"},
    };
    for (const auto& [attributes, error] : cases)
    {
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"CUTOFF", 3}};
        EXPECT_FALSE(Build(w, "", std::string(R"(<function-generator title="g" param="CUTOFF" )") + attributes + "/>"));
        EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), error) << attributes;
    }
    BuiltWidgets w;
    // All three names are known, so the refusal can only come from their number: one parameter to
    // write, one for the speed, and no role for a third.
    w.mBuilder.mParamNames = {{"A", 3}, {"B", 4}, {"C", 5}};
    EXPECT_FALSE(Build(w, "",
                       R"(<function-generator title="g" function-time="1000" increment-time="100" function-type="linear">)"
                       R"(<multiple_params param="A"/><multiple_params param="B"/><multiple_params param="C"/>)"
                       R"(</function-generator>)"));
    EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()),
              "Too many parameters attached to this function, only 2 parameters can be used");
}
