// Widgets configured from their XML elements: geometry over the layout variables (offsets,
// centres, FILL, scale from the picture), anchors, excluded region, flags and the extra
// drawables, and the widget's attribute table.
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include "DrawableTestSupport.h"
#include "ResourceTree.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::MessageOf;

namespace
{
class SmartComponentAttributes : public testing::Test
{
protected:
    SmartComponentAttributes()
    {
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        mTree.WriteImage("images/wide.png", 200, 100, juce::Colour(0xFF3060A0u));
        mRoot.setBounds(0, 0, 300, 200);
        // The previous sibling of every widget read here: 40 x 20 at (5, 5).
        auto* sibling = new SmartComponent("Sibling");
        sibling->setBounds(5, 5, 40, 20);
        mRoot.addChildComponent(sibling);
        mRoot.AddSmartChild(sibling);
    }
    ~SmartComponentAttributes() override
    {
        mRoot.DeleteAllSmartChildren();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    // Reads a widget "W" from the element as the builder does: in the parent's tree first,
    // among its smart children once read.
    SmartComponent* Read(const std::string& xml)
    {
        auto widget = std::make_unique<SmartComponent>("W");
        mRoot.addChildComponent(widget.get());
        SmartComponent::GetSmartComponentAttribute(mXml.Parse(xml), *widget, mContext);
        mRoot.AddSmartChild(widget.get());
        return widget.release();
    }

    std::string ReadError(const std::string& xml)
    {
        return MessageOf([&] {
            auto widget = std::make_unique<SmartComponent>("W");
            mRoot.addChildComponent(widget.get());
            SmartComponent::GetSmartComponentAttribute(mXml.Parse(xml), *widget, mContext);
        });
    }

    SolvaneTest::ResourceTree mTree;
    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
    SmartComponent mRoot{"Root"};
};
}

TEST_F(SmartComponentAttributes, GeometryOverTheLayoutVariables)
{
    const struct
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
    } cases[] = {
        // After the previous sibling, with its size.
        {R"(offset-x="10")", {55, 5, 40, 20}},
        {R"(offset-y="3")", {5, 28, 40, 20}},
        {R"(offset-x="10" offset-y="0" w="30")", {55, 25, 30, 20}},
        // Centres, ignored when the edge is given.
        {R"(center-x="100" w="50" y="0" h="10")", {75, 0, 50, 10}},
        {R"(center-x="100" x="10" w="50" y="0" h="10")", {10, 0, 50, 10}},
        {R"(x="0" center-y="100" w="10" h="40")", {0, 80, 10, 40}},
        // FILL: the room left, or twice the nearer distance around a centre.
        {R"(x="20" w="FILL" y="0" h="10")", {20, 0, 280, 10}},
        {R"(center-x="100" w="FILL" y="0" h="10")", {0, 0, 200, 10}},
        {R"(x="0" w="10" y="50" h="FILL")", {0, 50, 10, 150}},
        // The sibling's edges and centres.
        {R"(x="PXC" y="PYC" w="PW/10" h="PH/10")", {25, 15, 30, 20}},
        // Sizes from the picture.
        {R"(bg-image="images/wide.png" x="0" y="0")", {0, 0, 200, 100}},
        {R"(bg-image="images/wide.png" x="0" y="0" w="scale" h="50")", {0, 0, 100, 50}},
        {R"(bg-image="images/wide.png" x="0" y="0" w="80" h="scale")", {0, 0, 80, 40}},
        // Fractions are cut to whole pixels.
        {R"(x="1.9" y="2.5" w="10.99" h="3.2")", {1, 2, 10, 3}},
    };
    for (const auto& c : cases)
    {
        SmartComponent* widget = Read(std::string("<w ") + c.attributes + "/>");
        EXPECT_EQ(widget->getBounds(), c.bounds) << c.attributes;
        const auto& declared = widget->GetDeclaredBounds();
        EXPECT_EQ(juce::Rectangle<int>(declared[0], declared[1], declared[2], declared[3]), c.bounds) << c.attributes;
        // Keep the sibling the previous one for the next case.
        mRoot.RemoveSmartChild(widget);
        SmartComponent* sibling = mRoot.FindChild("Sibling", false);
        mRoot.ForgetChild(sibling);
        mRoot.AddSmartChild(sibling);
    }
}

