#pragma once

#include <string>

// Keywords of the MIDI configuration toolbar (VelmoraToolbarMidiConfig).
namespace Velmora::VeziVarozedOra::MidiToolbarKeywords
{
// Attribute read when the toolbar is created; empty when absent.
static const std::string kExtension = "extension";
// The child popup the toolbar looks up once the GUI is loaded.
static const std::string kMidiSavePopup = "MidiSavePopup";
}
