#include "vezivarozedora/src/widgets/SCList.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
using Attribute = rapidxml::xml_attribute<char>;

SCList::SCList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    setWantsKeyboardFocus(true);
    RegisterSignal("SCList_LastActive", &mLastActiveSignal);
    RegisterSignal("SCList_CleanItem", &mCleanItemSignal);
    RegisterSlot<e_void_int>("SCList_UpdateLastActive", [this](int index) {
        ClearSelection();
        SetSelectedIndex(index, true);
    });
    mKeyQuery = [](int code) { return juce::KeyPress::isKeyCurrentlyDown(code); };
}

SCList::~SCList()
{
    ClearRows();
}

std::unique_ptr<SmartComponent> SCList::Create(const WidgetRequest& request)
{
    auto list = std::make_unique<SCList>(request.mComponentName);
    const auto* node = request.mElement;
    const std::string tag = xml_tools::NameOf(node);
    const auto boolean = [&](const char* name, bool& target) {
        if (const Attribute* a = node->first_attribute(name))
            target = xml_tools::GetAttribute(a, tag);
    };
    boolean("fit-on-child-resize", list->mFitOnChildResize);
    boolean("allow-empty-selection", list->mAllowEmptySelection);
    boolean("allow-multiple-selection", list->mAllowMultipleSelection);
    bool multiSelectOrder = false;
    boolean("multi-select-order", multiSelectOrder);
    list->mSelectOrder = !multiSelectOrder;
    if (const Attribute* a = node->first_attribute("active-color"))
    {
        list->mActiveColour = VColour::GetColourFromAttribute(a, request.mContext);
        list->mHighlight = list->mActiveColour.getARGB() != 0u;
    }
    return list;
}

SmartComponent* SCList::CleanChildOf(const Row& row) const
{
    if (row.mWidget == nullptr)
        return nullptr;
    return row.mWidget->FindChild(row.mWidget->getName().toStdString() + "_Clean", false, 1);
}

void SCList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string prefix = SmartComponent::GetName() + "_Item_";
    for (int n = 1;; ++n)
    {
        SmartComponent* row = FindChild(prefix + std::to_string(n), false);
        if (row == nullptr)
            break;
        mRows.push_back({true, row, false});
        ++mVisibleRows;
        SmartComponent::AddListener(row, this);
        if (SmartComponent* clean = CleanChildOf(mRows.back()))
            SmartComponent::AddListener(clean, this);
    }
}

void SCList::AddRow(SmartComponent* widget)
{
    if (widget == nullptr)
    {
        VELMORA_LOG("gui", CLog::kWarning, "Attemp to insert a nullptr in SCList ", ISmartComponentListener::GetName());
        return;
    }
    int y = 0;
    if (!mRows.empty() && mRows.back().mWidget != nullptr)
        y = mRows.back().mWidget->getBottom();
    widget->setBounds(0, y, getWidth(), widget->getHeight());
    widget->setVisible(true);
    addChildComponent(widget);
    mRows.push_back({true, widget, true});
    SmartComponent::AddListener(widget, this);
    const int bottom = y + widget->getHeight();
    if (mFitOnChildResize && getHeight() < bottom)
        setSize(getWidth(), bottom);
}

void SCList::ClearRows()
{
    std::vector<Row> rows;
    rows.swap(mRows);
    for (Row& row : rows)
    {
        if (row.mWidget == nullptr)
            continue;
        SmartComponent* clean = CleanChildOf(row);
        SmartComponent::RemoveListener(row.mWidget, this);
        removeChildComponent(row.mWidget);
        if (clean != nullptr)
            SmartComponent::RemoveListener(clean, this);
        if (row.mOwned)
            delete row.mWidget;
    }
    mSelection.clear();
}

void SCList::ReorganizeToFit(int start)
{
    if (mReorganizing || start < 0)
        return;
    mReorganizing = true;
    mVisibleRows = 0;
    int y = 0;
    bool valid = true;
    if (start >= 1)
    {
        const auto previous = static_cast<std::size_t>(start - 1);
        if (previous >= mRows.size() || mRows[previous].mWidget == nullptr)
        {
            VELMORA_LOG("gui", CLog::kError, "SCList: ReorganizeToFit called with invalid index ", start,
                        " (size = ", mRows.size(), ")");
            valid = false;
        }
        else
            y = mRows[previous].mWidget->getBottom();
    }
    // Rows above the start still count: the keys move over every visible row.
    for (std::size_t i = 0; i < mRows.size() && i < static_cast<std::size_t>(start); ++i)
        if (mRows[i].mWidget != nullptr && mRows[i].mInLayout && mRows[i].mWidget->isVisible())
            ++mVisibleRows;
    if (valid)
        for (std::size_t i = static_cast<std::size_t>(start); i < mRows.size(); ++i)
        {
            SmartComponent* widget = mRows[i].mWidget;
            if (widget == nullptr || !mRows[i].mInLayout || !widget->isVisible())
                continue;
            ++mVisibleRows;
            if (widget->getY() != y)
                widget->setBounds(widget->getX(), y, widget->getWidth(), widget->getHeight());
            y = widget->getBottom();
        }
    setSize(getWidth(), y);
    mReorganizing = false;
}

void SCList::LayoutChildren()
{
    if (!mFitOnChildResize)
    {
        SmartComponent::LayoutChildren();
        return;
    }
    for (Row& row : mRows)
        if (row.mWidget != nullptr)
            row.mWidget->setBounds(row.mWidget->getX(), row.mWidget->getY(), getWidth(), row.mWidget->getHeight());
    ResizeDrawables();
    EmitInt(kHeightChanged, getHeight());
    EmitInt(kWidthChanged, getWidth());
}

