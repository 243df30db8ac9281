// The engine's checked, doubly linked list of fixed-size elements. Every operation checks the
// list first and logs what is wrong under its own name; failures answer false, -1 or NULL.
// Elements are copies the list allocates, or blocks the caller hands over; the list frees
// both when it is released.
#pragma once
#include "Engine/Core/EngTypes.h"

struct EngLListEntry {
  EngLListEntry* previous;
  EngLListEntry* next;
  void* data;
  u8 ownsData;  // set for copies the list made
};

// The caller provides the storage, typically inside a larger record.
struct EngLList {
  u8 setUp;
  i32 elementSize;
  i32 count;
  EngLListEntry* head;
  EngLListEntry* tail;
  EngLListEntry* current;
  i32 currentIndex;  // -1 when there is no cursor
};

bool EngLListCreate(EngLList* list, i32 elementSize);
bool EngLListIsListOk(const EngLList* list);
// Both append at the tail and answer the new element's index (-1 on failure). The first
// element becomes the cursor; with makeCurrent the new one does.
i32 EngLListAddElementCopy(EngLList* list, const void* data, bool makeCurrent, i32 size);
// Hands *pointer over to the list, which frees it with free() when released: the block must
// come from malloc or calloc. *pointer stays valid until then.
i32 EngLListAddElementPointer(EngLList* list, void** pointer, bool makeCurrent, i32 size);
EngLListEntry* EngLListGetElement(EngLList* list, i32 index);
void* EngLListGetElementData(EngLList* list, i32 index, i32 size);
bool EngLListCopyElementData(EngLList* list, i32 index, i32 size, void* out);
bool EngLListOverwriteData(EngLList* list, i32 index, const void* data, i32 size);
bool EngLListSetCurrentPos(EngLList* list, i32 position);
// The first element whose bytes equal data; its index goes to *index (-1 when none).
bool EngLListDoesEntryDataExist(EngLList* list, const void* data, i32 size, i32* index);
bool EngLListReleaseAll(EngLList* list);
void EngLListDestroy(EngLList* list);

// Lists created and not yet destroyed, program-wide.
i32 EngLListGetCreatedCount();
