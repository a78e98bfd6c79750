/*
 * Checks that the shared colour and font registries survive while one GuiLayer::Ref remains; once
 * the last Ref goes, a new lookup gives 0xFF27272D instead of the colour set earlier.
 */
#include "vezivarozedora/src/GuiLayer.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Velmora::VeziVarozedOra;

TEST(GuiLayer, SharedRegistriesLiveUntilTheLastInstanceGoes)
{
    auto first = std::make_unique<GuiLayer::Ref>();
    auto second = std::make_unique<GuiLayer::Ref>();
    VColour::GetInstance()->SetColour("window-bg", juce::Colour(0xFF123456u));
    const juce::Font font = VFont::GetInstance()->GetFont("<Serif>");

    first.reset();
    EXPECT_EQ(VColour::GetInstance()->GetColour("window-bg").getARGB(), 0xFF123456u);
    EXPECT_EQ(VFont::GetInstance()->GetFont("<Serif>").getTypefaceName(), "<Serif>");

    second.reset();
    EXPECT_EQ(VColour::GetInstance()->GetColour("window-bg").getARGB(), 0xFF27272Du);
    // The lookup above ran without a Ref, so its instance is destroyed by hand.
    VColour::DestroyInstance();
}
