#include "bench/bench_app.h"

#include <QByteArray>
#include <QString>

namespace bench {

void quietOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            qtDefault(type, context, message);
    });
}

} // namespace bench
