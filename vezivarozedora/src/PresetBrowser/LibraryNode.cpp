/*
 * Builds and walks a tree of nodes in which each parent owns its children and each child points
 * back to its parent. Filters and views are plain pointers that the tree never frees, hence the
 * recursive way to drop the views.
 */
#include "vezivarozedora/src/PresetBrowser/LibraryNode.h"

#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
LibraryNode::LibraryNode(std::string name, uint32_t kind, SmartFilledController* filter, ILibraryNodeView* view,
                         LibraryNode* parent)
    : mName(std::move(name)), mFilter(filter), mParent(parent), mKind(kind), mView(view)
{
}

LibraryNode& LibraryNode::AddChild(std::string name, uint32_t kind, SmartFilledController* filter,
                                   ILibraryNodeView* view)
{
    mChildren.push_back(std::make_unique<LibraryNode>(std::move(name), kind, filter, view, this));
    // The reference survives later additions, since the vector moves only the pointers;
    // ClearChildren ends it.
    return *mChildren.back();
}

void LibraryNode::ClearChildren() { mChildren.clear(); }

void LibraryNode::ForgetViews()
{
    mView = nullptr;
    for (const std::unique_ptr<LibraryNode>& child : mChildren)
        child->ForgetViews();
}

LibraryNode* LibraryNode::FindChild(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mChildren.size())
        return nullptr;
    return mChildren[static_cast<size_t>(index)].get();
}
}
