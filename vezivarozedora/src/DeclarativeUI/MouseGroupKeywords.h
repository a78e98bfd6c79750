#pragma once

#include <string>

// Signal and slot names of the mouse-group widgets.
namespace Velmora::VeziVarozedOra::MouseGroupKeywords
{
// Component mouse group.
static const std::string kMouseEnterVoid = "MouseEnterVoid";
static const std::string kMouseExitVoid = "MouseExitVoid";
static const std::string kMouseIsOverGroup = "MouseIsOverGroup";
static const std::string kDisableMouseEvents = "DisableMouseEvents";
// Drop-target mouse group.
static const std::string kItemDragEnterVoid = "ItemDragEnterVoid";
static const std::string kItemDragExitVoid = "ItemDragExitVoid";
static const std::string kItemDragIsOverGroup = "ItemDragIsOverGroup";
}
