// The browser's bank and type combo boxes built from GUI documents over a real preset
// database: the factory's refusals, the bank menu (ticks, choice, dismissal), the type menu
// (ids across types, " + New" and its fallback), enablement and the ellipsis slots, and names
// typed into them stored by the information panel's query.
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetInfoQuery.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "MenuWatch.h"
#include "XTestPointer.h"
#include "common/TempDir.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::TempDir;

namespace
{
// Preset manager for the tests whose two sound design answers come from one flag, so a test can
// switch the mode without any file on disk.
class ComboManager : public Preset::IPresetManager
{
public:
    // The marker file with its mode on.
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool GetSoundDesignOption() override { return mSoundDesign; }
    // Read at call time by both overrides, so a change made after the combo box is built is seen
    // by the next BuildMenu or CommitTypedName.
    bool mSoundDesign = false;
};

// What the combo box tells its own listeners.
struct CommitListener : DeclarativeUI::ISmartComponentListener
{
    CommitListener() : ISmartComponentListener("commits") {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    // Adds one line per callback, so comparing the whole list checks the number and order of the
    // commits as well as their outcome.
    void onSmartComponentTextCommitted(DeclarativeUI::SmartComponent* widget, bool committed) override
    {
        lines.push_back(widget->getName().toStdString() + (committed ? " committed" : " kept"));
    }
    std::vector<std::string> lines;
};

// A combo box "C" of the kind over a database in a temporary folder, with a browser controller
// owned by the preset manager.
struct ComboRig
{
    // Members are destroyed in reverse order: the widgets go first, then the manager they refer
    // to, and the folder holding the database file last. Keep this order when adding members.
    TempDir temp;
    ComboManager manager;
    // Borrowed pointer: the manager owns the controller, so this may be used only as long as the
    // manager keeps it.
    PresetBrowserController* controller = nullptr;
    BuiltWidgets w;

    ComboRig()
    {
        auto owned = std::make_unique<PresetBrowserController>((temp / "db.db3").string(),
                                                               std::vector<std::string>{"Solvane"}, &manager);
        // Taken before the move below, which leaves the unique_ptr empty.
        controller = owned.get();
        manager.SetBrowserController(std::move(owned));
        // Must be set before the first Build, because the combo box factory reaches the browser
        // controller through the builder's manager.
        w.mBuilder.mPresetManager = &manager;
    }

    // The first argument goes on the combo box and the second on its text box. The button is
    // declared 30 wide on purpose: a button resized to 24 can then be told from one that kept its
    // own width.
    static std::string Document(const std::string& attributes, const std::string& textAttributes = {})
    {
        return "<browsercombobox title=\"C\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" " + attributes +
               "><textbox title=\"C text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\" " + textAttributes +
               "/><button title=\"C button\" x=\"176\" y=\"0\" w=\"30\" h=\"24\"/></browsercombobox>";
    }
    // Returns false when the builder refuses the document; the reason is then in
    // w.mBuilder.GetErrorText().
    bool Build(const std::string& attributes, const std::string& textAttributes = {})
    {
        return w.Build(Document(attributes, textAttributes));
    }
    // Dereferences the lookup without a check, so call it only after Build has succeeded.
    BrowserCombobox& Combo() { return *w.Get<BrowserCombobox>("C"); }
    Database& Db() { return controller->GetModel().GetDatabase(); }

