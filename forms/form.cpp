#include "forms/form.h"

#include "automation/automation_error.h"
#include "forms/form_keys.h"
#include "forms/form_layout.h"
#include "forms/form_widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <map>

namespace forms {

using automation::AutomationError;

namespace {

constexpr std::int32_t kInternalError = 51;

template <typename Handler>
void bind(std::vector<std::pair<QString, Handler>>& handlers, QStringView name, Handler handler)
{
    for (auto& [bound, existing] : handlers) {
        if (bound.compare(name, Qt::CaseInsensitive) == 0) {
            existing = std::move(handler);
            return;
        }
    }
    handlers.emplace_back(name.toString(), std::move(handler));
}

// A copy, so that a handler which rebinds its own event does not destroy itself while it runs.
template <typename Handler>
Handler handlerFor(const std::vector<std::pair<QString, Handler>>& handlers, QStringView name)
{
    for (const auto& [bound, handler] : handlers)
        if (bound.compare(name, Qt::CaseInsensitive) == 0)
            return handler;
    return {};
}

QString internalError(const char* what)
{
    return AutomationError(kInternalError, QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(what)),
                           {})
        .message();
}

} // namespace

class Form::EventFilter : public QObject {
public:
    explicit EventFilter(Form& form) : m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_form.m_client && m_form.m_window->isVisible())
            m_form.raiseResize();
        else if (event->type() == QEvent::KeyRelease)
            m_form.raiseKeyUp(watched, static_cast<const QKeyEvent&>(*event));
        return false;
    }

private:
    Form& m_form;
};

Form::Form(const FormDesign& design, const ClassRegistry& registry)
    : m_window(std::make_unique<QMainWindow>()), m_eventFilter(std::make_unique<EventFilter>(*this))
{
    build(design, registry);
}

Form::~Form()
{
    // The widgets go first: an Object control's widget may use its object until it is destroyed.
    m_window.reset();
}

Control& Form::control(QStringView name, int index)
{
    for (const auto& control : m_controls)
        if (control->index() == index && control->name().compare(name, Qt::CaseInsensitive) == 0)
            return *control;
    qFatal("Form: the design has no control %s(%d)", qPrintable(name.toString()), index);
}

void Form::onLoad(LoadHandler handler) { m_load = std::move(handler); }

void Form::onResize(ResizeHandler handler) { m_resize = std::move(handler); }

void Form::onClick(QStringView name, ClickHandler handler) { bind(m_clicks, name, std::move(handler)); }

void Form::onKeyUp(QStringView name, KeyUpHandler handler) { bind(m_keyUps, name, std::move(handler)); }

void Form::show()
{
    if (!m_loaded) {
        m_loaded = true;
        if (LoadHandler load = m_load)
            dispatchEvent(load);
        // Before the window shows, this only names the control that takes the
        // focus when the window becomes active.
        if (m_initialFocus)
            m_initialFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_window->show();
    // Without a window manager nothing else would activate the window.
    m_window->activateWindow();
    // The client area's first resize event normally raises the first Resize
    // while the window shows; this covers a client area that kept its size.
    raiseResize();
}

float Form::scaleWidth() const { return m_twips.fromPixels(m_client->width()); }

float Form::scaleHeight() const { return m_twips.fromPixels(m_client->height()); }

QString Form::errorText() const { return m_errorStrip->text(); }

void Form::dispatchEvent(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const AutomationError& error) {
        return reportError(error.message());
    } catch (const std::exception& error) {
        return reportError(internalError(error.what()));
    } catch (...) {
        return reportError(internalError("unknown exception"));
    }
    if (!m_keepError)
        reportError({});
}

void Form::reportError(const QString& message)
{
    if (message.isEmpty() && m_errorStrip->text().isEmpty())
        return;
    m_errorStrip->setText(message);
    m_errorStrip->setToolTip(message);
    if (!message.isEmpty()) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void Form::build(const FormDesign& design, const ClassRegistry& registry)
{
    m_window->setObjectName(design.name);
    m_window->setWindowTitle(design.caption);
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_window->setCentralWidget(m_client);
    buildErrorStrip();

    const std::vector<PlacedControl> placed = buildControls(design, registry);
    m_twips = Twips(layoutScaleFor(placed));
    for (const PlacedControl& control : placed) {
        const ControlDesign& d = *control.design;
        control.widget->setGeometry(m_twips.toPixels(d.left, d.top, d.width, d.height));
    }
    orderTabs(placed);
    sizeWindow(QSize(m_twips.toPixels(design.clientWidth), m_twips.toPixels(design.clientHeight)),
               minimumClientSize(placed, m_twips));
    m_client->installEventFilter(m_eventFilter.get());
}

void Form::buildErrorStrip()
{
    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("errorStripBar"));
    m_errorStrip = new QLabel;
    m_errorStrip->setObjectName(QStringLiteral("errorStrip"));
    m_errorStrip->setAccessibleName(QStringLiteral("Run-time error"));
    // Always there and one line high, so that the client area keeps its size
    // whether or not an error shows; a long message must not widen the window.
    m_errorStrip->setFixedHeight(m_errorStrip->fontMetrics().height() + 2);
    m_errorStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bar->addWidget(m_errorStrip, 1);
    m_window->setStatusBar(bar);
}

