/*
 * Supplies the functions through which the GUI builder reaches concrete editor views without
 * naming their classes. EditorBuilderHooks gathers them in one BuilderHooks value; most forward to
 * a view's Create or Register, and some first cast a generic component to the view they need. A
 * failed cast is reported by false or null, not by an exception. The functions keep no state of
 * their own: what they make goes back to the builder, and the search bar's focus retry carries its
 * counters from one timer call to the next.
 */
#include "vezivarozedora/src/Catalogue/EditorHooks.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Catalogue/TabbedGroupRows.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "vezivarozedora/src/widgets/debug/DebugWindow.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
using Node = BuilderHooks::Node;

std::unique_ptr<SmartComponent> CreateMessageArea(UIBuilder& builder, Node* element, const std::string& name,
                                                  XMLReadContext& context)
{
    return MessageManager::Create(builder, element, name, context);
}

std::shared_ptr<ParamTooltipManager> CreateParamTooltips(SmartComponent* area)
{
    return std::make_shared<ParamTooltipManager>(area);
}

std::shared_ptr<TextTooltipManager> CreateTextTooltips(SmartComponent* area)
{
    // Without an area to write in, the manager is made through WithOwnBubble instead of being
    // given a null component.
    if (area == nullptr)
        return TextTooltipManager::WithOwnBubble();
    return std::make_shared<TextTooltipManager>(area);
}

void RegisterTextTooltip(TextTooltipManager& manager, SmartComponent* widget)
{
    manager.Register(widget);
}

void RegisterParamTooltip(ParamTooltipManager& manager, SmartComponent* widget, IViewControlled* view)
{
    manager.Register(widget, view);
}

// Returns the memory and also writes its index to memoryIndex, which is set before the memory is
// constructed because the constructor takes it too.
std::shared_ptr<MultiSampleMemory> CreateSampleMemory(UIBuilder& builder, Node* element, int& memoryIndex)
{
    XMLReadContext& context = builder.mContext;
    const std::string elementName = xml_tools::NameOf(element);
    const std::string title = UIBuilderUtils::GetAttribute("title", element, nullptr, elementName, context.mTextConstants);
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(element, title, context);
    memoryIndex = UIBuilderUtils::GetRequiredAttribute<int>("memory-index", element, nullptr,
                                                            context.mNumericConstants, elementName, INT_MAX);
    const auto maxDuration = UIBuilderUtils::GetAttribute<std::size_t>(
        "max-duration", element, nullptr, static_cast<std::size_t>(MultiSampleMemory::kDefaultMaxDurationMs),
        context.mNumericConstants, static_cast<std::size_t>(INT64_MAX));
    // A copy, since a lone parameter may have to be added. An element with an empty mIds and mId
    // 12 gives {12}; with mId -1, which stands for no parameter here, the list stays empty.
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    const std::vector<int32_t> paths = MultiSampleMemory::CollectSamplePathIds(parameters.mIds, parameters.mNames);
    return std::make_shared<MultiSampleMemory>(&builder, ids, paths, memoryIndex, static_cast<int64_t>(maxDuration),
                                               builder.GetRootComponent());
}

// Pulls the current model value for each path parameter, so the memory is brought up to date
// without waiting for a change.
void LoadSampleMemory(MultiSampleMemory& memory)
{
    for (const int32_t id : memory.GetPathIds())
        memory.UpdateViewFromModel(id);
}

bool IsSliderName(const std::string& elementName)
{
    return elementName == "slider" || IsSliderViewName(elementName);
}

std::unique_ptr<SmartComponent> MakeSliderComponent(Node* element, const std::string& componentName,
                                                    IMidiAssignmentManager* midi, XMLReadContext& context)
{
    return MakeSlider(element, componentName, midi, context);
}

std::unique_ptr<juce::DocumentWindow> OpenDebugWindow(std::function<void()> onClose, BaseView* root,
                                                      ISmartComponentListener*& controller)
{
    // The concrete type is kept until the return because the controller, the bounds and the
    // visibility are set through it.
    auto window = std::make_unique<Debug::DebugWindow>(std::move(onClose));
    window->GetController().SetRootView(root);
    window->setBounds(100, 100, 500, 500);
    window->setUsingNativeTitleBar(true);
    window->setVisible(true);
    // The controller lives inside the window, so this pointer must not be used once the returned
    // window is destroyed.
    controller = &window->GetController();
    return window;
}

