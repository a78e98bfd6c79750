#include "vezivarozedora/src/graphics/AttributesHolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Velmora::VeziVarozedOra;

namespace
{
// Counts setter calls so that skipped copies can be seen.
struct SetterCounts
{
    int title = 0;
    int gain = 0;
    int label = 0;
};

class Panel : public AttributesHolder
{
public:
    bool mVisible = true;
    float mAlpha = 1.0f;
    juce::Colour mColour = juce::Colours::black;
    std::string mLabel = "panel";
    std::string mTitle = "untitled";
    int mSteps = 4;
    SetterCounts mCounts;

    float GetGain() const { return mGain; }
    void SetGain(float gain)
    {
        ++mCounts.gain;
        mGain = gain;
    }
    std::string GetTitle() const { return mTitle; }
    void SetTitle(const std::string& title)
    {
        ++mCounts.title;
        mTitle = title;
    }

    const AttributeTable& RegisterAttributes() const override { return PanelTable(); }

    static const AttributeTable& PanelTable()
    {
        static const AttributeTable table = [] {
            AttributeTable t("panel");
            t.AddBoolMember("visible", &Panel::mVisible, true)
                .AddFloatMember("alpha", &Panel::mAlpha, 1.0f)
                .AddColourMember("color", &Panel::mColour, juce::Colours::black)
                .AddStringMember("label", &Panel::mLabel)
                .AddFloatAccessors("gain", &Panel::GetGain, &Panel::SetGain, 0.5f)
                .AddStringAccessors("title", &Panel::GetTitle, &Panel::SetTitle, "untitled")
                .Add("steps", {"steps", AttributeKind::Int, 4,
                               [](const AttributesHolder& h) { return AttributeValue(static_cast<const Panel&>(h).mSteps); },
                               [](AttributesHolder& h, const AttributeValue& v) { static_cast<Panel&>(h).mSteps = v.AsInt(); },
                               {}, 0});
            // The title names the object: copying a configuration never renames it.
            AttributeInfo title = t.GetAttribute("title");
            title.flags |= NotCopied;
            t.Add("title", title);
            return t;
        }();
        return table;
    }

private:
    float mGain = 0.5f;
};

// Adds nothing: shares the panel's table.
class PlainPanel : public Panel
{
};

// Extends the panel table; "steps" becomes a float here.
class Meter : public Panel
{
public:
    float mStepsF = 0.0f;
    const AttributeTable& RegisterAttributes() const override
    {
        static const AttributeTable table = [] {
            AttributeTable t(Panel::PanelTable(), "meter");
            t.AddFloatMember("steps", &Meter::mStepsF, 0.0f);
            return t;
        }();
        return table;
    }
};

// Unrelated class with a few names in common.
class Label : public AttributesHolder
{
public:
    std::string mLabel = "label";
    bool mVisible = false;
    juce::Colour mColour = juce::Colours::white;
    bool mAlphaFlag = true; // "alpha" as a bool here: a different kind

    const AttributeTable& RegisterAttributes() const override
    {
        static const AttributeTable table = [] {
            AttributeTable t("label");
            t.AddStringMember("label", &Label::mLabel)
                .AddBoolMember("visible", &Label::mVisible, false)
                .AddColourMember("color", &Label::mColour, juce::Colours::white)
                .AddBoolMember("alpha", &Label::mAlphaFlag, true);
            return t;
        }();
        return table;
    }
};
}

TEST(AttributeTable, EntriesReadAndWriteTheirMembers)
{
    Panel panel;
    const AttributeTable& table = panel.RegisterAttributes();
    EXPECT_EQ(table.GetName(), "panel");

    table.GetAttribute("alpha").setter(panel, AttributeValue(0.25));
    EXPECT_EQ(panel.mAlpha, 0.25f);
    EXPECT_EQ(table.GetAttribute("alpha").getter(panel).AsDouble(), 0.25);

    table.GetAttribute("steps").setter(panel, AttributeValue(7.9));
    EXPECT_EQ(panel.mSteps, 7);
    EXPECT_EQ(table.GetAttribute("steps").getter(panel).GetAlternative(), AttributeValue::kSigned);

    table.GetAttribute("gain").setter(panel, AttributeValue(2));
    EXPECT_EQ(panel.GetGain(), 2.0f);
    EXPECT_EQ(table.GetAttribute("gain").defaultValue.AsFloat(), 0.5f);

    // The string member is lent, the accessor's text copied.
    const AttributeValue label = table.GetAttribute("label").getter(panel);
    EXPECT_EQ(label.GetBorrowedString(), &panel.mLabel);
    EXPECT_EQ(table.GetAttribute("title").getter(panel).GetAlternative(), AttributeValue::kOwnedString);
    EXPECT_EQ(table.GetAttribute("label").defaultValue.AsString(), "");
}

