#include "app/src/model/read_messages.h"

#include "app/src/model/transcript_parts.h"

namespace app {

ReadMessages::ReadMessages(const json::Value& messages)
    : answered(messages.is_array()),
      messages(append_transcript_messages(messages)),
      infos(answered ? parse_message_infos(messages)
                     : std::vector<quelvarine::blocking::MessageInfo>{}) {}

}  // namespace app
