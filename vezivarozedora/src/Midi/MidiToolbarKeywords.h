#pragma once

#include <string>

// Keywords of the MIDI configuration toolbar (VelmoraToolbarMidiConfig).
namespace Velmora::VeziVarozedOra::MidiToolbarKeywords
{
// Attribute read when the toolbar is created; empty when absent.
static const std::string kExtension = "extension";
// The child popup the toolbar looks up once the GUI is loaded.
static const std::string kMidiSavePopup = "MidiSavePopup";
// Below the toolbar.
static const std::string kMenuButton = "Toolbar_MidiConfig_MidiMenu";
static const std::string kConfigNameLabel = "Toolbar_MidiConfig_ConfigName";
// Inside the save popup.
static const std::string kNameEditor = "Save MidiConfig Name Editor";
static const std::string kOkButton = "MidiConfig Save Buttons Ok";
static const std::string kCancelButton = "MidiConfig Save Buttons Cancel";
static const std::string kDiscardButton = "MidiConfig Save Buttons Discard";
static const std::string kNameLabel = "Save MidiConfig Name Label";
static const std::string kSaveTitle = "MidiConfig_Save_Title";
// In the whole GUI.
static const std::string kMessagePopup = "MessagePopup";
}