    // A user preset of the bank under the type and sub-type.
    void AddPreset(const std::string& name, const std::string& type, const std::string& subtype)
    {
        // The type goes in before the sub-type that names it, and the bank before the preset. The
        // INSERT below finds its keys by name, and a sub-select without a match yields NULL
        // instead of an error.
        controller->InsertTypesV2({type});
        controller->InsertSubtypesV2({{subtype, type}});
        controller->InsertSoundDesigners({"Ann"});
        controller->InsertPacks({{"Bank", false}});
        // ASSERT_EQ needs a function returning void and leaves only this function when it fails;
        // the calling test goes on. For "Growl" the path bound to ?4 is "/Bank/Growl.preset".
        ASSERT_EQ(Db().Execute("INSERT INTO Preset_Id (name, type_v2, subtype_v2, instrument_key, sound_designer, "
                               "pack, file_path, time_last_save) VALUES (?1, (SELECT key_id FROM Types_V2 WHERE "
                               "name = ?2), (SELECT key_id FROM Subtypes_V2 WHERE name = ?3), 6, 1, (SELECT key_id "
                               "FROM Packs WHERE name = 'Bank'), ?4, '0')",
                               {name, type, subtype, "/Bank/" + name + ".preset"}),
                  0);
    }

    // The count comes back as the text the database delivers, so callers compare with "1" and not
    // 1. If nothing is collected the result is an empty string.
    std::string Count(const std::string& sql, const SqlValues& values)
    {
        std::string count;
        Db().ExecuteCollect(sql, values, count);
        return count;
    }
};

// Flat copy of one menu item, holding just what the tests compare. The defaulted equality lets
// whole vectors be compared in one expectation.
struct MenuEntry
{
    int id;
    std::string text;
    bool ticked;
    bool operator==(const MenuEntry&) const = default;
};

// GoogleTest prints entries through this operator, so a failed comparison shows for example {2
// Alpha ticked} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuEntry& e)
{
    return out << "{" << e.id << " " << e.text << (e.ticked ? " ticked" : "") << "}";
}

// Sub-menus as their title (id -1) followed by their entries.
std::vector<MenuEntry> Entries(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The iterator starts before the first item, so next() has to run before getItem() is valid;
    // an empty menu gives an empty vector.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // The -1 marks a title, so a sub-menu can't be mistaken for an entry that can be chosen. A
        // "Bass" sub-menu holding "Wobble" becomes {-1 Bass}, {1 Wobble} and so on.
        entries.push_back({item.subMenu ? -1 : item.itemID, item.text.toStdString(), item.isTicked});
        if (item.subMenu)
            for (const MenuEntry& sub : Entries(*item.subMenu))
                entries.push_back(sub);
    }
    return entries;
}

// The entries of one type's sub-menu.
std::vector<MenuEntry> SubMenuOf(const std::vector<MenuEntry>& entries, const std::string& type)
{
    // Collects what follows the matching title up to the next title, which is enough for one level
    // of sub-menus. An unknown type gives an empty vector.
    std::vector<MenuEntry> sub;
    bool inside = false;
    for (const MenuEntry& e : entries)
    {
        // Each title decides anew whether the following entries belong to the wanted type, and is
        // itself left out of the result.
        if (e.id == -1)
            inside = e.text == type;
        else if (inside)
            sub.push_back(e);
    }
    return sub;
}
}

