#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ISRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The look of a result list, read from its element.
struct ResultListAttributes
{
    int mRowHeight = 20;
    juce::Colour mTextColour{0xFFE0E0E0u};
    juce::Colour mSelectedTextColour{0xFFFFFFFFu};
    juce::Colour mSelectedBackground{0xFF3A5A8Au};
    float mFontHeight = 14.0f;
};

// A scrolling list of text rows from a rows source, with one selected row chosen by a click.
// This is the part of the control widgets' result list that the undo history list uses: one
// or more columns of text, the selection, the row colours and the scroll view; clicks always
// act at once. Message thread only.
class ResultList : public DeclarativeUI::SmartComponent
{
public:
    using Node = rapidxml::xml_node<char>;

    struct Column
    {
        float mRelativeWidth = 1.0f;
        float mTextInset = 0.005f;
        int mJustification = 33;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnResultListSelectionChanged(ResultList& list, const std::vector<int>& rows) = 0;
    };

    ResultList(const std::string& name, const ResultListAttributes& attributes, ISRows& rows);
    ~ResultList() override;

    // "row-height", "text-color", "selected-text-color", "selected-bg-color", "fontsize".
    static ResultListAttributes GetResultListAttributes(const Node* node, XMLReadContext& context);

    std::vector<Column>& GetColumns() { return mColumns; }
    void SetSelectedRows(const std::vector<int>& rows, bool notify);
    const std::vector<int>& GetSelectedRows() const { return mSelected; }
    // The row count or texts changed: size and paint again.
    void RefreshRows();
    int GetRowY(int row) const { return row * mAttributes.mRowHeight; }
    int GetRowHeight() const { return mAttributes.mRowHeight; }
    juce::Viewport* GetScrollView() { return &mScroll; }
    void AddResultListListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveResultListListener(IListener* listener) { mListeners.erase(listener); }

    // Tells every listener; the undo list also moves the history.
    virtual void NotifySelectionChanged(const std::vector<int>& rows);
    // The text colour of an unselected row.
    virtual juce::Colour GetRowTextColour(juce::Colour colour, int row) const;

    void LayoutChildren() override;

private:
    class Rows : public juce::Component
    {
    public:
        explicit Rows(ResultList& owner) : mOwner(owner) {}
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        ResultList& mOwner;
    };

    ResultListAttributes mAttributes;
    ISRows& mSource;
    std::vector<Column> mColumns{Column{}};
    std::vector<int> mSelected;
    std::set<IListener*> mListeners;
    juce::Viewport mScroll;
    Rows mRows{*this};
};
}
