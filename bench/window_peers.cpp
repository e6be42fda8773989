#include "bench/window_peers.h"

#include "data/sample_generator.h"
#include "forms/class_registry.h"
#include "report/contract.h"
#include "report/report_control.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <csv.h>

#include <cstdio>

namespace bench {

const forms::ClassRegistry& reportRegistry()
{
    static const forms::ClassRegistry registered = [] {
        forms::ClassRegistry classes;
        classes.registerClass(QString::fromUtf16(report::contract::kClassName), [](QWidget* parent) {
            auto [widget, object] = report::createReportControl(parent);
            return forms::CreatedObject { widget, std::move(object) };
        });
        return classes;
    }();
    return registered;
}

QAbstractItemView* gridView(form1::Form1& window)
{
    return controlWidget<QAbstractItemView>(window, u"wndReportControlFiles");
}

int shownRows(form1::Form1& window)
{
    return gridView(window)->model()->rowCount();
}

int timeFileLoads(benchmark::State& state, PaintWatch& watch, const QString& path)
{
    form1::Form1 window(reportRegistry());
    window.show();
    QCoreApplication::processEvents();
    int rows = -1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        watch.forget();
        window.openFile(path);
        window.loader().waitForFinished();
        state.SetIterationTime(double(watch.waitFor(gridView(window)->viewport(), clock)) * 1e-9);
        rows = shownRows(window);
        // The grid this load replaced goes after the new one's first frame,
        // outside the time measured, and before the next load starts.
        window.waitForLoad();
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    return rows;
}

bool sameRows(const char* what, int subject, int peer)
{
    if (subject == peer || subject < 0 || peer < 0)
        return true;
    std::printf("ROW MISMATCH %s: %d against %d\n", what, subject, peer);
    return false;
}

PaintWatch::PaintWatch()
{
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    qApp->removeEventFilter(this);
}

qint64 PaintWatch::waitFor(const QWidget* widget, const QElapsedTimer& clock)
{
    m_awaited = widget;
    m_clock = &clock;
    m_framedAt = -1;
    // One pass of the event loop at a time: given a time, processEvents
    // would go on with what the frame set off, and its caller would count it.
    while (!m_painted.contains(widget))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_awaited = nullptr;
    m_clock = nullptr;
    return m_framedAt >= 0 ? m_framedAt : clock.nsecsElapsed();
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        m_painted.insert(watched);
        return false;
    }
    // A frame's widgets paint one after another and then it is flushed, so
    // the first other event after the awaited paint marks the frame's end,
    // even when it comes in the same pass, such as a timer the frame started.
    if (m_awaited && m_framedAt < 0 && m_painted.contains(m_awaited))
        m_framedAt = m_clock->nsecsElapsed();
    return false;
}

BareWindow::BareWindow(const QStandardItemModel& sample, QSize size)
{
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QRadioButton(QStringLiteral("Grid FilterText")));
    layout->addWidget(new QRadioButton(QStringLiteral("Custom Code")));
    layout->addWidget(new QLabel(QStringLiteral("Column")));
    auto* combo = new QComboBox;
    for (int column = 0; column < sample.columnCount(); ++column)
        combo->addItem(sample.headerData(column, Qt::Horizontal).toString());
    layout->addWidget(combo);
    layout->addWidget(new QPushButton(QStringLiteral("Reset")));
    m_model.setColumnCount(sample.columnCount());
    for (int row = 0; row < sample.rowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < sample.columnCount(); ++column)
            items << new QStandardItem(sample.item(row, column)->text());
        m_model.appendRow(items);
    }
    m_view = new QTableView;
    m_view->setModel(&m_model);
    layout->addWidget(m_view, 1);
    m_window.setCentralWidget(client);
    m_window.resize(size);
    m_window.show();
}

bool writeSampleCsv(const QString& path, std::int64_t records)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    data::SampleGenerator generator;
    QByteArray text = data::SampleGenerator::captions().join(u',').toUtf8() + '\n';
    for (std::int64_t i = 0; i < records; ++i) {
        const data::SampleRecord record = generator.next();
        text += '"' + record.name.toUtf8() + "\"," + record.age.toUtf8() + ',' + record.birth.toUtf8() + '\n';
    }
    return out.write(text) == text.size();
}

bool parseWithLibcsv(const QString& path, void (*onRecord)(int, void*), int* records)
{
    csv_parser parser {};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return false;
    QFile file(path);
    bool ok = file.open(QIODevice::ReadOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (ok) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read <= 0)
            break;
        ok = csv_parse(&parser, chunk.data(), std::size_t(read), nullptr, onRecord, records)
            == std::size_t(read);
    }
    ok = ok && csv_fini(&parser, nullptr, onRecord, records) == 0;
    csv_free(&parser);
    return ok;
}

int referenceRows(std::int64_t records, const QString& text)
{
    data::SampleGenerator generator;
    int rows = 0;
    for (std::int64_t i = 0; i < records; ++i)
        rows += generator.next().name.contains(text, Qt::CaseInsensitive) ? 1 : 0;
    return rows;
}

} // namespace bench
