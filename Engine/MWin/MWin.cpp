/*
 * Runs the window toolkit as a whole: it owns the desktop, textures and fonts, brings their
 * graphics objects up and down, and finds collections, windows and buttons by their IDs. Tick
 * first handles a button callback waiting in a one-place queue, and otherwise passes control to
 * the desktop. Objects removed while a toolkit call is running are kept on discard lists and
 * deleted when the outermost call ends, so code further up the call chain does not return into
 * freed memory.
 */
#include "Engine/MWin/MWin.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngWindow.h"

namespace {

constexpr i32 kBackgroundClear = 1;
constexpr i32 kBackgroundImage = 3;

}  // namespace

MWin::MWin() {
  MWinSettingsSetDefaults(&settings);
  desktop = new MWinDesktop(this);
  textures = new MWinTextures(this);
  fonts = new MWinFonts(this);
  PopupSetDefaults();
}

MWin::~MWin() {
  // Shutdown still uses the desktop, textures and fonts, so it must run before they are deleted.
  if (on) Shutdown();
  delete desktop;
  desktop = nullptr;
  FreeDiscarded();
  delete textures;
  // The fonts' registrations end with the toolkit, not with each Shutdown.
  fonts->Release();
  delete fonts;
}

// Graphics failures are logged and the toolkit stays on, so a true result does not mean that
// textures and fonts were loaded.
bool MWin::Startup() {
  if (on) DebugError("MWin::Startup", "MWin already on");
  // Set before the graphics objects are created, because CreateGraphicsObjects does nothing while
  // the toolkit is off.
  on = 1;
  if (!CreateGraphicsObjects()) DebugError("MWin::Startup", "Could not create graphics objects");
  SetScreenLayout(0);
  return true;
}

bool MWin::Shutdown() {
  desktop->RemoveAllCollections();
  if (!on) DebugError("MWin::Shutdown", "MWin not on");
  DestroyGraphicsObjects();
  // -1 lies outside any rectangle that starts at zero or above, so nothing there counts as under
  // the mouse.
  mouseX = mouseY = -1;
  pointerKnown = 0;
  on = 0;
  // A callback still waiting is dropped, as the collections it names have just been removed.
  queueCount = 0;
  queueCollection[0] = queueWindow[0] = queueButton[0] = '\0';
  return true;
}

// A failed step does not stop the later ones: what can be loaded is loaded, and the result tells
// whether everything was.
bool MWin::CreateGraphicsObjects() {
  if (!on) return true;
  const char* where = "MWin::CreateGraphicsObjects";
  bool ok = true;
  if (!textures->CreateTextures()) {
    DebugError(where, "Could not load textures");
    ok = false;
  }
  if (!fonts->LoadFonts()) {
    DebugError(where, "Could not load fonts");
    ok = false;
  }
  // The call stands left of the && so that it runs even when ok is already false.
  ok = desktop->CreateGraphicsObjects() && ok;
  LoadBackground(&ok);
  // Without a device there is nothing to draw them with.
  if (g_EngDeviceCurrent && !CreatePickerTextures()) {
    DebugError(where, "Could not create the colour picker textures");
    ok = false;
  }
  return ok;
}

// In any mode but the image one, a background loaded earlier is released.
void MWin::LoadBackground(bool* ok) {
  if (settings.backgroundMode != kBackgroundImage) {
    background.Release();
    return;
  }
  if (!background.LoadFromFileUsingExt(settings.backgroundFile, 0, 0, datImageType)) {
    DebugError("MWin::CreateGraphicsObjects", "Could not load background image <%s>",
               settings.backgroundFile);
    // The setting itself changes, so the next CreateGraphicsObjects does not try the file again
    // unless the mode is set back.
    settings.backgroundMode = kBackgroundClear;
    *ok = false;
    return;
  }
  background.PositionRatioed(0, 0, 640, 480);
}

void MWin::DestroyGraphicsObjects() {
  if (textures->AnyLoaded()) textures->DestroyTextures();
  if (fonts->loaded) fonts->DestroyFonts();
  desktop->DestroyGraphicsObjects();
  ReleasePickerTextures();
  background.Release();
}

