// Modal dialogs from a template, in the shape of Win32's dialog boxes: controls laid out in
// dialog units, a procedure that hears WM_INITDIALOG and WM_COMMAND, control operations (text,
// radio check, drop-down lists, enabling) and an end with a result. The dialog is a window of
// its own drawn by the layer (text through FreeType) and used with the mouse and the keys:
// Tab and Shift+Tab move the focus, Space presses the focused button, Up and Down change the
// focused list, Enter presses the default button, Alt and a button's underlined letter press
// it, Escape and the window's close ask for IDCANCEL.
#pragma once
#include <cstdint>

namespace plat {

enum : uint32_t { WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111 };
// The command ids of Escape and Enter without a default button (Win32's IDOK and IDCANCEL).
enum : int { kDlgIdOk = 1, kDlgIdCancel = 2 };

enum DlgKind : uint8_t {
  kDlgPicture,        // an image file scaled into the rectangle
  kDlgText,           // static text, left aligned
  kDlgTextCentred,    // static text, centred (several lines split at '\n')
  kDlgGroup,          // a frame with its caption
  kDlgButton,         // push button
  kDlgDefaultButton,  // push button that Enter presses
  kDlgRadio,          // push-like radio button; the template's radios form one group
  kDlgList,           // drop-down list; h is the height with the list dropped
  kDlgStatic,         // one line of static text centred vertically, aligned by its align
  kDlgEdit,           // read-only multi-line text with both scroll bars
  kDlgMessage,        // a box's message: lines split at '\n', left aligned, from the top left
  kDlgWarningSign,    // a box's signs, drawn in the rectangle
  kDlgErrorSign,
};

struct DlgItem {
  int id;
  DlgKind kind;
  const char* text;  // '&' marks the next letter as the button's key; a picture's file name
  int x, y, w, h;    // dialog units
};

struct DlgTemplate {
  const char* title;
  int width, height;  // dialog units
  const DlgItem* items;
  int count;
};

constexpr int kDlgMaxItems = 40;
constexpr int kDlgMaxListRows = 256;
constexpr int kDlgMaxText = 512;

struct Dialog;
// msg WM_INITDIALOG (id 0) once before the dialog is shown, WM_COMMAND with the control's id
// (or kDlgIdOk / kDlgIdCancel) after each press or change of selection.
using DlgProc = void (*)(Dialog* dialog, uint32_t msg, int id, void* user);

// Runs the dialog until the procedure ends it; answers the end's result. When no window can
// be shown (SDL's screenless drivers, no display, no font) the dialog is still made and
// initialised, then ended as if Enter had been pressed: the answer is the default button's.
int DialogRun(const DlgTemplate& tpl, DlgProc proc, void* user);
void DialogEnd(Dialog* dialog, int result);

void DialogSetText(Dialog* dialog, int id, const char* text);
const char* DialogGetText(Dialog* dialog, int id);
void DialogCheck(Dialog* dialog, int id, bool checked);
bool DialogIsChecked(Dialog* dialog, int id);
void DialogEnable(Dialog* dialog, int id, bool enabled);
bool DialogIsEnabled(Dialog* dialog, int id);
void DialogListReset(Dialog* dialog, int id);
// Answers the new row's index, or -1 when the list is full.
int DialogListAdd(Dialog* dialog, int id, const char* text);
void DialogListSelect(Dialog* dialog, int id, int row);  // -1: nothing selected
int DialogListSelection(Dialog* dialog, int id);        // -1 when nothing is selected
int DialogListCount(Dialog* dialog, int id);
const char* DialogListText(Dialog* dialog, int id, int row);

namespace test {
// Input as the user gives it, through the same paths as the mouse and the keys.
void Click(Dialog* dialog, int id);
void Select(Dialog* dialog, int id, int row);
void Key(Dialog* dialog, uint32_t vk);  // VK_ESCAPE, VK_RETURN, VK_TAB, VK_SPACE, VK_UP, ...
// While set, a dialog is not shown: after its initialisation the responder drives it, and a
// dialog the responder left open ends as if Escape had been pressed.
using DialogResponder = void (*)(Dialog* dialog);
void SetDialogResponder(DialogResponder responder);
// While set, a shown dialog calls the hook after each time it is drawn and every 20 ms, so a
// test can drive the real window from outside; the hook answers the dialog's screen corner.
using DialogShownHook = void (*)(Dialog* dialog, int windowX, int windowY);
void SetDialogShownHook(DialogShownHook hook);
// A control's rectangle in the window's pixels.
bool ControlPixels(Dialog* dialog, int id, int* x, int* y, int* w, int* h);
}  // namespace test

}  // namespace plat
