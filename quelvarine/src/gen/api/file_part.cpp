#include "quelvarine/src/gen/api/file_part.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD_TABLE(FilePart,
                make_table("FilePart",
                           {field<&FilePart::id>("id"), field<&FilePart::session_id>("sessionID"),
                            field<&FilePart::message_id>("messageID"),
                            field<&FilePart::mime>("mime"), field<&FilePart::filename>("filename"),
                            field<&FilePart::url>("url"), field<&FilePart::source>("source")})
                    .with_fixed("type", "file"));

}  // namespace quelvarine
