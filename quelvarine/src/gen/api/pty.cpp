/*
 * Binds the members of Pty to JSON keys that are spelled the same as the members.
 */
#include "quelvarine/src/gen/api/pty.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(Pty, field<&Pty::id>("id"), field<&Pty::title>("title"), field<&Pty::command>("command"),
          field<&Pty::args>("args"), field<&Pty::cwd>("cwd"), field<&Pty::status>("status"),
          field<&Pty::pid>("pid"));

}  // namespace quelvarine
