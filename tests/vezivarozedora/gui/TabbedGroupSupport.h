#pragma once

// A tabbed group built by the GUI builder from a small document: page buttons b0, b1, ...,
// page labels p0, p1, ... in one area, an off label, a label "shared" for two pages and a base panel
// "base", the group titled "tg" in the actions section. The signals the group emits are written
// down as "<signal> <argument>".
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2/connection.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace SolvaneTest
{
class TabbedGroupDocument
{
public:
    using TabbedGroup = Velmora::VeziVarozedOra::TabbedGroup;
    using Button = Velmora::VeziVarozedOra::Button;

    // The buttons across the top, the pages below them, all pages over one area.
    static std::string Widgets(int pages)
    {
        static const char* const kColours[] = {"0xFF3070C0", "0xFF40A060", "0xFFC05030", "0xFF8050B0"};
        std::string text;
        for (int i = 0; i < pages; ++i)
        {
            const std::string n = std::to_string(i);
            text += "<button title=\"b" + n + "\" x=\"" + std::to_string(10 + 95 * i) +
                    "\" y=\"10\" w=\"85\" h=\"30\" bg-color=\"0xFF404858\" bg-active-color=\"0xFF2E8B57\" "
                    "text=\"Page " + n + "\" text-color=\"0xFFFFFFFF\"/>";
        }
        // Below the pages: where a group leaves it shown, the shown page covers it.
        text += "<label title=\"off\" x=\"10\" y=\"50\" w=\"380\" h=\"190\" bg-color=\"0xFF303030\" text=\"Off\" "
                "text-color=\"0xFFFFFFFF\"/>";
        for (int i = 0; i < pages; ++i)
        {
            const std::string n = std::to_string(i);
            text += "<label title=\"p" + n + "\" x=\"10\" y=\"50\" w=\"380\" h=\"190\" bg-color=\"" + kColours[i] +
                    "\" text=\"Contents of page " + n + "\" text-color=\"0xFFFFFFFF\"/>";
        }
        text += "<label title=\"shared\" x=\"10\" y=\"250\" w=\"380\" h=\"40\" bg-color=\"0xFFB09030\" "
                "text=\"Shared panel\" text-color=\"0xFF000000\"/>";
        text += "<smartcomponent title=\"base\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>";
        return text;
    }

    // Builds the widgets of that many pages and the actions; false with the builder's error.
    bool Build(const std::string& actions, int pages = 3, int options = 0)
    {
        mWidgets.mBuilder.SetOptions(options);
        const std::string text = "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"0xFF1A2230\">" +
                                 Widgets(pages) + "</components><actions>" + actions + "</actions></rootnode>";
        mWidgets.mTree.Write("Test_gui.xml", text);
        if (!mWidgets.mBuilder.BuildUI(mWidgets.mTree.Root() + "Test_gui.xml", "", false))
            return false;
        Record();
        return Group() != nullptr;
    }

    TabbedGroup* Group() { return dynamic_cast<TabbedGroup*>(mWidgets.mBuilder.GetAction("tg")); }
    template <typename T>
    T* GroupAs()
    {
        return dynamic_cast<T*>(mWidgets.mBuilder.GetAction("tg"));
    }
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* Component(const std::string& name)
    {
        return mWidgets.mBuilder.GetComponent(name);
    }
    Button* ButtonNamed(const std::string& name) { return mWidgets.Get<Button>(name); }

    // The visible ones of p0-p3, off, shared; and the buttons that are on.
    std::string Shown()
    {
        std::string shown;
        for (const char* name : {"p0", "p1", "p2", "p3", "off", "shared"})
            if (Component(name) != nullptr && Component(name)->isVisible())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }
    std::string On()
    {
        std::string on;
        for (const char* name : {"b0", "b1", "b2", "b3"})
            if (ButtonNamed(name) != nullptr && ButtonNamed(name)->GetToggleState())
                on += (on.empty() ? "" : " ") + std::string(name);
        return on;
    }
    // The signals since the last call.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

    bool HasSlot(const std::string& name)
    {
        Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
        return Group()->GetSlot(name, record);
    }
    void Slot(const std::string& name) { Call<Velmora::VeziVarozedOra::DeclarativeUI::e_void_void>(name); }
    void Slot(const std::string& name, int value)
    {
        Call<Velmora::VeziVarozedOra::DeclarativeUI::e_void_int>(name, value);
    }

    BuiltWidgets mWidgets;

private:
    template <Velmora::VeziVarozedOra::DeclarativeUI::SignalType K, typename... Args>
    void Call(const std::string& name, Args... args)
    {
        Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
        ASSERT_TRUE(Group()->GetSlot(name, record)) << name;
        ASSERT_EQ(record.mType, K) << name;
        boost::any_cast<Velmora::VeziVarozedOra::DeclarativeUI::SlotOf<K>>(record.mHandle)(args...);
    }

    void Record()
    {
        namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
        TabbedGroup* group = Group();
        if (group == nullptr)
            return;
        for (const char* name : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            DUI::SignalSlotRecord record;
            ASSERT_TRUE(group->GetSignal(name, record));
            const std::string signal = name;
            mConnections.emplace_back(boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle)->connect(
                0, [this, signal](int value) { mEvents.push_back(signal + " " + std::to_string(value)); }));
        }
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(group->GetSignal("ChangeFinished", record));
        mConnections.emplace_back(boost::any_cast<DUI::SignalOf<DUI::e_void_void>*>(record.mHandle)->connect(
            0, [this] { mEvents.push_back("ChangeFinished"); }));
    }

    std::vector<std::string> mEvents;
    // Gone before the group's signals.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// The controllers of a tabbed group element: one per button and page, "bN" with "pN".
inline std::string Controllers(int pages)
{
    std::string text;
    for (int i = 0; i < pages; ++i)
        text += "<controller control=\"b" + std::to_string(i) + "\" component=\"p" + std::to_string(i) + "\"/>";
    return text;
}
}
