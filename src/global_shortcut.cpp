/*
 * Turns one Qt key combination into the native form each window system grabs with, then holds it
 * system-wide through the Windows or X11 helpers, or reports it unavailable elsewhere. set_key
 * releases the old grab before grab() tries the new one. grab stores the native key, and on X11
 * the keycode, which release() and nativeEventFilter reuse. The filter, installed on the
 * application in the constructor, consumes a matching native event only while the state is held
 * and emits pressed().
 */
#include "global_shortcut.h"

#include "window_effects.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef Q_OS_WIN
#include "global_shortcut_win.h"
#elif defined(ZORVANE_X11)
#include "global_shortcut_x11.h"

#include <qguiapplication_platform.h>
#endif

#include <utility>

namespace {

// Keys beyond letters, digits and F-keys that both systems name: Qt's key,
// the X key symbol, the Windows virtual key.
struct NamedKey
{
    int qt;
    std::uint32_t x11;
    std::uint32_t windows;
};

constexpr NamedKey NAMED_KEYS[] = {
    {Qt::Key_Escape, 0xff1b, 0x1b}, {Qt::Key_Tab, 0xff09, 0x09},    {Qt::Key_Backspace, 0xff08, 0x08},
    {Qt::Key_Return, 0xff0d, 0x0d}, {Qt::Key_Insert, 0xff63, 0x2d}, {Qt::Key_Delete, 0xffff, 0x2e},
    {Qt::Key_Pause, 0xff13, 0x13},  {Qt::Key_Print, 0xff61, 0x2c},  {Qt::Key_Home, 0xff50, 0x24},
    {Qt::Key_End, 0xff57, 0x23},    {Qt::Key_Left, 0xff51, 0x25},   {Qt::Key_Up, 0xff52, 0x26},
    {Qt::Key_Right, 0xff53, 0x27},  {Qt::Key_Down, 0xff54, 0x28},   {Qt::Key_PageUp, 0xff55, 0x21},
    {Qt::Key_PageDown, 0xff56, 0x22}, {Qt::Key_Space, 0x20, 0x20},
};

// X11 modifier masks: Shift, Control, Mod1 (Alt), Mod4 (Super).
constexpr std::uint32_t X11_SHIFT = 1, X11_CONTROL = 4, X11_ALT = 8, X11_SUPER = 64;
// RegisterHotKey's MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN.
constexpr std::uint32_t WIN_ALT = 1, WIN_CONTROL = 2, WIN_SHIFT = 4, WIN_WIN = 8;

// Each Qt modifier sets the bit passed for it; others, such as the keypad modifier, are ignored.
// Control+Shift gives 4|1 = 5 with the X11 masks and 2|4 = 6 with the Windows ones.
std::uint32_t mask_of(Qt::KeyboardModifiers modifiers, std::uint32_t shift, std::uint32_t control, std::uint32_t alt,
                      std::uint32_t super)
{
    std::uint32_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= shift;
    if (modifiers & Qt::ControlModifier)
        mask |= control;
    if (modifiers & Qt::AltModifier)
        mask |= alt;
    if (modifiers & Qt::MetaModifier)
        mask |= super;
    return mask;
}

// Linear search of the table; null for a key not in it.
const NamedKey* named(int key)
{
    for (const NamedKey& entry : NAMED_KEYS) {
        if (entry.qt == key)
            return &entry;
    }
    return nullptr;
}

#ifdef ZORVANE_X11
// Null on any platform plugin other than xcb (Wayland, offscreen) or when the native interface is
// missing.
xcb_connection_t* x11_connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

#ifdef Q_OS_WIN
constexpr int HOTKEY_ID = 0x5a0a; // one hot key per process; any id of 0..0xBFFF
#endif

} // namespace

