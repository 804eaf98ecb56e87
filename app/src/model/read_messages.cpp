#include "app/src/model/read_messages.h"

#include "app/src/model/transcript_parts.h"

#include <iterator>
#include <utility>

namespace app {

namespace {

template <class T>
void fit_with_room(std::vector<T>& list) {
  const std::size_t wanted = list.size() + ReadMessages::kRoom;
  if (list.capacity() == wanted) return;
  std::vector<T> fitted;
  fitted.reserve(wanted);
  std::move(list.begin(), list.end(), std::back_inserter(fitted));
  list = std::move(fitted);
}

}  // namespace

ReadMessages::ReadMessages(const json::Value& messages)
    : answered(messages.is_array()),
      messages(append_transcript_messages(messages)),
      infos(answered ? parse_message_infos(messages)
                     : std::vector<quelvarine::blocking::MessageInfo>{}) {}

void ReadMessages::leave_room() {
  fit_with_room(messages);
  fit_with_room(infos);
}

}  // namespace app
