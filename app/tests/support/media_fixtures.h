#pragma once
// Pictures and documents made on the spot for the media tests: a BMP, PNG or JPEG of any size
// with one colour, and a PDF of any number of blank pages.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace apptest {

// A 24-bit BMP of width × height pixels, every one (r, g, b).
std::string bmp_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r = 200,
                      std::uint8_t g = 40, std::uint8_t b = 40);
// A valid PDF of `pages` blank pages of 72 × 96 points.
std::string pdf_bytes(int pages);
// The same bytes as PNG, through cairo.
std::string png_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r = 40,
                      std::uint8_t g = 120, std::uint8_t b = 220);
// A PNG with an alpha channel, every pixel (r, g, b) at alpha `a`.
std::string png_rgba_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r,
                           std::uint8_t g, std::uint8_t b, std::uint8_t a);
// A JPEG of one colour (4:2:0, quality 90), through libjpeg-turbo.
std::string jpeg_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r = 40,
                       std::uint8_t g = 120, std::uint8_t b = 220);

// What `load` answers, run beside the caller and waited for with room to spare; none when it is
// still blocked then, and a writer opening the pipe `fifo` lets the blocked load go.
template <class T>
std::optional<T> answered_unblocked(std::function<T()> load, const std::filesystem::path& fifo) {
  auto answer = std::make_shared<std::promise<T>>();
  auto got = answer->get_future();
  std::thread([answer, load = std::move(load)] { answer->set_value(load()); }).detach();
  if (got.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return got.get();
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  return std::nullopt;
}

}  // namespace apptest
