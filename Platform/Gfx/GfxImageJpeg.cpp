// JPEG through libjpeg, decoded straight into B, G, R, A. libjpeg reports fatal errors by a
// call that must not return; it jumps back out of the decoder here, and only plain data lives
// across the jump. A stream that ends early is refused rather than padded with grey.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool truncated;
};

[[noreturn]] void OnFatal(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
  if (level < 0 && e->mgr.msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

// Decodes into pixels (already sized by the caller from the header's sides); false on any
// fault. Kept apart so that nothing with a destructor is live across the jump.
bool ReadScanlines(jpeg_decompress_struct* cinfo, JpegError* err, uint8_t* pixels) {
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4)
    return false;
  size_t pitch = size_t(cinfo->output_width) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = pixels + pitch * cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, &row, 1);
    if (err->truncated) return false;
  }
  jpeg_finish_decompress(cinfo);
  return !err->truncated;
}

bool ReadHeader(jpeg_decompress_struct* cinfo, JpegError* err, const uint8_t* data, size_t size) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK || err->truncated) return false;
  // Grey and colour images both come out as B, G, R, A; other colour spaces are refused.
  if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
      cinfo->jpeg_color_space != JCS_RGB)
    return false;
  cinfo->out_color_space = JCS_EXT_BGRA;
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnFatal;
  err.mgr.emit_message = OnMessage;
  bool ok = ReadHeader(&cinfo, &err, data, size) && SideOk(cinfo.image_width, maxSide) &&
            SideOk(cinfo.image_height, maxSide);
  std::vector<uint8_t> pixels;
  if (ok) {
    pixels.resize(size_t(cinfo.image_width) * cinfo.image_height * 4);
    ok = ReadScanlines(&cinfo, &err, pixels.data());
  }
  uint32_t w = cinfo.image_width, h = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return false;
  out->width = w;
  out->height = h;
  out->hasAlpha = false;
  out->kind = ImageKind::kJpeg;
  out->bgra = std::move(pixels);
  return true;
}

}  // namespace plat::gfx::image
