#pragma once

// A window built from design data, with its events bound to handlers by name.
//
//   Form form(design, registry);
//   form.onLoad([&] { form.control(u"ComboCols").addItem(u"Name"_s); });
//   form.onClick(u"Option1", [&](int index) { ... });
//   form.onKeyUp(u"Text1", [&](int keyCode, int shift) { ... });
//   form.show();   // Load, then the first Resize
//
// Events reach the handlers one at a time on the GUI thread. The event
// dispatcher is the one place that catches: an unhandled error is shown as
// "Run-time error 'N': description" in a strip below the client area and on
// standard error, and the program goes on. After each handler that succeeds,
// the strip's status line is refreshed through the window module's hook:
//
//   form.onStatus([&](const EventReport& event) { return describe(event.duration); });

#include "forms/class_registry.h"
#include "forms/control.h"
#include "forms/design.h"
#include "forms/handler_table.h"
#include "forms/twips.h"

#include <QSize>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QMainWindow;
class QObject;
class QWidget;

namespace forms {

struct PlacedControl;
class RetiredObjects;
class StatusStrip;

/// What raised a handler. Background steps of the window module's own work
/// (a load in chunks, say) neither clear the error nor refresh the status.
enum class EventKind { Load, Resize, Click, KeyUp, Command, Background };

/// A handler that has just succeeded: what raised it and how long it ran, on
/// a monotonic clock, the status hook's own time left out.
struct EventReport {
    EventKind kind = EventKind::Command;
    std::chrono::nanoseconds duration {};
};

class Form {
public:
    using LoadHandler = std::function<void()>;
    using ResizeHandler = std::function<void(float scaleWidth, float scaleHeight)>;
    using ClickHandler = std::function<void(int index)>;
    using KeyUpHandler = std::function<void(int keyCode, int shift)>;
    /// Whether a release of a text box with text `earlier`, queued before one
    /// with text `last`, may be left out because handling `last` alone gives
    /// the same result as handling both in order.
    using KeyUpMerge = std::function<bool(const QString& earlier, const QString& last)>;
    /// The status line's text after a handler; it may raise like a handler.
    using StatusHook = std::function<QString(const EventReport& event)>;

    /// Builds the window and every control of `design`, keeping copies of
    /// both for the objects made later. Raises what a class factory raises.
    Form(const FormDesign& design, const ClassRegistry& registry);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    /// The control named `name`, with `index` within a control array.
    /// Asserts that it exists: a missing control is a fault of the design data.
    [[nodiscard]] Control& control(QStringView name, int index = -1);

    void onLoad(LoadHandler handler);
    void onResize(ResizeHandler handler);
    /// Click on the controls named `name`; `index` is -1 for a lone control.
    void onClick(QStringView name, ClickHandler handler);
    /// Every key release in the text box `name`, with the key code and the
    /// shift state (1 Shift, 2 Ctrl, 4 Alt).
    void onKeyUp(QStringView name, KeyUpHandler handler);
    /// The rule by which releases of the text box `name` that queued up
    /// while a handler ran may be merged; without one, each is delivered.
    void onKeyUpMerge(QStringView name, KeyUpMerge merge);
    /// The window module's hook for the status line, run after every handler that succeeds.
    void onStatus(StatusHook hook);

    /// Raises Load the first time, then shows the window; the first Resize
    /// follows when it is laid out.
    void show();

    /// The client area's size in twips.
    [[nodiscard]] float scaleWidth() const;
    [[nodiscard]] float scaleHeight() const;

    [[nodiscard]] const Twips& twips() const { return m_twips; }
    [[nodiscard]] QMainWindow* window() const { return m_window.get(); }
    [[nodiscard]] QWidget* clientArea() const { return m_client; }
    /// The error strip's text: the last unhandled error, or empty.
    [[nodiscard]] QString errorText() const;
    /// The status line's text, whether or not an error hides it.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] StatusStrip& statusStrip() const { return *m_strip; }

    /// Runs `handler` as an event of `kind`: the one try/catch of the runtime.
    /// Returns whether the handler succeeded; a failure has been reported.
    bool dispatchEvent(const std::function<void()>& handler, EventKind kind = EventKind::Command);
    /// Shows `message` in the error strip and on standard error; empty clears
    /// the strip. A message stays until the next handler that succeeds.
    void reportError(const QString& message);
    /// While set, a KeyUp that succeeds leaves the error strip as it is: the
    /// release of a key whose press ended an action elsewhere (closed a
    /// dialog) must not clear that action's outcome.
    void keepErrorThroughKeyUp(bool keep) { m_keepErrorThroughKeyUp = keep; }

    /// A new object of the class the Object control `name` was made of,
    /// under the client area and hidden, for replaceObject(). The caller owns
    /// it until then. Raises what the class factory raises.
    [[nodiscard]] CreatedObject createObject(QStringView name);
    /// Puts `created` in the place of the Object control `name`: its name,
    /// geometry, tab order, visibility and focus. The old widget is hidden
    /// and, with the old object, released after the new widget's first paint,
    /// on a turn of the event loop when no handler runs and no modal dialog
    /// turns the loop.
    void replaceObject(QStringView name, CreatedObject created);
    /// Whether an object replaced earlier still waits to be released.
    [[nodiscard]] bool holdsReplacedObjects() const;

private:
    class EventFilter;
    class KeyUpQueue;

    void build(const FormDesign& design, const ClassRegistry& registry);
    void buildErrorStrip();
    std::vector<PlacedControl> buildControls(const FormDesign& design, const ClassRegistry& registry);
    void connectEvents(Control& control);
    void orderTabs(const std::vector<PlacedControl>& placed);
    /// Sizes the window to a client area of `client`, and no smaller than `minimumClient`.
    void sizeWindow(QSize client, QSize minimumClient);
    void refreshStatus(const EventReport& event);
    /// Whether a handler runs, or a modal dialog turns the event loop.
    [[nodiscard]] bool isBusy() const;

    /// Raises Resize when the client area's size differs from the last one reported.
    void raiseResize();
    void raiseClick(const Control& control);
    void raiseKeyUp(QObject* watched, const QKeyEvent& event);
    /// A text box's text changed; a key release follows unless no key did it.

    FormDesign m_design;
    ClassRegistry m_registry;
    Twips m_twips;
    std::unique_ptr<QMainWindow> m_window;
    QWidget* m_client = nullptr;
    StatusStrip* m_strip = nullptr;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::unique_ptr<EventFilter> m_eventFilter;
    std::unique_ptr<KeyUpQueue> m_keyUpQueue;
    LoadHandler m_load;
    ResizeHandler m_resize;
    HandlerTable<ClickHandler> m_clicks;
    HandlerTable<KeyUpHandler> m_keyUps;
    HandlerTable<KeyUpMerge> m_keyUpMerges;
    StatusHook m_status;
    bool m_loaded = false;
    // The first control in tab order that can take the focus.
    QWidget* m_initialFocus = nullptr;
    // The client area's size at the last Resize; invalid before the first.
    QSize m_reportedSize;
    // The status strip's height then, which a long message changes.
    int m_reportedStripHeight = -1;
    // Set while a successful handler must leave the error strip as it is.
    bool m_keepError = false;
    bool m_keepErrorThroughKeyUp = false;
    // How many handlers are on the stack: an event loop turned inside one may run another.
    int m_handlersRunning = 0;
    std::unique_ptr<RetiredObjects> m_retired;
};

} // namespace forms
