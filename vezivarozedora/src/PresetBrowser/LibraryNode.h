#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class ILibraryNodeView;
class SmartFilledController;

// One entry of the library tree that hardware browsing walks: a list of filter values, a view
// of the user's library, a bank or a playlist. A node owns its children.
class LibraryNode
{
public:
    // What a node stands for.
    enum Kind : uint32_t
    {
        kInstruments = 0,
        kTypes = 1,
        kSubtypes = 2,
        kBanks = 3,
        kLeaf = 4,
        kMyLibrary = 5,
        kMyPresets = 6,
        kRecentlyPlayed = 7,
        kLikedSounds = 8,
        kPlaylists = 9,
        kPlaylist = 10,
    };
    // Entering a value list with few selectable values: stop, enter the single value and select
    // it, or pass through without selecting when at most one value is selectable.
    static constexpr int32_t kAutoEnterNone = 0;
    static constexpr int32_t kAutoEnterSelect = 1;
    static constexpr int32_t kAutoEnterPass = 2;

    LibraryNode(std::string name, uint32_t kind, SmartFilledController* filter, ILibraryNodeView* view,
                LibraryNode* parent);
    LibraryNode(const LibraryNode&) = delete;
    LibraryNode& operator=(const LibraryNode&) = delete;

    LibraryNode& AddChild(std::string name, uint32_t kind, SmartFilledController* filter, ILibraryNodeView* view);
    void ClearChildren();
    // This node and every node below it lose their views (the browser view went away).
    void ForgetViews();
    size_t GetChildCount() const { return mChildren.size(); }
    bool HasChildren() const { return !mChildren.empty(); }
    LibraryNode& GetChild(size_t index) { return *mChildren.at(index); }
    // Null outside the entries.
    LibraryNode* FindChild(int32_t index);

    std::string mName;
    SmartFilledController* mFilter = nullptr;
    LibraryNode* mParent = nullptr;
    uint32_t mKind = kLeaf;
    ILibraryNodeView* mView = nullptr;
    int32_t mSelected = 0;
    bool mListsValues = false;
    bool mRestartAtFirst = true;
    int32_t mAutoEnter = kAutoEnterNone;

private:
    std::vector<std::unique_ptr<LibraryNode>> mChildren;
};
}
