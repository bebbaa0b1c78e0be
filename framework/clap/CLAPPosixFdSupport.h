// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLAP's posix-fd-support extension: the host watches a file descriptor of the plug-in's in its
// main-thread loop (poll, select, epoll) and calls the plug-in's on_fd when it is ready. The
// CLAP headers of Debian's dpf-source (CLAP 1.1) leave this extension out, so its interface is
// declared here as the CLAP 1.x interface defines it; headers that have it are used instead.

#if __has_include(<clap/ext/posix-fd-support.h>)
#include <clap/ext/posix-fd-support.h>
#else
#include <clap/host.h>
#include <clap/plugin.h>

#include <cstdint>

static constexpr const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

extern "C" {
// Which events a descriptor is watched for (register_fd, modify_fd) and which happened (on_fd).
enum
{
  CLAP_POSIX_FD_READ = 1 << 0,
  CLAP_POSIX_FD_WRITE = 1 << 1,
  CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support
{
  // [main-thread] Level-triggered: called as long as the descriptor is ready.
  void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support
{
  // [main-thread]
  bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;
}
#endif