// Calls, discarded objects ------------------------------------------------------------------

void MWin::LeaveCall() {
  // Calls can nest, for instance ProcessQueueMessages inside Tick; the discard lists are emptied
  // when the outermost one leaves.
  if (--callDepth == 0) FreeDiscarded();
}

// Takes over the object: deleted at once when no call is running, otherwise chained through its
// own discardNext. It must already be out of the desktop's lists, and must be discarded once, or
// it would be deleted twice.
void MWin::Discard(MWinCollection* c) {
  if (callDepth == 0) {
    delete c;
    return;
  }
  c->discardNext = discardedCollections;
  discardedCollections = c;
}

void MWin::Discard(MWinWindow* w) {
  if (callDepth == 0) {
    delete w;
    return;
  }
  w->discardNext = discardedWindows;
  discardedWindows = w;
}

void MWin::Discard(MWinButton* b) {
  if (callDepth == 0) {
    delete b;
    return;
  }
  b->discardNext = discardedButtons;
  discardedButtons = b;
}

void MWin::FreeDiscarded() {
  // The head moves on before the delete, since the link is inside the object. Buttons go before
  // windows and windows before collections, so contained objects are freed ahead of their
  // containers.
  while (MWinButton* b = discardedButtons) {
    discardedButtons = b->discardNext;
    delete b;
  }
  while (MWinWindow* w = discardedWindows) {
    discardedWindows = w->discardNext;
    delete w;
  }
  while (MWinCollection* c = discardedCollections) {
    discardedCollections = c->discardNext;
    delete c;
  }
}

// Tick and the deferred callback ------------------------------------------------------------

bool MWin::Tick() {
  MWinCallScope scope(this);
  // What a callback or the program changed since the last event is hovered before it is drawn.
  HoverFromRestingPointer();
  // A waiting message takes up the whole tick, even if its button is not found; the desktop gets
  // its turn on the next one.
  if (ProcessQueueMessages()) return true;
  if (!desktop) {
    DebugError("MWin::Tick", "No desktop");
    return false;
  }
  return desktop->Tick();
}

// Holds one message. A second is refused until Tick has taken the first, and the IDs are copied
// rather than the button's pointer, so the button may vanish in between.
bool MWin::AddMessageToQueue(const char* collectionId, const char* windowId, const char* buttonId) {
  if (queueCount != 0) {
    DebugError("MWin::AddMessageToQueue", "Queue not empty");
    return false;
  }
  if (MWinIsEmptyID(collectionId) || MWinIsEmptyID(windowId) || MWinIsEmptyID(buttonId)) {
    DebugError("MWin::AddMessageToQueue", "ID(s) invalid");
    return false;
  }
  MWinCopyID(queueCollection, collectionId);
  MWinCopyID(queueWindow, windowId);
  MWinCopyID(queueButton, buttonId);
  queueCount = 1;
  return true;
}

bool MWin::ProcessQueueMessages() {
  if (queueCount < 1) return false;
  MWinCallScope scope(this);
  if (queueCount != 1) DebugError("MWin::ProcessQueueMessages", "Num messages != 1");
  // The slot is emptied first, so the callback can queue the next message.
  char c[MWIN_ID_SIZE], w[MWIN_ID_SIZE], b[MWIN_ID_SIZE];
  memcpy(c, queueCollection, sizeof(c));
  memcpy(w, queueWindow, sizeof(w));
  memcpy(b, queueButton, sizeof(b));
  queueCount = 0;
  queueCollection[0] = queueWindow[0] = queueButton[0] = '\0';
  MWinButton* button = GetButtonFromIDs(c, w, b);
  // The message was taken from the queue all the same, hence true.
  if (!button) {
    DebugError("MWin::ProcessQueueMessages", "mwin.GetButtonFromIDs() failed");
    return true;
  }
  button->CallCallback(nullptr);
  return true;
}

// Lookups -----------------------------------------------------------------------------------

