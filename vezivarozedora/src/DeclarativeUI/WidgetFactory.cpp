#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentOver.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/CircularButton.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/ComboboxCustom.h"
#include "vezivarozedora/src/widgets/DoubleSlider.h"
#include "vezivarozedora/src/widgets/DravellaWaveDrawer.h"
#include "vezivarozedora/src/widgets/FileNavigator.h"
#include "vezivarozedora/src/widgets/Flex.h"
#include "vezivarozedora/src/widgets/Keyboard.h"
#include "vezivarozedora/src/widgets/Led.h"
#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"
#include "vezivarozedora/src/widgets/ParamTextDisplay.h"
#include "vezivarozedora/src/widgets/ResizableCornerComponent.h"
#include "vezivarozedora/src/widgets/Ribbon.h"
#include "vezivarozedora/src/widgets/SCList.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/SoftKeyboard.h"
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"
#include "vezivarozedora/src/widgets/VWindow.h"
#include "vezivarozedora/src/widgets/WebBrowser.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"


namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
template <typename Widget>
std::unique_ptr<SmartComponent> FromName(const WidgetRequest& request)
{
    return std::make_unique<Widget>(request.mComponentName);
}

std::unique_ptr<SmartComponent> MakeFlex(const WidgetRequest& request)
{
    return Flex::Create(request.mElement, request.mComponentName, request.mContext);
}

std::unique_ptr<SmartComponent> MakeButton(const WidgetRequest& request)
{
    return Button::Create(request.mElement, request.mComponentName, request.mContext);
}

std::unique_ptr<SmartComponent> MakeTopLevel(const WidgetRequest& request)
{
    return VTopLevelComponent::Create(request.mElement, request.mComponentName, request.mContext);
}

std::unique_ptr<SmartComponent> MakeWindow(const WidgetRequest& request)
{
    return VWindow::Create(request.mElement, request.mComponentName, request.mContext);
}

struct RowSpec
{
    const char* mName;
    WidgetFactory::Creator mCreator;
};

// Sorted by name; names of one row share its creator.
constexpr RowSpec kRows[] = {
    {.mName = "aboutpanel", .mCreator = &FromName<AboutPanel>},
    {.mName = "browsercombobox", .mCreator = &PresetBrowser::BrowserCombobox::Create},
    {.mName = "button", .mCreator = &MakeButton},
    {.mName = "buttoncontrolled", .mCreator = &ButtonControlled::Create},
    {.mName = "circularbutton", .mCreator = &CircularButton::Create},
    {.mName = "combobox", .mCreator = &Combobox::Create},
    {.mName = "combobox-custom", .mCreator = &ComboboxCustom::Create},
    {.mName = "data_message_textbox", .mCreator = &TextBox::Create},
    {.mName = "double_fader", .mCreator = &DoubleSlider::Create},
    {.mName = "double_knob", .mCreator = &DoubleSlider::Create},
    {.mName = "dravella-wavedrawer", .mCreator = &DravellaWaveDrawer::Create},
    {.mName = "dropcomponentmousegroup", .mCreator = &FromName<DropComponentMouseGroup>},
    {.mName = "fader", .mCreator = &Slider::Create},
    {.mName = "file_navigator", .mCreator = &FileNavigator::Create},
    {.mName = "flex-horizontal", .mCreator = &MakeFlex},
    {.mName = "flex-vertical", .mCreator = &MakeFlex},
    {.mName = "icon-button", .mCreator = &MakeButton},
    {.mName = "icon-buttoncontrolled", .mCreator = &ButtonControlled::Create},
    {.mName = "keyboard", .mCreator = &Keyboard::Create},
    {.mName = "knob", .mCreator = &Slider::Create},
    {.mName = "label", .mCreator = &FromName<SmartComponent>},
    {.mName = "led", .mCreator = &Led::Create},
    {.mName = "opengl-smartcomponent", .mCreator = &FromName<OpenGLRenderedSmartComponent>},
    {.mName = "paramtext", .mCreator = &ParamTextDisplay::Create},
    {.mName = "resizablecornercomponent", .mCreator = &ResizableCornerComponent::Create},
    {.mName = "ribbon", .mCreator = &Ribbon::Create},
    {.mName = "sclist", .mCreator = &SCList::Create},
    {.mName = "smartcomponent", .mCreator = &FromName<SmartComponent>},
    {.mName = "smartcomponentmousegroup", .mCreator = &FromName<SmartComponentMouseGroup>},
    {.mName = "smartcomponentover", .mCreator = &FromName<SmartComponentOver>},
    {.mName = "soft-keyboard", .mCreator = &SoftKeyboard::Create},
    {.mName = "textbox", .mCreator = &TextBox::Create},
    {.mName = "toplevel", .mCreator = &MakeTopLevel},
    {.mName = "tuto_title", .mCreator = &FromName<SmartComponent>},
    {.mName = "webbrowser", .mCreator = &WebBrowser::Create},
    {.mName = "window", .mCreator = &MakeWindow},
    {.mName = "zoomablecomponent", .mCreator = &ZoomableComponent::Create},
};
}

const WidgetFactory& WidgetFactory::Get()
{
    static const WidgetFactory factory;
    return factory;
}

WidgetFactory::WidgetFactory()
{
    for (const RowSpec& row : kRows)
        mTable.Register(row.mName, row.mCreator);
}
}
