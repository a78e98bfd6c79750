#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentOver.h"
#include "vezivarozedora/src/widgets/FileDropTargetAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// An area that takes files or folders dragged from the desktop ("filedroptarget"): it keeps
// to its filter (files, folders, one or many, a name pattern), shows a colour and a text while
// an acceptable drag hovers, and reports a drop through "FileDropped" and
// "FileDroppedCoords" per item, then "FileDroppedVoid" and "MultipleFilesDropped". An item
// whose file-system status cannot be read is refused. Message thread only.
class FileDropTarget : public DeclarativeUI::SmartComponentOver, public juce::FileDragAndDropTarget
{
public:
    using Node = rapidxml::xml_node<char>;

    FileDropTarget(const std::string& name, FileDropTargetAttributes attributes);
    ~FileDropTarget() override;

    // The element's attributes, the pattern compiled. Errors are CExceptions.
    static FileDropTargetAttributes GetFileDropTargetAttribute(const Node* node, XMLReadContext& context);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The regular expression of a ";"-separated list of "*" and "?" patterns.
    static std::string WildcardToRegex(const std::string& wildcard);

    // Whether one path passes the type and name filter.
    bool Accepts(const std::string& path) const;

    void UpdateAfterChildrenLoading() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    const FileDropTargetAttributes& GetAttributes() const { return mAttributes; }

private:
    void SetFeedbackColour(juce::Colour colour);
    void Restore();

    FileDropTargetAttributes mAttributes;
    juce::Colour mSavedColour{0u};
    std::string mSavedText;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mFileDropped;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int_int> mFileDroppedCoords;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mFileDroppedVoid;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mMultipleFilesDropped;
};
}
