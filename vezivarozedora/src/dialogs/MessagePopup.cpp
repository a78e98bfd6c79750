#include "vezivarozedora/src/dialogs/MessagePopup.h"

namespace Velmora::VeziVarozedOra
{
MessagePopup::MessagePopup(const std::string& name) : SmartComponent(name)
{
    mTitle = new SmartComponent("Title");
    mButton = new SmartComponent("Button1");
    addAndMakeVisible(mTitle);
    addAndMakeVisible(mButton);
    AddSmartChild(mTitle);
    AddSmartChild(mButton);
    Reset();
}

MessagePopup::~MessagePopup() = default;

void MessagePopup::Reset()
{
    mTitle->SetText("Info");
    SetText("");
    mButton->SetText("OK");
    mButton->setVisible(true);
    mFlag = false;
}

void MessagePopup::SetTitle(const std::string& title)
{
    mTitle->SetText(title);
}

void MessagePopup::SetMessage(const std::string& message)
{
    SetText(message);
    repaint();
}
}
