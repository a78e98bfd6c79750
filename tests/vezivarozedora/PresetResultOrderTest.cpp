// The browser controller's result-list order (sort clicks, the switchable column, liked first,
// featured order and their preferences), stepping through the results, the console's name
// lookups and the rules an edited preset name and bank must pass.
#include "PresetBrowserRig.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"

#include <functional>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::BrowserRig;
using SolvaneTest::PrefsManager;

// Each case writes a starting sort into the live request, makes one listener call and compares the
// five sort fields and the stored preferences. The last argument of OnSortChanged means ascending,
// while the request stores descending, so a click with true is expected to give false.
TEST(ResultListOrder, HeaderClicksMoveTheSortsAndStoreTheirPreferences)
{
    using C = PresetBrowserController;
    struct Sorts
    {
        int32_t primary;
        bool primaryDescending;
        int32_t secondary;
        bool secondaryDescending;
        bool featured;
    };
    struct Case
    {
        const char* what;
        Sorts before;
        std::function<void(C&)> click;
        Sorts after;
        // Compared as a whole map, so an empty one means that neither the start nor the click
        // stored a preference.
        std::map<std::string, float> preferences;
    };
    // When the name takes over from another column or gives way to one, the old primary moves to
    // second place with its direction: designer descending, then a click on name, gives name
    // ascending with designer descending second. Designer replacing type leaves the second sort
    // alone, and so does reversing the name. Turning featured on brings the name to the front in
    // the same way, unless it already sorts. A new type for column 2 replaces whichever of the two
    // sorts that column held and keeps its direction: designer descending becomes instrument
    // descending.
    const Case cases[] = {
        {"name while sorted by designer", {kSortDesigner, true, kSortType, false, false},
         [](C& c) { c.OnSortChanged(0, 0, true); }, {kSortName, false, kSortDesigner, true, false}, {}},
        {"name descending while sorted by type", {kSortType, false, kSortBank, false, false},
         [](C& c) { c.OnSortChanged(0, 0, false); }, {kSortName, true, kSortType, false, false}, {}},
        {"designer while sorted by type keeps the secondary", {kSortType, false, kSortBank, true, false},
         [](C& c) { c.OnSortChanged(2, C::kColumnDesigner, true); }, {kSortDesigner, false, kSortBank, true, false},
         {}},
        {"type while sorted by name", {kSortName, true, kSortDesigner, false, false},
         [](C& c) { c.OnSortChanged(1, 0, true); }, {kSortType, false, kSortName, true, false}, {}},
        {"name while sorted by name keeps the secondary", {kSortName, false, kSortBank, false, false},
         [](C& c) { c.OnSortChanged(0, 0, false); }, {kSortName, true, kSortBank, false, false}, {}},
        {"featured on while sorted by bank", {kSortBank, true, kSortName, false, false},
         [](C& c) { c.OnFeaturedChanged(true, true); }, {kSortName, false, kSortBank, true, true},
         {{C::kFeaturedPreference, 1.0f}}},
        {"featured on while sorted by name", {kSortName, true, kSortType, false, false},
         [](C& c) { c.OnFeaturedChanged(true, true); }, {kSortName, true, kSortType, false, true},
         {{C::kFeaturedPreference, 1.0f}}},
        {"a column click turns featured off", {kSortName, false, kSortBank, false, true},
         [](C& c) { c.OnSortChanged(1, 0, true); }, {kSortType, false, kSortName, false, false},
         {{C::kFeaturedPreference, 0.0f}}},
        {"column 2 to bank while the name sorts", {kSortName, false, kSortDesigner, false, false},
         [](C& c) { c.OnColumnTypeChanged(2, C::kColumnBank, true); }, {kSortName, false, kSortBank, false, false},
         {{C::kColumn2TypePreference, 1.0f}}},
        {"column 2 to instrument while the designer sorts", {kSortDesigner, true, kSortName, false, false},
         [](C& c) { c.OnColumnTypeChanged(2, C::kColumnInstrument, true); },
         {kSortInstrument, true, kSortName, false, false}, {{C::kColumn2TypePreference, 2.0f}}},
        {"column 1 changes no type", {kSortDesigner, false, kSortName, false, false},
         [](C& c) { c.OnColumnTypeChanged(1, C::kColumnBank, true); }, {kSortDesigner, false, kSortName, false, false},
         {}},
        {"liked first", {kSortName, false, kSortDesigner, false, false}, [](C& c) { c.OnLikedFirstChanged(true, true); },
         {kSortName, false, kSortDesigner, false, false}, {{C::kLikedFirstPreference, 1.0f}}},
    };
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new manager for each case keeps a preference stored by one click out of the next
        // comparison.
        PrefsManager manager;
        auto controller = rig.Make(&manager);
        controller->InitFilterControllers(false);
        // This is a reference to the controller's own request, so the assignments below are the
        // state the click starts from.
        FilterRequest& request = controller->GetFilterRequest();
        request.mSortColumn = c.before.primary;
        request.mSortDescending = c.before.primaryDescending;
        request.mSecondSortColumn = c.before.secondary;
        request.mSecondSortDescending = c.before.secondaryDescending;
        request.mFeaturedFirst = c.before.featured;
        c.click(*controller);
        const FilterRequest& after = controller->GetFilterRequest();
        EXPECT_EQ(after.mSortColumn, c.after.primary);
        EXPECT_EQ(after.mSortDescending, c.after.primaryDescending);
        EXPECT_EQ(after.mSecondSortColumn, c.after.secondary);
        EXPECT_EQ(after.mSecondSortDescending, c.after.secondaryDescending);
        EXPECT_EQ(after.mFeaturedFirst, c.after.featured);
        EXPECT_EQ(manager.mStored, c.preferences);
        // The stored request is the one the rows came from.
        EXPECT_EQ(controller->GetModel().GetRows().size(), 1u);
    }
}

