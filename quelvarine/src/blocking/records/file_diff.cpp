/*
 * Ties the members of FileDiff and Worktree to their JSON keys for the record codec.
 */
#include "quelvarine/src/blocking/records/file_diff.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

// Of these keys only "file" goes without the Defaulted mark.
QV_RECORD(FileDiff, field<&FileDiff::file>("file"),
          field<&FileDiff::before>("before", Presence::Defaulted),
          field<&FileDiff::after>("after", Presence::Defaulted),
          field<&FileDiff::additions>("additions", Presence::Defaulted),
          field<&FileDiff::deletions>("deletions", Presence::Defaulted));

QV_RECORD(Worktree, field<&Worktree::name>("name"), field<&Worktree::branch>("branch"),
          field<&Worktree::directory>("directory"));

}  // namespace quelvarine::blocking
