// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLAP's tail and render extensions: how long the plug-in sounds on after its input falls silent,
// and whether it renders differently offline. The CLAP headers of Debian's dpf-source (CLAP 1.1)
// leave both out, so their interfaces are declared here as the CLAP 1.x interface defines them;
// headers that have them are used instead.

#if __has_include(<clap/ext/tail.h>) && __has_include(<clap/ext/render.h>)
#include <clap/ext/render.h>
#include <clap/ext/tail.h>
#else
#include <clap/plugin.h>

#include <cstdint>

static constexpr const char CLAP_EXT_TAIL[] = "clap.tail";
static constexpr const char CLAP_EXT_RENDER[] = "clap.render";

extern "C" {
typedef struct clap_plugin_tail
{
  // [main-thread, audio-thread] The tail in samples; INT32_MAX or more: endless.
  uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;

enum
{
  CLAP_RENDER_REALTIME = 0, // the host processes in real time
  CLAP_RENDER_OFFLINE = 1,  // the host renders as fast (or as slowly) as it can
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
  // [main-thread] Whether the plug-in can only run in real time.
  bool(CLAP_ABI* has_hard_realtime_requirement)(const clap_plugin_t* plugin);
  // [main-thread] The mode the host renders in; true when the plug-in accepts it.
  bool(CLAP_ABI* set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;
}
#endif
