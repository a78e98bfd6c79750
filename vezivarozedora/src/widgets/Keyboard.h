#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IKeyboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class KeyboardKey;

// A bitmap music keyboard ("keyboard"): one child key per note, its pressed and released
// images from a folder flagged by an "info.txt", named key_<up|down>_<note>_bounds_<x>_<xend>.
// Keys write velocity / 127 to their note's parameter on a press and 0 on the release, and a
// drag moves the note from key to key. Message thread only.
class Keyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener, public IKeyboard
{
public:
    struct Bounds
    {
        int mX = 0;
        int mWidth = 0;
        int mHeight = 0;
    };
    struct KeyImageInfo
    {
        std::string mDownImage;
        int mDownX = 0;
        std::string mUpImage;
        int mUpX = 0;
        KeyboardKey* mKey = nullptr; // owned as a smart child
        Bounds mPressed;
        Bounds mReleased;
    };
    struct Settings
    {
        std::string mImagePath;
        int mMidiFirst = 0;
        int mNbKeys = 0;
        float mScaleKeysPosX = 1.0f;
        bool mTransparency = false;
        bool mAdjustSpacing = false;
        int mMinimalSpacing = 0;
    };

    Keyboard(const std::string& name, const Settings& settings,
             DeclarativeUI::IParameterControllerGenerator* generator, int32_t firstParam);
    ~Keyboard() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Reads the key folder. Throws for a badly named file or a wrong number of notes.
    void LoadKeyImages();
    void CreateKeys();
    void PlaceKeys();
    void ComputeKeyGeometry();
    void NoteOnMouse(int note, int velocity, int inParentKey);
    void NoteOffMouse(int inParentKey);

    int ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height) override;
    const std::map<int, KeyImageInfo>& GetKeys() const { return mKeys; }
    const std::map<int, int>& GetSoundingNotes() const { return mSoundingNotes; }
    KeyboardKey* GetKey(int note) const;

    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* widget) override;

private:
    void SetKeyBoundsForState(KeyboardKey& key);
    void RemoveKeys();

    Settings mSettings;
    std::map<int, KeyImageInfo> mKeys;
    std::map<int, int> mSoundingNotes;
    int32_t mFirstParam;
    int mXOffset = 0;
    // Made by CreateKeys, in note order, until PlaceKeys makes them smart children.
    std::vector<std::unique_ptr<KeyboardKey>> mUnplacedKeys;
    DeclarativeUI::IParameterControllerGenerator* mGenerator; // not owned
};
}