// The header's flag reaches the controller as the direction: a column's flag starts set (the
// order the rows come in), so the first click on the sorting column clears it and reverses the
// rows, and another column sorts in its own flag's order.
TEST(ResultListOrder, TheHeadersFlagIsTheAscendingOrderOfTheRows)
{
    BrowserRig rig;
    // Written in an order that is neither ascending nor descending, so rows left unsorted could
    // not pass for either.
    for (const char* name : {"Beta", "Alpha", "Gamma"})
        rig.Preset("User", "Bank", name);
    PrefsManager manager;
    auto controller = rig.Make(&manager);
    controller->InitFilterControllers(false);
    // The clicks go in through the listener that the header would call, so the forwarding to the
    // controller is tested along with the sort itself.
    ResultListHeader::IListener& header = controller->GetResultListFeedback();
    const auto names = [&] {
        std::vector<std::string> shown;
        for (const PresetRow& row : controller->GetModel().GetRows())
            shown.push_back(row.mId.mName);
        return shown;
    };
    struct Case
    {
        std::size_t mColumn;
        bool mFlag;
        int32_t mSort;
        std::vector<std::string> mRows;
    };
    // The cases run in order on one controller and build on each other. The third puts the name
    // back to ascending, and the fourth moves it to second place in that direction. Without the
    // third, the name would arrive there descending and the tied rows would read Gamma, Beta,
    // Alpha. The fifth reverses the type alone, which leaves the tie and therefore the rows as
    // they were.
    const Case cases[] = {
        {0, true, kSortName, {"Alpha", "Beta", "Gamma"}},
        {0, false, kSortName, {"Gamma", "Beta", "Alpha"}},
        {0, true, kSortName, {"Alpha", "Beta", "Gamma"}},
        // One type for all: the name, second, keeps its ascending order.
        {1, true, kSortType, {"Alpha", "Beta", "Gamma"}},
        {1, false, kSortType, {"Alpha", "Beta", "Gamma"}},
    };
    for (const Case& c : cases)
    {
        header.OnSortChanged(c.mColumn, 0, c.mFlag);
        const FilterRequest& request = controller->GetFilterRequest();
        EXPECT_EQ(request.mSortColumn, c.mSort) << c.mColumn << " " << c.mFlag;
        EXPECT_EQ(request.mSortDescending, !c.mFlag) << c.mColumn << " " << c.mFlag;
        EXPECT_EQ(names(), c.mRows) << c.mColumn << " " << c.mFlag;
    }
}

