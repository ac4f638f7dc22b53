/*
 * Builds fixtures for the theme tests: ZIP archives written with libarchive from pairs of name and
 * bytes, PNG images of one solid colour drawn with cairo, and a reader of the width and height in
 * a PNG's header. A PNG from SolidPng can go into a ZipContent for WriteZip and be checked back
 * with PngSize. The three functions share no state.
 */
#include "gui/support/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <cairo.h>

#include <memory>

namespace pictavo::gui {

bool WriteZip(const std::string& path, const ZipContent& content) {
  // The deleter frees the archive on each early return as well as at the end.
  std::unique_ptr<archive, int (*)(archive*)> zip(archive_write_new(), archive_write_free);
  archive_write_set_format_zip(zip.get());
  if (archive_write_open_filename(zip.get(), path.c_str()) != ARCHIVE_OK) return false;
  for (const auto& [name, bytes] : content) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    if (archive_write_header(zip.get(), entry.get()) != ARCHIVE_OK) return false;
    // An empty entry writes only its header.
    if (!bytes.empty() && archive_write_data(zip.get(), bytes.data(), bytes.size()) < 0) {
      return false;
    }
  }
  return archive_write_close(zip.get()) == ARCHIVE_OK;
}

std::string SolidPng(int width, int height, unsigned rgb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Each byte of 0xRRGGBB becomes a channel from 0 to 1; for example, 0x336699 gives 0.2, 0.4 and
  // 0.6.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

std::pair<int, int> PngSize(const std::string& png) {
  // The 24 bytes cover the 8-byte signature, the first chunk's length and type, and the width and
  // height. These two are stored big-endian at offsets 16 and 20, so bytes 00 00 01 F4 read as
  // 500.
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return {0, 0};
  auto read = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {static_cast<int>(read(16)), static_cast<int>(read(20))};
}

}  // namespace pictavo::gui