std::vector<PlacedControl> Form::buildControls(const FormDesign& design, const ClassRegistry& registry)
{
    std::vector<PlacedControl> placed;
    std::map<QString, QButtonGroup*> groups;
    for (const ControlDesign& d : design.controls) {
        CreatedObject created;
        if (d.kind == ControlKind::Object) {
            created = registry.create(d.className, m_client);
            created.widget->setParent(m_client);
        } else {
            created.widget = makeStandardWidget(d, m_client);
        }
        applyDesign(d, created.widget);
        if (d.kind == ControlKind::OptionButton) {
            QButtonGroup*& group = groups[d.name];
            if (!group)
                group = new QButtonGroup(m_client);
            group->addButton(static_cast<QRadioButton*>(created.widget));
        }
        m_controls.push_back(std::make_unique<Control>(d, created.widget, std::move(created.object), m_twips));
        connectEvents(*m_controls.back());
        placed.push_back({&d, created.widget});
    }
    return placed;
}

void Form::connectEvents(Control& control)
{
    switch (control.kind()) {
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
        // clicked also comes when the keyboard selects an option button.
        QObject::connect(static_cast<QAbstractButton*>(control.widget()), &QAbstractButton::clicked,
                         control.widget(), [this, &control] { raiseClick(control); });
        return;
    case ControlKind::TextBox: control.widget()->installEventFilter(m_eventFilter.get()); return;
    case ControlKind::Label:
    case ControlKind::DropDownList:
    case ControlKind::Object: return;
    }
}

void Form::orderTabs(const std::vector<PlacedControl>& placed)
{
    std::vector<PlacedControl> ordered = placed;
    std::stable_sort(ordered.begin(), ordered.end(), [](const PlacedControl& a, const PlacedControl& b) {
        return a.design->tabIndex < b.design->tabIndex;
    });
    for (std::size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1].widget, ordered[i].widget);
    const auto first = std::find_if(ordered.begin(), ordered.end(), [](const PlacedControl& control) {
        return (control.widget->focusPolicy() & Qt::TabFocus) && control.widget->isEnabled();
    });
    m_initialFocus = first != ordered.end() ? first->widget : nullptr;
}

void Form::sizeWindow(QSize client, QSize minimumClient)
{
    m_window->resize(client.width(), client.height() + m_window->statusBar()->sizeHint().height());
    // Lay the window out now and correct for whatever the frame's layout takes,
    // so that the client area is exactly the design's size.
    m_window->layout()->activate();
    const QSize frame = m_window->size() - m_client->size();
    m_window->resize(client + frame);
    m_window->setMinimumSize(minimumClient.boundedTo(client) + frame);
}

void Form::raiseResize()
{
    const QSize size = m_client->size();
    if (size == m_reportedSize)
        return;
    // The first Resize comes with Load as the window shows; it must not wipe
    // out an error that Load has just reported.
    const QScopedValueRollback keep(m_keepError, !m_reportedSize.isValid());
    m_reportedSize = size;
    const ResizeHandler resize = m_resize;
    if (resize)
        dispatchEvent([&, width = scaleWidth(), height = scaleHeight()] { resize(width, height); });
}

void Form::raiseClick(const Control& control)
{
    if (const ClickHandler click = handlerFor(m_clicks, control.name()))
        dispatchEvent([&, index = control.index()] { click(index); });
}

void Form::raiseKeyUp(QObject* watched, const QKeyEvent& event)
{
    // One press and release is one KeyUp, however long the key is held.
    if (event.isAutoRepeat())
        return;
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [watched](const auto& control) { return control->widget() == watched; });
    if (found == m_controls.end() || (*found)->kind() != ControlKind::TextBox)
        return;
    if (const KeyUpHandler keyUp = handlerFor(m_keyUps, (*found)->name()))
        dispatchEvent([&, code = keyCode(event.key()), shift = shiftStateAfterRelease(event.key(), event.modifiers())] {
            keyUp(code, shift);
        });
}

} // namespace forms