TEST(BrowserCombobox, FactoryKindsAndRefusals)
{
    // An empty error means that the document must build, and only then is the kind compared; the
    // refused cases leave it at {}.
    struct Case
    {
        const char* what;
        std::string document;
        bool withController;
        std::string error;
        BrowserComboboxItemKind kind;
    };
    // The item type is matched with regard to case: "packs" is accepted but gives the kind Unset,
    // whereas leaving the attribute out is refused.
    const Case cases[] = {
        {"types", ComboRig::Document("item-type=\"Types\""), true, "", BrowserComboboxItemKind::Types},
        {"banks", ComboRig::Document("item-type=\"Packs\""), true, "", BrowserComboboxItemKind::Packs},
        {"another word", ComboRig::Document("item-type=\"packs\""), true, "", BrowserComboboxItemKind::Unset},
        {"no item type", ComboRig::Document(""), true, "Attribute (item-type) required not defined", {}},
        {"no browser", ComboRig::Document("item-type=\"Packs\""), false,
         "The preset Browser Controller hasn't been created yet", {}},
        {"a text child that is no text box",
         "<browsercombobox title=\"C\" x=\"0\" y=\"0\" w=\"200\" h=\"24\" item-type=\"Packs\"><smartcomponent "
         "title=\"C text button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></browsercombobox>",
         true, "TextBox is nullptr", {}},
        {"a button child that is no button",
         "<browsercombobox title=\"C\" x=\"0\" y=\"0\" w=\"200\" h=\"24\" item-type=\"Packs\"><smartcomponent "
         "title=\"C button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></browsercombobox>",
         true, "button is nullptr", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig per case gives each one its own database and builder, so no error text is
        // carried over.
        ComboRig rig;
        if (!c.withController)
            rig.manager.SetBrowserController(nullptr);
        const bool built = rig.w.Build(c.document);
        if (!c.error.empty())
        {
            EXPECT_FALSE(built);
            // Looks for the expected words anywhere in the error text, so whatever the builder
            // puts around them doesn't matter.
            EXPECT_NE(rig.w.mBuilder.GetErrorText().find(c.error), std::string::npos) << rig.w.mBuilder.GetErrorText();
            // A refused document leaves no combo box to look at, so the checks below must be
            // skipped.
            continue;
        }
        ASSERT_TRUE(built) << rig.w.mBuilder.GetErrorText();
        EXPECT_EQ(rig.Combo().GetItemKind(), c.kind);
        ASSERT_NE(rig.Combo().GetTextBox(), nullptr);
        ASSERT_NE(rig.Combo().GetButton(), nullptr);
        EXPECT_EQ(rig.Combo().GetTextBox()->getName(), "C text");
    }
}

TEST(BrowserCombobox, BankMenuTicksTheTextAndAChoiceIsCommitted)
{
    ComboRig rig;
    // User banks in the order they were added, not by name; factory banks are not offered.
    rig.controller->InsertPacks({{"Zeta", false}});
    rig.controller->InsertPacks({{"Alpha", false}});
    rig.controller->InsertPacks({{"Vendor", true}});
    ASSERT_TRUE(rig.Build("item-type=\"Packs\"")) << rig.w.mBuilder.GetErrorText();
    BrowserCombobox& combo = rig.Combo();
    CommitListener listener;
    DeclarativeUI::SmartComponent::AddListener(&combo, &listener);
    // Sets the text without choosing anything. The tick follows this text and not the selected
    // index, which is still -1 when "Alpha" is ticked below.
    combo.SetText("Alpha");

    EXPECT_EQ(Entries(combo.BuildMenu()), (std::vector<MenuEntry>{{1, "Zeta", false}, {2, "Alpha", true}}));
    // A result of 0 is how a JUCE menu reports that it was dismissed; index, text and listener
    // must all stay as they were.
    combo.ApplyMenuResult(0);
    EXPECT_EQ(combo.GetSelectedIndex(), -1);
    EXPECT_EQ(combo.GetTextBoxText(), "Alpha");
    EXPECT_TRUE(listener.lines.empty());

    // Menu ids count from 1 and the selected index from 0, so result 1 selects index 0, "Zeta".
    combo.ApplyMenuResult(1);
    EXPECT_EQ(combo.GetSelectedIndex(), 0);
    EXPECT_EQ(combo.GetTextBoxText(), "Zeta");
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"C committed"}));

    // In sound design mode the factory banks are offered too.
    rig.manager.mSoundDesign = true;
    // The menu is built again from the current text and mode: the tick has moved to the chosen
    // "Zeta", and the factory bank takes the next free id, 3.
    EXPECT_EQ(Entries(combo.BuildMenu()),
              (std::vector<MenuEntry>{{1, "Zeta", true}, {2, "Alpha", false}, {3, "Vendor", false}}));
    // The listener is a local declared after the rig and so dies before the combo box; it has to
    // be taken off first, or the combo box would keep a dangling pointer.
    DeclarativeUI::SmartComponent::RemoveListener(&combo, &listener);
}

