/*
 * Holds one copy of the hook table, which readers see through a read-only reference, and a
 * borrowed host pointer; graphics type and message boxes go to that host, or to the program's own
 * while none is set.
 */
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Core/EngBoxes.h"


i32 g_EngGraphicsType = 0;

namespace {
EngDeviceHooks s_hooks;
EngDeviceHost* s_active = nullptr;
}  // namespace

const EngDeviceHooks& g_EngDeviceHooks = s_hooks;

void EngDeviceSetHooks(const EngDeviceHooks* hooks) { s_hooks = hooks ? *hooks : EngDeviceHooks{}; }

EngDeviceHost* EngDeviceActiveHost() { return s_active; }
void EngDeviceSetActiveHost(EngDeviceHost* host) { s_active = host; }

i32 EngDeviceGraphicsType() { return s_active ? s_active->GraphicsType() : g_EngGraphicsType; }

i32 EngDeviceMessageBox(i32 type, const char* title, const char* text) {
  return s_active ? s_active->MessageBox(type, title, text) : EngMiscMessageBox(type, title, text);
}
