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

// Decodes into the rows (given for the header's sides); false on any fault. Kept apart so
// that nothing with a destructor is live across the jump.
bool ReadScanlines(jpeg_decompress_struct* cinfo, JpegError* err, uint8_t* rows, size_t pitch) {
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4)
    return false;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = rows + pitch * cinfo->output_scanline;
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

bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnFatal;
  err.mgr.emit_message = OnMessage;
  bool ok = ReadHeader(&cinfo, &err, data, size) && SideOk(cinfo.image_width, maxSide) &&
            SideOk(cinfo.image_height, maxSide);
  size_t pitch = 0;
  uint8_t* rows = ok ? target->Rows(cinfo.image_width, cinfo.image_height, false,
                                    ImageKind::kJpeg, &pitch)
                     : nullptr;
  ok = rows && ReadScanlines(&cinfo, &err, rows, pitch);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace plat::gfx::image
