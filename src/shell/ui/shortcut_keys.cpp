#include "shell/ui/shortcut_keys.h"

#include <array>
#include <utility>

namespace shell::ui {

namespace {

// Virtual keys that are neither letters, digits nor function keys. The
// punctuation keys are those of the Japanese keyboard, which the stored
// assignments were made on.
constexpr std::array<std::pair<int, Qt::Key>, 36> kNamedKeys = {{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},   {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},    {0x21, Qt::Key_PageUp},   {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},     {0x25, Qt::Key_Left},     {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},     {0x2C, Qt::Key_Print},    {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},    {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus},     {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},    {0x6F, Qt::Key_Slash},    {0xBA, Qt::Key_Colon},    {0xBB, Qt::Key_Semicolon},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},    {0xBE, Qt::Key_Period},   {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_At},        {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_yen},   {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_AsciiCircum}, {0xE2, Qt::Key_Backslash}, {0x5D, Qt::Key_Menu},  {0x90, Qt::Key_NumLock},
}};

constexpr int kVkF24 = 0x87;

int QtKeyOf(int vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;  // Qt uses the same codes
    if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);         // numeric pad digits
    if (vk >= kVkF1 && vk <= kVkF24) return Qt::Key_F1 + (vk - kVkF1);
    for (const auto& [code, key] : kNamedKeys) {
        if (code == vk) return key;
    }
    return 0;
}

int VirtualKeyOf(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
    if (key == Qt::Key_Enter) return 0x0D;
    // The main-keyboard key comes later in the table than the keypad one and
    // is the one a user means.
    int found = 0;
    for (const auto& [code, named] : kNamedKeys) {
        if (named == key) found = code;
    }
    return found;
}

}  // namespace

QKeySequence ShortcutToKeySequence(TShortcut shortcut) {
    int key = QtKeyOf(shortcut & kKeyMask);
    if (key == 0) return {};
    int modifiers = 0;
    if (shortcut & kShift) modifiers |= Qt::SHIFT;
    if (shortcut & kCtrl) modifiers |= Qt::CTRL;
    if (shortcut & kAlt) modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

TShortcut KeySequenceToShortcut(const QKeySequence& sequence) {
    if (sequence.isEmpty()) return 0;
    QKeyCombination combination = sequence[0];
    int vk = VirtualKeyOf(combination.key());
    if (vk == 0) return 0;
    TShortcut shortcut = static_cast<TShortcut>(vk);
    Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ShiftModifier) shortcut |= kShift;
    if (modifiers & Qt::ControlModifier) shortcut |= kCtrl;
    if (modifiers & Qt::AltModifier) shortcut |= kAlt;
    return shortcut;
}

}  // namespace shell::ui
