/*
 * Keeps the collections in a linked list, drawn and searched from the first to the last, and
 * decides which of them gets each input event. An open list that grabs all input comes first;
 * otherwise a press goes to the last collection, while wheel, key and double-click events go to
 * the active ones. Adding or removing a collection changes the list first and then tells the MWin
 * object, whose generation number lets a running event walk notice that the desktop changed under
 * it.
 */
#include "Engine/MWin/MWinDesktop.h"

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDim.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinList.h"
#include "Engine/MWin/MWinWindow.h"

MWinDesktop::MWinDesktop(MWin* mw_) : mw(mw_) {
  DebugFatalExitIf(!mw, "MWinDesktop::MWinDesktop", "No mw");
}

MWinDesktop::~MWinDesktop() {
  // Each collection leaves the list before it is deleted, so first and the links never point at
  // freed memory.
  while (MWinCollection* c = GetLastCollection()) {
    Unlink(c);
    delete c;
  }
}

MWinCollection* MWinDesktop::GetLastCollection() { return MWinListLast(first); }

// An empty id is logged even when reportMissing is false; the flag silences only the "not found"
// message.
MWinCollection* MWinDesktop::Find(const char* id, bool reportMissing, const char* where) {
  if (MWinIsEmptyID(id)) {
    DebugError(where, "No Collection ID");
    return nullptr;
  }
  for (MWinCollection* c = first; c; c = c->next)
    if (MWinIsSameID(c->id, id)) return c;
  if (reportMissing) DebugError(where, "ID <%s> not found", id);
  return nullptr;
}

MWinCollection* MWinDesktop::GetCollectionFromID(const char* id) {
  return Find(id, true, "MWinDesktop::GetCollectionFromID");
}

bool MWinDesktop::CollectionExists(const char* id) {
  return Find(id, false, "MWinDesktop::GetCollectionFromID") != nullptr;
}

MWinCollection* MWinDesktop::AddCollection(const char* id) {
  // The empty test comes first because Find would log an empty id as an error. Collections without
  // an id are therefore accepted, and more than one may exist.
  if (!MWinIsEmptyID(id) && CollectionExists(id)) {
    DebugError("MWinDesktop::AddCollection", "Collection already exists <%s>", id);
    return nullptr;
  }
  MWinCollection* c = new MWinCollection(mw, this, id);
  // The others are deactivated before the new one joins the list, so this walk cannot touch it and
  // it ends up last and active.
  for (MWinCollection* other = first; other; other = other->next) other->Deactivate();
  MWinListAppend(first, GetLastCollection(), c);
  c->active = 1;
  mw->DesktopChanged();
  return c;
}

