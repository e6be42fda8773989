#include "tests/form1/window_fixture.h"

#include "report/contract.h"
#include "report/report_control.h"
#include "tests/support/find_control.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QTest>

namespace form1::testing {

using testsupport::findControl;

void registerReportGrid(forms::ClassRegistry& registry)
{
    registry.registerClass(QString::fromUtf16(report::contract::kClassName), [](QWidget* parent) {
        auto [widget, object] = report::createReportControl(parent);
        return forms::CreatedObject { widget, std::move(object) };
    });
}

WindowFixture::WindowFixture()
{
    registerReportGrid(m_registry);
    m_window = std::make_unique<Form1>(m_registry);
    m_window->show();
    QApplication::processEvents();
}

WindowFixture::~WindowFixture() = default;

QWidget& WindowFixture::top() const
{
    return *m_window->form().window();
}

QLineEdit* WindowFixture::text1() const
{
    return findControl<QLineEdit>(top(), u"Text1");
}
QComboBox* WindowFixture::comboCols() const
{
    return findControl<QComboBox>(top(), u"ComboCols");
}
QRadioButton* WindowFixture::option1(int index) const
{
    return findControl<QRadioButton>(top(), u"Option1", index);
}
QPushButton* WindowFixture::command1() const
{
    return findControl<QPushButton>(top(), u"Command1");
}
QAbstractItemView* WindowFixture::grid() const
{
    return findControl<QAbstractItemView>(top(), u"wndReportControlFiles");
}

QStringList WindowFixture::shownNames() const
{
    const QAbstractItemModel* model = grid()->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

std::vector<int> WindowFixture::shownRecords() const
{
    std::vector<int> records;
    for (const QString& name : shownNames())
        records.push_back(static_cast<int>(kSampleNames.indexOf(name)) + 1);
    return records;
}

void WindowFixture::type(const QString& text)
{
    QTest::keyClicks(text1(), text);
}
void WindowFixture::key(Qt::Key key)
{
    QTest::keyClick(text1(), key);
}
void WindowFixture::clickOption(int index)
{
    QTest::mouseClick(option1(index), Qt::LeftButton);
}
void WindowFixture::reset()
{
    QTest::mouseClick(command1(), Qt::LeftButton);
}

void WindowFixture::select(int entry)
{
    // A list entry chosen with the mouse: the popup sets the current index.
    comboCols()->setCurrentIndex(entry);
    QApplication::processEvents();
}

void WindowFixture::paste(const QString& text)
{
    // What a middle-button paste does: the text changes, no key is released.
    text1()->insert(text);
    QApplication::processEvents();
}

} // namespace form1::testing