TEST(BrowserCombobox, TypeMenuNumbersSubtypesAcrossTypesThenNewEntries)
{
    ComboRig rig;
    // Puts "Wobble" under "Bass" in the database, so the type menu has a sub-type besides the
    // fixed ones.
    rig.AddPreset("Growl", "Bass", "Wobble");
    ASSERT_TRUE(rig.Build("item-type=\"Types\"")) << rig.w.mBuilder.GetErrorText();
    BrowserCombobox& combo = rig.Combo();
    CommitListener listener;
    DeclarativeUI::SmartComponent::AddListener(&combo, &listener);
    SolvaneTest::SignalLog log;
    log.Watch(combo, "TextIsEditable");

    const std::vector<MenuEntry> entries = Entries(combo.BuildMenu());
    std::vector<std::string> types;
    PresetTypes::GetAllTypes(types);
    // Every type is a sub-menu; its sub-types count on from 1 across the types, and each ends
    // with " + New", whose ids follow all the sub-types in type order.
    int next = 1;
    // Number of real sub-types: entries that are neither a title nor " + New". It fixes the ids of
    // the new entries: with 40 sub-types, the type at index 2 has its " + New" at 40 + 1 + 2 = 43.
    int total = 0;
    for (const MenuEntry& e : entries)
        total += e.id != -1 && e.text != BrowserCombobox::kNewEntry ? 1 : 0;
    for (size_t t = 0; t < types.size(); ++t)
    {
        SCOPED_TRACE(types[t]);
        const std::vector<MenuEntry> sub = SubMenuOf(entries, types[t]);
        ASSERT_FALSE(sub.empty());
        // Stops before the last entry, which is " + New" and is checked separately because it
        // belongs to the other id range.
        for (size_t i = 0; i + 1 < sub.size(); ++i)
            EXPECT_EQ(sub[i].id, next++) << sub[i].text;
        EXPECT_EQ(sub.back(), (MenuEntry{total + 1 + static_cast<int>(t), BrowserCombobox::kNewEntry, false}));
    }
    // Holds only if the types walked above account for every sub-type in the menu, with no gap or
    // repeated id.
    EXPECT_EQ(next, total + 1);
    // The database's sub-type comes before the fixed ones of its type.
    const std::vector<MenuEntry> bass = SubMenuOf(entries, "Bass");
    // Id 1 also shows that no other type's sub-types are numbered before those of "Bass".
    EXPECT_EQ(bass.front(), (MenuEntry{1, "Wobble", false}));
    // The two extra entries are "Wobble" from the database and the closing " + New".
    EXPECT_EQ(bass.size(), PresetTypes::GetSubtypes("Bass").size() + 2);
    // "Custom" has no sub-types: only " + New".
    EXPECT_EQ(SubMenuOf(entries, "Custom").size(), 1u);

    combo.ApplyMenuResult(1);
    EXPECT_EQ(combo.GetCurrentType(), "Bass");
    EXPECT_EQ(combo.GetTextBoxText(), "Wobble");
    EXPECT_FALSE(combo.IsNewEntry());
    EXPECT_EQ(combo.GetSubtypeList().front(), "Wobble");
    // The committed edit ends editing of a type box.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"C committed"}));
    // Take also empties the log, so each later check sees only the signals sent since the one
    // before.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextIsEditable(0)"}));
    listener.lines.clear();

    // " + New" of the type after "Brass & Winds": "Custom".
    const auto custom = std::find(types.begin(), types.end(), "Custom") - types.begin();
    // Reverses the numbering: the ids above the total select a type by its index. The choice
    // remembers "Bass" as the previous type, clears the text and opens the box for typing.
    combo.ApplyMenuResult(total + 1 + static_cast<int>(custom));
    EXPECT_EQ(combo.GetCurrentType(), "Custom");
    EXPECT_EQ(combo.GetPreviousType(), "Bass");
    EXPECT_TRUE(combo.IsNewEntry());
    EXPECT_EQ(combo.GetTextBoxText(), "");
    EXPECT_TRUE(combo.GetTextBox()->IsEditable());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextIsEditable(1)"}));

    // Left empty, the new entry falls back to the type chosen before.
    combo.GetTextBox()->EditingFinished(true);
    EXPECT_EQ(combo.GetCurrentType(), "Bass");
    EXPECT_FALSE(combo.GetTextBox()->IsEditable());
    // The list was cleared after the first choice, so picking " + New" and leaving it empty
    // together produce exactly one commit.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"C committed"}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextIsEditable(0)"}));

    // A result past the last " + New" changes nothing.
    combo.ApplyMenuResult(total + 1 + static_cast<int>(types.size()));
    EXPECT_EQ(combo.GetCurrentType(), "Bass");
    DeclarativeUI::SmartComponent::RemoveListener(&combo, &listener);
}

