/*
 * Expands the writer table into one function body per row, each passing its record to
 * write_record_to_value, and adds the project icon's writer by hand.
 */
#include "app/src/values/record_writers.h"

#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/project.h"
#include "quelvarine/src/gen/api/pty.h"
#include "quelvarine/src/gen/api/scheduled_task.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_status.h"
#include "quelvarine/src/gen/api/todo.h"
#include "quelvarine/src/gen/api/work_item.h"

namespace app {

// The template is instantiated here, so R must be a complete type: a new row needs the header
// defining its record among the includes above.
#define QV_VALUE_WRITER_DEF(writer, R) \
  ValueResult writer(const quelvarine::R& record) { return write_record_to_value(record); }
QV_VALUE_WRITERS(QV_VALUE_WRITER_DEF)
#undef QV_VALUE_WRITER_DEF

ValueResult write_project_icon_to_value(const std::optional<quelvarine::ProjectIcon>& icon) {
  return write_record_to_value(icon);
}

}  // namespace app
