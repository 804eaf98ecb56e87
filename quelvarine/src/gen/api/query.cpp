/*
 * Names the URL parameters of each query record, using the same record tables as the JSON types.
 * The order of entries matches the order of the pairs in the URL.
 */
#include "quelvarine/src/gen/api/query.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(SessionListQuery, field<&SessionListQuery::start>("start"),
          field<&SessionListQuery::search>("search"), field<&SessionListQuery::limit>("limit"),
          field<&SessionListQuery::include_archived>("include_archived"),
          field<&SessionListQuery::search_content>("search_content"));

QV_RECORD(SessionMessagesQuery, field<&SessionMessagesQuery::limit>("limit"));

// This name is in camel case, while the session list's "include_archived" and "search_content"
// keep their underscores.
QV_RECORD(SessionDiffQuery, field<&SessionDiffQuery::message_id>("messageID"));

QV_RECORD(TaskOutputQuery, field<&TaskOutputQuery::offset>("offset"),
          field<&TaskOutputQuery::limit>("limit"));

// `query` is the one member here that is not optional.
QV_RECORD(FindFileQuery, field<&FindFileQuery::query>("query"), field<&FindFileQuery::dirs>("dirs"),
          field<&FindFileQuery::type>("type"), field<&FindFileQuery::limit>("limit"));

QV_RECORD(MemorySearchQuery, field<&MemorySearchQuery::query>("query"),
          field<&MemorySearchQuery::limit>("limit"));

}  // namespace quelvarine
