// Program start: reads the command line, registers the grid's class with the
// forms runtime, opens Form1 as the start-up window and runs the event loop
// until it closes (app/program.h).

#include "app/app_identity.h"
#include "app/program.h"
#include "forms/class_registry.h"
#include "report/contract.h"
#include "report/report_control.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // --help, --version and usage errors are answered before a display is opened.
    const app::CommandLine line
        = app::readCommandLine(argc, argv, QStringLiteral("filterdemo"), QStringLiteral(FILTERDEMO_VERSION));
    if (line.exitCode)
        return *line.exitCode;

    QApplication app(argc, argv);
    app::applyIdentity();

    forms::ClassRegistry registry;
    registry.registerClass(QString::fromUtf16(report::contract::kClassName), [](QWidget* parent) {
        auto [widget, object] = report::createReportControl(parent);
        return forms::CreatedObject { widget, std::move(object) };
    });

    return app::runWindow(line, registry);
}