TEST(BrowserCombobox, EnablementAndEllipsisSlotsMoveTheTextBoxOnce)
{
    // buttonWidth is the width expected once the box is enabled: the declared 30 becomes 24 unless
    // fixed-button-w is set.
    struct Case
    {
        const char* what;
        std::string attributes;
        bool editableWhenEnabled;
        int buttonWidth;
    };
    const Case cases[] = {
        {"bank box", "item-type=\"Packs\"", true, 24},
        {"type box", "item-type=\"Types\"", false, 24},
        {"fixed button", "item-type=\"Packs\" fixed-button-w=\"1\"", true, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComboRig rig;
        ASSERT_TRUE(rig.Build(c.attributes, "ellipsize=\"1\"")) << rig.w.mBuilder.GetErrorText();
        BrowserCombobox& combo = rig.Combo();
        TextBox& box = *combo.GetTextBox();
        // Taken right after building and used as the full width, so the checks below are relative
        // to it. From 176, for example, the narrowed width is 152.
        const int width = box.getWidth();

        combo.setEnabled(false);
        EXPECT_FALSE(box.isEnabled());
        EXPECT_FALSE(combo.GetButton()->isVisible());
        EXPECT_EQ(box.getWidth(), width) << "never widened past its own width";
        combo.setEnabled(true);
        EXPECT_TRUE(combo.GetButton()->isVisible());
        EXPECT_EQ(box.IsEditable(), c.editableWhenEnabled);
        // The text box gives up 24 in all three cases, even where the fixed button stays 30 wide.
        EXPECT_EQ(box.getWidth(), width - 24);
        EXPECT_EQ(combo.GetButton()->getWidth(), c.buttonWidth);
        combo.setEnabled(false);
        // The repeated call must not give the 24 back a second time: starting from 176, the width
        // stays 176 and doesn't grow to 200.
        combo.setEnabled(false);
        EXPECT_EQ(box.getWidth(), width);

        combo.setEnabled(true);
        auto noEllipsis = BuiltWidgets::Slot<DeclarativeUI::e_void_void>(combo, "SetNoEllipsis");
        auto ellipsis = BuiltWidgets::Slot<DeclarativeUI::e_void_void>(combo, "SetEllipsis");
        // Enabling has already narrowed the box, so neither call may take off another 24: 152 must
        // not become 128 or 104.
        ellipsis();
        ellipsis();
        EXPECT_TRUE(combo.IsNarrowed());
        EXPECT_EQ(box.getWidth(), width - 24);
        noEllipsis();
        EXPECT_FALSE(combo.IsNarrowed());
        EXPECT_EQ(box.getWidth(), width);
        // The box is at full width again, so a second call has nothing left to give back.
        noEllipsis();
        EXPECT_EQ(box.getWidth(), width);
    }
}

TEST(BrowserCombobox, PendingTextIsCommittedOnlyWhileTheEditorHasTheFocus)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    ComboRig rig;
    // With immediate-text-update off, typed text stays in the inner editor until it is committed,
    // which makes the two states distinguishable through GetText.
    ASSERT_TRUE(rig.Build("item-type=\"Packs\"", "editable=\"1\" immediate-text-update=\"0\""))
        << rig.w.mBuilder.GetErrorText();
    BrowserCombobox& combo = rig.Combo();
    TextBox& box = *combo.GetTextBox();
    rig.w.mRoot.setWantsKeyboardFocus(true);
    rig.w.ShowWindow();
    // A component can take the keyboard focus only once it is showing, so the window's events get
    // 100 ms to be handled first.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);

    box.GetEditor().setText("Typed", false);
    combo.CommitPendingText();
    EXPECT_EQ(box.GetText(), "") << "no focus in the editor: nothing is taken";

    box.GetEditor().grabKeyboardFocus();
    // Without the focus the commit would take nothing, as shown above, so the test stops here
    // instead of failing later for an unclear reason.
    ASSERT_TRUE(box.GetEditor().hasKeyboardFocus(false));
    box.SetEditing(true);
    box.GetEditor().setText("Typed", false);
    combo.CommitPendingText();
    EXPECT_EQ(box.GetText(), "Typed");
    EXPECT_FALSE(box.IsEditing());
}