MWinCollection* MWin::GetCollectionFromID(const char* id) {
  if (!desktop) {
    DebugError("MWin::GetCollectionFromID", "No desktop");
    return nullptr;
  }
  return desktop->GetCollectionFromID(id);
}

MWinWindow* MWin::GetWindowFromIDs(const char* collectionId, const char* windowId) {
  // Checked before the collection is looked up, so an empty window ID is reported as such.
  if (MWinIsEmptyID(windowId)) {
    DebugError("MWin::GetWindowFromIDs", "No Window ID");
    return nullptr;
  }
  MWinCollection* c = GetCollectionFromID(collectionId);
  return c ? c->GetWindowFromID(windowId, true) : nullptr;
}

MWinButton* MWin::GetButtonFromIDs(const char* collectionId, const char* windowId,
                                   const char* buttonId) {
  if (MWinIsEmptyID(buttonId)) {
    DebugError("MWin::GetButtonFromIDs", "No Button ID");
    return nullptr;
  }
  // Goes down by collection, window and button; a nullptr from one level is passed on without
  // asking the next.
  MWinWindow* w = GetWindowFromIDs(collectionId, windowId);
  return w ? w->GetButtonFromID(buttonId, true) : nullptr;
}

// The button must already exist, since the callback is stored on the button itself.
void MWinSetButtonCallback(MWin* mw, const char* collectionId, const char* windowId,
                           const char* buttonId, void (*callback)(MWinCallbackInfo*, u32, u32),
                           u32 user1, u32 user2) {
  MWinButton* b = mw->GetButtonFromIDs(collectionId, windowId, buttonId);
  if (!b) {
    DebugError("MWinSetButtonCallback", "Could not find button %s:%s", MWinGetPrintableID(windowId),
               MWinGetPrintableID(buttonId));
    return;
  }
  b->SetCallback(callback, user1, user2);
}

// Settings and state ------------------------------------------------------------------------

void MWin::GetSettings(MWinSettings* out) const {
  if (out) *out = settings;
}

void MWin::SetSettings(const MWinSettings* in) {
  // Just copies the values; a changed background is loaded at the next CreateGraphicsObjects.
  if (in) settings = *in;
}

void MWin::SetScreenLayout(i32 layout) {
  MWinCollection* active = desktop->GetActiveCollection();
  // The active collection is taken down under the old layout and activated again under the new
  // one; the others change while inactive.
  if (active) active->Deactivate();
  screenLayout = layout;
  for (MWinCollection* c = desktop->first; c; c = c->next) c->SetScreenLayout(layout);
  if (active) active->Activate();
}

// Looks at active windows of active collections, so an edit left open in an inactive window does
// not count.
bool MWin::IsAnyTextEditEditing() {
  for (MWinCollection* c = desktop->first; c; c = c->next) {
    if (!c->active) continue;
    for (MWinWindow* w = c->GetFirstWindow(); w; w = w->next)
      if (w->active && w->IsTextEditEditing()) return true;
  }
  return false;
}

bool MWin::ButtonsChanged() {
  if (!desktop) {
    DebugError("MWin::ButtonsChanged", "No desktop");
    return false;
  }
  // Without a main window there is no cursor to ask, and that counts as success.
  if (!g_EngMainWindow) return true;
  i32 x = 0, y = 0;
  g_EngMainWindow->GetCursorPos(&x, &y);
  // A move event at the cursor's present place makes the toolkit look again at what lies under a
  // mouse that has not moved.
  return HandleInput(MWIN_EVENT_MOUSE_MOVE, x, y);
}

// rect is x, y, width, height, and the far edges are outside: x 10 with width 20 covers 10 to 29,
// so of two rectangles side by side one takes the shared edge. offset, when given, shifts the
// rectangle.
bool MWin::IsMouseInRect(const f32* rect, const f32* offset) const {
  if (!rect) return false;
  const f32 x = rect[0] + (offset ? offset[0] : 0);
  const f32 y = rect[1] + (offset ? offset[1] : 0);
  return mouseX >= x && mouseX < x + rect[2] && mouseY >= y && mouseY < y + rect[3];
}
