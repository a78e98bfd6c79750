// The encoder arithmetic of the hardware browse controls and the NKS key colours, as tables.
#include "wrapperlib/src/VST3/BrowseEncoder.h"
#include "wrapperlib/src/VST3/NKSKeyColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
// Scales a 7-bit controller value to the 0 to 1 float that the encoder reads: the centre 64
// becomes about 0.504.
float Cc(int value)
{
    return static_cast<float>(value) / 127.0f;
}
}

TEST(BrowseEncoder, RelativeAbsoluteAndSlowedEncoders)
{
    struct Message
    {
        float value;
        int expectedSteps;
        // Whether the caller is asked to put the knob back to its centre. In the table a relative
        // encoder asks for it whenever it is off centre, even if a slowed tick gives no step yet;
        // 0, the centre and the generic controller do not.
        bool expectedRecentre;
    };
    struct Case
    {
        const char* name;
        const char* controller;
        std::vector<Message> messages;
    };
    // The slowed count starts again when the direction changes: after four ticks forward, the
    // fifth tick back gives -1, while a plain sum would stand at 4 - 5 = -1 tick and give no step.
    // The generic controller compares with its last value, so 0.3 to 0.4 gives 1 and 0.4 to 0.2
    // gives -1. At the ends, a repeated 1.0 steps on and a repeated 0.0 steps back, so browsing
    // does not stick there.
    const Case cases[] = {
        {"relative encoder: above 64 one forward, below one back, 0 and 64 nothing", "Keys 49",
         {{Cc(65), 1, true}, {Cc(63), -1, true}, {0.0f, 0, false}, {Cc(64), 0, false}, {Cc(127), 1, true},
          {Cc(70), 1, true}}},
        {"slowed encoder: five ticks forward give one step", BrowseEncoder::kSlowedController,
         {{Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(65), 1, true},
          {Cc(65), 0, true}}},
        {"slowed encoder: four forward and one back give none", BrowseEncoder::kSlowedController,
         {{Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(65), 0, true}, {Cc(63), 0, true},
          {Cc(63), 0, true}, {Cc(63), 0, true}, {Cc(63), 0, true}, {Cc(63), -1, true}}},
        {"generic controller: the first turn only records, the top of the range steps on",
         BrowseEncoder::kGenericController,
         {{0.3f, 0, false}, {0.4f, 1, false}, {0.2f, -1, false}, {1.0f, 1, false}, {1.0f, 1, false},
          {1.0f, 1, false}, {0.0f, -1, false}, {0.0f, -1, false}}},
    };
    uint32_t id = 1000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BrowseEncoder encoder;
        // A new id and a new encoder for each case keep a last value or a partial count from
        // carrying over.
        ++id;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
        {
            SCOPED_TRACE("message " + std::to_string(i));
            bool recentre = false;
            const BrowseEncoder::Steps steps = encoder.ReadEncoder(id, c.messages[i].value, c.controller, recentre);
            EXPECT_EQ(steps.mSteps, c.messages[i].expectedSteps);
            // Whole steps are expected throughout; a slowed tick that is still being counted does
            // not show up as a fraction.
            EXPECT_EQ(steps.mFraction, 0.0f);
            EXPECT_EQ(recentre, c.messages[i].expectedRecentre);
        }
    }

    // Each knob keeps its own last value.
    BrowseEncoder encoder;
    bool recentre = false;
    EXPECT_EQ(encoder.ReadEncoder(2001, 0.5f, BrowseEncoder::kGenericController, recentre).mSteps, 0);
    // With one last value for both knobs, 0.1 after 0.5 would give -1 instead of 0.
    EXPECT_EQ(encoder.ReadEncoder(2002, 0.1f, BrowseEncoder::kGenericController, recentre).mSteps, 0);
    EXPECT_EQ(encoder.ReadEncoder(2001, 0.6f, BrowseEncoder::kGenericController, recentre).mSteps, 1);
    EXPECT_EQ(encoder.ReadEncoder(2002, 0.0f, BrowseEncoder::kGenericController, recentre).mSteps, -1);
}

