#include "app/src/update/update_download.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/src/http/update_http.h"
#include "app/src/model/text.h"
#include "app/src/values/app_version.h"
#include "platform/src/folders.h"
#include "platform/src/regular_file.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 262'144;
// The largest installer status file read: it holds the installer's exit code.
constexpr std::size_t kStatusFileMaxBytes = 4096;
// The download reaches the disk in writes of this size, each hashed whole.
constexpr std::size_t kWriteBlock = 1 << 20;

struct DigestFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

class Digest {
 public:
  Digest() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr); }
  void add(std::string_view bytes) { EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()); }
  std::array<std::uint8_t, 32> finish() {
    std::array<std::uint8_t, 32> out{};
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_.get(), out.data(), &n);
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, DigestFree> ctx_;
};

std::string os_error(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Whether the file already holds exactly the package.
bool holds_package(const fs::path& target, const FeedPackage& package) {
  std::error_code ec;
  if (!fs::is_regular_file(target, ec) || fs::file_size(target, ec) != package.size || ec)
    return false;
  std::ifstream in(target, std::ios::binary);
  if (!in) return false;
  Digest digest;
  std::vector<char> buffer(kChunk);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    digest.add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  return !in.bad() && digest.finish() == package.sha256;
}

// The ".part" file: made private, never through a link; removed again unless it was kept.
class PartFile {
 public:
  explicit PartFile(fs::path path) : path_(std::move(path)) {}
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !kept_) ::unlink(path_.c_str());
  }
  bool open() const { return fd_ >= 0; }
  std::optional<std::string> create() {
    ::unlink(path_.c_str());
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return cannot_write(errno);
    made_ = true;
    return std::nullopt;
  }
  std::optional<std::string> write(std::string_view bytes) {
    const off_t start = written_;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return cannot_write(n < 0 ? errno : EIO);
      bytes.remove_prefix(static_cast<std::size_t>(n));
      written_ += n;
    }
    // The disk starts on what was written while the rest arrives, so that the one flush before
    // the rename finds little left; a system that cannot is flushed then all the same.
    (void)::sync_file_range(fd_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
    return std::nullopt;
  }
  std::optional<std::string> keep_as(const fs::path& target) {
    if (::fsync(fd_) != 0) return cannot_write(errno);
    ::close(std::exchange(fd_, -1));
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) return "Cannot keep the download: " + ec.message();
    kept_ = true;
    return std::nullopt;
  }

 private:
  std::string cannot_write(int error) const {
    return "Cannot write " + path_.string() + ": " + os_error(error);
  }
  fs::path path_;
  int fd_ = -1;
  off_t written_ = 0;
  bool made_ = false;
  bool kept_ = false;
};

// Proves and writes the download beside the transfer: the transfer's thread only gathers what
// arrives into blocks of `kWriteBlock`; one helper thread hashes each full block and another
// writes it whole, so that the network, the digest and the disk work at once and the disk sees
// few, large writes. At most `kBlocks` blocks are held; the transfer waits for a free one.
class BlockWriter {
 public:
  explicit BlockWriter(PartFile& part)
      : part_(part),
        hasher_([this] {
          serve([this](std::string_view block) -> std::optional<std::string> {
            digest_.add(block);
            return std::nullopt;
          });
        }),
        writer_([this] { serve([this](std::string_view block) { return part_.write(block); }); }) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() { stop(); }

  // The helpers' first error, once they met one.
  std::optional<std::string> add(std::string_view piece) {
    while (!piece.empty()) {
      if (!holding_ && !take_free_block()) return error();
      const std::size_t n = std::min(piece.size(), kWriteBlock - filling_.size());
      filling_.append(piece.substr(0, n));
      piece.remove_prefix(n);
      if (filling_.size() == kWriteBlock) hand_over();
    }
    return std::nullopt;
  }

  // Everything hashed and written: the digest, or the first error.
  std::expected<std::array<std::uint8_t, 32>, std::string> finish() {
    if (holding_ && !filling_.empty()) hand_over();
    stop();
    if (auto failed = error()) return std::unexpected(*failed);
    return digest_.finish();
  }

 private:
  // A full block, until both helpers are done with it.
  struct Held {
    std::string bytes;
    int users = 2;
  };

  std::optional<std::string> error() {
    std::lock_guard lock(mutex_);
    return error_;
  }
  // Waits for a block both helpers are done with; false once one of them failed.
  bool take_free_block() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ || !free_.empty() || made_ < kBlocks; });
    if (error_) return false;
    if (free_.empty()) {
      ++made_;
      filling_.reserve(kWriteBlock);
    } else {
      filling_ = std::move(free_.back());
      free_.pop_back();
    }
    holding_ = true;
    return true;
  }
  void hand_over() {
    {
      std::lock_guard lock(mutex_);
      full_.push_back({std::move(filling_)});
    }
    filling_ = std::string();
    holding_ = false;
    changed_.notify_all();
  }
  void stop() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    for (std::thread* helper : {&hasher_, &writer_})
      if (helper->joinable()) helper->join();
  }
  // One helper's loop: every full block in the order it came, each given to `use` unless a
  // helper already failed. A held block stays where it is until both are done with it (a deque
  // keeps its elements in place as blocks are added), so it is read without the lock.
  template <class Use>
  void serve(Use use) {
    std::uint64_t next = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return ending_ || next < first_ + full_.size(); });
      if (next >= first_ + full_.size()) return;
      Held& held = full_[next - first_];
      const bool failed_before = error_.has_value();
      lock.unlock();
      std::optional<std::string> failed;
      if (!failed_before) failed = use(held.bytes);
      lock.lock();
      if (failed && !error_) error_ = std::move(failed);
      ++next;
      --held.users;
      // Blocks leave in order, once both helpers are past them.
      while (!full_.empty() && full_.front().users == 0) {
        free_.push_back(std::move(full_.front().bytes));
        free_.back().clear();
        full_.pop_front();
        ++first_;
      }
      changed_.notify_all();
    }
  }

  static constexpr std::size_t kBlocks = 4;
  PartFile& part_;
  Digest digest_;        // the hasher's alone until it has ended
  std::string filling_;  // the transfer's alone, with `holding_`
  bool holding_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> free_;
  std::deque<Held> full_;
  std::uint64_t first_ = 0;  // the number of the block at the front of `full_`
  std::size_t made_ = 0;
  std::optional<std::string> error_;
  bool ending_ = false;
  // Last, so that they start once everything above is made.
  std::thread hasher_;
  std::thread writer_;
};

