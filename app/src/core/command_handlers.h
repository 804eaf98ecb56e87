#pragma once
// Every area's command handlers, so that the dispatcher sees them all. One line per area.
#include "app/src/core/a11y_commands.h"
#include "app/src/core/composer_commands.h"
#include "app/src/core/core_commands.h"
#include "app/src/core/fork_rewind_commands.h"
#include "app/src/core/split_view.h"
#include "app/src/views/cards/request_answers.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/conversation/steps/fold_commands.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/sidebar/sidebar_commands.h"
#include "app/src/views/sidebar/sidebar_search.h"

#include "app/src/views/header/display_settings.h"
#include "app/src/views/header/header_commands.h"
#include "app/src/views/palette/palette_commands.h"

#include "app/src/browser/browser_commands.h"