TEST(BrowserCombobox, TypedNamesAreStoredByTheInformationQuery)
{
    // Names with quotes, wildcards, statement separators, comment marks and non-ASCII text.
    const std::string odd = "Night's 50%_; -- \xC3\xA9t\xC3\xA9";
    struct Case
    {
        const char* what;
        std::string attributes;
        bool soundDesign;
        std::vector<std::string> choices;
        int selected;
        std::string text;
        std::string tableWord;
        std::string typeName;
        // The factory values are joined with commas: "" means no such bank, "0" one user bank and
        // "1" one factory bank. The sub-type column below is a plain count, where none is "0".
        std::string packRows;    // rows of Packs with the text's name, "factory" value listed
        std::string subtypeRows; // rows of Subtypes_V2 with the text's name under the type
    };
    // An unchanged bank choice at index 1 writes no row, while one at index 0 does. An unchanged
    // sub-type is still stored, because the type it goes under is given separately. A table word
    // other than "Packs" or "Types" stores nothing in either table.
    const Case cases[] = {
        {"a new user bank", "item-type=\"Packs\"", false, {}, -1, odd, "Packs", "", "0", "0"},
        {"a new bank in sound design", "item-type=\"Packs\"", true, {}, -1, odd, "Packs", "", "1", "0"},
        {"a bank of that name exists as factory", "item-type=\"Packs\"", false, {}, -1, "Vendor", "Packs", "",
         "1", "0"},
        {"the selected choice unchanged", "item-type=\"Packs\"", false, {"Zeta", "Ghost"}, 1, "Ghost", "Packs", "",
         "", "0"},
        {"the first choice unchanged", "item-type=\"Packs\"", false, {"Ghost", "Zeta"}, 0, "Ghost", "Packs", "",
         "0", "0"},
        {"an empty text", "item-type=\"Packs\"", false, {}, -1, "", "Packs", "", "", "0"},
        {"a new sub-type", "item-type=\"Types\"", false, {}, -1, odd, "Types", "Bass", "", "1"},
        {"a sub-type chosen unchanged still counts", "item-type=\"Types\"", false, {"Bass", odd}, 1, odd, "Types",
         "Lead", "", "1"},
        {"a sub-type without a type", "item-type=\"Types\"", false, {}, -1, odd, "Types", "", "", "0"},
        {"another table word", "item-type=\"Packs\"", false, {}, -1, odd, "Banks", "Bass", "", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComboRig rig;
        // Present in every case, but only the case that types "Vendor" meets it: the name must
        // keep its single factory row and gain no user row.
        rig.controller->InsertPacks({{"Vendor", true}});
        ASSERT_TRUE(rig.Build(c.attributes, "editable=\"1\"")) << rig.w.mBuilder.GetErrorText();
        rig.manager.mSoundDesign = c.soundDesign;
        BrowserCombobox& combo = rig.Combo();
        // The list comes before the index that points into it, and the text comes last so that the
        // query finds exactly c.text in the box.
        combo.SetItemList(c.choices);
        combo.SetSelectedIndex(c.selected);
        combo.SetText(c.text);
        PresetInfoQuery query(rig.controller, &rig.manager);

        query.CommitTypedName(combo, c.tableWord, c.typeName);

        std::vector<std::string> factory;
        // The name is bound as a value, so its quote and comment marks aren't read as SQL. A
        // duplicate in both modes would show up as "0,1".
        rig.Db().Execute("SELECT factory FROM Packs WHERE name = ? ORDER BY factory", {c.text}, CollectValues,
                         &factory);
        std::string joined;
        for (const std::string& f : factory)
            joined += (joined.empty() ? "" : ",") + f;
        EXPECT_EQ(joined, c.packRows);
        // Counts the name only under the given type. The rig adds no types itself, so an expected
        // "1" also shows that the commit stored the type along with the sub-type.
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM Subtypes_V2 JOIN Types_V2 ON Subtypes_V2.type_key = "
                            "Types_V2.key_id WHERE Subtypes_V2.name = ? AND Types_V2.name = ?",
                            {c.text, c.typeName}),
                  c.subtypeRows);
        // The text stays shown; the other tables are untouched by a bank.
        EXPECT_EQ(combo.GetTextBoxText(), c.text);
        if (c.tableWord == "Packs")
        {
            // A bank commit must not create types, even when a type name is passed in.
            EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM Types_V2", {}), "0");
        }
    }
}

