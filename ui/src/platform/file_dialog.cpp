/*
 * Asks the person for files or folders and turns the outcome into paths, an empty list for a
 * cancel, or an error. run_file_dialog tries the portal first, then the first installed entry of
 * kPrograms, whose function builds the arguments and whose separator splits the output. DialogRun
 * puts that blocking call on a thread and shares a cancellation and a finished flag with it, while
 * DialogRuns keeps the runs alive. Callbacks run on the dialog's thread and must be fit for that.
 */
#include "ui/src/platform/file_dialog.h"

#include "platform/src/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ui {
namespace {

// A dialog program: how it is asked, and how it lists the chosen paths.
struct DialogProgram {
  const char* name;
  std::vector<std::string> (*arguments)(const FileDialogOptions& options);
  char separator;
};

// File names can hold zenity's default separator, '|', but hardly this control character.
constexpr char kZenitySeparator = '\x1f';

std::vector<std::string> zenity_arguments(const FileDialogOptions& options) {
  std::vector<std::string> args{"--file-selection", "--title=" + options.title,
                                std::string("--separator=") + kZenitySeparator};
  if (options.directories) args.push_back("--directory");
  if (options.multiple) args.push_back("--multiple");
  if (options.save) args.push_back("--save");
  if (options.start) args.push_back("--filename=" + options.start->string());
  for (const auto& [name, patterns] : options.filters)
    args.push_back("--file-filter=" + name + " | " + patterns);
  return args;
}

std::vector<std::string> kdialog_arguments(const FileDialogOptions& options) {
  std::vector<std::string> args{"--title=" + options.title};
  // A request for a directory and a save together falls through to the save dialog. The early
  // return leaves out filters and `multiple`, so one folder is chosen at most.
  if (options.directories && !options.save) {
    args.push_back("--getexistingdirectory");
    if (options.start) args.push_back(options.start->string());
    return args;
  }
  std::string filter;
  // The patterns come before the name here, the reverse of zenity: "*.png|Images", with a newline
  // between filters.
  for (const auto& [name, patterns] : options.filters)
    filter += (filter.empty() ? "" : "\n") + patterns + "|" + name;
  args.push_back(options.save ? "--getsavefilename" : "--getopenfilename");
  // The filter is the second of the two places after the request, the start folder the first.
  const char* home = std::getenv("HOME");
  // With a filter but no start folder something must still fill the first place, or kdialog would
  // take the filter for the folder.
  if (options.start || !filter.empty())
    args.push_back(options.start ? options.start->string() : home != nullptr ? home : "/");
  if (!filter.empty()) args.push_back(filter);
  // --separate-output prints one path per line, which is what the '\n' separator in kPrograms
  // expects.
  if (options.multiple && !options.save)
    args.insert(args.end(), {"--multiple", "--separate-output"});
  return args;
}

constexpr DialogProgram kPrograms[] = {
    {"zenity", zenity_arguments, kZenitySeparator},
    {"kdialog", kdialog_arguments, '\n'},
};

// Empty pieces are dropped and trailing newlines cut, as the programs end their output with one:
// "/a\x1f/b\n" split at '\x1f' gives "/a" and "/b".
std::vector<std::filesystem::path> split_paths(const std::string& out, char separator) {
  std::vector<std::filesystem::path> paths;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find(separator, start);
    if (end == std::string::npos) end = out.size();
    std::string path = out.substr(start, end - start);
    while (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) paths.emplace_back(std::move(path));
    start = end + 1;
  }
  return paths;
}

