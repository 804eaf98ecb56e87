#pragma once
// Every module's AppMessage handlers, so that the dispatcher sees them all. One line per module.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/core_messages.h"
#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/engine_outage.h"
#include "app/src/core/picture_messages.h"
#include "app/src/core/session_messages.h"
#include "app/src/core/turn_messages.h"
#include "app/src/views/cards/request_messages.h"
#include "app/src/views/overlays/history_commands.h"

#include "app/src/browser/browser_commands.h"
