#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/PianoRollModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The note editor of the step sequencer ("pianoroll"): rows by steps, notes with a length,
// moved and resized by the mouse, two per-note values dragged vertically, a loop length per
// row. The grid lives in three data parameters of rows x steps floats, written back after
// every edit; the grid work itself is PianoRollModel. The edited cell's values go out as
// signals and come back through slots. Message thread only.
class PianoRoll : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    // Parameter roles, in the order of the names.
    enum Role : std::size_t
    {
        kIsRunning,
        kCurrentStep,
        kPositionInStep,
        kState,
        kParam1State,
        kParam2State,
        kTrackLength,
        kPolyrhythm,
        kOnOff,
        kRoleCount,
    };
    static const std::vector<std::string>& RoleNames();

    struct Look
    {
        juce::Colour mBgDark{0xff4c4c4cu};
        juce::Colour mBgLight{0xff545454u};
        juce::Colour mInactive{0xff404040u};
        juce::Colour mLines{0xff404040u};
        juce::Colour mSteps{0xff202020u};
        juce::Colour mEditedNote{0xffffffffu};
        juce::Colour mTrackLength{0xffffffffu};
        juce::Colour mPlayback{0xffff4040u};
        bool mShowParamInStep = false;
        bool mShowSelectedStep = true;
        bool mShowParam1AsNote = false;
        bool mShowParam2AsVelocity = false;
        float mParam1Sensitivity = 0.004f;
        float mParam2Sensitivity = 0.004f;
        bool mColorKeyRows = false;
        int mColorKeyRowsOffset = 0;
    };

    // Throws the messages of a missing mandatory parameter and of data blocks of another size.
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              DeclarativeUI::ParamListDescription description, int rows, int steps, bool edit);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    virtual void WriteModel();
    virtual void EmitEditedCellSignals();
    virtual int GetMaxNoteValue() const { return 127; }
    virtual juce::Colour GetNoteColour(float value) const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;
    void Open(const std::string& text) override;
    void UpdateViewFromModel(int32_t paramId) override;

    PianoRollModel& GetModel() { return mModel; }
    Look& GetLook() { return mLook; }
    int GetMode() const { return mMode; }
    bool IsRunning() const { return mIsRunning; }
    bool IsOn() const { return mOnOff; }
    const std::vector<float>& GetCurrentSteps() const { return mCurrentStep; }
    // The cell under a point, (-1, -1) outside.
    juce::Point<int> CellAt(juce::Point<float> p) const;
    // The step under a point, by halves in half steps; -1 outside.
    float PositionAt(juce::Point<float> p) const;

private:
    int32_t RoleId(std::size_t role) const { return mRoleIds[role]; }
    bool Bound(std::size_t role) const { return mRoleIds[role] != -1; }
    int RoleOf(int32_t paramId) const;
    void ReadLayer(std::size_t role, PianoRollModel::Layer& layer);
    void WriteLayer(std::size_t role, const PianoRollModel::Layer& layer, bool notify);
    void CheckDataSize(std::size_t role, std::size_t bytes, const std::string& prefix);
    int ModeAt(juce::Point<float> p, bool shift) const;
    juce::Rectangle<float> NoteArea(int row, int step, float length) const;

    PianoRollModel mModel;
    Look mLook;
    bool mEditEnabled;
    std::vector<float> mCurrentStep;
    std::vector<float> mPositionInStep;
    bool mOnOff = true;
    bool mIsRunning = false;
    int mMode = 0;
    juce::Point<float> mDownPosition;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mNoteOn;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double>> mLength;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double>> mParam1;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double>> mParam2;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mStepInfo;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mStepChanged;
};
}
