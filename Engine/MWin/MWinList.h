// The toolkit's lists of collections, windows and buttons are plain doubly linked lists
// through each object's prev and next.
#pragma once

// Appends node after tail (null for an empty list, whose head then becomes node).
template <typename T>
void MWinListAppend(T*& head, T* tail, T* node) {
  node->prev = tail;
  node->next = nullptr;
  if (tail)
    tail->next = node;
  else
    head = node;
}

template <typename T>
T* MWinListLast(T* head) {
  while (head && head->next) head = head->next;
  return head;
}
