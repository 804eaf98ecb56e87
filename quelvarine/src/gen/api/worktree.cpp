/*
 * Binds the three Worktree members to the names they carry in a record.
 */
#include "quelvarine/src/gen/api/worktree.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(Worktree, field<&Worktree::name>("name"), field<&Worktree::branch>("branch"),
          field<&Worktree::directory>("directory"));

}  // namespace quelvarine