// Makes the folder and its missing parents, the ones made here readable by the user only.
std::optional<std::string> make_private_folder(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  if (ec) return "Cannot make " + folder.string() + ": " + ec.message();
  for (const fs::path& p : missing) fs::permissions(p, fs::perms::owner_all, ec);
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> update_download_folder() {
  auto base = platform::local_app_data_dir();
  if (!base || base->empty()) return std::nullopt;
  return *base / "quelvarine-desktop" / "updates";
}

std::string download_file_name(std::string_view name) {
  std::string out;
  for (char ch : name)
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
        ch == '-' || ch == '.' || ch == '_')
      out.push_back(ch);
  out.erase(0, out.find_first_not_of('.'));
  return out.empty() ? "update.bin" : out;
}

std::optional<std::string> version_folder_name(std::string_view version) {
  const auto v = parse_version(version);
  if (!v) return std::nullopt;
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

std::expected<fs::path, std::string> download_update_package(const FeedPackage& package,
                                                             const fs::path& folder,
                                                             const DownloadProgress& progress) {
  const fs::path target = folder / download_file_name(package.name);
  if (holds_package(target, package)) {
    progress(package.size, package.size);
    return target;
  }
  if (!is_allowed_update_url(package.url))
    return std::unexpected("The update's URL is not HTTPS: " + package.url);
  if (auto error = make_private_folder(folder)) return std::unexpected(*error);

  PartFile part(fs::path(target.string() + ".part"));
  std::optional<BlockWriter> writer;
  const auto start_writing = [&]() -> std::optional<std::string> {
    if (auto error = part.create()) return error;
    writer.emplace(part);
    return std::nullopt;
  };
  std::uint64_t total = 0;
  UpdateGet get{.url = package.url, .headers = {"User-Agent: " + std::string(kAppUserAgent)}};
  get.on_answer = [&](long status,
                      std::optional<std::uint64_t> length) -> std::optional<std::string> {
    if (status >= 400) return "The download answered HTTP " + std::to_string(status);
    if (length && *length != package.size)
      return "The download is " + std::to_string(*length) + " bytes, not the " +
             std::to_string(package.size) + " the update feed says";
    return start_writing();
  };
  get.on_body = [&](std::string_view piece) -> std::optional<std::string> {
    if (piece.size() > package.size - total)
      return std::string("The download is larger than the update feed says");
    total += piece.size();
    if (!writer)
      if (auto error = start_writing()) return error;
    if (auto error = writer->add(piece)) return error;
    progress(total, package.size);
    return std::nullopt;
  };
  if (auto done = update_get(get); !done) {
    switch (done.error().kind) {
      case UpdateGetError::Kind::Caller: return std::unexpected(done.error().text);
      case UpdateGetError::Kind::Broken:
        return std::unexpected("The download stopped: " + done.error().text);
      case UpdateGetError::Kind::Unreached:
        return std::unexpected("Cannot download the update: " + done.error().text);
    }
  }
  if (!writer)
    if (auto error = start_writing()) return std::unexpected(*error);
  if (total != package.size)
    return std::unexpected("The download stopped after " + std::to_string(total) + " of " +
                           std::to_string(package.size) + " bytes");
  auto digest = writer->finish();
  if (!digest) return std::unexpected(digest.error());
  if (*digest != package.sha256)
    return std::unexpected(
        "The download's SHA-256 doesn't match the update feed, so it was not installed");
  if (auto error = part.keep_as(target)) return std::unexpected(*error);
  return target;
}

std::optional<std::string> remove_path(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(status))
    fs::remove_all(path, ec);
  else
    fs::remove(path, ec);
  if (ec) return "Cannot remove " + path.string() + ": " + ec.message();
  return std::nullopt;
}

std::optional<FailedInstall> check_update_downloads(const fs::path& folder,
                                                    std::string_view current) {
  const auto running = parse_version(current);
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec || !running) return std::nullopt;
  std::optional<FailedInstall> failed;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const auto version = parse_version(name);
    if (!version) continue;
    if (*version <= *running) {
      (void)remove_path(entry.path());
      continue;
    }
    std::error_code inner;
    for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), inner)) {
      const fs::path status = file.path();
      if (status.extension() != ".status" || !fs::is_regular_file(file.symlink_status(inner)))
        continue;
      const auto text = platform::read_regular_file(status, kStatusFileMaxBytes);
      (void)remove_path(status);
      const std::string_view code = text ? std::string_view(*text) : std::string_view();
      if (trim_unicode(code.substr(0, code.find('\n'))) == "0") continue;
      failed = FailedInstall{name, fs::path(status).replace_extension().replace_extension("log")};
    }
  }
  return failed;
}

}  // namespace app