TEST_F(SmartComponentAttributes, GeometryErrors)
{
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {R"(bg-image="images/wide.png" y="0")", "W: Attribute (x) required not defined"},
        {R"(x="0" w="10" h="10")", "W: Attribute (y) required not defined"},
        // Without a picture the size starts as the widget's own (nothing yet).
        {R"(x="0" y="0" h="10")", "Width is negative or null for component W (w=0.000000)"},
        // A picture whose size cannot be read gives none.
        {R"(bg-image="images/broken.png" x="0" y="0" h="10")", "W: Attribute (w) required not defined"},
        {R"(bg-image="images/broken.png" x="0" y="0" w="10")", "W: Attribute (h) required not defined"},
        {R"(bg-image="images/wide.png" x="0" y="0" w="scale" h="scale")", "W: can't use 'scale' for both w and h."},
        {R"(x="0" y="0" w="scale" h="10")", "W: 'scale' is available only when using an image to deduce the size."},
        {R"(x="0" y="0" w="0" h="10")", "Width is negative or null for component W (w=0.000000)"},
        {R"(x="0" y="0" w="10" h="-2")", "Height is negative or null for component W (h=-2.000000)"},
        {R"(bg-image="images/none.png" x="0" y="0")", "Can't find background image images/none.png for component W"},
        {R"(x="0" y="0" w="10" h="10" using-scale="1" using-desktop-scale="1")",
         "W: Can't use both 'using-scale' and 'using-desktop-scale'"},
        {R"(x="0" y="0" w="10" h="10" using-scale="0")", "Attribute empty for node w"},
        {R"(x="0" y="0" w="10" h="10" excluded-region="1,2,3")",
         "Excluded region must explicit x, y, w & h coordinates for component W"},
        {R"(x="0" y="0" w="10" h="10" popup-position="3")",
         "Poupup position must be defined as a string \"x,y\" for component W"},
        {R"(x="0" y="0" w="10" h="10" popup-position="3,a")", "x and y position for popup must be integers for component W"},
        {R"(x="0" y="0" w="10" h="10" fit-height-to-text="1" fit-width-to-text="1")",
         "W: fit-height-to-text and fit-width-to-text are incompatible"},
        {R"(x="0" y="0" w="10" h="10" fit-height-to-text="1" ellipsize="1")",
         "W: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\""},
        {R"(x="0" y="0" w="10" h="10" fit-width-to-text="1" text-multiline="1")",
         "W: fit-width-to-text and text-multiline are incompatible"},
    };
    mTree.Write("images/broken.png", "not a picture");
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(std::string("<w ") + c.attributes + "/>"), c.message) << c.attributes;

    // With the bounds check on, a widget passing its parent's edges is refused.
    mContext.mBoundsCheck = true;
    EXPECT_EQ(ReadError(R"(<w x="290" y="0" w="20" h="10"/>)"),
              "Horizontal Bounds Failure: W (x:290.000000,w:20.000000,right:310.000000) Parent : Root (w:300)\n");
    EXPECT_EQ(ReadError(R"(<w x="0" y="195" w="20" h="10"/>)"),
              "Vertical Bounds Failure: W (y:195.000000,h:10.000000,bot:205.000000) Parent : Root (h:200)\n");
    EXPECT_EQ(ReadError(R"(<w x="-1" y="0" w="20" h="10"/>)"), "Position X is negative for component W (x=-1.000000)");
    EXPECT_EQ(ReadError(R"(<w x="290" y="0" w="20" h="10" check-bounds="0"/>)"), "<no error>");
}