TEST(BrowseEncoder, RelativeStepsAreLimitedToOne)
{
    BrowseEncoder encoder;
    // ComputeSteps takes the distance from the centre, and its size does not matter: 5 gives 1 and
    // -64 gives -1.
    EXPECT_EQ(encoder.ComputeSteps(5, "Keys 49"), (BrowseEncoder::Steps{1, 0.0f}));
    EXPECT_EQ(encoder.ComputeSteps(-64, "Keys 49"), (BrowseEncoder::Steps{-1, 0.0f}));
    EXPECT_EQ(encoder.ComputeSteps(0, "Keys 49"), (BrowseEncoder::Steps{0, 0.0f}));
    // A jump of 10 on the slowed encoder counts as one tick.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(encoder.ComputeSteps(10, BrowseEncoder::kSlowedController).mSteps, 0);
    EXPECT_EQ(encoder.ComputeSteps(10, BrowseEncoder::kSlowedController).mSteps, 1);
    // The count returns to exactly 0 with the step, so the next step needs five full ticks again.
    EXPECT_EQ(encoder.GetAccumulator(), 0.0f);
}

TEST(BrowseEncoder, ValidateButtonsAlternateOnlyForTheOneModelInTheOneHost)
{
    BrowseEncoder encoder;
    const std::string model = BrowseEncoder::kAlternatingController;
    const int32_t host = BrowseEncoder::kAlternatingHostKind;
    // One message per press: the value alternates per button, whatever it is.
    EXPECT_EQ(encoder.ReadValidateButton(3001, 1.0f, model, host), 1.0f);
    // The button's value does not change, but its answers run 1, 0, 1. The press of 3002 in
    // between starts its own sequence at 1 and does not disturb that of 3001.
    EXPECT_EQ(encoder.ReadValidateButton(3001, 1.0f, model, host), 0.0f);
    EXPECT_EQ(encoder.ReadValidateButton(3002, 1.0f, model, host), 1.0f);
    EXPECT_EQ(encoder.ReadValidateButton(3001, 1.0f, model, host), 1.0f);
    // Elsewhere the value passes.
    EXPECT_EQ(encoder.ReadValidateButton(3003, 0.25f, model, 3), 0.25f);
    // Both conditions must hold: the call above has the right model in another host, and this one
    // has another model in the right host.
    EXPECT_EQ(encoder.ReadValidateButton(3003, 0.25f, "Keys 49", host), 0.25f);
}

