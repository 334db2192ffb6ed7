/*
 * Keeps an RGB image as 0xRRGGBB words in row-major order, all black at first, behind
 * bounds-checked reads and writes. savePng writes it out through libpng as an 8-bit RGB PNG, one
 * row at a time.
 */
#include "kro/vsthost/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace kro::vsthost
{

Image::Image (int width, int height)
    : w (width), h (height), pixels (static_cast<std::size_t> (width) * static_cast<std::size_t> (height), 0u)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument ("negative image size");
}

std::uint32_t Image::pixel (int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        throw std::out_of_range ("pixel outside the image");

    // In row-major order, point (3, 2) of a 10-wide image is index 23.
    return pixels[static_cast<std::size_t> (y) * static_cast<std::size_t> (w) + static_cast<std::size_t> (x)];
}

void Image::setPixel (int x, int y, std::uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        throw std::out_of_range ("pixel outside the image");

    // The top byte is dropped, so 0xff123456 is stored as 0x123456.
    pixels[static_cast<std::size_t> (y) * static_cast<std::size_t> (w) + static_cast<std::size_t> (x)] = rgb & 0xffffffu;
}

void Image::savePng (const std::string& path) const
{
    // The deleter closes the file on every path out, whether by return or by throw.
    const std::unique_ptr<std::FILE, int (*) (std::FILE*)> file (std::fopen (path.c_str(), "wb"), &std::fclose);

    if (file == nullptr)
        throw std::runtime_error ("cannot write " + path);

    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

    // If the write struct fails, info stays null too, so this one check covers both.
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        throw std::runtime_error ("libpng could not start");
    }

    // One buffer of 3 bytes per pixel, reused for every row.
    std::vector<unsigned char> row (static_cast<std::size_t> (w) * 3);

    // libpng reports errors by longjmp; nothing with a destructor is created past here.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        throw std::runtime_error ("libpng failed writing " + path);
    }

    png_init_io (png, file.get());
    png_set_IHDR (png, info, static_cast<png_uint_32> (w), static_cast<png_uint_32> (h), 8, PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto rgb = pixel (x, y);
            // Red comes from bits 16 to 23 and is written first, then green and blue, the byte
            // order PNG_COLOR_TYPE_RGB expects.
            row[static_cast<std::size_t> (x) * 3]     = static_cast<unsigned char> (rgb >> 16);
            row[static_cast<std::size_t> (x) * 3 + 1] = static_cast<unsigned char> (rgb >> 8);
            row[static_cast<std::size_t> (x) * 3 + 2] = static_cast<unsigned char> (rgb);
        }

        png_write_row (png, row.data());
    }

    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
}

} // namespace kro::vsthost
