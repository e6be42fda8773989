#include "tests/report/view_fixture.h"

namespace report::test {

using namespace automation;

QPalette darkDesktopPalette()
{
    QPalette dark;
    for (const QPalette::ColorRole role :
        { QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button })
        dark.setColor(role, QColor(40, 40, 40));
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(role, QColor(235, 235, 235));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::LinkVisited, QColor(170, 120, 255));
    return dark;
}

void ViewFixture::releaseAll()
{
    m_window.reset();
    m_grid.reset();
}

QString ViewFixture::cell(int row, int column) const
{
    return tableModel().data(tableModel().index(row, column)).toString();
}

RefPtr<Dispatch> ViewFixture::columns() const
{
    return getObject(*m_grid, contract::grid::kColumns, contract::kIidColumns);
}

void ViewFixture::showView(int width, int height)
{
    m_window->resize(width, height);
    m_view->setGeometry(0, 0, width, height);
    m_window->show();
}

void ViewFixture::filterBy(const QString& text)
{
    put(*m_grid, contract::grid::kFilterText, text);
    call(*m_grid, contract::grid::kRebuildRows);
}

void ViewFixture::loadPeople(int count)
{
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 0 }, u"Name", std::int32_t { 250 }, Boolean::True });
    const RefPtr<Dispatch> records = getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords);
    for (int i = 0; i < count; ++i) {
        const Variant record = call(*records, contract::records::kAdd);
        callByName(
            record, contract::record::kAddItem, { QStringLiteral("Person %1").arg(i, 3, 10, QChar(u'0')) });
    }
    call(*m_grid, contract::grid::kLoaded);
    call(*m_grid, contract::grid::kRebuildRows);
}

} // namespace report::test