TEST_F(SmartComponentAttributes, AnchorsRegionsAndFlags)
{
    const struct
    {
        const char* attributes;
        int mode;
    } anchors[] = {
        {"", SmartComponent::kRelative},
        {R"(is-resizing="0")", SmartComponent::kAbsolute},
        {R"(using-scale="1")", SmartComponent::kRenderScale},
        {R"(using-desktop-scale="1" is-resizing="1")", SmartComponent::kDisplayScale},
    };
    for (const auto& a : anchors)
        EXPECT_EQ(Read(std::string(R"(<w x="0" y="0" w="10" h="10" )") + a.attributes + "/>")->GetAnchorMode(), a.mode)
            << a.attributes;

    SmartComponent* region = Read(R"(<w x="0" y="0" w="50" h="30" excluded-region="c,c,10,10"/>)");
    const auto& r = region->GetExcludedRegion();
    EXPECT_FLOAT_EQ(r[0], 0.4f);
    EXPECT_FLOAT_EQ(r[1], 0.3333333f);
    EXPECT_FLOAT_EQ(r[2], 0.2f);
    EXPECT_FLOAT_EQ(r[3], 0.3333333f);

    SmartComponent* flags = Read(R"(<w x="0" y="0" w="50" h="30" rotate="90" popup-position="12, -4" tooltip="Hi"
                                       tooltip-offset-y="7" alpha-hit-test="0" alpha-hit-test-threshold="0.5"
                                       intercept-mouse="0" allow-click-on-children="1" disable="1" url="https://example.org"
                                       bg-color="FF112233" text="Label" text-color="FF445566" text-disable-color="FF777777"/>)");
    EXPECT_TRUE(flags->isTransformed());
    EXPECT_EQ(flags->GetPopupPosition(), juce::Point<int>(12, -4));
    EXPECT_EQ(flags->GetTooltip(), "Hi");
    EXPECT_EQ(flags->GetTooltipOffsets(), (std::array<int, 3>{1, 1, 7}));
    EXPECT_TRUE(flags->IsAlphaHitTestOff());
    EXPECT_FLOAT_EQ(flags->GetAlphaHitTestThreshold(), 0.5f);
    bool self = true;
    bool children = false;
    flags->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    EXPECT_FALSE(flags->isEnabled());
    EXPECT_EQ(flags->GetUrl(), "https://example.org");
    // The widget's face covers the widget, whatever "x" and "y" say of the widget.
    EXPECT_EQ(flags->GetOwnBounds(), juce::Rectangle<float>(0, 0, 50, 30));
    EXPECT_EQ(flags->GetBackgroundColour().getARGB(), 0xFF112233u);
    EXPECT_EQ(flags->GetText(), "Label");
    EXPECT_EQ(flags->GetEnabledTextColour().getARGB(), 0xFF445566u);
    EXPECT_EQ(flags->GetDisabledTextColour().getARGB(), 0xFF777777u);

    // hide 0 changes nothing, hide 1 closes; layout variables may name the flag.
    mContext.mNumericConstants["HIDDEN"] = 1;
    SmartComponent* shown = Read(R"(<w x="0" y="0" w="10" h="10" hide="0"/>)");
    EXPECT_TRUE(shown->GetWantedVisibility());
    SmartComponent* hidden = Read(R"(<w x="0" y="0" w="10" h="10" hide="HIDDEN"/>)");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->GetWantedVisibility());

    // Hosted-only flags act only when hosted.
    SmartComponent* local = Read(R"(<w x="0" y="0" w="10" h="10" disable-if-hosted="1"/>)");
    EXPECT_TRUE(local->isEnabled());
    mContext.mHosted = true;
    SmartComponent* hosted = Read(R"(<w x="0" y="0" w="10" h="10" disable-if-hosted="1"/>)");
    EXPECT_FALSE(hosted->isEnabled());
}

