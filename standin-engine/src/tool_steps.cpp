/*
 * Builds a list of tool steps from what the project folder holds, then plays them one by one, each
 * as a part that goes from pending through running to its end. All looking at the folder, and the
 * start of the subagent's turn, happen in script before the first part is emitted; play_tool_steps
 * adds only the pace and the states. No command is run and no file is changed: the listing and the
 * file's text come from list_tool and read_tool, while exit codes and success messages are fixed.
 */
#include "standin-engine/src/tool_steps.h"

#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/tools.h"

#include <fmt/format.h>

namespace standin {
namespace {

using namespace std::chrono_literals;

// A call together with its result, both settled before the step is played.
struct Step {
  std::string tool;
  Json input;
  std::string title;
  std::string output;
  // Starts as an empty object, so a step that sets no metadata, such as the read, reports {} and
  // not null.
  Json metadata = Json::object();
  bool failed = false;
};

// The file the read and the edit look at: the first regular file of the folder, by name.
std::string first_file(const std::filesystem::path& directory) {
  // Directory order is unspecified, so the smallest name is kept, compared byte by byte: "B.txt"
  // comes before "a.txt". Stays empty when the folder cannot be opened or has no regular file.
  std::string best;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code type_ec;
    // A link may lead out of the folder; the agent only looks at what is in it.
    if (it->is_symlink(type_ec) || !it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (best.empty() || name < best) best = name;
  }
  return best;
}

// A read's output as the engine gives it: each line after its number and a bar.
std::string numbered(const std::string& text) {
  // The text "a\nb\n" gives "00001| a" and "00002| b": a final newline starts no further line, and
  // empty text gives no lines at all.
  std::string out;
  std::size_t number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out += fmt::format("{:05}| {}\n", number, text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<Step> script(StepPlayer& player) {
  const std::string folder = player.directory.string();
  std::vector<Step> steps;

  // Used twice: as the output of the ls step and for the number of entries the subagent reports.
  const ToolOutcome listing = list_tool(player.directory, "");
  Step ls{"bash", {{"command", "ls -p"}, {"description", "List the project folder"}}, "ls -p"};
  // The escapes turn bold on and off, so the output carries terminal codes besides text. A listing
  // that failed leaves the bold stretch empty.
  ls.output =
      fmt::format("[cwd in {}]\n\x1b[1m{}\x1b[0m", folder, listing.ok ? listing.output : "");
  ls.metadata = {{"exit", 0}, {"description", "List the project folder"}};
  steps.push_back(std::move(ls));

  Step missing{"bash",
               {{"command", "test -f missing.txt && echo found # look for it"}},
               "test -f missing.txt"};
  // What test prints and returns for a file that is not there: nothing, and exit code 1. The step
  // still completes; the exit code is told only in the metadata.
  missing.output = "";
  missing.metadata = {{"exit", 1}};
  steps.push_back(std::move(missing));

  const std::string file = first_file(player.directory);
  // Used when the folder has no regular file, or when read_tool refuses the one found, for example
  // because it is above 64 KiB.
  std::string text = "int main() {\n  return 1;\n}\n";
  if (!file.empty()) {
    const ToolOutcome read = read_tool(player.directory, file);
    if (read.ok) text = read.output;
  }
  const std::string path = (player.directory / (file.empty() ? "example.cpp" : file)).string();
  Step read{"read", {{"filePath", path}}, fmt::format("Read {}", file)};
  read.output = fmt::format("<file>\n{}</file>", numbered(text));
  steps.push_back(std::move(read));

  // The old string is the whole text and the new one appends a comment line. For text that ends in
  // a newline that is one line more, as the fixed counts of 1 and 0 say.
  const std::string edited = text + "// checked by the scripted agent\n";
  Step edit{"edit", {{"filePath", path}, {"oldString", text}, {"newString", edited}}, file};
  edit.output = "Edit applied successfully.";
  edit.metadata = {
      {"filediff",
       {{"file", path}, {"before", text}, {"after", edited}, {"additions", 1}, {"deletions", 0}}}};
  steps.push_back(std::move(edit));

  // Only the path is put together; no file is made.
  const std::string notes = (player.directory / "NOTES.md").string();
  Step write{"write",
             {{"filePath", notes}, {"content", "# Notes\n\n- looked at the folder\n- ran ls\n"}},
             "NOTES.md"};
  write.output = "Wrote file successfully.";
  steps.push_back(std::move(write));

  Json todos = Json::array();
  const char* items[][2] = {{"List the folder", "completed"},
                            {"Read the first file", "completed"},
                            {"Write the notes", "in_progress"},
                            {"Ask for a review", "pending"}};
  for (std::size_t i = 0; i < 4; ++i)
    todos.push_back({{"content", items[i][0]},
                     {"status", items[i][1]},
                     {"priority", "medium"},
                     {"id", std::to_string(i + 1)}});
  Step todo{"todowrite", {{"todos", todos}}, "4 todos"};
  todo.output = todos.dump();
  steps.push_back(std::move(todo));

  const std::string description = "Survey the project folder";
  const std::string brief = "Look at the folder and report.";
  Step task{"task",
            {{"description", description}, {"prompt", brief}, {"subagent_type", "explore"}},
            description};
  const std::string child = player.child_session(description + " (@explore subagent)");
  // An empty std::function would throw when called, so without start_turn the child session is
  // made but gets no turn.
  if (player.start_turn) {
    TurnRequest turn;
    turn.session_id = child;
    turn.directory = player.directory.string();
    turn.text = brief;
    turn.parts = Json::array({{{"type", "text"}, {"text", brief}}});
    turn.agent = "explore";
    player.start_turn(std::move(turn));
  }
  task.metadata = {{"sessionId", child}};
  // The count is taken before list_tool cuts its output, so a folder of 250 entries is reported as
  // 250 although 200 are listed.
  task.output = fmt::format(
      "The folder holds {} entries.\n\nNothing needs attention.\n\n<task_metadata>\nsession_id: "
      "{}\n</task_metadata>",
      listing.ok ? listing.metadata.value("count", 0) : 0,
      task.metadata["sessionId"].get<std::string>());
  steps.push_back(std::move(task));
  return steps;
}

}  // namespace

void play_tool_steps(StepPlayer& player) {
  // The vector that script returns lives until the loop ends, so the references into it stay
  // valid.
  for (Step& step : script(player)) {
    Json part = player.new_part("tool");
    part["callID"] = new_id("call");
    part["tool"] = step.tool;
    part["state"] = tool_pending(step.input, step.input.dump());
    player.emit_part(part);
    player.pause(30ms);
    // Taken after the first pause, so the reported time covers the running stretch and not the
    // pending one.
    const std::int64_t start = now_ms();
    part["state"] = tool_running(step.input, step.title, start);
    player.emit_part(part);
    player.pause(60ms);
    // The state is replaced on the same part, whose id and callID stay, so this updates the step
    // already shown.
    part["state"] = step.failed ? tool_error(step.input, step.output, start, now_ms())
                                : tool_completed(step.input, step.output, step.title, step.metadata,
                                                 start, now_ms());
    player.emit_part(part);
  }
}

}  // namespace standin