// The program's answer: 0 with the paths, 1 for a cancel, anything else a dialog not shown.
DialogResult run_program(const std::filesystem::path& program, const DialogProgram& kind,
                         const FileDialogOptions& options, platform::Cancellation& cancel) {
  auto child = platform::spawn_process(platform::ChildCommand{.program = program,
                                                              .args = kind.arguments(options),
                                                              .out = platform::Stdio::Pipe,
                                                              .err = platform::Stdio::Inherit});
  if (!child) return std::unexpected(DesktopError::CannotShow);
  // Ended only while unreaped, so the id cannot name another process yet.
  const pid_t pid = child->pid();
  cancel.set_waker([pid] { ::kill(pid, SIGTERM); });
  const platform::UniqueFd out = child->take_stdout();
  std::string text;
  char buffer[4096];
  ssize_t n;
  // Reading to the end before wait() matters: a child with more output than the pipe holds would
  // otherwise block while this thread waits for it. An interrupted read is tried again.
  while ((n = ::read(out.get(), buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  // Must precede wait(), which reaps the child and frees its id.
  cancel.clear_waker();
  const auto status = child->wait();
  // Checked before the exit code, so a wait cancelled by the program's owner is not reported as
  // the person's own cancel.
  if (!status || !status->code || cancel.cancelled())
    return std::unexpected(DesktopError::CannotShow);
  if (*status->code == 1) return std::vector<std::filesystem::path>{};
  if (*status->code != 0) return std::unexpected(DesktopError::CannotShow);
  return split_paths(text, kind.separator);
}

PathPromptAnswer prompt_answer(DialogResult result) {
  if (!result) return PathPromptFailed{to_string(result.error())};
  if (result->empty()) return PathPromptCancelled{};
  return std::move(*result);
}

}  // namespace

DialogResult run_file_dialog(const FileDialogOptions& options, platform::Cancellation* cancel) {
  platform::Cancellation own;
  platform::Cancellation& wait = cancel != nullptr ? *cancel : own;
  auto chosen = platform::choose_through_portal(options, wait);
  if (chosen) return std::move(*chosen);
  // A desktop without the portal is no fault: the dialog programs stand in for it.
  if (chosen.error().failure == platform::PortalFailure::Failed)
    std::fprintf(stderr, "the desktop's file chooser failed (%s); a dialog program is tried\n",
                 chosen.error().why.c_str());
  // A cancel during the portal's attempt stops here, before a second dialog can open.
  if (wait.cancelled()) return std::unexpected(DesktopError::CannotShow);
  for (const DialogProgram& kind : kPrograms) {
    if (auto program = find_program(kind.name)) return run_program(*program, kind, options, wait);
  }
  return std::unexpected(DesktopError::CannotShow);
}

// The thread holds its own shares of both objects and never touches `this`. They are declared
// before thread_, so they exist when it starts.
DialogRun::DialogRun(FileDialogOptions options, std::function<void(DialogResult)> done)
    : cancel_(std::make_shared<platform::Cancellation>()),
      finished_(std::make_shared<std::atomic<bool>>(false)),
      thread_([options = std::move(options), done = std::move(done), cancel = cancel_,
               finished = finished_] {
        done(run_file_dialog(options, cancel.get()));
        // Set after `done` returns, so a run seen as finished can be joined with hardly a wait.
        finished->store(true);
      }) {}

// Cancelling first keeps the join from waiting for the person. This must not run on the dialog's
// own thread, which cannot join itself.
DialogRun::~DialogRun() {
  cancel_->cancel();
  if (thread_.joinable()) thread_.join();
}

// Finished runs stay in runs_ until the next start. The list has no lock, so calls must not
// overlap.
void DialogRuns::start(const PathPromptOptions& prompt,
                       std::function<void(PathPromptAnswer)> answer) {
  FileDialogOptions dialog;
  dialog.title = prompt.prompt;
  // A prompt that accepts both files and folders gets the file dialog.
  dialog.directories = prompt.directories && !prompt.files;
  dialog.multiple = prompt.multiple;
  std::erase_if(runs_, [](const std::unique_ptr<DialogRun>& run) { return run->finished(); });
  runs_.push_back(
      std::make_unique<DialogRun>(dialog, [answer = std::move(answer)](DialogResult result) {
        answer(prompt_answer(std::move(result)));
      }));
}

}  // namespace ui
