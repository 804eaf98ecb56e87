#include "quelvarine/src/blocking/records/attachment.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD_TABLE(FileAttachment,
                make_table("FileAttachment", {field<&FileAttachment::mime>("mime"),
                                              field<&FileAttachment::filename>("filename"),
                                              field<&FileAttachment::url>("url")})
                    .with_fixed("type", "file"));

}  // namespace quelvarine::blocking
