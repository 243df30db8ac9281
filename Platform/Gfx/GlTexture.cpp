// Textures: their pixels kept on the CPU and numbered anew at each write, uploaded to GL in
// the format it takes them in when a draw binds them after a change; a lock or release first
// sends the gathered draws that read them as they were.
#include <SDL2/SDL_opengl.h>

#include "Platform/Gfx/GlDeviceImpl.h"
#include "Platform/Gfx/GlResources.h"

namespace plat::gfx::gl {

uint64_t g_textureContents = 0;

bool UploadFor(uint32_t format, Upload* u) {
  switch (format) {
    case FMT_A8R8G8B8:
      *u = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
      return true;
    case FMT_X8R8G8B8:
      *u = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
      return true;
    case FMT_R8G8B8:
      *u = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
      return true;
    case FMT_R5G6B5:
      *u = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
      return true;
    case FMT_X1R5G5B5:
      *u = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
      return true;
    case FMT_A1R5G5B5:
      *u = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
      return true;
    case FMT_A4R4G4B4:
      *u = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
      return true;
    case FMT_X4R4G4B4:
      *u = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
      return true;
    default:
      return false;
  }
}

void GlTexture::DeleteName() {
  if (!name_) return;
  glDeleteTextures(1, &name_);
  if (owner_) owner_->State().TextureDeleted(name_);
  name_ = 0;
}

Result GlTexture::LockRect(uint32_t level, LockedRect* l, const Rect*, uint32_t) {
  if (level != 0) return kErrInvalidCall;
  // Draws gathered with the texture read it as it was.
  if (owner_) owner_->FlushIfUses(this);
  return pixels_.Lock(l);
}

uint32_t GlTexture::Release() {
  if (owner_) {
    owner_->MakeCurrent();
    owner_->ForgetTexture(this);
    DeleteName();
  }
  Drop();
  delete this;
  return 0;
}

}  // namespace plat::gfx::gl
