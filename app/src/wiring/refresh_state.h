#pragma once
// What follows every handled message and command: each feature brings what it derives from the
// model up to date.
namespace app {

struct Root;

void refresh_features(Root& root);

}  // namespace app
