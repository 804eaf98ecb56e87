/*
 * Turns an engine answer into transcript and info records, and afterwards refits both lists with
 * spare capacity and checks their id order.
 */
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

template <class T>
bool ids_ascend(const std::vector<T>& list) {
  // The test is strict, so a repeated id counts as out of order; an empty list or a single id
  // passes.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (!(list[i - 1].id < list[i].id)) return false;
  return true;
}

}  // namespace

// answered is declared before infos, so it is already set when infos tests it.
ReadMessages::ReadMessages(const json::Value& messages)
    : answered(messages.is_array()),
      messages(append_transcript_messages(messages)),
      infos(answered ? parse_message_infos(messages)
                     : std::vector<quelvarine::blocking::MessageInfo>{}) {}

void ReadMessages::leave_room() {
  fit_with_room(messages);
  fit_with_room(infos);
  messages_in_order = ids_ascend(messages);
  infos_in_order = ids_ascend(infos);
}

}  // namespace app