TEST_F(SmartComponentAttributes, TextFittingAndExtraDrawables)
{
    SmartComponent* fitted = Read(R"(<w x="0" y="0" w="10" h="20" text="A caption" font="DejaVu Sans" fontsize="14"
                                        fit-width-to-text="1"/>)");
    EXPECT_TRUE(fitted->GetFitWidthToText());
    EXPECT_NEAR(fitted->getWidth(), std::ceil(fitted->GetCurrentFont().getStringWidthFloat(" A caption ")), 1);
    // Changing the text refits it.
    const int before = fitted->getWidth();
    fitted->SetText("A much longer caption than before");
    EXPECT_GT(fitted->getWidth(), before + 40);

    SmartComponent* decorated = Read(R"(<w x="0" y="0" w="100" h="50">
        <graphics>
          <drawable title="face" x="10" y="10" w="20" h="20" bg-color="FF000000"/>
          <line title="rule" x1="0" x2="100" y1="25" y2="25" line-thickness="2" line-color="FF000000"/>
          <drawable-image title="picture" x="50" y="0" w="50" h="50" bg-image="images/wide.png"/>
        </graphics></w>)");
    const auto& drawables = decorated->GetDrawables();
    ASSERT_EQ(drawables.size(), 3u);
    EXPECT_EQ(drawables[0]->GetName(), "face");
    EXPECT_NE(dynamic_cast<DrawableLine*>(drawables[1].get()), nullptr);
    auto* picture = dynamic_cast<DrawableImage*>(drawables[2].get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetOwnBounds(), juce::Rectangle<float>(50, 0, 50, 50));

    // Painting shows all three on the widget.
    SolvaneTest::Canvas canvas(100, 50);
    {
        juce::Graphics g(canvas.Image());
        decorated->paint(g);
    }
    EXPECT_EQ(canvas.At(20, 20).getARGB(), 0xFF000000u);
    EXPECT_EQ(canvas.At(40, 25).getARGB(), 0xFF000000u);
    EXPECT_EQ(canvas.At(75, 10).getARGB(), 0xFF3060A0u);
    EXPECT_TRUE(canvas.Empty(40, 5));

    EXPECT_EQ(ReadError(R"(<w x="0" y="0" w="10" h="10"><graphics><circle title="c"/></graphics></w>)"),
              "Unknown drawable type : circle for drawable c");
    EXPECT_EQ(ReadError(R"(<w x="0" y="0" w="10" h="10"><graphics><drawable/></graphics></w>)"),
              "W: Attribute (title) required not defined");
}

// A label fed a joined text ("song : preset") shows no separator at either end, so an empty part
// leaves the other alone instead of a stray colon.
TEST_F(SmartComponentAttributes, TrimTextDropsTheSeparatorAtEitherEnd)
{
    SmartComponent* plain = Read(R"(<w x="0" y="0" w="100" h="20"/>)");
    SmartComponent* trimmed = Read(R"(<w x="0" y="0" w="100" h="20" trim-text=" : "/>)");
    const struct
    {
        const char* given;
        const char* shown;
    } cases[] = {
        {" : ", ""},
        {"Song One : ", "Song One"},
        {" : Grand Piano", "Grand Piano"},
        {"Song One : Grand Piano", "Song One : Grand Piano"},
        {"A : B : ", "A : B"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        trimmed->SetText("x");
        trimmed->SetText(c.given);
        plain->SetText(c.given);
        EXPECT_EQ(trimmed->GetText(), c.shown) << c.given;
        EXPECT_EQ(plain->GetText(), c.given) << c.given;
    }
    EXPECT_EQ(trimmed->RegisterAttributes().GetAttribute("trim-text").getter(*trimmed).AsString(), " : ");
}

TEST_F(SmartComponentAttributes, TheWidgetTable)
{
    SmartComponent* widget = Read(R"(<w x="0" y="0" w="50" h="30"/>)");
    const AttributeTable& table = widget->RegisterAttributes();
    const auto get = [&](const char* name) { return table.GetAttribute(name).getter(*widget); };
    const auto set = [&](const char* name, const AttributeValue& v) { table.GetAttribute(name).setter(*widget, v); };
    // The drawable's attributes are there too.
    EXPECT_EQ(table.GetAttribute("border-thickness").kind, AttributeKind::Float);

    set("x", 7);
    set("w", 60);
    EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(7, 0, 60, 30));
    EXPECT_EQ(get("h").AsInt(), 30);
    set("title", std::string("Renamed"));
    EXPECT_EQ(widget->getName(), "Renamed");
    EXPECT_EQ(widget->GetName(), "Renamed");

    // Pictures per state: empty without, the found path once written.
    EXPECT_EQ(get("bg-image-hover").AsString(), "");
    set("bg-image-hover", std::string("images/wide.png"));
    EXPECT_EQ(get("bg-image-hover").AsString(), mTree.Root() + "images/wide.png");
    set("bg-image-hover", std::string("images/none.png"));
    EXPECT_EQ(get("bg-image-hover").AsString(), mTree.Root() + "images/wide.png");

    set("is-resizing", false);
    EXPECT_EQ(widget->GetAnchorMode(), SmartComponent::kAbsolute);
    set("using-desktop-scale", true);
    EXPECT_TRUE(get("using-desktop-scale").AsBool());
    set("using-desktop-scale", false);
    EXPECT_EQ(widget->GetAnchorMode(), SmartComponent::kDisplayScale);
    set("fit-height-to-text", true);
    set("fit-width-to-text", true);
    EXPECT_FALSE(get("fit-height-to-text").AsBool());
    set("hide", true);
    EXPECT_FALSE(widget->isVisible());
    set("disable", true);
    EXPECT_FALSE(widget->isEnabled());
}

