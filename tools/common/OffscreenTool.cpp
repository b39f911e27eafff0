/*
 * Lets a tool run without a display. prepareOffscreenTool picks the offscreen platform and
 * installs a filter that drops two kinds of Qt remarks and passes every other message to the
 * handler that was installed before it.
 */
#include "OffscreenTool.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tools {

namespace {

QtMessageHandler &qtHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void dropSessionRemarks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Fatal and critical messages pass even when their text matches.
    if (type != QtFatalMsg && type != QtCriticalMsg
        && (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))
            || message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    qtHandler()(type, context, message);
}

} // namespace

void prepareOffscreenTool()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The returned handler is kept so that dropSessionRemarks can forward to it.
    qtHandler() = qInstallMessageHandler(dropSessionRemarks);
}

} // namespace tools