bool OpenAboutPanel(SmartComponent* component)
{
    // The cast gives null both for a null component and for one of another class; either way the
    // caller gets false and nothing opens.
    auto* panel = dynamic_cast<AboutPanel*>(component);
    if (panel == nullptr)
        return false;
    panel->Open("");
    return true;
}

// The page that holds the bar may be on its way: its switch reaches the widgets on later turns
// of the message loop, which a loaded machine may take long to reach, and a widget it hides
// hands the keyboard back up to the editor's view. So the bar asks again while the keyboard
// is nowhere or with a widget that holds the bar, until the field has held it for a second,
// for a few seconds at most; a widget the user gave the keyboard to keeps it.
void FocusWhenShown(juce::Component::SafePointer<PresetBrowser::SmartSearchBarPresetBrowser> bar, int triesLeft,
                    int heldFor)
{
    // The safe pointer turns null when the bar is deleted, so a retry still waiting in the timer
    // ends here instead of touching a dead component.
    if (bar == nullptr || triesLeft <= 0)
        return;
    juce::TextEditor& field = bar->GetEditor();
    if (field.hasKeyboardFocus(true))
        ++heldFor;
    else
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        // The field had the keyboard at the last check and now an unrelated widget has it, so the
        // user moved on and the retries stop. A focused parent of the bar does not count as that.
        if (heldFor > 0 && focused != nullptr && !focused->isParentOf(bar.getComponent()))
            return;
        // The count covers consecutive checks only; a loss starts it again from zero.
        heldFor = 0;
        if (bar->isShowing())
        {
            // Typing goes on after what the search already holds.
            bar->SetEditing(true);
            bar->MoveCaretToEnd();
            field.grabKeyboardFocus();
        }
    }
    // Checks are 50 ms apart, so 20 in a row make about one second. A field focused on the first
    // call is found focused on the second (1) and reaches 20 on the 21st.
    if (heldFor >= 20)
        return;
    // The lambda copies the safe pointer and both counters, as this call's locals are gone when
    // the timer fires.
    juce::Timer::callAfterDelay(50, [bar, triesLeft, heldFor] { FocusWhenShown(bar, triesLeft - 1, heldFor); });
}

bool FocusSearchBar(SmartComponent* component)
{
    auto* search = dynamic_cast<PresetBrowser::SmartSearchBarPresetBrowser*>(component);
    if (search == nullptr)
        return false;
    // The first try runs at once, inside this call. With 80 tries at 50 ms the attempts end after
    // about four seconds. True means only that the component is a search bar, not that it has the
    // keyboard.
    FocusWhenShown(juce::Component::SafePointer<PresetBrowser::SmartSearchBarPresetBrowser>(search), 80, 0);
    return true;
}

MessagePopup* ShowBuildError(SmartComponent& root, const std::string& text, SmartComponent*& component)
{
    auto* popup = dynamic_cast<MessagePopup*>(root.FindChild("MessagePopup", true));
    // Set before the null test, so the caller's pointer is null when the tree holds no such popup
    // and never keeps an earlier value.
    component = popup;
    if (popup == nullptr)
        return nullptr;
    // The reset comes before the setters, so the popup opens with the title, text, button and flag
    // given here.
    popup->Reset();
    popup->SetTitle("Error on GUI loading");
    popup->SetMessage(text);
    popup->SetButton(0, "", nullptr, false);
    popup->SetFlag(true);
    popup->Open("");
    return popup;
}
}

BuilderHooks EditorBuilderHooks()
{
    // A hook added to BuilderHooks has to be assigned here as well to reach the editor's views.
    BuilderHooks hooks;
    hooks.mCreateMessageArea = &CreateMessageArea;
    hooks.mCreateParamTooltips = &CreateParamTooltips;
    hooks.mCreateTextTooltips = &CreateTextTooltips;
    hooks.mRegisterTextTooltip = &RegisterTextTooltip;
    hooks.mRegisterParamTooltip = &RegisterParamTooltip;
    hooks.mCreateSampleMemory = &CreateSampleMemory;
    hooks.mLoadSampleMemory = &LoadSampleMemory;
    hooks.mIsSliderName = &IsSliderName;
    hooks.mMakeSlider = &MakeSliderComponent;
    hooks.mReadTabbedGroupPages = &ReadTabbedGroupPages;
    hooks.mOpenDebugWindow = &OpenDebugWindow;
    hooks.mOpenAboutPanel = &OpenAboutPanel;
    hooks.mFocusSearchBar = &FocusSearchBar;
    hooks.mShowBuildError = &ShowBuildError;
    return hooks;
}
}
