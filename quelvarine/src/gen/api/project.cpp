/*
 * Binds a project with its icon and times to JSON, and offers a key lookup on the project's table.
 */
#include "quelvarine/src/gen/api/project.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ProjectIcon, field<&ProjectIcon::url>("url"), field<&ProjectIcon::color>("color"));

QV_RECORD(ProjectTime, field<&ProjectTime::created>("created"),
          field<&ProjectTime::updated>("updated"), field<&ProjectTime::initialized>("initialized"));

// Moving an entry changes what match_project_field_name returns: "id" is 0, "time" 5,
// "approvedExternalIncludes" 7.
QV_RECORD(Project, field<&Project::id>("id"), field<&Project::worktree>("worktree"),
          field<&Project::vcs>("vcs"), field<&Project::name>("name"), field<&Project::icon>("icon"),
          field<&Project::time>("time"), field<&Project::sandboxes>("sandboxes"),
          field<&Project::approved_external_includes>("approvedExternalIncludes"));

int match_project_field_name(std::string_view key) {
  // The null pointer carries only the type that picks the table.
  return records::match_field(record_table(static_cast<const Project*>(nullptr)), key);
}

}  // namespace quelvarine
