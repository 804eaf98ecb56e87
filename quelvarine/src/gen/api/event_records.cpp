// The record of every event (its one key, "properties"), apart from the union over them in
// event.cpp: compiled together, the two took the compiler past 1.5 GB of memory.
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/event.h"

namespace quelvarine {

#define QV_EVENT_RECORD_DEF(W, name, P) QV_RECORD(W, field<&W::properties>("properties"))
QV_EVENT_ROWS(QV_EVENT_RECORD_DEF)
#undef QV_EVENT_RECORD_DEF

}  // namespace quelvarine
