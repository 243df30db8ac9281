/*
 * Keeps a doubly linked list of equally sized elements with a count and a cursor, called current.
 * Elements join at the tail, either copied or as a pointer handed over, and are reached by walking
 * from the head. Operations on a created list first run EngLListIsListOk, and those that take an
 * element size compare it with the size given at creation. A list goes from EngLListCreate through
 * adding and reading to EngLListDestroy, and a global counter tracks how many lists are between
 * the two.
 */
#include "Engine/Core/EngLList.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"

namespace {
i32 g_createdLists = 0;

// Catches a caller that uses the list with a different element type, before bytes of the wrong
// length are copied or compared.
bool SizeOk(const EngLList* list, i32 size, const char* where) {
  return DebugCheck(size == list->elementSize, where, "Size not ok");
}

i32 DoAdd(EngLList* list, const void* data, void** pointer, bool makeCurrent, i32 size) {
  const char* where = "EngLListDoAdd";
  if (!EngLListIsListOk(list)) return -1;
  if (!SizeOk(list, size, where)) return -1;
  bool copy = data != nullptr;
  bool handOver = pointer != nullptr && *pointer != nullptr;
  // Exactly one source is allowed: data to copy, or a pointer to hand over. Both together or
  // neither is refused.
  if (copy == handOver) {
    DebugError(where, "Parameters not ok");
    return -1;
  }
  auto* entry = static_cast<EngLListEntry*>(calloc(1, sizeof(EngLListEntry)));
  if (!entry) {
    DebugError(where, "No memory for list entry");
    return -1;
  }
  if (copy) {
    entry->data = malloc(static_cast<size_t>(list->elementSize));
    if (!entry->data) {
      free(entry);
      DebugError(where, "No memory for element data");
      return -1;
    }
    memcpy(entry->data, data, static_cast<size_t>(list->elementSize));
    entry->ownsData = 1;
  } else {
    // The list keeps this very pointer and EngLListReleaseAll frees it, so it must come from
    // malloc and the caller must not free it.
    entry->data = *pointer;
  }
  entry->previous = list->tail;
  if (list->tail)
    list->tail->next = entry;
  else
    list->head = entry;
  list->tail = entry;
  // The new index is the count before the addition, so the third element gets index 2.
  i32 index = list->count++;
  // The first element becomes current even without makeCurrent, because a list with elements but
  // no cursor fails EngLListIsListOk.
  if (index == 0 || makeCurrent) {
    list->current = entry;
    list->currentIndex = index;
  }
  return index;
}
}  // namespace

bool EngLListCreate(EngLList* list, i32 elementSize) {
  if (!list) {
    DebugError("EngLListCreate", "No list");
    return false;
  }
  // Overwrites whatever the structure held without releasing it, so a list still in use must be
  // destroyed first. Clearing before the size test leaves a refused list marked as not set up.
  memset(list, 0, sizeof *list);
  list->currentIndex = -1;
  if (elementSize < 1) {
    DebugError("EngLListCreate", "Bad element size [%d]", elementSize);
    return false;
  }
  list->elementSize = elementSize;
  list->setUp = 1;
  g_createdLists++;
  return true;
}

bool EngLListIsListOk(const EngLList* list) {
  const char* where = "EngLListIsListOk";
  if (!list) return DebugCheck(false, where, "List not ok");
  if (!list->setUp) return DebugCheck(false, where, "List not setup");
  // Checks the ends, the count and the cursor against each other without walking the chain, so its
  // cost does not grow with the list. The walking functions guard against a broken middle
  // themselves.
  bool ok = list->elementSize >= 1 && list->count >= 0 &&
            (list->head == nullptr) == (list->tail == nullptr) &&
            (!list->head || !list->head->previous) && (!list->tail || !list->tail->next) &&
            (list->count == 0) == (list->head == nullptr);
  if (ok && list->count == 1) ok = list->head == list->tail;
  if (ok && list->count > 1) ok = list->head->next && list->tail->previous;
  if (ok && list->count >= 1)
    ok = list->current && list->currentIndex >= 0 && list->currentIndex < list->count;
  return DebugCheck(ok, where, "List not ok");
}

i32 EngLListAddElementCopy(EngLList* list, const void* data, bool makeCurrent, i32 size) {
  return DoAdd(list, data, nullptr, makeCurrent, size);
}

i32 EngLListAddElementPointer(EngLList* list, void** pointer, bool makeCurrent, i32 size) {
  return DoAdd(list, nullptr, pointer, makeCurrent, size);
}

// Follows next index times from the head, so index 3 takes three steps and a loop over all indexes
// grows with the square of the count. The cursor is neither used nor moved.
EngLListEntry* EngLListGetElement(EngLList* list, i32 index) {
  const char* where = "EngLListGetElement";
  if (!EngLListIsListOk(list)) return nullptr;
  if (index < 0 || index >= list->count) {
    DebugError(where, "Bad index %d [max = %d]", index, list->count);
    return nullptr;
  }
  EngLListEntry* entry = list->head;
  for (i32 i = 0; i < index; i++) {
    // Stops if the chain turns out shorter than the count says.
    if (!entry->next) {
      DebugError(where, "List problem");
      return nullptr;
    }
    entry = entry->next;
  }
  if (!entry) DebugError(where, "No element at index %d", index);
  return entry;
}

