// Form1's records from outside: the loads it starts and what follows them.

#include "form1/form1.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"

namespace form1 {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

void Form1::openFile(const QString& path)
{
    startLoad(ReportSource::file(path));
}

void Form1::generateRecords(qint64 count)
{
    startLoad(ReportSource::generated(count));
}

void Form1::startLoad(ReportSource source)
{
    // Making the new grid may fail like any other call, so it runs as an event.
    m_form->dispatchEvent([&] { m_loader.start(std::move(source)); }, forms::EventKind::Background);
}

void Form1::listLoadedColumns()
{
    forms::Control& comboCols = m_form->control(u"ComboCols");
    comboCols.clear();
    const RefPtr<Dispatch> columns
        = automation::getObject(*wndReportControlFiles(), contract::grid::kColumns, contract::kIidColumns);
    for (const Variant& element : automation::each(*columns)) {
        const RefPtr<Dispatch> column = element.toObject()->queryInterface(contract::kIidColumn);
        comboCols.addItem(automation::get(*column, contract::column::kCaption).toString());
    }
    comboCols.setListIndex(0);
    m_form->control(u"Text1").setText({});
}

} // namespace form1
