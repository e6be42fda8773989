#include "tests/form1/load_fixture.h"

namespace form1::testing {

LoadFixture::LoadFixture()
    : baseline(automation::RefCounted::liveObjects())
{
}

void LoadFixture::load(const QString& path)
{
    window().openFile(path);
    window().waitForLoad();
}

QStringList LoadFixture::captions() const
{
    const QAbstractItemModel* model = grid()->model();
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

std::vector<QStringList> LoadFixture::rows() const
{
    const QAbstractItemModel* model = grid()->model();
    std::vector<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data(Qt::DisplayRole).toString();
        rows.push_back(cells);
    }
    return rows;
}

QStringList LoadFixture::columnList() const
{
    QStringList entries;
    for (int i = 0; i < comboCols()->count(); ++i)
        entries << comboCols()->itemText(i);
    return entries;
}

} // namespace form1::testing
