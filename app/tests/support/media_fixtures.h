#pragma once
// Pictures and documents made on the spot for the media tests: a BMP of any size with one
// colour, and a PDF of any number of blank pages.
#include <cstdint>
#include <string>

namespace apptest {

// A 24-bit BMP of width × height pixels, every one (r, g, b).
std::string bmp_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r = 200,
                      std::uint8_t g = 40, std::uint8_t b = 40);
// A valid PDF of `pages` blank pages of 72 × 96 points.
std::string pdf_bytes(int pages);
// The same bytes as PNG, through cairo.
std::string png_bytes(std::uint32_t width, std::uint32_t height, std::uint8_t r = 40,
                      std::uint8_t g = 120, std::uint8_t b = 220);

}  // namespace apptest
