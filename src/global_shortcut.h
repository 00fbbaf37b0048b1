#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

#include <cstdint>
#include <optional>

// A key as a window system names it for a system-wide grab: a key symbol
// and a modifier mask on X11, a virtual-key code and MOD_* flags on Windows.
struct NativeKey
{
    std::uint32_t key = 0;
    std::uint32_t modifiers = 0;
    bool operator==(const NativeKey&) const = default;
};

// The key and modifiers a grab needs for a key of Qt's; none for a key the
// window system has no fixed name for (and for no key at all).
std::optional<NativeKey> x11_key_of(QKeyCombination key);
std::optional<NativeKey> windows_key_of(QKeyCombination key);

// One key taken from the whole desktop: pressed anywhere, it is ours and no
// other program sees it. Another program may hold it already; then the key
// is not ours, and registered() says so.
class GlobalShortcut : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalShortcut(QObject* parent = nullptr);
    ~GlobalShortcut() override;

    enum class State
    {
        off,         // no key asked for
        held,        // the key is ours
        taken,       // another program holds it
        unavailable, // no system-wide keys here (offscreen, Wayland)
        unusable,    // the window system has no fixed name for the key, or no key of this keyboard gives it
    };

    // Lets go of the key held before and takes the first chord of this one;
    // an empty sequence only lets go.
    State set_key(const QKeySequence& sequence);
    State state() const { return current; }
    bool registered() const { return current == State::held; }
    QKeySequence key() const { return wanted; }

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

signals:
    void pressed();

private:
    State grab();
    void release();

    QKeySequence wanted;
    State current = State::off;
    NativeKey native;
    std::uint32_t keycode = 0; // X11: the key of the keyboard the symbol is on
};
