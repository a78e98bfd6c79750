#pragma once

#include <cstddef>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class ISmartComponentListener;
class SmartComponent;
}

namespace Velmora::VeziVarozedOra
{
// Widgets an action listens to without owning them, in the order they were added: an entry
// becomes null when its widget is deleted, and the action stops listening to the others, in
// order, when the list goes. Message thread only.
class WatchedWidgets
{
public:
    explicit WatchedWidgets(DeclarativeUI::ISmartComponentListener* listener);
    ~WatchedWidgets();
    WatchedWidgets(const WatchedWidgets&) = delete;
    WatchedWidgets& operator=(const WatchedWidgets&) = delete;

    void Add(DeclarativeUI::SmartComponent* widget);
    // Called from the listener's onSmartComponentDeleted.
    void Forget(DeclarativeUI::SmartComponent* widget);

    std::size_t size() const { return mWidgets.size(); }
    // Null once that widget was deleted.
    DeclarativeUI::SmartComponent* operator[](std::size_t index) const { return mWidgets[index]; }

private:
    DeclarativeUI::ISmartComponentListener* mListener;
    std::vector<DeclarativeUI::SmartComponent*> mWidgets;
};
}
