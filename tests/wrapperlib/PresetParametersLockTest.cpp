/*
 * Drives the lock action through a fake parameter manager and a fake preset manager. The fixture
 * registers parameters, builds the action from an XML snippet, and each test then changes values
 * and reads back two things: the value the action remembers per parameter and the modifications
 * the preset manager recorded. A change counts as a preset load by the manager's binding flag, so
 * tests raise that flag around it. Creation failures are compared by message text.
 */
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "ParamActionTestSupport.h"

#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
constexpr uint32_t kLock = 50;
constexpr uint32_t kCutoff = 1;
constexpr uint32_t kDrive = 1000002; // a parameter of slot 1
constexpr uint32_t kOther = 3;

class PresetParametersLockTest : public ::testing::Test
{
protected:
    PresetParametersLockTest()
    {
        manager.AddFloat(kLock, "Lock");
        manager.AddFloat(kCutoff, "Cutoff", 0, 0.25f);
        manager.Descriptor(kCutoff).mSingleId = 41;
        manager.AddFloat(kDrive, "Drive", 0, 0.5f);
        manager.Descriptor(kDrive).mSingleId = 7;
        manager.AddFloat(kOther, "Other");
        manager.AddData(4, "Wave", 8);
        manager.mPresetManager = &presets;
    }

    std::unique_ptr<PresetParametersLock> Create(const std::string& xml)
    {
        ActionElement element(xml);
        // The second param element names this constant, so creating the default lock also covers
        // text replacement in names: $LOCKED must resolve to Drive.
        element.context.mTextConstants["$LOCKED"] = "Drive";
        return CreateAction<PresetParametersLock>(element, manager, "preset_parameters_lock");
    }

    std::unique_ptr<PresetParametersLock> CreateDefault()
    {
        // Other sits in an element that is not a param, so it must stay outside the lock although
        // its name is valid.
        return Create(R"(<preset_parameters_lock lock="Lock"><param name="Cutoff"/><param name="$LOCKED"/>
                         <other name="Other"/></preset_parameters_lock>)");
    }

    // A preset load (the plug-in object's binding flag raised) that sets the value.
    void Load(uint32_t id, float value)
    {
        manager.mBindingSlots = true;
        manager.Change(id, value, ChangeSource::kPreset);
        manager.mBindingSlots = false;
    }

    // Declared before the manager, which keeps a pointer to it, so it is destroyed after the
    // manager.
    FakePresetManager presets;
    FakeParamManager manager;
};
}

TEST_F(PresetParametersLockTest, LockedLoadFlagsThePresetAsModified)
{
    auto lock = CreateDefault();
    // No change has been sent yet, so 0.25 was taken from the parameter when the action was
    // created.
    EXPECT_EQ(lock->GetRememberedValue(kCutoff), 0.25f);
    manager.Change(kLock, 1.0f, ChangeSource::kHost);

    Load(kCutoff, 0.8f);
    Load(kDrive, 0.9f);
    // One entry per load, in load order: the id, the slot (0 for Cutoff, 1 for Drive) and the
    // mSingleId set in the fixture.
    EXPECT_EQ(presets.mModified,
              (std::vector<FakePresetManager::Modified>{{kCutoff, 0, 41}, {kDrive, 1, 7}}));
    // The values from before the load are still the ones kept.
    EXPECT_EQ(lock->GetRememberedValue(kCutoff), 0.25f);
    EXPECT_EQ(lock->GetRememberedValue(kDrive), 0.5f);
    EXPECT_TRUE(manager.Performs().empty());
}

TEST_F(PresetParametersLockTest, OtherChangesOnlyUpdateTheRememberedValue)
{
    struct Case
    {
        const char* what;
        float lock;
        bool loading;
        float value;
        float remembered;
    };
    const Case cases[] = {
        {"unlocked load", 0.0f, true, 0.8f, 0.8f},
        {"lock exactly at half is off", 0.5f, true, 0.8f, 0.8f},
        {"hand edit while locked", 1.0f, false, 0.7f, 0.7f},
        {"locked load of the same value", 1.0f, true, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        auto lock = CreateDefault();
        // The manager outlives each case. The fourth starts with the lock still at 1 and Cutoff at
        // 0.7; with the binding flag down, this change still brings the remembered value back to
        // 0.25.
        manager.Change(kCutoff, 0.25f, ChangeSource::kHost);
        manager.Change(kLock, c.lock, ChangeSource::kHost);
        manager.mBindingSlots = c.loading;
        // The source is kPreset in the hand edit case too, so only the binding flag separates that
        // edit from a load.
        manager.Change(kCutoff, c.value, ChangeSource::kPreset);
        manager.mBindingSlots = false;
        EXPECT_TRUE(presets.mModified.empty()) << c.what;
        EXPECT_EQ(lock->GetRememberedValue(kCutoff), c.remembered) << c.what;
    }
}

TEST_F(PresetParametersLockTest, WithoutAPresetManagerNothingIsFlagged)
{
    auto lock = CreateDefault();
    manager.mPresetManager = nullptr;
    manager.Change(kLock, 1.0f, ChangeSource::kHost);
    Load(kCutoff, 0.8f);
    // The old value is kept even with no preset manager to tell; 0.8 would mean the load had
    // overwritten it.
    EXPECT_EQ(lock->GetRememberedValue(kCutoff), 0.25f);
    // Parameters outside the lock are not followed.
    manager.mPresetManager = &presets;
    Load(kOther, 0.8f);
    EXPECT_TRUE(presets.mModified.empty());
    // An id the lock does not follow answers -1.
    EXPECT_EQ(lock->GetRememberedValue(kOther), -1.0f);
}

TEST_F(PresetParametersLockTest, CreationErrors)
{
    struct Case
    {
        std::string xml;
        std::string message;
    };
    const Case cases[] = {
        {R"(<preset_parameters_lock lock="Nothing"/>)", "[PresetParametersLock] Lock parameter not found"},
        {R"(<preset_parameters_lock/>)", "Attribute (lock) required not defined"},
        {R"(<preset_parameters_lock lock="Lock"><param name="Nothing"/></preset_parameters_lock>)",
         "[PresetParametersLock] Lockable parameter not found: Nothing"},
        {R"(<preset_parameters_lock lock="Lock"><param name="Wave"/></preset_parameters_lock>)",
         "[PresetParametersLock] Lockable parameters must be floats: Wave"},
        {R"(<preset_parameters_lock lock="Lock"><param/></preset_parameters_lock>)",
         "Attribute (name) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Create(c.xml); }), c.message) << c.xml;

    // Destroyed, the lock leaves its parameters.
    auto lock = CreateDefault();
    EXPECT_EQ(manager.Param(kCutoff).GetListenerCount(), 1u);
    // The lock parameter has no listener, unlike the parameters it guards.
    EXPECT_EQ(manager.Param(kLock).GetListenerCount(), 0u);
    lock.reset();
    EXPECT_EQ(manager.Param(kCutoff).GetListenerCount(), 0u);
    EXPECT_EQ(manager.Param(kDrive).GetListenerCount(), 0u);
}
