// Program start: registers the grid's class with the forms runtime, opens
// Form1 as the start-up window and runs the event loop until it closes.

#include "app/app_identity.h"
#include "form1/form1.h"
#include "forms/class_registry.h"
#include "report/contract.h"
#include "report/report_control.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::applyIdentity();

    forms::ClassRegistry registry;
    registry.registerClass(QString::fromUtf16(report::contract::kClassName), [](QWidget* parent) {
        auto [widget, object] = report::createReportControl(parent);
        return forms::CreatedObject{widget, std::move(object)};
    });

    form1::Form1 window(registry);
    window.show();
    return QApplication::exec();
}