// c must be in this list: with no prev it is taken to be the first, and first moves on to its
// successor.
void MWinDesktop::Unlink(MWinCollection* c) {
  if (c->prev)
    c->prev->next = c->next;
  else
    first = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

bool MWinDesktop::RemoveCollection(const char* id) {
  MWinCollection* c = GetCollectionFromID(id);
  if (!c) {
    DebugError("MWinDesktop::RemoveCollection", "Could not find collection");
    return false;
  }
  // The collection is out of the list before the MWin object is told, so lookups made from there
  // no longer find it. Discard comes last because CollectionRemoved still needs the pointer.
  Unlink(c);
  mw->DesktopChanged();
  mw->CollectionRemoved(c);
  mw->Discard(c);
  return true;
}

void MWinDesktop::RemoveAllCollections() {
  // Goes from the top down and reports the desktop change once, after the list is empty.
  while (MWinCollection* c = GetLastCollection()) {
    Unlink(c);
    mw->CollectionRemoved(c);
    mw->Discard(c);
  }
  mw->DesktopChanged();
}

MWinCollection* MWinDesktop::GetActiveCollection() {
  for (MWinCollection* c = first; c; c = c->next)
    if (c->active) return c;
  return nullptr;
}

MWinWindow* MWinDesktop::GetActiveWindow() {
  MWinCollection* c = GetActiveCollection();
  return c ? c->GetActiveWindow() : nullptr;
}

// Gives the hovered button of the active window without testing its state; GrabbingButton adds the
// test for grabbing.
MWinButton* MWinDesktop::GetCapturingButton() {
  MWinWindow* w = GetActiveWindow();
  return w ? w->GetHoveredButton() : nullptr;
}

MWinButton* MWinDesktop::GrabbingButton() {
  MWinButton* b = GetCapturingButton();
  return b && b->IsGrabbingAllInput() ? b : nullptr;
}

bool MWinDesktop::IsPointerOverAWindow() {
  MWinCollection* c =
      mw->Settings().hoverActivatesCollection ? GetLastCollection() : GetActiveCollection();
  for (MWinWindow* w = c ? c->GetFirstWindow() : nullptr; w; w = w->next)
    if (w->visible && w->IsUnderPointer()) return true;
  return false;
}

bool MWinDesktop::Tick() {
  bool activity = false;
  // Tick stands left of the || so that it still runs once activity is true.
  for (MWinCollection* c = first; c; c = c->next)
    if (c->active) activity = c->Tick() || activity;
  return activity;
}

void MWinDesktop::Render() {
  // Two passes put the active collection above the dimming and the rest below it, whatever their
  // order in the list.
  for (MWinCollection* c = first; c; c = c->next)
    if (!c->active) c->Draw();
  if (first && dimOn) EngDimRender(dimAlpha);
  for (MWinCollection* c = first; c; c = c->next)
    if (c->active) c->Draw();
}

bool MWinDesktop::CreateGraphicsObjects() {
  bool ok = true;
  // The call stands before "&& ok", so one failure does not keep the later collections from
  // creating their objects.
  for (MWinCollection* c = first; c; c = c->next) ok = c->CreateGraphicsObjects() && ok;
  return ok;
}

void MWinDesktop::DestroyGraphicsObjects() {
  for (MWinCollection* c = first; c; c = c->next) c->DestroyGraphicsObjects();
}

// Input -------------------------------------------------------------------------------------

bool MWinDesktop::HandleMouseMove() {
  if (MWinButton* b = GrabbingButton()) {
    b->HandleMouseMove();
    return true;
  }
  MWinCollection* top = GetLastCollection();
  if (!top) return false;
  // With this setting, moving the pointer is enough to activate the last collection. The active
  // one is looked up only afterwards, so the move already goes to the newly activated one.
  if (mw->Settings().hoverActivatesCollection && !top->active) top->Activate();
  MWinCollection* c = GetActiveCollection();
  return c ? c->HandleMouseMove() : false;
}

bool MWinDesktop::HandleMousePress(i32 button, i32 down, i32 value) {
  if (MWinButton* b = GrabbingButton()) return b->HandleMousePress(button, down, value);
  MWinCollection* top = GetLastCollection();
  if (!top) return false;
  // A press activates the top collection and goes to it alone, unlike the events sent through
  // ToActiveCollections.
  if (!top->active) top->Activate();
  return top->HandleMousePress(button, down, value);
}

template <typename Deliver>
bool MWinDesktop::ToActiveCollections(Deliver deliver) {
  bool handled = false;
  // Read before the first delivery, so that each check compares with the desktop as it was on
  // entry. The check must come before c->next is used, because Unlink clears the links of a
  // removed collection. Stopping early counts as handled.
  const u32 generation = mw->DesktopGeneration();
  for (MWinCollection* c = first; c; c = c->next) {
    if (!c->active) continue;
    handled = deliver(c) || handled;
    // A callback may have removed or rebuilt the screen: nothing more of it is walked.
    if (mw->RoutingMustStop(generation)) return true;
  }
  return handled;
}

bool MWinDesktop::HandleDoubleClick(i32 button) {
  if (MWinButton* b = GrabbingButton()) return b->HandleDoubleClick(button);
  ToActiveCollections([button](MWinCollection* c) { return c->HandleDoubleClick(button); });
  return true;
}

bool MWinDesktop::HandleMouseWheel(i32 amount) {
  if (MWinButton* b = GrabbingButton()) return b->HandleMouseWheel(amount);
  return ToActiveCollections([amount](MWinCollection* c) { return c->HandleMouseWheel(amount); });
}

bool MWinDesktop::HandleKeyDown(i32 key) {
  if (MWinButton* b = GrabbingButton()) return b->HandleKeyDown(key);
  return ToActiveCollections([key](MWinCollection* c) { return c->HandleKeyDown(key); });
}

bool MWinDesktop::HandleChar(i32 character) {
  if (MWinButton* b = GrabbingButton()) return b->HandleChar(character);
  return ToActiveCollections([character](MWinCollection* c) { return c->HandleChar(character); });
}

bool MWinDesktop::HandleKeyUp(i32 key) {
  if (MWinButton* b = GrabbingButton()) return b->HandleKeyUp(key);
  return ToActiveCollections([key](MWinCollection* c) { return c->HandleKeyUp(key); });
}
