// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the editor tests of the plug-in formats: a private X server (DISPLAY pointed at it), a
// connection to it, and a mapped 1200 x 800 top-level window that stands for the host's window
// the editor embeds in.

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/Xvfb.h"

class HostParentWindow
{
public:
  ~HostParentWindow() { Close(); }

  // Empty when the window stands; else why the test cannot run (it is skipped). withXdotool: the
  // test drives the pointer or the keys with xdotool too.
  std::string Open(bool withXdotool = false)
  {
    if (!Installed("/usr/bin/Xvfb") || (withXdotool && !Installed("/usr/bin/xdotool")))
      return withXdotool ? "Xvfb or xdotool is not installed" : "Xvfb is not installed";
    mServer = std::make_unique<Xvfb>();
    if (mServer->Display().empty())
      return "Xvfb did not start";
    ::setenv("DISPLAY", mServer->Display().c_str(), 1);
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay)
      return "no connection to Xvfb";
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1200, 800, 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    return {};
  }

  // The window destroyed (its errors, if any, reported before this returns) and the connection
  // closed; the test closes its editor first.
  void Close()
  {
    if (!mDisplay)
      return;
    XDestroyWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    mParent = 0;
  }

  Display* Connection() const { return mDisplay; }
  Window Parent() const { return mParent; }

private:
  std::unique_ptr<Xvfb> mServer;
  Display* mDisplay = nullptr;
  Window mParent = 0;
};