// ---------------------------------------------------------------------------------------------
// Selection

void SCList::Highlight(int index)
{
    if (!mHighlight || index < 0 || static_cast<std::size_t>(index) >= mRows.size())
        return;
    SmartComponent* widget = mRows[static_cast<std::size_t>(index)].mWidget;
    if (widget == nullptr)
        return;
    if (mSavedColour.getARGB() == 0u)
        mSavedColour = widget->GetBackgroundColour();
    widget->SetBackgroundColour(mActiveColour);
    widget->repaint();
}

void SCList::Unhighlight(int index)
{
    if (!mHighlight || index < 0 || static_cast<std::size_t>(index) >= mRows.size())
        return;
    if (SmartComponent* widget = mRows[static_cast<std::size_t>(index)].mWidget)
    {
        widget->SetBackgroundColour(mSavedColour);
        widget->repaint();
    }
}

void SCList::EmitLastActive()
{
    mLastActiveSignal(SmartComponent::GetName(), mLastActive);
}

void SCList::SetSelectedIndex(int index, bool notify)
{
    index = std::clamp(index, -1, static_cast<int>(mRows.size()) - 1);
    Highlight(index);
    mLastActive = index;
    mSelection.push_back(index);
    if (notify)
        EmitLastActive();
}

void SCList::ClearSelection()
{
    for (int index : mSelection)
        Unhighlight(index);
    mSelection.clear();
    mLastActive = -1;
}

void SCList::ToggleIndex(int index)
{
    const auto found = std::find(mSelection.begin(), mSelection.end(), index);
    if (found == mSelection.end())
    {
        if (mSelectOrder)
            SetSelectedIndex(index, true);
        else
        {
            mSelection.push_back(index);
            EmitLastActive();
        }
        return;
    }
    if (mSelection.size() == 1 && !mAllowEmptySelection)
        return;
    Unhighlight(index);
    mSelection.erase(found);
    if (mSelection.empty())
    {
        ClearSelection();
        return;
    }
    if (index == mLastActive || mSelectOrder)
        mLastActive = mSelection.back();
    EmitLastActive();
}

void SCList::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (widget != nullptr && widget == CleanChildOf(mRows[i]))
        {
            mCleanItemSignal(SmartComponent::GetName(), static_cast<int>(i));
            return;
        }
    const auto row = std::find_if(mRows.begin(), mRows.end(), [widget](const Row& r) { return r.mWidget == widget; });
    if (widget == nullptr || row == mRows.end())
        return;
    const int i = static_cast<int>(row - mRows.begin());
    if (event.mods.isCtrlDown() && mAllowMultipleSelection)
        ToggleIndex(i);
    else if (event.mods.isShiftDown() && mAllowMultipleSelection && mLastActive >= 0)
    {
        const int anchor = mLastActive;
        ClearSelection();
        for (int k = std::min(i, anchor); k <= std::max(i, anchor); ++k)
            if (k != anchor)
                SetSelectedIndex(k, false);
        SetSelectedIndex(anchor, true);
    }
    else
    {
        ClearSelection();
        SetSelectedIndex(i, true);
    }
}

bool SCList::keyPressed(const juce::KeyPress&)
{
    const int n = std::min(static_cast<int>(mRows.size()), mVisibleRows);
    const int step = static_cast<int>(std::ceil(static_cast<double>(n) * 0.1));
    const int current = mLastActive;
    int next = 0;
    const char* text = nullptr;
    if (mKeyQuery(juce::KeyPress::upKey))
    {
        next = std::max(current - 1, 0);
        text = "Upkey pressed on SCList ";
    }
    else if (mKeyQuery(juce::KeyPress::downKey))
    {
        next = std::min(current + 1, n - 1);
        text = "Downkey pressed on SCList ";
    }
    else if (mKeyQuery(juce::KeyPress::pageUpKey))
    {
        next = std::max(current - step, 0);
        text = "pageUpKey pressed on SCList ";
    }
    else if (mKeyQuery(juce::KeyPress::pageDownKey))
    {
        next = std::min(current + step, n - 1);
        text = "pageDownKey pressed on SCList ";
    }
    else
        return false;
    VELMORA_LOG("gui", CLog::kNotice, text, SmartComponent::GetName(), ", current idx = ", current);
    ClearSelection();
    SetSelectedIndex(next, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rows' notifications

bool SCList::canSmartComponentChangeVisibility(SmartComponent* widget, bool visible)
{
    // Counted only for a real change: a row shown again while shown stays one row.
    const bool isRow = std::any_of(mRows.begin(), mRows.end(), [widget](const Row& r) { return r.mWidget == widget; });
    if (isRow && widget->isVisible() != visible)
        mVisibleRows += visible ? 1 : -1;
    return true;
}

void SCList::onSmartComponentResized(SmartComponent* widget)
{
    if (!mFitOnChildResize || mReorganizing)
        return;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mWidget == widget)
        {
            ReorganizeToFit(static_cast<int>(i));
            return;
        }
}

void SCList::onSmartComponentDeleted(SmartComponent* widget)
{
    const bool isRow = std::any_of(mRows.begin(), mRows.end(), [widget](const Row& r) { return r.mWidget == widget; });
    if (!isRow)
        return;
    // The widgets are being deleted elsewhere: forget them all, delete none.
    for (Row& row : mRows)
        if (row.mWidget != nullptr && row.mWidget != widget)
            SmartComponent::RemoveListener(row.mWidget, this);
    mRows.clear();
    mSelection.clear();
    mLastActive = -1;
}
}