// The result points into the list, not to a copy, and is valid until the list is released.
void* EngLListGetElementData(EngLList* list, i32 index, i32 size) {
  const char* where = "EngLListGetElementData";
  if (!EngLListIsListOk(list) || !SizeOk(list, size, where)) return nullptr;
  EngLListEntry* entry = EngLListGetElement(list, index);
  if (!entry) return nullptr;
  if (!entry->data) DebugError(where, "No data at index %d", index);
  return entry->data;
}

bool EngLListCopyElementData(EngLList* list, i32 index, i32 size, void* out) {
  const char* where = "EngLListCopyElementData";
  if (!EngLListIsListOk(list)) return false;
  if (!out) return DebugCheck(false, where, "Bad Parameters");
  // The size is checked inside this call, so the copy below moves exactly the size the caller
  // named.
  const void* data = EngLListGetElementData(list, index, size);
  if (!data) return false;
  memcpy(out, data, static_cast<size_t>(list->elementSize));
  return true;
}

bool EngLListOverwriteData(EngLList* list, i32 index, const void* data, i32 size) {
  const char* where = "EngLListOverwriteData";
  if (!EngLListIsListOk(list)) return false;
  if (!data) return DebugCheck(false, where, "No data passed in");
  void* element = EngLListGetElementData(list, index, size);
  if (!element) return false;
  // memmove allows data to point into the element itself, for instance after
  // EngLListGetElementData.
  memmove(element, data, static_cast<size_t>(list->elementSize));
  return true;
}

bool EngLListSetCurrentPos(EngLList* list, i32 position) {
  const char* where = "EngLListSetCurrentPos";
  if (!EngLListIsListOk(list)) return false;
  // A bad position leaves the cursor where it was: a list whose cursor is cleared while it
  // holds elements fails every later check and could never be released.
  if (position < 0 || position >= list->count)
    return DebugCheck(false, where, "Bad pos [max = %d]", list->count);
  EngLListEntry* entry = list->head;
  for (i32 i = 0; i < position; i++) {
    if (!entry->next) return DebugCheck(false, where, "List problem");
    entry = entry->next;
  }
  // Set together and only after the walk has succeeded, so the cursor and its index keep naming
  // the same element.
  list->current = entry;
  list->currentIndex = position;
  return true;
}

bool EngLListDoesEntryDataExist(EngLList* list, const void* data, i32 size, i32* index) {
  const char* where = "EngLListDoesEntryDataExist";
  if (index) *index = -1;
  if (!EngLListIsListOk(list) || !SizeOk(list, size, where)) return false;
  if (!data) return DebugCheck(false, where, "Bad Parameters");
  i32 i = 0;
  for (const EngLListEntry* entry = list->head; entry; entry = entry->next, i++) {
    if (i >= list->count) return DebugCheck(false, where, "Checked too many");
    // Compares raw bytes and stops at the first match. Padding inside a structure counts too, so
    // two elements with equal fields but different padding do not match.
    if (entry->data && memcmp(entry->data, data, static_cast<size_t>(list->elementSize)) == 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

bool EngLListReleaseAll(EngLList* list) {
  if (!EngLListIsListOk(list)) return false;
  bool ok = true;
  i32 freed = 0;
  EngLListEntry* entry = list->head;
  while (entry) {
    // A chain longer than the count may loop back on itself: stop rather than free twice.
    if (freed >= list->count) {
      ok = DebugCheck(false, "EngLListReleaseAll", "Freed too many");
      break;
    }
    // Read before the entry is freed, since its next pointer is gone afterwards.
    EngLListEntry* next = entry->next;
    free(entry->data);
    free(entry);
    freed++;
    entry = next;
  }
  // The element size and the set-up mark stay, so the list can take new elements without another
  // EngLListCreate.
  list->head = list->tail = list->current = nullptr;
  list->count = 0;
  list->currentIndex = -1;
  return ok;
}

void EngLListDestroy(EngLList* list) {
  const char* where = "EngLListDestroy";
  // A second destroy ends here, because the first one cleared setUp; the counter is then not
  // lowered twice.
  if (!list || !list->setUp) {
    DebugError(where, "List not created");
    return;
  }
  EngLListReleaseAll(list);
  memset(list, 0, sizeof *list);
  list->currentIndex = -1;
  if (--g_createdLists < 0) {
    DebugError(where, "More lists exited than created [%d]", g_createdLists);
    g_createdLists = 0;
  }
}

// Counts lists created and not yet destroyed, not their elements. A list emptied by
// EngLListReleaseAll still counts.
i32 EngLListGetCreatedCount() { return g_createdLists; }
