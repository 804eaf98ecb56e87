#pragma once
// Every module's AppMessage handlers, so that the dispatcher sees them all. One line per module.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/changes_commands.h"
#include "app/src/core/core_messages.h"
#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/engine_outage.h"
#include "app/src/core/picture_messages.h"
#include "app/src/core/rail_commands.h"
#include "app/src/core/session_messages.h"
#include "app/src/core/turn_messages.h"
#include "app/src/terminal/terminal_root.h"
#include "app/src/views/cards/request_messages.h"
#include "app/src/views/overlays/history_commands.h"

#include "app/src/browser/browser_commands.h"
#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/memory_panel_commands.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/plugins/panel_commands.h"
#include "app/src/views/remote/remote_commands.h"
#include "app/src/views/schedules/schedule_commands.h"

#include "app/src/views/tasks/task_commands.h"