TEST(AttributeTable, SettersRefuseWrongValuesBeforeTouchingTheMember)
{
    Panel panel;
    const AttributeTable& table = panel.RegisterAttributes();
    EXPECT_THROW(table.GetAttribute("alpha").setter(panel, AttributeValue("0.5")), std::invalid_argument);
    EXPECT_THROW(table.GetAttribute("alpha").setter(panel, AttributeValue(1e300)), std::out_of_range);
    EXPECT_THROW(table.GetAttribute("color").setter(panel, AttributeValue(0xFFFFFFFFu)), std::invalid_argument);
    EXPECT_THROW(table.GetAttribute("steps").setter(panel, AttributeValue(int64_t{1} << 40)), std::out_of_range);
    EXPECT_EQ(panel.mAlpha, 1.0f);
    EXPECT_EQ(panel.mColour, juce::Colours::black);
    EXPECT_EQ(panel.mSteps, 4);
}

TEST(AttributeTable, UnknownNamesAreOutOfRange)
{
    Panel panel;
    Label label;
    for (const std::string name : {"", "Visible", "bg_color"})
    {
        try
        {
            (void)panel.RegisterAttributes().GetAttribute(name);
            ADD_FAILURE() << name;
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_EQ(std::string(e.what()), "attribute " + name + " not found.");
        }
    }
    // Only the meter's table knows "steps" as a float; the label's knows no "gain".
    EXPECT_THROW((void)label.RegisterAttributes().GetAttribute("gain"), std::out_of_range);
}

TEST(AttributeTable, DerivedTablesCopyTheBaseAndReplaceByName)
{
    Meter meter;
    const AttributeTable& table = meter.RegisterAttributes();
    EXPECT_EQ(table.GetName(), "meter");
    EXPECT_EQ(table.GetEntries().size(), Panel::PanelTable().GetEntries().size());
    EXPECT_EQ(table.GetAttribute("steps").kind, AttributeKind::Float);
    EXPECT_EQ(Panel::PanelTable().GetAttribute("steps").kind, AttributeKind::Int);
    EXPECT_NE(table.GetAttribute("title").flags & NotCopied, 0u);

    table.GetAttribute("alpha").setter(meter, AttributeValue(0.5));
    EXPECT_EQ(meter.mAlpha, 0.5f);
    PlainPanel plain;
    EXPECT_EQ(&plain.RegisterAttributes(), &Panel::PanelTable());
}

TEST(AttributesHolder, CopyWithinOneTableTakesEverythingButTheTitle)
{
    PlainPanel source;
    source.mVisible = false;
    source.mAlpha = 0.3f;
    source.mColour = juce::Colours::orange;
    source.mLabel = "copied";
    source.mSteps = 9;
    source.SetGain(0.9f);
    source.SetTitle("source");

    Panel target;
    target.CopyAttributesFrom(source);
    EXPECT_FALSE(target.mVisible);
    EXPECT_EQ(target.mAlpha, 0.3f);
    EXPECT_EQ(target.mColour, juce::Colours::orange);
    EXPECT_EQ(target.mLabel, "copied");
    EXPECT_EQ(target.mSteps, 9);
    EXPECT_EQ(target.GetGain(), 0.9f);
    EXPECT_EQ(target.mTitle, "untitled");
    EXPECT_EQ(target.mCounts.title, 0);
}

TEST(AttributesHolder, CopyOfAnEqualConfigurationCallsNoSetter)
{
    Panel source;
    Panel target;
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.mCounts.gain, 0);
    source.SetGain(0.7f);
    target.CopyAttributesFrom(source);
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.mCounts.gain, 1);
}

TEST(AttributesHolder, CopyBetweenUnrelatedClassesTakesSharedNamesOfTheSameKind)
{
    Label label;
    label.mLabel = "from label";
    label.mVisible = false;
    label.mColour = juce::Colours::blue;
    label.mAlphaFlag = false;

    Panel panel;
    panel.CopyAttributesFrom(label);
    EXPECT_EQ(panel.mLabel, "from label");
    EXPECT_FALSE(panel.mVisible);
    EXPECT_EQ(panel.mColour, juce::Colours::blue);
    EXPECT_EQ(panel.mAlpha, 1.0f); // "alpha" differs in kind: untouched
    EXPECT_EQ(panel.mSteps, 4);    // the label has no "steps"
}

TEST(AttributesHolder, SettingAStringMemberFromItselfLeavesItAlone)
{
    Panel panel;
    const AttributeInfo& label = panel.RegisterAttributes().GetAttribute("label");
    const char* before = panel.mLabel.data();
    label.setter(panel, label.getter(panel));
    EXPECT_EQ(panel.mLabel.data(), before);
    EXPECT_EQ(panel.mLabel, "panel");
}

TEST(AttributesHolder, ASetterFailureDuringACopyReachesTheCaller)
{
    // Source whose "alpha" cannot be taken by a float member, seen through a same-kind entry.
    class Wide : public AttributesHolder
    {
    public:
        double mAlpha = 1e300;
        std::string mLabel = "wide";
        const AttributeTable& RegisterAttributes() const override
        {
            static const AttributeTable table = [] {
                AttributeTable t("wide");
                t.Add("alpha", {"alpha", AttributeKind::Float, 0.0,
                                [](const AttributesHolder& h) { return AttributeValue(static_cast<const Wide&>(h).mAlpha); },
                                [](AttributesHolder&, const AttributeValue&) {}, {}, 0});
                return t;
            }();
            return table;
        }
    };
    Wide wide;
    Panel panel;
    EXPECT_THROW(panel.CopyAttributesFrom(wide), std::out_of_range);
    EXPECT_EQ(panel.mAlpha, 1.0f);
}