TEST_F(SmartComponentAttributes, ConstantEntries)
{
    AttributeTable table("fixed");
    const std::string feature = "WithFader";
    table.AddConstant("type", AttributeValue(&feature));
    table.AddConstant("steps", AttributeValue(12));
    table.AddConstant("ratio", AttributeValue(0.5));
    table.AddConstant("tint", AttributeValue(juce::Colour(0xFF010203u)));
    table.AddConstant("on", AttributeValue(true));
    const struct
    {
        const char* name;
        AttributeKind kind;
    } kinds[] = {{"type", AttributeKind::String},
                 {"steps", AttributeKind::Int},
                 {"ratio", AttributeKind::Float},
                 {"tint", AttributeKind::Colour},
                 {"on", AttributeKind::Bool}};
    SmartComponent widget("W");
    for (const auto& k : kinds)
    {
        const AttributeInfo& entry = table.GetAttribute(k.name);
        EXPECT_EQ(entry.kind, k.kind) << k.name;
        EXPECT_EQ(entry.flags & NotCopied, static_cast<uint32_t>(NotCopied)) << k.name;
    }
    // Writes are ignored.
    table.GetAttribute("steps").setter(widget, AttributeValue(99));
    EXPECT_EQ(table.GetAttribute("steps").getter(widget).AsInt(), 12);
    EXPECT_EQ(table.GetAttribute("type").getter(widget).AsString(), "WithFader");
}

TEST_F(SmartComponentAttributes, FlexItemData)
{
    // The constructor's record has no margins; the reader writes every field.
    SmartComponent fresh("Fresh");
    EXPECT_EQ(fresh.GetFlexItem().mMarginLeft, -1);
    EXPECT_EQ(fresh.GetFlexItem().mMarginBottom, -1);

    FlexItemRecord defaults;
    defaults.mMarginLeft = defaults.mMarginRight = defaults.mMarginTop = defaults.mMarginBottom = 0;
    EXPECT_EQ(Read(R"(<w x="0" y="0" w="10" h="10"/>)")->GetFlexItem(), defaults);

    mContext.mNumericConstants["GAP"] = 4;
    mContext.mNumericConstants["SCALED"] = 0;
    mContext.mTextConstants["ALIGN"] = "flex-end";
    SmartComponent* item = Read(R"(<w x="0" y="0" w="10" h="10" flex="2" min-width="5" max-width="GAP*10"
                                      min-height="1" max-height="90" flex-margin-left="GAP" flex-margin-right="1"
                                      flex-margin-top="2" flex-margin-bottom="3" align-self="ALIGN"
                                      force-scale-resize="SCALED"/>)");
    const FlexItemRecord expected{2, 2, 5, 40, 1, 90, 4, 1, 2, 3, false};
    EXPECT_EQ(item->GetFlexItem(), expected);
    EXPECT_EQ(Read(R"(<w x="0" y="0" w="10" h="10" align-self="stretch"/>)")->GetFlexItem().mAlignSelf, 4);

    EXPECT_EQ(ReadError(R"(<w x="0" y="0" w="10" h="10" align-self="middle"/>)"), "middle: 'middle' doesn't exist.");
    EXPECT_EQ(ReadError(R"(<w x="0" y="0" w="10" h="10" force-scale-resize="yes"/>)"),
              "Invalid argument for attribute force-scale-resize in node w: required 0 or 1 instead of : yes");

    // The table reaches the same record.
    const AttributeTable& table = item->RegisterAttributes();
    EXPECT_EQ(table.GetAttribute("flex-margin-left").getter(*item).AsInt(), 4);
    EXPECT_EQ(table.GetAttribute("flex-margin-left").defaultValue.AsInt(), 0);
    table.GetAttribute("flex").setter(*item, AttributeValue(7));
    table.GetAttribute("force-scale-resize").setter(*item, AttributeValue(true));
    EXPECT_EQ(item->GetFlexItem().mFlex, 7);
    EXPECT_TRUE(item->GetFlexItem().mForceScaleResize);
    EXPECT_EQ(table.GetAttribute("align-self").getter(*item).AsInt(), 2);
}
