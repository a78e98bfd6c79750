#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/debug/SmartComponentMover.h"
#include "vezivarozedora/src/widgets/debug/SmartComponentParamEditor.h"

#include <juce_events/juce_events.h>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
}

namespace Velmora::VeziVarozedOra::Debug
{
// The content of the debug window. As the builder's debug listener it hears the clicks on
// every widget: an Alt-click selects a widget (both editors follow it), a second Alt-click on
// it deselects it 20 ms later; its "Rebuild" button rebuilds the editor from its documents.
// Message thread only.
class DebugController : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::SmartComponent,
                        private juce::Timer
{
public:
    DebugController();
    ~DebugController() override;

    void SetRootView(DeclarativeUI::BaseView* view) { mRootView = view; }
    DeclarativeUI::SmartComponent* GetSelected() const { return mSelected; }
    SmartComponentMover& GetMover() { return mMover; }
    SmartComponentParamEditor& GetParamEditor() { return mParamEditor; }
    Button& GetRebuildButton() { return mRebuild; }
    void Deselect();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void LayoutChildren() override;

private:
    void timerCallback() override;
    void Select(DeclarativeUI::SmartComponent* widget);

    DeclarativeUI::SmartComponent* mSelected = nullptr;
    Button mRebuild;
    SmartComponentMover mMover;
    SmartComponentParamEditor mParamEditor;
    DeclarativeUI::BaseView* mRootView = nullptr;
};
}
