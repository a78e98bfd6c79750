#include "vezivarozedora/src/widgets/debug/SmartComponentMover.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra::Debug
{
using namespace DeclarativeUI;

SmartComponentMover::SmartComponentMover(const std::string& name)
    : DebugComponentEditor(name, {"title", "x", "y", "w", "h"})
{
    for (const auto& field : GetFields())
        field->GetEditor().addListener(this);
    setWantsKeyboardFocus(true);
}

void SmartComponentMover::Refresh()
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
    {
        ClearFields();
        return;
    }
    FindAttributeEditor("title")->SetValueText(target->getName().toStdString());
    FindAttributeEditor("x")->SetValueText(std::to_string(target->getX()));
    FindAttributeEditor("y")->SetValueText(std::to_string(target->getY()));
    FindAttributeEditor("w")->SetValueText(std::to_string(target->getWidth()));
    FindAttributeEditor("h")->SetValueText(std::to_string(target->getHeight()));
}

void SmartComponentMover::ApplyFields()
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
        return;
    try
    {
        const juce::Rectangle<int> bounds(GetAttributeValue("x"), GetAttributeValue("y"), GetAttributeValue("w"),
                                          GetAttributeValue("h"));
        target->setBounds(bounds);
        target->UpdateRelativeBoundsInParent();
    }
    catch (const CException& e)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "[DEBUG] ", e.what());
    }
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget != GetTarget() || widget == nullptr)
        return;
    if (event.mods.isShiftDown())
    {
        grabKeyboardFocus();
        mDragStart = widget->getPosition();
    }
    else if (hasKeyboardFocus(true))
    {
        giveAwayKeyboardFocus();
    }
    Refresh();
}

void SmartComponentMover::MoveTarget(int x, int y)
{
    SmartComponent* target = GetTarget();
    juce::Component* parent = target->getParentComponent();
    x = std::clamp(x, 0, std::max(0, parent->getWidth() - target->getWidth()));
    y = std::clamp(y, 0, std::max(0, parent->getHeight() - target->getHeight()));
    target->setTopLeftPosition(x, y);
    target->UpdateRelativeBoundsInParent();
    Refresh();
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget == nullptr || widget != GetTarget() || !event.mods.isShiftDown() ||
        dynamic_cast<SmartComponent*>(widget->getParentComponent()) == nullptr)
        return;
    const juce::MouseEvent e = event.getEventRelativeTo(widget->getParentComponent());
    MoveTarget(mDragStart.x + static_cast<int>(std::lround(e.position.x - e.mouseDownPosition.x)),
               mDragStart.y + static_cast<int>(std::lround(e.position.y - e.mouseDownPosition.y)));
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr || target->getParentComponent() == nullptr)
        return false;
    const int code = key.getKeyCode();
    int dx = 0;
    int dy = 0;
    if (code == juce::KeyPress::upKey)
        dy = -1;
    else if (code == juce::KeyPress::downKey)
        dy = 1;
    else if (code == juce::KeyPress::leftKey)
        dx = -1;
    else if (code == juce::KeyPress::rightKey)
        dx = 1;
    else
        return false;
    MoveTarget(target->getX() + dx, target->getY() + dy);
    return true;
}
}