TEST(BrowserCombobox, ChoicesAreReadAgainAfterACommit)
{
    ComboRig rig;
    ASSERT_TRUE(rig.Build("item-type=\"Packs\"", "editable=\"1\"")) << rig.w.mBuilder.GetErrorText();
    BrowserCombobox& combo = rig.Combo();
    PresetInfoQuery query(rig.controller, &rig.manager);
    combo.SetText("Fresh");
    query.CommitTypedName(combo, "Packs", "");
    // The list wasn't set by the test: the commit itself reloaded it from the database.
    EXPECT_EQ(combo.GetItemList(), (std::vector<std::string>{"Fresh"}));
    // A second commit of the same name adds no row.
    query.CommitTypedName(combo, "Packs", "");
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM Packs WHERE name = ?", {std::string("Fresh")}), "1");

    // A second rig with its own database, so the bank stored above plays no part in the type box's
    // checks.
    ComboRig types;
    ASSERT_TRUE(types.Build("item-type=\"Types\"", "editable=\"1\"")) << types.w.mBuilder.GetErrorText();
    PresetInfoQuery typeQuery(types.controller, &types.manager);
    types.Combo().SetText("Grit");
    typeQuery.CommitTypedName(types.Combo(), "Types", "Bass");
    std::vector<std::string> all;
    PresetTypes::GetAllTypes(all);
    // A type box lists types and not sub-types, so "Grit" doesn't appear here although it stays in
    // the text box.
    EXPECT_EQ(types.Combo().GetItemList(), all);
    EXPECT_EQ(types.Combo().GetTextBoxText(), "Grit");
}