TEST(NKSKeyColours, ZoneTables)
{
    using K = NKSKeyColours;
    // Both ends belong to the range.
    struct Range
    {
        int first;
        int last;
        uint8_t code;
    };
    struct Case
    {
        const char* name;
        K::Notifications notifications;
        std::vector<Range> expected; // together they cover 0-127
    };
    // The zone functions write into a table passed to them; this wrapper returns it, so that each
    // case can be built within the initializer.
    const auto make = [](auto fill) {
        K::Notifications out;
        fill(out);
        return out;
    };
    // A split value names the first key of the upper zone: 0.5 gives key 64 and 0.25 gives key 32,
    // while 1.0 leaves no upper zone. With a mode present, mode 0.0 gives the whole keyboard one
    // code. In the MIDI mode zones the keys outside 36 to 84 keep code 17 wherever the splits
    // fall, which is why the computed limits are cut to that range.
    const Case cases[] = {
        {"first playable note 21", make([](auto& o) { K::FirstPlayableNote(21, o); }), {{0, 20, 17}, {21, 127, 0}}},
        {"split mode off", make([](auto& o) { K::Split(true, 0.0f, 0.5f, o); }), {{0, 127, 16}}},
        {"split at 64", make([](auto& o) { K::Split(true, 1.0f, 0.5f, o); }), {{0, 63, 1}, {64, 127, 6}}},
        {"split without a mode", make([](auto& o) { K::Split(false, 0.0f, 0.25f, o); }), {{0, 31, 1}, {32, 127, 6}}},
        {"split at the top", make([](auto& o) { K::Split(true, 1.0f, 1.0f, o); }), {{0, 127, 1}}},
        {"bass on, grey keys on", make([](auto& o) { K::BassAndGreyKeys(true, true, o); }),
         {{0, 20, 17}, {21, 59, 1}, {60, 108, 6}, {109, 127, 17}}},
        {"bass on, grey keys off", make([](auto& o) { K::BassAndGreyKeys(true, false, o); }),
         {{0, 20, 17}, {21, 47, 1}, {48, 108, 6}, {109, 127, 17}}},
        {"bass off", make([](auto& o) { K::BassAndGreyKeys(false, true, o); }),
         {{0, 20, 17}, {21, 108, 16}, {109, 127, 17}}},
        {"MIDI mode 0", make([](auto& o) { K::MidiMode(0, o); }), {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1", make([](auto& o) { K::MidiMode(1, o); }), {{0, 127, 16}}},
        {"MIDI mode 2", make([](auto& o) { K::MidiMode(2, o); }), {{0, 35, 17}, {36, 48, 10}, {49, 127, 17}}},
        {"MIDI mode 3", make([](auto& o) { K::MidiMode(3, o); }), {{0, 35, 17}, {36, 84, 1}, {85, 127, 17}}},
        {"MIDI mode 4", make([](auto& o) { K::MidiMode(4, o); }), {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        // L = round(129 x 0.3) - 1 = 38, U = round(129 x 0.5) - 1 = 64.
        {"mode 1 zones with a bass zone", make([](auto& o) { K::MidiModeZones(0.3f, 0.5f, o); }),
         {{0, 35, 17}, {36, 37, 10}, {38, 63, 1}, {64, 84, 6}, {85, 127, 17}}},
        // L = 0 - 1: no bass zone; U = 128 limited to 85.
        {"mode 1 zones at the ends", make([](auto& o) { K::MidiModeZones(0.0f, 1.0f, o); }),
         {{0, 35, 17}, {36, 84, 1}, {85, 127, 17}}},
        // L = round(64.5) - 1 = 64 is past 49: the bass zone ends at 48; U = 96 limited to 85.
        {"mode 1 zones with a high lower split", make([](auto& o) { K::MidiModeZones(0.5f, 0.75f, o); }),
         {{0, 35, 17}, {36, 48, 10}, {49, 63, 17}, {64, 84, 1}, {85, 127, 17}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Apply turns the notifications into one code per key, which is then compared key by key.
        const std::vector<uint8_t> keys = K::Apply(c.notifications);
        for (const Range& r : c.expected)
            for (int key = r.first; key <= r.last; ++key)
                EXPECT_EQ(keys[static_cast<std::size_t>(key)], r.code) << "key " << key;
        // Looks at the raw list, since the ranges above stop at key 127 and would not show an
        // entry beyond it.
        for (const auto& [key, code] : c.notifications)
            EXPECT_LT(key, 128);
    }
    EXPECT_EQ(K::MidiModeOf(0.25f), 1);
    // Modes run from 0 to 4 over the range 0 to 1: 0.6 x 4 = 2.4 gives mode 2.
    EXPECT_EQ(K::MidiModeOf(0.6f), 2);
    EXPECT_EQ(K::MidiModeOf(1.0f), 4);
}

// Two instances in one host, each sent the same messages of one knob and one button: each reads
// them as it would alone, never after what the other was sent.
TEST(BrowseEncoder, TwoInstancesFedTheSameMessagesReadThemAlike)
{
    BrowseEncoder first;
    BrowseEncoder second;
    // The repeated 0.6 still counts as a step forward. If the instances shared their last value,
    // the second one's first 0.5 would look like such a repeat and give 1 instead of 0.
    const float knob[] = {0.5f, 0.6f, 0.6f, 0.4f};
    const int steps[] = {0, 1, 1, -1};
    for (std::size_t i = 0; i < std::size(knob); ++i)
        for (BrowseEncoder* encoder : {&first, &second})
        {
            SCOPED_TRACE("knob message " + std::to_string(i) + (encoder == &first ? " to the first" : " to the second"));
            bool recentre = false;
            EXPECT_EQ(encoder->ReadEncoder(4001, knob[i], BrowseEncoder::kGenericController, recentre).mSteps, steps[i]);
        }
    const std::string model = BrowseEncoder::kAlternatingController;
    // The expected answers of one button over three presses. A toggle shared by both instances
    // would answer 1 to the first and 0 to the second within the same round.
    for (const float pressed : {1.0f, 0.0f, 1.0f})
        for (BrowseEncoder* encoder : {&first, &second})
            EXPECT_EQ(encoder->ReadValidateButton(4002, 1.0f, model, BrowseEncoder::kAlternatingHostKind), pressed)
                << (encoder == &first ? "the first" : "the second");
}