std::optional<NativeKey> x11_key_of(QKeyCombination combination)
{
    const int key = combination.key();
    std::uint32_t symbol = 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        symbol = static_cast<std::uint32_t>(key - Qt::Key_A + 'a'); // the symbol of the key itself, unshifted
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        symbol = static_cast<std::uint32_t>(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        symbol = static_cast<std::uint32_t>(0xffbe + (key - Qt::Key_F1));
    else if (const NamedKey* entry = named(key))
        symbol = entry->x11;
    else
        return std::nullopt;
    return NativeKey{symbol, mask_of(combination.keyboardModifiers(), X11_SHIFT, X11_CONTROL, X11_ALT, X11_SUPER)};
}

std::optional<NativeKey> windows_key_of(QKeyCombination combination)
{
    const int key = combination.key();
    std::uint32_t virtual_key = 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        virtual_key = static_cast<std::uint32_t>(key); // 'A'..'Z', '0'..'9'
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        virtual_key = static_cast<std::uint32_t>(0x70 + (key - Qt::Key_F1));
    else if (const NamedKey* entry = named(key))
        virtual_key = entry->windows;
    else
        return std::nullopt;
    return NativeKey{virtual_key, mask_of(combination.keyboardModifiers(), WIN_SHIFT, WIN_CONTROL, WIN_ALT, WIN_WIN)};
}

GlobalShortcut::GlobalShortcut(QObject* parent)
    : QObject(parent)
{
    // QCoreApplication::instance() is used unchecked, so an application object must exist before a
    // GlobalShortcut is made.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalShortcut::~GlobalShortcut()
{
    release();
    // The application may already be gone at destruction; then there is no filter left to remove.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

GlobalShortcut::State GlobalShortcut::set_key(const QKeySequence& sequence)
{
    release();
    // Only the first chord is kept: the sequence "Ctrl+K, Ctrl+C" grabs Ctrl+K alone.
    wanted = sequence.isEmpty() ? QKeySequence() : QKeySequence(sequence[0]);
    current = wanted.isEmpty() ? State::off : grab();
    return current;
}

#ifdef Q_OS_WIN

GlobalShortcut::State GlobalShortcut::grab()
{
    // The key is converted before the platform check, but unavailable is reported ahead of
    // unusable.
    const std::optional<NativeKey> key = windows_key_of(wanted[0]);
    if (!native_windows())
        return State::unavailable;
    if (!key)
        return State::unusable;
    native = *key;
    return register_hotkey_win(HOTKEY_ID, native.modifiers, native.key) ? State::held : State::taken;
}

void GlobalShortcut::release()
{
    // Only a held key is unregistered; a taken or unusable one was never registered.
    if (current == State::held)
        unregister_hotkey_win(HOTKEY_ID);
    current = State::off;
}

bool GlobalShortcut::nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result)
{
    Q_UNUSED(result);
    // Both dispatcher and generic MSG events are checked; returning true keeps the hot key message
    // from going further.
    if (current != State::held || (event_type != "windows_dispatcher_MSG" && event_type != "windows_generic_MSG"))
        return false;
    if (!is_hotkey_message_win(message, HOTKEY_ID))
        return false;
    emit pressed();
    return true;
}

#elif defined(ZORVANE_X11)

GlobalShortcut::State GlobalShortcut::grab()
{
    xcb_connection_t* connection = x11_connection();
    const std::optional<NativeKey> key = x11_key_of(wanted[0]);
    if (!connection)
        return State::unavailable;
    if (!key)
        return State::unusable;
    native = *key;
    // keycode is kept for release() and the filter, which compare key codes, not symbols.
    keycode = keycode_of_x11(connection, native.key);
    if (keycode == 0)
        return State::unusable; // no key of this keyboard gives it
    return grab_key_x11(connection, static_cast<xcb_keycode_t>(keycode), static_cast<std::uint16_t>(native.modifiers))
        ? State::held
        : State::taken;
}

void GlobalShortcut::release()
{
    if (current == State::held) {
        // When the connection is gone the ungrab is skipped, yet the state still becomes off.
        if (xcb_connection_t* connection = x11_connection())
            ungrab_key_x11(connection, static_cast<xcb_keycode_t>(keycode),
                           static_cast<std::uint16_t>(native.modifiers));
    }
    current = State::off;
}

bool GlobalShortcut::nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result)
{
    Q_UNUSED(result);
    if (current != State::held || event_type != "xcb_generic_event_t")
        return false;
    if (!is_key_press_x11(*static_cast<const xcb_generic_event_t*>(message), static_cast<xcb_keycode_t>(keycode),
                          static_cast<std::uint16_t>(native.modifiers)))
        return false;
    emit pressed();
    return true;
}

#else

// No system-wide key on this window system.
GlobalShortcut::State GlobalShortcut::grab() { return State::unavailable; }

// Without a grab there is nothing to let go of.
void GlobalShortcut::release() { current = State::off; }

bool GlobalShortcut::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

#endif