// A real click on the button of a type box in a window opens the type menu (captured inside
// its modal loop, then dismissed: nothing changes); a click into a bank box starts editing.
TEST(BrowserComboboxWindow, ButtonClickOpensTheMenuAndDismissingChangesNothing)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "the menu needs the input focus on a server of its own: BrowserComboboxOwnX.Window runs this";
    // The document below names a font file, so the resource folder is registered before the
    // widgets are built.
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    ComboRig rig;
    rig.AddPreset("Growl", "Bass", "Wobble");
    ASSERT_TRUE(rig.w.Build(
        "<browsercombobox title=\"C\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" item-type=\"Types\">"
        "<textbox title=\"C text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\" bg-color=\"FF2A2F38\" text-color=\"FFDCE2EC\" "
        "font=\"Inter-Regular.ttf\" fontsize=\"11\"/><button title=\"C button\" x=\"176\" y=\"0\" w=\"24\" h=\"24\" "
        "bg-color=\"FF3A4150\" text=\"...\" text-color=\"FFDCE2EC\" font=\"Inter-Regular.ttf\" fontsize=\"11\"/></browsercombobox>"
        "<browsercombobox title=\"B\" x=\"10\" y=\"60\" w=\"200\" h=\"24\" item-type=\"Packs\">"
        "<textbox title=\"B text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\" editable=\"1\" bg-color=\"FF2A2F38\" "
        "text-color=\"FFDCE2EC\" font=\"Inter-Regular.ttf\" fontsize=\"11\"/><button title=\"B button\" x=\"176\" "
        "y=\"0\" w=\"24\" h=\"24\" bg-color=\"FF3A4150\" text=\"...\" text-color=\"FFDCE2EC\" font=\"Inter-Regular.ttf\" fontsize=\"11\"/></browsercombobox>"))
        << rig.w.mBuilder.GetErrorText();
    BrowserCombobox& types = rig.Combo();
    // Only the text is set, no type is chosen. The current type is therefore still empty, and must
    // still be so after the menu is dismissed.
    types.SetText("Wobble");
    auto* banks = rig.w.Get<BrowserCombobox>("B");
    ASSERT_NE(banks, nullptr);
    SolvaneTest::XTestPointer pointer;
    rig.w.mRoot.setWantsKeyboardFocus(true);
    ASSERT_TRUE(pointer.ShowWindow(rig.w.mRoot));
    rig.w.mRoot.toFront(true);
    // Activation by the window system arrives asynchronously, so this waits up to 100 rounds of 10
    // ms; the assertion below stops the test if it never comes.
    for (int i = 0; i < 100 && !juce::Process::isForegroundProcess(); ++i)
        SolvaneTest::XTestPointer::Pump(10);
    ASSERT_TRUE(juce::Process::isForegroundProcess());

    // Set up before the click, because the menu runs a modal loop of its own and has to be
    // captured and dismissed from inside it.
    const std::shared_ptr<SolvaneTest::SeenMenu> seen = SolvaneTest::WatchOpenMenu(&rig.w.mRoot, 400);
    pointer.Click(types.GetButton()->localPointToGlobal(juce::Point<int>(12, 12)));
    // Gives the watcher up to 50 further rounds of 20 ms, so a menu that never opens fails the
    // test instead of hanging it.
    for (int i = 0; i < 50 && !seen->dismissed; ++i)
        SolvaneTest::XTestPointer::Pump(20);
    EXPECT_TRUE(seen->dismissed);
    EXPECT_EQ(seen->windows, 1);
    std::vector<std::string> all;
    PresetTypes::GetAllTypes(all);
    EXPECT_EQ(types.GetItemList(), all) << "the menu was built from the type list";
    // The sub-types were read along with the menu, with the database's own entry ahead of the
    // fixed ones.
    EXPECT_EQ(types.GetAllSubtypes().front(), "Wobble");
    EXPECT_EQ(types.GetTextBoxText(), "Wobble");
    EXPECT_EQ(types.GetCurrentType(), "");
    ASSERT_TRUE(seen->image.isValid());
    // One row per type.
    EXPECT_GT(seen->image.getHeight(), static_cast<int>(all.size()) * 12);
    SolvaneTest::SaveScreenshot(seen->image, "browsercombobox-type-menu.png");

    pointer.Click(banks->GetTextBox()->localPointToGlobal(juce::Point<int>(40, 12)));
    EXPECT_TRUE(banks->GetTextBox()->IsEditing());
    SolvaneTest::SaveScreenshot(rig.w.mRoot.createComponentSnapshot(rig.w.mRoot.getLocalBounds()),
                                "browsercombobox-window.png");
    // Ends the editing started by the click, so the box isn't left in the middle of an edit when
    // the rig is destroyed.
    banks->EndTextEditing();
}