TEST(ResultListOrder, RecentOnlyShowsOnlyOpenedPresets)
{
    BrowserRig rig;
    const std::string opened = rig.Preset("User", "Bank", "Opened");
    rig.Preset("User", "Bank", "Never");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    controller->SetPresetLastOpened(opened);
    // Turning the restriction on reruns the query by itself, so the single row is there without a
    // refresh. Turning it off does not, and a caller that wants the full list back has to call
    // RefreshResults, as below.
    controller->SetRecentOnly(true);
    ASSERT_EQ(controller->GetModel().GetRows().size(), 1u);
    EXPECT_EQ(controller->GetModel().GetRows()[0].mId.mName, "Opened");
    controller->SetRecentOnly(false);
    EXPECT_EQ(controller->GetModel().GetRows().size(), 1u) << "turning it off reruns nothing by itself";
    controller->RefreshResults(true, false);
    EXPECT_EQ(controller->GetModel().GetRows().size(), 2u);
}

TEST(ResultStepping, NextAndPreviousStopAtTheEnds)
{
    BrowserRig rig;
    const std::string a = rig.Preset("User", "Bank", "A");
    rig.Preset("User", "Bank", "B");
    const std::string c = rig.Preset("User", "Bank", "C");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    controller->RefreshResults(true, false);
    std::vector<int32_t> selected;
    // Records the row index of each notification, so the test can tell a step that moved from one
    // that did not.
    controller->SetRowSelectedCallback([&](int32_t row) { selected.push_back(row); });
    PresetBrowserModel& model = controller->GetModel();
    ASSERT_EQ(model.GetRows().size(), 3u);

    EXPECT_EQ(controller->SelectNextPreset(), 0) << "nothing current: the first row";
    EXPECT_EQ(model.GetCurrentPreset().mName, "A");
    EXPECT_EQ(controller->SelectNextPreset(), 1);
    EXPECT_EQ(controller->SelectNextPreset(), 2);
    EXPECT_EQ(model.GetCurrentPresetPath(), c);
    // Stepping past an end returns -1 but keeps the current preset, so -1 here means "no move" and
    // not "nothing selected".
    EXPECT_EQ(controller->SelectNextPreset(), -1) << "the last row";
    EXPECT_EQ(model.GetCurrentPresetPath(), c);
    EXPECT_EQ(controller->SelectPreviousPreset(), 1);
    EXPECT_EQ(controller->SelectPreviousPreset(), 0);
    EXPECT_EQ(controller->SelectPreviousPreset(), -1) << "the first row";
    EXPECT_EQ(model.GetCurrentPresetPath(), a);
    // Seven steps were made and five are recorded: the two that ran into an end returned -1
    // without a notification.
    EXPECT_EQ(selected, (std::vector<int32_t>{0, 1, 2, 1, 0}));

    EXPECT_TRUE(controller->SelectPresetByPath(c));
    EXPECT_EQ(model.GetCurrentPresetIndex(), 2);
    // Unlike a step past an end, a path that is not in the list clears the current preset: the
    // index becomes -1, the path becomes empty and the callback is told -1.
    EXPECT_FALSE(controller->SelectPresetByPath(rig.root + "/nothing"));
    EXPECT_EQ(model.GetCurrentPresetIndex(), -1);
    EXPECT_TRUE(model.GetCurrentPresetPath().empty());
    EXPECT_EQ(selected.back(), -1);
}

