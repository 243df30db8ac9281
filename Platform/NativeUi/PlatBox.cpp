#include "Platform/NativeUi/PlatBox.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Platform/NativeUi/PlatDialogModel.h"
#include "Platform/NativeUi/PlatPaint.h"

namespace plat {
namespace {
constexpr int kMargin = 14;
constexpr int kSign = 32;
constexpr int kSignGap = 12;
constexpr int kMessageWidth = 440;  // the widest line before the message wraps
constexpr int kButtonWidth = 80, kButtonHeight = 24, kButtonGap = 8;
constexpr int kNarrowest = 200;

const test::MsgBoxCall* g_call = nullptr;
test::MsgBoxShownHook g_hook = nullptr;

void ShownHook(Dialog* d, int x, int y) {
  if (g_hook && g_call) g_hook(*g_call, d, x, y);
}

// The answer is the button's id; Escape, the close and a request to end answer with the
// button the user would take to say nothing (user holds its id).
void BoxProc(Dialog* d, uint32_t msg, int id, void* user) {
  if (msg == WM_COMMAND) DialogEnd(d, id == kDlgIdCancel ? *static_cast<int*>(user) : id);
}

// One paragraph broken into lines no wider than width, at the last blank before a word that
// would make a line too wide; a word wider than a line is cut where it no longer fits.
void WrapParagraph(paint::Text* t, const std::string& text, int width, std::string* out) {
  std::string line;
  for (char ch : text) {
    line += ch;
    // Blanks at the end of a line are not shown: they never make it too wide.
    while (ch != ' ' && line.size() > 1 && t->Width(line.c_str()) > width) {
      const size_t blank = line.find_last_of(' ', line.size() - 2);
      std::string rest;
      if (blank != std::string::npos && line.find_first_not_of(' ') < blank) {
        rest = line.substr(blank + 1);
        line.erase(line.find_last_not_of(' ', blank) + 1);
      } else {
        rest = line.substr(line.size() - 1);
        line.pop_back();
      }
      *out += line + '\n';
      line = rest;
    }
  }
  *out += line;
}

std::string Wrap(paint::Text* t, const std::string& text, int width) {
  std::string out;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (at) out += '\n';
    WrapParagraph(t, text.substr(at, end - at), width, &out);
    at = end + 1;
  }
  return out;
}

DlgControl* Add(Dialog* d, DlgKind kind, int x, int y, int w, int h) {
  DlgControl& c = d->controls[d->count++];
  c.kind = kind;
  c.x = x, c.y = y, c.w = w, c.h = h;
  return &c;
}

void AddButton(Dialog* d, int id, DlgKind kind, const char* text, char key, int x, int y) {
  DlgControl* c = Add(d, kind, x, y, kButtonWidth, kButtonHeight);
  c->id = id;
  snprintf(c->text, sizeof c->text, "%s", text);
  c->key = key;
}

// The box's controls laid out around its message: the sign at the left, the message beside
// it, the buttons under both at the right.
void Build(const test::MsgBoxCall& call, paint::Text* t, Dialog* d) {
  const bool sign = call.icon == kIconError || call.icon == kIconExclamation;
  const std::string message = Wrap(t, call.text, kMessageWidth);
  int lines = 0, widest = 0;
  for (size_t at = 0; at <= message.size(); ++lines) {
    size_t end = message.find('\n', at);
    if (end == std::string::npos) end = message.size();
    widest = std::max(widest, t->Width(message.substr(at, end - at).c_str()));
    at = end + 1;
  }
  const int textHeight = lines * t->LineHeight();
  const int content = std::max(textHeight, sign ? kSign : 0);
  const int textX = kMargin + (sign ? kSign + kSignGap : 0);
  const int buttons = call.yesNo ? 2 : 1;
  const int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
  d->width = std::max({textX + widest + kMargin, buttonsWidth + 2 * kMargin, kNarrowest});
  d->height = 3 * kMargin + content + kButtonHeight;
  if (sign) {
    Add(d, call.icon == kIconError ? kDlgErrorSign : kDlgWarningSign, kMargin,
        kMargin + (content - kSign) / 2, kSign, kSign);
  }
  DlgControl* text = Add(d, kDlgMessage, textX, kMargin + (content - textHeight) / 2,
                         d->width - textX - kMargin, textHeight);
  text->body = message;
  const int y = d->height - kMargin - kButtonHeight;
  int x = d->width - kMargin - buttonsWidth;
  d->focus = d->count;
  if (call.yesNo) {
    AddButton(d, IDYES, kDlgDefaultButton, "Yes", 'y', x, y);
    AddButton(d, IDNO, kDlgButton, "No", 'n', x + kButtonWidth + kButtonGap, y);
  } else {
    AddButton(d, IDOK, kDlgDefaultButton, "OK", 0, x, y);
  }
}
}  // namespace

bool BoxShow(const test::MsgBoxCall& call, test::MsgBoxShownHook hook, int* answer) {
  paint::Font font;
  if (!font.Open()) return false;
  paint::Text t(font.face());
  auto d = std::make_unique<Dialog>();
  int silent = call.yesNo ? IDNO : IDOK;
  d->proc = BoxProc;
  d->user = &silent;
  d->title = call.title.c_str();
  d->onTop = true;
  Build(call, &t, d.get());
  const test::MsgBoxCall* outerCall = g_call;
  const test::MsgBoxShownHook outerHook = g_hook;
  g_call = &call;
  g_hook = hook;
  const bool shown = DlgRunShown(d.get(), hook ? ShownHook : nullptr);
  g_call = outerCall;
  g_hook = outerHook;
  if (!shown || !d->ended) return false;
  *answer = d->result;
  return true;
}

}  // namespace plat
