#pragma once
// A project of the engine: the folder its sessions belong to. Times in milliseconds since the
// Unix epoch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct ProjectIcon {
  std::optional<std::string> url;
  std::optional<std::string> color;
  friend bool operator==(const ProjectIcon&, const ProjectIcon&) = default;
};
QV_DECLARE_RECORD(ProjectIcon);

struct ProjectTime {
  double created = 0;
  double updated = 0;
  std::optional<double> initialized;
  friend bool operator==(const ProjectTime&, const ProjectTime&) = default;
};
QV_DECLARE_RECORD(ProjectTime);

struct Project {
  std::string id;
  std::string worktree;
  std::optional<std::string> vcs;
  std::optional<std::string> name;
  std::optional<ProjectIcon> icon;
  ProjectTime time;
  std::vector<std::string> sandboxes;
  std::optional<std::vector<std::string>> approved_external_includes;
  friend bool operator==(const Project&, const Project&) = default;
};
QV_DECLARE_RECORD(Project);

// The field a key of a Project object names (0 to 7), or -1 for a key it ignores.
int match_project_field_name(std::string_view key);

}  // namespace quelvarine