TEST(ConsoleLookups, NamesAreFoundForRegisteredInstrumentsOnly)
{
    BrowserRig rig;
    const std::string lead = rig.Preset("User", "Bank", "Lead");
    rig.Preset("User", "Bank", "Lamp");
    rig.Preset("User", "Other", "Pad");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);

    std::vector<std::pair<std::string, int>> files;
    // An empty bank and instrument 0 set no restriction. The result still carries the preset's
    // real instrument, 6, next to its path.
    controller->FindPresetFiles(files, "Lead", "", 0);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, int>>{{lead, 6}}));
    controller->FindPresetFiles(files, "Lead", "Bank", 6);
    EXPECT_EQ(files.size(), 1u);
    // The list is replaced and not appended to: the match from the call before is gone although
    // this one finds nothing.
    controller->FindPresetFiles(files, "Lead", "Other", 0);
    EXPECT_TRUE(files.empty());
    controller->FindPresetFiles(files, "Lead", "", 7);
    EXPECT_TRUE(files.empty()) << "an instrument this browser does not serve";

    std::vector<std::string> names;
    // The text is matched as a prefix, so "L_" needs an L and one more character and leaves the
    // rest open. The names come back sorted, Lamp before Lead, although Lead was written first.
    controller->CompletePresetNames(names, "L_", "", 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Lamp", "Lead"})) << "\"_\" matches any character";
    controller->CompletePresetNames(names, "L", "", 7);
    EXPECT_TRUE(names.empty());
    // The argument after the prefix is a preset name here, not a bank: an empty prefix with "Pad"
    // lists the banks that hold a preset of that name. CompleteInstrumentNames below takes both
    // the preset and the bank, and no instrument number.
    controller->CompletePackNames(names, "", "Pad", 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Other"}));
    controller->CompleteInstrumentNames(names, "", "Lead", "Bank");
    EXPECT_EQ(names.size(), 1u);
    controller->CompletePresetNames(names, "' OR 1=1 --", "", 0);
    EXPECT_TRUE(names.empty()) << "the prefix is a bound value";
}

TEST(SaveTarget, EditedNamesAndBanksPassTheRulesOrGetTheirMessage)
{
    // A named string because the cases keep pointers from its c_str(), so it has to outlive them.
    const std::string exists = "You are trying to update to an existing preset.\nOperation not permitted.";
    struct Case
    {
        const char* what;
        const char* name;
        const char* bank;
        bool soundDesign;
        const char* message; // nullptr: allowed
    };
    // The message names the field that failed: the same rule about spaces speaks of the preset
    // name for " a" and of the bank name for "Bank ". Reserved names are matched without regard to
    // case. A clash is found both through the database and on disk, and a clash with a factory
    // preset has its own message.
    const Case cases[] = {
        {"the current name and bank", "Lead", "Bank", false, nullptr},
        {"a new name", "Solo", "Bank", false, nullptr},
        {"a new bank", "Lead", "Fresh", false, nullptr},
        {"a reserved name", "CON", "Bank", false, "This preset name cannot be used because it's reserved by the system."},
        {"a reserved name in lower case", "lpt1", "Bank", false,
         "This preset name cannot be used because it's reserved by the system."},
        {"a leading space", " a", "Bank", false, "This preset name cannot start or end with a space."},
        {"a leading dot", ".x", "Bank", false, "This preset name cannot start or end with a dot."},
        {"an empty name", "", "Bank", false, "This preset name cannot be empty."},
        {"a separator", "a/b", "Bank", false, "This preset name cannot contain \"/\", \"\\\" or control characters."},
        {"a bank with a trailing space", "Lead", "Bank ", false, "This bank name cannot start or end with a space."},
        {"the bank \"..\"", "Lead", "..", false, "This bank name cannot start or end with a dot."},
        {"\"Factory\" outside sound-design mode", "Lead", "Factory", false, "This bank name is not allowed."},
        {"\"Factory\" in sound-design mode", "New", "Factory", true, nullptr},
        {"another indexed preset", "Pad", "Bank", false, exists.c_str()},
        {"a file on disk that is not indexed", "Loose", "Elsewhere", false, exists.c_str()},
        {"a user preset over a factory one", "Shipped", "Vault", true,
         "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
         "name.\nOperation not permitted."},
    };
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    rig.Preset("User", "Bank", "Pad");
    rig.Preset("Factory", "Vault", "Shipped");
    {
        // This controller exists to index the three presets above and is gone before the cases
        // run. The controllers made in the loop do not call InitFilterControllers, so no later
        // scan picks up the preset written next, and its case has to be caught by the file on
        // disk.
        auto scan = rig.Make();
        scan->InitFilterControllers(false);
    }
    // Written after the scan: on disk, not in the database.
    rig.Preset("User", "Elsewhere", "Loose");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PrefsManager manager;
        manager.mSoundDesign = c.soundDesign;
        manager.mCurrentPreset.mId.mName = "Lead";
        manager.mCurrentPreset.mId.mPack = "Bank";
        manager.mCurrentPreset.mId.mInstrumentId = 6;
        auto controller = rig.Make(&manager);
        PresetDetails current;
        current.mPresetName = "Lead";
        current.mPackName = "Bank";
        current.mInstrumentKey = "6";
        current.mPresetKeys = {rig.Key("Lead")};
        // Starting from a copy keeps the instrument and the preset key equal, so the name and the
        // bank are the only differences the check can react to.
        PresetDetails edited = current;
        edited.mPresetName = c.name;
        edited.mPackName = c.bank;
        // The starting text shows that an allowed save leaves the message alone and a refused one
        // replaces it.
        std::string message = "untouched";
        EXPECT_EQ(controller->ValidateSaveTarget(edited, current, message), c.message == nullptr);
        EXPECT_EQ(message, c.message ? c.message : "untouched");
    }
}

