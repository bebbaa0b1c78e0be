// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control that holds child controls: it attaches them to the context right after itself,
// hides, disables and removes them with itself, and draws nothing of its own. The context
// owns the children; the container ignores the mouse, so its children take the clicks.

#include <memory>
#include <vector>

#include "framework/graphics/IControl.h"

class IContainerBase : public IControl
{
public:
  explicit IContainerBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  ~IContainerBase() override;

  void Draw(IGraphics&) override {}

  // Attaches the child to the context (at once when the container is attached, else with it).
  // Returns the child.
  IControl* AddChildControl(IControl* child, int tag = kNoTag, const char* group = "");
  // Removes and destroys a child.
  void RemoveChildControl(IControl* child);
  int NChildren() const { return static_cast<int>(mChildren.size()); }
  IControl* GetChild(int idx) const;
  void ForAllChildrenFunc(const std::function<void(IControl& child)>& func);

  void Hide(bool hide) override;
  void SetDisabled(bool disabled) override;

  // Context use: attach the children added before the container was attached; forget a removed child.
  void AttachPendingChildren();
  void ForgetChild(IControl* child);

private:
  struct PendingChild
  {
    std::unique_ptr<IControl> control;
    int tag;
    std::string group;
  };

  std::vector<IControl*> mChildren;
  std::vector<PendingChild> mPending;
};
