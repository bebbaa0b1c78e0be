// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IContainerBase.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"

IContainerBase::IContainerBase(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
  : IControl(bounds, paramIdx, std::move(actionFunc))
{
  mIgnoreMouse = true;
}

IContainerBase::~IContainerBase() = default;

IControl* IContainerBase::AddChildControl(IControl* child, int tag, const char* group)
{
  // A null child is ignored and nullptr comes back.
  if (!child)
    return nullptr;
  child->SetParent(this);
  // The child is listed in mChildren at once either way, so GetChild, NChildren and
  // ForAllChildrenFunc see it before it is attached.
  mChildren.push_back(child);
  if (IsAttached() && GetUI())
    GetUI()->AttachControl(child, tag, group);
  else
    mPending.push_back({std::unique_ptr<IControl>(child), tag, group ? group : ""});
  return child;
}

void IContainerBase::AttachPendingChildren()
{
  std::vector<PendingChild> pending;
  // Swapped into a local first, so mPending is already empty while the context takes each child
  // over through release().
  pending.swap(mPending);
  for (PendingChild& p : pending)
    GetUI()->AttachControl(p.control.release(), p.tag, p.group.c_str());
}

void IContainerBase::RemoveChildControl(IControl* child)
{
  // A pointer that is not one of this container's children is ignored.
  if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end())
    return;
  // An attached child is left to the context's RemoveControl; only an unattached one is dropped
  // from both lists here, and its pending unique_ptr destroys it.
  if (child->IsAttached() && GetUI())
  {
    GetUI()->RemoveControl(child);
    return;
  }
  ForgetChild(child);
  std::erase_if(mPending, [&](const PendingChild& p) { return p.control.get() == child; });
}

void IContainerBase::ForgetChild(IControl* child) { std::erase(mChildren, child); }

IControl* IContainerBase::GetChild(int idx) const
{
  return idx >= 0 && idx < NChildren() ? mChildren[static_cast<size_t>(idx)] : nullptr;
}

void IContainerBase::ForAllChildrenFunc(const std::function<void(IControl&)>& func)
{
  // The loop runs over a copy and skips any child that an earlier call of func removed from
  // mChildren, so func may remove children without breaking the iteration.
  const std::vector<IControl*> snapshot = mChildren;
  for (IControl* child : snapshot)
    if (std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
      func(*child);
}

void IContainerBase::Hide(bool hide)
{
  IControl::Hide(hide);
  ForAllChildrenFunc([hide](IControl& c) { c.Hide(hide); });
}

void IContainerBase::SetDisabled(bool disabled)
{
  IControl::SetDisabled(disabled);
  ForAllChildrenFunc([disabled](IControl& c) { c.SetDisabled(disabled); });
}