TEST(SaveTarget, AMultipleSelectionMovesOnlyWhereNoneOfItsPresetsExists)
{
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    rig.Preset("User", "Bank", "Pad");
    rig.Preset("User", "Taken", "Pad");
    PrefsManager manager;
    auto controller = rig.Make(&manager);
    controller->InitFilterControllers(false);
    // Two selected rows make this a multiple selection. The preset name in the details stays empty
    // and is not refused, whereas the single edit in the test above is refused for an empty name.
    controller->SetSelectedRowCount(2);
    PresetDetails current;
    current.mPackName = "Bank";
    current.mInstrumentKey = "6";
    // The keys are looked up by name and bank together, because "Pad" exists in both "Bank" and
    // "Taken" and the name alone would not tell them apart.
    current.mPresetKeys = {rig.One("SELECT pi.key_id FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE "
                                   "pi.name = 'Lead' AND p.name = 'Bank'"),
                           rig.One("SELECT pi.key_id FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE "
                                   "pi.name = 'Pad' AND p.name = 'Bank'")};
    struct Case
    {
        const char* bank;
        bool allowed;
    };
    // "Bank" is where the presets already are, so finding them there is no clash. "Taken" holds a
    // Pad but no Lead, and that one clash refuses the whole move. The bank name rules still apply,
    // which is why ".." is refused.
    for (const Case& c : {Case{"Bank", true}, Case{"Multiple Selection", true}, Case{"Fresh", true},
                          Case{"Taken", false}, Case{"..", false}})
    {
        SCOPED_TRACE(c.bank);
        PresetDetails edited = current;
        edited.mPackName = c.bank;
        std::string message;
        EXPECT_EQ(controller->ValidateSaveTarget(edited, current, message), c.allowed) << message;
        EXPECT_EQ(message.empty(), c.allowed);
    }
    // The loop accepts any message for a refusal, and ".." and "Taken" are refused for different
    // reasons, so the exact text for an existing preset is checked here.
    std::string message;
    PresetDetails edited = current;
    edited.mPackName = "Taken";
    controller->ValidateSaveTarget(edited, current, message);
    EXPECT_EQ(message, "You are trying to move a multiple selection, but one of the preset is already existing.\n"
                       "Operation not permitted.");
}

namespace
{
// Stands in for a real voice and appends each text to a vector owned by the test. The speech
// manager takes ownership of the voice but not of the vector, which must exist for as long as
// anything can still be spoken.
struct RecordingVoice : Velmora::VeziVarozedOra::Accessibility::ISpeechVoice
{
    std::vector<std::string>* mSpoken;
    explicit RecordingVoice(std::vector<std::string>* spoken) : mSpoken(spoken) {}
    void Speak(const std::string& text) override { mSpoken->push_back(text); }
};
}

TEST(BrowsingText, TheContextIsSpokenOnlyWhenItChanges)
{
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    rig.Preset("User", "Bank", "Pad");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    // Fills the list with both presets, which gives the 2 in the first spoken text.
    controller->RefreshResults(true, false);
    std::vector<std::string> spoken;
    auto speech = std::make_unique<Velmora::VeziVarozedOra::Accessibility::TextToSpeechManager>(
        std::make_unique<RecordingVoice>(&spoken));
    // Enabled before the manager is moved into the controller, since the local pointer is empty
    // afterwards.
    speech->mEnabled = true;
    controller->SetTextToSpeech(std::move(speech));

    // The first call brings a new context, so "Banks" is spoken with the preset count and the
    // name. The second has the same context and speaks just "Pad". With kind 2 the context changes
    // to "Types" and is announced without a count. The fourth call repeats the third and adds
    // nothing, so four calls leave three texts.
    controller->SetBrowseNodeKind(4);
    controller->GetBrowsingText({"Lead", "Banks"});
    controller->GetBrowsingText({"Pad", "Banks"});
    controller->SetBrowseNodeKind(2);
    controller->GetBrowsingText({"Bass", "Types"});
    controller->GetBrowsingText({"Bass", "Types"});
    // The texts are compared exactly, including the missing space in "2presets" and the two spaces
    // before the name.
    EXPECT_EQ(spoken, (std::vector<std::string>{"Browsing Banks, 2presets,  Lead", "Pad", "Browsing Types,  Bass"}))
        << "a text repeated within 5 s is not spoken again";
}
