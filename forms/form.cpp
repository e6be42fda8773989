#include "forms/form.h"

#include "forms/form_events.h"
#include "forms/form_layout.h"
#include "forms/form_widgets.h"
#include "forms/key_up_queue.h"
#include "forms/retired_objects.h"
#include "forms/status_strip.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>

#include <algorithm>
#include <map>

namespace forms {

Form::Form(const FormDesign& design, const ClassRegistry& registry)
    : m_design(design)
    , m_registry(registry)
    , m_window(std::make_unique<QMainWindow>())
    , m_eventFilter(std::make_unique<EventFilter>(*this))
    , m_keyUpQueue(std::make_unique<KeyUpQueue>(*this))
    , m_retired(std::make_unique<RetiredObjects>([this] { return isBusy(); }))
{
    build(m_design, m_registry);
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

void Form::show()
{
    if (!m_loaded) {
        m_loaded = true;
        if (LoadHandler load = m_load)
            dispatchEvent(load, EventKind::Load);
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

float Form::scaleWidth() const
{
    return m_twips.fromPixels(m_client->width());
}

float Form::scaleHeight() const
{
    return m_twips.fromPixels(m_client->height());
}

QString Form::errorText() const
{
    return m_strip->error();
}

QString Form::statusText() const
{
    return m_strip->status();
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
    m_strip = new StatusStrip;
    m_window->setStatusBar(m_strip);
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
        m_controls.push_back(
            std::make_unique<Control>(d, created.widget, std::move(created.object), m_twips));
        connectEvents(*m_controls.back());
        placed.push_back({ &d, created.widget });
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
        // An option's keys pass the filter, which keeps the focus a Click handler sets.
        if (control.kind() == ControlKind::OptionButton)
            control.widget()->installEventFilter(m_eventFilter.get());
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

} // namespace forms
