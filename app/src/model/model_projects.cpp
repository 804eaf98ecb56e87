/*
 * Appends a project to the model's list, refusing an empty or repeated path.
 */
#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

bool AppModel::add_project(std::string_view path) {
  if (path.empty()) return false;
  // Paths compare byte for byte, so "/a" and "/a/" are two projects.
  if (std::any_of(projects.begin(), projects.end(),
                  [&](const ProjectEntry& p) { return p.path == path; }))
    return false;
  projects.push_back(ProjectEntry{std::string(path)});
  return true;
}

}  // namespace app
