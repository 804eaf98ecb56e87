#pragma once
// The text fields of the providers overlay and the plugins panel, each with its subscription;
// present only while their overlay (or, for the key, its entry) is open. The key field is the
// only place the application holds a key.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/subscription.h"

#include <optional>
#include <string>

namespace app {

struct HeldField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct ProviderKeyEntry {
  std::string provider;
  HeldField held;
};

struct PanelFields {
  std::optional<HeldField> provider_search;
  std::optional<ProviderKeyEntry> provider_key;
  std::optional<HeldField> skills_filter;
};

}  // namespace app
