#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kro::vsthost
{

// A screenshot: opaque 0xRRGGBB pixels, row by row from the top.
class Image
{
public:
    Image() = default;
    Image (int width, int height);

    int width() const noexcept   { return w; }
    int height() const noexcept  { return h; }
    bool isEmpty() const noexcept  { return pixels.empty(); }

    std::uint32_t pixel (int x, int y) const;
    void setPixel (int x, int y, std::uint32_t rgb);

    // Throws std::runtime_error if the file cannot be written.
    void savePng (const std::string& path) const;

private:
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
};

} // namespace kro::vsthost
